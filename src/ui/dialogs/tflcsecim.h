/*
 * Declares the check-list dialog; the constructor creates its public widget members, and
 * checkedItems() reports each row's state in list order.
 */
#pragma once
#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

// The check-list dialog of PickFromList (caption "Liste").
class TFLCSecim : public QDialog
{
    Q_OBJECT
public:
    TFLCSecim(const QString &caption, const QString &header, const QStringList &items, const QVector<bool> &checked,
              QWidget *parent = nullptr);
    QVector<bool> checkedItems() const;

    QListWidget *list = nullptr;
    QCheckBox *selectAll = nullptr;
    QPushButton *btnAktar = nullptr;
    QPushButton *btnKapat = nullptr;
};
