/*
 * Checks the list export helpers and writers: the file, sheet and column-letter helpers, the
 * guards on filter conditions and table names, tab-separated round trips, and each output format
 * written from a dataset. GuestsHome builds a small MISAFIR table and opens it in a TDDSet.
 * DataSetExportSource wraps that dataset with field-to-caption pairs, and WriteExport writes one
 * file per format from it. The files are read back with splitCsv, ParseTabSeparated, xmllint and a
 * python3 openpyxl script, so those programs must be installed. The last two tests run the export
 * as a separate process through RunCtl while the home is stopped, then start the home again to
 * check the table.
 */
#include "testhome.h"

#include "core/datamodule/runvalues.h"
#include "core/dataset/tddset.h"
#include "core/grid/gridlayoutfile.h"
#include "core/stdforms/formsettings.h"
#include "core/stdforms/listexport.h"
#include "core/util/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Values that break careless writers: quotes, separators, line breaks, markup, a formula.
const QStringList nastyValues = {
    QString::fromUtf8("Şükrü \"Çağ\" ; İğde"),
    QString::fromUtf8("a\nb\tc"),
    QString::fromUtf8("<b>x</b> & y"),
    QString::fromUtf8("=SUM(A1:A2)"),
};

// A small table with a password column, open in a dataset ordered by KNO.
struct GuestsHome : TestHome {
    // Inserts one row for each entry of nastyValues, with KNO running from 1 to n. Each row gets a
    // password value of gizli plus the same number, so a leaked password column shows up as the
    // text gizli in an output file.
    GuestsHome()
    {
        exec("CREATE TABLE MISAFIR (KNO INTEGER, ADI TEXT, SIFRESI TEXT)");
        for (int i = 0; i < nastyValues.size(); ++i) {
            QString quoted = nastyValues.at(i);
            // Doubles single quotes so each value stays one SQL string literal; the loop stays
            // correct if a value with an apostrophe is added.
            quoted.replace("'", "''");
            // %1 appears twice and both are filled with i + 1, so KNO and the password suffix
            // match; e.g. the fourth value becomes KNO 4 with password gizli4.
            exec(QString("INSERT INTO MISAFIR VALUES (%1, '%2', 'gizli%1')").arg(i + 1).arg(quoted));
        }
        ds.eTableName = "MISAFIR";
        // Ordering by KNO makes row n of every output hold nastyValues[n-1], and every read-back
        // check below indexes on that.
        ds.eOrder = "KNO";
        // A failed open is only reported here and construction continues, so the later assertions
        // of the test fail with their own messages.
        EXPECT_TRUE(ds.Open());
    }
    // Built from the home's database before the constructor body runs, so the body can set its
    // table and open it.
    TDDSet ds{dm()->DB};
};

// Waits up to 60 seconds and returns standard output followed by standard error as one UTF-8
// string; exitCode, when given, receives the process exit code.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    // Standard error is appended so that a failing tool's message reaches the assertion text that
    // prints this string.
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// xmllint's --xpath answer without the line break it adds.
QString xpath(const QStringList &args, int *exitCode = nullptr)
{
    QString out = run("xmllint", args, exitCode);
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

// An unreadable or missing file gives an empty string, so a missing output fails as a content
// mismatch rather than as an exception.
QString readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// CSV as the export writes it ("v";"v";…), split back with quotes undoubled.
QVector<QStringList> splitCsv(QString text)
{
    // A leading byte order mark is dropped so the first cell still starts with its quote.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QVector<QStringList> lines;
    QStringList cells;
    int i = 0;
    // Every cell must be quoted and followed by a semicolon, the last cell of a line included, and
    // each line ends in CRLF; e.g. "1";"a";\r\n gives one line {1, a}.
    while (i < text.size()) {
        // Checked before the quote expectation so that a line end closes the collected cells
        // instead of being reported as a stray character.
        if (text.at(i) == '\r' && text.mid(i, 2) == "\r\n") {
            lines << cells;
            cells.clear();
            i += 2;
            continue;
        }
        EXPECT_EQ(text.at(i), QChar('"')) << "at " << i;
        QString cell;
        for (++i; i < text.size(); ++i) {
            if (text.at(i) == '"') {
                // Two quotes inside a cell stand for one literal quote; the extra step skips the
                // second of the pair.
                if (text.mid(i, 2) == "\"\"") {
                    cell += '"';
                    ++i;
                    continue;
                }
                break;
            }
            cell += text.at(i);
        }
        // A closing quote must be followed by a semicolon; near the end of the text mid returns
        // fewer than two characters, so a truncated file fails here.
        EXPECT_EQ(text.mid(i, 2), QString("\";"));
        i += 2;
        cells << cell;
    }
    // Cells after the last CRLF are dropped, because a line is stored only when its break is seen.
    return lines;
}

}   // namespace

// Per these cases, ExportName drops the slash, brackets, quotes, parentheses and other punctuation
// but keeps spaces, and cuts the name to 30 characters. SheetName falls back to Sheet1 when
// nothing is left, as the "()" case shows.
TEST(ListExport, NamesAndColumnLetters)
{
    struct Case {
        const char *caption, *exportName, *sheet;
    } names[] = {
        {"Rezervasyon/Giriş (2010)", "RezervasyonGiriş 2010", "RezervasyonGiriş 2010"},
        {"a,b\\c*d[e]f?g:h\"i'j", "abcdefghij", "abcdefghij"},
        {"123456789012345678901234567890XYZ", "123456789012345678901234567890", "123456789012345678901234567890"},
        {"()", "", "Sheet1"},
    };
    for (const Case &c : names) {
        EXPECT_EQ(ExportName(QString::fromUtf8(c.caption)), QString::fromUtf8(c.exportName)) << c.caption;
        EXPECT_EQ(SheetName(ExportName(QString::fromUtf8(c.caption))), QString::fromUtf8(c.sheet)) << c.caption;
    }
    // Numbers map to letters in base 26 without a zero digit, with values below 1 clamped to A and
    // values above 702 clamped to ZZ; e.g. 53 = 2*26 + 1 gives BA and 702 = 26*26 + 26 gives ZZ.
    const QVector<QPair<int, QString>> letters = {{-1, "A"},  {0, "A"},    {1, "A"},    {5, "E"},
                                                  {26, "Z"},  {27, "AA"},  {28, "AB"},  {52, "AZ"},
                                                  {53, "BA"}, {702, "ZZ"}, {703, "ZZ"}, {5000, "ZZ"}};
    for (const auto &l : letters)
        EXPECT_EQ(ColumnLetters(l.first), l.second) << l.first;

    // A caption never leaves the export folder.
    const QVector<QPair<QString, QString>> files = {{"Oda Listesi", "Oda Listesi.txt"},
                                                    {"../../etc/passwd", "_.._etc_passwd.txt"},
                                                    {"..", "Liste.txt"},
                                                    {"a\\b\nc", "a_b_c.txt"},
                                                    {"", "Liste.txt"}};
    // In these cases separators and line breaks become underscores, while an empty name or ".."
    // becomes Liste; the extension is then added and no slash is ever left.
    for (const auto &f : files) {
        EXPECT_EQ(ExportFileName(f.first, "txt"), f.second) << f.first.toStdString();
        EXPECT_FALSE(ExportFileName(f.first, "txt").contains('/'));
    }
    // In both cases the base name is upper-cased and its extension is replaced with .csv.
    EXPECT_EQ(CsvFileName("Liste.xls"), QString("LISTE.csv"));
    EXPECT_EQ(CsvFileName("rapor.rpr"), QString("RAPOR.csv"));
}

// Semicolons, comment marks and doubled quotes are accepted inside quoted text. A statement
// separator, a comment, an unclosed quote or bracket, or a parenthesis that is unbalanced or
// closed before it opens is rejected when it stands outside a literal.
TEST(ListExport, OneConditionOnly)
{
    const QVector<QPair<QString, bool>> cases = {
        {"", true},
        {"KNO > 2", true},
        {"ADI = 'a;b--c/*d' AND (KNO=1 OR KNO=2)", true},
        {"ADI = 'O''Brien'", true},
        {"[ADI] = 'x'", true},
        {"1=1; DROP TABLE MISAFIR", false},
        {"1=1 -- rest", false},
        {"1=1 /* x */", false},
        {"ADI = 'open", false},
        {"(KNO=1", false},
        {"KNO=1) OR (1=1", false},
        {"[ADI = 1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsOneCondition(c.first), c.second) << c.first.toStdString();
    // Per these cases, an underscore name is accepted, while a name that is empty, contains a
    // space or contains a bracket is rejected.
    EXPECT_TRUE(IsPlainTableName("VWFO_REZKISI"));
    EXPECT_FALSE(IsPlainTableName("USER] --"));
    EXPECT_FALSE(IsPlainTableName("a b"));
    EXPECT_FALSE(IsPlainTableName(""));
}

// Every written line must parse back unchanged, including tabs and CRLF inside a cell, empty first
// and last cells, and a value made only of two quote characters.
TEST(ListExport, TabSeparatedRoundTrip)
{
    const QVector<QStringList> lines = {nastyValues, {"", "x", ""}, {QString::fromUtf8("ıİşŞ\r\nğĞ"), "\"\""}};
    QString text;
    for (const QStringList &l : lines)
        text += TabSeparatedLine(l) + "\r\n";
    EXPECT_EQ(ParseTabSeparated(text), lines);
    // What a spreadsheet puts on the clipboard: plain cells, last line without its break.
    EXPECT_EQ(ParseTabSeparated("a\tb\nc\td"), (QVector<QStringList>{{"a", "b"}, {"c", "d"}}));
}

// Every format carries the values and never the password.
TEST(ListExport, EveryFormatCarriesTheValues)
{
    GuestsHome home;
    // SIFRESI is given a caption, yet only two columns are expected, so the source leaves the
    // password column out even when it is asked for.
    DataSetExportSource source(home.ds, {{"KNO", "No"}, {"ADI", "Adı"}, {"SIFRESI", "Şifre"}});
    ASSERT_EQ(source.columnCount(), 2);

    const QString dir = home.path() + "EXPORT/";
    QDir().mkpath(dir);
    // The title holds markup and quote characters, so the XML and HTML writers have to escape it;
    // the XML caption attribute is checked later to give it back unchanged.
    WorkbookTitle title;
    title.title = "Misafir <Liste> & \"X\"";
    // The workbook format is not written here; WorkbookReadBack covers it.
    for (ExportFormat f : {ExportFormat::Csv, ExportFormat::Text, ExportFormat::Html, ExportFormat::Xml}) {
        QString error;
        EXPECT_TRUE(WriteExport(source, f, dir + "m." + ExportExtension(f), &error, title)) << error.toStdString();
        // gizli occurs only in the password column, so its absence from every file shows that the
        // column was not written.
        EXPECT_FALSE(readFile(dir + "m." + ExportExtension(f)).contains("gizli")) << ExportExtension(f).toStdString();
    }

    const QVector<QStringList> csv = splitCsv(readFile(dir + "m.csv"));
    ASSERT_EQ(csv.size(), nastyValues.size() + 1);
    // The CSV header carries field names, while the tab-separated file read below carries the
    // captions.
    EXPECT_EQ(csv.at(0), (QStringList{"KNO", "ADI"}));
    const QVector<QStringList> text = ParseTabSeparated(readFile(dir + "m.txt"));
    ASSERT_EQ(text.size(), nastyValues.size() + 1);
    EXPECT_EQ(text.at(0), (QStringList{"No", QString::fromUtf8("Adı")}));
    // A value a spreadsheet would run as a formula comes with an apostrophe, so it shows as text.
    for (int i = 0; i < nastyValues.size(); ++i) {
        // Row i + 1 holds KNO i + 1 and the i-th value passed through SpreadsheetSafeText; the
        // header row shifts every index by one.
        EXPECT_EQ(csv.at(i + 1), (QStringList{QString::number(i + 1), SpreadsheetSafeText(nastyValues.at(i))}));
        EXPECT_EQ(text.at(i + 1), (QStringList{QString::number(i + 1), SpreadsheetSafeText(nastyValues.at(i))}));
    }
    // Keeps the formula value in the list, because without it the prefix rule would not be
    // exercised by the file checks above.
    EXPECT_TRUE(nastyValues.contains("=SUM(A1:A2)"));
    EXPECT_EQ(SpreadsheetSafeText("=SUM(A1:A2)"), "'=SUM(A1:A2)");

    // The markup files are well formed and give the values back through a real parser.
    int rc = -1;
    // xmllint exits with 0 only when the file parses. XPath row positions start at 1, which
    // matches KNO.
    for (int i = 0; i < nastyValues.size(); ++i) {
        // Unlike CSV and text, the markup files are expected to give back the raw value, with no
        // apostrophe prefix, once xmllint has resolved the escapes.
        const QString xml =
            xpath({"--xpath", QString("string(//row[%1]/cell[@field='ADI'])").arg(i + 1), dir + "m.xml"}, &rc);
        EXPECT_EQ(rc, 0) << xml.toStdString();
        EXPECT_EQ(xml, nastyValues.at(i));
        const QString html =
            xpath({"--html", "--xpath", QString("string(//tbody/tr[%1]/td[2])").arg(i + 1), dir + "m.html"}, &rc);
        EXPECT_EQ(rc, 0) << html.toStdString();
        EXPECT_EQ(html, nastyValues.at(i));
    }
    EXPECT_EQ(xpath({"--xpath", "string(/list/@caption)", dir + "m.xml"}), title.title);
    EXPECT_TRUE(readFile(dir + "m.xml").startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(readFile(dir + "m.html").contains("<meta charset=\"utf-8\">"));
}

// The workbook read back with openpyxl: title block, formats, widths, values as text.
TEST(ListExport, WorkbookReadBack)
{
    GuestsHome home;
    DataSetExportSource source(home.ds, {{"KNO", "No"}, {"ADI", "Adı"}});
    WorkbookTitle title;
    title.enabled = true;
    // The caption has outer spaces and characters a sheet name drops. The sheet name keeps the
    // spaces but loses the slash and parentheses, while cell A3 shows the caption trimmed but
    // otherwise unchanged.
    title.title = QString::fromUtf8(" Rezervasyon/Giriş (2010) ");
    title.company = "Demo Otel";
    // A fixed time makes the header cells comparable: B1 expects the date as dd.MM.yyyy and B2 the
    // time as HH:mm:ss.
    title.now = QDateTime(QDate(2026, 3, 5), QTime(14, 5, 6));
    const QString path = home.path() + "m.xlsx";
    QString error;
    ASSERT_TRUE(WriteExport(source, ExportFormat::Workbook, path, &error, title)) << error.toStdString();

    // Prints one JSON object holding the sheet name, merged ranges, last row and column widths.
    // For a fixed set of cells it also gives value, type, font, colours, fill, left border and
    // alignment; fill is null when the cell has no fill type.
    const char *script = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
def cell(ref):
    c = ws[ref]
    return {"v": c.value, "t": c.data_type, "font": c.font.name, "size": c.font.sz, "bold": bool(c.font.b),
            "color": str(c.font.color.rgb) if c.font.color is not None else None,
            "fill": str(c.fill.fgColor.rgb) if c.fill.fill_type else None,
            "border": c.border.left.style, "align": c.alignment.horizontal}
out = {"sheet": ws.title, "merged": [str(r) for r in ws.merged_cells.ranges], "rows": ws.max_row,
       "widths": {k: v.width for k, v in ws.column_dimensions.items()},
       "cells": {r: cell(r) for r in ["A1", "B1", "A2", "B2", "A3", "A5", "B5", "A6", "B6", "B9"]}}
print(json.dumps(out))
)";
    int rc = -1;
    // Passes the script through -c with the workbook path as its first argument, so openpyxl must
    // be importable by /usr/bin/python3.
    const QString out = run("/usr/bin/python3", {"-c", script, path}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(out.toUtf8()).object();
    const QJsonObject cells = o["cells"].toObject();
    const auto c = [&](const char *ref) { return cells[ref].toObject(); };
    EXPECT_EQ(o["sheet"].toString(), QString::fromUtf8(" RezervasyonGiriş 2010 "));
    // Only the title in row 3 is merged, and it spans both data columns.
    EXPECT_EQ(o["merged"].toArray(), QJsonArray({"A3:B3"}));
    // Rows 1 to 3 form the title block, row 4 is empty, row 5 holds the captions and data starts
    // at row 6; with four values the last row is 9.
    EXPECT_EQ(o["rows"].toInt(), 5 + nastyValues.size());
    EXPECT_EQ(c("A1")["v"].toString(), "Korvane");
    EXPECT_EQ(c("A1")["size"].toDouble(), 8);
    EXPECT_EQ(c("B1")["v"].toString(), "05.03.2026");
    EXPECT_EQ(c("B1")["align"].toString(), "right");
    EXPECT_EQ(c("A2")["v"].toString(), "Demo Otel");
    EXPECT_EQ(c("B2")["v"].toString(), "14:05:06");
    EXPECT_EQ(c("A3")["v"].toString(), QString::fromUtf8("Rezervasyon/Giriş (2010)"));
    EXPECT_EQ(c("A3")["size"].toDouble(), 14);
    EXPECT_EQ(c("A3")["color"].toString(), "FF000080");
    EXPECT_EQ(c("A3")["align"].toString(), "center");
    EXPECT_EQ(c("B5")["v"].toString(), QString::fromUtf8("Adı"));
    EXPECT_EQ(c("A5")["font"].toString(), "Arial");
    EXPECT_TRUE(c("A5")["bold"].toBool());
    EXPECT_EQ(c("A5")["color"].toString(), "FFFFFFFF");
    EXPECT_EQ(c("A5")["fill"].toString(), "FF004080");
    EXPECT_EQ(c("B6")["v"].toString(), nastyValues.at(0));
    // KNO reads back as the string "1", because toString on a JSON number would give an empty
    // string, so numbers are written as text as well.
    EXPECT_EQ(c("A6")["v"].toString(), "1");
    EXPECT_EQ(c("B6")["font"].toString(), "Arial");
    EXPECT_EQ(c("B6")["size"].toDouble(), 8);
    EXPECT_EQ(c("B6")["fill"].toString(), "FFFFFFCC");
    EXPECT_EQ(c("B6")["border"].toString(), "thin");
    // A value that looks like a formula stays text.
    EXPECT_EQ(c("B9")["v"].toString(), "=SUM(A1:A2)");
    // Type s is openpyxl's string type, and unlike in CSV and text the value carries no leading
    // apostrophe.
    EXPECT_EQ(c("B9")["t"].toString(), "s");
    // Widths fitted to the longest text of each column.
    const QJsonObject widths = o["widths"].toObject();
    // A ends up narrower than B because the numbers are shorter than the names, and B is at least
    // as wide as the character count of the first value.
    EXPECT_GT(widths["B"].toDouble(), widths["A"].toDouble());
    EXPECT_GE(widths["B"].toDouble(), nastyValues.at(0).size());

    // "Excelde Background Renkleri Kullan" off: titles and data on white, the titles in black.
    title.backgrounds = false;
    // Overwrites the same path, so the second read-back sees only the new setting.
    ASSERT_TRUE(WriteExport(source, ExportFormat::Workbook, path, &error, title)) << error.toStdString();
    const QJsonObject white = QJsonDocument::fromJson(run("/usr/bin/python3", {"-c", script, path}, &rc).toUtf8())
                                  .object()["cells"]
                                  .toObject();
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(white["A5"].toObject()["fill"].toString(), "FFFFFFFF");
    EXPECT_EQ(white["A5"].toObject()["color"].toString(), "FF000000");
    EXPECT_EQ(white["B6"].toObject()["fill"].toString(), "FFFFFFFF");
    // Borders stay when backgrounds are off.
    EXPECT_EQ(white["B6"].toObject()["border"].toString(), "thin");
}

TEST(ListExport, FailureLeavesNoFile)
{
    GuestsHome home;
    DataSetExportSource source(home.ds);
    // A folder that is a file: no one can write below it, root included.
    const QString locked = home.path() + "locked/";
    // Creates an empty file named locked, so every path under locked/ has a file where a folder
    // should be.
    QFile(home.path() + "locked").open(QIODevice::WriteOnly);
    for (ExportFormat f : {ExportFormat::Csv, ExportFormat::Workbook}) {
        QString error;
        EXPECT_FALSE(WriteExport(source, f, locked + "x." + ExportExtension(f), &error));
        // The error text has to name the folder that could not be written.
        EXPECT_TRUE(error.contains(locked)) << error.toStdString();
        // No .part file may remain either, so a failed write leaves neither the target nor a
        // partial file.
        EXPECT_FALSE(QFileInfo::exists(locked + "x." + ExportExtension(f) + ".part"));
    }
}

// A long list read in pages is exported whole, through kartbasctl as a scheduled export runs it.
TEST(ListExport, CtlExportsAPagedListWhole)
{
    TestHome home;
    home.exec("CREATE TABLE BUYUK (NO INTEGER, ADI TEXT, SIFRESI TEXT)");
    // The recursive CTE inserts rows 1 to 100000, all with the same password value, so the export
    // has to read well past any page size.
    home.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<100000) "
              "INSERT INTO BUYUK SELECT i, 'Misafir ' || i, 'gizli' FROM n");
    // The home is stopped so the separate process works on the database alone; it is started again
    // before the table is queried.
    home.stop();
    const QString out = home.path() + "buyuk.csv";
    const QString empty = home.path() + "empty";
    // Creates an empty file to serve as the password file for user S.
    QFile(empty).open(QIODevice::WriteOnly);
    CtlResult r = RunCtl({"--home", home.path(), "--user", "S", "--password-file", empty, "export", "--table", "BUYUK",
                          "--format", "csv", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QString text = readFile(out);
    // The count is 100000 data lines plus the header, each ending in CRLF.
    EXPECT_EQ(text.count("\r\n"), 100001);
    // The last row being present shows the export did not stop at a page boundary.
    EXPECT_TRUE(text.contains("\"100000\";\"Misafir 100000\";\r\n"));
    EXPECT_FALSE(text.contains("gizli"));

    // A filter keeps its rows; a second statement, a strange table or a format nobody knows is refused.
    r = RunCtl({"--home", home.path(), "--user", "S", "--password-file", empty, "export", "--table", "BUYUK",
                "--filter", "NO > 99998", "--format", "xml", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // NO > 99998 keeps rows 99999 and 100000, so exactly two row elements are expected.
    EXPECT_EQ(readFile(out).count("<row>"), 2);
    // Each call must exit non-zero and print a message. The cases are a second statement in the
    // filter, a table name that breaks out of its brackets, a missing table, an unknown format and
    // an output folder that does not exist.
    const QVector<QStringList> refused = {
        {"--table", "BUYUK", "--filter", "1=1; DELETE FROM BUYUK", "--format", "csv", "--out", out},
        {"--table", "BUYUK] --", "--format", "csv", "--out", out},
        {"--table", "YOKTABLO", "--format", "csv", "--out", out},
        {"--table", "BUYUK", "--format", "pdf", "--out", out},
        {"--table", "BUYUK", "--format", "csv", "--out", home.path() + "no/such/folder/x.csv"},
    };
    for (const QStringList &args : refused) {
        r = RunCtl(QStringList{"--home", home.path(), "--user", "S", "--password-file", empty, "export"} + args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_FALSE((r.out + r.err).trimmed().isEmpty()) << args.join(' ').toStdString();
    }
    home.start();
    // All rows are still there, so the filter carrying DELETE never ran.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM BUYUK"), "100000");
    // Wrong password: nothing is written.
    QFile::remove(out);
    QFile pw(home.path() + "pw");
    pw.open(QIODevice::WriteOnly);
    // A non-empty password, unlike the empty file that logged in above, so the login is expected
    // to fail.
    pw.write("yanlis\n");
    pw.close();
    r = RunCtl({"--home", home.path(), "--user", "S", "--password-file", home.path() + "pw", "export", "--table",
                "BUYUK", "--format", "csv", "--out", out});
    EXPECT_NE(r.exitCode, 0);
    // The earlier output was removed first, so its absence shows this run wrote nothing.
    EXPECT_FALSE(QFile::exists(out));
}

// kartbasctl exports a table's list as its form lists it: the form's conditions, its columns and
// captions, and the columns the person's layout shows, in that order.
TEST(ListExport, CtlExportsTheListAsItsFormShowsIt)
{
    TestHome home;
    // S gets an empty password to match the empty password file. ALI's password gizli and the
    // RESEPSIYON row are values the USER export must leave out.
    home.exec("INSERT INTO [USER] (KODU, ADI, SIFRESI, YETKISI, YGRUBU) VALUES ('S', 'Sistem', '', 7, 0), "
              "('ALI', 'Ali', 'gizli', 3, 0), ('RESEPSIYON', 'Resepsiyon', NULL, 2, 1)");
    home.exec("CREATE TABLE KASA (NO INTEGER, AD TEXT, TUTAR FLOAT)");
    home.exec("INSERT INTO KASA VALUES (1, 'Bir', 10), (2, 'İki', 20), (3, 'Üç', 30)");
    // The FKasa form lists KASA with NO and AD, keeps NO>1 and sorts by NO descending, and the
    // KASA export has to follow all three.
    home.exec("INSERT INTO FORMLAR (FORMADI, CAPTION, ETABLENAME, ECOLUMNS, EFILTER, EORDER) VALUES ('FKasa', "
              "'Kasa Listesi', 'KASA', 'NO, AD', 'NO>1', 'NO DESC')");
    // The user code is S only while the layout file path is taken, matching the user the export
    // runs as; the user values are reset right after.
    User().userCode = "S";   // the layout of the user who exports
    IniFile ini(LayoutFilePath("FKasa"));
    User() = UserValues();
    GridLayoutFile layout;
    // AD is placed first and shown, NO second and hidden, so the export carries only AD although
    // the form lists NO, AD.
    layout.columns = {{"AD", -1, 100, true}, {"NO", -1, 60, false}};
    WriteGridLayout(ini, "DBG", layout);
    ASSERT_TRUE(ini.save());
    home.stop();
    const QString empty = home.path() + "empty";
    QFile(empty).open(QIODevice::WriteOnly);
    // Writes to <home>/<table>.<format> and returns the file's text, which is empty if nothing was
    // written.
    const auto run = [&](const QString &table, const QString &format) {
        const QString out = home.path() + table + "." + format;
        const CtlResult r = RunCtl({"--home", home.path(), "--user", "S", "--password-file", empty, "export", "--table",
                                    table, "--format", format, "--out", out});
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        return readFile(out);
    };
    const QString users = run("USER", "csv");
    // The USER list comes in its form's column order, with field names as the CSV header.
    EXPECT_TRUE(users.startsWith("\"KODU\";\"ADI\";\"GOREVI\";\"DEPT\";\"YETKISI\";\"DIL\";\"GRUBU\";\"SKODU\";"
                                 "\"YGRUBU\";\"SUBEID\";\"ONBURO\";"))
        << users.left(200).toStdString();
    EXPECT_TRUE(users.contains("\"ALI\";\"Ali\";"));
    for (const char *absent : {"SIFRESI", "USERID", "DEPOID", "gizli", "RESEPSIYON"})
        EXPECT_FALSE(users.contains(absent)) << absent;
    // HTML headers carry captions, so a caption such as Yetki Grubu appears there.
    EXPECT_TRUE(run("USER", "html").contains("Yetki Grubu"));
    // Only AD is kept, NO>1 drops Bir, and NO DESC puts Üç before İki.
    EXPECT_EQ(run("KASA", "csv"), QString::fromUtf8("\"AD\";\r\n\"Üç\";\r\n\"İki\";\r\n"));
}
