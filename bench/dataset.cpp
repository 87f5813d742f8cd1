// The query-building dataset against plain Qt SQL on the same database in the same run:
//  1. opening a list of 100 000 reservations (--reservations N for another size) and reading its first
//     100 rows through the item model, against QSqlQueryModel reading the first 100 rows of the same
//     SELECT (goal: ratio at most 1.5);
//  2. the rows the open list then reads while idle (up to its idle limit), as CPU time of the
//     interface thread, against QSqlQueryModel reading as many rows (goal: ratio at most 1.5);
//  3. posting 10 000 edits with auditing on, against the same UPDATE and INSERT INTO LOG statements
//     run by QSqlQuery (goal: ratio at most 2.0).
#include "programservices.h"
#include "core/dialogs/scripteddialogs.h"
#include "ratioreporter.h"
#include "core/datamodule/embeddeddatabase.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/ddsetmodel.h"
#include "core/database/tkorvanedb.h"
#include "core/util/clock.h"
#include "core/util/programfolder.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

namespace {

std::unique_ptr<TFSDM> g_dm;
// The audit statements the dataset ran in its last round, replayed by the plain-Qt baseline.
QStringList g_auditStatements;
int g_rows = 100000;   // --reservations N
constexpr int kFirstRows = 100;
constexpr int kEdits = 10000;

// Reads every column of the first rows the way a view asks for them.
int readFirstRows(QAbstractItemModel &model)
{
    while (model.rowCount() < kFirstRows && model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    int cells = 0;
    for (int r = 0; r < kFirstRows && r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            cells += model.data(model.index(r, c)).isValid() ? 1 : 0;
    return cells;
}

// CPU time of this thread: the idle reading's cost to the interface, without the pauses between slices.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Opens the list and reads its first rows through the model; the first rows' time is the opening's.
struct OpenList {
    OpenList() : ds(g_dm->DB), model(&ds)
    {
        ds.eTableName = QStringLiteral("RES");
        model.setPageSize(kFirstRows);
        opened = ds.Open();
        if (opened)
            benchmark::DoNotOptimize(readFirstRows(model));
    }
    // What an open list reads while the program is idle, up to its idle limit.
    void readWhileIdle()
    {
        while (!ds.AllFetched() && ds.FetchedCount() < TDDSet::IdleReadRows)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    TDDSet ds;
    TDDSetModel model;
    bool opened = false;
};

void BM_OpenList_TDDSet(benchmark::State &state)
{
    for (auto _ : state) {
        auto list = std::make_unique<OpenList>();
        if (!list->opened) {
            state.SkipWithError("open failed");
            return;
        }
        state.PauseTiming();
        list->readWhileIdle();
        list.reset();
        state.ResumeTiming();
    }
}

void BM_OpenList_QSqlQueryModel(benchmark::State &state)
{
    TDDSet composer(g_dm->DB);
    composer.eTableName = QStringLiteral("RES");
    const QString sql = composer.ComposeSelect();
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(sql, g_dm->DB->database());
        benchmark::DoNotOptimize(readFirstRows(model));
    }
}

// The idle reading after the first screen: the interface thread's CPU time for it.
int g_idleRows = 0;
void BM_IdleRead_TDDSet(benchmark::State &state)
{
    for (auto _ : state) {
        OpenList list;
        if (!list.opened) {
            state.SkipWithError("open failed");
            return;
        }
        const double before = threadSeconds();
        list.readWhileIdle();
        state.SetIterationTime(threadSeconds() - before);
        g_idleRows = list.ds.FetchedCount();
    }
}

// The same rows read by QSqlQueryModel after its first ones, each row's cells read once as a view
// would (the dataset keeps every value of a row it reads).
void BM_IdleRead_QSqlQueryModel(benchmark::State &state)
{
    TDDSet composer(g_dm->DB);
    composer.eTableName = QStringLiteral("RES");
    const QString sql = composer.ComposeSelect();
    const int rows = g_idleRows > 0 ? g_idleRows : TDDSet::IdleReadRows;
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(sql, g_dm->DB->database());
        benchmark::DoNotOptimize(readFirstRows(model));
        const double before = threadSeconds();
        while (model.rowCount() < rows && model.canFetchMore(QModelIndex()))
            model.fetchMore(QModelIndex());
        int cells = 0;
        for (int r = kFirstRows; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                cells += model.data(model.index(r, c)).isValid() ? 1 : 0;
        benchmark::DoNotOptimize(cells);
        state.SetIterationTime(threadSeconds() - before);
    }
}

void BM_PostEdits_TDDSet(benchmark::State &state)
{
    g_dm->DB->eUserCode = QStringLiteral("ADMIN (bench)");
    const auto hook = g_dm->DB->OnWillExecute;
    g_dm->DB->OnWillExecute = [hook](TKorvaneDB &db, const QString &sql) {
        if (sql.startsWith(QLatin1String("INSERT INTO LOG")))
            g_auditStatements << sql;
        hook(db, sql);
    };
    int round = 0;
    for (auto _ : state) {
        g_auditStatements.clear();
        g_auditStatements.reserve(kEdits);
        TDDSet ds(g_dm->DB);
        ds.eTableName = QStringLiteral("RES");
        ds.eOrder = QStringLiteral("KNO");
        ds.eTop = QString::number(kEdits);
        ds.Open();
        ++round;
        for (int i = 0; i < kEdits; ++i) {
            if (!ds.MoveTo(i) || !ds.Edit()
                || !ds.SetValue(QStringLiteral("ADI"), QStringLiteral("D%1-%2").arg(round).arg(i)) || !ds.Post()) {
                state.SkipWithError("post failed");
                return;
            }
        }
    }
    g_dm->DB->OnWillExecute = hook;
    g_dm->DB->eUserCode.clear();
}

void BM_PostEdits_QSqlQuery(benchmark::State &state)
{
    if (g_auditStatements.size() != kEdits) {
        state.SkipWithError("run BM_PostEdits_TDDSet first");
        return;
    }
    QSqlDatabase db = g_dm->DB->database();
    int round = 0;
    for (auto _ : state) {
        ++round;
        // The keys are read first, as the dataset reads its rows when it opens: a statement left
        // open would hold back the log's checkpoints and make the baseline look cheaper.
        QVector<QVariant> keys;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT KNO FROM RES ORDER BY KNO LIMIT %1").arg(kEdits));
            while (q.next())
                keys << q.value(0);
        }
        for (int i = 0; i < keys.size(); ++i) {
            QSqlQuery log(db);
            log.exec(g_auditStatements.at(i));
            QSqlQuery update(db);
            update.prepare(QStringLiteral("UPDATE [RES] SET [ADI]=? WHERE [KNO]=?"));
            update.bindValue(0, QStringLiteral("D%1-%2").arg(round).arg(i));
            update.bindValue(1, keys.at(i));
            if (!update.exec()) {
                state.SkipWithError("update failed");
                return;
            }
        }
    }
}

BENCHMARK(BM_OpenList_TDDSet)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_OpenList_QSqlQueryModel)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_IdleRead_TDDSet)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_IdleRead_QSqlQueryModel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_PostEdits_TDDSet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PostEdits_QSqlQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

}   // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ScriptedDialogs dialogs;
    ProgramServices services(dialogs);
    // The module goes before the registry it registered with, whichever way main ends.
    struct ModuleEnd {
        ~ModuleEnd() { g_dm.reset(); }
    } moduleEnd;
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--reservations") == 0)
            g_rows = qMax(1000, atoi(argv[i + 1]));
    QTemporaryDir home;
    ProgramFolder::setPath(home.path());
    g_dm.reset(new TFSDM());
    QString error;
    if (!g_dm->Load(&error)) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(error));
        return 1;
    }
    g_dm->DataModuleCreate();
    std::printf("Filling %d reservations…\n", g_rows);
    std::fflush(stdout);
    if (AddDemoReservations(*g_dm->DB, g_rows - 30, &error) < 0) {
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(error));
        return 1;
    }

    {
        // Start both sides with the fill folded into the database file.
        QSqlQuery q(g_dm->DB->database());
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }

    const int rc = RunBenchmarks(argc, argv, [](const RatioReporter &r) {
        r.printRatio("open the reservation list, first 100 rows", "BM_OpenList_TDDSet", "BM_OpenList_QSqlQueryModel",
                     1.5);
        r.printRatio("idle reading after the first screen (CPU)", "BM_IdleRead_TDDSet", "BM_IdleRead_QSqlQueryModel",
                     1.5);
        std::printf("idle reading stopped at %d rows\n", g_idleRows);
        r.printRatio("post 10 000 edits, auditing on", "BM_PostEdits_TDDSet", "BM_PostEdits_QSqlQuery", 2.0);
    });
    g_dm.reset();
    return rc;
}
