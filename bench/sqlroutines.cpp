// ExecSql and SqlLookup, signed in as the first user, against plain QSqlQuery doing the same work on
// the same database, and the parameter cache's hit rate.
#include "benchhome.h"
#include "programservices.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/security/login.h"

#include <QSqlQuery>
#include <QVariant>

// Set in main before RunBenchmarks. The baselines use it to reach the same connection that ExecSql
// and SqlLookup work on.
static BenchHome *g_home = nullptr;

// The keys are B1, B2, … here and E1, E2, … in BM_ExecSqlInsert, so the two benchmarks' inserts
// never share a KODU.
static void BM_QSqlQueryInsert(benchmark::State &state)
{
    QSqlDatabase db = g_home->dm()->DB->database();
    int i = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("INSERT INTO ACENTA (KODU,ADI) VALUES ('B%1','Bench')").arg(++i));
    }
}
BENCHMARK(BM_QSqlQueryInsert)->MinTime(0.2)->Repetitions(5);

static void BM_ExecSqlInsert(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state)
        ExecSql(QStringLiteral("INSERT INTO ACENTA (KODU,ADI) VALUES ('E%1','Bench')").arg(++i));
}
BENCHMARK(BM_ExecSqlInsert)->MinTime(0.2)->Repetitions(5);

static void BM_QSqlQueryLookup(benchmark::State &state)
{
    QSqlDatabase db = g_home->dm()->DB->database();
    int i = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        // ++i % 20 walks the rooms 102, 103, … 120 and then 101 when i = 20, so the lookups cycle
        // over 20 rooms.
        q.exec(QStringLiteral("SELECT ODATIPI FROM ODALAR WHERE ODANO='%1'").arg(101 + (++i % 20)));
        // No matching row gives an empty string.
        QString v = q.next() ? q.value(0).toString() : QString();
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_QSqlQueryLookup)->MinTime(0.2)->Repetitions(5);

static void BM_SqlLookup(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        // Same 20-room cycle as the QSqlQuery baseline, so both read the same rows.
        QString v = SqlLookup(QStringLiteral("SELECT ODATIPI FROM ODALAR WHERE ODANO='%1'").arg(101 + (++i % 20)));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_SqlLookup)->MinTime(0.2)->Repetitions(5);

static void BM_ReadParamCacheHit(benchmark::State &state)
{
    // This first call outside the loop fills the cache, so every timed call is a hit.
    ReadParam(QStringLiteral("KapiKart"), QStringLiteral("Kart Baslangic Indexi"), QStringLiteral("25"));
    for (auto _ : state) {
        QString v =
            ReadParam(QStringLiteral("KapiKart"), QStringLiteral("Kart Baslangic Indexi"), QStringLiteral("25"));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ReadParamCacheHit)->MinTime(0.2)->Repetitions(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ScriptedDialogs dialogs;
    ProgramServices services(dialogs);
    BenchHome home;
    g_home = &home;
    // Signed in as the first user, as at the desk: the routines then run the statement hooks of a
    // signed-in user (the trace of the high rights levels among them).
    LoginService login;
    // prepare comes before signIn. If sign-in fails, the program exits with 1 before any benchmark
    // runs.
    login.prepare();
    if (!login.signIn(QStringLiteral("S"), QString(), QString()).ok) {
        std::fprintf(stderr, "cannot sign in as S\n");
        return 1;
    }
    return RunBenchmarks(argc, argv, [](const RatioReporter &r) {
        // These names carry the min_time/repeats suffixes that the registrations add. Each routine
        // may be at most 1.3 times the plain query's time.
        r.printRatio("ExecSql INSERT / QSqlQuery", "BM_ExecSqlInsert/min_time:0.200/repeats:5",
                     "BM_QSqlQueryInsert/min_time:0.200/repeats:5", 1.3);
        r.printRatio("SqlLookup / QSqlQuery", "BM_SqlLookup/min_time:0.200/repeats:5",
                     "BM_QSqlQueryLookup/min_time:0.200/repeats:5", 1.3);
        const double ns = r.time("BM_ReadParamCacheHit/min_time:0.200/repeats:5");
        // Nanoseconds per call become calls per second: 250 ns gives 4 000 000. A zero time prints
        // 0 instead of dividing by it.
        std::printf("RATE  ReadParam cache hits per second           %.0f\n", ns > 0 ? 1e9 / ns : 0.0);
    });
}
