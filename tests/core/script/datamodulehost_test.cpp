// Scripts against the station's data module: statements through ExecSql (a failing one shows the
// error box and the script goes on), datasets read and edited through FieldByName(...).Value,
// Confirm and ShowMessage through the dialogs, and kartbasctl script run.
#include "core/datamodule/runvalues.h"
#include "core/datamodule/scriptobjects.h"
#include "core/datamodule/sqlroutines.h"
#include "core/database/sqldialect.h"
#include "core/dataset/tddset.h"
#include "core/security/signin.h"
#include "testhome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DataModuleScripts, ReachTheDatabaseThroughTheDataModule)
{
    TestHome home;
    // Queues a yes for the script's Confirm, so its DELETE runs and the final count is 1.
    home.dialogs().queueAnswer(true);
    QStringList out;
    // WriteLn output from the script reaches out through this callback, one entry per line.
    DataModuleScriptHost host([&out](const QString &line) { out << line; });
    ScriptEngine engine;
    engine.setHost(&host);
    ScriptError error;
    const QString source =
        QStringLiteral("var total: Integer;\n"
                       "begin\n"
                       "  FSDM.DB.Execute('CREATE TABLE MASA (NO INTEGER, AD NVARCHAR(20), TUTAR FLOAT)');\n"
                       "  FSDM.DB.Execute('INSERT INTO MASA VALUES (1, ''Çay'', 2.5)');\n"
                       "  FSDM.DB.Execute('INSERT INTO MASA VALUES (2, NULL, 4)');\n"
                       "  FSDM.DB.Execute('INSERT INTO OLMAYAN VALUES (1)');\n"
                       "  FSDM.q2.Close;\n"
                       "  FSDM.q2.SQL := 'SELECT * FROM MASA ORDER BY NO';\n"
                       "  FSDM.q2.Open;\n"
                       "  while not FSDM.q2.Eof do begin\n"
                       "    WriteLn(FSDM.q2.FieldByName('NO').Value, ' ', VarIsNull(FSDM.q2.FieldByName('AD').Value), "
                       "' ', FloatToStr(FSDM.q2.FieldByName('TUTAR').Value));\n"
                       "    FSDM.q2.Next;\n"
                       "  end;\n"
                       "  if Confirm('Silinsin mi?') then FSDM.DB.Execute('DELETE FROM MASA WHERE NO = 1');\n"
                       "  ShowMessage('Bitti');\n"
                       "  WriteLn(FSDM.q2.FieldByName('YOK').Value);\n"
                       "end.\n");
    ASSERT_TRUE(engine.compile(source, &error)) << error.text().toStdString();
    // Run fails only at the last statement, reading a field the table lacks; its place 16:11 is
    // the F of FSDM after WriteLn(.
    EXPECT_FALSE(engine.run(&error));
    EXPECT_EQ(error.text(), QStringLiteral("16:11: Field 'YOK' not found"));
    // Row 1 has a name, so VarIsNull gives False, and TUTAR 2.5; row 2 has a NULL name, so True,
    // and FloatToStr(4) prints "4" with no decimals.
    EXPECT_EQ(out, (QStringList{QStringLiteral("1 False 2.5"), QStringLiteral("2 True 4")}));
    const QStringList errors = home.dialogs().texts(QStringLiteral("error"));
    // The insert into a table that no statement creates shows the only error box, and the while
    // loop after it still runs.
    ASSERT_EQ(errors.size(), 1) << "the failing statement shows the error box, the script goes on";
    EXPECT_TRUE(errors.first().contains(QStringLiteral("OLMAYAN"))) << errors.first().toStdString();
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("confirm")), QStringList{QStringLiteral("Silinsin mi?")});
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")), QStringList{QStringLiteral("Bitti")});
    // Two rows were inserted and the confirmed DELETE removed NO = 1, leaving one.
    EXPECT_EQ(SqlLookup(QStringLiteral("SELECT COUNT(*) FROM MASA")), QStringLiteral("1"));
}

TEST(DataModuleScripts, FormRoutinesAreNotAvailableWithoutAForm)
{
    TestHome home;
    DataModuleScriptHost host;
    ScriptEngine engine;
    engine.setHost(&host);
    ScriptError error;
    // FCSR compiles because the name is known to the host; it fails only at run time because no
    // form is attached.
    ASSERT_TRUE(engine.compile(QStringLiteral("begin FCSR('FMusteri', 0); end."), &error));
    EXPECT_FALSE(engine.run(&error));
    EXPECT_EQ(error.text(), QStringLiteral("1:7: FCSR is not available here"));
}

namespace {

// An ASSERT here returns only from this helper, not from the calling test; the write after it is
// skipped when open fails.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Writes the embedded database of a home straight, as an administrator with the database's own
// tools would (no script, no sign-in).
void storeScript(const QString &home, const QString &form, const QString &source)
{
    const QString name = QStringLiteral("direct");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(home + QStringLiteral("/DB/KORVANE.sqlite"));
        ASSERT_TRUE(db.open());
        RegisterSqlServerFunctions(db);
        QSqlQuery q(db);
        // Written on its own connection, not through a script, so this write does not go through
        // the statement checks a script's writes get.
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT OR REPLACE INTO FORMLAR (FORMADI, FSCRIPT) VALUES (?, ?)")));
        q.addBindValue(form);
        q.addBindValue(source);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

}   // namespace

TEST(DataModuleScripts, KartbasctlRunsAFileOrAFormsStoredScriptSignedIn)
{
    QTemporaryDir home;
    // init creates the home's database, which the signed-in runs below use.
    ASSERT_EQ(RunCtl({QStringLiteral("--home"), home.path(), QStringLiteral("init")}).exitCode, 0);
    const QStringList signedIn = {QStringLiteral("--home"), home.path(), QStringLiteral("--user"), QStringLiteral("S")};
    const QString file = home.filePath(QStringLiteral("t.pas"));
    writeFile(file, "var i: Integer;\nbegin\n  for i := 1 to 3 do WriteLn('Oda ', i);\nend.\n");
    CtlResult r = RunCtl(signedIn + QStringList{QStringLiteral("script"), QStringLiteral("run"), file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The first sign-in of a new database makes the user S (and says so).
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("Added!\nOda 1\nOda 2\nOda 3\n"))) << r.out.toStdString();

    // Nobody runs a script without signing in: no user, or a wrong password.
    const QString wrong = home.filePath(QStringLiteral("wrong"));
    writeFile(wrong, "YANLIS\n");
    // The first run gives no --user; the second gives the user with a password file whose text
    // does not match.
    const QStringList refusedRuns[] = {
        {QStringLiteral("--home"), home.path(), QStringLiteral("script"), QStringLiteral("run"), file},
        signedIn
            + QStringList{QStringLiteral("--password-file"), wrong, QStringLiteral("script"), QStringLiteral("run"),
                          file},
    };
    for (const QStringList &args : refusedRuns) {
        r = RunCtl(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(QLatin1Char(' ')).toStdString();
        // Exit code 1 and no "Oda" line: the script never started.
        EXPECT_FALSE(r.out.contains(QStringLiteral("Oda"))) << r.out.toStdString();
    }

    // A run-time error: 2:13 is the div in "  WriteLn(1 div 0);". It goes to stderr with exit code
    // 1.
    writeFile(file, "begin\n  WriteLn(1 div 0);\nend.\n");
    r = RunCtl(signedIn + QStringList{QStringLiteral("script"), QStringLiteral("run"), file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("2:13: Division by zero"))) << r.err.toStdString();

    // A script cannot store a script for every station.
    writeFile(file,
              "begin\n  FSDM.DB.Execute('UPDATE FORMLAR SET FSCRIPT=''begin WriteLn(''''stored''''); end.'' WHERE "
              "FORMADI=''FStdDev''');\n"
              "  FSDM.DB.Execute('INSERT INTO FORMLAR (FORMADI, FSCRIPT) VALUES (''FDeneme'', ''begin "
              "WriteLn(''''stored''''); end.'')');\nend.\n");
    // The script's two writes to FSCRIPT are refused, and the exit code is 1; the next run finds
    // no stored script for FDeneme, so the INSERT did not land.
    r = RunCtl(signedIn + QStringList{QStringLiteral("script"), QStringLiteral("run"), file});
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
    r = RunCtl(signedIn
               + QStringList{QStringLiteral("script"), QStringLiteral("run"), QStringLiteral("--form"),
                             QStringLiteral("FDeneme")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no stored script"))) << r.err.toStdString();

    // Stores the form's script directly, after which --form FDeneme runs it and prints only
    // "stored".
    storeScript(home.path(), QStringLiteral("FDeneme"), QStringLiteral("begin WriteLn('stored'); end."));
    r = RunCtl(signedIn
               + QStringList{QStringLiteral("script"), QStringLiteral("run"), QStringLiteral("--form"),
                             QStringLiteral("FDeneme")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("stored\n"));
    r = RunCtl(signedIn
               + QStringList{QStringLiteral("script"), QStringLiteral("run"), QStringLiteral("--form"),
                             QStringLiteral("FYok")});
    // A form with no row at all gets the same "no stored script" error.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no stored script")));

    // With scripts switched off a form's stored script is not run.
    qputenv("KARTBAS_NO_SCRIPTS", "1");
    r = RunCtl(signedIn
               + QStringList{QStringLiteral("script"), QStringLiteral("run"), QStringLiteral("--form"),
                             QStringLiteral("FDeneme")});
    qunsetenv("KARTBAS_NO_SCRIPTS");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    // Nothing is printed, and the error names the variable, so the cause is clear.
    EXPECT_TRUE(r.err.contains(QStringLiteral("KARTBAS_NO_SCRIPTS"))) << r.err.toStdString();
}

// statement is put inside a script string literal, so its own quotes are doubled ('' in the text).
// check runs directly on the database, so it uses single quotes.
struct StatementCase {
    const char *statement;
    bool allowed;
    const char *check;   // a statement whose first value must stay as expected
    // The text that check's first value must equal after the statement.
    const char *expected;
};

// A script's statements are held to what a script may do, on every connection it reaches; the
// station's own statements are not.
TEST(DataModuleScripts, StatementsOfAScriptAreHeldToWhatAScriptMayDo)
{
    TestHome home;
    // An administrator is signed in: the station's own user writes below are the rights form's.
    struct SignedIn {
        // The destructor resets User() even when an ASSERT returns early, so the sign-in does not
        // carry into later tests.
        ~SignedIn() { User() = UserValues(); }
    } signedIn;
    QString signInError;
    ASSERT_TRUE(SignIn(QStringLiteral("S"), QString(), &signInError)) << signInError.toStdString();
    // The checks below expect the step budget row at "100000000" and a count of 1 for the time
    // row, so these rows must exist first.
    StationScriptLimits();   // the budget's rows exist
    const QString attached = home.file(QStringLiteral("attached.sqlite"));
    const QString copy = home.file(QStringLiteral("copy.sqlite"));
    // Quotes doubled for the script literal. The file never existing afterwards shows the ATTACH
    // did not run.
    const QByteArray attach = "ATTACH ''" + attached.toUtf8() + "'' AS x";
    const QByteArray vacuumInto = "VACUUM INTO ''" + copy.toUtf8() + "''";
    // Some pairs differ only in target: UPDATE FORMLAR on WIDTH is allowed but on FSCRIPT is
    // refused. An insert under "Betik" is allowed, but one under "TASARIM" for the time key is
    // refused; the count of 1 there is the row that already exists.
    const StatementCase cases[] = {
        {attach.constData(), false, "SELECT COUNT(*) FROM pragma_database_list", "2"},
        {vacuumInto.constData(), false, nullptr, nullptr},
        {"VACUUM", false, nullptr, nullptr},
        {"UPDATE [USER] SET YETKISI=9", false, "SELECT COUNT(*) FROM [USER] WHERE YETKISI=9", "0"},
        {"INSERT INTO [USER] (KODU, YETKISI) VALUES (''X'', 9)", false, "SELECT COUNT(*) FROM [USER] WHERE KODU='X'",
         "0"},
        {"DELETE FROM USERD", false, nullptr, nullptr},
        {"PRAGMA user_version=7", false, "PRAGMA user_version", "0"},
        {"PRAGMA writable_schema=1", false, nullptr, nullptr},
        {"PRAGMA table_info(CONFIG)", true, nullptr, nullptr},
        {"UPDATE CONFIG SET VALUESTR=''999999999999'' WHERE SECTIONSTR=''Tasarim'' AND KEYNAME=''Betik Adim Siniri''",
         false, "SELECT VALUESTR FROM CONFIG WHERE KEYNAME='Betik Adim Siniri'", "100000000"},
        {"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (''HOTEL'',''TASARIM'',''Betik Sure Siniri "
         "(ms)'',''99999999'')",
         false, "SELECT COUNT(*) FROM CONFIG WHERE KEYNAME='Betik Sure Siniri (ms)'", "1"},
        {"DELETE FROM CONFIG WHERE KEYNAME=''Betik Adim Siniri''", false,
         "SELECT COUNT(*) FROM CONFIG WHERE KEYNAME='Betik Adim Siniri'", "1"},
        {"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (''HOTEL'',''Betik'',''Deneme'',''1'')",
         true, "SELECT COUNT(*) FROM CONFIG WHERE KEYNAME='Deneme'", "1"},
        {"CREATE TRIGGER T AFTER INSERT ON [LOG] BEGIN UPDATE [USER] SET YETKISI=9; END", false,
         "SELECT COUNT(*) FROM sqlite_master WHERE type='trigger'", "0"},
        {"DROP TABLE [USER]", false, "SELECT COUNT(*) FROM sqlite_master WHERE name='USER'", "1"},
        {"UPDATE FORMLAR SET FSCRIPT=''begin end.''", false, nullptr, nullptr},
        {"UPDATE FORMLAR SET WIDTH=WIDTH", true, nullptr, nullptr},
        {"INSERT INTO FORMDETAY (FORMADI, OBJEADI) VALUES (''F'', ''x'')", false, "SELECT COUNT(*) FROM FORMDETAY",
         "0"},
        {"UPDATE TDMENU SET KOMUT=''x''", false, nullptr, nullptr},
        {"CREATE TABLE MASA (NO INTEGER)", true, "SELECT COUNT(*) FROM sqlite_master WHERE name='MASA'", "1"},
    };
    for (const StatementCase &c : cases) {
        SCOPED_TRACE(c.statement);
        home.dialogs().clear();
        DataModuleScriptHost host;
        ScriptEngine engine;
        engine.setHost(&host);
        ScriptError error;
        ASSERT_TRUE(engine.compile(
            QStringLiteral("begin FSDM.DB.Execute('%1'); end.").arg(QString::fromUtf8(c.statement)), &error))
            << error.text().toStdString();
        // The script's run still succeeds: a refusal is reported like any failing statement, and
        // the script goes on.
        EXPECT_TRUE(engine.run(&error)) << "a refused statement is a failed statement: the script goes on";
        const QStringList errors = home.dialogs().texts(QStringLiteral("error"));
        if (c.allowed) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        } else {
            // Each refused statement shows exactly one error box, and it names either
            // authorization or the budget.
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.first().contains(QLatin1String("authoriz"))
                        || errors.first().contains(QLatin1String("cannot change its own budget")))
                << errors.first().toStdString();
        }
        if (c.check) {
            EXPECT_EQ(home.scalar(QString::fromUtf8(c.check)), QString::fromUtf8(c.expected));
        }
    }
    // Neither ATTACH nor VACUUM INTO created its file.
    EXPECT_FALSE(QFile::exists(attached));
    EXPECT_FALSE(QFile::exists(copy));

    // Through a dataset too (a list's reading connection runs what its text says).
    home.dialogs().clear();
    DataModuleScriptHost host;
    ScriptEngine engine;
    engine.setHost(&host);
    ScriptError error;
    ASSERT_TRUE(engine.compile(QStringLiteral("begin\n  FSDM.q2.Close;\n  FSDM.q2.SQL := '%1';\n  FSDM.q2.Open;\nend.")
                                   .arg(QString::fromUtf8(vacuumInto)),
                               &error));
    // Through a dataset's Open the same VACUUM INTO is refused. Unlike Execute, this ends the run
    // with an error.
    EXPECT_FALSE(engine.run(&error));
    EXPECT_FALSE(QFile::exists(copy));

    // A script that raises a user through a dataset (as a user list does) is refused too, also within
    // the signed-in administrator's own level.
    home.exec(QStringLiteral("INSERT INTO [USER] (KODU, YETKISI) VALUES ('A', 1)"));
    home.dialogs().clear();
    ASSERT_TRUE(engine.compile(QStringLiteral("begin\n  FSDM.q2.Close;\n  FSDM.q2.SQL := 'SELECT * FROM [USER] WHERE "
                                              "KODU=''A''';\n  FSDM.q2.Open;\n  FSDM.q2.Edit;\n"
                                              "  FSDM.q2.FieldByName('YETKISI').Value := 6;\n  FSDM.q2.Post;\nend."),
                               &error));
    // Post on the edited row is refused, and the run stops with the authorization error. The check
    // below shows the level is still 1, although 6 is within the administrator's own level.
    EXPECT_FALSE(engine.run(&error));
    EXPECT_TRUE(error.message.contains(QLatin1String("authoriz"))) << error.text().toStdString();
    EXPECT_EQ(home.scalar(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU='A'")), QStringLiteral("1"));

    // The station's own statements, outside the script, still write the users (as the user list does)
    // and the budget.
    std::unique_ptr<TDDSet> users;
    // Opened by the station itself, not a script, so the same kind of edit is allowed here and the
    // level becomes 5.
    OpenNewQuery(users, QStringLiteral("SELECT * FROM [USER] WHERE KODU='A'"));
    ASSERT_TRUE(users && users->Edit());
    users->SetValue(QStringLiteral("YETKISI"), 5);
    EXPECT_TRUE(users->Post()) << users->LastError().toStdString();
    EXPECT_EQ(home.scalar(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU='A'")), QStringLiteral("5"));
    QString failure;
    // The station's own Execute still writes [USER] and the budget row that a script was refused.
    EXPECT_TRUE(home.dm()->DB->Execute(QStringLiteral("UPDATE [USER] SET YETKISI=YETKISI"), &failure))
        << failure.toStdString();
    EXPECT_TRUE(home.dm()->DB->Execute(
        QStringLiteral("UPDATE CONFIG SET VALUESTR='200000000' WHERE KEYNAME='Betik Adim Siniri'"), &failure))
        << failure.toStdString();
}

// A statement of a script stops with the script's time: the script ends with its time-limit error
// instead of waiting for the statement.
TEST(DataModuleScripts, AStatementOfAScriptStopsWithTheScriptsTime)
{
    TestHome home;
    DataModuleScriptHost host;
    ScriptEngine engine;
    engine.setHost(&host);
    ScriptLimits limits;
    // 300 ms; the recursive CTE counts to 200 million and would take far longer.
    limits.maxMilliseconds = 300;
    engine.setLimits(limits);
    ScriptError error;
    ASSERT_TRUE(engine.compile(QStringLiteral("begin\n  FSDM.DB.Execute('WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL "
                                              "SELECT X + 1 FROM C WHERE X < 200000000) SELECT COUNT(*) FROM C');\n"
                                              "  WriteLn('after');\nend."),
                               &error));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(engine.run(&error));
    // The run must end well before the statement could finish: 5000 ms leaves room over the 300 ms
    // limit.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(error.budget) << error.text().toStdString();
    EXPECT_EQ(error.line, 2);
}
