/*
 * Exercises editing through TDDSet on the test home's database, against a fixture table holding
 * one column of each declared type, a view over it and an auto-increment table. Each test starts
 * from SetUp's schema and opens datasets through open(), which replaces the single dataset the
 * fixture owns. The tests cover how declared types map to field kinds, typed insert, edit and
 * delete by key, record numbering kept in SAYACLAR, zero filling of empty numbers, the audit row
 * in LOG, refused operations, and the error paths of missing tables and fields.
 */
#include "testhome.h"

#include "core/dataset/tddset.h"
#include "core/database/tkorvanedb.h"

#include <QSqlQuery>

namespace {

// A home with a table of every field kind.
class Edit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs without a data module.
        ASSERT_TRUE(home.dm());
        home.exec("CREATE TABLE DENEME (DENEMEID INT NOT NULL PRIMARY KEY, AD NVARCHAR(30), NOTLAR NTEXT, TUTAR FLOAT, "
                  "ADET SMALLINT, MUSTERIID INT, AKTIF BIT, TARIH DATETIME, BUYUK BIGINT, FIYAT MONEY, "
                  "ORAN DECIMAL(10,2), RESIM BLOB, SUBEID INT)");
        // The view has the same columns, so field kinds must come out the same when read through
        // it.
        home.exec("CREATE VIEW VWDENEME AS SELECT * FROM DENEME");
        home.exec("CREATE TABLE SAYAC2 (SAYAC2ID INTEGER PRIMARY KEY AUTOINCREMENT, AD NVARCHAR(20))");
    }

    // Destroys the previous dataset before making the new one, so a pointer from an earlier call
    // dangles afterwards; a failed open only records a failure and still returns the closed
    // dataset.
    TDDSet *open(const QString &table)
    {
        ds.reset(new TDDSet(home.dm()->DB));
        ds->eTableName = table;
        EXPECT_TRUE(ds->Open()) << ds->LastError().toStdString();
        return ds.get();
    }

    TestHome home;
    std::unique_ptr<TDDSet> ds;
};

}   // namespace

TEST_F(Edit, FieldKindsFollowTheDeclaredTypes)
{
    const struct {
        const char *field;
        FieldType type;
        int size;
    } expected[] = {
        {"DENEMEID", FieldType::Integer, 0}, {"AD", FieldType::WideString, 30}, {"NOTLAR", FieldType::WideMemo, 0},
        {"TUTAR", FieldType::Float, 0},      {"ADET", FieldType::SmallInt, 0},  {"AKTIF", FieldType::Boolean, 0},
        {"TARIH", FieldType::DateTime, 0},   {"BUYUK", FieldType::LargeInt, 0}, {"FIYAT", FieldType::Currency, 0},
        {"ORAN", FieldType::BCD, 0},         {"RESIM", FieldType::Blob, 0},
    };
    for (const QString &table : {QStringLiteral("DENEME"), QStringLiteral("VWDENEME")}) {
        TDDSet *d = open(table);
        for (const auto &e : expected) {
            const TField *f = d->FindField(QString::fromLatin1(e.field));
            ASSERT_TRUE(f) << e.field;
            EXPECT_EQ(int(f->DataType), int(e.type)) << table.toStdString() << " " << e.field;
            // Only AD carries a size, its declared 30; every other kind checked here reports 0.
            EXPECT_EQ(f->Size, e.size) << e.field;
        }
    }
    EXPECT_EQ(int(open("SAYAC2")->Field(0)->DataType), int(FieldType::AutoInc));
    // LOG is not created by SetUp; it comes with the home's database.
    EXPECT_EQ(int(open("LOG")->FindField("LOGID")->DataType), int(FieldType::AutoInc));
}

TEST_F(Edit, InsertEditDeleteByKeyWithTypedValues)
{
    // Row 41 gives the counter a highest number to start above.
    home.exec("INSERT INTO DENEME (DENEMEID, AD) VALUES (41, 'Eski')");
    TDDSet *d = open("DENEME");
    // Quotes, a newline, a semicolon, comment dashes and Turkish letters must all reach the table
    // unchanged.
    const QString tricky = QStringLiteral("O'Neil \"Çağrı\"\nŞükrü; --İĞÜ");
    ASSERT_TRUE(d->Insert());
    // A new counter starts above the table's highest number: 42, and leaves 43.
    EXPECT_EQ(d->FieldByName("DENEMEID").toInt(), 42);
    EXPECT_EQ(home.scalar("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='DENEME'"), QStringLiteral("43"));
    ASSERT_TRUE(d->SetValue("AD", tricky));
    ASSERT_TRUE(d->SetValue("NOTLAR", QStringLiteral("satır 1\r\nsatır 2")));
    // A comma decimal is accepted and stored as 12.5.
    ASSERT_TRUE(d->SetValue("TUTAR", QStringLiteral("12,50")));
    ASSERT_TRUE(d->SetValue("AKTIF", true));
    ASSERT_TRUE(d->SetValue("TARIH", QDateTime(QDate(2026, 3, 5), QTime(14, 30))));
    // The leading zero byte must survive; the stored hex is 00FF10.
    ASSERT_TRUE(d->SetValue("RESIM", QByteArray("\x00\xff\x10", 3)));
    // The refused value leaves the record in insert state, so the post below still goes through.
    EXPECT_FALSE(d->SetValue("ADET", QStringLiteral("on iki")));   // not a number
    ASSERT_TRUE(d->Post()) << d->LastError().toStdString();
    EXPECT_EQ(int(d->state()), int(TDDSet::State::Browse));

    EXPECT_EQ(home.scalar("SELECT AD FROM DENEME WHERE DENEMEID=42"), tricky);
    EXPECT_EQ(home.scalar("SELECT TUTAR FROM DENEME WHERE DENEMEID=42"), QStringLiteral("12.5"));
    EXPECT_EQ(home.scalar("SELECT AKTIF FROM DENEME WHERE DENEMEID=42"), QStringLiteral("1"));
    EXPECT_EQ(home.scalar("SELECT TARIH FROM DENEME WHERE DENEMEID=42"), QStringLiteral("2026-03-05 14:30:00"));
    EXPECT_EQ(home.scalar("SELECT hex(RESIM) FROM DENEME WHERE DENEMEID=42"), QStringLiteral("00FF10"));

    // Read back typed.
    d->eOrder = QStringLiteral("DENEMEID");
    ASSERT_TRUE(ReopenDataSet(*d));
    // Ordered by DENEMEID, row 0 is 41 and row 1 is the new 42.
    ASSERT_TRUE(d->MoveTo(1));
    EXPECT_EQ(d->FieldByName("AD").toString(), tricky);
    EXPECT_EQ(d->FieldByName("NOTLAR").toString(), QStringLiteral("satır 1\r\nsatır 2"));
    EXPECT_EQ(d->FieldByName("AKTIF"), QVariant(true));
    EXPECT_EQ(d->FieldByName("TARIH").toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(14, 30)));
    // AsString writes dates day first with dots, unlike the stored form.
    EXPECT_EQ(d->AsString("TARIH"), QStringLiteral("05.03.2026 14:30:00"));
    EXPECT_EQ(d->FieldByName("TUTAR").toDouble(), 12.5);

    // Edit: old and new values; only the changed field is written, found by the key.
    ASSERT_TRUE(d->Edit());
    ASSERT_TRUE(d->SetValue("AD", QStringLiteral("Yeni")));
    EXPECT_EQ(d->FindField("AD")->OldValue().toString(), tricky);
    EXPECT_EQ(d->FindField("AD")->Value().toString(), QStringLiteral("Yeni"));
    // Cancel drops the buffer, so the field shows the old value again.
    d->Cancel();
    EXPECT_EQ(d->FieldByName("AD").toString(), tricky);
    ASSERT_TRUE(d->Edit());
    ASSERT_TRUE(d->SetValue("AD", QStringLiteral("Yeni")));
    ASSERT_TRUE(d->Post());
    EXPECT_EQ(home.scalar("SELECT AD FROM DENEME WHERE DENEMEID=42"), QStringLiteral("Yeni"));
    EXPECT_EQ(home.scalar("SELECT AD FROM DENEME WHERE DENEMEID=41"), QStringLiteral("Eski"));

    // A row removed behind the dataset's back cannot be updated: the error comes back.
    home.exec("DELETE FROM DENEME WHERE DENEMEID=42");
    ASSERT_TRUE(d->Edit());
    ASSERT_TRUE(d->SetValue("AD", QStringLiteral("Hayalet")));
    EXPECT_FALSE(d->Post());
    EXPECT_FALSE(d->LastError().isEmpty());
    // Cancel leaves edit state so the cursor can move and delete.
    d->Cancel();

    ASSERT_TRUE(d->MoveTo(0));
    ASSERT_TRUE(d->Delete());
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM DENEME WHERE DENEMEID=41"), QStringLiteral("0"));
    // Only row 42 remains in the dataset, though the table no longer has it.
    EXPECT_EQ(d->RecordCount(), 1);
}

TEST_F(Edit, NewRecordNumbering)
{
    // ODAID ends in ID and is numbered; IDNO below is not.
    home.exec("CREATE TABLE ODATEST (ODAID INT, AD NVARCHAR(10))");
    home.exec("CREATE TABLE IDTEST (IDNO INT, AD NVARCHAR(10))");
    TDDSet *d = open("ODATEST");
    ASSERT_TRUE(d->Insert());
    EXPECT_EQ(d->FieldByName("ODAID").toInt(), 1);   // empty table: 1, counter at 2
    ASSERT_TRUE(d->Post());
    ASSERT_TRUE(d->Insert());
    EXPECT_EQ(d->FieldByName("ODAID").toInt(), 2);
    // The cancelled insert still used 2: the number is taken at Insert, so the counter stands at
    // 3.
    d->Cancel();
    EXPECT_EQ(home.scalar("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='ODATEST'"), QStringLiteral("3"));

    // "IDNO": the first "ID" is not at the end, so no number.
    d = open("IDTEST");
    ASSERT_TRUE(d->Insert());
    EXPECT_TRUE(d->FieldByName("IDNO").isNull());
    d->Cancel();
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM SAYACLAR WHERE TABLENAME='IDTEST'"), QStringLiteral("0"));

    // An auto-increment first field is numbered by the database and read back after the post.
    d = open("SAYAC2");
    ASSERT_TRUE(d->Insert());
    // The field stays empty until the post, then reads back as 1 without any counter row.
    EXPECT_TRUE(d->Field(0)->IsNull());
    ASSERT_TRUE(d->SetValue("AD", QStringLiteral("bir")));
    ASSERT_TRUE(d->Post());
    EXPECT_EQ(d->Field(0)->AsInteger(), 1);
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM SAYACLAR WHERE TABLENAME='SAYAC2'"), QStringLiteral("0"));

    // The user's branch goes into SUBEID when the dataset requires it.
    home.dm()->DB->eSUBEID = QStringLiteral("3");
    d = open("DENEME");
    d->eSubeZorunlu = true;
    ASSERT_TRUE(d->Insert());
    EXPECT_EQ(d->FieldByName("SUBEID").toInt(), 3);
    // Set to 0 here, yet 3 is stored: the branch is written again when the record posts.
    ASSERT_TRUE(d->SetValue("SUBEID", 0));
    ASSERT_TRUE(d->Post());
    EXPECT_EQ(home.scalar("SELECT SUBEID FROM DENEME"), QStringLiteral("3"));
}

TEST_F(Edit, EmptyNumbersBecomeZeroExceptIdFields)
{
    TDDSet *d = open("DENEME");
    ASSERT_TRUE(d->Insert());
    ASSERT_TRUE(d->Post());
    // Empty numbers are filled with zero, except MUSTERIID and SUBEID, which end in ID and stay
    // NULL, as does the text field AD; AKTIF is filled like a number.
    const QString row =
        home.scalar("SELECT quote(TUTAR)||'/'||quote(ADET)||'/'||quote(MUSTERIID)||'/'||quote(AKTIF)||'/'||"
                    "quote(BUYUK)||'/'||quote(FIYAT)||'/'||quote(ORAN)||'/'||quote(AD)||'/'||quote(SUBEID) "
                    "FROM DENEME");
    // MONEY and DECIMAL columns store a whole 0 as an integer (numeric affinity).
    EXPECT_EQ(row, QStringLiteral("0.0/0/NULL/0/0/0/0/NULL/NULL"));

    home.exec("DELETE FROM DENEME");
    d = open("DENEME");
    // With eNotSetNumFZero the filling is switched off and empty numbers stay NULL.
    d->eNotSetNumFZero = true;
    ASSERT_TRUE(d->Insert());
    ASSERT_TRUE(d->Post());
    EXPECT_EQ(home.scalar("SELECT quote(TUTAR) FROM DENEME"), QStringLiteral("NULL"));
}

// An edit writes what it changed and nothing else: stored NULLs stay NULL, the audit row names only
// the changed field.
TEST_F(Edit, AnEditLeavesUntouchedFieldsAsStored)
{
    home.exec("INSERT INTO DENEME (DENEMEID, AD) VALUES (1, 'Ali')");
    home.dm()->DB->eUserCode = QStringLiteral("ADMIN");
    TDDSet *d = open("DENEME");
    ASSERT_TRUE(d->Edit());
    ASSERT_TRUE(d->SetValue("AD", QStringLiteral("Veli")));
    ASSERT_TRUE(d->Post()) << d->LastError().toStdString();
    EXPECT_EQ(
        home.scalar(
            "SELECT quote(AD)||'/'||quote(TUTAR)||'/'||quote(ADET)||'/'||quote(AKTIF)||'/'||quote(FIYAT) FROM DENEME"),
        QStringLiteral("'Veli'/NULL/NULL/NULL/NULL"));
    // The audit text names each changed field as FIELD:old->new followed by ' / '; untouched
    // fields do not appear.
    EXPECT_EQ(home.scalar("SELECT DEGISIKLIK FROM LOG WHERE [TABLE]='DENEME'"), QStringLiteral("BP : AD:Ali->Veli / "));
}

TEST_F(Edit, RefusedKindsDoNothingAndSayNothing)
{
    home.exec("INSERT INTO DENEME (DENEMEID, AD) VALUES (1, 'Bir')");
    TDDSet *d = open("DENEME");
    d->eAllowedUpdateKinds = TDDSet::ukModify | TDDSet::ukInsert;
    // Delete is refused without ukDelete: it returns false and shows no message.
    EXPECT_FALSE(d->Delete());
    d->eAllowedUpdateKinds = TDDSet::ukDelete;
    EXPECT_FALSE(d->Edit());
    // The refused Insert takes no number, as the SAYACLAR count below confirms.
    EXPECT_FALSE(d->Insert());
    EXPECT_EQ(int(d->state()), int(TDDSet::State::Browse));
    EXPECT_EQ(d->RecordCount(), 1);
    EXPECT_EQ(home.scalar("SELECT COUNT(*)||AD FROM DENEME"), QStringLiteral("1Bir"));
    EXPECT_TRUE(home.dialogs().messages().isEmpty()) << home.dialogs().messages().join('|').toStdString();
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM SAYACLAR WHERE TABLENAME='DENEME'"), QStringLiteral("0"));

    // A before-handler that answers false cancels in the same silent way.
    d->eAllowedUpdateKinds = TDDSet::ukModify | TDDSet::ukInsert | TDDSet::ukDelete;
    QStringList events;
    // Answering false makes Post return false and keep the edit state, and AfterPost is not
    // called.
    d->BeforePost = [&](TDDSet &) {
        events << "BeforePost";
        return false;
    };
    d->AfterPost = [&](TDDSet &) { events << "AfterPost"; };
    // This never fires here because no record is inserted, so the expected events hold only the
    // two before-posts and one after-post.
    d->OnNewRecord = [&](TDDSet &) { events << "OnNewRecord"; };
    ASSERT_TRUE(d->Edit());
    ASSERT_TRUE(d->SetValue("AD", QStringLiteral("İki")));
    EXPECT_FALSE(d->Post());
    EXPECT_EQ(int(d->state()), int(TDDSet::State::Edit));
    d->BeforePost = [&](TDDSet &) {
        events << "BeforePost";
        return true;
    };
    EXPECT_TRUE(d->Post());
    EXPECT_EQ(events, QStringList({"BeforePost", "BeforePost", "AfterPost"}));
    EXPECT_EQ(home.scalar("SELECT AD FROM DENEME"), QStringLiteral("İki"));
}

TEST_F(Edit, MissingTableOrFieldTakesTheErrorPath)
{
    TDDSet missing(home.dm()->DB);
    missing.eTableName = QStringLiteral("YOKTABLO");
    QString error;
    EXPECT_FALSE(missing.Open(&error));
    // The message from SQLite is passed through.
    EXPECT_TRUE(error.contains(QLatin1String("no such table"))) << error.toStdString();
    EXPECT_FALSE(missing.Active());
    EXPECT_FALSE(missing.Insert());
    EXPECT_FALSE(missing.Delete());
    EXPECT_FALSE(missing.FieldByName("X").isValid());

    // The name given here prefixes the error text, as the expected message shows.
    TDDSet declared(home.dm()->DB, QStringLiteral("tDBG"));
    declared.eTableName = QStringLiteral("DENEME");
    declared.AddField(QStringLiteral("DENEMEID"), FieldType::Integer);
    // A declared field the table does not have makes Open fail, and the error names that field.
    declared.AddField(QStringLiteral("YOKALAN"), FieldType::WideString, 20);
    EXPECT_FALSE(declared.Open(&error));
    EXPECT_EQ(error, QStringLiteral("tDBG: Field 'YOKALAN' not found"));

    // A column that does not exist cannot be set; the open dataset is unharmed.
    TDDSet *d = open("DENEME");
    ASSERT_TRUE(d->Insert());
    // Setting an unknown column fails, and the insert still posts.
    EXPECT_FALSE(d->SetValue("YOKALAN", 1));
    EXPECT_TRUE(d->Post());
}
