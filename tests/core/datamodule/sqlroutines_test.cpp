/*
 * Tests the SQL helper routines of the data module. They cover statement classification, date
 * literals and LIKE lists in the main connection's dialect, running statements on the shared
 * queries with errors sent to dialogs, the status line and the error log, lookups, script files,
 * the program date, and SAYACLAR counters. Most tests run on a started SQLite TestHome whose
 * recorder captures messages, cursors, answers and status text. The dialect tests build a bare
 * TFSDM and switch its connection string instead. Counter tests also start the command-line tool,
 * through KARTBAS_CTL_PATH and RunCtl, to check numbering across processes and the exit code on
 * failure.
 */
#include "testhome.h"

#include "core/datamodule/runvalues.h"
#include "core/database/sqldialect.h"
#include "core/datamodule/sqlroutines.h"
#include "core/services/translate.h"
#include "core/util/inifile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

TEST(SqlRoutines, StatementClassification)
{
    // query is the expected IsQueryStatement result for sql.
    struct Case {
        const char *sql;
        bool query;
    } cases[] = {
        {"SELECT * FROM ODALAR", true},
        {"  SELECT * FROM ODALAR", true},   // SELECT at position 3
        {" SELECT 1", true},
        {"   SELECT 1", false},   // position 4 is too late
        {"select * from ODALAR", false},   // lower case: a command
        {"update ODALAR set DURUM=1", false},
        {"EXEC sp_who", false},   // a stored-procedure call is a command
        {"INSERT INTO T SELECT * FROM U", false},
    };
    // From these cases: a statement is a query only when upper-case SELECT starts within the first
    // three characters; lower case, EXEC and INSERT...SELECT count as commands.
    for (const Case &c : cases)
        EXPECT_EQ(IsQueryStatement(QString::fromUtf8(c.sql)), c.query) << c.sql;
}

TEST(SqlRoutines, DateLiteralsInBothDialects)
{
    // A fixed moment with nonzero seconds, so the checks can show which literals drop or keep
    // them.
    const QDateTime t(QDate(2026, 3, 5), QTime(14, 0, 7));
    const SqlDialect &server = SqlDialect::forKind(DatabaseKind::SqlServer);
    const SqlDialect &file = SqlDialect::forKind(DatabaseKind::SQLite);
    // The SQL Server literal is dotted with the month before the day and no time part.
    EXPECT_EQ(server.dateLiteral(t.date()), "'03.05.2026'");
    EXPECT_EQ(server.dateTimeLiteral(t), "'03.05.2026 14:00:07'");
    // timeLiteral takes the format in the other notation: MM after hours means minutes, and
    // "hh:nn" gives hours and minutes only.
    EXPECT_EQ(server.timeLiteral("HH:MM:SS", t), "'14:00:07'");
    EXPECT_EQ(server.timeLiteral("hh:nn", t), "'14:00'");
    // DelphiFormatToQt turns mm into MM (month) unless it follows hh, where it stays minutes; hh
    // becomes HH for 24-hour time.
    EXPECT_EQ(DelphiFormatToQt("dd.mm.yyyy hh:mm"), "dd.MM.yyyy HH:mm");
    EXPECT_EQ(DelphiFormatToQt("YYMMDDHHMM"), "yyMMddHHmm");
    // SQLite uses year-month-day with a midnight time, so date and datetime columns compare as
    // text.
    EXPECT_EQ(file.dateLiteral(t.date()), "'2026-03-05 00:00:00'");
    EXPECT_EQ(file.dateTimeLiteral(t), "'2026-03-05 14:00:07'");
    // The SQLite literal ignores the format and writes the full time with seconds.
    EXPECT_EQ(file.timeLiteral("HH:mm", t), "'14:00:07'");

    // The routines follow the main connection's kind.
    EnsureCoreApplication();
    TFSDM dm;
    // The dialect follows the provider in the connection string, read on each call: SQLOLEDB gives
    // SQL Server texts, and after the switch below SqlDate gives the SQLite form.
    dm.DB->ConnectionString =
        "Provider=SQLOLEDB;User ID=SA;Persist Security Info=False;Initial Catalog=X;Data Source=S";
    EXPECT_EQ(SqlDate(t), "'03.05.2026'");
    EXPECT_EQ(SqlDateTime(t), "'03.05.2026 14:00:07'");
    dm.DB->ConnectionString = "Provider=SQLite;Data Source=/tmp/x.sqlite";
    EXPECT_EQ(SqlDate(t), "'2026-03-05 00:00:00'");
}

// The code lists follow the main connection's kind.
TEST(SqlRoutines, LikeListInTheMainDialect)
{
    // A core application must exist before a bare TFSDM is built.
    EnsureCoreApplication();
    TFSDM dm;   // SQL Server texts
    dm.DB->ConnectionString =
        "Provider=SQLOLEDB;User ID=SA;Persist Security Info=False;Initial Catalog=X;Data Source=S";
    // An empty list gives no condition. "," gives only the empty-column clause. Each code becomes
    // LIKE '%,code,%', OR-ed with that clause, so a row with no list matches any code.
    EXPECT_EQ(LikeList("", "SKODU"), "");
    EXPECT_EQ(LikeList(",", "SKODU"), " ISNULL(SKODU,'')=''");
    EXPECT_EQ(LikeList(",A,B,", "SKODU"), "(SKODU LIKE '%,A,%') OR (SKODU LIKE '%,B,%') OR  ISNULL(SKODU,'')=''");
    EXPECT_EQ(LikeList("A", "SKODU"), "(SKODU LIKE '%,A,%') OR  ISNULL(SKODU,'')=''");
    // The quote inside the code is doubled in the LIKE pattern.
    EXPECT_EQ(LikeList(",O'N,", "SKODU"), "(SKODU LIKE '%,O''N,%') OR  ISNULL(SKODU,'')=''");
}

TEST(SqlRoutines, BranchConditionsRunOnSqlite)
{
    TestHome home;
    home.exec("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (2,'B''X','İKİNCİ'),(3,'C','ÜÇ')");
    home.exec("INSERT INTO [USER] (KODU,SKODU) VALUES ('U1',',MRK,'),('U2',',C,'),('U3',NULL),('U4',',B''X,')");
    // BranchFilter matches each listed code: MRK and C give two branches.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM SUBELER WHERE " + BranchFilter(",MRK,C,")), "2");
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM SUBELER WHERE " + BranchFilter(",B'X,")), "1");
    // U2 matches by code, and U3, with a NULL list, matches through the ISNULL clause.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM [USER] WHERE " + LikeList(",C,", "SKODU")), "2");   // U2 and U3
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM [USER] WHERE " + LikeList(",B'X,", "SKODU")), "2");   // U4 and U3
}

TEST(SqlRoutines, ExecSqlRunsCommandsAndLeavesQueriesOpen)
{
    TestHome home;
    // A command runs through ExecSql without any message; the doubled quote stores a single quote.
    ExecSql("INSERT INTO ACENTA (ACENTAID,KODU,ADI) VALUES (77,'X''Y','Çağrı Tur')");
    EXPECT_TRUE(home.dialogs().messages().isEmpty()) << home.dialogs().messages().join('|').toStdString();
    // A query is left open on the shared q so the caller can read its fields.
    ExecSql("SELECT KODU,ADI FROM ACENTA WHERE ACENTAID=77");
    ASSERT_TRUE(home.dm()->q->Active());
    EXPECT_EQ(home.dm()->q->FieldByName("KODU").toString(), "X'Y");
    EXPECT_EQ(home.dm()->q->FieldByName("ADI").toString(), QStringLiteral("Çağrı Tur"));
    // The cursor was the SQL-wait shape and came back to the arrow.
    const auto cursors = home.dialogs().cursors();
    // Each ExecSql call shows the SQL-wait cursor, and the last cursor set is the arrow.
    ASSERT_FALSE(cursors.isEmpty());
    EXPECT_EQ(cursors.last(), UserDialogs::Cursor::Arrow);
    EXPECT_TRUE(cursors.contains(UserDialogs::Cursor::SqlWait));
}

TEST(SqlRoutines, FailingQueryReportsTwiceAndLogsBoth)
{
    TestHome home;
    home.dialogs().clear();
    ExecSql("SELECT * FROM NO_SUCH_TABLE");
    const QStringList errors = home.dialogs().texts("error");
    // A failing query shows two errors: the driver message prefixed with "Query Calismadi : ",
    // then the bare message.
    ASSERT_EQ(errors.size(), 2) << errors.join('|').toStdString();
    EXPECT_TRUE(errors.at(0).startsWith("Query Calismadi : ")) << errors.at(0).toStdString();
    EXPECT_TRUE(errors.at(0).contains("NO_SUCH_TABLE"));
    EXPECT_EQ(errors.at(0), "Query Calismadi : " + errors.at(1));
    // Each error also goes to Errors/ErrorLog.Txt, one key per error under the day's section; a
    // key starts with the time.
    IniFile log(home.file("Errors/ErrorLog.Txt"));
    ASSERT_TRUE(log.load());
    const QStringList keys = log.keys("05.03.2026");
    ASSERT_EQ(keys.size(), 2);
    EXPECT_TRUE(keys.at(0).startsWith("14:00:00 :")) << keys.at(0).toStdString();
    EXPECT_EQ(log.value("05.03.2026", keys.at(1)), errors.at(1));
}

TEST(SqlRoutines, FailingCommandReportsMessageAndStatement)
{
    TestHome home;
    home.dialogs().clear();
    ExecSql("UPDATE NO_SUCH_TABLE SET A=1");
    const QStringList errors = home.dialogs().texts("error");
    ASSERT_EQ(errors.size(), 1);
    // A failing command shows one error whose text ends with the statement itself.
    EXPECT_TRUE(errors.at(0).endsWith(" UPDATE NO_SUCH_TABLE SET A=1")) << errors.at(0).toStdString();
}

TEST(SqlRoutines, ErrorSwitchesDecideBoxAndLog)
{
    TestHome home;
    // Message boxes are switched off and logging on through CONFIG rows in the Error Handling
    // section.
    home.exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
              "('HOTEL','Error Handling','Error Mesajlarini Goster','0'),"
              "('HOTEL','Error Handling','Error Mesajlarini Kaydet','1')");
    // Parameters are cached, so the cache must be cleared before ReportError reads the new
    // switches.
    home.dm()->ClearParameterCache();
    home.dialogs().clear();
    ReportError("quiet one");
    EXPECT_TRUE(home.dialogs().texts("error").isEmpty());
    IniFile log(home.file("Errors/ErrorLog.Txt"));
    ASSERT_TRUE(log.load());
    EXPECT_EQ(log.keys("05.03.2026").size(), 1);
}

TEST(SqlRoutines, QuietVariantWritesStatusOnly)
{
    TestHome home;
    home.dialogs().clear();
    ExecSqlQuiet("UPDATE NO_SUCH_TABLE SET A=1");
    EXPECT_TRUE(home.dialogs().messages().isEmpty());
    // Failures go to status pane 0 only, with the table name in the text.
    EXPECT_TRUE(home.dialogs().lastStatus(0).contains("NO_SUCH_TABLE"));
    ExecSqlQuiet("SELECT * FROM NO_SUCH_TABLE");
    EXPECT_TRUE(home.dialogs().messages().isEmpty());
    // A failed quiet query leaves q closed.
    EXPECT_FALSE(home.dm()->q->Active());
}

TEST(SqlRoutines, AltVariantRaisesCommandsAndShowsQueries)
{
    TestHome home;
    home.dialogs().clear();
    QString error;
    // The second argument picks the shared query (3 is q3 below). A failing command returns false
    // with the message in error and shows no box.
    EXPECT_FALSE(ExecSqlAlt("DELETE FROM NO_SUCH_TABLE", 2, &error));
    EXPECT_TRUE(error.contains("NO_SUCH_TABLE"));
    EXPECT_TRUE(home.dialogs().messages().isEmpty());
    // A failing query shows one info box, not an error box, with the usual prefix.
    ExecSqlAlt("SELECT * FROM NO_SUCH_TABLE", 3);
    ASSERT_EQ(home.dialogs().texts("info").size(), 1);
    EXPECT_TRUE(home.dialogs().texts("info").at(0).startsWith("Query Calismadi : "));
    EXPECT_TRUE(ExecSqlAlt("SELECT COUNT(*) FROM ODALAR", 3));
    // The result lands on q3; the home's ODALAR holds 40 rooms.
    EXPECT_EQ(home.dm()->q3->Value(0).toInt(), 40);
}

TEST(SqlRoutines, LookupOpenCheckAndNewQuery)
{
    TestHome home;
    // SqlLookup gives the first column of the first row, or an empty string when there is no row.
    EXPECT_EQ(SqlLookup("SELECT ADI FROM ACENTA WHERE KODU='TUI'"), "TUI Deutschland");
    EXPECT_EQ(SqlLookup("SELECT ADI FROM ACENTA WHERE KODU='NONE'"), "");
    // qL is closed again after the lookup.
    EXPECT_FALSE(home.dm()->qL->Active());
    EXPECT_TRUE(OpenCheck("SELECT * FROM ODALAR"));
    EXPECT_TRUE(home.dm()->qRapor->Active());
    // OpenCheck2 returns false when the query yields no row.
    EXPECT_FALSE(OpenCheck2("SELECT * FROM ODALAR WHERE ODANO='999'"));
    std::unique_ptr<TDDSet> ds;
    // OpenNewQuery hands the caller ownership of a new open set positioned on its first row.
    EXPECT_TRUE(OpenNewQuery(ds, "SELECT ODANO FROM ODALAR ORDER BY ODANO"));
    ASSERT_TRUE(ds);
    EXPECT_EQ(ds->FieldByName("ODANO").toString(), "101");
    EXPECT_TRUE(TableExists("ODALAR"));
    // TableExists ignores letter case, and a name containing quotes is looked up as a plain name.
    EXPECT_TRUE(TableExists("odalar"));
    EXPECT_FALSE(TableExists("NO_SUCH_TABLE"));
    EXPECT_FALSE(TableExists("x' OR '1'='1"));
    home.dialogs().clear();
    // A lookup that fails shows an error box and still returns an empty string.
    EXPECT_EQ(SqlLookup("SELECT NOPE FROM ODALAR"), "");
    EXPECT_FALSE(home.dialogs().texts("error").isEmpty());
    // The member that writes failures to the status line only.
    home.dialogs().clear();
    EXPECT_FALSE(OpenCheck4("SELECT * FROM NO_SUCH_TABLE"));
    EXPECT_TRUE(home.dialogs().messages().isEmpty());
    EXPECT_FALSE(home.dialogs().lastStatus(0).isEmpty());
}

TEST(SqlRoutines, ScriptFileRunsEachBatchOnItsGo)
{
    const QStringList lines = {"CREATE TABLE A (X INT);",   "GO",   "INSERT INTO A VALUES (1);",
                               "INSERT INTO A VALUES (2);", "GO 5", "INSERT INTO A VALUES (3);"};
    TestHome home;
    QFile f(home.path() + "script.sql");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // After the last GO, the broken batch fails and INSERT 4 follows without a closing GO, so it
    // never runs.
    f.write(lines.join("\n").toUtf8() + "\nGO\nbroken statement\nGO\nINSERT INTO A VALUES (4);\n");
    f.close();
    home.dialogs().clear();
    // The name is given relative to the home directory where the file was written.
    RunScriptFile("script.sql", nullptr, true);
    EXPECT_EQ(home.scalar("SELECT GROUP_CONCAT(X) FROM A"), "1,2,3") << "the last batch has no GO";
    EXPECT_EQ(home.dialogs().texts("message").size(), 1) << "the broken batch is shown and the run goes on";
}

TEST(SqlRoutines, ProgramDateReadsOrCreatesItsRow)
{
    TestHome home;
    home.exec("DELETE FROM PTARIH");
    home.exec("DELETE FROM [LOG]");
    // With PTARIH empty, the routine inserts the current day's row and returns it.
    EXPECT_EQ(ProgramDate(), QDate(2026, 3, 5));
    EXPECT_EQ(home.scalar("SELECT TARIH FROM PTARIH"), "2026-03-05 00:00:00");
    // Creating the row writes a SETPROGDATE log entry with key 0 and the stored date text.
    EXPECT_EQ(home.scalar("SELECT ISLEM||'|'||[TABLE]||'|'||KAYITNO||'|'||DEGISIKLIK||'|'||[USER] FROM [LOG]"),
              "SETPROGDATE|PTARIH|0|2026-03-05 00:00:00|(PC1)");
    home.exec("UPDATE PTARIH SET TARIH='2026-01-31 00:00:00'");
    // An existing row is read as it is and no second row is added.
    EXPECT_EQ(ProgramDate(), QDate(2026, 1, 31));
    EXPECT_EQ(SqlProgramDate(), "'2026-01-31 00:00:00'");
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM PTARIH"), "1");
}

TEST(SqlRoutines, CounterHandsOutNumbersInOrder)
{
    TestHome home;
    // NextCounter returns the stored SIRANO and writes it back plus one. A missing row is inserted
    // with 2 after handing out 1.
    EXPECT_EQ(NextCounter("FATURA"), 1);
    EXPECT_EQ(home.scalar("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='FATURA'"), "2");
    EXPECT_EQ(NextCounter("FATURA"), 2);
    EXPECT_EQ(home.scalar("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='FATURA'"), "3");
    // An empty SIRANO counts as 0.
    home.exec("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('BOS',NULL)");
    // NULL is read as 0, so the first call returns 0 and stores 1.
    EXPECT_EQ(NextCounter("BOS"), 0);
    EXPECT_EQ(NextCounter("BOS"), 1);
    // Names with quotes and Turkish letters are their own counters.
    EXPECT_EQ(NextCounter(QStringLiteral("Çek'li")), 1);
    EXPECT_EQ(NextCounter(QStringLiteral("Çek'li")), 2);

    // The update comes first, so the increment is done by the database; insert and select cover a
    // missing row and the read-back.
    const CounterStatements s = CounterStatementsFor(SqlDialect::forKind(DatabaseKind::SqlServer), "FATURA");
    EXPECT_EQ(s.update, "UPDATE SAYACLAR SET SIRANO = ISNULL(SIRANO,0) + 1 WHERE [TABLENAME] = 'FATURA'");
    EXPECT_EQ(s.insert, "INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES('FATURA',2)");
    EXPECT_EQ(s.select, "SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = 'FATURA'");
}

TEST(SqlRoutines, CounterFailureReportsAndReturnsTheDayNumber)
{
    TestHome home;
    home.exec("DROP TABLE SAYACLAR");
    home.dialogs().clear();
    // With SAYACLAR gone, the result falls back to the day count computed by daysTo here, and one
    // error is shown.
    EXPECT_EQ(NextCounter("FATURA"), QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5)));
    const QStringList errors = home.dialogs().texts("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(
        errors.at(0).startsWith(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(")));
}

// A database another program keeps locked: the counter hands out nothing, and says why (not that the
// counter has no row).
TEST(SqlRoutines, CounterOnALockedDatabaseSaysWhy)
{
    TestHome home;
    EXPECT_EQ(NextCounter("FATURA"), 1);
    // A short busy timeout makes the locked call fail quickly instead of waiting for the lock.
    home.exec("PRAGMA busy_timeout=100");
    {
        QSqlDatabase locker = QSqlDatabase::addDatabase("QSQLITE", "counter-locker");
        locker.setDatabaseName(home.file("DB/KORVANE.sqlite"));
        ASSERT_TRUE(locker.open());
        QSqlQuery lock(locker);
        // An exclusive transaction on a second connection blocks the counter's writes.
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
        home.dialogs().clear();
        bool ok = true;
        // ok goes false and the one error carries SQLite's "database is locked" text.
        NextCounter("FATURA", nullptr, &ok);
        EXPECT_FALSE(ok);
        const QStringList errors = home.dialogs().texts("error");
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.at(0).contains("database is locked")) << errors.at(0).toStdString();
        lock.exec("ROLLBACK");
        lock.finish();
        locker.close();
    }
    // removeDatabase runs after the block, when no handle of that connection is left.
    QSqlDatabase::removeDatabase("counter-locker");
    bool ok = false;
    // The failed call did not advance the counter, so the next call returns 2.
    EXPECT_EQ(NextCounter("FATURA", nullptr, &ok), 2) << "the number nobody got is handed out next";
    EXPECT_TRUE(ok);
}

TEST(SqlRoutines, CounterIsAtomicAcrossProcesses)
{
    TestHome home;
    // The tool is started with --user S, so that user must exist.
    home.exec("INSERT INTO [USER] (KODU, ADI, SIFRESI, YETKISI, YGRUBU) VALUES ('S', 'Sistem', '', 7, 0)");
    // The home's own module is stopped so only the four processes use the file.
    home.stop();
    const QString homeArg = home.path();
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < 4; ++i) {
        procs.emplace_back(new QProcess);
        // Four processes each draw 500 numbers from the same counter at the same time.
        procs.back()->start(KARTBAS_CTL_PATH,
                            {"--home", homeArg, "--user", "S", "counter", "next", "RACE", "--count", "500"});
    }
    QSet<qint64> numbers;
    int total = 0;
    for (auto &p : procs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            numbers.insert(line.trimmed().toLongLong());
            ++total;
        }
    }
    // 2000 lines, 2000 distinct values, including 1 and 2000: no number is handed out twice.
    EXPECT_EQ(total, 2000);
    EXPECT_EQ(numbers.size(), 2000);
    EXPECT_TRUE(numbers.contains(1));
    EXPECT_TRUE(numbers.contains(2000));
}

TEST(SqlRoutines, PickFromListAndBranches)
{
    TestHome home;
    home.exec("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (2,'ANK','Ankara'),(3,'IZM','İzmir')");
    // Confirmed with the second and third item checked.
    home.dialogs().queueAnswer(QVariantList{false, true, true});
    // Checked codes are joined with commas around each, and the list shows "code name" per line.
    EXPECT_EQ(PickBranches(",MRK,"), ",ANK,IZM,");
    const auto shown = home.dialogs().shown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().caption, "Liste");
    EXPECT_EQ(shown.last().text, QStringLiteral("MRK MERKEZ\nANK Ankara\nIZM İzmir"));
    // Nothing checked gives an empty list; closing keeps the current one.
    home.dialogs().queueAnswer(QVariantList{false, false, false});
    EXPECT_EQ(PickBranches(",MRK,"), "");
    // An empty QVariant acts as closing the dialog, which keeps the list passed in.
    home.dialogs().queueAnswer(QVariant());
    EXPECT_EQ(PickBranches(",MRK,"), ",MRK,");
    // A user with an own list is offered only those branches.
    User().branchList = ",IZM,";
    home.dialogs().queueAnswer(QVariantList{true});
    EXPECT_EQ(PickBranches(""), ",IZM,");
    EXPECT_EQ(home.dialogs().shown().last().text, QStringLiteral("IZM İzmir"));
    User().branchList.clear();
}

// A broken database is never a success: the counter's fallback is reported with its reason and
// kartbasctl says so in its exit code.
TEST(SqlRoutines, CounterOnABrokenDatabaseFailsLoudly)
{
    QTemporaryDir home;
    ASSERT_EQ(RunCtl({"--home", home.path(), "init"}).exitCode, 0);
    QFile db(home.path() + "/DB/KORVANE.sqlite");
    ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 8192 bytes of 'x' replace the file, so it is no longer a readable SQLite database.
    db.write(QByteArray(8192, 'x'));
    db.close();
    const CtlResult r = RunCtl({"--home", home.path(), "--user", "S", "counter", "next", "C", "--count", "3"});
    EXPECT_NE(r.exitCode, 0) << r.out.toStdString();
    // The failure reason must appear inside the parentheses of the message, not leave them empty.
    EXPECT_FALSE(r.out.contains("Bakım Yaptırınız.()")) << r.out.toStdString();
}

// kartbasctl prints only numbers it drew: a counter that cannot be read prints no stand-in value.
TEST(SqlRoutines, CounterCommandPrintsNoStandInNumber)
{
    QTemporaryDir dir;
    ASSERT_EQ(RunCtl({"--home", dir.path(), "init"}).exitCode, 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "counter-breaker");
        db.setDatabaseName(dir.path() + "/DB/KORVANE.sqlite");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Without SAYACLAR, the counter cannot be read at all.
        ASSERT_TRUE(q.exec("DROP TABLE SAYACLAR"));
        db.close();
    }
    QSqlDatabase::removeDatabase("counter-breaker");
    const CtlResult r = RunCtl({"--home", dir.path(), "--user", "S", "counter", "next", "C", "--count", "2"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("no such table")) << r.out.toStdString();
    // No output line may parse as an integer, so the tool prints none of the fallback numbers.
    for (const QString &line : r.out.split('\n')) {
        bool number = false;
        line.trimmed().toLongLong(&number);
        EXPECT_FALSE(number) << line.toStdString();
    }
}
