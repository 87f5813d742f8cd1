// The database side of one card write — the lock room look-ups, the three statements that record the
// key and reopening the guest row — through the station's routines, against the same statements run
// by plain QSqlQuery on the same connection in the same run. Prints the ratio (goal: at most 2.0).
#include "programservices.h"
#include "core/dialogs/scripteddialogs.h"
#include "ratioreporter.h"
#include "core/services/services.h"
#include "core/cards/cardoperations.h"
#include "core/cards/keycardobjects.h"
#include "core/cards/simulatedencoder.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/security/signin.h"
#include "core/util/clock.h"
#include "core/util/programfolder.h"
#include "core/util/systemnames.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {
// Both benchmarks run exactly this count, so their report names end in "iterations:2000", the
// names main's ratio looks up.
constexpr int kIterations = 2000;

// Filled once by main before any benchmark runs and shared by both sides: the data module, the
// card operations, the guest's write request, and the statements the baseline replays.
struct Bench {
    TFSDM *dm = nullptr;
    CardOperations *cards = nullptr;
    CardWriteRequest request;
    QString cardNumber = QStringLiteral("0000A001");
    // The same statements as the driver runs them.
    QStringList lookups, statements;
    QString guestSelect;
} g;

// Each iteration adds a row to the key log, so each benchmark clears it first and does not start
// with the other side's 2000 rows.
void emptyKeyLog()
{
    QSqlQuery q(g.dm->DB->database());
    q.exec(QStringLiteral("DELETE FROM ANAHTARLOG"));
}

// The station's side: the lock look-up for the guest's room, the key statements from the card
// operations in one transaction, then the guest row reopened into a dataset that is kept across
// iterations.
void Station(benchmark::State &state)
{
    emptyKeyLog();
    TDDSet list;
    const GuestRow &guest = g.request.guest;
    for (auto _ : state) {
        const CardOperations::LockLookup lock = g.cards->lookupLock(guest.ODANO);
        // The key is recorded as a card write records it: its rows in one transaction.
        g.dm->DB->BeginTrans();
        for (const QString &sql : g.cards->keyStatements(g.request, g.cardNumber))
            g.dm->DB->Execute(sql);
        g.dm->DB->CommitTrans();
        const GuestRow row = OpenGuestRow(list, guest.KNO, guest.SIRA);
        // Used so that the compiler cannot drop the look-up or the reopened row.
        benchmark::DoNotOptimize(lock.lockNumber);
        benchmark::DoNotOptimize(row.ANAHTAR);
    }
}

// The baseline sends the same driver text through one QSqlQuery per iteration, with no transaction
// around the writes. It reads the first value of each look-up and every column of the guest row.
void PlainQuery(benchmark::State &state)
{
    emptyKeyLog();
    QSqlDatabase db = g.dm->DB->database();
    for (auto _ : state) {
        QSqlQuery q(db);
        for (const QString &sql : g.lookups) {
            q.exec(sql);
            q.next();
            benchmark::DoNotOptimize(q.value(0));
        }
        for (const QString &sql : g.statements)
            q.exec(sql);
        q.exec(g.guestSelect);
        q.next();
        for (int i = 0; i < q.record().count(); ++i)
            benchmark::DoNotOptimize(q.value(i));
    }
}

}   // namespace

BENCHMARK(Station)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainQuery)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ScriptedDialogs dialogs;
    ProgramServices services(dialogs);
    QTemporaryDir home;
    ProgramFolder::setPath(home.path());
    // A fixed clock and computer name give the station's routines the same time and name on each
    // run.
    FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(14, 0)));
    ScopedService<TimeSource> fixedTime(clock);
    SystemNames::setComputerNameOverride(QStringLiteral("PC1"));
    TFSDM dm;
    QString error;
    if (!dm.Load(&error)) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(error));
        return 1;
    }
    dm.DataModuleCreate();
    EnsureKeyCardObjects();
    if (!SignIn(QStringLiteral("S"), QString(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    CardOperations cards(std::make_unique<SimulatedEncoder>(SimulatedEncoder::defaultFolder()));
    g.dm = &dm;
    g.cards = &cards;
    TDDSet first;
    first.eTableName = QStringLiteral("VWFO_REZKISI");
    first.eColumns = QStringLiteral("KNO,SIRA");
    first.eOrder = QStringLiteral("KNO,SIRA");
    // The first guest of the view, ordered by KNO and SIRA, is the one every iteration writes a
    // key for. If there is none, the run stops with status 1.
    if (!first.Open(&error) || first.Eof()) {
        std::fprintf(stderr, "no guest: %s\n", qPrintable(error));
        return 1;
    }
    TDDSet list;
    g.request.guest = OpenGuestRow(list, first.FieldByName(QStringLiteral("KNO")).toLongLong(),
                                   first.FieldByName(QStringLiteral("SIRA")).toLongLong());
    first.Close();
    const GuestRow &guest = g.request.guest;
    const QString kno = QString::number(guest.KNO);
    const TKorvaneDB &db = *dm.DB;
    // Two look-ups on the guest's room in KAPIKILITODALAR, each rendered by driverSql so that it
    // is the text the connection actually runs.
    g.lookups = QStringList{
        db.driverSql(QStringLiteral("SELECT KAPIKILITODANO FROM KAPIKILITODALAR WHERE ODANO=") + SqlQuote(guest.ODANO)),
        db.driverSql(QStringLiteral("SELECT LOCKNO FROM KAPIKILITODALAR WHERE ODANO=") + SqlQuote(guest.ODANO))};
    // The key's log row, the card number set on the guest, and the reservation's ANAHTAR
    // recomputed as the count of distinct key numbers in the log. 'S' is the user signed in above.
    g.statements = QStringList{
        db.driverSql(
            QStringLiteral(
                "INSERT INTO ANAHTARLOG (KNO,ODANO,COUTTARIH,COUTSAAT,ANAHTARNO,KAYDEDEN,KAYITTARIH,VERNO) VALUES(")
            + kno + QLatin1Char(',') + SqlQuote(guest.ODANO) + QLatin1Char(',') + SqlDateTime(guest.COUTTARIHI)
            + QLatin1Char(',') + SqlDateTime(guest.COSAATI) + QLatin1Char(',') + SqlQuote(g.cardNumber)
            + QStringLiteral(",'S',GETDATE(),'YENI') ")),
        db.driverSql(QStringLiteral("UPDATE REZKISI SET MKARTNO=") + SqlQuote(g.cardNumber)
                     + QStringLiteral(" WHERE KNO=") + kno + QStringLiteral(" AND SIRA=")
                     + QString::number(guest.SIRA)),
        db.driverSql(
            QStringLiteral("UPDATE RES SET ANAHTAR=(SELECT COUNT(DISTINCT A.ANAHTARNO) FROM ANAHTARLOG AS A WHERE "
                           "A.KNO=RES.KNO) FROM RES WHERE KNO=")
            + kno)};
    // Taken from the dataset that OpenGuestRow filled, so the baseline re-reads the guest with the
    // station's own SELECT.
    g.guestSelect = db.driverSql(list.CommandText);   // as the open guest row composed it

    // Prints Station's time over PlainQuery's against a goal of 2.0, and RunBenchmarks' result
    // becomes main's exit status.
    return RunBenchmarks(argc, argv, [](const RatioReporter &r) {
        r.printRatio("card write, database side / QSqlQuery", "Station/iterations:2000", "PlainQuery/iterations:2000",
                     2.0);
    });
}
