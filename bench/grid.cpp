// The console's guest list statement (the guest view with its date functions, every listed guest)
// of a hotel home, shown in the list grid until the first screen of rows is painted, against a bare
// QTableView on the same query in the same run: the grid's own cost at hotel size.
//
//   bench_grid --home DIR        (DIR made as benchhotel.h says; each size in its own process)
#include "benchhotel.h"
#include "benchlists.h"
#include "programservices.h"
#include "core/dialogs/scripteddialogs.h"
#include "ratioreporter.h"

#include "core/console/guestlist.h"
#include "core/database/tkorvanedb.h"
#include "core/dataset/tddset.h"

#include "ui/grid/datagrid.h"
#include "ui/grid/gridtableview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

QString g_select;
QSqlDatabase *g_db = nullptr;

void BM_BareTableView(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(g_select, *g_db);
        QTableView view;
        view.setModel(&model);
        showUntilPainted(&view, view.viewport());
    }
}
BENCHMARK(BM_BareTableView)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_DataGrid(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(g_select, *g_db);
        DataGrid grid;
        grid.setModel(&model);
        // As the console sets up its list.
        grid.setColumnKind("CITARIHI", GridFieldKind::Date);
        grid.setColumnKind("COUTTARIHI", GridFieldKind::Date);
        grid.setColumnKind("CISAATI", GridFieldKind::DateTime, "HH:MM");
        grid.setColumnMasked("MKARTNO", true);
        grid.setCellStyler([](const GridCellInfo &cell, GridCellStyle &style) {
            if (!cell.value("MKARTNO").toString().isEmpty())
                style.background = ColorFromWindows(13557503);
        });
        grid.markDesigned();
        showUntilPainted(&grid, grid.tableView()->viewport());
        if (model.rowCount() > 1024)
            state.SkipWithError("the grid read more than the first pages");
    }
}
BENCHMARK(BM_DataGrid)->UseRealTime()->Iterations(1)->Repetitions(5);

}   // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedDialogs dialogs;
    ProgramServices services(dialogs);
    HotelHome home(HomeArgument(argc, argv), "bench_grid");
    TDDSet list(home.dm()->DB);
    GuestList::configure(list, true, true);
    g_select = home.dm()->DB->driverSql(list.ComposeSelect());
    QSqlDatabase db = home.dm()->DB->database();
    g_db = &db;
    std::printf("statement: %s\n", qPrintable(g_select));
    RunBenchmarks(argc, argv, [](const RatioReporter &r) {
        r.printRatio("DataGrid first screen / QTableView", "BM_DataGrid", "BM_BareTableView", 1.5);
    });
    g_db = nullptr;
    return 0;
}
