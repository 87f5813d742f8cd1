/*
 * Describes grid columns and turns their values into display text. A GridFieldSet built from a
 * query record gets only each column's name and a kind taken from its Qt type. GridDisplayText
 * then formats a value by that kind, and the SqlName helpers quote column names for SQL.
 */
#include "core/grid/gridfield.h"

#include "core/database/sqldialect.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlField>
#include <QSqlRecord>

bool GridField::isDateKind() const
{
    return kind == GridFieldKind::Date || kind == GridFieldKind::DateTime || kind == GridFieldKind::Timestamp;
}

bool GridField::isTimeOfDay() const
{
    // "HH:MM" in any letter case in the display format marks a time-only column.
    return isDateKind() && displayFormat.toUpper() == QLatin1String("HH:MM");
}

const GridField *GridFieldSet::find(const QString &name) const
{
    // Names match without regard to case, and the first match wins.
    for (const GridField &f : m_fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

GridFieldKind GridFieldKindOf(int metaType)
{
    switch (metaType) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return GridFieldKind::Integer;
    case QMetaType::Bool:
        return GridFieldKind::Boolean;
    case QMetaType::Double:
    case QMetaType::Float:
        return GridFieldKind::Float;
    case QMetaType::QDate:
        return GridFieldKind::Date;
    case QMetaType::QDateTime:
        return GridFieldKind::DateTime;
    case QMetaType::QString:
    case QMetaType::QChar:
        return GridFieldKind::Text;
    // Types not listed, such as byte arrays and times, fall to Other and are shown as plain text.
    default:
        return GridFieldKind::Other;
    }
}

GridFieldSet GridFieldSet::fromRecord(const QSqlRecord &record)
{
    GridFieldSet set;
    for (int i = 0; i < record.count(); ++i) {
        // Only name and kind are filled; every other setting keeps its default.
        GridField f;
        f.name = record.fieldName(i);
        f.kind = GridFieldKindOf(int(record.field(i).type()));
        set.add(f);
    }
    return set;
}

bool IsPlainSqlName(const QString &name)
{
    // Letters are judged by Unicode, so accented names count as plain.
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

QString SqlName(const QString &name)
{
    if (IsPlainSqlName(name))
        return name;
    // Other names are bracketed with each "]" doubled: "a]b" becomes "[a]]b]" and "Order No"
    // becomes "[Order No]".
    QString n = name;
    n.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

QLocale GridNumberLocale()
{
    // Uses the default locale's decimal point without group separators: 1234.5 shows as "1234,5"
    // under a comma locale.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString GridDisplayText(const GridField &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (field.kind) {
    case GridFieldKind::Date:
    case GridFieldKind::DateTime:
    case GridFieldKind::Timestamp: {
        const QDateTime dt = ParseSqlDateTime(value);
        // Values that don't parse as dates are shown unchanged.
        if (!dt.isValid())
            return value.toString();
        // A time of day kept alone sits on day 0 of the date-time type (30.12.1899 as the station and
        // the front office write it, 01.01.1900 as SQL Server makes it from a time): it is a time.
        const bool dayZero = dt.date() == QDate(1899, 12, 30) || dt.date() == QDate(1900, 1, 1);
        if (field.isTimeOfDay() || dayZero)
            return dt.time().toString(QStringLiteral("HH:mm"));
        // A date-time at midnight drops its time so it reads as a date; a Date column drops the
        // time in every case.
        if (field.kind == GridFieldKind::Date || dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    case GridFieldKind::Float: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // Up to fifteen significant digits, with no trailing zeros.
        return ok ? GridNumberLocale().toString(d, 'g', 15) : value.toString();
    }
    case GridFieldKind::Currency: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // Currency always shows two decimals: 3.5 becomes "3.50" in a point locale.
        return ok ? GridNumberLocale().toString(d, 'f', 2) : value.toString();
    }
    case GridFieldKind::Boolean: {
        const QString t = value.toString().toLower();
        // A non-bool value counts as on unless it is empty, "0" or "false" in any case, so "1" or
        // "yes" are on. The result is a checked or an unchecked ballot box character.
        const bool on = value.userType() == QMetaType::Bool
            ? value.toBool()
            : !(t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("false"));
        return on ? QString(QChar(0x2611)) : QString(QChar(0x2610));
    }
    default:
        return value.toString();
    }
}
