/*
 * Builds the conditions of a standard list's re-query and applies them to its dataset.
 * ComposeFormFilter and DateRangeCondition make the user-side filter. BranchCondition makes the
 * branch limit from the box codes and the user's own codes, testing the columns that
 * ListColumnNames supplies. RefreshListDataSet stores both into eFilterUser and eFilterSube,
 * re-opens only when one changed, and opens a closed dataset.
 */
#include "core/stdforms/listrefresh.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"

#include <QSqlDatabase>
#include <QSqlRecord>

QString ComposeFormFilter(const QString &gridFilterSql, const QString &dateRangeSql, const QString &tabFilterSql)
{
    // Parts are kept in grid, date, tab order and empty ones are dropped, so ("A=1", "", "B=2")
    // gives "A=1 AND B=2" and three empty parts give an empty string.
    QStringList parts;
    for (const QString &p : {gridFilterSql, dateRangeSql, tabFilterSql})
        if (!p.isEmpty())
            parts << p;
    return parts.join(QStringLiteral(" AND "));
}

QString DateRangeCondition(const QString &dateField, const QDate &first, const QDate &last)
{
    // Any missing piece drops the whole condition rather than leaving an open-ended range.
    if (dateField.isEmpty() || !first.isValid() || !last.isValid())
        return QString();
    return QLatin1Char('(') + dateField + QStringLiteral(" BETWEEN ") + SqlDate(first) + QStringLiteral(" AND ")
        + SqlDate(last) + QLatin1Char(')');
}

namespace {
enum class BranchRoutine { Like, Branch };
struct BranchColumn {
    const char *name;
    BranchRoutine routine;
};
// Order matters in BranchCondition: for the box, a later Branch column replaces what earlier Like
// columns built, and the user limit is ANDed once for each matching column in this order.
const BranchColumn kBranchColumns[] = {
    {"KSKODU", BranchRoutine::Like},
    {"SKODU", BranchRoutine::Like},
    {"SUBEKODU", BranchRoutine::Branch},
    {"SUBEID", BranchRoutine::Branch},
};

bool applies(const BranchColumn &c, const BranchConditionInput &in)
{
    const QString name = QLatin1String(c.name);
    // Names match case-insensitively, so "skodu" among the fields matches SKODU.
    if (!in.fields.contains(name, Qt::CaseInsensitive))
        return false;
    // SUBEID counts only when subeZorunlu is set; the other columns need only to exist.
    return name != QLatin1String("SUBEID") || in.subeZorunlu;
}

QString routine(const BranchColumn &c, const QString &codes)
{
    return c.routine == BranchRoutine::Like ? LikeList(codes, QLatin1String(c.name)) : BranchFilter(codes);
}
}   // namespace

QString BranchCondition(const BranchConditionInput &in)
{
    QString b;
    if (in.boxVisible) {
        for (const BranchColumn &c : kBranchColumns) {
            if (!applies(c, in))
                continue;
            // A Branch column replaces b entirely, while Like columns accumulate with OR.
            if (c.routine == BranchRoutine::Branch) {
                b = BranchFilter(in.boxCodes);
            } else if (in.boxCodes.isEmpty()) {
                // With no box codes, a Like column resets whatever earlier columns produced.
                b.clear();
            } else {
                const QString terms = LikeList(in.boxCodes, QLatin1String(c.name));
                b = b.isEmpty() ? terms : b + QStringLiteral(" OR ") + terms;
            }
        }
    }
    if (!in.userCodes.isEmpty()) {
        for (const BranchColumn &c : kBranchColumns) {
            if (!applies(c, in))
                continue;
            const QString own = routine(c, in.userCodes);
            // A routine that yields only blanks adds nothing, and the condition so far is kept.
            if (own.trimmed().isEmpty())
                continue;
            // Bracketed: the ORs of a code list must not widen the user's own limit.
            b = b.trimmed().isEmpty() ? own : QLatin1Char('(') + b + QStringLiteral(") AND (") + own + QLatin1Char(')');
        }
    }
    return b;
}

QStringList ListColumnNames(TDDSet &dataset)
{
    QStringList names;
    for (int i = 0; i < dataset.FieldCount(); ++i)
        names << dataset.FieldName(i);
    // The table's schema is read only when the dataset reports no fields.
    if (!names.isEmpty())
        return names;
    const QString table = StripBrackets(dataset.TableNameFind());
    TKorvaneDB *db = dataset.Connection();
    // Without a connection on the dataset, the DB of the shared TFSDM instance is used when one
    // exists.
    if (!db && TFSDM::instance())
        db = TFSDM::instance()->DB;
    if (table.isEmpty() || !db)
        return names;
    // An unknown table gives an empty record, so the result then stays empty.
    const QSqlRecord record = db->database().record(table);
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

ListRefreshOutcome RefreshListDataSet(TDDSet &dataset, const QString &formFilter, const QString &branchCondition,
                                      const QString &maxRecords)
{
    ListRefreshOutcome out;
    // Any filter searches the whole table; an unfiltered list is capped.
    dataset.eTop = formFilter.trimmed().isEmpty() ? maxRecords : QString();
    // Comparing with the stored conditions avoids a re-query when nothing changed; a failed
    // re-open returns at once with the dataset's last error.
    if (formFilter != dataset.eFilterUser || branchCondition != dataset.eFilterSube) {
        dataset.eFilterUser = formFilter;
        dataset.eFilterSube = branchCondition;
        out.reopened = true;
        if (!ReopenDataSet(dataset)) {
            out.failed = true;
            out.error = dataset.LastError();
            return out;
        }
    }
    // This also runs after a successful re-open, so a dataset still closed at that point is opened
    // here.
    if (!dataset.Active()) {
        QString error;
        if (!dataset.Open(&error)) {
            out.failed = true;
            out.error = error;
            return out;
        }
        out.opened = true;
    }
    return out;
}
