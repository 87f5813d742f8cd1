// List export and the rights pre-fill at hotel size, in one run:
//  1. the workbook export of an open list of 100 000 rows × 10 columns (title block, fitted widths)
//     against libxlsxwriter writing the same cells from the same dataset in the same constant-memory
//     mode (goal: ratio at most 1.5; the peak memory growth of each is printed, goal: flat);
//  2. the CSV export of the same list (goal: at most 1 s);
//  3. "Tüm Modülleri Ekle" for a group from a Users.Cfg of 300 forms (goal: at most 1 s).
#include "benchhome.h"

#include "dataset/tddset.h"
#include "security/rightsrows.h"
#include "stdforms/listexport.h"

#include <QFile>
#include <QSqlQuery>
#include <xlsxwriter.h>

namespace {

std::unique_ptr<BenchHome> g_home;
std::unique_ptr<TDDSet> g_list;
constexpr int kRows = 100000;
constexpr int kColumns = 10;
std::map<std::string, long> g_peakGrowthKb;

// The peak resident size of this process in kB, and a reset of it (Linux: clear_refs 5).
long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
// Measures what a run of "work" adds to the peak resident size.
void notePeakGrowth(const std::string &name, const std::function<void()> &work)
{
    resetPeak();
    const long before = peakKb();
    work();
    const long growth = peakKb() - before;
    long &kept = g_peakGrowthKb[name];
    kept = std::max(kept, growth);
}

void makeList()
{
    QSqlQuery q(g_home->dm()->DB->database());
    q.exec(QStringLiteral("CREATE TABLE LISTE (NO INTEGER PRIMARY KEY, ADI NVARCHAR(40), SOYADI NVARCHAR(40), "
                          "ODANO NVARCHAR(10), GIRIS DATETIME, CIKIS DATETIME, TUTAR FLOAT, ACENTA NVARCHAR(30), "
                          "ULKE NVARCHAR(20), NOTLAR NVARCHAR(60))"));
    q.exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) INSERT INTO LISTE "
            "SELECT i, 'Misafir ' || i, 'Soyadı ' || (i % 977), CAST(100 + i % 400 AS TEXT), "
            "printf('2026-%02d-%02d 14:00:00', i % 12 + 1, i % 28 + 1), printf('2026-%02d-%02d 11:00:00', i % 12 + 1, "
            "i % 28 + 1), (i % 1000) * 12.5, 'Acenta ' || (i % 50), 'Türkiye', 'Not ' || i FROM n")
            .arg(kRows));
    g_list.reset(new TDDSet(g_home->dm()->DB));
    g_list->eTableName = QStringLiteral("LISTE");
    g_list->Open();
    g_list->RecordCount();
}

WorkbookTitle title()
{
    WorkbookTitle t;
    t.enabled = true;
    t.title = QStringLiteral("Misafir Listesi");
    t.company = QStringLiteral("Demo Otel");
    t.now = QDateTime::currentDateTime();
    return t;
}

void BM_Workbook_Export(benchmark::State &state)
{
    const QString path = g_home->path() + QStringLiteral("/liste.xlsx");
    for (auto _ : state) {
        notePeakGrowth("export", [&] {
            DataSetExportSource source(*g_list);
            QString error;
            if (!WriteWorkbook(source, path, title(), &error))
                state.SkipWithError(qPrintable(error));
        });
    }
}

// The same cells straight through libxlsxwriter: the dataset's texts, the header and data formats.
void BM_Workbook_Direct(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(g_home->path() + QStringLiteral("/direkt.xlsx"));
    for (auto _ : state) {
        notePeakGrowth("direct", [&] {
            lxw_workbook_options options = {};
            options.constant_memory = LXW_TRUE;
            lxw_workbook *book = workbook_new_opt(path.constData(), &options);
            lxw_worksheet *sheet = workbook_add_worksheet(book, "Misafir Listesi");
            lxw_format *header = workbook_add_format(book);
            format_set_bold(header);
            format_set_bg_color(header, 0x004080);
            lxw_format *data = workbook_add_format(book);
            format_set_font_size(data, 8);
            format_set_bg_color(data, 0xFFFFCC);
            format_set_border(data, LXW_BORDER_THIN);
            for (int c = 0; c < kColumns; ++c)
                worksheet_write_string(sheet, 4, lxw_col_t(c), g_list->FieldName(c).toUtf8().constData(), header);
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c)
                    worksheet_write_string(sheet, lxw_row_t(5 + r), lxw_col_t(c),
                                           g_list->ValueAt(r, c).toString().toUtf8().constData(), data);
            if (workbook_close(book) != LXW_NO_ERROR)
                state.SkipWithError("workbook_close failed");
        });
    }
}

void BM_Csv_Export(benchmark::State &state)
{
    const QString path = g_home->path() + QStringLiteral("/liste.csv");
    for (auto _ : state) {
        DataSetExportSource source(*g_list);
        QString error;
        if (!WriteExport(source, ExportFormat::Csv, path, &error))
            state.SkipWithError(qPrintable(error));
    }
}

void BM_AllModules_300(benchmark::State &state)
{
    QFile cfg(g_home->path() + QStringLiteral("/Users.Cfg"));
    cfg.open(QIODevice::WriteOnly);
    for (int i = 1; i <= 300; ++i)
        cfg.write(QStringLiteral("Form %1 Listesi\r\n").arg(i).toUtf8());
    cfg.close();
    QSqlQuery q(g_home->dm()->DB->database());
    for (auto _ : state) {
        state.PauseTiming();
        q.exec(QStringLiteral("DELETE FROM USERD"));
        state.ResumeTiming();
        const RightsRowsResult r = AddAllModules(QStringLiteral("RESEPSIYON"), 2);
        if (!r.ok || r.added != 600)
            state.SkipWithError("rows not added");
    }
}

BENCHMARK(BM_Workbook_Export)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Workbook_Direct)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Csv_Export)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_AllModules_300)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void printSeconds(const RatioReporter &r, const char *label, const char *name, double goal)
{
    const double ms = r.time(name);   // the benchmarks' unit
    if (ms <= 0) {
        std::printf("TIME  %-40s    not run\n", label);
        return;
    }
    const double s = ms / 1000;
    std::printf("TIME  %-40s %6.3f s (goal <= %.1f s) %s\n", label, s, goal, s <= goal ? "ok" : "OVER GOAL");
}

}   // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_home.reset(new BenchHome());
    makeList();
    const int rc = RunBenchmarks(argc, argv, [](const RatioReporter &r) {
        r.printRatio("workbook export / libxlsxwriter direct", "BM_Workbook_Export", "BM_Workbook_Direct", 1.5);
        for (const auto &g : g_peakGrowthKb)
            std::printf("PEAK  %-40s +%ld kB resident (goal: flat)\n", ("workbook " + g.first).c_str(), g.second);
        printSeconds(r, "CSV export of 100 000 rows", "BM_Csv_Export", 1.0);
        printSeconds(r, "Tüm Modülleri Ekle, 300 forms", "BM_AllModules_300", 1.0);
    });
    g_list.reset();
    g_home.reset();
    return rc;
}
