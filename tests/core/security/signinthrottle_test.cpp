// Failed sign-ins slow the next attempt of the code down, in the database that every process shares.
#include "testhome.h"

#include "core/datamodule/runvalues.h"
#include "core/security/login.h"
#include "core/util/systemnames.h"

#include <QElapsedTimer>
#include <QFile>

namespace {
LoginService::Result attempt(const QString &code, const QString &password)
{
    LoginService login;
    login.prepare();
    return login.signIn(code, password, QString());
}
}   // namespace

TEST(SignInThrottle, FailuresMakeTheNextAttemptWaitUntilASuccess)
{
    TestHome home;
    home.exec("INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,GRUBU) VALUES ('AYSE','Ayşe','PW',3,NULL)");
    const QDateTime start = TestHome::FixedNow();
    // Two slips cost nothing.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(attempt("AYSE", "X").waitSeconds, 0);
    // Then each failure doubles the wait, and while it runs not even the right password is checked.
    struct Step {
        int waitAfter;   // the wait the next attempt meets
    } steps[] = {{1}, {2}, {4}, {8}, {16}, {30}, {30}};
    qint64 at = 0;
    for (const Step &s : steps) {
        EXPECT_EQ(attempt("AYSE", "X").waitSeconds, 0) << at;
        const LoginService::Result early = attempt("AYSE", "PW");
        EXPECT_FALSE(early.ok);
        EXPECT_EQ(early.waitSeconds, s.waitAfter) << at;
        EXPECT_TRUE(early.error.endsWith(QString::number(s.waitAfter))) << early.error.toStdString();
        at += s.waitAfter;
        SetTestNow(start.addSecs(at));
    }
    // A code nobody has is slowed down the same way (no telling which codes exist).
    for (int i = 0; i < 3; ++i)
        attempt("NOBODY", "X");
    EXPECT_EQ(attempt("NOBODY", "X").waitSeconds, 1);
    // The right password once the wait is over: signed in, and the failures are forgotten.
    const LoginService::Result ok = attempt("AYSE", "PW");
    EXPECT_TRUE(ok.ok) << ok.error.toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(attempt("AYSE", "X").waitSeconds, 0);
    // Every failure is in the log with the computer's name.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM LOG WHERE ISLEM='HATALI GIRIS' AND KAYITNO='AYSE' AND DEGISIKLIK LIKE "
                          "'%"
                          + SystemNames::computerName() + "%'"),
              QString::number(2 + 7 + 3));
    User() = UserValues();
}

// Separate kartbasctl processes share the count: the fifth attempt waits, a success resets it.
TEST(SignInThrottle, SharedBetweenProcesses)
{
    TestHome home;
    home.exec("INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,GRUBU) VALUES ('AYSE','Ayşe','PW',3,NULL)");
    home.stop();
    for (const char *name : {"right", "wrong"}) {
        QFile f(home.path() + name);
        f.open(QIODevice::WriteOnly);
        f.write(name == QByteArray("right") ? "PW\n" : "XX\n");
    }
    // The waits count from the failure before (in whole seconds), so they are measured from the end of
    // the run before: a slow start of kartbasctl on a loaded machine uses up part of the wait.
    QElapsedTimer clock;
    clock.start();
    qint64 lastEnd = 0;
    const auto run = [&](const char *password, qint64 *ms) {
        const CtlResult r = RunCtl({"--home", home.path(), "--user", "AYSE", "--password-file", home.path() + password,
                                    "counter", "next", "C"});
        const qint64 ended = clock.elapsed();
        *ms = ended - lastEnd;
        lastEnd = ended;
        return r.exitCode;
    };
    qint64 ms = 0;
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(run("wrong", &ms), 0);
    // After four failures the fifth attempt waits its two seconds (at least one whole second after the
    // fourth failure, timestamps being whole seconds), however it is made.
    EXPECT_NE(run("wrong", &ms), 0);
    EXPECT_GE(ms, 1000);
    EXPECT_EQ(run("right", &ms), 0);
    EXPECT_GE(ms, 3000) << "five failures: four seconds";
    const qint64 before = clock.elapsed();
    EXPECT_NE(run("wrong", &ms), 0);
    ms = clock.elapsed() - before;
    // Were the failures remembered, this sixth one would wait eight seconds.
    EXPECT_LT(ms, 4000) << "a success forgot the failures";
}
