/*
 * Keeps a failure count (HATA) and the next allowed time in epoch seconds (SONRAKI) per user code
 * in the GIRISDENEME table, which is created on demand so that every process on the database
 * shares one throttle. claimAttempt runs before a password is checked, recordFailure after a wrong
 * one and reset after a right one; key() folds every code to the same row key first. claimAttempt
 * takes its turn with a conditional UPDATE that repeats the values it read, so that of processes
 * reading the same row only one wins. Without a main database, or with a code that is blank after
 * trimming, none of the functions touches the table.
 */
#include "core/security/signinthrottle.h"

#include "core/datamodule/auditlog.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/util/clock.h"
#include "core/util/systemnames.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace {

// Up to this many failures cost no wait, and claimAttempt lets rows with fewer failures through
// without taking a turn.
const int kFreeFailures = 2;
const int kLongestWait = 30;

// Trimming and upper-casing make " s" and "S" share one row; left(15) fits the KODU NVARCHAR(15)
// column.
QString key(const QString &userCode)
{
    return userCode.trimmed().toUpper().left(15);
}

qint64 nowSeconds()
{
    return Clock::now().toSecsSinceEpoch();
}

TKorvaneDB *mainDb()
{
    TFSDM *dm = TFSDM::instance();
    return dm ? dm->DB : nullptr;
}

bool ensureTable(TKorvaneDB *db)
{
    return db->Execute(db->dialect().createTableIfMissing(
        QStringLiteral("GIRISDENEME"),
        QStringLiteral("KODU NVARCHAR(15) NOT NULL PRIMARY KEY, HATA INT NOT NULL, SONRAKI BIGINT NOT NULL")));
}

struct Row {
    bool found = false;
    int failures = 0;
    qint64 next = 0;
};

Row readRow(TKorvaneDB *db, const QString &code)
{
    Row row;
    QSqlQuery q(db->database());
    if (db->RunQuery(q, QStringLiteral("SELECT HATA, SONRAKI FROM GIRISDENEME WHERE KODU=") + SqlQuote(code))
        && q.next()) {
        row.found = true;
        row.failures = q.value(0).toInt();
        row.next = q.value(1).toLongLong();
    }
    return row;
}

}   // namespace

namespace SignInThrottle {

// Worked values: 3 failures give 1 s, 4 give 2, 5 give 4, 7 give 16; from 8 on the doublings stop
// at 5 (32), which is cut to 30. Capping the doublings also keeps the shift small for large
// counts.
int delayAfter(int failures)
{
    if (failures <= kFreeFailures)
        return 0;
    const int doublings = std::min(failures - kFreeFailures - 1, 5);
    return std::min(1 << doublings, kLongestWait);
}

int claimAttempt(const QString &userCode)
{
    TKorvaneDB *db = mainDb();
    const QString code = key(userCode);
    if (!db || code.isEmpty() || !ensureTable(db))
        return 0;
    // Each try reads the row again, because a lost UPDATE means another process changed HATA or
    // SONRAKI in between and the next read sees its wait; after five lost races the caller is told
    // to wait 1 s.
    for (int tries = 0; tries < 5; ++tries) {
        const Row row = readRow(db, code);
        if (!row.found || row.failures < kFreeFailures)
            return 0;
        const qint64 now = nowSeconds();
        // The wait left is reported at most 30 s, e.g. SONRAKI 12 s ahead gives 12.
        if (row.next > now)
            return int(std::min<qint64>(row.next - now, kLongestWait));
        // Take the turn as if this attempt failed too; only one process wins it.
        int changed = 0;
        // The turn moves SONRAKI on by the wait of one more failure, e.g. with 3 recorded failures
        // to now + 2 s, so parallel attempts in that time are told to wait; HATA itself is not
        // raised here.
        const qint64 next = now + delayAfter(row.failures + 1);
        // The WHERE repeats the HATA and SONRAKI just read, so the row changes only if nobody
        // changed it since; changed == 1 means this process won the turn.
        if (db->Execute(QStringLiteral("UPDATE GIRISDENEME SET SONRAKI=%1 WHERE KODU=%2 AND HATA=%3 AND SONRAKI=%4")
                            .arg(next)
                            .arg(SqlQuote(code))
                            .arg(row.failures)
                            .arg(row.next),
                        nullptr, &changed)
            && changed == 1)
            return 0;
    }
    return 1;
}

void recordFailure(const QString &userCode)
{
    TKorvaneDB *db = mainDb();
    const QString code = key(userCode);
    if (!db || code.isEmpty() || !ensureTable(db))
        return;
    // A missing row reads as 0 failures, so the first failure stores 1 with no wait.
    const Row row = readRow(db, code);
    const int failures = row.failures + 1;
    const qint64 next = nowSeconds() + delayAfter(failures);
    // HATA is raised in SQL rather than set from the value read, so failures recorded at the same
    // moment are each counted. The INSERT fails when another process inserted the same key first
    // (KODU is the primary key); the UPDATE then counts this failure on that row.
    if (row.found)
        db->Execute(QStringLiteral("UPDATE GIRISDENEME SET HATA=HATA+1, SONRAKI=%1 WHERE KODU=%2")
                        .arg(next)
                        .arg(SqlQuote(code)));
    else if (!db->Execute(QStringLiteral("INSERT INTO GIRISDENEME (KODU, HATA, SONRAKI) VALUES (%1, 1, %2)")
                              .arg(SqlQuote(code))
                              .arg(next)))
        db->Execute(QStringLiteral("UPDATE GIRISDENEME SET HATA=HATA+1, SONRAKI=%1 WHERE KODU=%2")
                        .arg(next)
                        .arg(SqlQuote(code)));
    // The log row is filed under table USER with the folded code, e.g. "Bilgisayar: <name>, 3.
    // hata".
    WriteLog(QStringLiteral("USER"), code, QStringLiteral("HATALI GIRIS"),
             QStringLiteral("Bilgisayar: ") + SystemNames::computerName() + QStringLiteral(", ")
                 + QString::number(failures) + QStringLiteral(". hata"));
}

// The table is not created here; when it or the row is missing, readRow finds nothing and no
// DELETE is run.
void reset(const QString &userCode)
{
    TKorvaneDB *db = mainDb();
    const QString code = key(userCode);
    if (!db || code.isEmpty())
        return;
    const Row row = readRow(db, code);
    if (row.found)
        db->Execute(QStringLiteral("DELETE FROM GIRISDENEME WHERE KODU=") + SqlQuote(code));
}

}   // namespace SignInThrottle
