#include "stdformtest.h"

#include "ui/grid/datagrid.h"
#include "ui/stdforms/formservices.h"
#include "ui/stdforms/listexporter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <memory>

#include "core/datamodule/paramstore.h"
#include "core/stdforms/listexport.h"

namespace {

// Records what the desktop was asked to open; can refuse like a desktop without a program.
struct RecordingOpener : FileOpener {
    QStringList opened;
    bool refuse = false;
    bool openFile(const QString &path, QString *error) override
    {
        if (refuse) {
            *error = "no program";
            return false;
        }
        opened << path;
        return QFileInfo(path).size() > 0;
    }
};

// A signed-in home with KISI of "rows" rows, the station's exporter and a recording desktop, and the
// person form shown.
struct ExportHome : StdFormHome {
    explicit ExportHome(int rows, int cap = 0, const QString &change = QString())
    {
        makePeople(rows);
        if (cap > 0)
            setRowCap(cap);
        if (!change.isEmpty())
            exec(change);
        form.reset(new PersonForm);
        ShowForm(*form);
    }
    StationListExporter exporter;
    RecordingOpener opener;
    ScopedService<ListExporter> exports{exporter};
    ScopedService<FileOpener> opens{opener};
    std::unique_ptr<PersonForm> form;
};

QString readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

}   // namespace

// The four grid exports write the whole list as the grid shows it into the user's folder and open it.
TEST(ListExporter, GridExportsWriteTheWholeListAndOpenIt)
{
    ExportHome home(25000, 100000);
    PersonForm &form = *home.form;
    RecordingOpener &opener = home.opener;
    ASSERT_LT(form.listGrid()->rowCount(), 25000) << "the list is read in pages";
    form.listGrid()->setColumnMasked("SOYAD", true);
    const QStringList visibleBefore = form.listGrid()->visibleFields();

    const QString folder = home.path() + "Users/ali/";
    const QVector<QPair<const char *, QString>> kinds = {
        {"AExceleGonder", "xlsx"}, {"ATextGonder", "txt"}, {"AHTMLGonder", "html"}, {"AXMLGonder", "xml"}};
    for (const auto &k : kinds) {
        ASSERT_TRUE(form.action(k.first)->isVisible()) << k.first;
        form.action(k.first)->trigger();
        const QString path = folder + QString::fromUtf8("Kişiler.") + k.second;
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        EXPECT_EQ(opener.opened.value(opener.opened.size() - 1), path);
    }
    EXPECT_EQ(opener.opened.size(), 4);
    EXPECT_EQ(home.dialogs().texts("error"), QStringList());
    const QString text = readFile(folder + QString::fromUtf8("Kişiler.txt"));
    EXPECT_EQ(text.count("\r\n"), 25001) << "every row, not only those loaded";
    EXPECT_TRUE(text.contains("Ad25000")) << "the last row";
    EXPECT_FALSE(text.contains("Soyad1")) << "a masked column stays masked";
    EXPECT_EQ(readFile(folder + QString::fromUtf8("Kişiler.xml")).count("<row>"), 25000);
    EXPECT_EQ(form.listGrid()->visibleFields(), visibleBefore);
}

TEST(ListExporter, FailuresAreReported)
{
    ExportHome home(3);
    home.opener.refuse = true;
    PersonForm &form = *home.form;

    form.action("ATextGonder")->trigger();
    ASSERT_EQ(home.dialogs().texts("error").size(), 1);
    EXPECT_TRUE(home.dialogs().texts("error").at(0).contains(QString::fromUtf8("açılamadı")))
        << "a file the desktop cannot open";

    // A folder that cannot be made (a file has its name): a message, no file, the grid as it was.
    const QString folder = home.path() + "Users/ali";
    QDir(folder).removeRecursively();
    QFile(folder).open(QIODevice::WriteOnly);
    const QStringList visibleBefore = form.listGrid()->visibleFields();
    form.action("AHTMLGonder")->trigger();
    EXPECT_EQ(home.dialogs().texts("error").size(), 2);
    EXPECT_TRUE(QFileInfo(folder).isFile());
    EXPECT_EQ(form.listGrid()->visibleFields(), visibleBefore);
}

// A caption that names other folders still writes into the user's own.
TEST(ListExporter, CaptionStaysInTheUsersFolder)
{
    ExportHome home(2);
    PersonForm &form = *home.form;
    RecordingOpener &opener = home.opener;
    form.setWindowTitle("../../Liste/..");
    form.action("ATextGonder")->trigger();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(QFileInfo(opener.opened.at(0)).absolutePath(), QDir::cleanPath(home.path() + "Users/ali"));
}

// "Korvane Excele Aktarym": the workbook opened from the user's folder, saved unopened as EXPORT/TEST.xlsx,
// or its CSV form into EXPORT/ by the workstation's "Excel" switches.
TEST(ListExporter, WorkbookExportFollowsTheExcelSwitches)
{
    ExportHome home(3);
    PersonForm &form = *home.form;
    RecordingOpener &opener = home.opener;
    form.setWindowTitle(QString::fromUtf8("Kişiler (Oda: 1/2)"));

    form.action("AElExcel")->trigger();
    const QString workbook = home.path() + QString::fromUtf8("Users/ali/Kişiler Oda 12.xlsx");
    EXPECT_EQ(opener.opened, QStringList{workbook});
    QProcess p;
    p.start("/usr/bin/python3",
            {"-c",
             "import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]; "
             "print(ws.title); print(ws['A3'].value); print(ws['A6'].value)",
             workbook});
    p.waitForFinished(60000);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              QString::fromUtf8("Kişiler Oda 12\nKişiler (Oda: 1/2)\n1\n"));

    WriteComputerParam("Excel", "Exceli acmadan kaydet", "1");
    form.action("AElExcel")->trigger();
    EXPECT_TRUE(QFileInfo(home.path() + "EXPORT/TEST.xlsx").isFile());
    EXPECT_EQ(opener.opened.size(), 1) << "saved without opening";

    WriteComputerParam("Excel", "CSV formatinda kaydet", "1");
    form.action("AElExcel")->trigger();
    const QString csv = home.path() + QString::fromUtf8("EXPORT/KIŞILER ODA 12.csv");
    EXPECT_TRUE(readFile(csv).contains("\"Ad2\";")) << csv.toStdString();
    EXPECT_EQ(opener.opened.size(), 1);
    WriteComputerParam("Excel", "CSV formatini Open Office ile ac", "1");
    form.action("AElExcel")->trigger();
    EXPECT_EQ(opener.opened.value(1), csv);
    EXPECT_EQ(home.dialogs().texts("error"), QStringList());
}

// A row the list colours keeps its colour in the workbook; with "Excelde Background Renkleri Kullan" off
// every cell is on white.
TEST(ListExporter, WorkbookColoursFollowTheBackgroundSetting)
{
    ExportHome home(3);
    PersonForm &form = *home.form;
    form.listGrid()->setCellStyler([](const GridCellInfo &cell, GridCellStyle &style) {
        if (cell.value("ID").toInt() == 2)
            style.background = QColor(0xFF, 0xC0, 0xC0);
    });
    const QString workbook = home.path() + QString::fromUtf8("Users/ali/Kişiler.xlsx");
    const auto fills = [&] {
        QProcess p;
        p.start("/usr/bin/python3",
                {"-c",
                 "import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]; "
                 "print(ws['A5'].fill.fgColor.rgb, ws['A6'].fill.fgColor.rgb, "
                 "ws['B7'].fill.fgColor.rgb)",
                 workbook});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    form.action("AElExcel")->trigger();
    EXPECT_EQ(fills(), "FF004080 FFFFFFCC FFFFC0C0");
    home.dm()->settings.excelBackgroundColours = false;
    form.action("AElExcel")->trigger();
    EXPECT_EQ(fills(), "FFFFFFFF FFFFFFFF FFFFFFFF");
    EXPECT_EQ(home.dialogs().texts("error"), QStringList());
}

// Copy puts the selected rows on the clipboard as text and HTML; paste reads them back after the
// transfer code, with or without the title line, all or nothing.
TEST(ListExporter, ClipboardRoundTrip)
{
    ExportHome home(3, 0, QString::fromUtf8("UPDATE KISI SET AD = 'Şükrü\tÇağ\nİğde' WHERE ID = 2"));
    PersonForm &form = *home.form;
    DataGrid *grid = form.listGrid();
    grid->selectAll();
    form.action("ACopyClip")->trigger();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    const QVector<QStringList> copied = ParseTabSeparated(mime->text());
    ASSERT_EQ(copied.size(), 4) << mime->text().toStdString();
    const int adColumn = grid->visibleFields().indexOf("AD");
    ASSERT_GE(adColumn, 0);
    EXPECT_EQ(copied.at(2).at(adColumn), QString::fromUtf8("Şükrü\tÇağ\nİğde"));
    EXPECT_TRUE(mime->html().contains(QString::fromUtf8("<td>Şükrü\tÇağ\nİğde</td>")));

    const auto paste = [&](const QString &code, bool headers) {
        home.dialogs().queueAnswer(code);
        home.dialogs().queueAnswer(headers);
        form.findChild<QAction *>("mnuListeyiClipboardYapistir")->trigger();
        Settle();
    };
    // A wrong code does nothing, silently.
    const QString copiedText = mime->text();
    home.dialogs().queueAnswer("000");
    form.findChild<QAction *>("mnuListeyiClipboardYapistir")->trigger();
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KISI"), 3);
    EXPECT_EQ(home.dialogs().texts("error"), QStringList());
    EXPECT_EQ(home.dialogs().texts("yesno"), QStringList()) << "nothing more is asked";

    // The copied rows pasted back with their titles: the same keys, so nothing stays and the line is named.
    QApplication::clipboard()->setText(copiedText);
    paste("123", true);
    ASSERT_EQ(home.dialogs().texts("error").size(), 1);
    EXPECT_TRUE(home.dialogs().texts("error").at(0).startsWith(QString::fromUtf8("2. satır")))
        << home.dialogs().texts("error").at(0).toStdString();
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KISI"), 3);

    // New rows: by title, and without titles into the shown columns in their order.
    QApplication::clipboard()->setText(QString::fromUtf8("AD\tODANO\n\"Ayşe\tGül\"\t501\nİlker\t502\n"));
    paste("123", true);
    EXPECT_EQ(home.dialogs().texts("error").size(), 1);
    EXPECT_EQ(home.scalar("SELECT group_concat(AD || '/' || ODANO, '|') FROM KISI WHERE ID > 3"),
              QString::fromUtf8("Ayşe\tGül/501|İlker/502"));
    EXPECT_EQ(grid->rowCount(), 5) << "the list shows them";
}
