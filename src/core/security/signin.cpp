#include "core/security/signin.h"
#include "core/security/login.h"

#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"

#include <QThread>

bool SignIn(const QString &userCode, const QString &password, QString *error)
{
    // The same steps as the sign-in form, without a form: the language stays as it is.
    LoginService login;
    login.prepare();
    LoginService::Result r = login.signIn(userCode, password, QString());
    // Headless callers wait their turn after failed sign-ins (each wait at most 30 s) instead of
    // failing at once; the turn is the database's, so parallel processes gain nothing.
    for (int waits = 0; !r.ok && r.waitSeconds > 0 && waits < 3; ++waits) {
        ShowStatus(r.error, 0);
        QThread::sleep(static_cast<unsigned long>(r.waitSeconds));
        r = login.signIn(userCode, password, QString());
    }
    if (error)
        *error = r.error;
    return r.ok;
}

bool IsSignedIn()
{
    return !User().userCode.isEmpty();
}

bool RequireSignedIn()
{
    if (IsSignedIn())
        return true;
    ShowError(QStringLiteral("Önce Sisteme Giriş Yapınız !"));
    return false;
}
