/*
 * Runs kartbasctl settings get and set as separate processes against a test home, then checks what
 * the CONFIG and LOG tables hold. CtlHome writes three files: an empty sign-in password for S, the
 * system password, and a wrong one. settings() prepends the home path, the user and that empty
 * password file to every command, so each call passes only the settings arguments.
 */
#include "testhome.h"

#include <QFile>

namespace {
// A home with its first user "S" (no password) and files holding secrets for kartbasctl.
struct CtlHome : TestHome {
    CtlHome()
    {
        empty = write("empty.txt", "");
        secret = write("secret.txt", "KAPI42\n");
        wrong = write("wrong.txt", "YANLIS\n");
    }
    QString write(const QString &name, const QByteArray &text)
    {
        QFile f(file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // The full path is returned because kartbasctl is given it as a --password-file or
        // --value-file argument.
        return f.fileName();
    }
    CtlResult settings(const QStringList &args)
    {
        return RunCtl(QStringList{"--home", path(), "--user", "S", "--password-file", empty, "settings"} + args);
    }
    QString empty, secret, wrong;
};
}   // namespace

// kartbasctl settings get|set: a password setting never from the command line and shown masked;
// once a system password is set, storing anything needs it; every change is audited without secrets.
TEST(SettingsCommand, GetAndSetThroughKartbasctl)
{
    CtlHome home;
    const QString index = "Kart Baslangic Indexi";
    const QString password = QString::fromUtf8("Sistem Şifresi");
    CtlResult r = home.settings({"set", "KapiKart", index, "31"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    r = home.settings({"get", "KapiKart", index});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "31\n");

    r = home.settings({"set", "Sistem", password, "KAPI42"});
    // Exit code 2 marks a refused command line, unlike the 1 that the failed changes and the
    // unknown key give below.
    EXPECT_EQ(r.exitCode, 2) << "a password on the command line is refused";
    EXPECT_TRUE(r.err.contains("--value-file")) << r.err.toStdString();
    r = home.settings({"set", "Sistem", password, "--value-file", home.secret});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // Neither output stream may echo the secret read from the value file.
    EXPECT_FALSE((r.out + r.err).contains("KAPI42"));
    r = home.settings({"get", "Sistem", password});
    EXPECT_EQ(r.out, "***\n");
    // CONFIG holds the value as plain text; only the get output masks it as ***.
    EXPECT_EQ(home.scalar("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR='Sistem' AND KEYNAME='" + password + "'"),
              "KAPI42");

    // Now the system password guards every change.
    for (const QStringList &without : {QStringList{}, QStringList{"--system-password-file", home.wrong}}) {
        // Both a missing and a wrong system password file refuse the change with exit 1, and the
        // next get still shows 31.
        r = home.settings(QStringList{"set", "KapiKart", index, "32"} + without);
        EXPECT_EQ(r.exitCode, 1) << without.join(' ').toStdString();
    }
    EXPECT_EQ(home.settings({"get", "KapiKart", index}).out, "31\n");
    r = home.settings({"set", "KapiKart", index, "32", "--system-password-file", home.secret});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    r = home.settings({"set", "Yetkilendirme", QString::fromUtf8("Güvenlik Sistemi Devrede"), "1",
                       "--system-password-file", home.secret});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(home.settings({"get", "KapiKart", index}).out, "32\n");
    EXPECT_EQ(home.settings({"get", "Yetkilendirme", QString::fromUtf8("Güvenlik Sistemi Devrede")}).out, "1\n");

    EXPECT_EQ(home.settings({"get", "KapiKart", "Yok Boyle Bir Ayar"}).exitCode, 1);
    // 4 audit rows: index 31, the password, index 32 and the rights switch. Refused sets and gets
    // add none, and each row's user begins with 'S ('.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM LOG WHERE [TABLE]='CONFIG' AND [USER] LIKE 'S (%'"), "4");
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM LOG WHERE DEGISIKLIK LIKE '%KAPI42%' OR ICERIK1 LIKE '%KAPI42%'"), "0");
}
