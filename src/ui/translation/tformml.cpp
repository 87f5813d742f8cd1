#include "tformml.h"

#include "grid/datagrid.h"
#include "language/formtranslations.h"
#include "translation/translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>

namespace {
QObject *findComponent(QWidget *form, const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    return form->findChild<QObject *>(name);
}

QList<QRadioButton *> radioItems(QGroupBox *group)
{
    return group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
}

// Item lists; false for a component that has none.
bool applyItems(QObject *c, const QString &translation)
{
    if (auto *combo = qobject_cast<QComboBox *>(c)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        const int selected = combo->currentIndex();
        const QStringList out = ReplaceItems(items, translation);
        const QSignalBlocker quiet(combo);
        for (int i = 0; i < out.size(); ++i)
            combo->setItemText(i, out.at(i));
        combo->setCurrentIndex(selected);
        return true;
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(c))
        c = tabs->tabBar();
    if (auto *bar = qobject_cast<QTabBar *>(c)) {
        QStringList items;
        for (int i = 0; i < bar->count(); ++i)
            items << bar->tabText(i);
        const QStringList out = ReplaceItems(items, translation);
        for (int i = 0; i < out.size(); ++i)
            bar->setTabText(i, out.at(i));
        return true;
    }
    if (auto *group = qobject_cast<QGroupBox *>(c)) {
        const QList<QRadioButton *> buttons = radioItems(group);
        if (buttons.isEmpty())
            return false;
        QStringList items;
        for (QRadioButton *b : buttons)
            items << b->text();
        const QStringList out = ReplaceItems(items, translation);
        for (int i = 0; i < out.size(); ++i)
            buttons.at(i)->setText(out.at(i));
        return true;
    }
    return false;
}

bool applyCaption(QObject *c, const QString &translation)
{
    if (auto *label = qobject_cast<QLabel *>(c))
        label->setText(translation);
    else if (auto *button = qobject_cast<QAbstractButton *>(c))
        button->setText(translation);
    else if (auto *group = qobject_cast<QGroupBox *>(c))
        group->setTitle(translation);
    else if (auto *action = qobject_cast<QAction *>(c))
        action->setText(translation);
    else if (auto *menu = qobject_cast<QMenu *>(c))
        menu->setTitle(translation);
    else
        return false;
    return true;
}
}   // namespace

void TranslateForm(QWidget *form, const QString &language)
{
    if (!form)
        return;
    auto *ml = qobject_cast<TFormML *>(form);
    QVector<FormTextRow> rows;
    if (!ReadFormTexts(form->objectName(), ml && ml->isStandardForm(), language, rows))
        return;
    for (const FormTextRow &row : rows) {
        if (row.component == form->objectName()) {
            if (!row.translation.isEmpty()) {
                if (ml)
                    ml->setTranslatedCaption(row.translation);
                else
                    form->setWindowTitle(row.translation);
            }
            continue;
        }
        QObject *c = findComponent(form, row.component);
        if (!c)
            continue;
        if (row.translation.isEmpty()) {
            if (auto *grid = qobject_cast<DataGrid *>(c)) {
                grid->setFilterRowHint(QLatin1Char('<')
                                       + Translate(QStringLiteral("Filtrelemek için burayi kullaniniz"))
                                       + QLatin1Char('>'));
                grid->setNoRowsText(QLatin1Char('<') + Translate(QStringLiteral("Listelenecek Kayıt Yok"))
                                    + QLatin1Char('>'));
            }
            continue;
        }
        if (row.kind != 0)
            applyItems(c, row.translation);
        else
            applyCaption(c, row.translation);
    }
}

void TranslateForm(QWidget *form)
{
    TranslateForm(form, Translation::currentLanguage());
}

TFormML::TFormML(QWidget *parent) : QDialog(parent) {}

void TFormML::translationStep()
{
    TranslateForm(this);
}

void TFormML::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window manager's own show (restored from minimised) is not a new showing.
    if (event->spontaneous() || m_visibleNow)
        return;
    m_visibleNow = true;
    translationStep();
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    formShow();
}

void TFormML::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        m_visibleNow = false;
}
