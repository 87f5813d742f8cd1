#include "passwords.h"
#include "signin.h"
#include "datamodule/paramstore.h"
#include "datamodule/sqlroutines.h"
#include "dialogs/userdialogs.h"
#include "translation/translate.h"

namespace {
const char kRefused[] = "Bu İşlemi Yapmak İçin Yetkiniz Yok !";

// The password dialog: caption, the header "Sistem Şifrenizi Giriniz." and a masked field.
bool promptMatches(const QString &caption, const QString &expected)
{
    QString typed;
    if (Dialogs().passwordPrompt(caption, Translate(QStringLiteral("Sistem Şifrenizi Giriniz.")), typed)
        && typed == expected)
        return true;
    ShowInfo(QString::fromUtf8(kRefused));
    return false;
}
} // namespace

bool AskPassword(const QString &operation)
{
    if (!RequireSignedIn())
        return false;
    const QString stored = ReadParam(QStringLiteral("Sistem"), operation, QString());
    if (stored.isEmpty())
        return true;
    return promptMatches(operation + Translate(QStringLiteral(" Giriniz")), stored);
}

bool AskSystemPassword()
{
    if (!RequireSignedIn())
        return false;
    return promptMatches(QStringLiteral("Please Enter System Password"),
                         ReadParam(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QString()));
}
