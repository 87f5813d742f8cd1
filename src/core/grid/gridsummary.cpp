/*
 * Orders grid cell values, folds one column's values into a footer summary, and formats that
 * summary for display. CompareGridValues supplies the ordering that GridSummaryAccumulator::add
 * uses for Min and Max. add updates a count, a running sum and the extremes according to the kind
 * fixed at construction. result turns these into a QVariant, which GridSummaryText formats by its
 * type. Nulls are skipped everywhere, so they neither count nor enter a sum.
 */
#include "core/grid/gridsummary.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace {

bool isNumber(const QVariant &v)
{
    const GridFieldKind k = GridFieldKindOf(v.userType());
    // Booleans count as numbers, so true adds 1 to a sum and false adds 0.
    return k == GridFieldKind::Integer || k == GridFieldKind::Float || k == GridFieldKind::Boolean;
}

bool isInteger(const QVariant &v)
{
    // Any non-float number kind counts as an integer here, booleans included; this decides whether
    // a sum comes back as qlonglong.
    return isNumber(v) && GridFieldKindOf(v.userType()) != GridFieldKind::Float;
}

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

}   // namespace

int CompareGridValues(const QVariant &a, const QVariant &b)
{
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // Mixed number kinds compare as doubles, so int 2 and double 2.0 are equal.
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int ta = a.userType(), tb = b.userType();
    // A date compared with a datetime goes through toDateTime, which makes the date midnight of
    // that day.
    if ((ta == QMetaType::QDate || ta == QMetaType::QDateTime)
        && (tb == QMetaType::QDate || tb == QMetaType::QDateTime)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == QMetaType::QTime && tb == QMetaType::QTime) {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Any other pair, including a number against a text, falls back to comparing their string
    // forms.
    return QString::localeAwareCompare(a.toString(), b.toString());
}

void GridSummaryAccumulator::add(const QVariant &value)
{
    if (m_kind == GridSummaryKind::None || isNull(value))
        return;
    ++m_count;
    if (m_kind == GridSummaryKind::Sum || m_kind == GridSummaryKind::Average) {
        bool ok = isNumber(value);
        double d = value.toDouble();
        if (!ok)
            d = value.toString().toDouble(&ok);
        if (!ok) {
            --m_count;
            return;
        }
        m_sum += d;
        // A parsed text is not an integer kind, so a single "12" string turns the whole sum into a
        // double.
        if (!isInteger(value))
            m_allIntegers = false;
    } else if (m_kind == GridSummaryKind::Min) {
        // The first counted value always becomes the extreme, whatever it compares as.
        if (m_count == 1 || CompareGridValues(value, m_min) < 0)
            m_min = value;
    } else if (m_kind == GridSummaryKind::Max) {
        if (m_count == 1 || CompareGridValues(value, m_max) > 0)
            m_max = value;
    }
}

QVariant GridSummaryAccumulator::result() const
{
    switch (m_kind) {
    case GridSummaryKind::None:
        return QVariant();
    case GridSummaryKind::Count:
        return m_count;
    case GridSummaryKind::Sum:
        if (m_count == 0)
            return QVariant();
        // Values 2 and 3 give qlonglong 5, shown without decimals; values 2 and 0.5 give double
        // 2.5, shown with two decimals.
        return m_allIntegers ? QVariant(qlonglong(m_sum)) : QVariant(m_sum);
    case GridSummaryKind::Average:
        return m_count == 0 ? QVariant() : QVariant(m_sum / m_count);
    case GridSummaryKind::Min:
        return m_min;
    case GridSummaryKind::Max:
        return m_max;
    }
    return QVariant();
}

QString GridSummaryText(GridSummaryKind kind, const QVariant &result)
{
    if (isNull(result))
        return QString();
    const QLocale locale = GridNumberLocale();
    switch (result.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Min and Max of a float keep up to 15 significant digits so the value reads as stored;
        // sums and averages use two fixed decimals.
        if (kind == GridSummaryKind::Min || kind == GridSummaryKind::Max)
            return locale.toString(result.toDouble(), 'g', 15);
        return locale.toString(result.toDouble(), 'f', 2);
    case QMetaType::QDate:
        return result.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return result.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return locale.toString(result.toLongLong());
    default:
        return result.toString();
    }
}
