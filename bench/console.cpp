// The console as the front desk runs it, on a hotel of the size given: signed in as the first user,
// the real guest view VWFO_REZKISI with its date functions, the real grid and card write. Each step
// is timed until its screen is painted, and set against a bare QTableView + QSqlQueryModel running
// the same statement on the same connection in the same run. Also measured: the resident memory a
// broad filter adds, and the longest gap of the event loop (a frozen screen) while the list is open.
//
//   kartbasctl --home DIR init && kartbasctl --home DIR demo-data --reservations N   (once; keep DIR)
//   bench_console --home DIR [benchmark flags]
// Card writes add keys to that home's key log; nothing else in it changes.
#include "benchhotel.h"
#include "benchlists.h"
#include "programservices.h"
#include "ratioreporter.h"

#include "ui/app/cardpanel.h"
#include "ui/app/stationforms.h"
#include "ui/app/tfmain.h"
#include "core/console/guestlist.h"
#include "core/database/tkorvanedb.h"
#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/dialogs/scripteddialogs.h"
#include "ui/grid/datagrid.h"
#include "ui/grid/gridtableview.h"
#include "core/security/login.h"
#include "core/services/services.h"
#include "core/util/programfolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <map>
#include <memory>

namespace {

TFMain *g_console = nullptr;
QString g_home;

// Memory of the process's own in MB (resident anonymous pages: the database file mapped into memory
// is the system's page cache, not the list's).
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The longest gap seen while each benchmark of the console ran (its own work included).
std::map<std::string, qint64> g_gapOf;
GapWatch *g_gapWatch = nullptr;
struct GapScope {
    explicit GapScope(const char *name) : m_name(name) { g_gapWatch = &m_watch; }
    ~GapScope()
    {
        g_gapOf[m_name] = qMax(g_gapOf[m_name], m_watch.longest());
        g_gapWatch = nullptr;
    }
    std::string m_name;
    GapWatch m_watch;
};

// Runs "work" and waits for the viewport's next paint; the seconds it took.
double timeToPaint(QWidget *viewport, const std::function<void()> &work)
{
    PaintWatch watch(viewport);
    QElapsedTimer t;
    t.start();
    work();
    viewport->update();
    while (!watch.painted && t.elapsed() < 30000)
        QApplication::processEvents();
    // A screen counts when it is full: rows still being read for it are waited for and painted.
    const QAbstractItemModel *model = g_console ? g_console->listGrid()->model() : nullptr;
    if (model && viewport == g_console->listGrid()->tableView()->viewport()) {
        const int screen =
            viewport->height() / qMax(1, g_console->listGrid()->tableView()->verticalHeader()->defaultSectionSize());
        while (model->rowCount() < screen && !g_console->listDataSet()->AllFetched() && t.elapsed() < 30000)
            QApplication::processEvents();
        PaintWatch again(viewport);
        viewport->update();
        while (!again.painted && t.elapsed() < 30000)
            QApplication::processEvents();
    }
    return double(t.nsecsElapsed()) / 1e9;
}

QWidget *consoleViewport()
{
    return g_console->listGrid()->tableView()->viewport();
}

GridFilterList filterOn(const char *field, const char *value)
{
    GridFilterList f;
    f.add(GridFilterItem::make(QString::fromLatin1(field), GridFilterOperator::Equal, QString::fromUtf8(value)));
    return f;
}

// The console's statement with a filter (none: the capped list), as the driver runs it.
QString statementFor(const GridFilterList &filter)
{
    g_console->listGrid()->setFilter(filter, true);
    idle(50);
    return g_console->listDataSet()->Connection()->driverSql(g_console->listDataSet()->CommandText);
}

// The bare baseline: the same statement in a shown QTableView over a QSqlQueryModel (which reads
// its rows 256 at a time as it scrolls).
void bare(benchmark::State &state, const QString &sql)
{
    QTableView view;
    view.resize(1000, 600);
    view.show();
    idle(50);
    for (auto _ : state) {
        QSqlQueryModel model;
        state.SetIterationTime(timeToPaint(view.viewport(), [&] {
            model.setQuery(sql, g_console->listDataSet()->Connection()->database());
            view.setModel(&model);
        }));
        view.setModel(nullptr);
    }
}

QString g_capped, g_room, g_name, g_broad;

void BM_BareCapped(benchmark::State &s)
{
    bare(s, g_capped);
}
void BM_BareRoom(benchmark::State &s)
{
    bare(s, g_room);
}
void BM_BareName(benchmark::State &s)
{
    bare(s, g_name);
}
void BM_BareBroad(benchmark::State &s)
{
    bare(s, g_broad);
}

// A filter typed into the console's grid, until the first screen of its rows is painted; the
// filter is cleared again (untimed).
void consoleFilter(benchmark::State &state, const GridFilterList &filter, const char *name)
{
    GapScope gaps(name);
    for (auto _ : state) {
        state.SetIterationTime(timeToPaint(consoleViewport(), [&] { g_console->listGrid()->setFilter(filter, true); }));
        if (g_console->listGrid()->model()->rowCount() == 0)
            state.SkipWithError("the filter shows no rows");
        idle(300);
        g_console->listGrid()->setFilter(GridFilterList(), true);
        idle(100);
    }
}

void BM_ConsoleReopen(benchmark::State &state)
{
    GapScope gaps("Reopen");
    for (auto _ : state) {
        state.SetIterationTime(timeToPaint(consoleViewport(), [] { g_console->reopenGuestList(); }));
        idle(100);
    }
}
void BM_ConsoleRoomFilter(benchmark::State &s)
{
    consoleFilter(s, filterOn("ODANO", "212"), "RoomFilter");
}
void BM_ConsoleNameFilter(benchmark::State &s)
{
    consoleFilter(s, filterOn("ADI", "Hans Demir"), "NameFilter");
}

// "%" lists every guest: the broad filter. Memory is read after the program has been idle a while
// (the background reading has had its chance), before anything scrolls.
double g_broadGrowthMb = 0;
double g_countSeconds = 0;
QString g_counter;
void BM_ConsoleBroadFilter(benchmark::State &state)
{
    GapScope gaps("BroadFilter");
    for (auto _ : state) {
        idle(200);
        const double before = residentMb();
        QElapsedTimer sinceFilter;
        sinceFilter.start();
        state.SetIterationTime(
            timeToPaint(consoleViewport(), [] { g_console->listGrid()->setFilter(filterOn("ADI", "%"), true); }));
        // The record counter's true total, counted in the background.
        while (g_console->listDataSet()->KnownCount() < 0 && sinceFilter.elapsed() < 60000)
            idle(5);
        g_countSeconds = qMax(g_countSeconds, sinceFilter.elapsed() / 1000.0);
        idle(300);   // the form looks at the counter every 250 ms
        g_counter = g_console->recordCounter()->text();
        idle(2000);
        g_broadGrowthMb = qMax(g_broadGrowthMb, residentMb() - before);
        // Scrolls ten screens down, as a person does.
        QScrollBar *bar = g_console->listGrid()->tableView()->verticalScrollBar();
        for (int i = 0; i < 10; ++i) {
            bar->setValue(bar->value() + bar->pageStep());
            idle(30);
        }
        g_console->listGrid()->setFilter(GridFilterList(), true);
        idle(100);
    }
}

// A reservation request for a reservation far down the capped list.
qint64 g_requested = 0;
void BM_ConsoleRequest(benchmark::State &state)
{
    GapScope gaps("Request");
    for (auto _ : state) {
        state.SetIterationTime(timeToPaint(consoleViewport(), [] { g_console->showReservation(g_requested); }));
        if (g_console->currentGuest().KNO != g_requested)
            state.SkipWithError("the request did not select the reservation");
        idle(100);
    }
}

// "Kart Yaz" for the fifth guest on a blank card, and the list reopened after it.
int g_keysBefore = 0;
void BM_ConsoleCardWrite(benchmark::State &state)
{
    GapScope gaps("CardWrite");
    for (auto _ : state) {
        QProcess::execute(QStringLiteral(KARTBAS_CTL),
                          {QStringLiteral("--home"), g_home, QStringLiteral("encoder"), QStringLiteral("place-card"),
                           QStringLiteral("--blank")});
        g_gapWatch->forgive();
        g_console->listGrid()->setCurrentRow(5);
        idle(50);
        state.SetIterationTime(timeToPaint(consoleViewport(), [] { g_console->Cards->SpeedButton1->click(); }));
        idle(100);
    }
}

// A header click sorting the capped list by the guest's name.
void BM_ConsoleHeaderSort(benchmark::State &state)
{
    GapScope gaps("HeaderSort");
    for (auto _ : state) {
        state.SetIterationTime(timeToPaint(consoleViewport(), [] {
            g_console->listGrid()->setSortColumns({GridSortColumn{QStringLiteral("ADI"), false}}, true);
        }));
        idle(100);
        // Back to the list's own order (status is no column of the grid, so no header gives it).
        g_console->listDataSet()->eOrder = GuestList::order();
        g_console->reopenGuestList();
        idle(100);
    }
}

// A reservation request for the last reservation of the last room: beyond the capped list, so the
// list starts again at the reservation's place.
qint64 g_deep = 0;
void BM_ConsoleRequestDeep(benchmark::State &state)
{
    GapScope gaps("RequestDeep");
    for (auto _ : state) {
        state.SetIterationTime(timeToPaint(consoleViewport(), [] { g_console->showReservation(g_deep); }));
        if (g_console->currentGuest().KNO != g_deep)
            state.SkipWithError("the request did not select the reservation");
        idle(100);
    }
}

#define CONSOLE_BENCH(fn) BENCHMARK(fn)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(false)
CONSOLE_BENCH(BM_BareCapped);
CONSOLE_BENCH(BM_ConsoleReopen);
CONSOLE_BENCH(BM_BareRoom);
CONSOLE_BENCH(BM_ConsoleRoomFilter);
CONSOLE_BENCH(BM_BareName);
CONSOLE_BENCH(BM_ConsoleNameFilter);
CONSOLE_BENCH(BM_BareBroad);
CONSOLE_BENCH(BM_ConsoleBroadFilter);
CONSOLE_BENCH(BM_ConsoleRequest);
CONSOLE_BENCH(BM_ConsoleCardWrite);
CONSOLE_BENCH(BM_ConsoleRequestDeep);
CONSOLE_BENCH(BM_ConsoleHeaderSort);

}   // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedDialogs dialogs;
    ProgramServices services(dialogs);
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--home") == 0)
            g_home = QString::fromLocal8Bit(argv[i + 1]);
    if (g_home.isEmpty()) {
        std::fprintf(stderr, "usage: bench_console --home DIR (a home made with kartbasctl init and demo-data)\n");
        return 2;
    }
    ProgramFolder::setPath(g_home);
    SetCommandLineParameters({});
    TFSDM dm;
    QString error;
    if (!dm.Load(&error)) {
        std::fprintf(stderr, "cannot open the home's database: %s\n", qPrintable(error));
        return 1;
    }
    dm.DataModuleCreate();
    RegisterStationForms();
    TFMain console;
    console.signIn = [] {
        LoginService login;
        login.prepare();
        return login.signIn(QStringLiteral("S"), QString(), QString()).ok;
    };
    console.endProgram = [] {};
    console.ensureCreated();
    console.resize(1100, 720);
    console.show();
    idle(500);
    g_console = &console;
    QSqlQuery count(dm.DB->database());
    count.exec(QStringLiteral("SELECT COUNT(*) FROM RES"));
    count.next();
    std::printf("home %s: %s reservations, signed in as %s\n", qPrintable(g_home),
                qPrintable(count.value(0).toString()), qPrintable(QStringLiteral("S")));

    g_room = statementFor(filterOn("ODANO", "212"));
    g_name = statementFor(filterOn("ADI", "Hans Demir"));
    g_broad = statementFor(filterOn("ADI", "%"));
    g_capped = statementFor(GridFilterList());
    // The row of the capped list near its end, read once to pick the reservation.
    console.listDataSet()->FetchTo(899);
    g_requested =
        console.listDataSet()->ValueAt(899, console.listDataSet()->FieldIndex(QStringLiteral("KNO"))).toLongLong();
    QSqlQuery deep(dm.DB->database());
    deep.exec(
        QStringLiteral("SELECT KNO FROM VWFO_REZKISI WHERE DURUM='R' AND ( ODA>0 OR (ODA=0 AND SHARENO>0)) AND ODANO="
                       "(SELECT MAX(ODANO) FROM RES WHERE DURUM='R') ORDER BY KNO DESC LIMIT 1"));
    g_deep = deep.next() ? deep.value(0).toLongLong() : 0;
    std::printf("capped: %s\nroom:   %s\nrequest: reservation %lld; beyond the cap: %lld\n", qPrintable(g_capped),
                qPrintable(g_room), g_requested, g_deep);
    QSqlQuery keys(dm.DB->database());
    keys.exec(QStringLiteral("SELECT COUNT(*) FROM ANAHTARLOG"));
    keys.next();
    g_keysBefore = keys.value(0).toInt();

    const double startMb = residentMb();
    RunBenchmarks(argc, argv, [&](const RatioReporter &r) {
        for (const char *name :
             {"BM_BareCapped", "BM_ConsoleReopen", "BM_BareRoom", "BM_ConsoleRoomFilter", "BM_BareName",
              "BM_ConsoleNameFilter", "BM_BareBroad", "BM_ConsoleBroadFilter", "BM_ConsoleRequest",
              "BM_ConsoleCardWrite", "BM_ConsoleHeaderSort", "BM_ConsoleRequestDeep"})
            if (r.time(name) > 0)
                std::printf("TIME %-24s %8.3f s (best of 5)\n", name, r.time(name) / 1e9);
        r.printRatio("console list reopen / QTableView", "BM_ConsoleReopen", "BM_BareCapped", 1.5);
        r.printRatio("room filter / QTableView", "BM_ConsoleRoomFilter", "BM_BareRoom", 1.5);
        r.printRatio("name filter / QTableView", "BM_ConsoleNameFilter", "BM_BareName", 1.5);
        r.printRatio("broad filter / QTableView", "BM_ConsoleBroadFilter", "BM_BareBroad", 1.5);
    });
    QSqlQuery after(dm.DB->database());
    after.exec(QStringLiteral("SELECT COUNT(*) FROM ANAHTARLOG"));
    after.next();
    std::printf("keys written: %d (5 asked)\n", after.value(0).toInt() - g_keysBefore);
    std::printf("MEMORY broad filter, until scrolled: +%.1f MB (goal <= 50); process %.0f MB (anonymous) at start\n",
                g_broadGrowthMb, startMb);
    std::printf("COUNT broad filter: counter \"%s\" %.2f s after the filter (counted in the background)\n",
                qPrintable(g_counter), g_countSeconds);
    for (const auto &gap : g_gapOf)
        std::printf("GAP %-16s longest event-loop gap %5lld ms (goal <= 100)\n", gap.first.c_str(), gap.second);
    g_console = nullptr;
    return 0;
}
