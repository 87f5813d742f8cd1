// The SQL Server forms the station writes, run on the embedded database.
#include "testhome.h"

#include "datamodule/runvalues.h"
#include "database/sqldialect.h"
#include "datamodule/sqlroutines.h"

#include <QSqlQuery>
#include <QVariant>

TEST(SqlDialect, SqliteRunsSqlServerForms)
{
    const SqlDialect &d = SqlDialect::forKind(DatabaseKind::SQLite);
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"SELECT ISNULL(A,0) FROM T", "SELECT IFNULL(A,0) FROM T"},
        {"SELECT 'ISNULL(' FROM T", "SELECT 'ISNULL(' FROM T"},
        {"SELECT TOP 10 A,B FROM [T] ORDER BY A ", "SELECT A,B FROM [T] ORDER BY A LIMIT 10 "},
        {"SELECT DISTINCT TOP 1 A FROM T", "SELECT DISTINCT A FROM T LIMIT 1"},
        {"SELECT *, (select top 1 sm.X from T sm where sm.X=(1)) AS H FROM T", "SELECT *, (select sm.X from T sm where sm.X=(1) LIMIT 1) AS H FROM T"},
        {"SELECT DATEADD(DAY,-1,CITARIHI) FROM RES", "SELECT DATEADD('DAY',-1,CITARIHI) FROM RES"},
        {"SELECT * FROM dbo.RES WHERE dbo.RES.ODANO <> N''", "SELECT * FROM RES WHERE RES.ODANO <> ''"},
        {"SELECT * FROM [dbo].[RES]", "SELECT * FROM [RES]"},
        {"SELECT 'N''ame' FROM T", "SELECT 'N''ame' FROM T"},
        {"SELECT IN'x'", "SELECT IN'x'"},
        // Quoted values and names keep their text, whatever they look like.
        {"INSERT INTO KAPIKILITODALAR (ODANO) VALUES ('[dbo].101')", "INSERT INTO KAPIKILITODALAR (ODANO) VALUES ('[dbo].101')"},
        {"SELECT * FROM [dbo].[RES] WHERE ADI LIKE '[dbo].Zeynep%'", "SELECT * FROM [RES] WHERE ADI LIKE '[dbo].Zeynep%'"},
        {"UPDATE SAYACLAR SET SIRANO=1 WHERE [TABLENAME]='(SELECT TOP 1 x)'",
         "UPDATE SAYACLAR SET SIRANO=1 WHERE [TABLENAME]='(SELECT TOP 1 x)'"},
        {"SELECT (SELECT TOP 1 A FROM T WHERE B='(SELECT TOP 2 y)') FROM U",
         "SELECT (SELECT A FROM T WHERE B='(SELECT TOP 2 y)' LIMIT 1) FROM U"},
        {"SELECT [it's], ISNULL(A,'dbo.x') FROM dbo.T", "SELECT [it's], IFNULL(A,'dbo.x') FROM T"},
        // An apostrophe in a comment or a name opens no value.
        {"-- the guest's list\r\nSELECT ISNULL(A,'dbo.x') FROM dbo.T", "-- the guest's list\r\nSELECT IFNULL(A,'dbo.x') FROM T"},
        {"SELECT ISNULL(A,1) /* Otel'in /* iç */ raporu */, 'dbo.y' FROM dbo.T",
         "SELECT IFNULL(A,1) /* Otel'in /* iç */ raporu */, 'dbo.y' FROM T"},
        {"SELECT [it]]'s], ISNULL(A,'dbo.x') FROM dbo.T", "SELECT [it]]'s], IFNULL(A,'dbo.x') FROM T"},
        {"SELECT (SELECT TOP 1 [a'b] FROM T WHERE C=')') FROM U", "SELECT (SELECT [a'b] FROM T WHERE C=')' LIMIT 1) FROM U"},
        {"UPDATE T SET A=1 -- it's\nFROM T WHERE B='x FROM T'", "UPDATE T SET A=1 -- it's\n WHERE B='x FROM T'"},
        {"UPDATE [T] SET A=1 FROM [T] WHERE B=1", "UPDATE [T] SET A=1 WHERE B=1"},
        // An unclosed bracket after FROM is a long name, not the target named again.
        {"UPDATE S SET FROM [S WHERE']''", "UPDATE S SET FROM [S WHERE']''"},
        // What the rewrite drops does not join what stood on either side into one value, name or comment.
        {"SELECT 'a'N'b', 'c'[dbo].'d' FROM dbo.T", "SELECT 'a' 'b', 'c' 'd' FROM T"},
        {"SELECT [T][dbo].]='O''Brien', 1-[dbo].-1 FROM T", "SELECT [T] ]='O''Brien', 1- -1 FROM T"},
        // LIMIT before a closing comment, not inside it.
        {"SELECT TOP 5 A FROM T -- the first five\r\n", "SELECT A FROM T LIMIT 5 -- the first five\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(d.rewrite(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(SqlDialect::forKind(DatabaseKind::SqlServer).rewrite("SELECT TOP 1 ISNULL(A,0) FROM dbo.T"),
              "SELECT TOP 1 ISNULL(A,0) FROM dbo.T");
}

TEST(SqlDialect, RegisteredFunctionsOnSqlite)
{
    TestHome home;
    struct Case {
        const char *sql, *result;
    } cases[] = {
        {"SELECT GETDATE()", "2026-03-05 14:00:00"},
        {"SELECT DATEADD(MINUTE,-30,GETDATE())", "2026-03-05 13:30:00"},
        {"SELECT DATEADD(DAY,-1,'2026-03-01 00:00:00')", "2026-02-28 00:00:00"},
        {"SELECT DATEADD(month,1,'2026-01-31 00:00:00')", "2026-02-28 00:00:00"},
        {"SELECT DATEDIFF(day,'2026-03-01','2026-03-05 23:00:00')", "4"},
        {"SELECT CHARINDEX(',A,',',B,A,')", "3"},
        {"SELECT CHARINDEX('x','abc')", "0"},
        {"SELECT REVERSE('abc')", "cba"},
        {"SELECT LEN('ab  ')", "2"},
        {"SELECT ISNULL(NULL,'y')", "y"},
        {"SELECT YEAR('2026-03-05')||'-'||MONTH('2026-03-05')||'-'||DAY('2026-03-05')", "2026-3-5"},
        {"SELECT HOST_NAME()", "PC1"},
    };
    for (const Case &c : cases) {
        QSqlQuery q(home.dm()->DB->database());
        ASSERT_TRUE(home.dm()->DB->RunQuery(q, QString::fromUtf8(c.sql))) << c.sql;
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.result)) << c.sql;
    }
}

// LIKE on the embedded database ignores letter case for Turkish letters as SQL Server's Turkish
// collation does (SQLite's own folds ASCII only).
TEST(SqlDialect, LikeIgnoresTurkishLetterCase)
{
    TestHome home;
    struct Case {
        const char *text, *pattern, *result;
    } cases[] = {
        {"Şükrü Öztürk", "şük%", "1"},
        {"şükrü", "ŞÜK%", "1"},
        {"ÇAĞLAR", "çağ%", "1"},
        {"Gül", "GÜL", "1"},
        {"IŞIK", "ışık", "1"},
        {"ALİ", "ali", "1"},
        {"Ali", "ALI", "1"},
        {"Ahmet", "%MET", "1"},
        {"Ahmet", "A_met", "1"},
        {"Ahmet", "A_et", "0"},
        {"Ayşe Kaya", "%şe k%", "1"},
        {"Ayse", "Ayşe", "0"},
        {"KOD_1", "kod\\_%' ESCAPE '\\", "1"},
        {"KODX1", "kod\\_%' ESCAPE '\\", "0"},
        {"50% indirim", "50\\%%' ESCAPE '\\", "1"},
        {"", "%", "1"},
        {"abc", "", "0"},
    };
    for (const Case &c : cases) {
        QSqlQuery q(home.dm()->DB->database());
        const QString sql = QStringLiteral("SELECT CASE WHEN '%1' LIKE '%2' THEN 1 ELSE 0 END")
                                .arg(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern));
        ASSERT_TRUE(home.dm()->DB->RunQuery(q, sql)) << sql.toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.result)) << sql.toStdString();
    }
    QSqlQuery q(home.dm()->DB->database());
    ASSERT_TRUE(home.dm()->DB->RunQuery(q, QStringLiteral("SELECT NULL LIKE 'a', 'a' LIKE NULL")));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_TRUE(q.value(1).isNull());
}
