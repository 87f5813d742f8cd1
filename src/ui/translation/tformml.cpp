/*
 * Applies stored translations to forms and provides the multi-language form base. TranslateForm
 * reads a form's text rows for a language and takes the row named like the form as its title.
 * Every other row's component is looked up by object name among the objects the form itself owns:
 * kind-0 rows set captions, other kinds set item lists, and names with no child go to the form's
 * applyFieldTranslation. TFormML runs this step on each non-spontaneous showing and calls formShow
 * once. While the form is visible, an application-wide FormMLWatcher filter edits label
 * translations on double-click and opens the translation table on Ctrl+Alt+L. The ownCaption
 * property keeps the title a form is known by, apart from the translated title it shows.
 */
#include "ui/translation/tformml.h"

#include "ui/grid/datagrid.h"
#include "core/translation/formtranslations.h"
#include "ui/translation/labeltranslation.h"
#include "core/services/services.h"
#include "core/services/translate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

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

bool OwnedByForm(const QObject *object, const QWidget *form)
{
    // Up to the form; another window on the way (not a pop-up menu of the form's) owns the object.
    for (const QObject *o = object; o; o = o->parent()) {
        if (o == form)
            return true;
        if (o->isWidgetType()) {
            const auto *w = static_cast<const QWidget *>(o);
            if (w->isWindow() && w->windowType() != Qt::Popup)
                return false;
        }
    }
    // A null object, or one whose chain never reaches the form, is not owned.
    return false;
}

static const char ownCaptionProperty[] = "ownCaption";

QString OwnCaption(const QWidget *form)
{
    if (!form)
        return QString();
    const QVariant own = form->property(ownCaptionProperty);
    // Without the property the current title is the caption, as on a form never translated. Once
    // TranslateForm stores the property, it wins over the translated title.
    return own.isValid() ? own.toString() : form->windowTitle();
}

void SetOwnCaption(QWidget *form, const QString &caption)
{
    form->setProperty(ownCaptionProperty, caption);
    // The property holds the caption as given, while the title shows what Translate returns for
    // it.
    form->setWindowTitle(Translate(caption));
}

namespace {
QObject *findComponent(QWidget *form, const QString &name)
{
    // An empty name would match every child in findChildren, so it finds nothing instead.
    if (name.isEmpty())
        return nullptr;
    // The first match the form owns wins; same-named objects inside child windows are skipped.
    for (QObject *c : form->findChildren<QObject *>(name))
        if (OwnedByForm(c, form))
            return c;
    return nullptr;
}

QList<QRadioButton *> radioItems(QGroupBox *group)
{
    // Only direct children count as the group's radio items, in child order.
    return group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
}

// Item lists; false for a component that has none.
bool applyItems(QObject *c, const QString &translation)
{
    if (auto *combo = qobject_cast<QComboBox *>(c)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // The selection is kept by index, and signals are blocked while texts change so listeners
        // hear no edit.
        const int selected = combo->currentIndex();
        const QStringList out = ReplaceItems(items, translation);
        const QSignalBlocker quiet(combo);
        for (int i = 0; i < out.size(); ++i)
            combo->setItemText(i, out.at(i));
        combo->setCurrentIndex(selected);
        return true;
    }
    if (auto *grid = qobject_cast<DataGrid *>(c)) {
        // The header captions, in column order, play the bands of a banded view.
        QStringList items;
        for (int i = 0; i < grid->columnCount(); ++i)
            items << grid->column(grid->columnField(i)).field.displayCaption();
        const QStringList out = ReplaceItems(items, translation);
        // Empty or unchanged entries are skipped, so a column keeps its caption when the row gives
        // nothing new for it.
        for (int i = 0; i < out.size(); ++i)
            if (!out.at(i).isEmpty() && out.at(i) != items.at(i))
                grid->setColumnCaption(grid->columnField(i), out.at(i));
        return true;
    }
    // A tab widget is handled through its tab bar.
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
        // A group box without radio buttons has no item list, so an items row for it changes
        // nothing.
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
    // Returns false for any other component; TranslateForm ignores that result, so such rows
    // change nothing.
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
    // A failed read leaves the form untouched and skips captionsChanged as well.
    if (!ReadFormTexts(form->objectName(), ml && ml->isStandardForm(), language, rows))
        return;
    for (const FormTextRow &row : rows) {
        // The row whose component is the form's own name is its caption row.
        if (row.component == form->objectName()) {
            if (!row.translation.isEmpty()) {
                // The title shown changes; the caption the form is known by does not.
                if (!form->property(ownCaptionProperty).isValid())
                    form->setProperty(ownCaptionProperty, form->windowTitle());
                // A TFormML places its caption row through setTranslatedCaption; any other widget
                // gets it as its window title.
                if (ml)
                    ml->setTranslatedCaption(row.translation);
                else
                    form->setWindowTitle(row.translation);
            }
            continue;
        }
        QObject *c = findComponent(form, row.component);
        if (!c) {
            // Only caption rows (kind 0) with a translation reach applyFieldTranslation; its
            // result is not checked.
            if (ml && row.kind == 0 && !row.translation.isEmpty())
                ml->applyFieldTranslation(row.component, row.translation);
            continue;
        }
        // A grid's two info texts follow the language whether or not its header row is translated yet.
        if (auto *grid = qobject_cast<DataGrid *>(c)) {
            grid->setFilterRowHint(QLatin1Char('<') + Translate(QStringLiteral("Filtrelemek için burayi kullaniniz"))
                                   + QLatin1Char('>'));
            grid->setNoRowsText(QLatin1Char('<') + Translate(QStringLiteral("Listelenecek Kayıt Yok"))
                                + QLatin1Char('>'));
        }
        // An empty translation keeps the component's current text.
        if (row.translation.isEmpty())
            continue;
        // Kind 0 rows are captions and any other kind is an item list; a false result from either
        // apply is ignored.
        if (row.kind != 0)
            applyItems(c, row.translation);
        else
            applyCaption(c, row.translation);
    }
    // Runs after all rows, even when none applied.
    if (ml)
        ml->captionsChanged();
}

void TranslateForm(QWidget *form)
{
    // Uses the current language whether or not translation is active; translationStep makes that
    // check.
    TranslateForm(form, Translation::currentLanguage());
}

// Watches the form's labels for double-clicks and the application's key releases for Ctrl+Alt+L
// (a control with the focus sees a key first; the form would not hear it).
class FormMLWatcher : public QObject
{
public:
    // Parented to the form, so it is deleted with it.
    explicit FormMLWatcher(TFormML *form) : QObject(form), m_form(form) {}

    void watchLabels()
    {
        // Unnamed labels, Qt's internal qt_ labels and mnuRecInfo get no filter, so double-clicks
        // on them fall through.
        for (QLabel *label : m_form->findChildren<QLabel *>())
            if (!label->objectName().isEmpty() && !label->objectName().startsWith(QLatin1String("qt_"))
                && label->objectName() != QLatin1String("mnuRecInfo"))
                label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (auto *label = qobject_cast<QLabel *>(watched))
                if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && label->window() == m_form) {
                    m_form->EditLabelTranslation(*label);
                    return true;
                }
            return false;
        }
        // While the form is shown this filter also sits on the application, so it sees the key
        // releases of every widget.
        if (event->type() != QEvent::KeyRelease || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *w = static_cast<QWidget *>(watched);
        // Once per key: at the widget that has the focus in this form (or the form itself).
        QWidget *focus = QApplication::focusWidget();
        // Example: with focus in a line edit of this form, only the line edit's release passes;
        // with focus outside the form or nowhere, only the form's own release passes.
        if (w->window() != m_form || w != (focus && focus->window() == m_form ? focus : m_form))
            return false;
        // Masked to the four modifier keys, so flags such as keypad do not spoil the compare,
        // while Ctrl+Alt+Shift+L still fails to match.
        const auto mods =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
        if (key->key() == Qt::Key_L && mods == (Qt::ControlModifier | Qt::AltModifier) && !key->isAutoRepeat()) {
            m_form->openTranslationTable();
            return true;
        }
        return false;
    }

private:
    TFormML *m_form;
};

TFormML::TFormML(QWidget *parent) : QDialog(parent), m_watcher(new FormMLWatcher(this)) {}

void TFormML::EditLabelTranslation(QLabel &label)
{
    ::EditLabelTranslation(*this, label, isStandardForm());
}

void TFormML::openTranslationTable()
{
    // Nothing happens without a FormTranslation service or on a standard form.
    if (FormTranslation *translation = service<FormTranslation>(); translation && !isStandardForm())
        translation->openTable(*this);
}

void TFormML::translationStep()
{
    // A Turkish session shows the forms as they were made.
    if (Translation::active())
        TranslateForm(this);
}

void TFormML::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window manager's own show (restored from minimised) is not a new showing.
    if (event->spontaneous() || m_visibleNow)
        return;
    // The flag stays set until a non-spontaneous hide, so a second show without a hide runs none
    // of the steps again.
    m_visibleNow = true;
    // Labels made since the last showing (a stored design's) answer too.
    m_watcher->watchLabels();
    // The application-wide filter is what lets the key check see releases at the focused child;
    // hideEvent removes it.
    qApp->installEventFilter(m_watcher);
    translationStep();
    // formShow comes after the first translation step, so it sees the translated texts.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    formShow();
}

void TFormML::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide, such as minimising, keeps the form counted as visible and the filter
    // installed, matching showEvent's skip of spontaneous shows.
    if (!event->spontaneous()) {
        m_visibleNow = false;
        qApp->removeEventFilter(m_watcher);
    }
}
