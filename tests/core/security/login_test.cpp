/*
 * Checks the sign-in service against a test database. It covers the first user made on an empty
 * user table, the refusals and their order, and the audit label and language set after a sign-in.
 * It also covers access-state rows, unread-message counts, the status text and the one-off
 * user-table upgrade. Each test builds a LoginHome, calls prepare() before every signIn(), and
 * reads the outcome from the returned Result, the global User() values and direct SQL on the
 * home's database.
 */
#include "testhome.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/security/login.h"
#include "core/services/translate.h"

#include <QFileInfo>

namespace {
// Test home holding a LoginService; the session state the service changes outlives the home, so it
// is reset in the destructor rather than in each test.
struct LoginHome : TestHome {
    ~LoginHome()
    {
        // User() is not owned by the home; without this reset the next test would start as the
        // last signed-in user.
        User() = UserValues();
        // A sign-in with a language code switches the translation; putting "tr" back lets later
        // tests expect Turkish texts and translation off.
        Translation::setCurrentLanguage("tr");
    }
    LoginService login;
};
}   // namespace

TEST(Login, FirstUserIsMadeOnceOnAnEmptyTable)
{
    LoginHome home;
    home.login.prepare();
    // An empty table plus code "S" with empty password and language is the case that creates the
    // first user instead of refusing.
    LoginService::Result r = home.login.signIn("S", "", "");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.firstUserAdded);
    EXPECT_EQ(home.dialogs().texts("info"), QStringList({"As the first User Code \"S\" Added!"}));
    // Besides S, a GENEL group row (YGRUBU 1) at level 7 with its module flags set is expected,
    // and S is placed in that group.
    EXPECT_EQ(
        home.scalar(
            "SELECT KODU||'|'||ADI||'|'||YETKISI||'|'||YGRUBU||'|'||SUBEID||'|'||ONBURO||'|'||STOK||'|'||SATINALMA "
            "FROM [USER] WHERE KODU='GENEL'"),
        "GENEL|GENEL|7|1|1|1|1|1");
    EXPECT_EQ(
        home.scalar(
            "SELECT KODU||'|'||ADI||'|'||GRUBU||'|'||YETKISI||'|'||IFNULL(SIFRESI,'-')||'|'||ONBURO||'|'||PERSONEL "
            "FROM [USER] WHERE KODU='S'"),
        "S|Supervisor|GENEL|7|-|1|1");
    EXPECT_EQ(User().userCode, "S");
    EXPECT_EQ(User().groupCode, "GENEL");
    EXPECT_EQ(User().rightsLevel, 7);
    EXPECT_EQ(User().userName, "Supervisor");
    // The connection's audit label is the user code followed by the host name in parentheses, e.g.
    // "S (host)".
    EXPECT_EQ(home.dm()->DB->eUserCode, "S (" + home.dm()->hostName + ")");

    home.dialogs().clear();
    // Second round: the table now holds GENEL and S, so no user is added, no info dialog shows and
    // the count stays at 2.
    home.login.prepare();
    r = home.login.signIn("S", "", "");
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.firstUserAdded);
    EXPECT_TRUE(home.dialogs().texts("info").isEmpty());
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM [USER]"), "2");
}

// A user table that cannot be read is not an empty one: nobody is made, nobody signs in.
TEST(Login, AnUnreadableUserTableMakesNoFirstUser)
{
    LoginHome home;
    home.login.prepare();
    // Renaming after prepare() makes the read fail inside signIn itself.
    home.exec("ALTER TABLE [USER] RENAME TO USER_KAYIP");
    const LoginService::Result r = home.login.signIn("S", "", "");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.firstUserAdded);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Kullanıcı Tablosu Okunamadı : "))) << r.error.toStdString();
    EXPECT_TRUE(home.dialogs().texts("info").isEmpty());
    EXPECT_TRUE(User().userCode.isEmpty());
    // A failed read must not lead to a fresh USER table being created under the old name.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name='USER'"), "0") << "no table made in its place";
}

TEST(Login, RefusalsInTheirOrder)
{
    LoginHome home;
    // RESEPSIYON is a group row (YGRUBU 1) and may not sign in; AYSE belongs to it, ALI has an
    // empty group, YETIM names a group that has no row.
    home.exec(
        "INSERT INTO [USER] (KODU,ADI,SIFRESI,GRUBU,YETKISI,YGRUBU) VALUES ('RESEPSIYON','Resepsiyon',NULL,NULL,2,1),"
        "('AYSE','Ayşe','GIZLI','RESEPSIYON',7,0),('ALI','Ali','','',3,NULL),('KUCUK','Küçük','sifre','',1,0),"
        "('YETIM','Yetim','','YOKGRUP',5,0)");
    // Each case gives the expected error text and the field the dialog should focus; the order
    // shows the empty code is refused first, and the password match is case-sensitive (GIZLI
    // passes, gizli fails).
    struct Case {
        const char *code, *password;
        bool ok;
        const char *error;
        LoginService::Result::Focus focus;
    } cases[] = {
        {"", "", false, "Kullanıcı Kodunu Giriniz", LoginService::Result::Focus::User},
        {"RESEPSIYON", "", false, "Wrong User Code !", LoginService::Result::Focus::User},
        {"NOBODY", "", false, "Wrong User Code !", LoginService::Result::Focus::User},
        {"AYSE", "gizli", false, "Wrong User Password !", LoginService::Result::Focus::Password},
        {"AYSE", "GIZLI", true, "", LoginService::Result::Focus::None},
        {"KUCUK", "SIFRE", false, "Wrong User Password !", LoginService::Result::Focus::Password},
        {"x' OR '1'='1", "", false, "Wrong User Code !", LoginService::Result::Focus::User},
        {"AYSE", "' OR '1'='1", false, "Wrong User Password !", LoginService::Result::Focus::Password},
    };
    // The codes and passwords holding quotes and an OR clause must be refused like any unknown
    // code or wrong password, which shows they are compared as values.
    for (const Case &c : cases) {
        // prepare() is repeated so every attempt starts from the same state.
        home.login.prepare();
        const LoginService::Result r = home.login.signIn(QString::fromUtf8(c.code), QString::fromUtf8(c.password), "");
        EXPECT_EQ(r.ok, c.ok) << c.code << "/" << c.password;
        EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.code;
        EXPECT_EQ(r.focus, c.focus) << c.code;
    }
    // A user in a group takes the group's level; a user whose group has no row gets 0.
    home.login.prepare();
    ASSERT_TRUE(home.login.signIn("AYSE", "GIZLI", "").ok);
    EXPECT_EQ(User().groupCode, "RESEPSIYON");
    EXPECT_EQ(User().rightsLevel, 2);
    home.login.prepare();
    ASSERT_TRUE(home.login.signIn("ALI", "", "").ok);
    // An empty GRUBU makes the user its own group: groupCode becomes the user's code and the level
    // stays ALI's own 3.
    EXPECT_EQ(User().groupCode, "ALI");
    EXPECT_EQ(User().rightsLevel, 3);
    home.login.prepare();
    ASSERT_TRUE(home.login.signIn("YETIM", "", "").ok);
    // YETIM's own level is 5, but the missing group row yields 0.
    EXPECT_EQ(User().rightsLevel, 0);
}

TEST(Login, AuditLabelFollowsItsSwitchAndLanguageRules)
{
    LoginHome home;
    home.exec("INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,SKODU) VALUES ('ALI','Ali','',3,',MRK,')");
    // With the database log switch off, the audit label on the connection is left empty after
    // sign-in.
    WriteParam("Log", "Database LogTut Aktif", "0");
    home.login.prepare();
    ASSERT_TRUE(home.login.signIn("ALI", "", "").ok);
    EXPECT_EQ(home.dm()->DB->eUserCode, "");
    EXPECT_EQ(User().branchList, ",MRK,");
    EXPECT_EQ(Translation::currentLanguage(), "tr");
    EXPECT_FALSE(Translation::active());
    // While Turkish is kept, report kinds keep their plain names.
    EXPECT_EQ(home.dm()->reportFileKinds, QStringList({"RPR", "FR3", "FRF"}));

    // Every spelling of Turkish, including the empty code, maps to "tr" and leaves translation
    // off.
    for (const char *code : {"TURKISH", "TR", "", "tr", "Tr", "turkish"}) {
        LoginService::applyLanguage(code);
        EXPECT_EQ(Translation::currentLanguage(), "tr") << code;
        EXPECT_FALSE(Translation::active()) << code;
    }
    home.login.prepare();
    // Any other code, e.g. "EN", turns translation on, is copied to the connection's language
    // field and gives report kinds a lower-case "_en" suffix; an RPR_en folder must exist under
    // the home path afterwards.
    ASSERT_TRUE(home.login.signIn("ALI", "", "EN").ok);
    // The code stays as picked: the translation rows are stored under "EN".
    EXPECT_EQ(Translation::currentLanguage(), "EN");
    EXPECT_TRUE(Translation::active());
    EXPECT_EQ(home.dm()->DB->eUserLang, "EN");
    EXPECT_EQ(home.dm()->reportFileKinds, QStringList({"RPR_en", "FR3_en", "FRF_en"}));
    EXPECT_TRUE(QFileInfo(home.path() + "RPR_en").isDir());
}

TEST(Login, AccessStatesAreTracked)
{
    LoginHome home;
    home.exec("INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI) VALUES ('ALI','Ali','',3)");
    const QString id = home.scalar("SELECT USERID FROM [USER] WHERE KODU='ALI'");
    home.login.prepare();
    // prepare() writes a P row for user 0, stamped with the test home's fixed clock.
    EXPECT_EQ(home.scalar("SELECT USERID||'|'||STATU||'|'||TARIH||'|'||SAAT FROM ERISIM WHERE USERID=0"),
              "0|P|2026-03-05 00:00:00|14:00:00")
        << "before anyone signed in, the state is kept under user 0";
    ASSERT_TRUE(home.login.signIn("ALI", "", "").ok);
    // Signing in sets the user's row to A.
    EXPECT_EQ(home.scalar("SELECT STATU FROM ERISIM WHERE USERID=" + id), "A");
    // prepare() after a sign-in returns the previous code, sets the same row back to P (still one
    // row) and clears User().
    EXPECT_EQ(home.login.prepare(), "ALI") << "the previous user's code is offered";
    EXPECT_EQ(home.scalar("SELECT STATU FROM ERISIM WHERE USERID=" + id), "P");
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM ERISIM WHERE USERID=" + id), "1");
    EXPECT_TRUE(User().userCode.isEmpty());
    // With access tracking switched off, prepare() writes no ERISIM row at all.
    WriteParam("Sistem", "Erisimleri izle", "0");
    home.exec("DELETE FROM ERISIM");
    home.login.prepare();
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM ERISIM"), "0");
}

TEST(Login, UnreadMessagesAreCounted)
{
    LoginHome home;
    home.exec("INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI) VALUES ('ALI','Ali','',3)");
    // Only the first row is both unread and addressed to ALI, so the expected count is 1 once the
    // check is on.
    home.exec(
        "INSERT INTO MESAJ (GONDEREN,ALAN,MESAJ,OKUNDU) VALUES ('S','ALI','a',0),('S','ALI','b',1),('S','VELI','c',0)");
    home.login.prepare();
    EXPECT_EQ(home.login.signIn("ALI", "", "").unreadMessages, 0) << "the offer is off by default";
    // Once this parameter is 1 the sign-in counts unread messages; prepare() is called again
    // before the second sign-in.
    WriteParam("Mesaj", QStringLiteral("Login Yaptığında Mesajları Kontrol Et"), "1");
    home.login.prepare();
    EXPECT_EQ(home.login.signIn("ALI", "", "").unreadMessages, 1);
}

TEST(Login, SessionStatusText)
{
    LoginHome home;
    home.exec("INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,SKODU) VALUES ('ALI','Ali','',3,',MRK,')");
    home.login.prepare();
    ASSERT_TRUE(home.login.signIn("ALI", "", "").ok);
    // The text is built from the signed-in user: the code with its level in parentheses, the
    // branch list and the "TL tr" tail; the part in between varies, so only a prefix and a
    // fragment are matched.
    const QString text = LoginService::SessionStatusText();
    EXPECT_TRUE(text.startsWith("05.03.2026 : ALI (3) Logged In ")) << text.toStdString();
    EXPECT_TRUE(text.contains(" All Branches  Branches : ,MRK, TL tr")) << text.toStdString();
    // The same text is expected as the last text of status panel 1.
    EXPECT_EQ(home.dialogs().lastStatus(1), text);
}

TEST(Login, TheOneOffUpgradeAddsTheUserColumnsAnOldTableLacks)
{
    LoginHome home;
    // A user table of an older front office: the later columns are missing.
    home.exec("DROP TABLE [USER]");
    // Only the older columns exist; with the flag reset below, prepare() must add the rest.
    home.exec("CREATE TABLE [USER] (USERID INTEGER PRIMARY KEY AUTOINCREMENT, KODU NVARCHAR(15), ADI NVARCHAR(50), "
              "SIFRESI NVARCHAR(15), YETKISI SMALLINT, GRUBU NVARCHAR(15), YGRUBU BIT)");
    home.exec("INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,GRUBU,YGRUBU) VALUES ('ALI','Ali','',7,'',0)");
    // The upgrade runs only while this flag is 0; afterwards it is expected to be 1.
    WriteParam("Guncelleme", "User Tablosu 4Guncellendi", "0");
    home.login.prepare();
    const QStringList columns = home.scalar("SELECT GROUP_CONCAT(name) FROM pragma_table_info('USER')").split(',');
    for (const char *column : {"GOREVI", "DEPT", "DIL", "SKODU", "SUBEID", "DEPOID", "ONBURO", "STOK", "SANTRAL", "POS",
                               "MUHASEBE", "PERSONEL", "RAPORLAR", "SATINALMA"})
        EXPECT_TRUE(columns.contains(column)) << column;
    // The existing row gets 1 in the added module columns, so an upgraded user keeps access to
    // those modules.
    EXPECT_EQ(home.scalar("SELECT ONBURO||'|'||PERSONEL||'|'||MUHASEBE FROM [USER] WHERE KODU='ALI'"), "1|1|1");
    EXPECT_EQ(ReadParam("Guncelleme", "User Tablosu 4Guncellendi", "0"), "1");
    EXPECT_TRUE(home.login.signIn("ALI", "", "").ok);
}
