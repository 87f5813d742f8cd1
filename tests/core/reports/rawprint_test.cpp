// Raw printing: the print file's bytes (CP857, code 15, form feeds with the header lines repeated,
// the final form feed) and their way through a real cupsd to a loopback printer.
#include "loopbackcups.h"
#include "testhome.h"

#include "core/datamodule/paramstore.h"
#include "core/reports/rawprint.h"
#include "core/reports/templatefiles.h"

#include <QDir>
#include <QFile>

namespace {

// Gives one line exactly as the print file holds it: the code-page bytes followed by CRLF.
QByteArray dos(const QString &line)
{
    return ToDosTurkish(line) + "\r\n";
}

// The numbers are padded to three digits ("Satır 007 ..."), and every line carries Turkish letters
// so each one goes through the conversion.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Satır %1 ğüşıöçİ").arg(i, 3, 10, QLatin1Char('0'));
    return lines;
}

TEST(RawPrintBytes, TurkishLettersInTheDosCodePage)
{
    EXPECT_EQ(ToDosTurkish(QStringLiteral("Satır ğüşıöçİŞĞÜÖÇ")),
              QByteArray("Sat\x8Dr \xA7\x81\x9F\x8D\x94\x87\x98\x9E\xA6\x9A\x99\x80"));
    // A character that has no place in the code page becomes '?'.
    EXPECT_EQ(ToDosTurkish(QStringLiteral("€")), QByteArray("?"));
}

// These are the default settings. Code 15 comes after the first line and before its CRLF. A
// page-ending line gets its form feed before its CRLF and is followed by the two header lines. The
// last 13 lines run to a form feed on a line of its own.
TEST(RawPrintBytes, FormFeedEveryPageWithTheHeaderLinesRepeated)
{
    const QStringList lines = numberedLines(120);
    const QString h1 = QStringLiteral("Oda   Ad"), h2 = QStringLiteral("----- ------");
    // Output lines 54 and 108 (the inserted header lines counted) end with a form feed.
    QByteArray want = ToDosTurkish(lines.at(0)) + "\x0F\r\n";
    for (int i = 1; i <= 54; ++i)
        want += i == 54 ? ToDosTurkish(lines.at(i)) + "\f\r\n" : dos(lines.at(i));
    want += dos(h1) + dos(h2);
    for (int i = 55; i <= 106; ++i)
        want += i == 106 ? ToDosTurkish(lines.at(i)) + "\f\r\n" : dos(lines.at(i));
    want += dos(h1) + dos(h2);
    for (int i = 107; i < 120; ++i)
        want += dos(lines.at(i));
    want += "\f\r\n";
    EXPECT_EQ(RawPrintBytes(lines, h1, h2, RawPrintSettings()), want);
}

// With condensed and the final form feed off, a page length from -5 to 3 gives exactly the lines
// with CRLF, and the headers "a" and "b" never appear.
TEST(RawPrintBytes, PageLengthsThatCannotPageMeanNoPaging)
{
    const QStringList lines = numberedLines(12);
    QByteArray plain;
    for (const QString &line : lines)
        plain += dos(line);
    for (int pageLines : {0, 1, 2, 3, -5}) {
        RawPrintSettings s;
        s.pageLines = pageLines;
        s.condensed = false;
        s.finalFormFeed = false;
        EXPECT_EQ(RawPrintBytes(lines, QStringLiteral("a"), QStringLiteral("b"), s), plain) << pageLines;
    }
}

// When empty header strings are passed, the repeated headers are taken from the rules shown here:
// the dashed line at index 4 and the line just before it.
TEST(RawPrintBytes, HeaderLinesFoundFromTheFirstDashedRuleAfterTheThirdLine)
{
    QStringList lines = {QStringLiteral("T"), QStringLiteral("-- --"), QStringLiteral("x"), QStringLiteral("Ad  No"),
                         QStringLiteral("--  --")};
    for (int i = 0; i < 6; ++i)
        lines << QStringLiteral("r%1").arg(i);
    RawPrintSettings s;
    s.pageLines = 6;
    s.condensed = false;
    s.finalFormFeed = false;
    // Lines 5 and 10 end pages; the rule at index 1 is too early to count.
    QByteArray want;
    for (int i = 0; i < 5; ++i)
        want += dos(lines.at(i));
    want += "r0\f\r\n" + dos(QStringLiteral("Ad  No")) + dos(QStringLiteral("--  --"));
    want += "r1\r\nr2\r\n";
    want += "r3\f\r\n" + dos(QStringLiteral("Ad  No")) + dos(QStringLiteral("--  --"));
    want += "r4\r\nr5\r\n";
    EXPECT_EQ(RawPrintBytes(lines, QString(), QString(), s), want);
    // An empty line list gives no bytes at all.
    EXPECT_TRUE(RawPrintBytes(QStringList(), QString(), QString(), s).isEmpty());
}

// An exact name wins even when an earlier printer contains it. Otherwise the first printer
// containing the name is chosen. No match, or an empty name, gives an empty string.
TEST(PrinterChoice, ExactNameThenTheFirstContainingIt)
{
    const QStringList printers = {QStringLiteral("Epson-LX300-2"), QStringLiteral("Epson-LX300"),
                                  QStringLiteral("Laser")};
    EXPECT_EQ(MatchPrinter(printers, QStringLiteral("Epson-LX300")), QStringLiteral("Epson-LX300"));
    EXPECT_EQ(MatchPrinter(printers, QStringLiteral("LX300")), QStringLiteral("Epson-LX300-2"));
    EXPECT_EQ(MatchPrinter(printers, QStringLiteral("Matrix")), QString());
    EXPECT_EQ(MatchPrinter(printers, QString()), QString());
}

// Lists the files in the home's Temp folder, where the print file Dokum0.Txt is written.
QStringList printFiles(const TestHome &home)
{
    return QDir(home.path() + QStringLiteral("Temp")).entryList(QDir::Files);
}

// The test is skipped rather than failed when no cupsd can be started. The escape bytes added to
// the first line reach the printer unchanged, and 120 lines give three form feeds: two page ends
// and the final one.
TEST(RawPrintCups, TheQueueReceivesThePrintFileByteForByte)
{
    LoopbackCups cups;
    if (!cups.ok())
        GTEST_SKIP() << cups.why().toStdString();
    ASSERT_TRUE(cups.addQueue(QStringLiteral("kartbas-dos")));
    ASSERT_TRUE(cups.addQueue(QStringLiteral("kartbas-kapali"), true));
    TestHome home;

    EXPECT_TRUE(RawPrinterNames().contains(QStringLiteral("kartbas-dos")));
    QStringList lines = numberedLines(120);
    lines[0] = QChar(27) + QStringLiteral("E") + lines.at(0) + QChar(27) + QStringLiteral("F");
    const QString h1 = QStringLiteral("Oda   Ad"), h2 = QStringLiteral("----- ------");
    QString error;
    ASSERT_TRUE(PrintRawLines(lines, h1, h2, QStringLiteral("kartbas-dos"), &error)) << error.toStdString();
    const std::vector<QByteArray> jobs = cups.waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    const QByteArray want = RawPrintBytes(lines, h1, h2, RawPrintSettings());
    EXPECT_EQ(jobs.at(0), want);
    EXPECT_TRUE(jobs.at(0).startsWith("\x1B"
                                      "ESat\x8Dr 000 "));
    EXPECT_EQ(jobs.at(0).count('\f'), 3);
    // The print file stays, as the job was sent.
    QFile file(home.path() + QStringLiteral("Temp/Dokum0.Txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), want);
    file.close();

    // A queue that refuses jobs, and one that does not exist: the message, and no print file left.
    QFile::remove(file.fileName());
    EXPECT_FALSE(PrintRawLines(lines, h1, h2, QStringLiteral("kartbas-kapali"), &error));
    EXPECT_EQ(error, QStringLiteral("Error:StartDocPrinter!"));
    EXPECT_TRUE(printFiles(home).isEmpty());
    EXPECT_FALSE(PrintRawLines(lines, h1, h2, QStringLiteral("kartbas-yok"), &error));
    EXPECT_EQ(error, QStringLiteral("Error:OpenPrinter!"));
    EXPECT_TRUE(printFiles(home).isEmpty());
    // Waiting for two jobs still returns one, so neither failing call reached the listener.
    EXPECT_EQ(cups.waitForJobs(2, 1500).size(), 1u);
}

}   // namespace
