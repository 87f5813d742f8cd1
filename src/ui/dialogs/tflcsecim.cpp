/*
 * Builds a check-list dialog: a header label, a list whose rows are checkable and start checked
 * from the given flags, a "select all" box, and two buttons that accept or reject it. After the
 * dialog closes, the caller reads the rows' states back through checkedItems(), which sees
 * whatever the user changed.
 */
#include "ui/dialogs/tflcsecim.h"

#include "core/services/translate.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFLCSecim::TFLCSecim(const QString &caption, const QString &header, const QStringList &items,
                     const QVector<bool> &checked, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FLCSecim"));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QLabel(header, this);
    layout->addWidget(head);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("CLB"));
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QListWidgetItem(items.at(i), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A flag list shorter than the items leaves the extra rows unchecked: 5 items with 3 flags
        // leave rows 3 and 4 unchecked.
        item->setCheckState(i < checked.size() && checked.at(i) ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(list, 1);
    selectAll = new QCheckBox(Translate(QStringLiteral("&Tümünü Seç")), this);
    selectAll->setObjectName(QStringLiteral("cbTumu"));
    layout->addWidget(selectAll);
    auto *buttons = new QHBoxLayout;
    btnAktar = new QPushButton(Translate(QStringLiteral("Seçili Olanları &Aktar")), this);
    btnAktar->setObjectName(QStringLiteral("btnAktar"));
    btnKapat = new QPushButton(Translate(QStringLiteral("&Kapat")), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    buttons->addStretch();
    buttons->addWidget(btnAktar);
    buttons->addWidget(btnKapat);
    layout->addLayout(buttons);
    // Toggling the box sets every row to the box's state, so unticking it also clears rows that
    // were checked from the start.
    connect(selectAll, &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    connect(btnAktar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 420);
}

// Gives one flag per list row, in list order, with the rows' current states.
QVector<bool> TFLCSecim::checkedItems() const
{
    QVector<bool> out;
    for (int i = 0; i < list->count(); ++i)
        out << (list->item(i)->checkState() == Qt::Checked);
    return out;
}
