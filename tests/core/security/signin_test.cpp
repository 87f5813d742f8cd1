/*
 * Tests SignIn and the password prompts. The first test signs in on an empty USER table, which
 * creates a GENEL group and a supervisor S, then runs a table of codes and passwords covering an
 * empty code, a group code, quotes and letter case. The second test answers AskSystemPassword and
 * AskPassword through queued dialog answers and checks the captions, headers and refusal text they
 * show.
 */
#include "testhome.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/security/passwords.h"
#include "core/security/signin.h"

TEST(SignIn, FirstUserOnAnEmptyTableThenCodeAndPasswordChecked)
{
    TestHome home;
    QString error;
    ASSERT_TRUE(SignIn(QStringLiteral("S"), QString(), &error)) << error.toStdString();
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")),
              QStringList{QStringLiteral("As the first User Code \"S\" Added!")});
    // Rows read KODU/ADI/YETKISI/YGRUBU/GRUBU: GENEL is a group (YGRUBU 1) and S is a level-7
    // member of it.
    EXPECT_EQ(
        home.scalar(
            "SELECT GROUP_CONCAT(KODU||'/'||ADI||'/'||YETKISI||'/'||IFNULL(YGRUBU,'-')||'/'||IFNULL(GRUBU,'-'),' ') "
            "FROM [USER]"),
        QStringLiteral("GENEL/GENEL/7/1/- S/Supervisor/7/-/GENEL"));
    EXPECT_EQ(User().userCode, QStringLiteral("S"));
    EXPECT_EQ(User().groupCode, QStringLiteral("GENEL"));
    EXPECT_EQ(User().rightsLevel, 7);
    EXPECT_TRUE(home.dm()->DB->eUserCode.startsWith(QStringLiteral("S (")));

    home.dialogs().clear();
    // The second sign-in shows no message and the table keeps two rows, so the first-user setup
    // happens only once.
    ASSERT_TRUE(SignIn(QStringLiteral("S"), QString(), &error));
    EXPECT_TRUE(home.dialogs().messages().isEmpty());
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM [USER]"), QStringLiteral("2"));

    // The doubled quote stores the code O'NEIL, so the lookup must treat the quote as data.
    home.exec("INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,GRUBU) VALUES ('O''NEIL','Op','PW',3,NULL)");
    struct Case {
        const char *code;
        const char *password;
        const char *error;
    };
    // An empty error means success. Lowercase pw fails, so the password compare is case-sensitive,
    // and the OR '1'='1 text is just an unknown code.
    const Case cases[] = {
        {"", "", "Kullanıcı Kodunu Giriniz"},      {"GENEL", "", "Wrong User Code !"},   // a group cannot sign in
        {"X' OR '1'='1", "", "Wrong User Code !"}, {"O'NEIL", "pw", "Wrong User Password !"}, {"O'NEIL", "PW", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        error.clear();
        // *c.error == 0 holds only for the empty string, the one case expected to sign in.
        EXPECT_EQ(SignIn(QString::fromUtf8(c.code), QString::fromUtf8(c.password), &error), *c.error == 0);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
    // A user without a group acts under its own code and level.
    EXPECT_EQ(User().groupCode, QStringLiteral("O'NEIL"));
    EXPECT_EQ(User().rightsLevel, 3);
}

TEST(Passwords, SystemPasswordAlwaysAsksOperationPasswordOnlyWhenSet)
{
    TestHome home;
    const QString refused = QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !");
    // An empty string answers the prompt; a null QVariant, queued later, stands for Cancel.
    home.dialogs().queueAnswer(QString());
    EXPECT_TRUE(AskSystemPassword());   // empty system password: an empty entry matches
    // Caption and header agree, in the station's language.
    EXPECT_EQ(home.dialogs().shown().last().caption, QStringLiteral("Sistem Şifresi Giriniz"));
    EXPECT_EQ(home.dialogs().shown().last().text, QStringLiteral("Sistem Şifrenizi Giriniz."));

    WriteParam(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QStringLiteral("KAPI"));
    home.dialogs().clear();
    home.dialogs().queueAnswer(QVariant());   // cancelled
    EXPECT_FALSE(AskSystemPassword());
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")), QStringList{refused});
    home.dialogs().queueAnswer(QStringLiteral("KAPI"));
    EXPECT_TRUE(AskSystemPassword());

    home.dialogs().clear();
    // With Manuel Kart Sifresi unset, AskPassword succeeds without any dialog, while
    // AskSystemPassword asked even with an empty password.
    EXPECT_TRUE(AskPassword(QStringLiteral("Manuel Kart Sifresi")));
    EXPECT_TRUE(home.dialogs().messages().isEmpty());
    WriteParam(QStringLiteral("Sistem"), QStringLiteral("Manuel Kart Sifresi"), QStringLiteral("M1"));
    home.dialogs().queueAnswer(QStringLiteral("M2"));
    // M2 against the stored M1 fails and shows the same refusal as the system password.
    EXPECT_FALSE(AskPassword(QStringLiteral("Manuel Kart Sifresi")));
    EXPECT_EQ(home.dialogs().shown().first().caption, QStringLiteral("Manuel Kart Sifresi Giriniz"));
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")), QStringList{refused});
    // An operation's prompt names that operation's password, not the system's.
    WriteParam(QStringLiteral("Sistem"), QStringLiteral("Rapor Tasarıma Giriş Şifresi"), QStringLiteral("R1"));
    home.dialogs().clear();
    home.dialogs().queueAnswer(QStringLiteral("R1"));
    EXPECT_TRUE(AskPassword(QStringLiteral("Rapor Tasarıma Giriş Şifresi")));
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("password")),
              QStringList{QStringLiteral("Rapor Tasarıma Giriş Şifresi Giriniz.")});
}
