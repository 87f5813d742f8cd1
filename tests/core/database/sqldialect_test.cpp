// The SQL Server forms the station writes, run on the embedded database.
#include "testhome.h"

#include "core/datamodule/runvalues.h"
#include "core/database/sqldialect.h"
#include "core/datamodule/sqlroutines.h"

#include <QSqlQuery>
#include <QVariant>
#include <ctime>
#include <functional>

// Each case pairs server text with the exact text the embedded kind's rewrite must give, spacing
// included. The last check shows the server kind leaves the same forms unchanged.
TEST(SqlDialect, SqliteRunsSqlServerForms)
{
    const SqlDialect &d = SqlDialect::forKind(DatabaseKind::SQLite);
    // in is what the station writes and out the rewritten text. TOP n moves to LIMIT n at the end
    // of its own select, even inside a bracketed sub-select. The dbo. prefix and an N before a
    // quote are dropped, ISNULL becomes IFNULL and a DATEADD unit becomes a quoted word. Nothing
    // inside quotes, brackets or comments changes.
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"SELECT ISNULL(A,0) FROM T", "SELECT IFNULL(A,0) FROM T"},
        {"SELECT 'ISNULL(' FROM T", "SELECT 'ISNULL(' FROM T"},
        {"SELECT TOP 10 A,B FROM [T] ORDER BY A ", "SELECT A,B FROM [T] ORDER BY A LIMIT 10 "},
        {"SELECT DISTINCT TOP 1 A FROM T", "SELECT DISTINCT A FROM T LIMIT 1"},
        {"SELECT *, (select top 1 sm.X from T sm where sm.X=(1)) AS H FROM T",
         "SELECT *, (select sm.X from T sm where sm.X=(1) LIMIT 1) AS H FROM T"},
        {"SELECT DATEADD(DAY,-1,CITARIHI) FROM RES", "SELECT DATEADD('DAY',-1,CITARIHI) FROM RES"},
        {"SELECT * FROM dbo.RES WHERE dbo.RES.ODANO <> N''", "SELECT * FROM RES WHERE RES.ODANO <> ''"},
        {"SELECT * FROM [dbo].[RES]", "SELECT * FROM [RES]"},
        {"SELECT 'N''ame' FROM T", "SELECT 'N''ame' FROM T"},
        {"SELECT IN'x'", "SELECT IN'x'"},
        // Quoted values and names keep their text, whatever they look like.
        {"INSERT INTO KAPIKILITODALAR (ODANO) VALUES ('[dbo].101')",
         "INSERT INTO KAPIKILITODALAR (ODANO) VALUES ('[dbo].101')"},
        {"SELECT * FROM [dbo].[RES] WHERE ADI LIKE '[dbo].Zeynep%'",
         "SELECT * FROM [RES] WHERE ADI LIKE '[dbo].Zeynep%'"},
        {"UPDATE SAYACLAR SET SIRANO=1 WHERE [TABLENAME]='(SELECT TOP 1 x)'",
         "UPDATE SAYACLAR SET SIRANO=1 WHERE [TABLENAME]='(SELECT TOP 1 x)'"},
        {"SELECT (SELECT TOP 1 A FROM T WHERE B='(SELECT TOP 2 y)') FROM U",
         "SELECT (SELECT A FROM T WHERE B='(SELECT TOP 2 y)' LIMIT 1) FROM U"},
        {"SELECT [it's], ISNULL(A,'dbo.x') FROM dbo.T", "SELECT [it's], IFNULL(A,'dbo.x') FROM T"},
        // An apostrophe in a comment or a name opens no value.
        {"-- the guest's list\r\nSELECT ISNULL(A,'dbo.x') FROM dbo.T",
         "-- the guest's list\r\nSELECT IFNULL(A,'dbo.x') FROM T"},
        {"SELECT ISNULL(A,1) /* Otel'in /* iç */ raporu */, 'dbo.y' FROM dbo.T",
         "SELECT IFNULL(A,1) /* Otel'in /* iç */ raporu */, 'dbo.y' FROM T"},
        {"SELECT [it]]'s], ISNULL(A,'dbo.x') FROM dbo.T", "SELECT [it]]'s], IFNULL(A,'dbo.x') FROM T"},
        {"SELECT (SELECT TOP 1 [a'b] FROM T WHERE C=')') FROM U",
         "SELECT (SELECT [a'b] FROM T WHERE C=')' LIMIT 1) FROM U"},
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
    // The server runs these forms as written, so its rewrite leaves TOP, ISNULL and dbo. alone.
    EXPECT_EQ(SqlDialect::forKind(DatabaseKind::SqlServer).rewrite("SELECT TOP 1 ISNULL(A,0) FROM dbo.T"),
              "SELECT TOP 1 ISNULL(A,0) FROM dbo.T");
}

// TOP n PERCENT: that share of the statement's rows, rounded up as SQL Server does, in its order, also in
// a sub-select.
TEST(SqlDialect, TopPercentTakesThatShareOfTheRows)
{
    // TestHome supplies the embedded database the statements run on.
    TestHome home;
    home.exec("CREATE TABLE PT (A INTEGER, B TEXT)");
    // Twenty-five rows: A runs from 1 to 25 and B is x' followed by A mod 5. B therefore takes
    // five values, x'0 to x'4, each on five rows.
    home.exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I+1 FROM N WHERE I<25) "
              "INSERT INTO PT SELECT I, 'x''' || (I % 5) FROM N");
    // Worked counts: 10% of 25 is 2.5, rounded up to 3 rows. The B filter leaves 20 rows, half of
    // which is 10. 12.5% of 25 is 3.125, so 4. DISTINCT leaves 5 values, and 40% of them is 2. In
    // the sub-select, 20% of 25 is 5, the top five by A.
    struct Case {
        const char *sql, *rows;
    } cases[] = {
        {"SELECT TOP 10 PERCENT A FROM PT ORDER BY A DESC", "25,24,23"},
        {"SELECT TOP 50 PERCENT A FROM PT WHERE B<>'x''0' ORDER BY A", "1,2,3,4,6,7,8,9,11,12"},
        {"select top 100 percent A FROM PT WHERE A<3 ORDER BY A", "1,2"},
        {"SELECT TOP 0 PERCENT A FROM PT", ""},
        {"SELECT TOP 12.5 PERCENT A FROM PT ORDER BY A", "1,2,3,4"},
        {"SELECT DISTINCT TOP 40 PERCENT B FROM PT ORDER BY B", "x'0,x'1"},
        {"SELECT A FROM PT WHERE A IN (SELECT TOP 20 PERCENT A FROM PT ORDER BY A DESC) ORDER BY A", "21,22,23,24,25"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        // RunQuery is given the server form and returns SQLite results, so it rewrites before it
        // runs. The error string receives the database's message for the failure output.
        QSqlQuery q(home.dm()->DB->database());
        QString error;
        ASSERT_TRUE(home.dm()->DB->RunQuery(q, QString::fromUtf8(c.sql), &error)) << error.toStdString();
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        // Rows are joined with commas, so their order is part of the check and TOP 0 gives an
        // empty string.
        EXPECT_EQ(rows.join(','), QString::fromUtf8(c.rows));
    }
    // The rewrite counts the statement's own rows, ORDER BY included, in a sub-select, then rounds
    // up. CAST truncates and the comparison adds 1 when a fraction is left: 2.5 gives 2 + 1 = 3,
    // while 2.0 gives 2 + 0.
    EXPECT_EQ(SqlDialect::forKind(DatabaseKind::SQLite).rewrite("SELECT TOP 10 PERCENT A FROM T ORDER BY A"),
              "SELECT A FROM T ORDER BY A LIMIT (SELECT CAST(TOP_ROWS AS INTEGER) + (TOP_ROWS > CAST(TOP_ROWS AS "
              "INTEGER)) FROM (SELECT COUNT(*) * 10 / 100.0 AS TOP_ROWS FROM (SELECT A FROM T ORDER BY A)))");
}

// These functions are registered on the embedded connection. GETDATE reads the test home's fixed
// clock and HOST_NAME gives its station name.
TEST(SqlDialect, RegisteredFunctionsOnSqlite)
{
    TestHome home;
    // Worked results: one month on from a 31st ends on the last day of the shorter month. DATEDIFF
    // by day counts midnights passed, four here, whatever the hour. CHARINDEX counts from 1 and
    // gives 0 on a miss. LEN ignores trailing spaces. YEAR, MONTH and DAY give numbers, so there
    // are no leading zeros.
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
        // Each statement must yield one row, or the value check would read nothing.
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
    // A NULL on either side gives NULL, not 0.
    ASSERT_TRUE(home.dm()->DB->RunQuery(q, QStringLiteral("SELECT NULL LIKE 'a', 'a' LIKE NULL")));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_TRUE(q.value(1).isNull());
}

// The date functions are wall-clock arithmetic on the stored text, as SQL Server's datetime (which has
// no zone): the same answers whatever the system's zone, also across a daylight-saving change there.
TEST(SqlDialect, DateFunctionsIgnoreTheSystemTimeZone)
{
    TestHome home;
    struct Case {
        // Worked cases: 02:30 on the spring-change day does not exist in the Berlin zone, yet it
        // comes back as written. From 01:59 to 03:00 crosses two hour marks. The autumn hour is
        // 3600 seconds. Milliseconds are dropped, and a time alone counts from 1899-12-30.
        // '03.05.2026' is read month first. An impossible date or hour, or NULL, gives NULL, read
        // here as an empty string.
        const char *sql, *result;
    } cases[] = {
        {"SELECT DATEADD('DAY',-1,'2026-03-01 00:00:00')", "2026-02-28 00:00:00"},
        {"SELECT DATEADD('DAY',-1,'2026-03-01')", "2026-02-28 00:00:00"},
        {"SELECT DATEADD('MINUTE',-30,'2026-03-05 00:10:00')", "2026-03-04 23:40:00"},
        {"SELECT DATEADD('HOUR',1,'2026-03-29 01:30:00')", "2026-03-29 02:30:00"},
        {"SELECT DATEADD('HOUR',24,'2026-10-25 00:00:00')", "2026-10-26 00:00:00"},
        {"SELECT DATEADD('SECOND',1,'2026-12-31T23:59:59')", "2027-01-01 00:00:00"},
        {"SELECT DATEADD('SECOND',1,'2026-03-05 10:00:00.250')", "2026-03-05 10:00:01"},
        {"SELECT DATEADD('MINUTE',90,'14:00:00')", "1899-12-30 15:30:00"},
        {"SELECT DATEADD('month',1,'2024-01-31 08:00:00')", "2024-02-29 08:00:00"},
        {"SELECT DATEADD('DAY',1,' 2026-03-05 ')", "2026-03-06 00:00:00"},
        {"SELECT DATEADD('DAY',1,'03.05.2026')", "2026-03-06 00:00:00"},
        {"SELECT DATEADD('DAY',1,'2026-02-30')", ""},
        {"SELECT DATEADD('DAY',1,'2026-03-05 25:00:00')", ""},
        {"SELECT DATEADD('DAY',1,NULL)", ""},
        {"SELECT DATEDIFF('HOUR','2026-03-29 01:59:00','2026-03-29 03:00:00')", "2"},
        {"SELECT DATEDIFF('MINUTE','2026-03-29 01:59:59','2026-03-29 02:00:00')", "1"},
        {"SELECT DATEDIFF('SECOND','2026-10-25 02:00:00','2026-10-25 03:00:00')", "3600"},
        {"SELECT DATEPART('HOUR','2026-03-29 02:30:00')", "2"},
        {"SELECT DAY('2026-03-29T02:30:00')", "29"},
    };
    // Both the value and whether TZ was set are saved, because an unset TZ and an empty one differ
    // for the C library.
    const QByteArray savedTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    // No TZ (glibc reads /etc/localtime), UTC, and a zone that changes its clocks on those days.
    for (const char *zone : {static_cast<const char *>(nullptr), "UTC", "Europe/Berlin"}) {
        // A null zone removes TZ, so the system's own zone applies.
        if (zone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        // tzset makes the C library read TZ again, so the next conversion uses the new zone.
        tzset();
        for (const Case &c : cases) {
            QSqlQuery q(home.dm()->DB->database());
            ASSERT_TRUE(home.dm()->DB->RunQuery(q, QString::fromUtf8(c.sql))) << c.sql;
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.result))
                << c.sql << " TZ=" << (zone ? zone : "(unset)");
        }
    }
    // Puts the variable back as it was, so later tests keep the process's zone.
    if (hadTz)
        qputenv("TZ", savedTz);
    else
        qunsetenv("TZ");
    tzset();
}

// A clock that moves on by a second every time it is read.
class TickingClock : public TimeSource
{
public:
    // Each call returns 14:00 plus one second for every earlier call, and counts itself. m_reads
    // is mutable because now() is const.
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 5), QTime(14, 0)).addSecs(m_reads++); }
    mutable int m_reads = 0;
};

// GETDATE is one value for the whole statement, as on SQL Server, and is read again by the next one.
TEST(SqlDialect, GetDateIsOneValuePerStatement)
{
    TestHome home;
    TickingClock clock;
    // While ticking lives, GETDATE reads this clock, which is what lets the test count reads.
    ScopedService<TimeSource> ticking(clock);
    // Five hundred rows each compute DATEADD on GETDATE. A read per row would give S many distinct
    // values.
    const QString sql =
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM n WHERE x<500) "
                       "SELECT COUNT(DISTINCT S), MIN(S) FROM (SELECT DATEADD('MINUTE',-30,GETDATE()) AS S FROM n)");
    QStringList firsts;
    for (int run = 0; run < 2; ++run) {
        QSqlQuery q(home.dm()->DB->database());
        ASSERT_TRUE(home.dm()->DB->RunQuery(q, sql));
        ASSERT_TRUE(q.next());
        // All 500 rows share one value.
        EXPECT_EQ(q.value(0).toInt(), 1);
        firsts << q.value(1).toString();
    }
    // Read when a statement starts, not once a row.
    EXPECT_LE(clock.m_reads, 4);
    // The second statement reads the clock again after it has moved on, so its MIN differs.
    EXPECT_NE(firsts.at(0), firsts.at(1));
}

// The forms each kind writes where no other test reads both: a new kind adds its column here.
TEST(SqlDialect, FormsOfEachKind)
{
    const SqlDialect &server = SqlDialect::forKind(DatabaseKind::SqlServer);
    const SqlDialect &file = SqlDialect::forKind(DatabaseKind::SQLite);
    // Type name and text together, so a QDateTime and a QString with the same text still differ.
    const auto bound = [](const QVariant &v) { return QString::fromLatin1(v.typeName()) + ' ' + v.toString(); };
    // The server binds this QDateTime unchanged for every part. The embedded kind stores text: the
    // date at midnight, or the time of day alone.
    const QDateTime at(QDate(2026, 3, 5), QTime(14, 30, 15));
    // A date of 1899-12-30 with a time: the embedded kind then stores only the time.
    const QDateTime timeOnly(QDate(1899, 12, 30), QTime(9, 5));
    // An empty expected string means that kind writes no such statement, as for SQLite's identity
    // column, column type change and last identity query.
    const struct {
        const char *what;
        std::function<QString(const SqlDialect &)> form;
        const char *server, *sqlite;
    } cases[] = {
        {"binary", [](const SqlDialect &d) { return d.binaryLiteral("0AFF"); }, "0x0AFF", "X'0AFF'"},
        {"table unless it exists",
         [](const SqlDialect &d) { return d.createTableIfMissing("GIRISDENEME", "KODU NVARCHAR(15) NOT NULL"); },
         "IF OBJECT_ID('GIRISDENEME') IS NULL CREATE TABLE GIRISDENEME (KODU NVARCHAR(15) NOT NULL)",
         "CREATE TABLE IF NOT EXISTS GIRISDENEME (KODU NVARCHAR(15) NOT NULL)"},
        {"identity column", [](const SqlDialect &d) { return d.addIdentityColumn("USER", "USERID"); },
         "ALTER TABLE dbo.[USER] ADD USERID int NOT NULL IDENTITY (1, 1)", ""},
        {"column type", [](const SqlDialect &d) { return d.alterColumnType("FORMLAR", "TABSQL", "NVARCHAR(250)"); },
         "ALTER TABLE FORMLAR ALTER COLUMN TABSQL NVARCHAR(250)", ""},
        {"last identity", [](const SqlDialect &d) { return d.lastIdentityQuery(); }, "SELECT @@IDENTITY", ""},
        {"key table", [](const SqlDialect &d) { return d.createKeyTable("KASA").join('|'); },
         "CREATE TABLE [dbo].[KASA] ( [KASAID] [int] NOT NULL ) ON [PRIMARY]|ALTER TABLE [dbo].[KASA] WITH NOCHECK "
         "ADD CONSTRAINT [PK_KASA] PRIMARY KEY CLUSTERED ([KASAID])  ON [PRIMARY]",
         "CREATE TABLE [KASA] ( [KASAID] INT NOT NULL , CONSTRAINT [PK_KASA] PRIMARY KEY ([KASAID]) )"},
        {"table or view", [](const SqlDialect &d) { return d.tableOrViewExists("KASA").join('|'); },
         "select * from dbo.sysobjects where id = object_id(N'[dbo].[KASA]') and OBJECTPROPERTY(id, N'IsView') = "
         "1|select * from dbo.sysobjects where id = object_id(N'[dbo].[KASA]') and OBJECTPROPERTY(id, "
         "N'IsUserTable') = 1",
         "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name='KASA' COLLATE NOCASE"},
        {"bound boolean",
         [&](const SqlDialect &d) { return bound(d.storedBool(true)) + ',' + bound(d.storedBool(false)); },
         "bool true,bool false", "int 1,int 0"},
        {"bound date", [&](const SqlDialect &d) { return bound(d.storedDateTime(at, DateTimePart::Date)); },
         "QDateTime 2026-03-05T14:30:15.000", "QString 2026-03-05 00:00:00"},
        {"bound time of day", [&](const SqlDialect &d) { return bound(d.storedDateTime(at, DateTimePart::TimeOfDay)); },
         "QDateTime 2026-03-05T14:30:15.000", "QString 14:30:15"},
        {"bound date and time",
         [&](const SqlDialect &d) {
             return bound(d.storedDateTime(at, DateTimePart::DateAndTime)) + ','
                 + bound(d.storedDateTime(timeOnly, DateTimePart::DateAndTime));
         },
         "QDateTime 2026-03-05T14:30:15.000,QDateTime 1899-12-30T09:05:00.000",
         "QString 2026-03-05 14:30:15,QString 09:05:00"},
        {"LIKE seeks an index",
         [](const SqlDialect &d) { return d.likeSeeksIndex() ? QStringLiteral("yes") : QStringLiteral("no"); }, "yes",
         "no"},
    };
    // The same lambda builds each form for both kinds, and c.what names the case on failure.
    for (const auto &c : cases) {
        EXPECT_EQ(c.form(server), QString::fromUtf8(c.server)) << c.what;
        EXPECT_EQ(c.form(file), QString::fromUtf8(c.sqlite)) << c.what;
    }
}
