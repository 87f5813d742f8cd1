#pragma once
#include <QString>
#include <QVector>
#include <memory>

class ScriptObject;

// A value of the script language: Null (an unassigned Variant, nil), a 64-bit integer, a double (also
// TDateTime, days since 30.12.1899 as in the original language), a Boolean, a string or an object.
struct ScriptValue {
    enum class Type : quint8 { Null, Int, Double, Bool, String, Object };

    ScriptValue() = default;
    static ScriptValue fromInt(qint64 v)
    {
        ScriptValue r;
        r.type = Type::Int;
        r.i = v;
        return r;
    }
    static ScriptValue fromDouble(double v)
    {
        ScriptValue r;
        r.type = Type::Double;
        r.d = v;
        return r;
    }
    static ScriptValue fromBool(bool v)
    {
        ScriptValue r;
        r.type = Type::Bool;
        r.b = v;
        return r;
    }
    static ScriptValue fromString(const QString &v)
    {
        ScriptValue r;
        r.type = Type::String;
        r.s = v;
        return r;
    }
    static ScriptValue fromObject(std::shared_ptr<ScriptObject> v)
    {
        ScriptValue r;
        if (v) {
            r.type = Type::Object;
            r.o = std::move(v);
        }
        return r;
    }

    bool isNull() const { return type == Type::Null; }
    bool isNumber() const { return type == Type::Int || type == Type::Double; }
    // The name of the value's type, as error messages give it.
    QString typeName() const;
    // The value as text the way IntToStr/FloatToStr/WriteLn show it.
    QString toText() const;

    Type type = Type::Null;
    union {
        qint64 i = 0;
        double d;
        bool b;
    };
    QString s;
    std::shared_ptr<ScriptObject> o;
};

using ScriptArgs = QVector<ScriptValue>;

// An object a script reaches (a form, its controls, a dataset, a field …): properties and methods by
// name, case-insensitive. The host makes them; the engine never needs to know their classes.
class ScriptObject
{
public:
    virtual ~ScriptObject() = default;
    virtual QString className() const = 0;
    // False when there is no such property.
    virtual bool property(const QString &name, ScriptValue *value) = 0;
    virtual bool setProperty(const QString &name, const ScriptValue &value) = 0;
    // False when there is no such method; a failing method throws ScriptError.
    virtual bool callMethod(const QString &name, const ScriptArgs &args, ScriptValue *result) = 0;
};

// An error of a script: where it stands (line and column, 1-based) and what it is. A budget error
// (the script ran too long) cannot be caught by the script's own try … except.
struct ScriptError {
    QString message;
    int line = 0;
    int column = 0;
    bool budget = false;
    // "line:column: message".
    QString text() const;
};

// A host's failure that a script's handler sees as an exception of the given class (EDatabaseError for
// a failed statement); a plain ScriptError is an Exception.
struct ScriptClassError : ScriptError {
    QString className;
};
