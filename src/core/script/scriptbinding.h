#pragma once
#include <QStringList>
#include <QVector>

// Where a script routine bound to a component's event runs against the component's own handler.
enum class ScriptBindingMode {
    After,   // the own handler first, then the routine
    Before,   // the routine first, then the own handler
    Replace,   // the routine alone
};

// The mode a routine asks for by where it calls "inherited": as its first call the routine runs
// after the own handler, else as its last call before it, else instead of it. calls are the routine's
// calls in the order they stand in its text (ScriptEngine::callsOf).
ScriptBindingMode bindingModeOf(const QStringList &calls);

// One line of a form's event bindings: "component,event,routine".
struct ScriptEventLine {
    QString component;
    QString event;
    QString routine;
    int line = 0;   // 1-based, for messages
};

// The bindings of a SCRIPTEVENTS text: each line split at its first two commas, blanks around the
// parts dropped; a line without two commas or with an empty part is left out.
QVector<ScriptEventLine> parseScriptEvents(const QString &text);
