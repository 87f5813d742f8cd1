#include "core/security/passwords.h"
#include "core/security/signin.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dialogs/userdialogs.h"
#include "core/services/translate.h"

namespace {
const char kRefused[] = "Bu İşlemi Yapmak İçin Yetkiniz Yok !";

// The password dialog: caption, a header naming the password asked for, and a masked field.
bool promptMatches(const QString &caption, const QString &header, const QString &expected)
{
    QString typed;
    if (Dialogs().passwordPrompt(caption, header, typed) && typed == expected)
        return true;
    ShowInfo(QString::fromUtf8(kRefused));
    return false;
}
}   // namespace

bool AskPassword(const QString &operation)
{
    if (!RequireSignedIn())
        return false;
    const QString stored = ReadParam(QStringLiteral("Sistem"), operation, QString());
    if (stored.isEmpty())
        return true;
    // The header names this operation's password: the system password is another one.
    const QString caption = operation + Translate(QStringLiteral(" Giriniz"));
    return promptMatches(caption, caption + QLatin1Char('.'), stored);
}

bool AskSystemPassword()
{
    if (!RequireSignedIn())
        return false;
    // Caption and header in the station's language, as every other prompt.
    return promptMatches(Translate(QStringLiteral("Sistem Şifresi")) + Translate(QStringLiteral(" Giriniz")),
                         Translate(QStringLiteral("Sistem Şifrenizi Giriniz.")),
                         ReadParam(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QString()));
}
