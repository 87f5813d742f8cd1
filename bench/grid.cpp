// Opening a 100 000-row query in the list grid until the first screen of rows is painted, against a
// bare QTableView on the same query in the same run.
#include "benchhome.h"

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

const char *const kSelect = "SELECT NO, ADI, SOYAD, ODANO, CITARIHI, COUTTARIHI, CISAATI, TUTAR, MKARTNO, NOTLAR FROM GUESTS";
QSqlDatabase *g_db = nullptr;

// Sees the first paint of a widget; the caller processes events until then.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *w) : m_widget(w) { w->installEventFilter(this); }
    bool painted = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_widget && e->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    QWidget *m_widget;
};

void showUntilPainted(QWidget *top, QWidget *viewport)
{
    PaintWatch watch(viewport);
    top->resize(1000, 600);
    top->show();
    QElapsedTimer t;
    t.start();
    while (!watch.painted && t.elapsed() < 5000)
        QApplication::processEvents();
    // The paint event seen is painted once the event that carried it has been handled.
    QApplication::processEvents();
}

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

bool makeTable(QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec("CREATE TABLE GUESTS (NO INT, ADI NVARCHAR(30), SOYAD NVARCHAR(30), ODANO NVARCHAR(10), CITARIHI DATETIME, "
                  "COUTTARIHI DATETIME, CISAATI DATETIME, TUTAR FLOAT, MKARTNO NVARCHAR(50), NOTLAR NVARCHAR(100))")
           && q.exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<100000) "
                     "INSERT INTO GUESTS SELECT x, 'Misafir' || x, 'Soyad' || (x % 977), CAST(100 + x % 400 AS TEXT), "
                     "'2026-03-05 00:00:00', '2026-03-08 00:00:00', '14:00:00', x * 1.25, "
                     "CASE WHEN x % 3 = 0 THEN '5515' || x ELSE NULL END, 'Not ' || x FROM c");
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(dir.filePath(QStringLiteral("bench.sqlite")));
        if (!db.open() || !makeTable(db)) {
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
