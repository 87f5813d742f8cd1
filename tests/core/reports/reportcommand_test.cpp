// kartbasctl report run: a query report headless to a text file or a CUPS queue, through the same
// statement builder and template interpreter as the query form; every refusal exits non-zero with
// its message.
#include "loopbackcups.h"
#include "testhome.h"

#include "core/datamodule/paramstore.h"
#include "core/reports/rawprint.h"
#include "core/reports/templatefiles.h"

#include <QDir>
#include <QFile>

namespace {

// Seeds the three rooms and writes ODALAR.RPR. stop() is called before any command runs, and the
// password file is created empty.
struct NightAuditHome : TestHome {
    NightAuditHome()
    {
        exec("DELETE FROM KAPIKILITODALAR");
        exec("INSERT INTO KAPIKILITODALAR (ODANO, LOCKNO) VALUES ('101', '0101'), ('102', '0102'), ('103', '0103')");
        stop();
        report("ODALAR.RPR", "SELECT ODANO, LOCKNO FROM KAPIKILITODALAR WHERE LOCKNO<>'' ORDER BY ODANO");
        QFile(path() + "empty").open(QIODevice::WriteOnly);
    }
    // A report file in RPR/ holds the statement first, then " 3", the title, the column header and
    // the field line.
    void report(const QString &name, const QString &statement)
    {
        QDir().mkpath(path() + "RPR");
        QFile f(path() + "RPR/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(WindowsTurkishText({statement, " 3", "Oda Kilitleri", " Oda   Kilit", "{[ODANO][LOCKNO ]}"}));
    }
    // Each run logs in as user S with the empty password file, then appends the test's own
    // arguments after "report run".
    CtlResult run(const QStringList &args)
    {
        return RunCtl(QStringList{"--home", path(), "--user", "S", "--password-file", path() + "empty", "report", "run"}
                      + args);
    }
};

// When there are conditions, the trimmed text cut to 17 characters leads the output, followed by
// an empty line. For example " Koşullar : ODANO: 102 .. 103, " becomes " Koşullar : ODANO:".
QStringList roomLines(const QStringList &rooms, const QString &conditions)
{
    QStringList lines;
    if (!conditions.isEmpty())
        lines << " " + conditions.trimmed().left(17) << "";
    lines << "Oda Kilitleri"
          << " Oda   Kilit";
    for (const QString &room : rooms)
        lines << " " + room.leftJustified(7) + ("0" + room).leftJustified(9) + " ";
    lines << " ================" << QString(18, ' ') << " "
          << " _______________" << QString(" Listelenen%1").arg(rooms.size(), 5) << " ";
    return lines;
}

QByteArray expectedRooms(const QStringList &rooms, const QString &conditions)
{
    return WindowsTurkishText(roomLines(rooms, conditions));
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The last run has no rows: no LOCKNO in the table is >= "O'Brien", and the quote in the value
// causes no error. An empty first bound shows as "  .. 101" in the conditions text.
TEST(ReportCommand, AQueryReportToAFileWithConditions)
{
    NightAuditHome home;
    const QString out = home.path() + "oda.txt";
    CtlResult r = home.run({"ODALAR.RPR", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(readBytes(out), expectedRooms({"101", "102", "103"}, ""));
    r = home.run({"ODALAR.RPR", "--condition", "ODANO=102..103", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(readBytes(out), expectedRooms({"102", "103"}, " Koşullar : ODANO: 102 .. 103, "));
    r = home.run({"ODALAR.RPR", "--condition", "ODANO=..101", "--condition", "LOCKNO=O'Brien..", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readBytes(out), expectedRooms({}, " Koşullar : ODANO:  .. 101, LOCKNO: O'Brien .. , "));
}

// Usage errors exit with 2, and refusals of the report or printer exit with 1. The message may
// appear on either stream, so both are searched.
TEST(ReportCommand, RefusalsExitWithTheirMessage)
{
    NightAuditHome home;
    home.report("KULLANICI.RPR", "SELECT KODU AS ODANO, ADI AS LOCKNO FROM [USER] WHERE 1=1");
    home.report("GUNCELLE.RPR", "UPDATE KAPIKILITODALAR SET LOCKNO='0' WHERE 1=1");
    home.report("COKLU.RPR", "SELECT ODANO, LOCKNO FROM KAPIKILITODALAR WHERE 1=1; DELETE FROM KAPIKILITODALAR");
    const QString out = home.path() + "oda.txt";
    struct Case {
        QStringList args;
        QString message;
        int code;
    } cases[] = {
        {{"ODALAR.RPR"}, "report run needs FILE and one of --out FILE or --printer NAME", 2},
        {{"ODALAR.RPR", "--out", out, "--printer", "x"},
         "report run needs FILE and one of --out FILE or --printer NAME",
         2},
        {{"YOK.RPR", "--out", out}, "Rapor Dosyasi Bulunamadi", 1},
        {{"KULLANICI.RPR", "--out", out}, "Bu tablolarla rapor alinamaz", 1},
        {{"COKLU.RPR", "--out", out}, "Raporun SQL'i tek bir komut olmalıdır", 1},
        {{"GUNCELLE.RPR", "--out", out}, "yalnızca sorgu raporları", 1},
        {{"ODALAR.RPR", "--condition", "ADI=x", "--out", out}, "Raporda böyle bir koşul alanı yok: ADI", 1},
        {{"ODALAR.RPR", "--condition", "ODANO", "--out", out}, "--condition needs FIELD=FROM..TO", 2},
        {{"ODALAR.RPR", "--printer", "kartbas-yok"}, "kartbas-yok isimli yazıcı bulunamadı", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CtlResult r = home.run(c.args);
        EXPECT_EQ(r.exitCode, c.code);
        EXPECT_TRUE((r.out + r.err).contains(c.message)) << (r.out + r.err).toStdString();
    }
    // None of the cases leaves the output file behind.
    EXPECT_FALSE(QFile::exists(out));
}

// The home is started only to store the report password and then stopped again. A password file
// holding "GECE" followed by a newline is accepted.
TEST(ReportCommand, ItNeedsTheReportPassword)
{
    NightAuditHome home;
    home.start();
    WriteParam("Sistem", QStringLiteral("Raporlama Şifresi"), "GECE");
    home.stop();
    const QString out = home.path() + "oda.txt";
    CtlResult r = home.run({"ODALAR.RPR", "--out", out});
    EXPECT_NE(r.exitCode, 0);
    QFile pw(home.path() + "rapor");
    pw.open(QIODevice::WriteOnly);
    pw.write("GECE\n");
    pw.close();
    r = home.run({"ODALAR.RPR", "--out", out, "--report-password-file", home.path() + "rapor"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(readBytes(out), expectedRooms({"101", "102", "103"}, ""));
}

TEST(ReportCommand, AQueryReportToACupsQueue)
{
    LoopbackCups cups;
    if (!cups.ok())
        GTEST_SKIP() << cups.why().toStdString();
    ASSERT_TRUE(cups.addQueue("gece-yazici"));
    NightAuditHome home;
    // "gece" is not the queue's full name; it is found by containment, as MatchPrinter chooses.
    // The single value 103 sets both bounds.
    const CtlResult r = home.run({"ODALAR.RPR", "--printer", "gece", "--condition", "ODANO=103"});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const std::vector<QByteArray> jobs = cups.waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    const QStringList lines = roomLines({"103"}, " Koşullar : ODANO: 103 .. 103, ");
    // The expected job is the raw-print bytes with default settings, with the title and column
    // header as the repeated header lines.
    EXPECT_EQ(jobs.at(0), RawPrintBytes(lines, "Oda Kilitleri", " Oda   Kilit", RawPrintSettings()));
}

}   // namespace
