/*
 * Gives each component one ComponentEvents object, made on demand as a direct child of the
 * component and found again by of(). event() creates an entry the first time an event name is
 * asked for and connects the matching Qt signal or focus filter to fire(). setOwnHandler() and
 * bindScript() fill that entry. fire() then runs the form's handler and the bound routine in the
 * order the binding mode sets.
 */
#include "ui/formscript/componentevents.h"

#include <QAbstractButton>
#include <algorithm>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextEdit>

namespace {

// The editors whose text or value changes report OnChange. A type added here also needs its signal
// connected in event().
bool hasChange(const QObject *c)
{
    return qobject_cast<const QLineEdit *>(c) || qobject_cast<const QPlainTextEdit *>(c)
        || qobject_cast<const QTextEdit *>(c) || qobject_cast<const QComboBox *>(c)
        || qobject_cast<const QDateTimeEdit *>(c) || qobject_cast<const QAbstractSpinBox *>(c);
}

// QObject::receivers is protected; named through a class of our own it may be asked of any object.
struct ReceiverCount : QObject {
    // The pointer to the protected member is taken through a class of our own, then applied to any
    // QObject. It yields the number of connections to the signal.
    static int of(const QObject *o, const char *signal) { return (o->*(&ReceiverCount::receivers))(signal); }
};

}   // namespace

ComponentEvents::ComponentEvents(QObject *component) : QObject(component), m_component(component) {}

// An existing direct child is reused, so a component never gets two dispatchers. The new one is a
// child of the component and goes away with it.
ComponentEvents *ComponentEvents::of(QObject *component)
{
    if (auto *existing = component->findChild<ComponentEvents *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ComponentEvents(component);
}

// For example, a QPushButton has OnClick, OnEnter and OnExit, a QLineEdit has OnChange, OnEnter
// and OnExit, and a QAction, which is no widget, has OnExecute and OnClick.
QStringList ComponentEvents::eventNames(const QObject *component)
{
    QStringList names;
    if (qobject_cast<const QAbstractButton *>(component))
        names << QStringLiteral("OnClick");
    if (qobject_cast<const QAction *>(component))
        names << QStringLiteral("OnExecute") << QStringLiteral("OnClick");
    if (hasChange(component))
        names << QStringLiteral("OnChange");
    if (component && component->isWidgetType())
        names << QStringLiteral("OnEnter") << QStringLiteral("OnExit");
    return names;
}

ComponentEvents::Event *ComponentEvents::event(const QString &name)
{
    // Lookups ignore case: "OnClick", "onclick" and "ONCLICK" all reach the same entry.
    QString key = name.toLower();
    // An action in a menu is clicked, elsewhere executed: one event either way.
    if (key == QLatin1String("onclick") && qobject_cast<QAction *>(m_component))
        key = QStringLiteral("onexecute");
    auto it = m_events.find(key);
    if (it != m_events.end())
        return &*it;
    // A name the component does not have gets no entry, so m_events only ever holds events the
    // component really has.
    bool known = false;
    for (const QString &n : eventNames(m_component))
        known = known || n.toLower() == key;
    if (!known)
        return nullptr;
    QObject *c = m_component;
    // The key is captured by value, and the connections use this as their context, so they end
    // when the dispatcher is deleted.
    const auto run = [this, key] { fire(key); };
    if (key == QLatin1String("onclick")) {
        connect(qobject_cast<QAbstractButton *>(c), &QAbstractButton::clicked, this, run);
    } else if (key == QLatin1String("onexecute")) {
        connect(qobject_cast<QAction *>(c), &QAction::triggered, this, run);
    } else if (key == QLatin1String("onchange")) {
        if (auto *e = qobject_cast<QLineEdit *>(c))
            connect(e, &QLineEdit::textChanged, this, run);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(c))
            connect(p, &QPlainTextEdit::textChanged, this, run);
        else if (auto *t = qobject_cast<QTextEdit *>(c))
            connect(t, &QTextEdit::textChanged, this, run);
        else if (auto *combo = qobject_cast<QComboBox *>(c))
            connect(combo, &QComboBox::currentTextChanged, this, run);
        else if (auto *d = qobject_cast<QDateTimeEdit *>(c))
            connect(d, &QDateTimeEdit::dateTimeChanged, this, run);
        else if (auto *s = qobject_cast<QSpinBox *>(c))
            connect(s, QOverload<int>::of(&QSpinBox::valueChanged), this, run);
        else if (auto *ds = qobject_cast<QDoubleSpinBox *>(c))
            connect(ds, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, run);
        else
            return nullptr;
    } else {
        // OnEnter, OnExit: the widget's focus events.
        if (!std::any_of(m_events.keyBegin(), m_events.keyEnd(), [](const QString &k) {
                return k == QLatin1String("onenter") || k == QLatin1String("onexit");
            }))
            c->installEventFilter(this);
    }
    // The entry is inserted only after its signal was connected. The returned pointer points into
    // the hash and stays valid only until the hash changes again.
    return &*m_events.insert(key, Event{});
}

// A second call replaces the handler set before.
bool ComponentEvents::setOwnHandler(const QString &name, Handler handler)
{
    Event *e = event(name);
    if (!e)
        return false;
    e->own = std::move(handler);
    return true;
}

// why is written only on failure and must not be null. Mode After is never refused by the receiver
// check below.
bool ComponentEvents::bindScript(const QString &name, Routine routine, ScriptBindingMode mode, QString *why)
{
    Event *e = event(name);
    if (!e) {
        *why = QStringLiteral("it has no event '%1' (it has %2)")
                   .arg(name, eventNames(m_component).join(QStringLiteral(", ")));
        return false;
    }
    // A click handler connected past us would still run first: the routine could not come before it
    // or replace it, so it is not bound at all.
    if (mode != ScriptBindingMode::After && qobject_cast<QAbstractButton *>(m_component)
        && name.compare(QLatin1String("OnClick"), Qt::CaseInsensitive) == 0
        && ReceiverCount::of(m_component, SIGNAL(clicked(bool))) > 1) {
        *why = QStringLiteral("its own %1 handler cannot be put after or replaced by a script").arg(name);
        return false;
    }
    // A new binding replaces both the routine and the mode of any earlier one.
    e->script = std::move(routine);
    e->mode = mode;
    return true;
}

// Worked order for each mode. Before: the routine runs, and if it returns false nothing else runs;
// otherwise the own handler follows. After: the own handler runs, then the routine. Replace: the
// own handler is skipped and the routine alone runs.
void ComponentEvents::fire(const QString &key)
{
    // A copy: a handler may bind again, close the form or delete the component.
    const Event e = m_events.value(key);
    QPointer<ComponentEvents> alive(this);
    if (e.script && e.mode == ScriptBindingMode::Before && !e.script())
        return;   // a failing routine stops the event, as an exception in a handler does
    if (e.own && !(e.script && e.mode == ScriptBindingMode::Replace))
        e.own();
    // The own handler may have deleted this object (closing the form, say). The copied Event still
    // holds the routine, but nothing may run once this object is gone.
    if (!alive)
        return;
    if (e.script && e.mode != ScriptBindingMode::Before)
        e.script();
}

// The base result is returned, so the focus event still reaches the widget. An event fires only if
// its entry exists, that is, only if OnEnter or OnExit was asked for.
bool ComponentEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_component) {
        if (event->type() == QEvent::FocusIn && m_events.contains(QStringLiteral("onenter")))
            fire(QStringLiteral("onenter"));
        else if (event->type() == QEvent::FocusOut && m_events.contains(QStringLiteral("onexit")))
            fire(QStringLiteral("onexit"));
    }
    return QObject::eventFilter(watched, event);
}
