/*
 * Translates a filter tree into the text of an SQL condition, and a sort list into a list of ORDER
 * BY columns. GridFilterToSql builds a Writer that walks the tree recursively. Each item's field
 * is looked up in the field set, its values are checked by ConvertGridValue, and literals come
 * from the dialect in the options or, without one, from the open database's dialect. The first
 * error stops the walk, and the result then carries only the message. Lookup fields are filtered
 * through a subquery on their key, and date-time columns turn typed days into half-open ranges.
 */
#include "core/grid/gridfiltersql.h"

#include "core/datamodule/connectionsettings.h"
#include "core/database/sqldialect.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/database/tkorvanedb.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

const SqlDialect &mainDialect()
{
    // Prefers the dialect of the open main database; before one exists, the kind in the current
    // connection settings decides.
    TFSDM *dm = TFSDM::instance();
    if (dm && dm->DB)
        return dm->DB->dialect();
    return SqlDialect::forKind(CurrentConnectionSettings().kind);
}

// "dbo.ACENTA" keeps its dot; every part is a plain name or bracketed.
QString sqlObjectName(const QString &name)
{
    // Each dot-separated part is quoted on its own, so no single part can hold a dot.
    QStringList parts = name.split(QLatin1Char('.'));
    for (QString &p : parts)
        p = SqlName(p);
    return parts.join(QLatin1Char('.'));
}

bool isText(const QVariant &v)
{
    return v.userType() == QMetaType::QString;
}

class Writer
{
public:
    // Holds only references, so the field set and options must outlive the writer. The dialect is
    // chosen once, here.
    Writer(const GridFieldSet &fields, const GridFilterSqlOptions &options)
        : m_fields(fields), m_options(options), m_dialect(options.dialect ? *options.dialect : mainDialect())
    {}

    QString list(const GridFilterList &l)
    {
        // A list does not write its own negation. Its parent, or GridFilterToSql for the root,
        // puts NOT in front of its brackets.
        const bool isOr = l.op == GridBoolOperator::Or || l.op == GridBoolOperator::NotOr;
        QStringList pieces;
        for (const GridFilterNode &n : l.nodes) {
            QString piece;
            if (n.isList()) {
                const QString inner = list(*n.list);
                if (!inner.isEmpty())
                    piece = (negated(n.list->op) ? QStringLiteral(" NOT (") : QStringLiteral(" (")) + inner
                        + QLatin1Char(')');
            } else {
                piece = item(n.item);
            }
            // The first error found anywhere below ends the walk with an empty text, so a partial
            // condition never reaches the caller.
            if (!m_error.isEmpty())
                return QString();
            // An item that writes nothing must not leave its joining word behind.
            if (!piece.isEmpty())
                pieces << piece;
        }
        return pieces.join(isOr ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
    }

    static bool negated(GridBoolOperator op) { return op == GridBoolOperator::NotAnd || op == GridBoolOperator::NotOr; }

    QString error() const { return m_error; }

private:
    QString fail(const QString &message)
    {
        // Keeps only the first message, so a later failure cannot hide the cause. The empty return
        // lets item() return the call directly.
        if (m_error.isEmpty())
            m_error = message;
        return QString();
    }

    bool convert(const QVariant &in, const GridField &f, QVariant *out)
    {
        QString e;
        if (!ConvertGridValue(in, f, out, &e, m_options.dateFormats)) {
            fail(e);
            return false;
        }
        return true;
    }

    QString dateLiteral(const QDate &d) const
    {
        // Dates use the options' dialect when one was given and otherwise SqlDate, even when the
        // writer's dialect came from the database.
        return m_options.dialect ? m_options.dialect->dateLiteral(d) : SqlDate(d);
    }

    // A time of day is compared as the text "hh:mm" with the column's time of day (hourMinute).
    static QString timeLiteral(const QTime &t) { return SqlQuote(t.toString(QStringLiteral("HH:mm"))); }

    QString timeExpression(const QString &n) const { return m_dialect.hourMinute(n); }

    // A literal of a converted value; "pattern" marks a LIKE pattern.
    QString literal(const QVariant &v, const GridField &f, bool pattern) const
    {
        // The time-of-day test comes first, because such a field is also a date kind.
        if (f.isTimeOfDay())
            return timeLiteral(v.toTime());
        if (f.isDateKind())
            return dateLiteral(v.toDate());
        if (f.isFloatKind())
            return SqlFloat(v.toDouble());
        if (v.userType() == QMetaType::Bool)
            return m_dialect.booleanLiteral(v.toBool());
        const QString text = v.toString();
        // The grid's only wildcard is "%": a typed "_" (and on SQL Server a typed "[") means itself.
        return pattern ? m_dialect.likeLiteral(text) : SqlQuote(text);
    }

    QString item(const GridFilterItem &it)
    {
        const GridField *f = m_fields.find(it.field);
        if (!f)
            return fail(QStringLiteral("Field '%1' not found").arg(it.field.left(50)));
        // A key naming several fields, separated by ";", cannot be written as one IN subquery.
        if (f->isLookup() && f->lookup.keyField.contains(QLatin1Char(';')))
            return fail(QStringLiteral("Field '%1': a lookup with several key fields cannot be filtered").arg(f->name));

        // Null tests.
        const bool single = !IsRangeOperator(it.op) && !IsListOperator(it.op);
        // A single-value operator with no value is also a null test. Equal becomes IS NULL and
        // NotEqual becomes IS NOT NULL; the other operators write nothing, so the item drops out
        // of its list.
        const bool nullValue = single && !IsNullTest(it.op) && (!it.value.isValid() || it.value.isNull());
        if (IsNullTest(it.op) || nullValue) {
            // A lookup is blank when its key is null, so the test goes on the key column directly,
            // without the subquery.
            const QString target = SqlName(f->isLookup() ? f->lookup.keyField : f->name);
            if (it.op == GridFilterOperator::IsNull || (nullValue && it.op == GridFilterOperator::Equal))
                return QStringLiteral(" (") + target + QStringLiteral(" IS NULL)");
            if (it.op == GridFilterOperator::IsNotNull || (nullValue && it.op == GridFilterOperator::NotEqual))
                return QStringLiteral(" (") + target + QStringLiteral(" IS NOT NULL)");
            return QString();
        }

        // All other conditions compare the looked-up result column, which wrapLookup then places
        // inside a subquery on the lookup table.
        const QString n = SqlName(f->isLookup() ? f->lookup.resultField : f->name);
        QString condition;
        if (IsRangeOperator(it.op)) {
            QVariant a, b;
            if (!convert(it.value, *f, &a) || !convert(it.value2, *f, &b))
                return QString();
            // Both ends are required; a null end is an error rather than an open range.
            if (a.isNull() || b.isNull())
                return fail(QStringLiteral("Field '%1': a range needs two values").arg(f->name));
            const QString w = GridOperatorText(it.op);
            if (isMoment(*f)) {
                // The range ends with the last day's last moment.
                const QString from = dateLiteral(a.toDate()), to = dateLiteral(b.toDate().addDays(1));
                condition = it.op == GridFilterOperator::Between ? QStringLiteral(" (") + n + QStringLiteral(">= ")
                        + from + QStringLiteral(" AND ") + n + QStringLiteral("< ") + to + QLatin1Char(')')
                                                                 : QStringLiteral(" (") + n + QStringLiteral("< ")
                        + from + QStringLiteral(" OR ") + n + QStringLiteral(">= ") + to + QLatin1Char(')');
                return wrapLookup(*f, condition);
            }
            const QString left =
                f->isTimeOfDay() ? QStringLiteral(" ( ") + timeExpression(n) : QStringLiteral(" (") + n;
            condition = left + QLatin1Char(' ') + w + QLatin1Char(' ') + literal(a, *f, false) + QStringLiteral(" AND ")
                + literal(b, *f, false) + QLatin1Char(')');
        } else if (IsListOperator(it.op)) {
            QStringList literals;
            for (const QVariant &raw : it.values) {
                QVariant v;
                if (!convert(raw, *f, &v))
                    return QString();
                // Null entries are skipped, and if none remain the item writes nothing.
                if (!v.isNull())
                    literals << literal(v, *f, false);
            }
            if (literals.isEmpty())
                return QString();
            if (isMoment(*f)) {
                QStringList days;
                // Each day becomes its own whole-day range, joined by OR. The same raw values were
                // already accepted by the first pass, so converting them again gives the same
                // dates.
                for (const QVariant &raw : it.values) {
                    QVariant v;
                    convert(raw, *f, &v);
                    if (!v.isNull())
                        days << dayCondition(n, v.toDate());
                }
                condition = QStringLiteral(" (") + days.join(QStringLiteral(" OR ")) + QLatin1Char(')');
                if (it.op == GridFilterOperator::NotInList)
                    condition = QStringLiteral(" NOT") + condition;
                return wrapLookup(*f, condition);
            }
            const QString left =
                f->isTimeOfDay() ? QStringLiteral(" ( ") + timeExpression(n) : QStringLiteral(" (") + n;
            condition = left + QLatin1Char(' ') + GridOperatorText(it.op) + QStringLiteral(" (")
                + literals.join(QLatin1Char(',')) + QStringLiteral("))");
        } else {
            QVariant v;
            if (!convert(it.value, *f, &v))
                return QString();
            // A non-empty text becomes a prefix search: the wildcard is appended and LIKE written.
            // Only the equality and LIKE operators take that meaning; "<>" keeps its negation.
            QString w = GridOperatorText(it.op);
            bool pattern = it.op == GridFilterOperator::Like || it.op == GridFilterOperator::NotLike;
            const bool prefixOp =
                it.op == GridFilterOperator::Equal || it.op == GridFilterOperator::NotEqual || pattern;
            // For example, "ab" under Equal on a text field with wildcard "%" becomes LIKE 'ab%',
            // and under "<>" it becomes NOT LIKE. An empty text stays a plain comparison with ''.
            if (prefixOp && isText(v) && !v.toString().isEmpty()) {
                QString text = v.toString();
                if (!text.endsWith(m_options.wildcard))
                    text += m_options.wildcard;
                v = text;
                const bool not_ = it.op == GridFilterOperator::NotEqual || it.op == GridFilterOperator::NotLike;
                w = not_ ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ");
                pattern = true;
            }
            // No blank between the name and a symbol, as the date and time forms write it.
            const QString tight = w.at(0).isLetter() ? QStringLiteral(" ") : QString();
            if (f->isTimeOfDay()) {
                const QString t = literal(v, *f, false);
                // A time of exactly 00:00 writes no condition, so the item drops out of its list.
                if (t == QLatin1String("'00:00'"))
                    return QString();
                condition =
                    QStringLiteral(" ( ") + timeExpression(n) + tight + w + QLatin1Char(' ') + t + QLatin1Char(')');
            } else if (isMoment(*f)
                       && (it.op == GridFilterOperator::Equal || it.op == GridFilterOperator::NotEqual
                           || it.op == GridFilterOperator::LessEqual || it.op == GridFilterOperator::Greater)) {
                // A day typed for a column holding moments means the whole day.
                const QDate d = v.toDate();
                const QString day = dateLiteral(d), next = dateLiteral(d.addDays(1));
                if (it.op == GridFilterOperator::Equal)
                    condition = dayCondition(n, d);
                else if (it.op == GridFilterOperator::NotEqual)
                    condition = QStringLiteral(" (") + n + QStringLiteral("< ") + day + QStringLiteral(" OR ") + n
                        + QStringLiteral(">= ") + next + QLatin1Char(')');
                else if (it.op == GridFilterOperator::LessEqual)
                    condition = QStringLiteral(" (") + n + QStringLiteral("< ") + next + QLatin1Char(')');
                else
                    condition = QStringLiteral(" (") + n + QStringLiteral(">= ") + next + QLatin1Char(')');
            } else if (f->isDateKind()) {
                condition =
                    QStringLiteral(" (") + n + tight + w + QLatin1Char(' ') + literal(v, *f, false) + QLatin1Char(')');
            } else {
                condition = QStringLiteral(" (") + n + QLatin1Char(' ') + w + QLatin1Char(' ') + literal(v, *f, pattern)
                    + prefixRange(n, *f, it.op, v) + QLatin1Char(')');
            }
        }
        return wrapLookup(*f, condition);
    }

    // The embedded database's LIKE is the station's own (Turkish letter case), so SQLite cannot seek
    // an index for it: a typed beginning without letters ("212") also becomes the range of texts
    // that begin with it, which the index of the column can seek. Letters are left to LIKE alone,
    // as their other case must match too; numbers are not texts, and '12' is not a range of them.
    QString prefixRange(const QString &n, const GridField &f, GridFilterOperator op, const QVariant &v) const
    {
        // Used only for plain text columns, on dialects whose LIKE cannot seek an index, and for
        // Equal or Like whose pattern is a prefix followed by a single trailing "%".
        if (m_dialect.likeSeeksIndex() || f.kind != GridFieldKind::Text || f.isLookup()
            || (op != GridFilterOperator::Equal && op != GridFilterOperator::Like))
            return QString();
        QString prefix = v.toString();
        if (m_options.wildcard != QLatin1Char('%') || !prefix.endsWith(QLatin1Char('%')))
            return QString();
        prefix.chop(1);
        if (prefix.isEmpty() || prefix.contains(QLatin1Char('%')))
            return QString();
        // 0xFFFF is left out because adding one to it would wrap around to 0.
        for (const QChar c : prefix)
            if (c.isLetter() || c.isSurrogate() || c.isMark() || c.unicode() == 0xFFFF)
                return QString();
        // The upper bound raises the last character by one, so "212" gives >= '212' AND < '213'.
        // An index on the column can then limit the rows that LIKE still checks.
        QString next = prefix;
        next[next.size() - 1] = QChar(ushort(prefix.back().unicode() + 1));
        return QStringLiteral(" AND ") + n + QStringLiteral(">=") + SqlQuote(prefix) + QStringLiteral(" AND ") + n
            + QStringLiteral("<") + SqlQuote(next);
    }

    // A date-time or timestamp column: its values carry a time of day.
    static bool isMoment(const GridField &f)
    {
        return !f.isTimeOfDay() && (f.kind == GridFieldKind::DateTime || f.kind == GridFieldKind::Timestamp);
    }

    QString dayCondition(const QString &n, const QDate &d) const
    {
        return QStringLiteral(" (") + n + QStringLiteral(">= ") + dateLiteral(d) + QStringLiteral(" AND ") + n
            + QStringLiteral("< ") + dateLiteral(d.addDays(1)) + QLatin1Char(')');
    }

    // A lookup field filters its key field by the looked-up rows.
    QString wrapLookup(const GridField &f, const QString &condition) const
    {
        // An empty condition stays empty, so a dropped item does not turn into a subquery with an
        // empty WHERE.
        if (!f.isLookup() || condition.isEmpty())
            return condition;
        return QLatin1Char('(') + SqlName(f.lookup.keyField) + QStringLiteral(" IN ") + QStringLiteral("(SELECT ")
            + SqlName(f.lookup.lookupKeyField) + QStringLiteral(" FROM ") + sqlObjectName(f.lookup.lookupTable)
            + QStringLiteral(" WHERE ") + condition + QStringLiteral(" )) ");
    }

    const GridFieldSet &m_fields;
    const GridFilterSqlOptions &m_options;
    const SqlDialect &m_dialect;
    QString m_error;
};

}   // namespace

GridFilterSqlResult GridFilterToSql(const GridFilterList &root, const GridFieldSet &fields,
                                    const GridFilterSqlOptions &options)
{
    GridFilterSqlResult result;
    // An inactive filter gives an empty result with no error, whatever its items.
    if (!root.active)
        return result;
    Writer writer(fields, options);
    const QString t = writer.list(root);
    // On error the result holds only the message, never a partial condition.
    if (!writer.error().isEmpty()) {
        result.error = writer.error();
        return result;
    }
    if (t.isEmpty())
        return result;
    // The root's negation is added here, because list() negates only nested lists.
    result.sql = Writer::negated(root.op) ? QStringLiteral("NOT") + QStringLiteral(" (") + t + QLatin1Char(')') : t;
    return result;
}

QString GridSortToSql(const GridSortColumns &sort, const GridFieldSet &fields)
{
    QStringList parts;
    for (const GridSortColumn &c : sort) {
        const GridField *f = fields.find(c.field);
        // Unknown, calculated and lookup fields are skipped, since they are not columns of the
        // query; with none left the text is empty.
        if (!f || !f->isDataField())
            continue;
        parts << SqlName(f->name) + (c.descending ? QStringLiteral(" DESC") : QString());
    }
    return parts.join(QLatin1Char(','));
}
