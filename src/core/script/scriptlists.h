#pragma once
// Arrays and string lists: the objects a script indexes with [i]. Internal to the engine.
#include "core/script/scriptnodes.h"

#include <QDateTime>
#include <QStringList>

namespace script {

// An object a script indexes: an array (from its low bound) or a string list (from 0).
class ScriptList : public ScriptObject
{
public:
    virtual qint64 low() const { return 0; }
    virtual qint64 count() const = 0;
    // k counts from low(); a bad index is the script's ERangeError.
    virtual ScriptValue get(qint64 k, const Node &at) const = 0;
    virtual void set(qint64 k, const ScriptValue &value, const Node &at) = 0;
    // The element itself, for Inc/Dec; null when the list holds no values (a string list).
    virtual ScriptValue *element(qint64 k, const Node &at)
    {
        Q_UNUSED(k);
        Q_UNUSED(at);
        return nullptr;
    }
};

class ArrayObject : public ScriptList
{
public:
    explicit ArrayObject(const ArraySpec &spec);
    QString className() const override { return QStringLiteral("Array"); }
    bool property(const QString &name, ScriptValue *value) override;
    bool setProperty(const QString &, const ScriptValue &) override { return false; }
    bool callMethod(const QString &, const ScriptArgs &, ScriptValue *) override { return false; }
    qint64 low() const override { return spec.low; }
    qint64 count() const override { return qint64(items.size()); }
    ScriptValue get(qint64 k, const Node &at) const override;
    void set(qint64 k, const ScriptValue &value, const Node &at) override;
    ScriptValue *element(qint64 k, const Node &at) override;
    void resize(qint64 n, const Node &at);
    // A static array is a value: assigning it copies it.
    std::shared_ptr<ArrayObject> clone() const;

    ArraySpec spec;
    std::vector<ScriptValue> items;

private:
    size_t place(qint64 k, const Node &at) const;
};

// A new array as declared (a static one with its elements, a dynamic one empty).
ScriptValue makeArray(const ArraySpec &spec, const Node &at);

// TStringList: Add, Delete, Insert, Clear, IndexOf, Sort, Free; Count, Strings[], Text, CommaText,
// Sorted. Case is ignored by the Turkish rules, as IndexOf and Sort of the original do.
std::shared_ptr<ScriptObject> makeStringList();

// Length, High and Low of strings, arrays and string lists.
ScriptValue lengthOf(Context &ctx, ScriptArgs &args, const Node &at);
ScriptValue highOf(Context &ctx, ScriptArgs &args, const Node &at);
ScriptValue lowOf(Context &ctx, ScriptArgs &args, const Node &at);
// The text routines (Format, StringReplace, SameText, dates …) added to the library.
void addTextLibrary(QHash<QString, BuiltinInfo> &library);

// TDateTime (days since 30.12.1899) and back.
double fromDateTime(const QDateTime &dt);
QDateTime toDateTime(double value);

// Turkish-aware text comparison for SameText, CompareText and the lists (0, <0, >0).
int compareTextTurkish(const QString &a, const QString &b);
QString turkishLower(const QString &s);

}   // namespace script
