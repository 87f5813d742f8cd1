#pragma once
#include "stdforms/formmenu.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

// "Menü Tasarım": the form's menu as a tree (caption, component name, MENUID, KOMUT). Items can be
// added, added below, removed, and their command edited; "Tamam" writes the tree back to TDMENU.
class TFMenuDesigner : public QDialog
{
    Q_OBJECT
public:
    // designedMenus: the form's own menu items with their component names and own children (an item
    // is shown when it has children, its own or from TDMENU).
    TFMenuDesigner(const QString &formName, const QVector<MenuDesignNode> &designedMenus, QWidget *parent = nullptr);

    QTreeWidget *Tree = nullptr;
    QPushButton *BtnTamam = nullptr;
    QPushButton *BtnVazgec = nullptr;

    QTreeWidgetItem *addItem(const QString &caption);          // "Yeni Menü Ekle"
    QTreeWidgetItem *addSubItem(const QString &caption);       // "Yeni Alt Menü Ekle" below the current item
    void removeCurrent();                                      // "Sil"
    void editCommand(const QString &command);                  // "Kaynak Kodunu Oluştur/Göster"
    // "Tamam": asks, writes the tree back and closes; false (dialog stays open) when declined or failed.
    bool save();
    bool changed() const { return m_changed; }

private:
    void load(const QVector<MenuDesignNode> &designedMenus);
    QVector<MenuDesignNode> nodesOf(QTreeWidgetItem *parent) const;
    void storeIds(QTreeWidgetItem *parent, const QVector<MenuDesignNode> &nodes);
    QString m_formName;
    QList<int> m_removed;
    bool m_changed = false;
};
