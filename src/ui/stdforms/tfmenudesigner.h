#pragma once
#include "core/stdforms/formmenu.h"

#include <QDialog>

class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

// "Menü Tasarım": the form's menu as a tree (caption, component name, MENUID, KOMUT). Items can be
// added, added below, removed, and their command edited; "Tamam" writes the tree back to TDMENU.
class TFMenuDesigner : public QDialog
{
    Q_OBJECT
public:
    // designedMenus: captions and component names of the form's own top-level menus (shown only
    // when TDMENU gives them children).
    TFMenuDesigner(const QString &formName, const QList<QPair<QString, QString>> &designedMenus,
                   QWidget *parent = nullptr);
    // The menu of a form: its own (designed) menus that hold items are shown with those items, which
    // cannot be edited or removed here; the items made from TDMENU can.
    TFMenuDesigner(const QString &formName, QMenuBar *formMenu, QWidget *parent = nullptr);

    QTreeWidget *Tree = nullptr;
    QPushButton *BtnTamam = nullptr;
    QPushButton *BtnVazgec = nullptr;

    QTreeWidgetItem *addItem(const QString &caption);   // "Yeni Menü Ekle"
    QTreeWidgetItem *addSubItem(const QString &caption);   // "Yeni Alt Menü Ekle" below the current item
    void removeCurrent();   // "Sil" (not for the form's own items)
    void editCommand(const QString &command);   // "Kaynak Kodunu Oluştur/Göster"
    // "Tamam": asks, writes the tree back and closes; false (dialog stays open) when declined or failed.
    bool save();
    bool changed() const { return m_changed; }

    // Whether a tree item is one of the form's own menu items (not stored in TDMENU).
    static bool isDesignedItem(const QTreeWidgetItem *item);

private:
    void build();
    void load(const QList<QPair<QString, QString>> &designedMenus);
    QList<QTreeWidgetItem *> writtenChildren(QTreeWidgetItem *parent) const;
    QVector<MenuDesignNode> nodesOf(QTreeWidgetItem *parent) const;
    void storeIds(QTreeWidgetItem *parent, const QVector<MenuDesignNode> &nodes);
    QString m_formName;
    QList<int> m_removed;
    bool m_changed = false;
};
