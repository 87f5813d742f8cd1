#pragma once
// The compiled form of a script: expression and statement nodes with every name resolved to a slot,
// a routine or a library function. Internal to the engine.
#include "core/script/scriptengine.h"

#include <QElapsedTimer>
#include <QHash>
#include <QVarLengthArray>
#include <memory>
#include <vector>

namespace script {

enum class VarType : quint8 { Variant, Int, Double, String, Bool, Object };
QString varTypeName(VarType type);

struct Routine;
struct Context;

// An error raised inside a script (by raise, or by a failing operation), with the exception object
// the script's "on E: Exception do" sees.
struct Thrown {
    ScriptError error;
    ScriptValue object;
};

[[noreturn]] void fail(const QString &message, int line, int column);
// An error of the given exception class (EConvertError, EDivByZero …).
[[noreturn]] void failAs(const QString &className, const QString &message, int line, int column);

struct Node {
    int line = 0;
    int column = 0;
    [[noreturn]] void fail(const QString &message) const { script::fail(message, line, column); }
    [[noreturn]] void failAs(const QString &className, const QString &message) const
    {
        script::failAs(className, message, line, column);
    }
};

struct Expr : Node {
    // Levels of nodes from this one down: working a node out and freeing it recurse that deep, so
    // the parser refuses a tree taller than the stack can hold.
    int height = 1;
    virtual ~Expr() = default;
    virtual ScriptValue eval(Context &ctx) = 0;
    // The variable behind the expression, for var parameters, Inc and for loops; null when it is none.
    virtual ScriptValue *ref(Context &) { return nullptr; }
    // The declared type of that variable.
    virtual VarType refType() const { return VarType::Variant; }
    // The value when it is an Integer and working it out has no effect (a constant, a variable,
    // their sums): lets integer arithmetic skip building values. False says nothing was done.
    virtual bool peekInt(Context &, qint64 *) { return false; }
    // The value when it is an Integer (true), else the value in *other: lets integer arithmetic skip
    // building values.
    virtual bool evalInt(Context &ctx, qint64 *out, ScriptValue *other)
    {
        *other = eval(ctx);
        if (other->type != ScriptValue::Type::Int)
            return false;
        *out = other->i;
        return true;
    }
};
using ExprPtr = std::unique_ptr<Expr>;

enum class Flow : quint8 { Normal, Break, Continue, Exit };

struct Stmt : Node {
    virtual ~Stmt() = default;
    virtual Flow exec(Context &ctx) = 0;
};
using StmtPtr = std::unique_ptr<Stmt>;

// A routine's variables, built once per call and exactly as many as it has; small routines keep
// them without a heap allocation (a call is the hot path of every event script).
class Frame
{
public:
    Frame() = default;
    Frame(int slotCount, int refCount);
    ~Frame();
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;

    ScriptValue *slots = nullptr;
    ScriptValue **refs = nullptr;
    // A nested routine's frame: the frame of the routine it is declared in (its variables are reached
    // through it).
    Frame *outer = nullptr;

private:
    static constexpr int InlineSlots = 8;
    static constexpr int InlineRefs = 4;
    int count = 0;
    alignas(ScriptValue) unsigned char inlineSlots[InlineSlots * sizeof(ScriptValue)];
    ScriptValue *inlineRefs[InlineRefs];
    std::unique_ptr<ScriptValue *[]> heapRefs;
};

// What an array variable is declared as: array[low..high] of T, or a dynamic "array of T".
struct ArraySpec {
    bool dynamic = true;
    qint64 low = 0;
    qint64 high = -1;
    VarType element = VarType::Variant;
};

struct Parameter {
    QString name;
    VarType type = VarType::Variant;
    bool byRef = false;
};

struct Routine {
    QString name;
    bool isFunction = false;
    VarType resultType = VarType::Variant;
    QVector<Parameter> params;
    // Slots: the parameters passed by value first (by position), then Result, then the local variables.
    int slotCount = 0;
    int resultSlot = -1;
    QVector<VarType> slotTypes;
    // For each parameter: its slot, or for a var parameter its index among the references.
    QVector<int> paramIndex;
    int refCount = 0;
    StmtPtr body;
    // The local arrays, made afresh for every call.
    std::vector<std::pair<int, ArraySpec>> arraySlots;
    // 0 for a routine of the script, 1 for one declared inside it, and so on.
    int level = 0;
    bool defined = false;
    QStringList calls;
    int line = 0;
    int column = 0;
};

using Builtin = ScriptValue (*)(Context &ctx, ScriptArgs &args, const Node &at);

struct BuiltinInfo {
    Builtin function = nullptr;
    int minArgs = 0;
    int maxArgs = 0;
    bool isFunction = true;
};
// The library routines by lower-case name (IntToStr, Copy, Now …).
const QHash<QString, BuiltinInfo> &library();

struct Context {
    ScriptEngine::Private *engine = nullptr;
    ScriptHost *host = nullptr;
    std::vector<ScriptValue> *globals = nullptr;
    Frame *frame = nullptr;
    Routine *routine = nullptr;
    ScriptValue exitValue;
    // What Write has written since the last line ended.
    QString pendingWrite;
    // The exceptions being handled, innermost last, for a bare "raise".
    std::vector<Thrown> handling;
    qint64 steps = 0;
    qint64 maxSteps = 0;
    // The statement running last: where an allocation failure is reported.
    const Node *lastAt = nullptr;
    int maxMilliseconds = 0;
    int depth = 0;
    // A call whose frame lies below this address stops with an error: nesting within the limits,
    // times the call depth, can still be more than the thread's stack.
    const char *stackFloor = nullptr;
    QElapsedTimer clock;

    void step(const Node &where)
    {
        lastAt = &where;
        if (++steps > maxSteps || ((steps & 0xFFFF) == 0 && clock.elapsed() > maxMilliseconds))
            overBudget(where);
    }
    // After a host's call, which may have waited long (a statement the host stopped at the time
    // limit): the script stops there instead of going on past its time.
    void checkClock(const Node &at)
    {
        if (clock.elapsed() > maxMilliseconds)
            overBudget(at);
    }
    [[noreturn]] void overBudget(const Node &at);
};

// The size limits of the script running on this thread (strings in characters, lists and arrays in
// elements), set for the time of a run.
struct LimitScope {
    explicit LimitScope(const ScriptLimits &limits);
    ~LimitScope();
    LimitScope(const LimitScope &) = delete;
    LimitScope &operator=(const LimitScope &) = delete;
    qint64 savedString, savedList;
};
// A string or list about to reach size would pass its limit: the script stops with an error at the place.
void checkStringSize(qint64 size, const Node &at);
void checkListSize(qint64 size, const Node &at);

// a[i] of an array or string list; the element itself of an array (else an error).
ScriptValue listItem(const ScriptValue &list, qint64 index, const Node &at);
ScriptValue *listElement(const ScriptValue &list, qint64 index, const Node &at);

// Conversions and operators shared by the nodes and the library.
ScriptValue coerce(const ScriptValue &value, VarType type, const Node &at);
ScriptValue defaultValue(VarType type);
bool truth(const ScriptValue &value, const Node &at);
qint64 toInt(const ScriptValue &value, const Node &at);
double toDouble(const ScriptValue &value, const Node &at);
QString toStr(const ScriptValue &value, const Node &at);
bool sameValue(const ScriptValue &a, const ScriptValue &b);

// The exception object scripts raise and catch (Exception.Create(...), E.Message).
std::shared_ptr<ScriptObject> makeException(const QString &message,
                                            const QString &className = QStringLiteral("Exception"));
QString exceptionMessage(const ScriptValue &object);
// The exception classes a script knows, by lower-case name, with their spelling; and whether a class
// is the other or derives from it.
QString exceptionClassNamed(const QString &lower);
bool exceptionIs(const QString &className, const QString &ancestor);

}   // namespace script
