// Opening the standard list form on a 100 000-row table until the first screen of rows is painted,
// against a bare QTableView + QSqlQueryModel on the same SELECT in the same run: once with the
// standard row cap of an unfiltered list, once with the cap lifted (as any filter lifts it).
#include "benchhome.h"
#include "benchlists.h"

#include "datamodule/paramstore.h"
#include "dataset/ddsetmodel.h"
#include "dataset/tddset.h"
#include "database/tkorvanedb.h"
#include "grid/datagrid.h"
#include "grid/gridtableview.h"
#include "stdforms/tfstddev.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

BenchHome *g_home = nullptr;
QString g_cappedSelect, g_fullSelect;

void setCap(const QString &rows)
{
    QSqlQuery q(g_home->dm()->DB->database());
    q.exec(QStringLiteral("UPDATE FORMLAR SET MAXKAYIT=") + (rows.isEmpty() ? QStringLiteral("NULL") : rows)
           + QStringLiteral(" WHERE FORMADI='FGuests'"));
}

// Opens the form once and returns the statement it ran.
QString openForm(benchmark::State *state)
{
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable(QStringLiteral("GUESTS"), QString(), QStringLiteral("Misafirler"),
                                                      nullptr, QStringLiteral("FGuests")));
    showUntilPainted(form.get(), form->listGrid()->tableView()->viewport());
    if (state && form->listModel()->rowCount() == 0)
        state->SkipWithError("the form shows no rows");
    return form->listDataSet()->CommandText;
}

void bareView(benchmark::State &state, const QString &select)
{
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(select, g_home->dm()->DB->database());
        QTableView view;
        view.setModel(&model);
        showUntilPainted(&view, view.viewport());
    }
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
    for (auto _ : state)
        openForm(&state);
}

void BM_StdFormFull(benchmark::State &state)
{
    setCap(QString());
    for (auto _ : state)
        openForm(&state);
}

BENCHMARK(BM_BareTableViewCapped)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_StdFormCapped)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BareTableViewFull)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_StdFormFull)->UseRealTime()->MinTime(2.0);

}   // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchHome home;
    g_home = &home;
    if (!MakeGuestsTable(g_home->dm()->DB->database())) {
        std::fprintf(stderr, "cannot make the benchmark table\n");
        return 1;
    }
    // The first opening makes the form's row; the statements the form runs are the baselines'.
    openForm(nullptr);
    setCap(QStringLiteral("1000"));
    g_cappedSelect = openForm(nullptr);
    setCap(QString());
    g_fullSelect = openForm(nullptr);
    std::printf("capped: %s\nfull:   %s\n", qPrintable(g_cappedSelect), qPrintable(g_fullSelect));
    RunBenchmarks(argc, argv, [](const RatioReporter &r) {
        r.printRatio("TFStdDev first screen / QTableView (cap)", "BM_StdFormCapped/min_time:2.000/real_time",
                     "BM_BareTableViewCapped/min_time:2.000/real_time", 1.5);
        r.printRatio("TFStdDev first screen / QTableView (no cap)", "BM_StdFormFull/min_time:2.000/real_time",
                     "BM_BareTableViewFull/min_time:2.000/real_time", 1.5);
    });
    g_home = nullptr;
    return 0;
}
