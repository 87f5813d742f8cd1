/*
 * Checks the error log, the action logs and statement recording by reading the written files back
 * with IniFile. Entries go into a section named by the day and under a key made of the time and
 * the user code. The expected day and time strings come from the test home's fixed clock, and
 * SetTestNow moves that clock to a later day.
 */
#include "testhome.h"

#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "core/util/clock.h"
#include "core/util/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>

TEST(Logs, ErrorLogHasASectionPerDayAndKeepsMessagesOfOneSecond)
{
    TestHome home;
    // With a user code set, each key reads "time : S"; it is cleared afterwards so the code does
    // not stay set in the shared user values.
    User().userCode = "S";
    WriteErrorLog("first");
    WriteErrorLog("second; with 'quotes'");
    SetTestNow(QDateTime(QDate(2026, 3, 6), QTime(9, 30, 0)));
    WriteErrorLog(QStringLiteral("ertesi gün"));
    User().userCode.clear();
    IniFile log(home.file("Errors/ErrorLog.Txt"));
    ASSERT_TRUE(log.load());
    EXPECT_EQ(log.sections(), QStringList({"05.03.2026", "06.03.2026"}));
    const QStringList keys = log.keys("05.03.2026");
    // Two messages written in the same second still give two separate keys, so neither overwrites
    // the other.
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys.at(0), "14:00:00 : S");
    EXPECT_EQ(log.value("05.03.2026", keys.at(0)), "first");
    EXPECT_EQ(log.value("05.03.2026", keys.at(1)), "second; with 'quotes'");
    EXPECT_EQ(log.value("06.03.2026", "09:30:00 : S"), QStringLiteral("ertesi gün"));
}

TEST(Logs, UnwritableLogFilesLoseTheLineSilently)
{
    TestHome home;
    // A file where the folder should be: the folder cannot be made.
    QFile blocker(home.path() + "Errors");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QFile blocker2(home.path() + "Actions");
    ASSERT_TRUE(blocker2.open(QIODevice::WriteOnly));
    blocker2.close();
    // Clearing first means only the ReportError text can appear in the dialog list below.
    home.dialogs().clear();
    WriteErrorLog("lost");
    WriteActionLog("KartOku.log", "lost");
    ReportError("shown but not logged");
    // Neither failed log write shows anything; only ReportError's own text is shown.
    EXPECT_EQ(home.dialogs().texts("error"), QStringList({"shown but not logged"}));
    // The blocking file is still a plain file, so the failed logging did not replace it with a
    // folder.
    EXPECT_TRUE(QFileInfo(home.path() + "Errors").isFile());
}

TEST(Logs, UnreadableErrorLogIsRenamedSoTheNextMessageStartsANewFile)
{
    TestHome home;
    QDir(home.path()).mkpath("Errors/ErrorLog.Txt");   // a folder in the log's place cannot be written
    WriteErrorLog("lost");
    // The unwritable log is renamed with the day in front of its name, which frees ErrorLog.Txt
    // for the next message.
    EXPECT_TRUE(QFileInfo(home.path() + "Errors/05.03.2026ErrorLog.Txt").exists());
    WriteErrorLog("kept");
    IniFile log(home.file("Errors/ErrorLog.Txt"));
    ASSERT_TRUE(log.load());
    // No user code is set in this test, so the key ends in " :" with nothing after it.
    EXPECT_EQ(log.value("05.03.2026", "14:00:00 :"), "kept");
}

TEST(Logs, StatementRecordingWritesCommandsToTheDaysSqlLog)
{
    TestHome home;
    SetStatementRecording(true);
    ExecSql("UPDATE ODALAR SET DURUM=1 WHERE ODANO='101'");
    ExecSql("SELECT * FROM ODALAR");
    SetStatementRecording(false);
    ExecSql("UPDATE ODALAR SET DURUM=2");
    IniFile log(home.file("Actions/SQL05.03.2026"));
    ASSERT_TRUE(log.load());
    const QStringList keys = log.keys("Liste");
    // Only the UPDATE run while recording was on is kept: the SELECT and the UPDATE after
    // recording was turned off leave no key.
    ASSERT_EQ(keys.size(), 1);
    const QString line = log.value("Liste", keys.first());
    EXPECT_TRUE(line.startsWith("Program : ")) << line.toStdString();   // INI values lose their leading blank
    // The statement is quoted with a blank before the closing quote.
    EXPECT_TRUE(line.endsWith(QStringLiteral(" \"UPDATE ODALAR SET DURUM=1 WHERE ODANO='101' \"")));
}

// The log is named by the program date; a program date that first makes its row runs statements of its
// own, which are not recorded (naming the log for them would make the row again without end).
TEST(Logs, StatementRecordingWhileTheProgramDateMakesItsRow)
{
    TestHome home;
    // With PTARIH emptied, the next program-date lookup has to make its row while recording is on.
    home.exec("DELETE FROM PTARIH");
    SetStatementRecording(true);
    ExecSql("UPDATE ODALAR SET DURUM=1 WHERE ODANO='101'");
    SetStatementRecording(false);
    // The row is made from the test clock's day at midnight.
    EXPECT_EQ(home.scalar("SELECT TARIH FROM PTARIH"), "2026-03-05 00:00:00");
    IniFile log(home.file("Actions/SQL05.03.2026"));
    ASSERT_TRUE(log.load());
    const QStringList keys = log.keys("Liste");
    ASSERT_EQ(keys.size(), 1);
    // The single key is the user's statement; the program date's own statements were not recorded.
    EXPECT_TRUE(log.value("Liste", keys.first()).endsWith(QStringLiteral("WHERE ODANO='101' \"")));
}
