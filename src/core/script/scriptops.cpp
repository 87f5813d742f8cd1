/*
 * Holds the value plumbing shared by the script nodes and the library: how values are named and
 * shown as text, the exception objects and class tree a script raises and catches, the throwing of
 * errors, the size limits of the running thread and the strict conversions between value types.
 * Every error travels as a thrown Thrown carrying a ScriptError. The errors a script can catch
 * also carry an exception object, while step, time and size stops set the budget flag and set no
 * object. LimitScope swaps the thread's limits in for one run and puts the previous ones back when
 * it ends. Conversions never guess: coerce only widens an Integer to a Double and lets nil into an
 * Object variable.
 */
#include "core/script/scriptnodes.h"

#include <cmath>

QString ScriptValue::typeName() const
{
    switch (type) {
    case Type::Null:
        return QStringLiteral("Null");
    case Type::Int:
        return QStringLiteral("Integer");
    case Type::Double:
        return QStringLiteral("Double");
    case Type::Bool:
        return QStringLiteral("Boolean");
    case Type::String:
        return QStringLiteral("String");
    case Type::Object:
        // An Object value whose pointer is null is the script's nil.
        return o ? o->className() : QStringLiteral("nil");
    }
    // Reached only for a type value outside the enumeration.
    return QString();
}

QString ScriptValue::toText() const
{
    switch (type) {
    case Type::Null:
        // Null shows as an empty string, so writing an unassigned Variant prints nothing.
        return QString();
    case Type::Int:
        return QString::number(i);
    case Type::Double: {
        // As FloatToStr: up to 15 significant digits, no exponent for ordinary sizes.
        QString t = QString::number(d, 'g', 15);
        // With 'g' and 15 digits, 1/3 shows as 0.333333333333333 and 1e20 as 1e+20.
        return t;
    }
    case Type::Bool:
        return b ? QStringLiteral("True") : QStringLiteral("False");
    case Type::String:
        return s;
    case Type::Object:
        return o ? o->className() : QStringLiteral("nil");
    }
    return QString();
}

QString ScriptError::text() const
{
    // Gives "line:column: message", for example "3:7: Undeclared identifier: 'x'".
    return QStringLiteral("%1:%2: %3").arg(line).arg(column).arg(message);
}

namespace script {

QString varTypeName(VarType type)
{
    switch (type) {
    case VarType::Variant:
        return QStringLiteral("Variant");
    case VarType::Int:
        return QStringLiteral("Integer");
    case VarType::Double:
        return QStringLiteral("Double");
    case VarType::String:
        return QStringLiteral("String");
    case VarType::Bool:
        return QStringLiteral("Boolean");
    case VarType::Object:
        // Every object type is reported as TObject in messages such as coerce's "Incompatible
        // types".
        return QStringLiteral("TObject");
    }
    return QString();
}

namespace {

// The object a script sees in "on E: Exception do". Its ClassName and Message can be read, with
// the names matched case-insensitively. Only Message can be written, and the object has no
// methods.
class ExceptionObject : public ScriptObject
{
public:
    ExceptionObject(const QString &message, const QString &className) : m_message(message), m_class(className) {}
    QString className() const override { return m_class; }
    bool property(const QString &name, ScriptValue *value) override
    {
        if (name.compare(QLatin1String("ClassName"), Qt::CaseInsensitive) == 0) {
            *value = ScriptValue::fromString(m_class);
            return true;
        }
        // Any other property name returns false, so the caller decides what an unknown member
        // means.
        if (name.compare(QLatin1String("Message"), Qt::CaseInsensitive) != 0)
            return false;
        *value = ScriptValue::fromString(m_message);
        return true;
    }
    bool setProperty(const QString &name, const ScriptValue &value) override
    {
        if (name.compare(QLatin1String("Message"), Qt::CaseInsensitive) != 0)
            return false;
        // Any value is kept as its text, so assigning 5 stores "5".
        m_message = value.toText();
        return true;
    }
    bool callMethod(const QString &, const ScriptArgs &, ScriptValue *) override { return false; }
    QString m_message;
    QString m_class;
};

// Each class with its parent, as the original language's run-time library has them.
const QHash<QString, QPair<QString, QString>> &exceptionClasses()
{
    // Built once, on first use. Each key is the lower-case class name, and each value holds the
    // spelling and the lower-case parent. Exception's empty parent ends the walk in exceptionIs.
    static const QHash<QString, QPair<QString, QString>> classes = [] {
        const char *const table[][2] = {
            {"Exception", ""},
            {"EAbort", "Exception"},
            {"EConvertError", "Exception"},
            {"EDatabaseError", "Exception"},
            {"EVariantError", "Exception"},
            {"EOutOfMemory", "Exception"},
            {"EStringListError", "Exception"},
            {"EListError", "Exception"},
            {"EExternal", "Exception"},
            {"EIntError", "EExternal"},
            {"EDivByZero", "EIntError"},
            {"ERangeError", "EIntError"},
            {"EIntOverflow", "EIntError"},
            {"EMathError", "EExternal"},
            {"EZeroDivide", "EMathError"},
            {"EInvalidOp", "EMathError"},
            {"EOverflow", "EMathError"},
        };
        QHash<QString, QPair<QString, QString>> h;
        for (const auto &row : table)
            h.insert(QString::fromLatin1(row[0]).toLower(),
                     {QString::fromLatin1(row[0]), QString::fromLatin1(row[1]).toLower()});
        return h;
    }();
    return classes;
}

}   // namespace

QString exceptionClassNamed(const QString &lower)
{
    // An unknown name finds the default pair, whose empty spelling the parser reads as "no such
    // class".
    return exceptionClasses().value(lower).first;
}

// Walks up the parent chain from className. For example, EDivByZero goes to EIntError and then
// EExternal, so it is an EExternal. An unknown class looks up an empty parent, which ends the loop
// after one comparison. The guard caps the walk at 16 steps, far more than the table's deepest
// chain.
bool exceptionIs(const QString &className, const QString &ancestor)
{
    const QString wanted = ancestor.toLower();
    QString c = className.toLower();
    for (int guard = 0; !c.isEmpty() && guard < 16; ++guard) {
        if (c == wanted)
            return true;
        c = exceptionClasses().value(c).second;
    }
    return false;
}

// The class name is used as given and is not checked against the table; the exception object
// carries both the class and the message.
void failAs(const QString &className, const QString &message, int line, int column)
{
    Thrown t;
    t.error.message = message;
    t.error.line = line;
    t.error.column = column;
    t.object = ScriptValue::fromObject(makeException(message, className));
    throw t;
}

void fail(const QString &message, int line, int column)
{
    Thrown t;
    t.error.message = message;
    t.error.line = line;
    t.error.column = column;
    // A plain error is of class Exception, so only a handler for Exception, or a bare except,
    // catches it.
    t.object = ScriptValue::fromObject(makeException(message));
    throw t;
}

std::shared_ptr<ScriptObject> makeException(const QString &message, const QString &className)
{
    return std::make_shared<ExceptionObject>(message, className);
}

// Uses the object's Message property when it has one, and otherwise the value's own text, so
// "raise 'x'" still yields "x".
QString exceptionMessage(const ScriptValue &object)
{
    ScriptValue v;
    if (object.type == ScriptValue::Type::Object && object.o->property(QStringLiteral("Message"), &v))
        return v.toText();
    return object.toText();
}

void Context::overBudget(const Node &at)
{
    Thrown t;
    // The step count is checked first; if it is still within its limit, the stop must have come
    // from the clock.
    t.error.message = steps > maxSteps
        ? QStringLiteral("Script stopped: more than %1 steps").arg(maxSteps)
        : QStringLiteral("Script stopped: it ran longer than %1 ms").arg(maxMilliseconds);
    t.error.line = at.line;
    t.error.column = at.column;
    // A budget stop creates no exception object.
    t.error.budget = true;
    throw t;
}

namespace {
// A thread that never sets a LimitScope runs with the default limits.
thread_local qint64 maxString = ScriptLimits().maxStringLength;
thread_local qint64 maxList = ScriptLimits().maxListLength;

// Stops a run the same way overBudget does, with the budget flag and the given message.
[[noreturn]] void overLimit(const QString &message, const Node &at)
{
    Thrown t;
    t.error.message = message;
    t.error.line = at.line;
    t.error.column = at.column;
    t.error.budget = true;
    throw t;
}
}   // namespace

// Keeps the thread's current limits so that a nested run gives the outer run its limits back.
LimitScope::LimitScope(const ScriptLimits &limits) : savedString(maxString), savedList(maxList)
{
    // A zero or negative limit means the default, so the limits never go to 0.
    maxString = limits.maxStringLength > 0 ? limits.maxStringLength : ScriptLimits().maxStringLength;
    maxList = limits.maxListLength > 0 ? limits.maxListLength : ScriptLimits().maxListLength;
}

LimitScope::~LimitScope()
{
    maxString = savedString;
    maxList = savedList;
}

void checkStringSize(qint64 size, const Node &at)
{
    // The size is the one about to be reached, and reaching exactly the limit is allowed.
    if (size > maxString)
        overLimit(QStringLiteral("Script stopped: a string longer than %1 characters").arg(maxString), at);
}

void checkListSize(qint64 size, const Node &at)
{
    if (size > maxList)
        overLimit(QStringLiteral("Script stopped: a list longer than %1 elements").arg(maxList), at);
}

ScriptValue defaultValue(VarType type)
{
    switch (type) {
    case VarType::Int:
        return ScriptValue::fromInt(0);
    case VarType::Double:
        return ScriptValue::fromDouble(0);
    case VarType::String:
        return ScriptValue::fromString(QString());
    case VarType::Bool:
        return ScriptValue::fromBool(false);
    default:
        // Variant and Object variables start as an empty value, which is nil for an object.
        return ScriptValue();
    }
}

[[noreturn]] static void cannotConvert(const ScriptValue &value, VarType type, const Node &at)
{
    at.fail(QStringLiteral("Incompatible types: '%1' and '%2'").arg(varTypeName(type), value.typeName()));
}

// Fits a value into a variable of the given type without any lossy conversion. An Integer is
// widened into a Double variable, and nil is accepted as an Object. Every other mismatch fails;
// for example, 2.5 assigned to an Integer gives "Incompatible types: 'Integer' and 'Double'".
ScriptValue coerce(const ScriptValue &value, VarType type, const Node &at)
{
    using T = ScriptValue::Type;
    switch (type) {
    case VarType::Variant:
        return value;
    case VarType::Int:
        if (value.type == T::Int)
            return value;
        break;
    case VarType::Double:
        if (value.type == T::Double)
            return value;
        if (value.type == T::Int)
            return ScriptValue::fromDouble(double(value.i));
        break;
    case VarType::String:
        if (value.type == T::String)
            return value;
        break;
    case VarType::Bool:
        if (value.type == T::Bool)
            return value;
        break;
    case VarType::Object:
        if (value.type == T::Object || value.type == T::Null)
            return value;
        break;
    }
    cannotConvert(value, type, at);
}

bool truth(const ScriptValue &value, const Node &at)
{
    // There is no implicit truth: 0, '' or nil used as a condition is an error.
    if (value.type != ScriptValue::Type::Bool)
        at.fail(QStringLiteral("Boolean expected, found %1").arg(value.typeName()));
    return value.b;
}

qint64 toInt(const ScriptValue &value, const Node &at)
{
    // Raised as EVariantError, so a script's "on EVariantError" handler catches it. A Double is
    // refused here and is not rounded.
    if (value.type != ScriptValue::Type::Int)
        at.failAs(QStringLiteral("EVariantError"), QStringLiteral("Integer expected, found %1").arg(value.typeName()));
    return value.i;
}

double toDouble(const ScriptValue &value, const Node &at)
{
    if (value.type == ScriptValue::Type::Int)
        return double(value.i);
    if (value.type != ScriptValue::Type::Double)
        at.fail(QStringLiteral("Number expected, found %1").arg(value.typeName()));
    return value.d;
}

QString toStr(const ScriptValue &value, const Node &at)
{
    if (value.type != ScriptValue::Type::String)
        at.fail(QStringLiteral("String expected, found %1").arg(value.typeName()));
    return value.s;
}

// Int against Int compares exactly, so large values past double precision still differ. A mix of
// Integer and Double compares as doubles, so 1 = 1.0. Any other pair of different types is unequal
// ('1' and 1 are not the same). Objects compare by identity.
bool sameValue(const ScriptValue &a, const ScriptValue &b)
{
    using T = ScriptValue::Type;
    if (a.type == T::Int && b.type == T::Int)
        return a.i == b.i;
    if (a.isNumber() && b.isNumber())
        return (a.type == T::Int ? double(a.i) : a.d) == (b.type == T::Int ? double(b.i) : b.d);
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case T::Null:
        return true;
    case T::Bool:
        return a.b == b.b;
    case T::String:
        return a.s == b.s;
    case T::Object:
        return a.o == b.o;
    default:
        return false;
    }
}

}   // namespace script
