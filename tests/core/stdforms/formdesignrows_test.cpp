// A form's stored design (its FORMDETAY rows) is read, replaced and deleted by form name in one place:
// other forms' rows are never touched, a replacement is all or nothing, and changing a design asks for
// the system password and leaves an audit row, as every change of stored code does.
#include "testhome.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/security/signin.h"
#include "core/stdforms/formdesignrows.h"

#include <QRect>

namespace {

// Each test gets a fresh fixture, so `home` is built before SetUp runs. SetUp signs in as S, sets
// the system password, and seeds three FORMDETAY rows: FKisi's rows with ids 5 and 2, stored in
// that order, and one FBaska row that every FKisi operation must leave alone.
class FormDesignRows : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // Signing in first gives the later design calls a current user. TearDown puts User() back
        // so this sign-in does not carry into other tests.
        ASSERT_TRUE(SignIn(QStringLiteral("S"), QString(), &error)) << error.toStdString();
        // The queued dialog answers are checked against this value: "YANLIS" is refused and
        // "GIZLI" is accepted.
        WriteParam(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QStringLiteral("GIZLI"));
        // Stored out of id order; the other form's row must survive whatever FKisi's design goes through.
        home.exec("INSERT INTO FORMDETAY (FORMDETAYID, FORMADI, OBJEADI, CLASSNAME, PARENT, CAPTION, TABLOADI, "
                  "ALANADI, SECIMLISTESI, LTABLOSQL, LLISTEALANI, LKEYALANI, SOL, UST, GENISLIK, YUKSEKLIK, GORUNUR, "
                  "SIRALAMA, ALANUZUNLUK) VALUES "
                  "(5, 'FKisi', 'CbOda', 'TcxDBComboBox', 'GBox', NULL, 'dsDBG', 'ODATIPI', 'Tek\r\nÇift', NULL, NULL, "
                  "NULL, 40, 5, 120, 24, 0, 2, 10), "
                  "(2, 'FKisi', 'EdAd', 'TcxDBTextEdit', NULL, NULL, NULL, 'AD', NULL, 'SELECT ID, AD FROM KISI', "
                  "'AD;SOYAD', 'ID', NULL, NULL, NULL, NULL, NULL, 0, NULL), "
                  "(3, 'FBaska', 'EdX', 'TcxLabel', NULL, 'X', NULL, NULL, NULL, NULL, NULL, NULL, 1, 2, 3, 4, 1, 1, "
                  "NULL)");
        // FBaska's GORUNUR becomes the text 'true' rather than a number, and the read test expects
        // that text to count as visible.
        home.exec("UPDATE FORMDETAY SET GORUNUR='true' WHERE FORMDETAYID=3");
        // Clearing the dialog record means later checks see only their own test's prompts, such as
        // the delete test expecting no password prompt at all.
        home.dialogs().clear();
    }
    // User() is shared global state, so resetting it keeps the signed-in S from reaching the next
    // test.
    void TearDown() override { User() = UserValues(); }

    // This uses EXPECT rather than ASSERT, so a failed read is reported but the test goes on with
    // whatever vector came back.
    QVector<DesignedControl> read(const QString &form)
    {
        QVector<DesignedControl> controls;
        EXPECT_TRUE(ReadDesignRows(form, &controls)) << form.toStdString();
        return controls;
    }
    // Joins the control names in read order with single spaces, for example "EdAd CbOda" for the
    // seeded FKisi.
    QString names(const QString &form)
    {
        QStringList out;
        for (const DesignedControl &c : read(form))
            out << c.name;
        return out.join(QLatin1Char(' '));
    }
    // Counts LOG rows about FORMDETAY: zero after a refused or failed replacement, one after a
    // successful one.
    int auditRows() { return home.scalar("SELECT COUNT(*) FROM [LOG] WHERE [TABLE]='FORMDETAY'").toInt(); }

    TestHome home;
};

// Row 5 was inserted before row 2, yet 2 comes first: the rows come back in id order. NULL SOL and
// UST read as 0, NULL sizes and field length stay unset, and a NULL GORUNUR counts as visible.
TEST_F(FormDesignRows, ReadsAFormsRowsInStoredOrderWithEmptyColumnsAtTheirDefaults)
{
    const QVector<DesignedControl> rows = read("FKisi");
    ASSERT_EQ(rows.size(), 2);
    const DesignedControl &edit = rows.at(0);
    EXPECT_EQ(edit.id, 2);
    EXPECT_EQ(edit.name, "EdAd");
    EXPECT_EQ(edit.className, "TcxDBTextEdit");
    EXPECT_EQ(edit.field, "AD");
    EXPECT_EQ(edit.lookupSql, "SELECT ID, AD FROM KISI");
    EXPECT_EQ(edit.lookupListFields, "AD;SOYAD");
    EXPECT_EQ(edit.lookupKeyField, "ID");
    EXPECT_EQ(edit.left, 0);
    EXPECT_EQ(edit.top, 0);
    EXPECT_FALSE(edit.width.has_value()) << "no stored size: the control keeps its own";
    EXPECT_FALSE(edit.fieldLength.has_value());
    EXPECT_TRUE(edit.visible) << "an empty GORUNUR is visible";
    EXPECT_EQ(edit.tabOrder, 0);

    const DesignedControl &combo = rows.at(1);
    EXPECT_EQ(combo.id, 5);
    EXPECT_EQ(combo.parent, "GBox");
    EXPECT_EQ(combo.dataSource, "dsDBG");
    EXPECT_EQ(combo.items, QString::fromUtf8("Tek\r\nÇift"));
    // value_or(-1) turns a missing width or height into -1, so an unset size fails this comparison
    // instead of passing by default.
    EXPECT_EQ(QRect(combo.left, combo.top, combo.width.value_or(-1), combo.height.value_or(-1)), QRect(40, 5, 120, 24));
    EXPECT_FALSE(combo.visible);
    EXPECT_EQ(combo.tabOrder, 2);
    EXPECT_EQ(combo.fieldLength, 10);

    EXPECT_TRUE(read("FBaska").at(0).visible) << "GORUNUR 'true' as SQL Server's bit reads";
    // A form with no rows gives an empty vector, not a failed read.
    EXPECT_TRUE(read("FYok").isEmpty());
    EXPECT_TRUE(read("FKisi' OR '1'='1").isEmpty()) << "the name is a value, never SQL";
    EXPECT_TRUE(HasDesignRows("FKisi"));
    EXPECT_FALSE(HasDesignRows("FYok"));
}

// The new design edits copies of the two stored rows and adds a label that has never been stored.
// The label keeps a default id, which the database replaces when the row is written.
TEST_F(FormDesignRows, AReplacementAsksForThePasswordAndStoresTheNewDesignWhole)
{
    const QVector<DesignedControl> before = read("FKisi");
    ASSERT_EQ(before.size(), 2);
    DesignedControl edit = before.at(0);
    edit.caption = QString::fromUtf8("Adı");
    edit.width = 200;
    DesignedControl combo = before.at(1);
    combo.visible = true;
    DesignedControl label;
    label.name = "LblNot";
    label.className = "TcxLabel";
    label.caption = "Notlar";
    label.left = 7;
    label.tabOrder = 3;
    const QVector<DesignedControl> design{edit, combo, label};

    QString error;
    // A wrong password makes ReplaceDesignRows return false with no error text, because the
    // refusal goes to the dialog. The stored rows and the audit log stay as they were.
    home.dialogs().queueAnswer(QStringLiteral("YANLIS"));
    EXPECT_FALSE(ReplaceDesignRows("FKisi", design, &error));
    EXPECT_TRUE(error.isEmpty()) << "the refusal was shown";
    EXPECT_EQ(names("FKisi"), "EdAd CbOda");
    EXPECT_EQ(auditRows(), 0);

    // With the right password the whole design is written: the edits land, untouched fields such
    // as lookupListFields and items survive, and one audit row appears.
    home.dialogs().queueAnswer(QStringLiteral("GIZLI"));
    ASSERT_TRUE(ReplaceDesignRows("FKisi", design, &error)) << error.toStdString();
    const QVector<DesignedControl> stored = read("FKisi");
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(names("FKisi"), "EdAd CbOda LblNot") << "in the given order";
    EXPECT_EQ(stored.at(0).caption, QString::fromUtf8("Adı"));
    EXPECT_EQ(stored.at(0).width, 200);
    EXPECT_FALSE(stored.at(0).height.has_value()) << "an unset size stays unset";
    EXPECT_EQ(stored.at(0).lookupListFields, "AD;SOYAD");
    EXPECT_TRUE(stored.at(1).visible);
    EXPECT_EQ(stored.at(1).items, QString::fromUtf8("Tek\r\nÇift"));
    EXPECT_EQ(stored.at(1).fieldLength, 10);
    EXPECT_EQ(stored.at(2).caption, "Notlar");
    EXPECT_EQ(stored.at(2).left, 7);
    EXPECT_EQ(stored.at(2).tabOrder, 3);
    EXPECT_GT(stored.at(2).id, 5) << "the database numbers the rows";
    EXPECT_EQ(names("FBaska"), "EdX");
    EXPECT_EQ(auditRows(), 1);
}

// The trigger aborts any insert of a row named Bozuk. EdYeni is written before it, so the old
// FKisi rows survive only if the whole replacement is rolled back. The error then carries the
// trigger's message, and no audit row is written.
TEST_F(FormDesignRows, AReplacementThatFailsHalfwayLeavesTheOldDesign)
{
    home.exec("CREATE TRIGGER BozukAlan BEFORE INSERT ON FORMDETAY WHEN NEW.OBJEADI='Bozuk' "
              "BEGIN SELECT RAISE(ABORT, 'bozuk alan'); END");
    DesignedControl fine, broken;
    fine.name = "EdYeni";
    fine.className = "TcxDBTextEdit";
    broken.name = "Bozuk";
    broken.className = "TcxDBTextEdit";
    QString error;
    home.dialogs().queueAnswer(QStringLiteral("GIZLI"));
    EXPECT_FALSE(ReplaceDesignRows("FKisi", {fine, broken}, &error));
    EXPECT_TRUE(error.contains("bozuk alan")) << error.toStdString();
    EXPECT_EQ(names("FKisi"), "EdAd CbOda");
    EXPECT_EQ(auditRows(), 0);
}

// A name with quotes in it matches no form, yet the delete still returns true and all three rows
// remain. DeleteDesignRows itself never shows a password prompt.
TEST_F(FormDesignRows, DeletingAFormsDesignLeavesTheOtherForms)
{
    EXPECT_TRUE(DeleteDesignRows("FKisi' OR '1'='1"));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM FORMDETAY"), "3");
    EXPECT_TRUE(DeleteDesignRows("FKisi"));
    EXPECT_FALSE(HasDesignRows("FKisi"));
    EXPECT_EQ(names("FBaska"), "EdX");
    EXPECT_TRUE(home.dialogs().texts("password").isEmpty()) << "the caller asks for both it deletes";
}

}   // namespace
