#include "ui/translation/formharvest.h"

#include "ui/grid/datagrid.h"
#include "ui/translation/tformml.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {
QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QStringList tabItems(const QTabBar *bar)
{
    QStringList items;
    for (int i = 0; i < bar->count(); ++i)
        items << bar->tabText(i);
    return items;
}

// False for a component that has neither a caption nor an item list.
bool textsOf(QObject *c, HarvestText &t)
{
    if (auto *label = qobject_cast<QLabel *>(c)) {
        t.text = label->text();
    } else if (auto *button = qobject_cast<QAbstractButton *>(c)) {
        t.text = button->text();
    } else if (auto *group = qobject_cast<QGroupBox *>(c)) {
        t.text = group->title();
        QStringList items;
        for (QRadioButton *b : group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly))
            items << b->text();
        t.hasItems = !items.isEmpty();
        t.items = DelimitedItems(items);
    } else if (auto *action = qobject_cast<QAction *>(c)) {
        if (action->isSeparator())
            return false;
        t.text = action->text();
    } else if (auto *menu = qobject_cast<QMenu *>(c)) {
        t.text = menu->title();
    } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
        t.hasItems = true;
        t.items = DelimitedItems(comboItems(combo));
    } else if (auto *tabs = qobject_cast<QTabWidget *>(c)) {
        t.hasItems = true;
        t.items = DelimitedItems(tabItems(tabs->tabBar()));
    } else if (auto *bar = qobject_cast<QTabBar *>(c)) {
        t.hasItems = true;
        t.items = DelimitedItems(tabItems(bar));
    } else if (auto *grid = qobject_cast<DataGrid *>(c)) {
        // The grid's headers stand for a banded view's bands: their captions in column order.
        QStringList captions;
        for (int i = 0; i < grid->columnCount(); ++i)
            captions << grid->column(grid->columnField(i)).field.displayCaption();
        t.hasItems = !captions.isEmpty();
        t.items = JoinedItems(captions);
    } else {
        return false;
    }
    return true;
}
}   // namespace

QVector<HarvestText> FormHarvestTexts(QWidget *form)
{
    QVector<HarvestText> texts;
    if (!form)
        return texts;
    auto *ml = qobject_cast<TFormML *>(form);
    // The form's own caption is the Turkish text, whatever language its title shows.
    texts.append({form->objectName(), OwnCaption(form), false, QString()});
    for (QObject *c : form->findChildren<QObject *>()) {
        // A dialog opened over the form (its translation table) is a child of it, not a part.
        if (!OwnedByForm(c, form))
            continue;
        const QString name = c->objectName();
        // Qt's own parts (a tab widget's bar, a scroll area's viewport) are no components of the form.
        if (name.startsWith(QLatin1String("qt_")) || c->property("Tag").toInt() == 7)
            continue;
        HarvestText t;
        t.name = name;
        if (textsOf(c, t))
            texts.append(t);
    }
    if (ml)
        texts += ml->extraHarvestTexts();
    return texts;
}

bool HarvestForm(QWidget *form, QString *error, HarvestResult *result)
{
    auto *ml = qobject_cast<TFormML *>(form);
    return HarvestFormTexts(form->objectName(), ml && ml->isStandardForm(), FormHarvestTexts(form), result, error);
}
