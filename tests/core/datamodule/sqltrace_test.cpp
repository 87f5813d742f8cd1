/*
 * Covers the SQL trace. MaskPasswordLiterals replaces secret string literals with '***'.
 * Statements are echoed to the status bar, or to a provided SqlTraceView, depending on the user's
 * rights level. Slow statements above the configured threshold are logged as LOG rows with ISLEM
 * 'SQLTEST'. The Trace fixture fakes a statement's duration by moving the test clock forward
 * inside the OnWillExecute hook, then reads the logged rows back with SQL.
 */
#include "testhome.h"

#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqltrace.h"
#include "core/database/tkorvanedb.h"
#include "core/util/clock.h"

#include <QSqlQuery>

// Expected outputs show the masking rules. A doubled quote stays inside one literal ('it''s').
// Commas and parentheses inside a literal do not shift the INSERT column-to-value match ('S3, (x)'
// is the third value, under the third column SIFRESI). Only the Password= part of a connection
// string is masked, and every argument of sp_password is. A CONFIG value is masked when its key
// contains Sifresi or Şifre. A literal that merely equals the column name is kept.
TEST(SqlTrace, MasksPasswordLiterals)
{
    const struct {
        const char *sql;
        const char *masked;
    } cases[] = {
        {"SELECT * FROM [USER] WHERE KODU='ALI' AND (SIFRESI='GIZLI' OR SIFRESI IS NULL)",
         "SELECT * FROM [USER] WHERE KODU='ALI' AND (SIFRESI='***' OR SIFRESI IS NULL)"},
        {"UPDATE [USER] SET [SIFRESI] = N'it''s' WHERE KODU='A'",
         "UPDATE [USER] SET [SIFRESI] = N'***' WHERE KODU='A'"},
        {"INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI) VALUES ('A','Ali, Veli','S3, (x)',9)",
         "INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI) VALUES ('A','Ali, Veli','***',9)"},
        {"CREATE LOGIN ali WITH PASSWORD = 'p@ss'", "CREATE LOGIN ali WITH PASSWORD = '***'"},
        {"UPDATE TDCONNSTR SET CONNSTR='Provider=SQLOLEDB;User ID=SA;Password=73649581;Initial Catalog=X'",
         "UPDATE TDCONNSTR SET CONNSTR='Provider=SQLOLEDB;User ID=SA;Password=***;Initial Catalog=X'"},
        {"EXEC sp_password 'eski', 'yeni', 'ali'", "EXEC sp_password '***', '***', '***'"},
        {"SELECT KODU FROM [USER] WHERE KODU='SIFRESI'", "SELECT KODU FROM [USER] WHERE KODU='SIFRESI'"},
        {"UPDATE ODALAR SET KAT=1", "UPDATE ODALAR SET KAT=1"},
        // Rows of password settings: the key names the secret, the value is masked.
        {"INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL' , 'Sistem', 'Manuel Kart "
         "Sifresi', '1234')",
         "INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL' , 'Sistem', 'Manuel Kart "
         "Sifresi', '***')"},
        {"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','Sistem','Sistem Şifresi','gizli')",
         "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','Sistem','Sistem Şifresi','***')"},
        {"UPDATE CONFIG SET VALUESTR='x1' WHERE PROGNAME='HOTEL' AND KEYNAME='SMS Şifre'",
         "UPDATE CONFIG SET VALUESTR='***' WHERE PROGNAME='HOTEL' AND KEYNAME='SMS Şifre'"},
        {"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','TL','TL Kodu','TL')",
         "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','TL','TL Kodu','TL')"},
    };
    // Printing c.sql names the failing case.
    for (const auto &c : cases)
        EXPECT_EQ(MaskPasswordLiterals(QString::fromUtf8(c.sql)), QString::fromUtf8(c.masked)) << c.sql;
}

namespace {

class Trace : public ::testing::Test
{
protected:
    // User() outlives the test, so its rights level is reset to keep later tests unaffected.
    void TearDown() override { User().rightsLevel = 0; }

    // Runs a statement on DB that seems to take "seconds" (the clock moves on while it runs).
    void runTaking(TKorvaneDB &db, const QString &sql, double seconds)
    {
        // The new hook chains the saved one and then moves the test clock forward by seconds, so
        // the time measured around Execute equals it, for example 3.5 gives 3500 ms. Capturing
        // hook and seconds by reference holds because the hook is restored before returning.
        const auto hook = db.OnWillExecute;
        db.OnWillExecute = [&](TKorvaneDB &c, const QString &s) {
            hook(c, s);
            SetTestNow(Clock::now().addMSecs(qint64(seconds * 1000)));
        };
        QString error;
        EXPECT_TRUE(db.Execute(sql, &error)) << error.toStdString();
        db.OnWillExecute = hook;
        // Resetting to the fixed time lets each call start from the same clock.
        SetTestNow(TestHome::FixedNow());
    }

    // Rows come in LOGID order, joined with '|'; the user is wrapped with SQLite's quote(), so an
    // empty user shows as ''.
    QStringList longRows()
    {
        QStringList rows;
        QSqlQuery q(home.dm()->DB->database());
        q.exec("SELECT quote([USER])||'|'||ISLEM||'|'||[TABLE]||'|'||KAYITNO||'|'||DEGISIKLIK||'|'||ICERIK1 FROM LOG "
               "WHERE ISLEM='SQLTEST' ORDER BY LOGID");
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }

    TestHome home;
};

}   // namespace

TEST_F(Trace, HighRightsLevelTracesEveryStatement)
{
    TKorvaneDB &db = *home.dm()->DB;
    // At level 5 nothing is shown; at level 6 the masked statement appears with the fixed test
    // time.
    User().rightsLevel = 5;
    home.dialogs().clear();
    db.Execute(QStringLiteral("UPDATE ODALAR SET KAT=KAT WHERE ODANO='101'"));
    EXPECT_TRUE(home.dialogs().texts("status").isEmpty());

    User().rightsLevel = 6;
    db.Execute(QStringLiteral("UPDATE [USER] SET SIFRESI='YENI' WHERE KODU='X'"));
    EXPECT_EQ(home.dialogs().lastStatus(0).toStdString(), "14:00:00 : UPDATE [USER] SET SIFRESI='***' WHERE KODU='X'");

    // A memo on the main form takes the lines instead of the status bar.
    struct Memo : SqlTraceView {
        QStringList lines;
        // Returning true claims the statement, which is why the status bar stays empty at the end.
        bool showStatement(const QString &time, const QString &sql) override
        {
            lines << QStringLiteral("/* ") + time + QStringLiteral(" */ ") + sql;
            return true;
        }
    } view;
    // The view is provided only while this guard lives; statements of the DBSetup connection reach
    // it too.
    ScopedService<SqlTraceView> provided(view);
    const QStringList &memo = view.lines;
    home.dialogs().clear();
    home.dm()->DBSetup->Execute(QStringLiteral("SELECT COUNT(*) FROM LANGCODE"));
    EXPECT_EQ(memo, QStringList{QStringLiteral("/* 14:00:00 */ SELECT COUNT(*) FROM LANGCODE")});
    EXPECT_TRUE(home.dialogs().texts("status").isEmpty());
}

TEST_F(Trace, LongStatementRows)
{
    TKorvaneDB &db = *home.dm()->DB;
    home.dm()->settings.longSqlLog = true;
    home.dm()->settings.longSqlThreshold = 3;
    // The logged user is cut to 'ADMIN (istasyon', as the expected row shows.
    db.eUserCode = QStringLiteral("ADMIN (istasyon-1)");
    const QString update = QStringLiteral("UPDATE ODALAR SET KAT=KAT WHERE ODANO='101'");

    // The threshold test is strictly greater than: 3.0 with threshold 3 writes nothing, while 3.5
    // writes a row with TABLE UZUNZAMAN, KAYITNO 0, the duration in DEGISIKLIK, and the
    // statement's single quotes turned to double quotes.
    runTaking(db, update, 3.0);   // exactly the threshold: nothing
    EXPECT_TRUE(longRows().isEmpty());
    runTaking(db, update, 3.5);
    EXPECT_EQ(
        longRows(),
        QStringList{QStringLiteral(
            "'ADMIN (istasyon'|SQLTEST|UZUNZAMAN|0|Sure (sn): 3.5|UPDATE ODALAR SET KAT=KAT WHERE ODANO=\"101\"")});

    // The log's own rows are never timed.
    runTaking(db, QStringLiteral("INSERT INTO LOG (ISLEM) VALUES ('X')"), 10);
    // Still one row after the 10-second insert into LOG.
    EXPECT_EQ(longRows().size(), 1);

    // With auditing off the row has an empty user; a slow statement of the setup connection is
    // logged in the hotel database's LOG as well.
    db.eUserCode.clear();
    // The slow statement of the setup connection lands in the hotel database's LOG, with an empty
    // user.
    runTaking(*home.dm()->DBSetup, QStringLiteral("UPDATE LANGCODE SET LANGNAME=LANGNAME WHERE LANGCODE='TR'"), 4);
    const QStringList rows = longRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("''|SQLTEST|UZUNZAMAN|0|Sure (sn): 4|UPDATE LANGCODE")))
        << rows[1].toStdString();

    // Switched off: nothing is timed.
    home.dm()->settings.longSqlLog = false;
    // With logging off, even 30 seconds adds no row, and no message dialog was shown anywhere in
    // the test.
    runTaking(db, update, 30);
    EXPECT_EQ(longRows().size(), 2);
    EXPECT_TRUE(home.dialogs().messages().isEmpty()) << home.dialogs().messages().join('|').toStdString();
}

TEST_F(Trace, LongStatementTextOnSqlServer)
{
    // The connection string marks this as an SQL Server connection. The expected text writes the
    // date as day.month.year, masks the password literal, and turns the statement's single quotes
    // into double quotes.
    TKorvaneDB server(QStringLiteral("Server"));
    server.ConnectionString =
        QStringLiteral("Provider=SQLOLEDB;User ID=SA;Persist Security Info=False;Initial Catalog=X;Data Source=S");
    EXPECT_EQ(LongStatementInsert(server, QStringLiteral("ADMIN (istasyon-1)"), 4.25,
                                  QStringLiteral("SELECT * FROM [USER] WHERE SIFRESI='x' AND KODU='A'")),
              QStringLiteral(
                  "INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES ('03.05.2026',"
                  "'14:00:00','ADMIN (istasyon','SQLTEST','UZUNZAMAN',0,'Sure (sn): 4.25',"
                  "'SELECT * FROM [USER] WHERE SIFRESI=\"***\" AND KODU=\"A\"')"));
}
