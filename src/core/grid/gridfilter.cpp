/*
 * Holds the filter model's plain logic: operator texts and kinds, building and comparing the tree
 * of items and nested lists, turning typed text into typed values, and the two text forms of a
 * filter. ParseFilterRowText reads a filter-row cell, fixes its operator and hands each value to
 * ConvertGridValue, which checks it against the field's kind. FilterRowTextOf writes an item back
 * in the same forms. GridFilterText walks the tree recursively for the filter box, looking up
 * captions in the field set. Nothing here touches the database; gridfiltersql.cpp writes SQL from
 * the same tree.
 */
#include "core/grid/gridfilter.h"
#include "core/dataset/tfield.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

QString GridOperatorText(GridFilterOperator op)
{
    // Null tests share the symbols of equality, because the filter row writes a bare "=" for
    // is-blank and a bare "<>" for is-not-blank.
    switch (op) {
    case GridFilterOperator::Equal:
    case GridFilterOperator::IsNull:
        return QStringLiteral("=");
    case GridFilterOperator::NotEqual:
    case GridFilterOperator::IsNotNull:
        return QStringLiteral("<>");
    case GridFilterOperator::Less:
        return QStringLiteral("<");
    case GridFilterOperator::LessEqual:
        return QStringLiteral("<=");
    case GridFilterOperator::Greater:
        return QStringLiteral(">");
    case GridFilterOperator::GreaterEqual:
        return QStringLiteral(">=");
    case GridFilterOperator::Like:
        return QStringLiteral("LIKE");
    case GridFilterOperator::NotLike:
        return QStringLiteral("NOT LIKE");
    case GridFilterOperator::Between:
        return QStringLiteral("BETWEEN");
    case GridFilterOperator::NotBetween:
        return QStringLiteral("NOT BETWEEN");
    case GridFilterOperator::InList:
        return QStringLiteral("IN");
    case GridFilterOperator::NotInList:
        return QStringLiteral("NOT IN");
    }
    // Reached only for a value outside the enum.
    return QString();
}

bool IsNullTest(GridFilterOperator op)
{
    return op == GridFilterOperator::IsNull || op == GridFilterOperator::IsNotNull;
}

bool IsRangeOperator(GridFilterOperator op)
{
    return op == GridFilterOperator::Between || op == GridFilterOperator::NotBetween;
}

bool IsListOperator(GridFilterOperator op)
{
    return op == GridFilterOperator::InList || op == GridFilterOperator::NotInList;
}

GridFilterItem GridFilterItem::make(const QString &field, GridFilterOperator op, const QVariant &value,
                                    const QVariant &value2)
{
    GridFilterItem item;
    item.field = field;
    item.op = op;
    item.value = value;
    item.value2 = value2;
    return item;
}

bool GridFilterItem::operator==(const GridFilterItem &o) const
{
    // All five members count, so two items that differ only in their IN values are unequal.
    return field == o.field && op == o.op && value == o.value && value2 == o.value2 && values == o.values;
}

GridFilterList &GridFilterList::add(const GridFilterItem &item)
{
    // A node whose list stays unset counts as an item.
    GridFilterNode n;
    n.item = item;
    nodes.append(n);
    return *this;
}

GridFilterList &GridFilterList::add(const GridFilterList &list)
{
    GridFilterNode n;
    // The list is copied into a shared read-only node, so later changes to the caller's list do
    // not reach this tree, and copies of this list share the nested one.
    n.list = std::make_shared<const GridFilterList>(list);
    nodes.append(n);
    return *this;
}

bool GridFilterList::isEmpty() const
{
    // Returns false at the first item node found at any depth. Nested lists that are empty
    // themselves are skipped, so a list holding only empty lists counts as empty.
    for (const GridFilterNode &n : nodes)
        if (!n.isList() || !n.list->isEmpty())
            return false;
    return true;
}

bool GridFilterList::operator==(const GridFilterList &o) const
{
    // Nested lists compare by their contents, not by pointer, so two trees built separately with
    // the same items are equal; the active switch takes part too.
    if (op != o.op || active != o.active || nodes.size() != o.nodes.size())
        return false;
    for (int i = 0; i < nodes.size(); ++i) {
        const GridFilterNode &a = nodes.at(i), &b = o.nodes.at(i);
        if (a.isList() != b.isList())
            return false;
        if (a.isList() ? *a.list != *b.list : a.item != b.item)
            return false;
    }
    return true;
}

QStringList DefaultGridDateFormats()
{
    // Tried in this order and the first format that reads the text wins, so "1.2.2020" is read as
    // 1 February by d.M.yyyy.
    return {QStringLiteral("d.M.yyyy"), QStringLiteral("d/M/yyyy"), QStringLiteral("yyyy-MM-dd"),
            QStringLiteral("d.M.yy"), QStringLiteral("d/M/yy")};
}

namespace {

QString shortened(const QString &text)
{
    // Keeps error messages short: a 60-character text shows its first 50 characters followed by
    // "...".
    return text.size() > 50 ? text.left(50) + QStringLiteral("...") : text;
}

bool isIntegerType(int t)
{
    return GridFieldKindOf(t) == GridFieldKind::Integer;
}

bool isNumberType(int t)
{
    return isIntegerType(t) || GridFieldKindOf(t) == GridFieldKind::Float;
}

// "1.234,5", "1,234.5", "12,5" and "12.5" all read as numbers; the last mark is the decimal one.
bool parseDecimal(const QString &s, double *out)
{
    return ParseNumberText(s, out);
}

QDate parseDate(const QString &text, const QStringList &formats)
{
    const QString t = text.trimmed();
    // A time after the date is allowed; only the date counts.
    const QString datePart = t.section(QLatin1Char(' '), 0, 0);
    for (const QString &f : formats) {
        QDate d = QDate::fromString(datePart, f);
        if (d.isValid()) {
            // Two-digit year formats read years in the 1900s, and a year before 1950 is moved a
            // century on: "5.3.24" becomes 5 March 2024, while "5.3.75" stays 1975.
            if (f.count(QLatin1Char('y')) == 2 && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return QDate();
}

QTime parseTime(const QString &text)
{
    const QString t = text.trimmed();
    // Hours may have one digit, and the minutes may follow a "." as in "9.30". An ISO date-time
    // such as "2020-01-05T09:30" gives just its time, and any other text gives an invalid time.
    for (const char *f : {"H:mm", "H:mm:ss", "H.mm"}) {
        const QTime time = QTime::fromString(t, QLatin1String(f));
        if (time.isValid())
            return time;
    }
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    return dt.isValid() ? dt.time() : QTime();
}

QString valueText(const QVariant &v)
{
    // These forms are ones the filter-row parser reads again: dates day-first, and "True"/"False",
    // which it compares without case. Doubles keep 15 significant digits, so 0.1 prints as 0.1.
    switch (v.userType()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm"));
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

}   // namespace

bool ConvertGridValue(const QVariant &value, const GridField &field, QVariant *out, QString *error,
                      const QStringList &dateFormats)
{
    // Sets the message only when the caller asked for one, then gives false, so each case can
    // return it directly.
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // A missing or null value is a valid result for every kind. The output becomes null, and the
    // callers decide what a null means.
    if (!value.isValid() || value.isNull()) {
        *out = QVariant();
        return true;
    }
    const int type = value.userType();
    const QString text = value.toString();
    // Only typed text is limited in length; numbers and dates reach their branches unchecked.
    if (type == QMetaType::QString && text.size() > MaxGridFilterValueLength)
        return fail(QStringLiteral("The filter value is longer than %1 characters").arg(MaxGridFilterValueLength));

    switch (field.kind) {
    case GridFieldKind::Text:
    case GridFieldKind::Other:
        *out = text;
        return true;
    case GridFieldKind::Integer: {
        if (isIntegerType(type)) {
            *out = value.toLongLong();
            return true;
        }
        // A whole double such as 12.0 is accepted as 12. The 9e15 bound keeps it below 2^53, where
        // every double is still an exact integer. A value of 12.5 falls through to the text parse
        // and fails there.
        if (type == QMetaType::Double && std::floor(value.toDouble()) == value.toDouble()
            && std::fabs(value.toDouble()) < 9e15) {
            *out = qlonglong(value.toDouble());
            return true;
        }
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("'%1' is not a valid integer value").arg(shortened(text)));
        *out = n;
        return true;
    }
    case GridFieldKind::Boolean: {
        if (type == QMetaType::Bool) {
            *out = value.toBool();
            return true;
        }
        // Any numeric type counts as true when it is non-zero, 2 included.
        if (isNumberType(type)) {
            *out = value.toDouble() != 0;
            return true;
        }
        // Typed text is read without regard to case. "TRUE", "1" and "-1" are true, "false" and
        // "0" are false, and anything else, "yes" included, fails.
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1")) {
            *out = true;
            return true;
        }
        if (t == QLatin1String("false") || t == QLatin1String("0")) {
            *out = false;
            return true;
        }
        return fail(QStringLiteral("'%1' is not a valid boolean value").arg(shortened(text)));
    }
    case GridFieldKind::Float:
    case GridFieldKind::Currency: {
        if (isNumberType(type)) {
            // Infinity and NaN are refused even when they already arrive as numbers.
            if (!std::isfinite(value.toDouble()))
                return fail(QStringLiteral("'%1' is not a valid floating point value").arg(shortened(text)));
            *out = value.toDouble();
            return true;
        }
        double d = 0;
        if (!parseDecimal(text, &d))
            return fail(QStringLiteral("'%1' is not a valid floating point value").arg(shortened(text)));
        *out = d;
        return true;
    }
    case GridFieldKind::Date:
    case GridFieldKind::DateTime:
    case GridFieldKind::Timestamp: {
        // A time-of-day field keeps only the time: a date-time value loses its date, and text is
        // read by parseTime.
        if (field.isTimeOfDay()) {
            QTime t;
            if (type == QMetaType::QTime)
                t = value.toTime();
            else if (type == QMetaType::QDateTime)
                t = value.toDateTime().time();
            else
                t = parseTime(text);
            if (!t.isValid())
                return fail(QStringLiteral("'%1' is not a valid time").arg(shortened(text)));
            *out = t;
            return true;
        }
        // Dates keep only the day; a date-time value loses its time here, and the SQL writer
        // widens the day again for date-time columns.
        QDate d;
        if (type == QMetaType::QDate)
            d = value.toDate();
        else if (type == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else
            d = parseDate(text, dateFormats.isEmpty() ? DefaultGridDateFormats() : dateFormats);
        if (!d.isValid())
            return fail(QStringLiteral("'%1' is not a valid date").arg(shortened(text)));
        *out = d;
        return true;
    }
    }
    // Reached only for a kind outside the enum.
    return fail(QStringLiteral("unknown field kind"));
}

bool ParseFilterRowText(const QString &text, const GridField &field, GridFilterItem *item, QString *error,
                        const QStringList &dateFormats)
{
    // The error is cleared first, so an empty cell (which returns false) can be told apart from a
    // bad one by its empty error.
    if (error)
        error->clear();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    GridFilterItem result;
    result.field = field.name;
    // A bare "=" or "<>" is a null test. These are checked before the prefixes, which would
    // otherwise leave an empty value and fail.
    if (t == QLatin1String("=")) {
        result.op = GridFilterOperator::IsNull;
        *item = result;
        return true;
    }
    if (t == QLatin1String("<>")) {
        result.op = GridFilterOperator::IsNotNull;
        *item = result;
        return true;
    }

    QString rest = t;
    GridFilterOperator op = GridFilterOperator::Equal;
    struct Prefix {
        const char *text;
        GridFilterOperator op;
    };
    // Longer prefixes come first, so "<=5" is not read as "<" followed by "=5", and "not like "
    // comes before "like ". The blank after "like" keeps a value such as "likely" a plain text.
    static const Prefix prefixes[] = {{"not like ", GridFilterOperator::NotLike},
                                      {"like ", GridFilterOperator::Like},
                                      {"<=", GridFilterOperator::LessEqual},
                                      {">=", GridFilterOperator::GreaterEqual},
                                      {"<>", GridFilterOperator::NotEqual},
                                      {"=", GridFilterOperator::Equal},
                                      {"<", GridFilterOperator::Less},
                                      {">", GridFilterOperator::Greater}};
    bool prefixed = false;
    for (const Prefix &p : prefixes) {
        const QLatin1String pt(p.text);
        if (t.startsWith(pt, Qt::CaseInsensitive)) {
            op = p.op;
            rest = t.mid(pt.size()).trimmed();
            prefixed = true;
            break;
        }
    }
    // An operator with nothing after it, as in ">=", is an error rather than no filter.
    if (rest.isEmpty()) {
        if (error)
            *error = QStringLiteral("'%1' needs a value").arg(t);
        return false;
    }

    // Only a cell without an operator can be a range, and its ".." needs text on both sides.
    // "5..10" becomes BETWEEN 5 AND 10, while "..10" or "5.." is read as one value of the field's
    // kind, which for a number then fails to convert.
    const int range = prefixed ? -1 : rest.indexOf(QLatin1String(".."));
    if (range > 0 && range + 2 < rest.size()) {
        const QString a = rest.left(range).trimmed(), b = rest.mid(range + 2).trimmed();
        if (!a.isEmpty() && !b.isEmpty()) {
            result.op = GridFilterOperator::Between;
            if (!ConvertGridValue(a, field, &result.value, error, dateFormats)
                || !ConvertGridValue(b, field, &result.value2, error, dateFormats))
                return false;
            *item = result;
            return true;
        }
    }
    // A cell with no prefix keeps Equal. For a text field, the SQL and the filter text later treat
    // that equality as a prefix search.
    result.op = op;
    if (!ConvertGridValue(rest, field, &result.value, error, dateFormats))
        return false;
    *item = result;
    return true;
}

QString FilterRowTextOf(const GridFilterItem &item)
{
    // Each form is one that ParseFilterRowText reads, so writing an item and reading it back gives
    // the same item for these operators.
    switch (item.op) {
    case GridFilterOperator::IsNull:
        return QStringLiteral("=");
    case GridFilterOperator::IsNotNull:
        return QStringLiteral("<>");
    case GridFilterOperator::Equal:
        return valueText(item.value);
    case GridFilterOperator::Between:
        return valueText(item.value) + QStringLiteral("..") + valueText(item.value2);
    case GridFilterOperator::Like:
        return QStringLiteral("like ") + valueText(item.value);
    case GridFilterOperator::NotLike:
        return QStringLiteral("not like ") + valueText(item.value);
    case GridFilterOperator::NotBetween:
    case GridFilterOperator::InList:
    case GridFilterOperator::NotInList:
        return QString();   // not a filter-row form
    default:
        // The remaining symbol operators are written with no blank before the value, as in "<>5"
        // or ">=01.02.2020".
        return GridOperatorText(item.op) + valueText(item.value);
    }
}

namespace {

// Only text values are quoted; numbers, dates and booleans print as valueText gives them.
QString quotedValueText(const QVariant &v)
{
    if (v.userType() == QMetaType::QString)
        return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    return valueText(v);
}

QString itemText(const GridFilterItem &item, const GridFieldSet &fields)
{
    const GridField *f = fields.find(item.field);
    // A field name missing from the set is shown as it stands, in place of a caption.
    const QString caption = f ? f->displayCaption() : item.field;
    switch (item.op) {
    case GridFilterOperator::IsNull:
        return caption + QStringLiteral(" is blank");
    case GridFilterOperator::IsNotNull:
        return caption + QStringLiteral(" is not blank");
    case GridFilterOperator::Between:
    case GridFilterOperator::NotBetween:
        return caption + QLatin1Char(' ') + GridOperatorText(item.op).toLower() + QLatin1Char(' ')
            + quotedValueText(item.value) + QStringLiteral(" and ") + quotedValueText(item.value2);
    case GridFilterOperator::InList:
    case GridFilterOperator::NotInList: {
        QStringList parts;
        for (const QVariant &v : item.values)
            parts << quotedValueText(v);
        return caption + QLatin1Char(' ') + GridOperatorText(item.op).toLower() + QStringLiteral(" (")
            + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    default:
        // A null value under "=" or "<>" reads as the blank tests, in the same way the SQL writer
        // turns it into IS NULL or IS NOT NULL.
        if (item.value.isNull() && (item.op == GridFilterOperator::Equal || item.op == GridFilterOperator::NotEqual))
            return caption
                + (item.op == GridFilterOperator::Equal ? QStringLiteral(" is blank")
                                                        : QStringLiteral(" is not blank"));
        // A text typed for a text field is searched as a prefix: say so.
        if (f && (f->kind == GridFieldKind::Text || f->kind == GridFieldKind::Other)
            && item.value.userType() == QMetaType::QString && !item.value.toString().isEmpty()
            && (item.op == GridFilterOperator::Equal || item.op == GridFilterOperator::NotEqual
                || item.op == GridFilterOperator::Like || item.op == GridFilterOperator::NotLike)) {
            // Mirrors the SQL prefix search. "ab" under "=" shows as "like 'ab%'", a value already
            // ending in "%" gets no second one, and "<>" shows as "not like".
            QString pattern = item.value.toString();
            if (!pattern.endsWith(QLatin1Char('%')))
                pattern += QLatin1Char('%');
            const bool negated = item.op == GridFilterOperator::NotEqual || item.op == GridFilterOperator::NotLike;
            return caption + (negated ? QStringLiteral(" not like '") : QStringLiteral(" like '")) + pattern
                + QLatin1Char('\'');
        }
        return caption + QLatin1Char(' ') + GridOperatorText(item.op).toLower() + QLatin1Char(' ')
            + quotedValueText(item.value);
    }
}

QString listText(const GridFilterList &list, const GridFieldSet &fields)
{
    // A nested list's own negation is shown on its brackets. The root's negation is added by
    // GridFilterText instead.
    const bool isOr = list.op == GridBoolOperator::Or || list.op == GridBoolOperator::NotOr;
    QStringList parts;
    for (const GridFilterNode &n : list.nodes) {
        if (!n.isList()) {
            parts << itemText(n.item, fields);
            continue;
        }
        const QString inner = listText(*n.list, fields);
        // A nested list with nothing to show leaves neither empty brackets nor a dangling joining
        // word.
        if (inner.isEmpty())
            continue;
        const bool negated = n.list->op == GridBoolOperator::NotAnd || n.list->op == GridBoolOperator::NotOr;
        parts << (negated ? QStringLiteral("not (") : QStringLiteral("(")) + inner + QLatin1Char(')');
    }
    return parts.join(isOr ? QStringLiteral(" or ") : QStringLiteral(" and "));
}

}   // namespace

QString GridFilterText(const GridFilterList &root, const GridFieldSet &fields)
{
    const QString t = listText(root, fields);
    if (t.isEmpty())
        return t;
    // The root's negation wraps the whole text, since listText marks only nested lists.
    if (root.op == GridBoolOperator::NotAnd || root.op == GridBoolOperator::NotOr)
        return QStringLiteral("not (") + t + QLatin1Char(')');
    return t;
}
