#include "signin.h"
#include "login.h"

#include "datamodule/runvalues.h"
#include "datamodule/sqlroutines.h"

bool SignIn(const QString &userCode, const QString &password, QString *error)
{
    // The same steps as the sign-in form, without a form: the language stays as it is.
    LoginService login;
    login.prepare();
    const LoginService::Result r = login.signIn(userCode, password, QString());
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
