/*
 * Maps declared SQL column types and QVariant types onto FieldType and converts values between
 * what a database returns, what a field holds, what gets stored back and what is displayed. Values
 * read in pass through ToFieldValue. Edited values pass through ToStoredValue, which asks
 * SqlDialect::forKind for the stored form of booleans and date-times. FieldValueText renders dates
 * as dd.MM.yyyy and blobs as hex. The text parsers (parseIso, ParseDateText, ParseNumberText) are
 * shared by all three paths. TField keeps no value of its own and forwards reads and writes to its
 * TDDSet by m_index.
 */
#include "core/dataset/tfield.h"
#include "core/dataset/tddset.h"
#include "core/database/sqldialect.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <QRegularExpression>

bool IsTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::WideString;
}
bool IsMemoType(FieldType t)
{
    return t == FieldType::Memo || t == FieldType::WideMemo;
}
bool IsBinaryBlobType(FieldType t)
{
    return t == FieldType::Blob;
}

// LargeInt is not in this group, so callers that switch on integer types handle it separately, as
// typedNull and ToFieldValue do.
bool IsIntegerType(FieldType t)
{
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::Word || t == FieldType::AutoInc;
}

bool IsFloatType(FieldType t)
{
    return t == FieldType::Float || t == FieldType::Currency;
}

bool IsDateTimeType(FieldType t)
{
    return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

// Unlike IsIntegerType, this counts LargeInt, BCD and Boolean as numeric.
bool IsNumericType(FieldType t)
{
    return IsIntegerType(t) || IsFloatType(t) || t == FieldType::BCD || t == FieldType::Boolean
        || t == FieldType::LargeInt;
}

static FieldType fieldTypeFromDeclared(const QString &declared, int *size);

// The cache is keyed by the exact declared text, before trimming or upper-casing, so "int" and
// "INT" are separate entries. Once it holds 1000 entries, new texts are still resolved on each
// call but no longer stored.
FieldType FieldTypeFromDeclared(const QString &declared, int *size)
{
    // Every open asks for each column: the few declared types of a database are read once.
    struct Known {
        FieldType type;
        int size;
    };
    static QHash<QString, Known> cache;
    const auto it = cache.constFind(declared);
    if (it != cache.constEnd()) {
        if (size)
            *size = it->size;
        return it->type;
    }
    int s = 0;
    const FieldType t = fieldTypeFromDeclared(declared, &s);
    if (cache.size() < 1000)
        cache.insert(declared, {t, s});
    if (size)
        *size = s;
    return t;
}

// Trims, upper-cases and strips brackets, then splits off the base name before "(". The length is
// the first number inside the parentheses, and "MAX" gives -1. For example "nvarchar(max)" gives
// base NVARCHAR with length -1, hence WideMemo, while "DECIMAL(10,2)" gives BCD with the length
// ignored.
static FieldType fieldTypeFromDeclared(const QString &declared, int *size)
{
    if (size)
        *size = 0;
    QString d = declared.trimmed().toUpper();
    if (d.isEmpty())
        return FieldType::Unknown;
    d.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    int length = 0;
    const int open = d.indexOf(QLatin1Char('('));
    QString base = (open < 0 ? d : d.left(open)).simplified();
    if (open >= 0) {
        const QString inside =
            d.mid(open + 1).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(','), 0, 0).trimmed();
        // Non-numeric text inside the parentheses gives 0 from toInt, which the text lambda turns
        // into the default size of 255.
        length = inside == QLatin1String("MAX") ? -1 : inside.toInt();
    }
    // The size is written only for string results, so memo types keep the 0 set above. "VARCHAR"
    // with no length gives String of size 255, and "VARCHAR(40)" gives size 40.
    const auto text = [&](bool wide) {
        if (length < 0)
            return wide ? FieldType::WideMemo : FieldType::Memo;
        if (size)
            *size = length > 0 ? length : 255;
        return wide ? FieldType::WideString : FieldType::String;
    };
    if (base == QLatin1String("BIT") || base == QLatin1String("BOOLEAN") || base == QLatin1String("BOOL"))
        return FieldType::Boolean;
    if (base == QLatin1String("DATETIME") || base == QLatin1String("SMALLDATETIME")
        || base == QLatin1String("DATETIME2") || base == QLatin1String("TIMESTAMP"))
        return FieldType::DateTime;
    if (base == QLatin1String("DATE"))
        return FieldType::Date;
    if (base == QLatin1String("TIME"))
        return FieldType::Time;
    if (base == QLatin1String("FLOAT") || base == QLatin1String("REAL") || base == QLatin1String("DOUBLE")
        || base == QLatin1String("DOUBLE PRECISION"))
        return FieldType::Float;
    if (base == QLatin1String("MONEY") || base == QLatin1String("SMALLMONEY"))
        return FieldType::Currency;
    if (base == QLatin1String("DECIMAL") || base == QLatin1String("NUMERIC"))
        return FieldType::BCD;
    if (base == QLatin1String("INT") || base == QLatin1String("INTEGER") || base == QLatin1String("MEDIUMINT"))
        return FieldType::Integer;
    if (base == QLatin1String("SMALLINT") || base == QLatin1String("TINYINT"))
        return FieldType::SmallInt;
    if (base == QLatin1String("BIGINT"))
        return FieldType::LargeInt;
    if (base == QLatin1String("NVARCHAR") || base == QLatin1String("NCHAR") || base == QLatin1String("NATIONAL CHAR"))
        return text(true);
    if (base == QLatin1String("VARCHAR") || base == QLatin1String("CHAR") || base == QLatin1String("CHARACTER"))
        return text(false);
    // Must come before the plain TEXT check below: "TEXT(50)" becomes a sized String, while bare
    // "TEXT" falls through to Memo.
    if (base == QLatin1String("TEXT") && open >= 0)
        return text(false);
    if (base == QLatin1String("NTEXT"))
        return FieldType::WideMemo;
    if (base == QLatin1String("TEXT") || base == QLatin1String("MEMO") || base == QLatin1String("CLOB"))
        return FieldType::Memo;
    if (base == QLatin1String("BLOB") || base == QLatin1String("IMAGE") || base == QLatin1String("VARBINARY")
        || base == QLatin1String("BINARY"))
        return FieldType::Blob;
    // Anything else by SQLite's affinity rules.
    if (base.contains(QLatin1String("INT")))
        return FieldType::Integer;
    // Reached only by names with no exact match. For example "MEDIUMINT UNSIGNED" fails the exact
    // checks but contains INT, so it is Integer, and any remaining name containing CHAR, CLOB or
    // TEXT becomes WideMemo.
    if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("CLOB"))
        || base.contains(QLatin1String("TEXT")))
        return FieldType::WideMemo;
    if (base.contains(QLatin1String("BLOB")))
        return FieldType::Blob;
    // Names matching none of the substrings, such as "NUMBER", are read as Float.
    return FieldType::Float;
}

FieldType FieldTypeFromVariant(QVariant::Type type, int length)
{
    // Unsigned variants map to the signed field types. The length matters only for strings.
    switch (type) {
    case QVariant::Int:
    case QVariant::UInt:
        return FieldType::Integer;
    case QVariant::LongLong:
    case QVariant::ULongLong:
        return FieldType::LargeInt;
    case QVariant::Double:
        return FieldType::Float;
    case QVariant::Bool:
        return FieldType::Boolean;
    case QVariant::Date:
        return FieldType::Date;
    case QVariant::Time:
        return FieldType::Time;
    case QVariant::DateTime:
        return FieldType::DateTime;
    case QVariant::ByteArray:
        return FieldType::Blob;
    case QVariant::String:
        // Long texts (NTEXT reports a length of about a billion) are memos.
        return length > 0 && length <= 8000 ? FieldType::WideString : FieldType::WideMemo;
    default:
        return FieldType::Unknown;
    }
}

namespace {

// Digits at s[at..at+n) as a number, or -1.
int digits(const QString &s, int at, int n)
{
    // Rejects ranges past the end and any non-digit, including signs, so callers only need to test
    // for a negative result. With n at most 4 the value cannot overflow.
    if (at + n > s.size())
        return -1;
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const ushort c = s.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "yyyy-MM-dd[( |T)HH:mm[:ss[.zzz]]]" or "HH:mm[:ss]" without the cost of a format parser.
QDateTime parseIso(const QString &s)
{
    // A ':' at index 2 selects the time-only form, which is pinned to the same fixed date that
    // toDateTime and isoDateText use for bare times. Anything after the seconds is ignored here,
    // so "14:30:05.250" gives 14:30:05.
    if (s.size() >= 5 && s.at(2) == QLatin1Char(':')) {
        const int h = digits(s, 0, 2), m = digits(s, 3, 2);
        const int sec = s.size() >= 8 && s.at(5) == QLatin1Char(':') ? digits(s, 6, 2) : 0;
        if (h < 0 || m < 0 || sec < 0)
            return QDateTime();
        return QDateTime(QDate(1899, 12, 30), QTime(h, m, sec));
    }
    if (s.size() < 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-'))
        return QDateTime();
    const int y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
    if (y < 0 || mo < 0 || d < 0)
        return QDateTime();
    const QDate date(y, mo, d);
    // QDate rejects impossible days such as the 30th of February, so the digit checks alone are
    // not enough.
    if (!date.isValid())
        return QDateTime();
    if (s.size() == 10)
        return QDateTime(date, QTime(0, 0));
    // A time needs at least "yyyy-MM-dd HH:mm" (16 characters). Seconds and milliseconds are
    // optional, and text past them, such as a trailing "Z", is ignored.
    if (s.size() < 16 || (s.at(10) != QLatin1Char(' ') && s.at(10) != QLatin1Char('T')) || s.at(13) != QLatin1Char(':'))
        return QDateTime();
    const int h = digits(s, 11, 2), mi = digits(s, 14, 2);
    int sec = 0, ms = 0;
    if (s.size() >= 19 && s.at(16) == QLatin1Char(':'))
        sec = digits(s, 17, 2);
    if (s.size() >= 23 && s.at(19) == QLatin1Char('.'))
        ms = digits(s, 20, 3);
    if (h < 0 || mi < 0 || sec < 0 || ms < 0)
        return QDateTime();
    return QDateTime(date, QTime(h, mi, sec, ms));
}

// Typed variants convert directly. Text is tried as ISO first, then as dd.MM.yyyy, then by
// ParseSqlDateTime, and the first valid result wins.
QDateTime toDateTime(const QVariant &v)
{
    switch (v.type()) {
    case QVariant::DateTime:
        return v.toDateTime();
    case QVariant::Date:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QVariant::Time:
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    default:
        break;
    }
    const QString s = v.toString().trimmed();
    QDateTime dt = parseIso(s);
    if (!dt.isValid())
        dt = ParseDateText(s);
    if (!dt.isValid())
        dt = ParseSqlDateTime(s);
    return dt;
}

// ok must point to writable storage, since it is always written. Any nonzero number is true. Text
// is accepted only as true/false in any case or as 1/0, so "yes" leaves *ok false.
bool toBool(const QVariant &v, bool *ok)
{
    *ok = true;
    switch (v.type()) {
    case QVariant::Bool:
        return v.toBool();
    case QVariant::Int:
    case QVariant::LongLong:
    case QVariant::UInt:
    case QVariant::ULongLong:
    case QVariant::Double:
        return v.toDouble() != 0;
    default:
        break;
    }
    const QString s = v.toString().trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1"))
        return true;
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
        return false;
    *ok = false;
    return false;
}

bool toDouble(const QVariant &v, double *out)
{
    if (v.type() == QVariant::String)
        return ParseNumberText(v.toString(), out);
    bool ok = false;
    *out = v.toDouble(&ok);
    return ok;
}

// Gives nulls a QVariant type matching the field. All date kinds share DateTime, and any type not
// listed, including texts and Unknown, gets String.
QVariant typedNull(FieldType type)
{
    if (IsIntegerType(type))
        return QVariant(QVariant::Int);
    if (type == FieldType::LargeInt)
        return QVariant(QVariant::LongLong);
    if (IsFloatType(type) || type == FieldType::BCD)
        return QVariant(QVariant::Double);
    if (type == FieldType::Boolean)
        return QVariant(QVariant::Bool);
    if (IsDateTimeType(type))
        return QVariant(QVariant::DateTime);
    if (IsBinaryBlobType(type))
        return QVariant(QVariant::ByteArray);
    return QVariant(QVariant::String);
}

// An ISO date text as the field's text, by moving its digits ("2026-03-05 14:30:00" gives
// "05.03.2026 14:30:00"); null when the text is not in that form.
QString isoDateText(FieldType type, const QString &s)
{
    const auto isTime = [&](int at) {
        return s.size() >= at + 8 && s.at(at + 2) == QLatin1Char(':') && s.at(at + 5) == QLatin1Char(':')
            && digits(s, at, 2) >= 0 && digits(s, at + 3, 2) >= 0 && digits(s, at + 6, 2) >= 0;
    };
    // A bare "HH:mm:ss" is returned as is for Time fields; other types get the fixed date prefixed
    // in dd.MM.yyyy form.
    if (isTime(0) && s.size() == 8)
        return type == FieldType::Time ? s : QStringLiteral("30.12.1899 ") + s;
    if (s.size() < 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-') || digits(s, 0, 4) < 0
        || digits(s, 5, 2) < 0 || digits(s, 8, 2) < 0)
        return QString();
    const bool withTime =
        s.size() == 19 && (s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T')) && isTime(11);
    // Only exactly 10 or 19 characters are accepted. Fractional seconds or zones give a null
    // string, and FieldValueText then falls back to toDateTime.
    if (s.size() != 10 && !withTime)
        return QString();
    const QString time = withTime ? s.mid(11, 8) : QStringLiteral("00:00:00");
    if (type == FieldType::Time)
        return time;
    const QString date = s.mid(8, 2) + QLatin1Char('.') + s.mid(5, 2) + QLatin1Char('.') + s.left(4);
    // Midnight is dropped for DateTime fields, so "yyyy-MM-dd 00:00:00" shows only "dd.MM.yyyy".
    if (type == FieldType::Date || time == QLatin1String("00:00:00"))
        return date;
    return date + QLatin1Char(' ') + time;
}

}   // namespace

bool ParseNumberText(const QString &text, double *value)
{
    // Of comma and dot, the one occurring last is taken as the decimal mark: "1.234,56" and
    // "1,234.56" both give 1234.56. A lone comma is a decimal mark ("1,5" gives 1.5), but
    // "1,234,567" is rejected. Spaces are removed first, so "1 234" gives 1234.
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    const int comma = s.lastIndexOf(QLatin1Char(','));
    const int dot = s.lastIndexOf(QLatin1Char('.'));
    if (comma >= 0 && dot >= 0) {
        // The later one is the decimal separator, the other groups thousands.
        if (comma > dot) {
            s.remove(QLatin1Char('.'));
            s.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            s.remove(QLatin1Char(','));
        }
    } else if (comma >= 0) {
        if (s.count(QLatin1Char(',')) > 1)
            return false;
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    // The C locale keeps the result independent of the system locale. Infinity and NaN are
    // rejected, and *value is left untouched on any failure.
    const double d = QLocale::c().toDouble(s, &ok);
    if (!ok || !std::isfinite(d))
        return false;
    *value = d;
    return true;
}

QDateTime ParseDateText(const QString &text)
{
    const QString s = text.trimmed();
    // dd.MM.yyyy[ HH:mm[:ss]]
    if (s.size() >= 10 && s.at(2) == QLatin1Char('.') && s.at(5) == QLatin1Char('.')) {
        const int d = digits(s, 0, 2), m = digits(s, 3, 2), y = digits(s, 6, 4);
        const QDate date(y, m, d);
        if (d < 0 || m < 0 || y < 0 || !date.isValid())
            return QDateTime();
        if (s.size() == 10)
            return QDateTime(date, QTime(0, 0));
        // The time after "dd.MM.yyyy " goes through parseIso's time-only branch, so "dd.MM.yyyy
        // 14:30" gets 14:30:00. Position 10 must be a space.
        const QDateTime t = parseIso(s.mid(11));
        if (s.at(10) != QLatin1Char(' ') || !t.isValid())
            return QDateTime();
        return QDateTime(date, t.time());
    }
    // Text not in dotted form is tried as ISO or as a bare time.
    return parseIso(s);
}

QVariant ToFieldValue(FieldType type, const QVariant &raw)
{
    // Null gives an untyped QVariant here, unlike ToStoredValue, which uses typedNull.
    if (raw.isNull())
        return QVariant();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc: {
        if (raw.type() == QVariant::Int)
            return raw;
        bool ok = false;
        // toInt fails on "3.7", so the fallback converts through double and truncates it to 3.
        // Text that fails both is returned unchanged, as in every case of this function.
        const int v = raw.toInt(&ok);
        if (ok)
            return v;
        double d = 0;
        return toDouble(raw, &d) ? QVariant(int(d)) : raw;
    }
    case FieldType::LargeInt: {
        bool ok = false;
        // No double fallback here, so "12.0" stays the raw value.
        const qlonglong v = raw.toLongLong(&ok);
        return ok ? QVariant(v) : raw;
    }
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: {
        if (raw.type() == QVariant::Double)
            return raw;
        double d = 0;
        return toDouble(raw, &d) ? QVariant(d) : raw;
    }
    case FieldType::Boolean: {
        bool ok = false;
        const bool b = toBool(raw, &ok);
        return ok ? QVariant(b) : raw;
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        const QDateTime dt = toDateTime(raw);
        return dt.isValid() ? QVariant(dt) : raw;
    }
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::WideMemo:
        return raw.type() == QVariant::String ? raw : QVariant(raw.toString());
    case FieldType::Blob:
        return raw.type() == QVariant::ByteArray ? raw : QVariant(raw.toByteArray());
    case FieldType::Unknown:
        break;
    }
    return raw;
}

// Null becomes a typed null. In every other case a failed conversion leaves out as an invalid
// QVariant and sets *ok false when ok is given.
QVariant ToStoredValue(FieldType type, const QVariant &value, DatabaseKind kind, bool *ok)
{
    bool good = true;
    QVariant out;
    if (value.isNull()) {
        out = typedNull(type);
    } else {
        switch (type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::AutoInc: {
            double d = 0;
            // Only whole numbers pass: "3.0" stores 3, but "3.5" fails.
            good = toDouble(value, &d) && d == double(int(d));
            out = good ? QVariant(int(d)) : QVariant();
            break;
        }
        case FieldType::LargeInt: {
            bool isInt = false;
            // toLongLong is tried first so that integers above double precision keep every digit.
            // The double path is used only for whole values such as "12.0".
            const qlonglong v = value.toLongLong(&isInt);
            double d = 0;
            if (isInt)
                out = v;
            else if ((good = toDouble(value, &d) && d == double(qlonglong(d))))
                out = qlonglong(d);
            break;
        }
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD: {
            double d = 0;
            good = toDouble(value, &d);
            out = good ? QVariant(d) : QVariant();
            break;
        }
        case FieldType::Boolean: {
            const bool b = toBool(value, &good);
            if (good)
                out = SqlDialect::forKind(kind).storedBool(b);
            break;
        }
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime: {
            const QDateTime dt = toDateTime(value);
            good = dt.isValid();
            if (!good)
                break;
            // Tells the dialect which part of the date-time it should store.
            DateTimePart part = DateTimePart::DateAndTime;
            if (type == FieldType::Date)
                part = DateTimePart::Date;
            else if (type == FieldType::Time)
                part = DateTimePart::TimeOfDay;
            out = SqlDialect::forKind(kind).storedDateTime(dt, part);
            break;
        }
        case FieldType::Blob:
            out = value.toByteArray();
            break;
        case FieldType::String:
        case FieldType::WideString:
        case FieldType::Memo:
        case FieldType::WideMemo:
            out = value.toString();
            break;
        case FieldType::Unknown:
            out = value;
            break;
        }
    }
    if (ok)
        *ok = good;
    return out;
}

QString FieldValueText(FieldType type, const QVariant &value)
{
    // Null gives a null QString, not an empty one.
    if (value.isNull())
        return QString();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
        if (value.type() == QVariant::Double)
            return QString::number(value.toDouble(), 'g', 15);
        return value.toString();
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: {
        double d = 0;
        // 15 significant digits hide binary noise: 0.1 + 0.2 shows as "0.3".
        return toDouble(value, &d) ? QString::number(d, 'g', 15) : value.toString();
    }
    case FieldType::Boolean: {
        bool ok = false;
        const bool b = toBool(value, &ok);
        return ok ? (b ? QStringLiteral("True") : QStringLiteral("False")) : value.toString();
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        // ISO text is rearranged directly, without building a QDateTime. Other values go through
        // toDateTime, and midnight is dropped for DateTime as in isoDateText.
        if (value.type() == QVariant::String) {
            const QString text = isoDateText(type, value.toString());
            if (!text.isNull())
                return text;
        }
        const QDateTime dt = toDateTime(value);
        if (!dt.isValid())
            return value.toString();
        if (type == FieldType::Time)
            return dt.time().toString(QStringLiteral("HH:mm:ss"));
        const QString date = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        if (type == FieldType::Date || dt.time() == QTime(0, 0))
            return date;
        return date + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case FieldType::Blob:
        // Bytes 0x0A 0xFF show as "0x0AFF".
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex().toUpper());
    default:
        return value.toString();
    }
}

TField::TField(TDDSet *dataSet, const QString &name, FieldType type, int size, FieldKind kind)
    : FieldName(name), DataType(type), Size(size), Kind(kind), m_dataSet(dataSet)
{}

int TField::Index() const
{
    return m_index;
}

// Reads from the dataset's current record; TField itself keeps no value.
QVariant TField::Value() const
{
    return m_dataSet->fieldValue(m_index);
}

QVariant TField::OldValue() const
{
    return m_dataSet->fieldOldValue(m_index);
}

// Follows Value(), so it reflects whatever the dataset returns for this index.
bool TField::IsNull() const
{
    return Value().isNull();
}

// The text comes from the dataset's fieldText, not from this object.
QString TField::AsString() const
{
    return m_dataSet->fieldText(m_index);
}

// Returns the dataset's result of setFieldValue for this index.
bool TField::SetValue(const QVariant &value)
{
    return m_dataSet->setFieldValue(m_index, value);
}
