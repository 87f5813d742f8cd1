/*
 * Checks the rights lookups. A USERD row for a code and form decides each right when it exists;
 * otherwise the signed-in user's level is compared with thresholds. Further tests cover the
 * ActionRights and MenuRights sets, which stored values count as granted, the recording of form
 * names and deleting a user along with its rights rows. RightsHome turns the rights system on and
 * signs in ALI of RESEPSIYON at level 1, and tests change User().rightsLevel in place between
 * calls.
 */
#include "testhome.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/security/rights.h"

#include <QFile>

namespace {
struct RightsHome : TestHome {
    RightsHome()
    {
        WriteParam("Yetkilendirme", QStringLiteral("Güvenlik Sistemi Devrede"), "1");
        User().userCode = "ALI";
        User().groupCode = "RESEPSIYON";
        User().rightsLevel = 1;
    }
    // Clears the signed-in user so other tests start signed out.
    ~RightsHome() { User() = UserValues(); }
    // Inserts one USERD row; the code and form are pasted into the SQL text, so callers double any
    // quote themselves. SIL, COGALT and RAPOR are 0, YAZDIR and DETAY 1, and EKLE defaults to 0.
    void row(const QString &code, const QString &form, const QString &liste, const QString &yenile, const QString &sec,
             const QString &ekle = "0")
    {
        exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) VALUES "
                            "('%1','%2',%3,%4,%5,0,%6,0,1,0,1)")
                 .arg(code, form, liste, ekle, yenile, sec));
    }
};
}   // namespace

TEST(Rights, RowDecidesElseLevelThresholds)
{
    RightsHome home;
    home.row("RESEPSIYON", "Anahtar Log", "0", "1", "-1");
    User().rightsLevel = 7;
    // A row with LISTE 0 denies listing even at the top level; the row wins over the level.
    EXPECT_FALSE(CanList("RESEPSIYON", "Anahtar Log")) << "LISTE false denies even at level 7";
    EXPECT_TRUE(CanEdit("RESEPSIYON", "Anahtar Log"));
    EXPECT_TRUE(CanSelect("RESEPSIYON", "Anahtar Log")) << "-1 is granted";
    EXPECT_FALSE(CanList("resepsiyon", "ANAHTAR LOG")) << "the same row in another spelling: the database ignores case";

    // There is no row for "Oda Listesi", so the level alone decides: listing from 1, edit and
    // select from 3.
    struct Case {
        int level;
        bool list, edit, select;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, false, false}, {3, true, true, true}};
    for (const Case &c : cases) {
        User().rightsLevel = c.level;
        EXPECT_EQ(CanList("RESEPSIYON", "Oda Listesi"), c.list) << c.level;
        EXPECT_EQ(CanEdit("RESEPSIYON", "Oda Listesi"), c.edit) << c.level;
        EXPECT_EQ(CanSelect("RESEPSIYON", "Oda Listesi"), c.select) << c.level;
    }
    EXPECT_EQ(home.dialogs().lastStatus(0),
              QStringLiteral("RESEPSIYON İçin Oda Listesi Formunda Yenileme Yetkisi Kontrol Edildi"));
}

TEST(Rights, EmptyCodeWithARowMayNotList)
{
    RightsHome home;
    home.row("", "Oda Listesi", "1", "1", "1");
    User().rightsLevel = 7;
    // An empty code with a matching row is refused listing even though LISTE is 1, while editing
    // still follows the row.
    EXPECT_FALSE(CanList("", "Oda Listesi"));
    EXPECT_TRUE(CanEdit("", "Oda Listesi"));
}

TEST(Rights, QuotesInCodesAndFormsAreValuesNotStatements)
{
    RightsHome home;
    // Doubled quotes store single quotes, so a lookup by O'NEIL must find this row; LISTE 1 grants
    // even at level 0.
    home.row("O''NEIL", "Kişi''nin Formu", "1", "0", "0");
    User().rightsLevel = 0;
    EXPECT_TRUE(CanList("O'NEIL", QStringLiteral("Kişi'nin Formu")));
    // A quoted OR clause matches no row and, at level 0, gets no right; no error dialog may appear
    // either.
    EXPECT_FALSE(CanList("x' OR '1'='1", "Kişi' OR '1'='1"));
    EXPECT_TRUE(home.dialogs().texts("error").isEmpty()) << home.dialogs().texts("error").join('|').toStdString();
}

TEST(Rights, ActionAndMenuRights)
{
    RightsHome home;
    User().rightsLevel = 1;
    // With no row, the third argument alone changes the set: 1 grants only listing, 4 also grants
    // delete, renew and add.
    FormRights r = ActionRights("RESEPSIYON", "Oda Listesi", 1);
    EXPECT_TRUE(r.liste);
    EXPECT_FALSE(r.ekle || r.yenile || r.sil || r.sec || r.cogalt || r.yazdir || r.rapor || r.detay);
    r = ActionRights("RESEPSIYON", "Oda Listesi", 4);
    EXPECT_TRUE(r.sil && r.yenile && r.ekle);
    home.row("RESEPSIYON", "Oda Listesi", "1", "0", "0", "-1");
    // Once a row exists it is used and fromRow is set; EKLE -1 counts as granted, and YAZDIR and
    // DETAY come from the row's 1s.
    r = ActionRights("RESEPSIYON", "Oda Listesi", 0);
    EXPECT_TRUE(r.fromRow);
    EXPECT_TRUE(r.liste && r.ekle && r.yazdir && r.detay);
    EXPECT_FALSE(r.yenile || r.sil || r.sec || r.cogalt || r.rapor);

    FormRights m = MenuRights("RESEPSIYON", "Oda Listesi", 1);
    EXPECT_FALSE(m.menuItem(0));
    EXPECT_TRUE(MenuRights("RESEPSIYON", "Oda Listesi", 2).menuItem(12));
    // Menu rights come from a row stored under the form name followed by " Menu"; with it, item 0
    // follows LISTE and item 6 follows YAZDIR.
    home.row("RESEPSIYON", "Oda Listesi Menu", "1", "0", "0");
    m = MenuRights("RESEPSIYON", "Oda Listesi", 0);
    EXPECT_TRUE(m.menuItem(0));
    EXPECT_FALSE(m.menuItem(2));
    EXPECT_TRUE(m.menuItem(6));   // YAZDIR
    EXPECT_FALSE(m.menuItem(9));   // later items follow RAPOR
    EXPECT_FALSE(m.menuItem(7));

    // Rights system off: everything granted.
    WriteParam("Yetkilendirme", QStringLiteral("Güvenlik Sistemi Devrede"), "0");
    // With the system switch off, even an unknown code at a zero argument gets every right.
    r = ActionRights("NOBODY", "Oda Listesi", 0);
    EXPECT_TRUE(r.liste && r.ekle && r.yenile && r.sil && r.sec && r.cogalt && r.yazdir && r.rapor && r.detay);
}

TEST(Rights, StoredValues)
{
    // Granted values are 1, -1, "1", "-1", "True" and true; 0, null, empty, false and 2 are not.
    struct Case {
        QVariant value;
        bool granted;
    } cases[] = {{1, true},    {-1, true},     {0, false},   {QVariant(), false}, {"", false}, {"1", true},
                 {"-1", true}, {"True", true}, {true, true}, {false, false},      {2, false}};
    for (const Case &c : cases)
        EXPECT_EQ(RightGranted(c.value), c.granted) << c.value.toString().toStdString();
}

TEST(Rights, FormNamesRecordedOnceEach)
{
    RightsHome home;
    // With recording on, each checked form name goes to Users.Cfg once; two rounds of three forms
    // must leave 3 CRLF-separated lines.
    WriteParam("Sistem", QStringLiteral("Form Adı Kaydet Modu"), "1");
    for (int round = 0; round < 2; ++round)
        for (const char *form : {"Oda Listesi", "Anahtar Log", "Parametreler"})
            CanList("RESEPSIYON", form);
    QFile f(home.file("Users.Cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts).size(), 3);
}

TEST(Rights, DeletingAUserTakesItsRightsRowsAlong)
{
    RightsHome home;
    home.row("ALI", "Oda Listesi", "1", "1", "1");
    home.row("ALI", "Anahtar Log", "1", "1", "1");
    home.row("O''NEIL", "Oda Listesi", "1", "1", "1");
    // Rights rows go at a rights administrator's hand only.
    QString error;
    // At level 1 the delete is refused with an error before any confirm dialog is shown.
    EXPECT_FALSE(BeforeUserDelete("ALI", &error));
    EXPECT_EQ(error, QString::fromUtf8("Yetki Seviyeniz 4 ten büyük olmalıdır"));
    EXPECT_TRUE(home.dialogs().texts("confirm").isEmpty()) << "refused before the question";
    User().rightsLevel = 5;
    // queueAnswer gives the reply to the next question; false cancels and all 3 rows stay.
    home.dialogs().queueAnswer(false);
    EXPECT_FALSE(BeforeUserDelete("ALI", &error));
    EXPECT_EQ(error, QStringLiteral("İşlem iptal Edildi"));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD"), "3");
    home.dialogs().queueAnswer(true);
    // Confirmed: ALI's two rows go and the O''NEIL row stays, so the count falls to 1.
    EXPECT_TRUE(BeforeUserDelete("ALI", &error));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD"), "1");
    home.dialogs().queueAnswer(true);
    // The plain code O'NEIL must match the row stored with a single quote.
    EXPECT_TRUE(BeforeUserDelete("O'NEIL", &error));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD"), "0");
    EXPECT_EQ(home.dialogs().texts("delete").first(),
              QStringLiteral("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"));
    EXPECT_EQ(NewUserRightsLevel(), 7);
}
