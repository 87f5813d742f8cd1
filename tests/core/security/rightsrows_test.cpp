/*
 * Tests how rights rows in USERD are filled in, copied from Users.Cfg, set wholesale, removed with
 * their user, and checked before a form opens as a dialog. Each test builds a RightsHome, which
 * signs in as a level-7 administrator and replaces the USER table with five rows: YGRUBU values 0,
 * NULL, 1 and -1, plus one row with no code. The rows() helper flattens chosen USERD rows into one
 * sorted string, so a single comparison checks codes, forms and all nine right columns together.
 */
#include "testhome.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/dataset/tddset.h"
#include "core/security/rightsrows.h"

#include <QFile>

namespace {

struct RightsHome : TestHome {
    RightsHome()
    {
        // Rights rows are changed by a rights administrator.
        User().userCode = "ADMIN";
        User().groupCode = "ADMIN";
        User().rightsLevel = 7;
        exec("DELETE FROM [USER]");
        // YGRUBU decides the outcome below: ALI (0) and VELI (NULL) are handled as users,
        // RESEPSIYON (1) and MUHASEBE (-1) as groups, and the NULL-code row never receives rights
        // rows.
        exec("INSERT INTO [USER] (KODU, ADI, YGRUBU, YETKISI) VALUES ('ALI', 'Ali', 0, 3), ('VELI', 'Veli', NULL, 3), "
             "('RESEPSIYON', 'Resepsiyon', 1, 2), ('MUHASEBE', 'Muhasebe', -1, 5), (NULL, 'Kodsuz', 0, 1)");
    }
    // User() is shared between tests, so it is reset here to keep its values from reaching the
    // next test.
    ~RightsHome() { User() = UserValues(); }
    QString rows(const QString &where)
    {
        // Each row becomes CODE:FORM:flags, one character per right in the order LISTE, EKLE,
        // YENILE, SIL, SEC, COGALT, YAZDIR, DETAY, RAPOR, with '-' for NULL. For example, a row
        // holding only LISTE=0 reads 'ALI:Kişiler:0--------'. Rows are joined with '|' in KODU,
        // FORM order, and where is pasted into the SQL as text.
        return scalar(
            "SELECT group_concat(r, '|') FROM (SELECT KODU || ':' || FORM || ':' || IFNULL(LISTE,'-') || "
            "IFNULL(EKLE,'-') || "
            "IFNULL(YENILE,'-') || IFNULL(SIL,'-') || IFNULL(SEC,'-') || IFNULL(COGALT,'-') || IFNULL(YAZDIR,'-') || "
            "IFNULL(DETAY,'-') || IFNULL(RAPOR,'-') AS r FROM USERD WHERE "
            + where + " ORDER BY KODU, FORM)");
    }
    void writeUsersCfg(const QByteArray &text)
    {
        // The file goes into the home folder, where AddAllModules looks for it; the bytes are
        // written unchanged so tests can include CRLF and blank lines. A failed open ends only
        // this helper, because ASSERT_TRUE returns from the function it is in.
        QFile f(file("Users.Cfg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

}   // namespace

// Users and groups get their rows once; a rights row without a code does not stop it (NOT IN would).
TEST(RightsRows, AddMissingRowsForUsersAndGroups)
{
    RightsHome home;
    // ALI already has Kişiler and must keep its LISTE=0 row; the NULL-code row must not hide VELI
    // from the check for missing rows.
    home.exec("INSERT INTO USERD (KODU, FORM, LISTE) VALUES (NULL, 'Kişiler', 0), ('ALI', 'Kişiler', 0)");
    RightsRowsResult r = AddMissingRightsRows("Kişiler", false);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    // Only VELI is missing a row, so one is added, with all nine rights set to 1.
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(home.rows("KODU IS NOT NULL AND FORM='Kişiler'"),
              QString::fromUtf8("ALI:Kişiler:0--------|VELI:Kişiler:111111111"));
    r = AddMissingRightsRows("Kişiler", false);
    EXPECT_EQ(r.added, 0) << "the second time adds nothing";
    // true switches to group codes: RESEPSIYON and MUHASEBE each get a row.
    r = AddMissingRightsRows("Kişiler", true);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(home.rows("KODU IN ('MUHASEBE','RESEPSIYON')"),
              QString::fromUtf8("MUHASEBE:Kişiler:111111111|RESEPSIYON:Kişiler:111111111"));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD WHERE KODU IS NULL OR KODU=''"), "1")
        << "no row without a code is made";
    // A form name with a quote is a value, not SQL.
    r = AddMissingRightsRows("O'Brien'); DELETE FROM USERD; --", false);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    // 7 = the 2 inserted rows + VELI + the 2 groups + ALI and VELI for the quoted form name, so
    // the DELETE inside that name never ran.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD"), "7");
}

TEST(RightsRows, AllModulesFromUsersCfg)
{
    RightsHome home;
    RightsRowsResult r = AddAllModules("RESEPSIYON", 2);
    EXPECT_FALSE(r.ok);
    // With no Users.Cfg the call fails with this message and adds nothing.
    EXPECT_TRUE(r.error.startsWith("Modül Tanımlama Dosyası Users.Cfg Bulunamıyor")) << r.error.toStdString();

    // CRLF, blank lines and a repeated form; a form the group already has keeps its row and gets no menu row.
    home.writeUsersCfg("Kişiler\r\n\r\nOdalar\r\n  \r\nKişiler\r\nAnahtar Log");
    // RESEPSIYON already has Odalar, so that form gets neither a new row nor a menu row.
    home.exec("INSERT INTO USERD (KODU, FORM, LISTE) VALUES ('RESEPSIYON', 'Odalar', 0)");
    r = AddAllModules("RESEPSIYON", 2);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    // 4 = Kişiler and Anahtar Log, each with a form row and a 'Menu' row; the repeated Kişiler,
    // the blank lines and the CRLF endings add nothing.
    EXPECT_EQ(r.added, 4);
    // For level 2, with the parameter at its default, form rows read 110011111 (YENILE and SIL
    // off, the rest on), while menu rows get all nine rights.
    EXPECT_EQ(home.rows("KODU='RESEPSIYON'"),
              QString::fromUtf8("RESEPSIYON:Anahtar Log:110011111|RESEPSIYON:Anahtar Log Menu:111111111|"
                                "RESEPSIYON:Kişiler:110011111|RESEPSIYON:Kişiler Menu:111111111|"
                                "RESEPSIYON:Odalar:0--------"));
    // A second run finds every listed form present and adds no rows.
    EXPECT_EQ(AddAllModules("RESEPSIYON", 2).added, 0);

    // With the switch off the rights stay empty; the menu row still gets every right.
    WriteParam("Yetkilendirme", "Hakların Sil haric hepsi TRUE gelsin", "0");
    home.writeUsersCfg("Kasa\n");
    r = AddAllModules("MUHASEBE", 5);
    // With the parameter at 0 the form row's nine rights are all NULL.
    EXPECT_EQ(home.rows("KODU='MUHASEBE'"), QString::fromUtf8("MUHASEBE:Kasa:---------|MUHASEBE:Kasa Menu:111111111"));
}

TEST(RightsRows, SetAllRightsOfARow)
{
    RightsHome home;
    // A second ALI row lets the test see that only the row with the given USERDID changes.
    home.exec("INSERT INTO USERD (USERDID, KODU, FORM, LISTE, SIL) VALUES (40, 'ALI', 'Kişiler', 0, 1), (41, 'ALI', "
              "'Odalar', 0, 0)");
    QString error;
    EXPECT_TRUE(SetAllRights(40, true, &error)) << error.toStdString();
    // Row 40 now has all nine rights at 1; row 41 keeps its 0--0----- pattern.
    EXPECT_EQ(home.rows("KODU='ALI'"), QString::fromUtf8("ALI:Kişiler:111111111|ALI:Odalar:0--0-----"));
    EXPECT_TRUE(SetAllRights(40, false, &error));
    // false writes 0, not NULL, into every right column.
    EXPECT_EQ(home.rows("USERDID=40"), QString::fromUtf8("ALI:Kişiler:000000000"));
}

TEST(RightsRows, DeletingAUserTakesItsRightsInOneTransaction)
{
    RightsHome home;
    home.exec("INSERT INTO USERD (KODU, FORM, LISTE) VALUES ('ALI', 'Kişiler', 1), ('ALI', 'Odalar', 1), ('VELI', "
              "'Odalar', 1)");
    // The user to delete is taken from this open set, which holds ALI's USER row.
    TDDSet users(home.dm()->DB);
    users.eTableName = "USER";
    users.eFilter = "KODU='ALI'";
    ASSERT_TRUE(users.Open());
    QString error;

    // Answering the confirmation with no cancels the delete: the call fails with the cancel
    // message and both rights rows stay.
    home.dialogs().queueAnswer(false);
    EXPECT_FALSE(DeleteUserWithRights(users, &error));
    EXPECT_EQ(error, QString::fromUtf8("İşlem iptal Edildi"));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD WHERE KODU='ALI'"), "2");

    // The user row cannot go (a trigger refuses it): its rights stay too.
    home.exec(
        "CREATE TRIGGER keepali BEFORE DELETE ON [USER] WHEN OLD.KODU='ALI' BEGIN SELECT RAISE(ABORT, 'kilitli'); END");
    // The trigger aborts the USER delete, so the USERD deletes are undone as well and no
    // transaction is left open.
    home.dialogs().queueAnswer(true);
    EXPECT_FALSE(DeleteUserWithRights(users, &error));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD WHERE KODU='ALI'"), "2");
    EXPECT_FALSE(home.dm()->DB->InTransaction());
    home.exec("DROP TRIGGER keepali");

    home.dialogs().queueAnswer(true);
    EXPECT_TRUE(DeleteUserWithRights(users, &error)) << error.toStdString();
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD WHERE KODU='ALI'"), "0");
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM [USER] WHERE KODU='ALI'"), "0");
    // VELI's row remains: only the rights of the deleted code go.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD WHERE KODU='VELI'"), "1");
}

TEST(RightsRows, ModalDialogRule)
{
    RightsHome home;
    // The dialog rule is checked only while this switch is 1; turning it to 0 further down lifts
    // the check.
    WriteParam("Yetkilendirme", "Güvenlik Sistemi Devrede", "1");
    User().rightsLevel = 7;
    home.exec("INSERT INTO USERD (KODU, FORM, LISTE, YENILE) VALUES ('RESEPSIYON', 'Kişiler', 1, 0)");
    // With LISTE=1, page 0 may open as a dialog even though YENILE is 0.
    EXPECT_TRUE(CanOpenAsDialog("RESEPSIYON", "Kişiler", 0));
    EXPECT_FALSE(CanOpenAsDialog("RESEPSIYON", "Kişiler", 1)) << "another page needs the edit right";
    home.exec("UPDATE USERD SET LISTE=0, YENILE=-1");
    // After LISTE=0 and YENILE=-1, page 0 is refused but page 2 is allowed.
    EXPECT_FALSE(CanOpenAsDialog("RESEPSIYON", "Kişiler", 0));
    EXPECT_TRUE(CanOpenAsDialog("RESEPSIYON", "Kişiler", 2));
    WriteParam("Yetkilendirme", "Güvenlik Sistemi Devrede", "0");
    // With the switch off, the request refused above is allowed.
    EXPECT_TRUE(CanOpenAsDialog("RESEPSIYON", "Kişiler", 0));
    User() = UserValues();
}
