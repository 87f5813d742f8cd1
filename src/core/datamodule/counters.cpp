/*
 * Hands out numbers from the SAYACLAR table, one row per counter name, where SIRANO holds the next
 * number to give. CounterStatementsFor builds the update, insert and select in the connection's
 * dialect. NextCounter runs them in one transaction: advance the counter, or create the row, then
 * read it back. It retries up to five times, then reports and returns a day-number fallback with
 * ok false.
 */
#include "core/datamodule/counters.h"
#include "core/datamodule/errorlog.h"
#include "core/datamodule/routinedatasets.h"
#include "core/database/sqldialect.h"
#include "core/database/sqlliterals.h"
#include "core/database/tkorvanedb.h"
#include "core/util/clock.h"

#include <QSqlError>
#include <QSqlQuery>

CounterStatements CounterStatementsFor(const SqlDialect &dialect, const QString &name)
{
    const QString quoted = SqlQuote(name);
    CounterStatements s;
    // The dialect's isNull makes a NULL SIRANO count as 0, so the update always gives at least 1.
    s.update = QStringLiteral("UPDATE SAYACLAR SET SIRANO = ")
        + dialect.isNull(QStringLiteral("SIRANO"), QStringLiteral("0")) + QStringLiteral(" + 1 WHERE [TABLENAME] = ")
        + quoted;
    // A new row starts at 2 because NextCounter hands out 1 for it. The next update makes it 3 and
    // returns 2.
    s.insert = QStringLiteral("INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES(") + quoted + QStringLiteral(",2)");
    s.select = QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = ") + quoted;
    return s;
}

qint64 NextCounter(const QString &name, TKorvaneDB *connection, bool *ok)
{
    if (ok)
        *ok = false;
    // Today's day count from a fixed base date. It is returned only on failure.
    const qint64 fallback = QDate(1899, 12, 30).daysTo(Clock::today());
    SqlRoutineDatasets *main = SqlRoutineDatasets::current();
    // The given connection, else the current routine datasets' DB.
    TKorvaneDB *db = connection ? connection : (main ? main->DB : nullptr);
    if (!db) {
        ReportError(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(No connection)"));
        return fallback;
    }
    const CounterStatements statements = CounterStatementsFor(db->dialect(), name);
    const QString &update = statements.update, &insert = statements.insert, &select = statements.select;
    QString err;
    // Advancing first inside a transaction holds the row (SQL Server) or the file (SQLite) until the
    // number is read, so no two stations get the same number.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!db->BeginTrans(&err))
            break;
        int affected = 0;
        if (!db->Execute(update, &err, &affected)) {
            db->RollbackTrans();
            break;
        }
        // No row was changed, so no counter of that name exists yet and it is created here.
        if (affected == 0) {
            if (db->Execute(insert, &err) && db->CommitTrans(&err)) {
                if (ok)
                    *ok = true;
                return 1;
            }
            db->RollbackTrans();
            continue;   // another station made the row at the same moment
        }
        QSqlQuery q(db->database());
        if (!db->RunQuery(q, select, &err) || !q.next()) {
            db->RollbackTrans();
            break;
        }
        const qint64 next = q.value(0).toLongLong();
        // The result is released before the commit.
        q.finish();
        if (!db->CommitTrans(&err)) {
            db->RollbackTrans();
            continue;
        }
        if (ok)
            *ok = true;
        // SIRANO held the number to give. For example, 7 is advanced to 8, 8 is read, and 7 is
        // returned.
        return next - 1;
    }
    // The reason always goes with it: the connection's last error when no step named one.
    if (err.isEmpty())
        err = db->lastOpenError().isEmpty() ? SqlErrorText(db->database().lastError()) : db->lastOpenError();
    if (err.trimmed().isEmpty())
        err = QStringLiteral("SAYACLAR: no row for ") + name;
    ReportError(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(") + err
                + QLatin1Char(')'));
    return fallback;
}
