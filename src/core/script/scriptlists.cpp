/*
 * Implements the script runtime's indexable values: a string list that compares case-insensitively
 * in Turkish alphabet order, arrays with a lower bound that are either fixed or dynamic, and the
 * routines that change a string or array in place (SetLength, Delete, Insert) together with
 * Length, High and Low. Values reach a list through the object pointer of a ScriptValue, and
 * dynamic_cast decides whether it can be indexed. Static arrays are cloned by copyStaticArray
 * whenever they are stored or cloned, while dynamic arrays stay shared. Every growth passes
 * checkListSize or checkStringSize before anything is changed. A string list must come from
 * makeStringList so its weak self pointer is set.
 */
#include "core/script/scriptlists.h"
#include "core/script/scriptliststmt.h"

#include <QLocale>
#include <algorithm>

namespace script {

namespace {

// Reports the inclusive range low..low+count-1, so low 1 with 3 items reads "(1..3)". Callers rely
// on failAs not returning.
[[noreturn]] void outOfRange(qint64 index, qint64 low, qint64 count, const Node &at)
{
    at.failAs(QStringLiteral("ERangeError"),
              QStringLiteral("Index %1 out of range (%2..%3)").arg(index).arg(low).arg(low + count - 1));
}

// Name matching ignores case, so "count" and "COUNT" both select "Count".
bool named(const QString &name, const char *what)
{
    return name.compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
}

// The Turkish alphabet's order for sorting; other characters by their code, before the letters.
QString sortKey(const QString &s)
{
    // Each alphabet letter becomes U+E000 plus its position, so 'ç' (position 3) falls between 'c'
    // and 'd'. Lowercasing in the Turkish locale first makes "I" and "ı" compare equal.
    static const QString alphabet = QStringLiteral("abcçdefgğhıijklmnoöpqrsştuüvwxyz");
    const QString lower = turkishLower(s);
    QString key;
    key.reserve(lower.size());
    for (const QChar c : lower) {
        const int k = alphabet.indexOf(c);
        key.append(k >= 0 ? QChar(ushort(0xE000 + k)) : c);
    }
    return key;
}

// Holds 0-based QString items; when sorted is set, Add and whole-list replacement keep the items
// in order.
class StringListObject : public ScriptList
{
public:
    QString className() const override { return QStringLiteral("TStringList"); }
    qint64 count() const override { return items.size(); }
    ScriptValue get(qint64 k, const Node &at) const override
    {
        if (k < 0 || k >= items.size())
            outOfRange(k, 0, items.size(), at);
        return ScriptValue::fromString(items.at(int(k)));
    }
    void set(qint64 k, const ScriptValue &value, const Node &at) override
    {
        if (k < 0 || k >= items.size())
            outOfRange(k, 0, items.size(), at);
        items[int(k)] = value.toText();
    }
    bool property(const QString &name, ScriptValue *value) override
    {
        // Text ends with a newline, so ["a","b"] reads "a\nb\n" and an empty list reads "".
        // Strings returns this object through self, which is empty unless the list came from
        // makeStringList.
        if (named(name, "Count"))
            *value = ScriptValue::fromInt(items.size());
        else if (named(name, "Text"))
            *value = ScriptValue::fromString(items.isEmpty() ? QString()
                                                             : items.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        else if (named(name, "CommaText"))
            *value = ScriptValue::fromString(commaText());
        else if (named(name, "Sorted"))
            *value = ScriptValue::fromBool(sorted);
        else if (named(name, "Strings"))
            *value = ScriptValue::fromObject(self.lock());
        else
            return false;
        return true;
    }
    bool setProperty(const QString &name, const ScriptValue &value) override
    {
        // A default Node is used because setProperty receives no source position for size errors.
        Node at;
        if (named(name, "Text")) {
            QString t = value.toText();
            // Dropping one trailing newline makes "a\nb\n" read back as two items, matching the
            // Text getter. Empty text gives no items rather than one empty item.
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (t.endsWith(QLatin1Char('\n')))
                t.chop(1);
            replace(t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n')));
        } else if (named(name, "CommaText")) {
            replace(splitComma(value.toText()));
        } else if (named(name, "Sorted")) {
            // Only a Bool true turns sorting on; any other value, such as Int 1, turns it off.
            // Turning it off keeps the current order.
            sorted = value.type == ScriptValue::Type::Bool && value.b;
            if (sorted)
                sort();
        } else {
            return false;
        }
        return true;
    }
    bool callMethod(const QString &name, const ScriptArgs &args, ScriptValue *result) override
    {
        *result = ScriptValue();
        const auto needs = [&](int n) {
            if (args.size() != n)
                throw ScriptError{QStringLiteral("TStringList.%1 expects %2 argument(s)").arg(name).arg(n), 0, 0,
                                  false};
        };
        // Only an Int argument is accepted as an index; no conversion is tried.
        const auto index = [&](int k) {
            if (args.at(k).type != ScriptValue::Type::Int)
                throw ScriptError{QStringLiteral("TStringList.%1 needs an index").arg(name), 0, 0, false};
            const qint64 i = args.at(k).i;
            return i;
        };
        // upTo is inclusive, so Insert passes the size to allow appending at the end, and Delete
        // passes size-1.
        const auto checkIndex = [&](qint64 i, qint64 upTo) {
            if (i < 0 || i > upTo)
                throw ScriptClassError{{QStringLiteral("List index out of bounds (%1)").arg(i), 0, 0, false},
                                       QStringLiteral("EStringListError")};
        };
        // grow runs first, so a full list throws before it changes. On a sorted list upper_bound
        // places the new item after equal ones, so ["a","c"] plus "b" returns index 1.
        if (named(name, "Add") || named(name, "Append")) {
            needs(1);
            grow();
            const QString s = args.at(0).toText();
            int at = items.size();
            if (sorted)
                at = int(std::upper_bound(items.begin(), items.end(), s, less) - items.begin());
            items.insert(at, s);
            *result = ScriptValue::fromInt(at);
        } else if (named(name, "Insert")) {
            needs(2);
            const qint64 i = index(0);
            checkIndex(i, items.size());
            grow();
            items.insert(int(i), args.at(1).toText());
        } else if (named(name, "Delete")) {
            needs(1);
            const qint64 i = index(0);
            checkIndex(i, items.size() - 1);
            items.removeAt(int(i));
        } else if (named(name, "Clear")) {
            needs(0);
            items.clear();
        } else if (named(name, "IndexOf")) {
            needs(1);
            const QString s = args.at(0).toText();
            // Linear search returning the first match, or -1. Equality uses the Turkish
            // comparison, so "A" finds "a".
            int found = -1;
            for (int k = 0; k < items.size() && found < 0; ++k)
                if (compareTextTurkish(items.at(k), s) == 0)
                    found = k;
            *result = ScriptValue::fromInt(found);
        } else if (named(name, "Sort")) {
            needs(0);
            sort();
        } else if (named(name, "Free")) {
            needs(0);   // freed with its last reference
        } else {
            return false;
        }
        return true;
    }

    std::weak_ptr<ScriptObject> self;

private:
    static bool less(const QString &a, const QString &b) { return compareTextTurkish(a, b) < 0; }
    // stable_sort keeps items that compare equal, such as "Abc" and "abc", in their previous
    // relative order.
    void sort() { std::stable_sort(items.begin(), items.end(), less); }
    // Checks room for one more item before an insertion.
    void grow()
    {
        Node at;
        checkListSize(qint64(items.size()) + 1, at);
    }
    // The size is checked before the list is taken, so an oversized list leaves items unchanged.
    void replace(QStringList list)
    {
        Node at;
        checkListSize(list.size(), at);
        items = std::move(list);
        if (sorted)
            sort();
    }
    QString commaText() const
    {
        QStringList parts;
        for (QString s : items) {
            // Empty items and items with control characters, spaces, commas or quotes are quoted
            // with inner quotes doubled: say "hi" becomes "say ""hi""".
            bool quote = s.isEmpty();
            for (const QChar c : s)
                if (c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"'))
                    quote = true;
            if (quote) {
                s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                s = QLatin1Char('"') + s + QLatin1Char('"');
            }
            parts << s;
        }
        return parts.join(QLatin1Char(','));
    }
    // Items split at commas and blanks; "…" keeps both, with "" for a quote.
    static QStringList splitComma(const QString &text)
    {
        // Trace for a, "b c",,d: the items are a, b c, an empty item read between the two commas,
        // and d. Plain "a b" yields two items. An unclosed quote takes the rest of the text.
        QStringList out;
        int k = 0;
        const int n = text.size();
        const auto blank = [&](int i) { return text.at(i).unicode() <= ' '; };
        while (k < n) {
            while (k < n && blank(k))
                ++k;
            if (k >= n)
                break;
            QString item;
            if (text.at(k) == QLatin1Char('"')) {
                ++k;
                while (k < n) {
                    if (text.at(k) == QLatin1Char('"')) {
                        if (k + 1 < n && text.at(k + 1) == QLatin1Char('"')) {
                            item += QLatin1Char('"');
                            k += 2;
                            continue;
                        }
                        ++k;
                        break;
                    }
                    item += text.at(k++);
                }
            } else {
                while (k < n && !blank(k) && text.at(k) != QLatin1Char(','))
                    item += text.at(k++);
            }
            out << item;
            while (k < n && blank(k))
                ++k;
            if (k < n && text.at(k) == QLatin1Char(','))
                ++k;
        }
        return out;
    }

    // Backing store; 0-based positions match the script's indices.
    QStringList items;
    bool sorted = false;
};

}   // namespace

// The Turkish locale lowers "I" to dotless "ı" and "İ" to "i".
QString turkishLower(const QString &s)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.toLower(s);
}

// Returns negative, zero or positive; zero means the strings are equal ignoring case.
int compareTextTurkish(const QString &a, const QString &b)
{
    return sortKey(a).compare(sortKey(b));
}

ArrayObject::ArrayObject(const ArraySpec &s) : spec(s) {}

bool ArrayObject::property(const QString &name, ScriptValue *value)
{
    if (!named(name, "Length"))
        return false;
    *value = ScriptValue::fromInt(count());
    return true;
}

// Converts a script index to a vector offset. With low 1 and 3 items, index 3 gives offset 2, and
// indices 0 or 4 raise ERangeError.
size_t ArrayObject::place(qint64 k, const Node &at) const
{
    if (k < spec.low || k - spec.low >= qint64(items.size()))
        outOfRange(k, spec.low, qint64(items.size()), at);
    return size_t(k - spec.low);
}

ScriptValue ArrayObject::get(qint64 k, const Node &at) const
{
    return items[place(k, at)];
}

void ArrayObject::set(qint64 k, const ScriptValue &value, const Node &at)
{
    // Variant elements are stored as given; others are coerced to the element type first. Storing
    // a static array then gives this slot its own copy.
    ScriptValue v = spec.element == VarType::Variant ? value : coerce(value, spec.element, at);
    copyStaticArray(v);
    items[place(k, at)] = std::move(v);
}

ScriptValue *ArrayObject::element(qint64 k, const Node &at)
{
    return &items[place(k, at)];
}

// Negative lengths count as 0. New slots take the element type's default value, and shrinking
// drops the tail.
void ArrayObject::resize(qint64 n, const Node &at)
{
    if (n < 0)
        n = 0;
    checkListSize(n, at);
    items.resize(size_t(n), defaultValue(spec.element));
}

// Nested static arrays are cloned as well, while nested dynamic arrays stay shared with the
// source.
std::shared_ptr<ArrayObject> ArrayObject::clone() const
{
    auto a = std::make_shared<ArrayObject>(spec);
    a->items = items;
    for (ScriptValue &v : a->items)
        copyStaticArray(v);
    return a;
}

namespace {
ScriptList *asList(const ScriptValue &v, const Node &at)
{
    // Any value that is not a ScriptList, including a null object pointer, fails as not indexable.
    auto *list = dynamic_cast<ScriptList *>(v.o.get());
    if (!list)
        at.fail(QStringLiteral("%1 cannot be indexed").arg(v.typeName()));
    return list;
}
}   // namespace

ScriptValue listItem(const ScriptValue &list, qint64 index, const Node &at)
{
    return asList(list, at)->get(index, at);
}

ScriptValue *listElement(const ScriptValue &list, qint64 index, const Node &at)
{
    // Non-object values, and lists whose element() returns null, cannot be assigned through and
    // raise "Variable required".
    ScriptValue *e = list.type == ScriptValue::Type::Object ? asList(list, at)->element(index, at) : nullptr;
    if (!e)
        at.fail(QStringLiteral("Variable required"));
    return e;
}

void copyStaticArray(ScriptValue &v)
{
    // Only arrays whose spec is not dynamic are replaced by a clone.
    if (v.type == ScriptValue::Type::Object)
        if (auto *a = dynamic_cast<ArrayObject *>(v.o.get()); a && !a->spec.dynamic)
            v.o = a->clone();
}

ScriptValue makeArray(const ArraySpec &spec, const Node &at)
{
    auto a = std::make_shared<ArrayObject>(spec);
    // A static array is sized up front, so [1..5] gets 5 default elements; dynamic arrays start
    // empty.
    if (!spec.dynamic)
        a->resize(spec.high - spec.low + 1, at);
    return ScriptValue::fromObject(a);
}

std::shared_ptr<ScriptObject> makeStringList()
{
    auto list = std::make_shared<StringListObject>();
    // Required so the Strings property can hand back this same shared object.
    list->self = list;
    return list;
}

}   // namespace script

// ---- the routines of arrays and of strings by place ----------------------------------------------

namespace script {

namespace {

void setLength(ScriptValue &v, ScriptArgs &args, const Node &at)
{
    // Negative lengths count as 0. Strings are padded with spaces, and a null value first receives
    // an array built from a default ArraySpec.
    const qint64 n = qMax<qint64>(0, toInt(args.at(0), at));
    if (v.type == ScriptValue::Type::String) {
        checkStringSize(n, at);
        v.s.resize(int(n), QLatin1Char(' '));
        return;
    }
    if (v.isNull())
        v = makeArray(ArraySpec{}, at);
    auto *a = v.type == ScriptValue::Type::Object ? dynamic_cast<ArrayObject *>(v.o.get()) : nullptr;
    if (!a || !a->spec.dynamic)
        at.fail(QStringLiteral("SetLength needs a string or a dynamic array"));
    a->resize(n, at);
}

void deleteText(ScriptValue &v, ScriptArgs &args, const Node &at)
{
    const qint64 from = toInt(args.at(0), at), count = toInt(args.at(1), at);
    // Fails before the reference is used; the reference is bound only to v.s.
    QString &s = v.type == ScriptValue::Type::String ? v.s : (at.fail(QStringLiteral("Delete needs a string")), v.s);
    // Positions are 1-based. A start outside the string or a count of 0 or less does nothing, and
    // the count is clipped: Delete on "hello" from 4 with count 10 leaves "hel".
    if (from < 1 || from > s.size() || count <= 0)
        return;
    s.remove(int(from - 1), int(qMin<qint64>(count, s.size() - from + 1)));
}

void insertText(ScriptValue &v, ScriptArgs &args, const Node &at)
{
    const QString part = toStr(args.at(0), at);
    qint64 at1 = toInt(args.at(1), at);
    if (v.type != ScriptValue::Type::String)
        at.fail(QStringLiteral("Insert needs a string"));
    checkStringSize(qint64(v.s.size()) + part.size(), at);
    // The position is clamped to 1..length+1, so inserting "x" at 99 into "ab" gives "abx".
    at1 = qBound<qint64>(1, at1, v.s.size() + 1);
    v.s.insert(int(at1 - 1), part);
}

}   // namespace

const QHash<QString, RefBuiltinInfo> &refLibrary()
{
    // Keys are lowercase. The second number equals each routine's full argument count, and the
    // third matches the position of the changed variable in the call, which is second for Insert.
    static const QHash<QString, RefBuiltinInfo> routines = {
        {QStringLiteral("setlength"), {setLength, 2, 0}},
        {QStringLiteral("delete"), {deleteText, 3, 0}},
        {QStringLiteral("insert"), {insertText, 3, 1}},
    };
    return routines;
}

// Length, High and Low of a string (1 … its length) or of an array and a string list.
ScriptValue lengthOf(Context &, ScriptArgs &a, const Node &at)
{
    // Lists report their count and null reports 0; anything else is measured as text.
    const ScriptValue &v = a.at(0);
    if (v.type == ScriptValue::Type::Object)
        if (auto *l = dynamic_cast<ScriptList *>(v.o.get()))
            return ScriptValue::fromInt(l->count());
    if (v.isNull())
        return ScriptValue::fromInt(0);   // a dynamic array never set
    return ScriptValue::fromInt(toStr(v, at).size());
}

ScriptValue highOf(Context &ctx, ScriptArgs &a, const Node &at)
{
    const ScriptValue &v = a.at(0);
    if (v.type == ScriptValue::Type::Object)
        if (auto *l = dynamic_cast<ScriptList *>(v.o.get()))
            return ScriptValue::fromInt(l->low() + l->count() - 1);
    if (v.isNull())
        return ScriptValue::fromInt(-1);
    return lengthOf(ctx, a, at);
}

ScriptValue lowOf(Context &, ScriptArgs &a, const Node &at)
{
    const ScriptValue &v = a.at(0);
    if (v.type == ScriptValue::Type::Object)
        if (auto *l = dynamic_cast<ScriptList *>(v.o.get()))
            return ScriptValue::fromInt(l->low());
    if (v.isNull())
        return ScriptValue::fromInt(0);
    // The conversion runs only for its error check, so values that Length rejects also fail here.
    toStr(v, at);
    return ScriptValue::fromInt(1);
}

}   // namespace script
