/*
 * Connects a form's stored script to its Qt widgets. ComponentObject shows a QObject to scripts as
 * properties and methods looked up by case-insensitive name, and WindowObject adds the window's
 * named children as further properties. FormScript compiles the source, binds routines to
 * component events through ComponentEvents, and runs them with the component as Sender when asked.
 * When a script names something, FormScript looks it up first among its datasets, then among the
 * form's components, and only then in DataModuleScriptHost.
 */
#include "ui/formscript/formscript.h"
#include "ui/formscript/componentevents.h"

#include "core/database/scriptstatements.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"
#include "core/services/services.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// Every property and method name is matched this way, so "caption", "Caption" and "CAPTION" are
// the same name.
bool named(const QString &name, const char *what)
{
    return name.compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
}

// These errors carry line and column 0 because they come from the host, not from a place in the
// source.
[[noreturn]] void scriptFailure(const QString &message)
{
    throw ScriptError{message, 0, 0, false};
}

class ComponentObject : public ScriptObject
{
public:
    // The class name is read once here, so error messages can still name the object after it is
    // gone.
    explicit ComponentObject(QObject *object)
        : m_object(object), m_class(QString::fromLatin1(object->metaObject()->className()))
    {}
    QString className() const override { return m_class; }

    // Returns false for a name it does not handle. Enabled is read from the widget, else from the
    // action, and is False for anything else.
    bool property(const QString &name, ScriptValue *value) override
    {
        QObject *o = alive();
        auto *w = qobject_cast<QWidget *>(o);
        auto *a = qobject_cast<QAction *>(o);
        // Visible reads !isHidden, so a widget that is not itself hidden reads True even while its
        // parent is hidden.
        if (named(name, "Name")) {
            *value = ScriptValue::fromString(o->objectName());
        } else if (named(name, "Caption") || named(name, "Text")) {
            *value = ScriptValue::fromString(textOf(o));
        } else if (named(name, "Enabled")) {
            *value = ScriptValue::fromBool(w ? w->isEnabled() : a && a->isEnabled());
        } else if (named(name, "Visible")) {
            *value = ScriptValue::fromBool(w ? !w->isHidden() : a && a->isVisible());
        } else if (named(name, "Checked")) {
            auto *b = qobject_cast<QAbstractButton *>(o);
            *value = ScriptValue::fromBool(b ? b->isChecked() : a && a->isChecked());
        } else if (w && (named(name, "Left") || named(name, "Top") || named(name, "Width") || named(name, "Height"))) {
            // The geometry is relative to the parent widget, so Left and Top are parent
            // coordinates.
            const QRect g = w->geometry();
            *value = ScriptValue::fromInt(named(name, "Left")        ? g.x()
                                              : named(name, "Top")   ? g.y()
                                              : named(name, "Width") ? g.width()
                                                                     : g.height());
        } else if (auto *combo = qobject_cast<QComboBox *>(o); combo && named(name, "ItemIndex")) {
            *value = ScriptValue::fromInt(combo->currentIndex());
        } else {
            return false;
        }
        return true;
    }

    // Enabled, Visible and Checked take only a Bool, and Left to Height take only an Int; a value
    // of another type throws. An ItemIndex that is not an Int falls through to the final false.
    bool setProperty(const QString &name, const ScriptValue &value) override
    {
        QObject *o = alive();
        auto *w = qobject_cast<QWidget *>(o);
        auto *a = qobject_cast<QAction *>(o);
        if (named(name, "Caption") || named(name, "Text")) {
            setText(o, value.toText());
        } else if (named(name, "Enabled") || named(name, "Visible") || named(name, "Checked")) {
            // A wrong type throws, so the script stops at this statement instead of getting false
            // back.
            if (value.type != ScriptValue::Type::Bool)
                scriptFailure(QStringLiteral("%1 takes True or False").arg(name));
            const bool on = value.b;
            if (named(name, "Enabled"))
                w ? w->setEnabled(on) : a ? a->setEnabled(on) : void();
            else if (named(name, "Visible"))
                w ? w->setVisible(on) : a ? a->setVisible(on) : void();
            else if (auto *b = qobject_cast<QAbstractButton *>(o))
                b->setChecked(on);
            else if (a)
                a->setChecked(on);
            else
                return false;
        } else if (w && (named(name, "Left") || named(name, "Top") || named(name, "Width") || named(name, "Height"))) {
            if (value.type != ScriptValue::Type::Int)
                scriptFailure(QStringLiteral("%1 takes a whole number").arg(name));
            // Left and Top move the rectangle and keep its size; Width and Height keep its
            // top-left. For example, Width = 200 on (10,20,100×30) gives (10,20,200×30).
            QRect g = w->geometry();
            const int v = int(value.i);
            if (named(name, "Left"))
                g.moveLeft(v);
            else if (named(name, "Top"))
                g.moveTop(v);
            else if (named(name, "Width"))
                g.setWidth(v);
            else
                g.setHeight(v);
            w->setGeometry(g);
        } else if (auto *combo = qobject_cast<QComboBox *>(o);
                   combo && named(name, "ItemIndex") && value.type == ScriptValue::Type::Int) {
            combo->setCurrentIndex(int(value.i));
        } else {
            return false;
        }
        return true;
    }

    // Only methods without arguments exist here, so any argument gives false. The result is
    // cleared first, so every method returns an empty value.
    bool callMethod(const QString &name, const ScriptArgs &args, ScriptValue *result) override
    {
        QObject *o = alive();
        *result = ScriptValue();
        if (!args.isEmpty())
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (named(name, "Click")) {
            if (auto *b = qobject_cast<QAbstractButton *>(o))
                b->click();
            else if (auto *a = qobject_cast<QAction *>(o))
                a->trigger();
            else
                return false;
        } else if (w && named(name, "SetFocus")) {
            w->setFocus();
        } else if (w && named(name, "Show")) {
            w->show();
        } else if (w && named(name, "Hide")) {
            w->hide();
        } else {
            return false;
        }
        return true;
    }

private:
    // Throws instead of returning null, so every access to a deleted object fails with a message
    // that names its class.
    QObject *alive() const
    {
        if (!m_object)
            scriptFailure(QStringLiteral("The %1 is gone").arg(m_class));
        return m_object;
    }
    // The order of the casts matters. The specific types come first, and a widget of none of them
    // falls back to its window title; a non-widget gives an empty text.
    static QString textOf(QObject *o)
    {
        if (auto *l = qobject_cast<QLabel *>(o))
            return l->text();
        if (auto *e = qobject_cast<QLineEdit *>(o))
            return e->text();
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            return b->text();
        if (auto *a = qobject_cast<QAction *>(o))
            return a->text();
        if (auto *c = qobject_cast<QComboBox *>(o))
            return c->currentText();
        if (auto *t = qobject_cast<QPlainTextEdit *>(o))
            return t->toPlainText();
        if (auto *t = qobject_cast<QTextEdit *>(o))
            return t->toPlainText();
        if (auto *w = qobject_cast<QWidget *>(o))
            return w->windowTitle();
        return QString();
    }
    // For a combo box this sets the edit text, not the chosen item.
    static void setText(QObject *o, const QString &text)
    {
        if (auto *l = qobject_cast<QLabel *>(o))
            l->setText(text);
        else if (auto *e = qobject_cast<QLineEdit *>(o))
            e->setText(text);
        else if (auto *b = qobject_cast<QAbstractButton *>(o))
            b->setText(text);
        else if (auto *a = qobject_cast<QAction *>(o))
            a->setText(text);
        else if (auto *c = qobject_cast<QComboBox *>(o))
            c->setEditText(text);
        else if (auto *t = qobject_cast<QPlainTextEdit *>(o))
            t->setPlainText(text);
        else if (auto *t2 = qobject_cast<QTextEdit *>(o))
            t2->setPlainText(text);
        else if (auto *w = qobject_cast<QWidget *>(o))
            w->setWindowTitle(text);
    }

    QPointer<QObject> m_object;
    QString m_class;
};

// A window whose named components are its properties too (after its own Caption, Width …).
class WindowObject : public ComponentObject
{
public:
    explicit WindowObject(QWidget *window) : ComponentObject(window), m_window(window) {}
    // The window's own properties win, so a child named "Caption" cannot be reached this way. The
    // search covers all descendants and returns the first whose name matches, ignoring case.
    bool property(const QString &name, ScriptValue *value) override
    {
        if (ComponentObject::property(name, value))
            return true;
        if (!m_window || name.isEmpty())
            return false;
        const QList<QObject *> all = m_window->findChildren<QObject *>();
        for (QObject *o : all)
            if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                *value = ScriptValue::fromObject(ComponentScriptObject(o));
                return true;
            }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

}   // namespace

// The top-level widgets are searched on every call, and the name must match exactly, case
// included. The result is null when no such window exists.
std::shared_ptr<ScriptObject> StationMainWindowScript::mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FMain"))
            return std::make_shared<WindowObject>(w);
    return nullptr;
}

std::shared_ptr<ScriptObject> ComponentScriptObject(QObject *object)
{
    return std::make_shared<ComponentObject>(object);
}

// m_self is the token the event bindings hold weakly; it dies with this object.
FormScript::FormScript(QWidget *form) : m_form(form), m_self(std::make_shared<FormScript *>(this))
{
    m_engine.setHost(this);
}

void FormScript::addDataSet(const QString &name, TDDSet *dataset)
{
    // Stored in lower case so that globalValue() and knowsName() find it whatever case the script
    // uses.
    m_datasets.insert(name.toLower(), dataset);
}

bool FormScript::load(const QString &source)
{
    // The limits are set before every compile, so each load starts from the station's current
    // limits.
    m_engine.setLimits(StationScriptLimits());
    ScriptError error;
    if (m_engine.compile(source, &error))
        return true;
    // The message starts with the form's name, or is empty before it when the form is gone.
    ShowError(QStringLiteral("%1 script, %2").arg(m_form ? m_form->objectName() : QString(), error.text()));
    return false;
}

// Returns false when scripts are switched off, when the form has no row, when the script is blank
// or does not compile. It returns true even when some event bindings fail; those are shown one by
// one.
bool FormScript::loadStored(const QString &formName)
{
    if (ScriptsSwitchedOff())
        return false;
    std::unique_ptr<TDDSet> row;
    // The form name goes into the SQL only through SqlQuote.
    if (!OpenNewQuery(row,
                      QStringLiteral("SELECT FSCRIPT, SCRIPTEVENTS FROM FORMLAR WHERE FORMADI=") + SqlQuote(formName))
        || row->IsEmpty())
        return false;
    const QString source = row->AsString(QStringLiteral("FSCRIPT"));
    if (source.trimmed().isEmpty() || !load(source))
        return false;
    bindEvents(row->AsString(QStringLiteral("SCRIPTEVENTS")));
    return true;
}

int FormScript::bindEvents(const QString &bindings)
{
    const QString formName = m_form ? m_form->objectName() : QString();
    int bound = 0;
    // Each parsed line is handled alone: a failure is shown or skipped, and the next line is still
    // bound.
    for (const ScriptEventLine &b : parseScriptEvents(bindings)) {
        QObject *c = component(b.component);
        if (!c)
            continue;   // the control was removed from the design since
        if (!m_engine.hasRoutine(b.routine)) {
            ShowError(QStringLiteral("%1 script events, line %2: the script has no routine '%3'")
                          .arg(formName)
                          .arg(b.line)
                          .arg(b.routine));
            continue;
        }
        // The routine holds the FormScript only through the weak token. Once the FormScript is
        // destroyed, lock() yields null and the routine returns false without running anything.
        const std::weak_ptr<FormScript *> self = m_self;
        // The sender is held as a QPointer, so a deleted component reaches runBound as null.
        const QPointer<QObject> sender(c);
        const QString routine = b.routine;
        QString why;
        const bool ok = ComponentEvents::of(c)->bindScript(
            b.event,
            [self, sender, routine] {
                const std::shared_ptr<FormScript *> script = self.lock();
                return script && (*script)->runBound(routine, sender);
            },
            bindingModeOf(m_engine.callsOf(b.routine)), &why);
        if (!ok) {
            ShowError(QStringLiteral("%1 script events, line %2: %3 is not bound to %4: %5")
                          .arg(formName)
                          .arg(b.line)
                          .arg(b.routine, b.component, why));
            continue;
        }
        ++bound;
    }
    return bound;
}

// The parameter count decides the call. With 0 parameters there are no arguments; with 1 the
// Sender is passed, or an empty value when the component is gone. With more, nothing is called,
// and the error shown is replaced by a fixed message.
bool FormScript::runBound(const QString &routine, QObject *sender)
{
    ScriptArgs args;
    const int parameters = m_engine.parameterCount(routine);
    if (parameters == 1)
        args << (sender ? ScriptValue::fromObject(ComponentScriptObject(sender)) : ScriptValue());
    ScriptError error;
    if (parameters <= 1 && m_engine.call(routine, args, nullptr, &error))
        return true;
    if (parameters > 1)
        error.message = QStringLiteral("An event routine takes the Sender at most");
    ShowError(QStringLiteral("%1.%2, %3").arg(m_form ? m_form->objectName() : QString(), routine, error.text()));
    return false;
}

bool FormScript::hasRoutine(const QString &name) const
{
    return m_engine.hasRoutine(name);
}

// A routine the script lacks returns false without any message. One that exists is called without
// arguments.
bool FormScript::run(const QString &routine)
{
    if (!m_engine.hasRoutine(routine))
        return false;
    ScriptError error;
    if (m_engine.call(routine, {}, nullptr, &error))
        return true;
    ShowError(QStringLiteral("%1.%2, %3").arg(m_form ? m_form->objectName() : QString(), routine, error.text()));
    return false;
}

// The form itself is checked first, then every descendant, not just direct children; the first
// whose name matches, ignoring case, wins.
QObject *FormScript::component(const QString &name) const
{
    if (!m_form || name.isEmpty())
        return nullptr;
    if (m_form->objectName().compare(name, Qt::CaseInsensitive) == 0)
        return m_form;
    const QList<QObject *> all = m_form->findChildren<QObject *>();
    for (QObject *o : all)
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

bool FormScript::knowsName(const QString &name) const
{
    // The order here is the same one globalValue() uses to resolve a name.
    return m_datasets.contains(name.toLower()) || component(name) || DataModuleScriptHost::knowsName(name);
}

// A dataset shadows a component of the same name, and both shadow the names DataModuleScriptHost
// knows.
bool FormScript::globalValue(const QString &name, ScriptValue *value)
{
    if (TDDSet *ds = m_datasets.value(name.toLower())) {
        *value = ScriptValue::fromObject(DataSetScriptObject(ds));
        return true;
    }
    if (QObject *o = component(name)) {
        // The form itself (FMain in the console's own script) has its components as properties.
        *value =
            ScriptValue::fromObject(o == m_form ? std::make_shared<WindowObject>(m_form) : ComponentScriptObject(o));
        return true;
    }
    return DataModuleScriptHost::globalValue(name, value);
}

bool FormScript::callFunction(const QString &name, const ScriptArgs &args, ScriptValue *result)
{
    // FCSR is handled here only when the station provides an opener; otherwise the name goes on to
    // DataModuleScriptHost.
    ScriptFormOpener *opener = service<ScriptFormOpener>();
    if (opener && name.compare(QLatin1String("FCSR"), Qt::CaseInsensitive) == 0) {
        // The types must match exactly: a String for the form name and an Int for the mode. A mode
        // given as text, for example, throws.
        if (args.size() != 2 || args.at(0).type != ScriptValue::Type::String
            || args.at(1).type != ScriptValue::Type::Int)
            throw ScriptError{QStringLiteral("FCSR needs a form name and a mode"), 0, 0, false};
        // The form is the station's: what a user does in it is no script's statement.
        const StationStatementScope station;
        // The station's opener opens it as the menus do: a row whose CLASSNAME names a form class opens
        // that class.
        opener->openForm(args.at(0).s, int(args.at(1).i), m_form);
        *result = ScriptValue();
        // FCSR always returns an empty value.
        return true;
    }
    return DataModuleScriptHost::callFunction(name, args, result);
}
