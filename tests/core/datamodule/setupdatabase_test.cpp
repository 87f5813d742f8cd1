/*
 * Tests the setup database that DBSetup connects to. On SQLite it is a file beside the main
 * database, made at start with language tables and eight seeded language codes, and remade if it
 * is missing. A LANG/LANGSENT.sql script, split into batches on GO lines, is imported into it, and
 * the SAYACLAR counter for LANGSENT is set to the highest LANGSENTID plus 10. For SQL Server, only
 * the statement texts SetupSql builds are checked.
 */
#include "testhome.h"

#include "core/datamodule/setupdatabase.h"
#include "core/database/sqldialect.h"
#include "core/database/tkorvanedb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

static QString setupScalar(TestHome &home, const QString &sql)
{
    QSqlQuery q(home.dm()->DBSetup->database());
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}

TEST(SetupDatabase, MadeBesideTheMainFileAtFirstStart)
{
    TestHome home;
    EXPECT_TRUE(QFile::exists(home.file("DB/ZELTUSETUP.sqlite")));
    EXPECT_EQ(
        setupScalar(home,
                    "SELECT group_concat(LANGCODE||' '||LANGNAME, ',') FROM (SELECT * FROM LANGCODE ORDER BY rowid)"),
        QStringLiteral("TR TURKCE,EN ENGLISH,DE DEUTSCH,NL DUTCH,FR FRENCH,RU RUSSIAN,IT ITALIAN,AR ARABIC"));
    EXPECT_EQ(home.dm()->DBSetup->ConnectionString,
              QStringLiteral("Provider=SQLite;Data Source=") + home.file("DB/ZELTUSETUP.sqlite")
                  + QStringLiteral(";Persist Security Info=False"));
    EXPECT_EQ(setupScalar(home, "SELECT COUNT(*) FROM LANGSENT"), QStringLiteral("0"));
    EXPECT_EQ(setupScalar(home, "SELECT COUNT(*) FROM LANGSENTD"), QStringLiteral("0"));
    // quote() renders SQL NULL as the text NULL: the counter row exists but holds no number while
    // no sentence has been imported.
    EXPECT_EQ(setupScalar(home, "SELECT quote(SIRANO) FROM SAYACLAR WHERE TABLENAME='LANGSENT'"),
              QStringLiteral("NULL"));
    // The unique indexes hold.
    QSqlQuery q(home.dm()->DBSetup->database());
    // The unique index covers FORMNAME, COMPNAME and the text, so the second insert fails even
    // with a different ID.
    EXPECT_TRUE(q.exec("INSERT INTO LANGSENT VALUES (1,'F','C','Metin')"));
    EXPECT_FALSE(q.exec("INSERT INTO LANGSENT VALUES (2,'F','C','Metin')"));
    EXPECT_TRUE(home.dialogs().messages().isEmpty()) << home.dialogs().messages().join('|').toStdString();
    // No leftover ".creating" file may remain once start-up finishes.
    EXPECT_FALSE(QFile::exists(home.file("DB/ZELTUSETUP.sqlite.creating")));

    // A later start finds it; one that finds it gone makes it again.
    home.stop();
    // Removed while the home is stopped, so the next start has to recreate and reseed it.
    QFile::remove(home.file("DB/ZELTUSETUP.sqlite"));
    ASSERT_TRUE(home.start());
    EXPECT_EQ(setupScalar(home, "SELECT COUNT(*) FROM LANGCODE"), QStringLiteral("8"));
    EXPECT_EQ(setupScalar(home, "SELECT COUNT(*) FROM LANGSENT"), QStringLiteral("0"));
}

TEST(SetupDatabase, ImportsTheSentenceScript)
{
    // Not started yet, so the script can be placed before the first start imports it.
    TestHome home(false);
    QDir().mkpath(home.file("LANG"));
    QFile script(home.file("LANG/LANGSENT.sql"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Each GO ends a batch, and doubled quotes become one quote. The statement after the last GO
    // has no GO of its own and is not run, so ID 99 never arrives.
    script.write(
        "INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES (5,'FMain','Label1','Kart Yaz');\n"
        "INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES (17,'FMain','Label2','Müşteri ''Adı''');\n"
        "GO\n"
        "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (5,'EN','Write Card',0)\n"
        "GO\n"
        "INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES (99,'X','Y','after the last GO')\n");
    script.close();
    ASSERT_TRUE(home.start());
    EXPECT_EQ(setupScalar(home, "SELECT group_concat(LANGSENTID, ',') FROM LANGSENT"), QStringLiteral("5,17"));
    EXPECT_EQ(setupScalar(home, "SELECT LANGSENT FROM LANGSENT WHERE LANGSENTID=17"), QStringLiteral("Müşteri 'Adı'"));
    EXPECT_EQ(setupScalar(home, "SELECT TRANSLATION FROM LANGSENTD"), QStringLiteral("Write Card"));
    // The counter is MAX(LANGSENTID)+10: 17 + 10 = 27.
    EXPECT_EQ(setupScalar(home, "SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='LANGSENT'"), QStringLiteral("27"));

    // Run again without the script: the counter is set from what is there.
    QFile::remove(home.file("LANG/LANGSENT.sql"));
    QSqlQuery q(home.dm()->DBSetup->database());
    ASSERT_TRUE(q.exec("INSERT INTO LANGSENT VALUES (40,'A','B','C')"));
    // Without a script the counter is still recomputed: the maximum is now 40, so it becomes 50.
    EXPECT_TRUE(ImportLangSent());
    EXPECT_EQ(setupScalar(home, "SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='LANGSENT'"), QStringLiteral("50"));
}

TEST(SetupDatabase, SqlServerStatementTexts)
{
    EXPECT_EQ(
        SetupSql::createDatabase(),
        QStringList(
            {"CREATE DATABASE [ZELTUSETUP] COLLATE Turkish_CI_AS", "ALTER  DATABASE [ZELTUSETUP] SET RECOVERY SIMPLE",
             "ALTER  DATABASE [ZELTUSETUP] MODIFY FILE (NAME = ZELTUSETUP    , SIZE = 30MB, FILEGROWTH = 10%)",
             "ALTER  DATABASE [ZELTUSETUP] MODIFY FILE (NAME = ZELTUSETUP_log, SIZE =  5MB, FILEGROWTH = 10%)"}));
    EXPECT_EQ(SetupSql::createDatabaseFallback(), QStringLiteral("CREATE DATABASE ZELTUSETUP"));
    const QStringList tables = SetupSql::tables(DatabaseKind::SqlServer);
    EXPECT_EQ(tables.filter("INSERT INTO LANGCODE").size(), 8);
    EXPECT_EQ(tables.filter("INSERT INTO LANGCODE").first(),
              QStringLiteral("INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('TR','TURKCE')"));
    EXPECT_TRUE(tables.contains(QStringLiteral(
        "CREATE UNIQUE INDEX [IX_LANGSENTD] ON [dbo].[LANGSENTD]([LANGSENTID], [LANGCODE], [CTYPE]) ON [PRIMARY]")));
    // Four statements declare a primary key, one per setup table with one.
    EXPECT_EQ(tables.filter("PRIMARY KEY").size(), 4);
    // The counter row is replaced, not updated in place: delete, insert with 1, then set it to the
    // maximum plus 10.
    EXPECT_EQ(
        SetupSql::langSentCounter(),
        QStringList(
            {"DELETE FROM SAYACLAR WHERE TABLENAME = 'LANGSENT' ", "INSERT INTO SAYACLAR VALUES('LANGSENT',1) ",
             "UPDATE SAYACLAR SET SIRANO = (SELECT MAX(LANGSENTID)+10 FROM LANGSENT) WHERE TABLENAME = 'LANGSENT' "}));
}
