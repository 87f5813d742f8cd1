// Lists leaving the station, against the bare library doing the same work in the same run:
//  1. the workbook of 100 000 rows × 10 columns from an open dataset (title block, formats, fitted
//     widths, constant-memory mode) against libxlsxwriter writing the same cells, read from the same
//     dataset, in the same mode (goal: ratio at most 1.5), and the memory the export adds (goal: flat);
//  2. the CSV form of the same list (goal: at most 1 s);
//  3. "Tüm Modülleri Ekle" for a group with 300 forms in Users.Cfg (goal: at most 1 s).
//
//   bench_listexport [--rows N]
#include "benchhome.h"
#include "programservices.h"

#include "core/dataset/tddset.h"
#include "core/datamodule/sqlroutines.h"
#include "core/security/rightsrows.h"
#include "core/security/signin.h"
#include "core/stdforms/listexport.h"

#include <QFile>
#include <QSqlQuery>
#include <fstream>
#include <string>
#include <xlsxwriter.h>

namespace {

BenchHome *g_home = nullptr;
int g_rows = 100000;
constexpr int kColumns = 10;
std::unique_ptr<TDDSet> g_list;
double g_exportGrowthMb = -1;
QString g_file;

// The process's resident memory (VmRSS) and its peak (VmHWM), in MB.
double statusMb(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::string(key).size())) / 1024.0;
    return 0;
}

// Forgets the peak, so the next one is the peak of what follows (Linux 4.0 and later).
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool makeList()
{
    QSqlQuery q(g_home->dm()->DB->database());
    if (!q.exec(QStringLiteral("CREATE TABLE EXPB (NO INT, ADI NVARCHAR(40), SOYADI NVARCHAR(40), ODANO NVARCHAR(10), "
                               "GELIS DATETIME, AYRILIS DATETIME, TUTAR FLOAT, KISI INT, ACENTA NVARCHAR(30), "
                               "NOTLAR NVARCHAR(100))"))
        || !q.exec(
            QStringLiteral(
                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<%1) "
                "INSERT INTO EXPB SELECT x, 'Misafir ' || x, 'Şahinoğlu' || (x % 977), CAST(100 + x % 400 AS TEXT), "
                "'2026-03-05 00:00:00', '2026-03-08 00:00:00', x * 1.25, 1 + x % 4, 'Acenta ' || (x % 50), "
                "'Not \"' || x || '\" <&> ; =' FROM c")
                .arg(g_rows)))
        return false;
    g_list.reset(new TDDSet(g_home->dm()->DB));
    g_list->eTableName = QStringLiteral("EXPB");
    if (!g_list->Open())
        return false;
    // The list is open and read, as a shown list is before its export.
    return g_list->RecordCount() == g_rows;
}

void BM_Workbook_Station(benchmark::State &state)
{
    for (auto _ : state) {
        DataSetExportSource source(*g_list);
        WorkbookTitle title;
        title.enabled = true;
        title.title = QStringLiteral("Rezervasyon/Giriş (2010)");
        title.company = QStringLiteral("Korvane");
        title.now = QDateTime::currentDateTime();
        const double before = statusMb("VmRSS:");
        resetPeak();
        QString error;
        if (!WriteExport(source, ExportFormat::Workbook, g_file, &error, title)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        g_exportGrowthMb = qMax(g_exportGrowthMb, statusMb("VmHWM:") - before);
    }
}

// The same cells straight into libxlsxwriter: the header row, then every value of the open dataset
// as text, one format, the same widths rule.
void BM_Workbook_Libxlsxwriter(benchmark::State &state)
{
    for (auto _ : state) {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(QFile::encodeName(g_file).constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, "Liste");
        lxw_format *header = workbook_add_format(book);
        format_set_bold(header);
        lxw_format *data = workbook_add_format(book);
        format_set_border(data, LXW_BORDER_THIN);
        QVector<int> widths(g_list->FieldCount(), 0);
        for (int c = 0; c < g_list->FieldCount(); ++c)
            worksheet_write_string(sheet, 4, lxw_col_t(c), g_list->FieldName(c).toUtf8().constData(), header);
        for (int r = 0; r < g_rows; ++r)
            for (int c = 0; c < g_list->FieldCount(); ++c) {
                const QString text = g_list->ValueAt(r, c).toString();
                widths[c] = qMax(widths[c], qMin(int(text.size()), 60));
                worksheet_write_string(sheet, lxw_row_t(5 + r), lxw_col_t(c), text.toUtf8().constData(), data);
            }
        for (int c = 0; c < widths.size(); ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c] + 2, nullptr);
        if (workbook_close(book) != LXW_NO_ERROR)
            state.SkipWithError("the workbook was not written");
    }
}

void BM_Csv_Station(benchmark::State &state)
{
    for (auto _ : state) {
        DataSetExportSource source(*g_list);
        QString error;
        if (!WriteExport(source, ExportFormat::Csv, g_file + QStringLiteral(".csv"), &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}

// "Tüm Modülleri Ekle" for a new group each time: 300 forms, each with its form row and menu row.
void BM_AllModules300(benchmark::State &state)
{
    QFile cfg(ProgramFolder::resolve(QStringLiteral("Users.Cfg")));
    cfg.open(QIODevice::WriteOnly);
    for (int i = 1; i <= 300; ++i)
        cfg.write(QStringLiteral("Form %1 Tanımları\r\n").arg(i).toUtf8());
    cfg.close();
    // Signed in as the first user, a rights administrator, as the group form is used.
    QString error;
    if (!IsSignedIn() && !SignIn(QStringLiteral("S"), QString(), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // A new group each time, in every repetition.
    static int group = 0;
    for (auto _ : state) {
        const QString code = QStringLiteral("BG%1").arg(++group);
        const RightsRowsResult result = AddAllModules(code, 2);
        if (!result.ok || result.added != 600) {
            std::fprintf(stderr, "added %d, skipped %d: %s\n", result.added, result.skipped, qPrintable(result.error));
            state.SkipWithError("the rights rows were not all added");
            break;
        }
    }
}

BENCHMARK(BM_Workbook_Station)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_Workbook_Libxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_Csv_Station)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_AllModules300)->Iterations(1)->Repetitions(3)->UseRealTime();

}   // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ScriptedDialogs dialogs;
    ProgramServices services(dialogs);
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--rows") == 0)
            g_rows = qMax(1000, atoi(argv[i + 1]));
    BenchHome home;
    g_home = &home;
    g_file = home.path() + QStringLiteral("/export.xlsx");
    std::printf("Filling and reading %d rows × %d columns…\n", g_rows, kColumns);
    std::fflush(stdout);
    if (!makeList()) {
        std::fprintf(stderr, "cannot make the list\n");
        return 1;
    }
    const double listMb = statusMb("VmRSS:");
    const int rc = RunBenchmarks(argc, argv, [listMb](const RatioReporter &r) {
        r.printRatio("workbook 100 000 x 10 / libxlsxwriter", "BM_Workbook_Station", "BM_Workbook_Libxlsxwriter", 1.5);
        std::printf("MEMORY workbook export adds %.1f MB at its peak (goal: flat); the open list holds the process at "
                    "%.0f MB\n",
                    g_exportGrowthMb, listMb);
        std::printf("TIME  CSV of the list                %8.3f s (goal <= 1 s)\n", r.time("BM_Csv_Station") / 1e9);
        std::printf("TIME  Tüm Modülleri Ekle, 300 forms  %8.3f s (goal <= 1 s)\n", r.time("BM_AllModules300") / 1e9);
    });
    g_list.reset();
    g_home = nullptr;
    return rc;
}
