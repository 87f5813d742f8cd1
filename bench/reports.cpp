// Text reports: PrintTemplate's interpreter writing 10 000 and 100 000 rows (6 fields, 2 sums, 200
// groups) to a file against QTextStream writing the same lines, the growth from 10 000 to 100 000
// rows, and 1 MB of raw print through a real cupsd to a loopback printer.
#include "loopbackcups.h"
#include "ratioreporter.h"

#include "core/reports/rawprint.h"
#include "core/reports/templatefiles.h"
#include "core/reports/templateinterpreter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextStream>

namespace {

// Owned by main and set before any benchmark runs; holds the filled report, the baseline file and
// the file sent to the printer.
QTemporaryDir *g_dir = nullptr;
// Stays null when cupsd or its queue could not be set up, and rawPrint1MB then skips instead of
// failing.
LoopbackCups *g_cups = nullptr;
const QStringList g_template = {QStringLiteral("Gece Raporu [PYETKILI  ]"),
                                QStringLiteral(" Grup   Oda   Ad          Adet  Tutar"),
                                QStringLiteral(" ------ ----- ----------- ----- ----------"),
                                QStringLiteral("{[^GRUP ][ODA  ][ADI        ][+ADET][$TUTAR    ][>NOT ]}")};

TableReportRows makeRows(int count)
{
    QVector<TableReportRows::Column> columns = {
        {QStringLiteral("GRUP"), ReportValueKind::Text},      {QStringLiteral("ODA"), ReportValueKind::Text},
        {QStringLiteral("ADI"), ReportValueKind::Text},       {QStringLiteral("ADET"), ReportValueKind::Integer},
        {QStringLiteral("TUTAR"), ReportValueKind::Currency}, {QStringLiteral("NOT"), ReportValueKind::Text}};
    QVector<QVariantList> rows;
    // Splits the rows into 200 equal groups: for 10 000 rows perGroup is 50, so row 120 gets 120 /
    // 50 = 2 and the label "G002".
    const int perGroup = count / 200;
    for (int i = 0; i < count; ++i)
        rows.append({QStringLiteral("G%1").arg(i / perGroup, 3, 10, QLatin1Char('0')), QString::number(100 + i % 400),
                     QStringLiteral("Misafir Şükrü %1").arg(i), qint64(1 + i % 3), 12.5 * (i % 17),
                     QStringLiteral("ok")});
    return TableReportRows(columns, rows);
}

// Fixed locale, user, program date and clock, so every filling of the template yields the same
// lines in both benchmarks.
TemplateSettings settings()
{
    TemplateSettings s;
    s.templateName = QStringLiteral("GECE.RPR");
    s.locale = QLocale(QLocale::Turkish, QLocale::Turkey);
    s.userCode = QStringLiteral("S");
    s.programDate = QDate(2026, 3, 5);
    s.now = QDateTime(QDate(2026, 3, 5), QTime(23, 0));
    return s;
}

void printTemplate(benchmark::State &state)
{
    // The rows are built outside the timed loop, so only the filling and the writing are measured.
    TableReportRows rows = makeRows(int(state.range(0)));
    const TemplateSettings s = settings();
    const QString path = g_dir->filePath(QStringLiteral("gece.txt"));
    for (auto _ : state) {
        const TemplateResult result = FillTemplate(g_template, &rows, &rows, s);
        // WriteOnly truncates the file, so each iteration leaves only its own output behind.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(WindowsTurkishText(result.lines));
    }
}

// The same lines, written by QTextStream in the same code page.
void textStreamBaseline(benchmark::State &state)
{
    TableReportRows rows = makeRows(int(state.range(0)));
    // The template is filled once, outside the loop, so this timing is only the writing of the
    // finished lines, the part PrintTemplate adds its interpretation to.
    const QStringList lines = FillTemplate(g_template, &rows, &rows, settings()).lines;
    const QString path = g_dir->filePath(QStringLiteral("baseline.txt"));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QTextStream out(&file);
        out.setCodec(QTextCodec::codecForName("windows-1254"));
        for (const QString &line : lines)
            out << line << "\r\n";
    }
}

void rawPrint1MB(benchmark::State &state)
{
    if (!g_cups) {
        state.SkipWithError("no cupsd");
        return;
    }
    // The 1 MB file is written once, before the loop, and every iteration prints that same file.
    const QString path = g_dir->filePath(QStringLiteral("Dokum0.Txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(1024 * 1024, 'x'));
    file.close();
    // Counts the jobs sent so far: waitForJobs gets the running total and must return that many,
    // the last one being the full 1 MB.
    size_t jobs = 0;
    for (auto _ : state) {
        RawPrinter printer;
        printer.FileName = path;
        printer.PrinterName = QStringLiteral("kartbas-bench");
        QString error;
        if (!printer.Print(&error)) {
            // Static, so the text is still alive after this scope ends, since SkipWithError gets
            // only its pointer.
            static std::string message;
            message = error.toStdString();
            state.SkipWithError(message.c_str());
            return;
        }
        // Until the printer has the whole job.
        ++jobs;
        const std::vector<QByteArray> received = g_cups->waitForJobs(jobs);
        if (received.size() != jobs || received.back().size() != 1024 * 1024) {
            state.SkipWithError("the printer did not get the job");
            return;
        }
    }
}

// The two arguments give the names BM_PrintTemplate/10000 and BM_PrintTemplate/100000 that main
// compares.
BENCHMARK(printTemplate)
    ->Name("BM_PrintTemplate")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
// Run only at 10 000 rows, the one size compared against PrintTemplate.
BENCHMARK(textStreamBaseline)->Name("BM_TextStream")->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);
// Three jobs in one repetition, so the job count in rawPrint1MB goes 1, 2, 3 against the same
// queue.
BENCHMARK(rawPrint1MB)->Name("BM_RawPrint1MB")->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(1);

}   // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    LoopbackCups cups;
    // The queue name has to match the PrinterName set in rawPrint1MB.
    if (cups.ok() && cups.addQueue(QStringLiteral("kartbas-bench")))
        g_cups = &cups;
    else
        std::printf("no loopback printer: %s\n", qPrintable(cups.why()));
    const int rc = RunBenchmarks(argc, argv, [](const RatioReporter &r) {
        r.printRatio("PrintTemplate 10 000 rows / QTextStream", "BM_PrintTemplate/10000", "BM_TextStream/10000", 10);
        // Ten times the rows at linear cost gives a ratio near 10; the goal of 12 leaves some
        // room.
        r.printRatio("PrintTemplate 100 000 / 10 000 rows", "BM_PrintTemplate/100000", "BM_PrintTemplate/10000", 12);
        // The benchmark's unit is milliseconds, so the time is divided by 1e3 to print seconds.
        const double ms = r.time("BM_RawPrint1MB");
        std::printf("TIME  raw print of 1 MB to the loopback queue %8.3f s (goal <= 2 s)\n", ms / 1e3);
    });
    // Cleared before cups goes out of scope at the end of main.
    g_cups = nullptr;
    return rc;
}
