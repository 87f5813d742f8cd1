// The standard list form on the guest view of a hotel home, signed in as the first user, opened
// until its first screen is painted, against a bare QTableView + QSqlQueryModel on the same statement
// in the same run: with the standard row cap of an unfiltered list, and with the cap lifted (as any
// filter lifts it). Then the form stays open while its list reads in the background: the time until
// that reading stops and the event loop's longest gap meanwhile.
//
//   bench_stdform --home DIR        (DIR made as benchhotel.h says; each size in its own process)
#include "benchhotel.h"
#include "benchlists.h"
#include "programservices.h"
#include "core/dialogs/scripteddialogs.h"
#include "ratioreporter.h"

#include "core/dataset/ddsetmodel.h"
#include "core/dataset/tddset.h"
#include "core/database/tkorvanedb.h"
#include "ui/grid/datagrid.h"
#include "ui/grid/gridtableview.h"
#include "ui/stdforms/tfstddev.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QHeaderView>
#include <QTableView>
#include <map>
#include <memory>

namespace {

HotelHome *g_home = nullptr;
QString g_cappedSelect, g_fullSelect;
// The form's screen: its column widths and row height, given to the bare view so that both paint the
// same cells (the form fits its columns to the window; a bare view shows fewer, wider ones).
QVector<int> g_columnWidths;
int g_rowHeight = 0;

struct Settled {
    double seconds = 0;
    qint64 gapMs = 0;
    int rows = 0;
};
std::map<std::string, Settled> g_settled;

void setCap(const QString &rows)
{
    QSqlQuery q(g_home->dm()->DB->database());
    q.exec(QStringLiteral("UPDATE FORMLAR SET MAXKAYIT=") + (rows.isEmpty() ? QStringLiteral("NULL") : rows)
           + QStringLiteral(" WHERE FORMADI='FGuestView'"));
}

std::unique_ptr<TFStdDev> makeForm()
{
    return std::unique_ptr<TFStdDev>(TFStdDev::ForTable(QStringLiteral("VWFO_REZKISI"), QString(),
                                                        QStringLiteral("Misafirler"), nullptr,
                                                        QStringLiteral("FGuestView")));
}

// Opens the form until its first screen is painted and returns the statement it ran, as the driver
// runs it.
QString openOnce()
{
    std::unique_ptr<TFStdDev> form = makeForm();
    QTableView *view = form->listGrid()->tableView();
    showUntilPainted(form.get(), view->viewport());
    g_columnWidths.clear();
    for (int c = 0; c < view->model()->columnCount(); ++c)
        g_columnWidths << (view->isColumnHidden(c) ? 0 : view->columnWidth(c));
    g_rowHeight = view->verticalHeader()->defaultSectionSize();
    return form->listDataSet()->Connection()->driverSql(form->listDataSet()->CommandText);
}

void bareView(benchmark::State &state, const QString &select)
{
    for (auto _ : state) {
        auto model = std::make_unique<QSqlQueryModel>();
        model->setQuery(select, g_home->dm()->DB->database());
        auto view = std::make_unique<QTableView>();
        view->setModel(model.get());
        view->verticalHeader()->setDefaultSectionSize(g_rowHeight);
        for (int c = 0; c < g_columnWidths.size() && c < model->columnCount(); ++c) {
            if (g_columnWidths.at(c) == 0)
                view->setColumnHidden(c, true);
            else
                view->setColumnWidth(c, g_columnWidths.at(c));
        }
        showUntilPainted(view.get(), view->viewport());
        // Closing is not part of the first screen (for the form neither).
        state.PauseTiming();
        view.reset();
        model.reset();
        state.ResumeTiming();
    }
}

void stdForm(benchmark::State &state, const char *name)
{
    Settled worst;
    for (auto _ : state) {
        GapWatch gaps;
        QElapsedTimer t;
        t.start();
        std::unique_ptr<TFStdDev> form = makeForm();
        showUntilPainted(form.get(), form->listGrid()->tableView()->viewport());
        state.PauseTiming();
        if (form->listModel()->rowCount() == 0) {
            state.SkipWithError("the form shows no rows");
            break;
        }
        // Left open: the list reads in the background until it has its read-ahead (or everything).
        TDDSet *list = form->listDataSet();
        int rows = list->FetchedCount();
        qint64 lastChange = t.elapsed();
        while (!list->AllFetched() && t.elapsed() - lastChange < 300 && t.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (list->FetchedCount() != rows) {
                rows = list->FetchedCount();
                lastChange = t.elapsed();
            }
        }
        const Settled settled{double(list->AllFetched() ? t.elapsed() : lastChange) / 1000.0, gaps.longest(), rows};
        worst.seconds = qMax(worst.seconds, settled.seconds);
        worst.gapMs = qMax(worst.gapMs, settled.gapMs);
        worst.rows = settled.rows;
        form.reset();
        state.ResumeTiming();
    }
    g_settled[name] = worst;
}

void BM_BareTableViewCapped(benchmark::State &state)
{
    bareView(state, g_cappedSelect);
}
void BM_BareTableViewFull(benchmark::State &state)
{
    bareView(state, g_fullSelect);
}
void BM_StdFormCapped(benchmark::State &state)
{
    setCap(QStringLiteral("1000"));
    stdForm(state, "capped");
}
void BM_StdFormFull(benchmark::State &state)
{
    setCap(QString());
    stdForm(state, "no cap");
}

BENCHMARK(BM_BareTableViewCapped)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_StdFormCapped)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_BareTableViewFull)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_StdFormFull)->UseRealTime()->Iterations(1)->Repetitions(5);

}   // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedDialogs dialogs;
    ProgramServices services(dialogs);
    HotelHome home(HomeArgument(argc, argv), "bench_stdform");
    g_home = &home;
    // The first opening makes the form's row and warms the process; the statements the form runs
    // are the baselines'.
    openOnce();
    setCap(QStringLiteral("1000"));
    g_cappedSelect = openOnce();
    setCap(QString());
    g_fullSelect = openOnce();
    std::printf("capped: %s\nno cap: %s\n", qPrintable(g_cappedSelect), qPrintable(g_fullSelect));
    for (const QString &m : home.messages())
        std::printf("message: %s\n", qPrintable(m));
    RunBenchmarks(argc, argv, [](const RatioReporter &r) {
        r.printRatio("TFStdDev first screen / QTableView (cap)", "BM_StdFormCapped", "BM_BareTableViewCapped", 1.5);
        r.printRatio("TFStdDev first screen / QTableView (no cap)", "BM_StdFormFull", "BM_BareTableViewFull", 1.5);
        for (const auto &s : g_settled)
            std::printf("SETTLED %-8s background reading stopped after %.3f s with %d rows read; longest event-loop "
                        "gap %lld ms (goal <= 100)\n",
                        s.first.c_str(), s.second.seconds, s.second.rows, static_cast<long long>(s.second.gapMs));
    });
    g_home = nullptr;
    return 0;
}
