/*
 * Checks the audit rows that TDDSet inserts, edits and deletes write into LOG: the operation and
 * change code of each, how user, table, key, change and content are cut, that password fields and
 * password settings stay out, and that a deleted row can be put back from its logged content. Each
 * test gets a fresh TestHome with a KART table and a station user code, since a non-empty user
 * code is what turns logging on. Restores, the server statement text and WriteLog are also called
 * directly.
 */
#include "testhome.h"

#include "core/datamodule/auditlog.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"
#include "core/database/tkorvanedb.h"

#include <QSqlQuery>

namespace {

// One LOG row as text; date and time are checked in logRows and not kept.
struct LogRow {
    QString user, operation, table, key, change, content;
};

class Audit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.dm());
        // Text, float, bit, password, date, time, long text and blob columns, so each kind of
        // value shows in the content.
        home.exec("CREATE TABLE KART (KARTID INT NOT NULL PRIMARY KEY, AD NVARCHAR(40), TUTAR FLOAT, AKTIF BIT, "
                  "SIFRESI NVARCHAR(15), GIRIS DATETIME, SAAT DATETIME, NOTLAR NTEXT, RESIM BLOB)");
        // A non-empty user code turns auditing on; the user column keeps only its first 15
        // characters.
        home.dm()->DB->eUserCode = QStringLiteral("ADMIN (istasyon-1)");
        // Clears earlier rows so each test counts only its own.
        home.exec("DELETE FROM LOG");
    }

    TDDSet &open()
    {
        // Replaces the dataset of any earlier call, so the returned reference holds until the next
        // open() or the end of the test.
        ds.reset(new TDDSet(home.dm()->DB));
        ds->eTableName = QStringLiteral("KART");
        ds->eOrder = QStringLiteral("KARTID");
        EXPECT_TRUE(ds->Open());
        return *ds;
    }

    QVector<LogRow> logRows()
    {
        QVector<LogRow> rows;
        QSqlQuery q(home.dm()->DB->database());
        // LOGID order is the order the rows were written.
        q.exec("SELECT [USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1,TARIH,SAAT FROM LOG ORDER BY LOGID");
        while (q.next()) {
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString(), q.value(5).toString()});
            // The fixed clock gives every row the same date, stored at midnight, and the same
            // time, stored alone.
            EXPECT_EQ(q.value(6).toString(), QStringLiteral("2026-03-05 00:00:00"));
            EXPECT_EQ(q.value(7).toString(), QStringLiteral("14:00:00"));
        }
        return rows;
    }

    // KARTID is not set here; the first card still logs key 1.
    void insertCard(TDDSet &d, const QString &name, const QString &password)
    {
        ASSERT_TRUE(d.Insert());
        ASSERT_TRUE(d.SetValue("AD", name));
        ASSERT_TRUE(d.SetValue("TUTAR", 12.5));
        ASSERT_TRUE(d.SetValue("AKTIF", true));
        ASSERT_TRUE(d.SetValue("SIFRESI", password));
        ASSERT_TRUE(d.Post()) << d.LastError().toStdString();
    }

    TestHome home;
    // Held by pointer so open() can build it once SetUp has made the table.
    std::unique_ptr<TDDSet> ds;
};

}   // namespace

TEST_F(Audit, InsertEditAndDeleteRows)
{
    TDDSet &d = open();
    insertCard(d, QStringLiteral("Ali"), QStringLiteral("GIZLI1"));
    QVector<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].user, QStringLiteral("ADMIN (istasyon"));   // first 15 characters
    EXPECT_EQ(rows[0].operation, QStringLiteral("EKLE"));
    EXPECT_EQ(rows[0].table, QStringLiteral("KART"));
    EXPECT_EQ(rows[0].key, QStringLiteral("1"));
    // An insert's change column holds only the code BP and a separator; the values go to content.
    EXPECT_EQ(rows[0].change, QStringLiteral("BP : "));
    // Each line is the field name padded to 12 characters, ': ', the value and a CR. The password
    // field is left out, and an insert lists no RESIM line.
    EXPECT_EQ(rows[0].content,
              QStringLiteral("KARTID      : 1\r"
                             "AD          : Ali\r"
                             "TUTAR       : 12.5\r"
                             "AKTIF       : True\r"
                             "GIRIS       : \r"
                             "SAAT        : \r"
                             "NOTLAR      : \r"));

    // An edit that changes nothing writes nothing; one that changes only the password writes a row
    // without it.
    ASSERT_TRUE(d.Edit());
    // Setting AD to the value it already has is no change.
    ASSERT_TRUE(d.SetValue("AD", QStringLiteral("Ali")));
    ASSERT_TRUE(d.Post());
    // Still one row: the unchanged edit wrote none.
    EXPECT_EQ(logRows().size(), 1);
    ASSERT_TRUE(d.Edit());
    // Only the password changes, so a row is written, but its change list is empty and neither the
    // field nor its values appear.
    ASSERT_TRUE(d.SetValue("SIFRESI", QStringLiteral("GIZLI2")));
    ASSERT_TRUE(d.Post());
    rows = logRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].operation, QStringLiteral("YENILE"));
    EXPECT_EQ(rows[1].change, QStringLiteral("BP : "));
    EXPECT_FALSE(rows[1].content.contains(QLatin1String("SIFRESI")));
    EXPECT_FALSE(rows[1].content.contains(QLatin1String("GIZLI")));

    // A change shows old and new value.
    ASSERT_TRUE(d.Edit());
    ASSERT_TRUE(d.SetValue("AD", QStringLiteral("O'Neil")));
    ASSERT_TRUE(d.SetValue("TUTAR", 20));
    ASSERT_TRUE(d.Post());
    rows = logRows();
    ASSERT_EQ(rows.size(), 3);
    // Each changed field is listed as name:old->new followed by ' / '.
    EXPECT_EQ(rows[2].change, QStringLiteral("BP : AD:Ali->O'Neil / TUTAR:12.5->20 / "));
    // A changed field keeps its old value, then a tab, '--> ' and the new one; an unchanged field
    // shows its value alone.
    EXPECT_TRUE(rows[2].content.contains(QStringLiteral("\rAD          : Ali\t--> O'Neil\r")));
    EXPECT_TRUE(rows[2].content.contains(QStringLiteral("\rTUTAR       : 12.5\t--> 20\r")));
    EXPECT_TRUE(rows[2].content.contains(QStringLiteral("\rAKTIF       : True\r")));

    // Delete: every field but the password, "BD".
    ASSERT_TRUE(d.Delete());
    rows = logRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3].operation, QStringLiteral("SIL"));
    EXPECT_EQ(rows[3].change, QStringLiteral("BD"));
    EXPECT_EQ(rows[3].key, QStringLiteral("1"));
    // A delete lists the fields in table order, blob included, which is what a later restore
    // reads.
    EXPECT_TRUE(rows[3].content.startsWith(QStringLiteral("KARTID      : 1\rAD          : O'Neil\r")));
    EXPECT_TRUE(rows[3].content.contains(QStringLiteral("RESIM       : \r")));
    EXPECT_FALSE(rows[3].content.contains(QLatin1String("SIFRESI")));
}

TEST_F(Audit, CutsAndLimits)
{
    // Limits checked: table 15 characters, key 25, change 100, and a content line under 1000
    // characters.
    home.exec("CREATE TABLE UZUNTABLOADIBURADA (ANAHTARKODU NVARCHAR(40) NOT NULL PRIMARY KEY, NOTLAR NTEXT)");
    TDDSet d(home.dm()->DB);
    d.eTableName = QStringLiteral("UZUNTABLOADIBURADA");
    ASSERT_TRUE(d.Open());
    ASSERT_TRUE(d.Insert());
    ASSERT_TRUE(d.SetValue("ANAHTARKODU", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123")));
    // 'NOTLAR      : ' is 14 characters, and 14 + 986 makes 1000, so the line is left out.
    ASSERT_TRUE(d.SetValue("NOTLAR", QString(986, QLatin1Char('x'))));   // line of 1000 characters
    ASSERT_TRUE(d.Post());
    QVector<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    // Cut to 15 characters.
    EXPECT_EQ(rows[0].table, QStringLiteral("UZUNTABLOADIBUR"));
    // Cut to 25 characters.
    EXPECT_EQ(rows[0].key, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    EXPECT_EQ(rows[0].content, QStringLiteral("ANAHTARKODU : ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\r"));
    // An edit line carries old and new value: too long here, so only the key line is left.
    ASSERT_TRUE(d.Edit());
    // 985 characters fit alone, but the old and new values together pass the limit.
    ASSERT_TRUE(d.SetValue("NOTLAR", QString(985, QLatin1Char('y'))));
    ASSERT_TRUE(d.Post());
    // A line of 999 characters is kept.
    ASSERT_TRUE(d.Insert());
    ASSERT_TRUE(d.SetValue("ANAHTARKODU", QStringLiteral("K2")));
    ASSERT_TRUE(d.SetValue("NOTLAR", QString(985, QLatin1Char('z'))));
    ASSERT_TRUE(d.Post());
    rows = logRows();
    ASSERT_EQ(rows.size(), 3);
    // The change text, name:old->new for two long values, is cut to exactly 100 characters.
    EXPECT_EQ(rows[1].change.size(), 100);
    EXPECT_EQ(rows[1].content, QStringLiteral("ANAHTARKODU : ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\r"));
    // 14 + 985 = 999 characters, under the limit, so this line stays.
    EXPECT_EQ(rows[2].content,
              QStringLiteral("ANAHTARKODU : K2\rNOTLAR      : ") + QString(985, QLatin1Char('z')) + QLatin1Char('\r'));
}

TEST_F(Audit, AuditingOffWritesNoRows)
{
    // With no user code, auditing is off for all three operations.
    home.dm()->DB->eUserCode.clear();
    TDDSet &d = open();
    insertCard(d, QStringLiteral("Ali"), QString());
    ASSERT_TRUE(d.Edit());
    ASSERT_TRUE(d.SetValue("AD", QStringLiteral("Veli")));
    ASSERT_TRUE(d.Post());
    ASSERT_TRUE(d.Delete());
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_F(Audit, SqlServerStatementQuotesEveryValue)
{
    // The statement is built for this server connection, and only the returned text is compared.
    TKorvaneDB server(QStringLiteral("Server"));
    server.ConnectionString =
        QStringLiteral("Provider=SQLOLEDB;User ID=SA;Persist Security Info=False;Initial Catalog=X;Data Source=S");
    AuditRow row;
    row.operation = QStringLiteral("EKLE");
    row.table = QStringLiteral("T'X");
    row.recordKey = QStringLiteral("1'; DROP TABLE LOG --");
    row.change = QStringLiteral("BP : ");
    row.content = QStringLiteral("AD          : O'Neil\r");
    // Every value is quoted with its apostrophes doubled, so the key's '; DROP TABLE LOG --' stays
    // text. The date is written month.day.year and the time alone, both from the fixed clock.
    EXPECT_EQ(AuditInsertStatement(row, server, QStringLiteral("ADMIN (H')")),
              QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES "
                             "('03.05.2026','14:00:00','ADMIN (H'')','EKLE', 'T''X','1''; DROP TABLE LOG --','BP : ',"
                             "'AD          : O''Neil\r')"));
}

TEST_F(Audit, LogFailureIsShownAndThePostGoesOn)
{
    // With LOG renamed, writing the audit row fails.
    home.exec("ALTER TABLE LOG RENAME TO LOGESKI");
    TDDSet &d = open();
    insertCard(d, QStringLiteral("Ali"), QString());
    // The card is saved all the same.
    EXPECT_EQ(home.scalar("SELECT AD FROM KART"), QStringLiteral("Ali"));
    // Exactly one message tells the user the log was not saved, followed by the reason.
    const QStringList shown = home.dialogs().texts("message");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Log Kaydedilemedi; "))) << shown[0].toStdString();
}

TEST_F(Audit, RestoreDeletedRecordRoundTrip)
{
    TDDSet &d = open();
    // Apostrophes, double quotes and Turkish capitals must survive both the content format and the
    // restore.
    const QString name = QStringLiteral("O'Neil \"Çağrı\" İĞÜŞÖ");
    // CR LF, lone LF and colons inside a value must not be taken for line or field breaks.
    const QString notes = QStringLiteral("ilk satır\r\nikinci: satır\nüçüncü 'alıntı'");
    ASSERT_TRUE(d.Insert());
    ASSERT_TRUE(d.SetValue("AD", name));
    ASSERT_TRUE(d.SetValue("TUTAR", 1234.75));
    ASSERT_TRUE(d.SetValue("AKTIF", false));
    ASSERT_TRUE(d.SetValue("SIFRESI", QStringLiteral("GIZLI")));
    ASSERT_TRUE(d.SetValue("GIRIS", QDateTime(QDate(2026, 2, 28), QTime(9, 15, 30))));
    // 1899-12-30 marks a time with no date; it comes back as 14:05:00.
    ASSERT_TRUE(d.SetValue("SAAT", QDateTime(QDate(1899, 12, 30), QTime(14, 5))));
    ASSERT_TRUE(d.SetValue("NOTLAR", notes));
    // Three bytes including a zero, restored as hex 0100FE.
    ASSERT_TRUE(d.SetValue("RESIM", QByteArray("\x01\x00\xfe", 3)));
    ASSERT_TRUE(d.Post());
    ASSERT_TRUE(d.Delete());
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM KART"), QStringLiteral("0"));

    // The LOGID of the delete row, by which the restore finds its content.
    const int logId = home.scalar("SELECT MAX(LOGID) FROM LOG WHERE ISLEM='SIL'").toInt();
    ASSERT_GT(logId, 0);
    home.dialogs().clear();
    // The restore inserts a row built from that content and shows one info message.
    EXPECT_TRUE(RestoreDeletedLogRow(logId));
    EXPECT_EQ(home.dialogs().texts("info"), QStringList{QStringLiteral("Silinen kayıt tabloya tekrar eklendi.")});
    EXPECT_EQ(home.scalar("SELECT KARTID FROM KART"), QStringLiteral("1"));
    EXPECT_EQ(home.scalar("SELECT AD FROM KART"), name);
    EXPECT_EQ(home.scalar("SELECT NOTLAR FROM KART"), notes);
    EXPECT_EQ(home.scalar("SELECT TUTAR FROM KART"), QStringLiteral("1234.75"));
    // AKTIF false is stored as 0.
    EXPECT_EQ(home.scalar("SELECT AKTIF FROM KART"), QStringLiteral("0"));
    EXPECT_EQ(home.scalar("SELECT GIRIS FROM KART"), QStringLiteral("2026-02-28 09:15:30"));
    EXPECT_EQ(home.scalar("SELECT SAAT FROM KART"), QStringLiteral("14:05:00"));
    EXPECT_EQ(home.scalar("SELECT hex(RESIM) FROM KART"), QStringLiteral("0100FE"));
    EXPECT_EQ(home.scalar("SELECT quote(SIFRESI) FROM KART"), QStringLiteral("NULL"));   // never logged

    // Restoring the same row again fails on the key and says why.
    home.dialogs().clear();
    // Key 1 now exists, so the insert fails and the info message carries the database's reason.
    EXPECT_FALSE(RestoreDeletedLogRow(logId));
    const QStringList info = home.dialogs().texts("info");
    ASSERT_EQ(info.size(), 1);
    EXPECT_TRUE(info[0].startsWith(QStringLiteral("Silinen kayıt tabloya tekrar eklenemedi. Nedeni : ")))
        << info[0].toStdString();
}

TEST_F(Audit, RestoreReadsDecimalCommaAndBoolean)
{
    // Content as a delete could have written it: a decimal comma, True, a dotted date, a field the
    // table lacks and an empty value.
    const QString content = QStringLiteral("KARTID      : 5\r"
                                           "TUTAR       : 12,50\r"
                                           "AKTIF       : True\r"
                                           "GIRIS       : 05.03.2026\r"
                                           "YOKALAN     : atlanır\r"
                                           "AD          : \r");
    EXPECT_TRUE(RestoreDeletedRecord(QStringLiteral("SIL"), QStringLiteral("KART"), content));
    // 12,50 becomes 12.5, True becomes 1, and the dotted date is read day first, as midnight. The
    // unknown field is skipped and the empty AD is NULL.
    EXPECT_EQ(home.scalar("SELECT KARTID||'/'||TUTAR||'/'||AKTIF||'/'||GIRIS||'/'||quote(AD) FROM KART"),
              QStringLiteral("5/12.5/1/2026-03-05 00:00:00/NULL"));
}

TEST_F(Audit, RestoreRefusals)
{
    // Only deleted rows.
    EXPECT_FALSE(
        RestoreDeletedRecord(QStringLiteral("YENILE"), QStringLiteral("KART"), QStringLiteral("KARTID      : 9\r")));
    // Any operation but SIL is refused with an error before anything runs.
    EXPECT_EQ(home.dialogs().texts("error"),
              QStringList{QStringLiteral("Sadece Silinen LOG kayıtları için kullanılabilir.")});
    // A table that does not exist: the query's error is reported, nothing else happens.
    home.dialogs().clear();
    EXPECT_FALSE(RestoreDeletedRecord(QStringLiteral("SIL"), QStringLiteral("YOKTABLO"), QStringLiteral("A : 1\r")));
    // The missing table's query error is shown as an error, and no info message follows.
    EXPECT_EQ(home.dialogs().texts("info"), QStringList());
    EXPECT_EQ(home.dialogs().texts("error").size(), 1);
    // A table name that tries to be a statement is not run.
    home.dialogs().clear();
    // Table name holding a statement separator: KART must still exist afterwards.
    EXPECT_FALSE(RestoreDeletedRecord(QStringLiteral("SIL"), QStringLiteral("KART; DROP TABLE KART"),
                                      QStringLiteral("KARTID : 9\r")));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name='KART'"), QStringLiteral("1"));
    // A Boolean text that is neither True nor False goes in quoted, not as SQL.
    home.dialogs().clear();
    // The result is not checked; what matters is where the text ends up.
    RestoreDeletedRecord(QStringLiteral("SIL"), QStringLiteral("KART"),
                         QStringLiteral("KARTID      : 9\rAKTIF       : 1);DROP TABLE KART;--\r"));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name='KART'"), QStringLiteral("1"));
    // The whole text, semicolons and all, is stored in AKTIF as a value.
    EXPECT_EQ(home.scalar("SELECT AKTIF FROM KART WHERE KARTID=9"), QStringLiteral("1);DROP TABLE KART;--"));
    // A binary value that is not hexadecimal digits is refused: it would otherwise be a second row.
    home.dialogs().clear();
    // This blob text would close its literal and add a second row, 11; the value is refused and
    // neither row is written.
    EXPECT_FALSE(RestoreDeletedRecord(
        QStringLiteral("SIL"), QStringLiteral("KART"),
        QStringLiteral("KARTID      : 10\rRESIM       : 0x00'),(11,'x',NULL,NULL,'stolen',NULL,NULL,NULL,X'00\r")));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM KART WHERE KARTID IN (10,11)"), QStringLiteral("0"));
    // The error names the field.
    EXPECT_EQ(home.dialogs().texts("error"), QStringList{QStringLiteral("'RESIM' is not a valid binary value")});
    // Digits in pairs are restored.
    EXPECT_TRUE(RestoreDeletedRecord(QStringLiteral("SIL"), QStringLiteral("KART"),
                                     QStringLiteral("KARTID      : 12\rRESIM       : 0x00ff10\r")));
    // A 0x prefix and lower-case digits are accepted, giving the bytes 00, FF and 10.
    EXPECT_EQ(home.scalar("SELECT hex(RESIM) FROM KART WHERE KARTID=12"), QStringLiteral("00FF10"));
}

TEST_F(Audit, WriteLogAndDesignerSql)
{
    // No user is passed, and the row is logged against table SQL.
    WriteLog(QStringLiteral("SQL"), QString(), QStringLiteral("UPDDEL"),
             QStringLiteral("UPDATE X SET A='b' WHERE \"c\"=1"));
    QSqlQuery q(home.dm()->DB->database());
    ASSERT_TRUE(q.exec("SELECT [TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK FROM LOG"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("SQL"));
    // The user column reads the station name in brackets, not the session's user code.
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("(PC1)"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("UPDDEL"));
    // Apostrophes and double quotes are dropped from the logged statement.
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("UPDATE X SET A=b WHERE c=1"));

    // For table SQL, double quotes in the logged text turn back into apostrophes; any other table
    // gives an empty string.
    EXPECT_EQ(LogSqlForDesigner(QStringLiteral("SQL"), QStringLiteral("SELECT * FROM T WHERE A=\"x\"")),
              QStringLiteral("SELECT * FROM T WHERE A='x'"));
    EXPECT_EQ(LogSqlForDesigner(QStringLiteral("SIL"), QStringLiteral("A=\"x\"")), QString());
}

// A change the database refused never happened: no audit row for it.
TEST_F(Audit, RefusedChangesWriteNoRows)
{
    TDDSet &d = open();
    insertCard(d, "Ali", "x");
    // From here on, only the refused operations below could add rows.
    home.exec("DELETE FROM LOG");
    // A second row with the same key: the insert is refused.
    ASSERT_TRUE(d.Insert());
    ASSERT_TRUE(d.SetValue("KARTID", 1));
    // KARTID 1 is taken, so Post fails.
    EXPECT_FALSE(d.Post());
    d.Cancel();
    // A delete and an edit the table refuses.
    home.exec("CREATE TRIGGER KART_NO_CHANGE BEFORE UPDATE ON KART BEGIN SELECT RAISE(ABORT,'locked'); END");
    home.exec("CREATE TRIGGER KART_NO_DELETE BEFORE DELETE ON KART BEGIN SELECT RAISE(ABORT,'locked'); END");
    d.First();
    ASSERT_TRUE(d.Edit());
    ASSERT_TRUE(d.SetValue("AD", "Veli"));
    EXPECT_FALSE(d.Post());
    d.Cancel();
    // The delete fails too, and logRows must still be empty.
    EXPECT_FALSE(d.Delete());
    EXPECT_TRUE(logRows().isEmpty());
}

// The value of a password setting stays out of the audit log; other settings keep theirs.
TEST_F(Audit, PasswordSettingsAreMasked)
{
    TDDSet config(home.dm()->DB);
    config.eTableName = QStringLiteral("CONFIG");
    // Two password settings and one ordinary setting.
    config.eFilter =
        QStringLiteral("PROGNAME='HOTEL' AND KEYNAME IN ('Manuel Kart Sifresi','Sistem Şifresi','Log Tutma Aktif')");
    // These reads come before Open, so that the filter finds all three keys.
    ReadParam(QStringLiteral("Sistem"), QStringLiteral("Manuel Kart Sifresi"), QString());
    ReadParam(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QString());
    ASSERT_TRUE(config.Open()) << config.LastError().toStdString();
    ASSERT_EQ(config.RecordCount(), 3);
    for (config.First(); !config.Eof(); config.Next()) {
        ASSERT_TRUE(config.Edit());
        ASSERT_TRUE(config.SetValue("VALUESTR", QStringLiteral("1234")));
        ASSERT_TRUE(config.Post()) << config.LastError().toStdString();
    }
    const QVector<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 3);
    int masked = 0;
    for (const LogRow &r : rows) {
        // A row is secret when its content names a key with Sifresi in either spelling.
        const bool secret = r.content.contains("Sifresi") || r.content.contains("Şifresi");
        // Only rows that are not secret may show 1234, in the change or the content.
        EXPECT_EQ(r.change.contains("1234") || r.content.contains("1234"), !secret) << r.content.toStdString();
        if (secret) {
            // Secret rows still record that VALUESTR changed, with *** in place of the value.
            EXPECT_TRUE(r.change.contains("VALUESTR:")) << "the change itself is recorded";
            EXPECT_TRUE(r.content.contains("***"));
            ++masked;
        }
    }
    // Both password settings were masked, and the log setting kept its value.
    EXPECT_EQ(masked, 2);
}
