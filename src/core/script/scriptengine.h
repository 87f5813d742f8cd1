#pragma once
#include "core/script/scriptvalue.h"

#include <QStringList>
#include <memory>

// What a script reaches outside itself: output, messages, and the names of the form's world (FMain,
// FSDM, controls, Execute …). The station's forms implement it; kartbasctl and the tests too.
class ScriptHost
{
public:
    virtual ~ScriptHost() = default;
    virtual void writeLine(const QString &text) = 0;
    virtual void showMessage(const QString &text) = 0;
    virtual bool confirm(const QString &text) = 0;
    // Whether the host answers to a name the script does not declare (checked when compiling, so a
    // misspelt name is a compile error).
    virtual bool knowsName(const QString &name) const = 0;
    // A name as a value (an object, usually); false when the host has none.
    virtual bool globalValue(const QString &name, ScriptValue *value) = 0;
    // A name as a routine; false when the host has none. A failing routine throws ScriptError.
    virtual bool callFunction(const QString &name, const ScriptArgs &args, ScriptValue *result) = 0;
    // Around every run of the script (its main block or a routine called by name), nested when a
    // script's call leads to another script; the host limits what the script's statements may do
    // meanwhile, and for how long (the budget's milliseconds).
    virtual void scriptStarted(int maxMilliseconds) { Q_UNUSED(maxMilliseconds); }
    virtual void scriptEnded() {}
};

// How long a script may run before it is stopped with an error naming its line.
// A string or list longer than its limit stops the script with an error at its line, as the budget
// does: a stored script cannot take the station's memory.
struct ScriptLimits {
    qint64 maxSteps = 100000000;
    int maxMilliseconds = 10000;
    qint64 maxStringLength = 16 * 1024 * 1024;   // characters
    qint64 maxListLength = 1000000;   // elements of an array or a string list
};

// A Pascal-like script: compiled once into a tree of nodes with every name resolved, then its main
// block or any routine run as often as needed.
class ScriptEngine
{
public:
    ScriptEngine();
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine &) = delete;
    ScriptEngine &operator=(const ScriptEngine &) = delete;

    void setHost(ScriptHost *host);
    ScriptHost *host() const;
    void setLimits(const ScriptLimits &limits);

    // Compiles the source; false with the first error (line and column). Global variables start
    // afresh.
    bool compile(const QString &source, ScriptError *error);
    bool compiled() const;
    // Runs the main begin … end block (nothing when there is none).
    bool run(ScriptError *error);
    bool hasRoutine(const QString &name) const;
    QStringList routineNames() const;
    // Runs a routine by name (case ignored) with the arguments; its result for a function.
    bool call(const QString &routine, const ScriptArgs &args, ScriptValue *result, ScriptError *error);
    // How many parameters a routine takes; -1 when there is no such routine.
    int parameterCount(const QString &routine) const;
    // The names of the routines a routine calls, in the order they stand in its text (for the event
    // binding's "inherited" rule).
    QStringList callsOf(const QString &routine) const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};
