// PrintTemplate on a station home: the template of Tsr/ with its own statement on the real
// database, and where the lines go for each output kind (an output nobody provides says so).
#include "testhome.h"

#include "core/datamodule/runvalues.h"
#include "core/datamodule/paramstore.h"
#include "core/reports/printersettings.h"
#include "core/reports/printtemplate.h"
#include "core/reports/rawprint.h"
#include "core/reports/reportservices.h"
#include "core/reports/templatefiles.h"

#include <QDir>
#include <QFile>

namespace {

// Writes a template file into Tsr/ under the test home, creating the folder first so the open can
// succeed, and encodes the lines with WindowsTurkishText. An ASSERT here returns only from this
// helper, so a failed open leaves the calling test running without the file.
void writeTemplate(const TestHome &home, const QString &name, const QStringList &lines)
{
    QDir().mkpath(home.path() + QStringLiteral("Tsr"));
    QFile f(home.path() + QStringLiteral("Tsr/") + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(WindowsTurkishText(lines));
}

// Seeds three rooms and sets user code S. Writes ODALAR.RPR: a title, a line of 15 '>' ahead of
// the SQL statement, a column header and the field line that repeats per row. Every PrintTemplate
// test below starts from this state.
struct RoomsHome : TestHome {
    RoomsHome()
    {
        exec("DELETE FROM KAPIKILITODALAR");
        exec("INSERT INTO KAPIKILITODALAR (ODANO, LOCKNO) VALUES ('101', '0101'), ('102', '0102'), ('103', '0103')");
        User().userCode = QStringLiteral("S");
        // The run values are reset here and again in the destructor, so that a queryCondition set
        // by one test cannot narrow the rows of the next.
        ReportRun() = ReportRunValues();
        writeTemplate(*this, QStringLiteral("ODALAR.RPR"),
                      {QStringLiteral("Oda Listesi"), QString(15, QLatin1Char('>')),
                       QStringLiteral("SELECT ODANO, LOCKNO FROM KAPIKILITODALAR WHERE ODANO<>'' ORDER BY ODANO"),
                       QStringLiteral(" Oda   Kilit"), QStringLiteral("{[ODANO][LOCKNO ]}")});
    }
    ~RoomsHome() { ReportRun() = ReportRunValues(); }
};

// Builds the lines the template should produce: the title, the header, one row per room, then the
// trailer lines with the row count.
QStringList roomLines(const QStringList &rooms)
{
    QStringList lines = {QStringLiteral("Oda Listesi"), QStringLiteral(" Oda   Kilit")};
    // Each row is a space, the room padded to 7, "0" plus the room padded to 9, and a space, so 18
    // characters in all. For example "101" gives " 101    0101      ", which is why the blank
    // trailer line is 18 spaces.
    for (const QString &room : rooms)
        lines << " " + room.leftJustified(7) + ("0" + room).leftJustified(9) + " ";
    // The count is right-aligned in 5 characters, so three rooms give " Listelenen    3".
    lines << QStringLiteral(" ================") << QString(18, QLatin1Char(' ')) << QStringLiteral(" ")
          << QStringLiteral(" _______________") << QStringLiteral(" Listelenen%1").arg(rooms.size(), 5)
          << QStringLiteral(" ");
    return lines;
}

// The first fill uses only the template's own statement. The second adds a query-form condition
// that removes room 101. It is called with the lowercase name and still finds ODALAR.RPR.
TEST(PrintTemplate, TheTemplatesOwnQueryWithTheQueryFormsCondition)
{
    RoomsHome home;
    TemplateResult result;
    QString error;
    ASSERT_TRUE(FillTemplateFile(QStringLiteral("ODALAR.RPR"), nullptr, nullptr, &result, &error))
        << error.toStdString();
    EXPECT_EQ(result.lines, roomLines({"101", "102", "103"}));
    ReportRun().queryCondition = QStringLiteral("ODANO >= '102'");
    ASSERT_TRUE(FillTemplateFile(QStringLiteral("odalar.rpr"), nullptr, nullptr, &result, &error));
    EXPECT_EQ(result.lines, roomLines({"102", "103"}));
}

// The DELETE statement is not executed, yet FillTemplateFile still returns true. The refusal is
// reported through a dialog message rather than through the error string.
TEST(PrintTemplate, ATemplateStatementThatChangesDataIsNotRun)
{
    RoomsHome home;
    writeTemplate(
        home, QStringLiteral("SIL.RPR"),
        {QString(15, QLatin1Char('>')), QStringLiteral("DELETE FROM KAPIKILITODALAR"), QStringLiteral("{[ODANO]}")});
    TemplateResult result;
    QString error;
    ASSERT_TRUE(FillTemplateFile(QStringLiteral("SIL.RPR"), nullptr, nullptr, &result, &error));
    // The table still holds the three rows RoomsHome inserted, which shows the DELETE never
    // reached the database.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM KAPIKILITODALAR"), QStringLiteral("3"));
    EXPECT_TRUE(home.dialogs().messages().join('\n').contains(QStringLiteral("yalnızca bir sorgu")));
}

// A plain missing name is reported with its full path under Tsr/. A name that climbs out with
// "../" is reported as it was given, with no home path in front of it.
TEST(PrintTemplate, AMissingTemplateNamesItsPath)
{
    RoomsHome home;
    TemplateResult result;
    QString error;
    EXPECT_FALSE(FillTemplateFile(QStringLiteral("YOK.RPR"), nullptr, nullptr, &result, &error));
    EXPECT_EQ(error, home.path() + QStringLiteral("Tsr/YOK.RPR Form Dosyasi Bulunamadi"));
    EXPECT_FALSE(FillTemplateFile(QStringLiteral("../Database.Ini"), nullptr, nullptr, &result, &error));
    EXPECT_EQ(error, QStringLiteral("../Database.Ini Form Dosyasi Bulunamadi"));
}

// Stands in for the report viewer and keeps only the caption and lines passed to showReport; the
// other two arguments are ignored.
struct CollectingViewer : ReportViewer {
    QString caption;
    QStringList lines;
    void showReport(const QString &c, const QStringList &l, const QString &, const QString &) override
    {
        caption = c;
        lines = l;
    }
};

TEST(PrintTemplate, EachOutputKindGoesWhereItSaysOrSaysItCannot)
{
    RoomsHome home;
    PrintRequest request;
    request.templateName = QStringLiteral("ODALAR.RPR");
    QString error;

    // Kind 0 routes an .RPR to the viewer (see the routing table below). With no viewer provided,
    // the call fails with the message; inside the block it succeeds.
    SetOutputKind(0);
    EXPECT_FALSE(PrintTemplate(request, &error));
    EXPECT_EQ(error, QStringLiteral("Rapor Çiktisi bu programda kullanılamıyor"));
    CollectingViewer viewer;
    {
        ScopedService<ReportViewer> provided(viewer);
        EXPECT_TRUE(PrintTemplate(request, &error));
    }
    EXPECT_EQ(viewer.caption, QStringLiteral("ODALAR.RPR"));
    EXPECT_EQ(viewer.lines, roomLines({"101", "102", "103"}));

    // Kind 1 routes to the designed list, and this test provides no such output.
    SetOutputKind(1);
    EXPECT_FALSE(PrintTemplate(request, &error));
    EXPECT_EQ(error, QStringLiteral("Ekran II bu programda kullanılamıyor"));

    // Kind 3 routes to a file. The bytes written equal WindowsTurkishText of the expected lines,
    // the same encoding used for template files.
    SetOutputKind(3);
    request.outputFile = home.path() + QStringLiteral("oda.txt");
    EXPECT_TRUE(PrintTemplate(request, &error)) << error.toStdString();
    QFile out(request.outputFile);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), WindowsTurkishText(roomLines({"101", "102", "103"})));

    // Kind 9 routes to raw printing, which is likewise not provided here.
    SetOutputKind(9);
    EXPECT_FALSE(PrintTemplate(request, &error));
    EXPECT_EQ(error, QStringLiteral("Yazici Seçimi bu programda kullanılamıyor"));

    // A form template never stays on kinds other than raw printing: the run goes on with the viewer.
    writeTemplate(home, QStringLiteral("FORM.RPF"), {QStringLiteral("Fatura")});
    // Kind 3 with an .RPF goes to the viewer. The viewer's scope has ended, so the call returns
    // false and the output kind has been set back to 0.
    SetOutputKind(3);
    request.templateName = QStringLiteral("FORM.RPF");
    EXPECT_FALSE(PrintTemplate(request, &error));
    EXPECT_EQ(OutputKind(), 0);
}

// The route depends on the template's extension, compared without regard to case, on the output
// kind and on the folio value. In these rows a .txt follows .RPR for kind 5. A folio value from 1
// to 4 picks the route even when the kind is 0. TCIN.RPF with kind 9 goes to the viewer, while
// A.RPF with the same kind prints raw.
TEST(PrintTemplate, RoutingByTemplateAndKind)
{
    using R = ReportOutput;
    struct Case {
        const char *name;
        int kind;
        int folio;
        ReportOutput output;
    } cases[] = {
        {"A.RPR", 0, 0, R::Viewer},
        {"A.RPR", 1, 0, R::DesignedList},
        {"A.RPR", 2, 0, R::Spreadsheet},
        {"A.RPR", 3, 0, R::File},
        {"A.RPR", 5, 0, R::Xml},
        {"A.RPR", 9, 0, R::RawPrint},
        {"a.txt", 5, 0, R::Xml},
        {"A.LST", 1, 0, R::DesignedList},
        {"A.lst", 5, 0, R::DesignedReport},
        {"A.LST", 9, 0, R::None},
        {"A.RPF", 1, 0, R::Viewer},
        {"A.rpf", 5, 0, R::None},
        {"A.RPF", 9, 0, R::RawPrint},
        {"A.RPR", 4, 0, R::Chart},
        {"A.RPR", 7, 0, R::DesignedReport},
        {"TCIN.RPF", 9, 0, R::Viewer},
        {"ffatura.rpf", 0, 1, R::RawPrint},
        {"OZFAT.RPF", 0, 2, R::Viewer},
        {"OZFAT.RPF", 0, 3, R::Spreadsheet},
        {"TCIN.RPF", 0, 4, R::File},
    };
    // The name and kind are streamed so a failing row can be identified among rows that share a
    // name.
    for (const Case &c : cases)
        EXPECT_EQ(RouteReport(QLatin1String(c.name), c.kind, c.folio), c.output) << c.name << " " << c.kind;
}

}   // namespace

namespace {

// Every printing parameter has its default on a new workstation, and a stored value wins.
TEST(PrintTemplate, PrinterParametersAndTheirDefaults)
{
    // A fresh home has no stored printer parameters, so every value read below is the default.
    TestHome home;
    ReportPrinterSettings s = ReportPrinterSettings::fromParameters();
    EXPECT_EQ(s.windowsLines, 75);
    EXPECT_EQ(s.windowsFontSize, 9);
    EXPECT_EQ(s.windowsFont, QStringLiteral("Courier New"));
    EXPECT_EQ(s.landscapeWidth, 105);
    EXPECT_TRUE(s.fixedPitch);
    EXPECT_FALSE(s.printThroughTextControl);
    EXPECT_EQ(s.screenFont, QStringLiteral("Courier"));
    EXPECT_EQ(s.screenFontSize, 9);
    EXPECT_EQ(s.boldCommand, QStringLiteral("027014"));
    EXPECT_EQ(s.condensedCommand, QStringLiteral("027015"));
    EXPECT_EQ(s.folioOutput, 0);
    EXPECT_FALSE(s.boldByFontField);
    EXPECT_EQ(s.boldOn, 71);
    EXPECT_EQ(s.boldOff, 72);
    EXPECT_TRUE(s.rowCountTrailer);
    RawPrintSettings raw = RawPrintSettings::fromParameters();
    EXPECT_TRUE(raw.condensed);
    EXPECT_EQ(raw.pageLines, 55);
    EXPECT_TRUE(raw.finalFormFeed);

    // "yok" is not a number, and the DOS line count it stands in for reads back as 0.
    WriteComputerParam("Printer", QStringLiteral("DOS Çıktı Satır Sayısı"), "yok");
    WriteComputerParam("Printer", QStringLiteral("Windows Çıktısında Satır Sayısı"), "60");
    WriteComputerParam("Printer", FolioOutputKey(), "1");
    // The cache is cleared so the reads below see the values just written instead of the defaults
    // read above.
    home.dm()->ClearParameterCache();
    EXPECT_EQ(RawPrintSettings::fromParameters().pageLines, 0);
    s = ReportPrinterSettings::fromParameters();
    EXPECT_EQ(s.windowsLines, 60);
    EXPECT_EQ(s.folioOutput, 1);
}

}   // namespace
