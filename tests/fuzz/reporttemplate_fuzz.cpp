// The template interpreter on any template text and any row values. The input is the template, a
// line "----", then the rows as TableReportRows::fromText reads them (the first line the columns);
// its first byte chooses the template's extension and the answer to the missing-field question.
// Whatever the input: the interpreter ends, an aborted print has no lines, a value never brings a
// control character into a line (only the template's own printer commands do), and the raw print
// of the lines ends with its final form feed.
#include "fuzzsupport.h"

#include "core/reports/rawprint.h"
#include "core/reports/reportrows.h"
#include "core/reports/templatefiles.h"
#include "core/reports/templateinterpreter.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    const std::uint8_t choice = data[0];
    const QString text = FromWindowsTurkish(FuzzBytes(data + 1, size - 1));
    const int split = text.indexOf(QStringLiteral("\n----\n"));
    const QString templateText = split < 0 ? text : text.left(split);
    const QString rowsText = split < 0 ? QString() : text.mid(split + 6);
    static const char *const names[] = {"RAPOR.RPR", "LISTE.LST", "FORM.RPF", "FMIZAN.LST", "YEVDEF.RPR", "X.TXT"};
    TemplateSettings s;
    s.templateName = QLatin1String(names[choice % 6]);
    s.locale = QLocale(QLocale::Turkish, QLocale::Turkey);
    s.userCode = QStringLiteral("S");
    s.programDate = QDate(2026, 3, 5);
    s.now = QDateTime(QDate(2026, 3, 5), QTime(14, 0));
    s.boldByFontField = choice & 0x40;
    s.conditionsText = (choice & 0x20) ? QStringLiteral(" Koşullar : A: 1 .. 2, ") : QString();
    s.askYesNo = [&](const QString &) { return !(choice & 0x80); };
    int infos = 0;
    s.showInfo = [&](const QString &) { ++infos; };
    TableReportRows rows = TableReportRows::fromText(rowsText);
    // Rows of at most a few hundred lines keep each run short.
    if (rows.rowCount() > 300)
        return 0;
    QStringList lines = templateText.split(QLatin1Char('\n'));
    rows.first();
    const TemplateResult result = FillTemplate(lines, &rows, &rows, s);
    if (result.aborted)
        FUZZ_CHECK(result.lines.isEmpty(), QStringLiteral("an aborted print has lines"));
    bool controlInTemplate = templateText.contains(QLatin1Char('<')) || s.boldByFontField;
    for (const QChar c : templateText)
        controlInTemplate = controlInTemplate || (c.unicode() < 0x20 && c != QLatin1Char('\n'));
    if (!controlInTemplate)
        for (const QString &line : result.lines)
            for (const QChar c : line)
                FUZZ_CHECK(c.unicode() >= 0x20, QStringLiteral("control character in: ") + line);
    if (!result.lines.isEmpty()) {
        const QByteArray bytes = RawPrintBytes(result.lines, result.header1, result.header2, RawPrintSettings());
        FUZZ_CHECK(bytes.endsWith("\f\r\n"), QStringLiteral("no final form feed"));
    }
    return 0;
}
