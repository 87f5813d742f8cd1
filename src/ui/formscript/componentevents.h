#pragma once
#include "core/script/scriptbinding.h"

#include <QHash>
#include <QObject>
#include <functional>

// A component's events as its form and its script share them: the form's own handler, and a script
// routine bound after it, before it or instead of it. The component's signal runs them in that order.
// Events: "OnClick" of buttons and check boxes, "OnExecute" (or "OnClick") of actions, "OnChange" of editors and
// combo boxes, "OnEnter" and "OnExit" of every widget.
class ComponentEvents : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    // A bound routine; false when it failed (the rest of the event is then left out).
    using Routine = std::function<bool()>;

    // The component's events, made on first use (they live as a child of the component).
    static ComponentEvents *of(QObject *component);
    // The event names a component has.
    static QStringList eventNames(const QObject *component);

    // Sets the form's own handler of an event; false when the component has no such event.
    bool setOwnHandler(const QString &event, Handler handler);
    // Binds a routine to an event, replacing a routine bound before; false with the reason when there
    // is no such event, or when the mode asks for a click handler connected elsewhere to wait or go.
    bool bindScript(const QString &event, Routine routine, ScriptBindingMode mode, QString *why);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ComponentEvents(QObject *component);
    struct Event {
        Handler own;
        Routine script;
        ScriptBindingMode mode = ScriptBindingMode::After;
        bool connected = false;
    };
    // The event's entry, its signal connected on first use; null when the component has no such event.
    Event *event(const QString &name);
    void fire(const QString &key);

    QObject *m_component;
    QHash<QString, Event> m_events;   // by lower-case name
};
