// The standard list form's keyboard: the form sees keys before its controls (the key table, the
// actions' Alt+letters), except what an editor open inside a grid handles itself.
#include "ui/stdforms/tfstddev.h"
#include "ui/stdforms/fieldbinder.h"
#include "ui/stdforms/formservices.h"
#include "ui/stdforms/menutooltips.h"
#include "ui/stdforms/tflog.h"

#include "core/datamodule/schemaupkeep.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "core/stdforms/mnemonics.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {
// An action the form shows on a bar or in a menu; one held only for its keys takes no letter.
bool shownSomewhere(const QAction *a, const QWidget *form)
{
    for (const QWidget *w : a->associatedWidgets())
        if (w != form)
            return true;
    return false;
}

// The letter of a key that is Alt with a letter or digit alone; a null QChar otherwise.
QChar altLetter(const QKeySequence &key)
{
    if (key.count() != 1 || (key[0] & Qt::KeyboardModifierMask) != Qt::AltModifier)
        return QChar();
    const QChar c(uint(key[0] & ~Qt::KeyboardModifierMask));
    return c.isLetterOrNumber() ? c.toUpper() : QChar();
}
}   // namespace

void TFStdDev::updateMnemonics()
{
    qDeleteAll(m_mnemonicKeys);
    m_mnemonicKeys.clear();
    // Who keeps a letter first: the menu bar's items, the form's commands (saving before all others,
    // so that Alt+S never deletes where "Save" shows its S), then the form's buttons. Qt gives the menu
    // bar and the buttons their letters itself; tool buttons drop the "&" of their action's text, so
    // the form's commands get a key of the form's own.
    struct Captioned {
        QAction *action = nullptr;
        QAbstractButton *button = nullptr;
        bool ownKey = false;
    };
    QVector<Captioned> items;
    QStringList captions;
    for (QAction *item : StdMenu->actions()) {
        items.append({item, nullptr, false});
        captions << item->text();
    }
    QList<QAction *> commands = StdActList();
    commands.removeAll(AKaydet);
    commands.prepend(AKaydet);
    for (QAction *a : qAsConst(commands))
        if (a && shownSomewhere(a, this)) {
            items.append({a, nullptr, true});
            captions << a->text();
        }
    for (QAbstractButton *b : findChildren<QAbstractButton *>()) {
        auto *tool = qobject_cast<QToolButton *>(b);
        if (!OwnedByForm(b, this) || (tool && tool->defaultAction()))
            continue;
        items.append({nullptr, b, false});
        captions << b->text();
    }
    // Keys given to actions by hand stay theirs.
    QSet<QKeySequence> taken;
    QString takenLetters;
    for (QAction *a : findChildren<QAction *>())
        for (const QKeySequence &k : a->shortcuts()) {
            taken.insert(k);
            if (const QChar c = altLetter(k); !c.isNull())
                takenLetters += c;
        }
    const QStringList unique = UniqueMnemonics(captions, takenLetters);
    for (int i = 0; i < items.size(); ++i) {
        const Captioned &item = items.at(i);
        if (unique.at(i) != captions.at(i)) {
            if (item.action)
                item.action->setText(unique.at(i));
            else
                item.button->setText(unique.at(i));
        }
        const QKeySequence m = QKeySequence::mnemonic(unique.at(i));
        if (!item.ownKey || m.isEmpty() || taken.contains(m))
            continue;
        QAction *a = item.action;
        // A key of the form's own, so the action keeps its designed shortcut.
        auto *key = new QShortcut(m, this);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, a, [a] {
            if (a->isEnabled())
                a->trigger();
        });
        m_mnemonicKeys << key;
    }
}

static bool insideGrid(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView *>(w))
            return true;
    return false;
}

// An editor open inside a grid (a cell or a filter-row cell): its own keys come first.
static bool editorInsideGrid(QWidget *w)
{
    if (!w || qobject_cast<QAbstractItemView *>(w))
        return false;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *view = qobject_cast<QAbstractItemView *>(p))
            return w != view->viewport();
    return false;
}

bool TFStdDev::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && RDBD && watched->isWidgetType() && m_switchingPage == 0) {
        auto *w = static_cast<QWidget *>(watched);
        if ((w == RDBD || RDBD->isAncestorOf(w)) && tDBG->state() == TDDSet::State::Insert) {
            // The record grid's rows need the new record's key: it is saved first.
            m_binder->commit();
            if (!tDBG->Post()) {
                ShowInfo(tDBG->LastError());
                QTimer::singleShot(0, this, [this] { focusPreviousChild(); });
            } else if (RecordDataSet) {
                ReopenDataSet(*RecordDataSet);
            }
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w->window() != this)
        return false;
    // A key travels up the parents of its receiver; the form sees it once, at the focus widget.
    QWidget *focus = QApplication::focusWidget();
    if (w != (focus && focus->window() == this ? focus : static_cast<QWidget *>(this)))
        return false;
    return FormKeyDown(static_cast<QKeyEvent *>(event));
}

bool TFStdDev::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    QWidget *focus = QApplication::focusWidget();
    // Ctrl+Shift+F12 (calculator) and Ctrl+Shift+F11 (phone book) belong to subsystems not built
    // into the station; the keys do nothing here.
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && (key == Qt::Key_F12 || key == Qt::Key_F11))
        return true;
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        // Esc cancels the typing in an editor; only outside one does it close the page or the form.
        if ((!isBrowsing() && tDBG->Active()) || editorInsideGrid(focus))
            return false;
        if (activePage() == ListPage || StartPage >= 1)
            close();
        else
            showPage(ListPage);
        return true;
    }
    if ((key == Qt::Key_End || key == Qt::Key_Home) && mods == Qt::NoModifier && activePage() == ListPage
        && !qobject_cast<QLineEdit *>(focus) && !qobject_cast<QAbstractSpinBox *>(focus)) {
        if (key == Qt::Key_End)
            ASonKayitExecute();
        else
            AIlkKayitExecute();
        return true;
    }
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier)
        return true;
    if (key == Qt::Key_Insert && mods == Qt::ControlModifier && activePage() == RecordPage) {
        tDBG->Edit();
        m_binder->commit();
        if (!tDBG->Post()) {
            ShowInfo(tDBG->LastError());
            return true;
        }
        bool inserted = false;
        {
            RowGuard guard(this);
            inserted = tDBG->Insert();
        }
        if (inserted)
            RecordShow();
        return true;
    }
    auto *combo = qobject_cast<QComboBox *>(focus);
    if (!combo && focus && focus->parentWidget())
        combo = qobject_cast<QComboBox *>(focus->parentWidget());
    const QString field = combo ? combo->property("dataField").toString() : QString();
    if (combo && key == Qt::Key_Delete && mods == Qt::NoModifier && !combo->currentText().isEmpty()) {
        if (!field.isEmpty()) {
            if (tDBG->state() == TDDSet::State::Browse && m_autoEdit)
                tDBG->Edit();
            tDBG->SetValue(field, QVariant());
            m_binder->refresh();
        } else {
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->clearEditText();
            combo->showPopup();
        }
        return true;
    }
    if (combo && (key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier && !combo->view()->isVisible()
        && !field.isEmpty()) {
        combo->showPopup();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (combo && combo->view()->isVisible())
            return false;
        if (insideGrid(focus)) {
            if (activePage() == ListPage)
                RecordNoShow();
            return false;
        }
        if (qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QTextEdit *>(focus))
            return false;
        m_binder->commit();
        focusNextChild();
        return true;
    }
    return false;
}

void TFStdDev::keyPressEvent(QKeyEvent *event)
{
    // Esc is the form's (FormKeyDown); the dialog must not reject on it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TFormML::keyPressEvent(event);
}
