// Opening a 100 000-row query in the list grid until the first screen of rows is painted, against a
// bare QTableView on the same query in the same run.
#include "benchhome.h"
#include "benchlists.h"

#include "grid/datagrid.h"
#include "grid/gridtableview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>

namespace {

const char *const kSelect =
    "SELECT NO, ADI, SOYAD, ODANO, CITARIHI, COUTTARIHI, CISAATI, TUTAR, MKARTNO, NOTLAR FROM GUESTS";
QSqlDatabase *g_db = nullptr;

void BM_BareTableView(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(QLatin1String(kSelect), *g_db);
        QTableView view;
        view.setModel(&model);
        showUntilPainted(&view, view.viewport());
    }
}
BENCHMARK(BM_BareTableView)->UseRealTime()->MinTime(2.0);

void BM_DataGrid(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(QLatin1String(kSelect), *g_db);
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
BENCHMARK(BM_DataGrid)->UseRealTime()->MinTime(2.0);

}   // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(dir.filePath(QStringLiteral("bench.sqlite")));
        if (!db.open() || !MakeGuestsTable(db)) {
            std::fprintf(stderr, "cannot make the benchmark table\n");
            return 1;
        }
        g_db = &db;
        RunBenchmarks(argc, argv, [](const RatioReporter &r) {
            r.printRatio("DataGrid first screen / QTableView", "BM_DataGrid/min_time:2.000/real_time",
                         "BM_BareTableView/min_time:2.000/real_time", 1.5);
        });
        g_db = nullptr;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return 0;
}
