// kartbasctl settings get|set: one setting of the station's CONFIG rows, signed in as the card
// commands are. A password setting's value never comes from the command line (every local user can
// read it there): --value-file FILE or a prompt without echo; read back, it is shown masked. Storing
// needs the system password while one is set, and the system password and the rights switch are
// changed through their own rules.
#include "ctl/secretoptions.h"
#include "ctl/consoledialogs.h"
#include "ctl/ctlcommands.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/secretsettings.h"
#include "core/security/passwords.h"
#include "core/security/signin.h"
#include "core/security/systemsettings.h"

#include <cstdio>

namespace {

bool same(const QString &a, const char *b)
{
    return a.compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// The arguments that are not options or their values.
QStringList positionals(const QStringList &args)
{
    static const QStringList withValue = {QStringLiteral("--value-file"), QStringLiteral("--system-password-file"),
                                          QStringLiteral("--system-password")};
    QStringList out;
    for (int i = 0; i < args.size(); ++i) {
        if (withValue.contains(args.at(i)))
            ++i;
        else if (!args.at(i).startsWith(QLatin1String("--")))
            out << args.at(i);
    }
    return out;
}

int getSetting(CtlContext &ctx)
{
    const QStringList words = positionals(ctx.args);
    if (words.size() != 2)
        return refuse(QStringLiteral("settings get needs SECTION KEY"), 2);
    if (!signInForCommand(ctx))
        return 1;
    QString value;
    if (!ReadStoredSetting(words.at(0), words.at(1), &value))
        return refuse(QStringLiteral("no setting \"%1\" / \"%2\" is stored").arg(words.at(0), words.at(1)));
    say(IsSecretSettingKey(words.at(1)) ? MaskedSecret(value) : value);
    return 0;
}

int setSetting(CtlContext &ctx)
{
    const QStringList words = positionals(ctx.args);
    if (words.size() < 2 || words.size() > 3)
        return refuse(QStringLiteral("settings set needs SECTION KEY [VALUE] (or --value-file FILE)"), 2);
    const QString section = words.at(0), key = words.at(1);
    const bool secret = IsSecretSettingKey(key);
    if (secret && words.size() == 3)
        return refuse(QStringLiteral("the value of a password setting is not taken from the command line (every user "
                                     "of this computer can read it there); give --value-file FILE or type it when "
                                     "asked"),
                      2);
    QString error;
    std::optional<QString> value;
    if (const int at = ctx.args.indexOf(QStringLiteral("--value-file")); at >= 0) {
        value = ReadSecretFile(QStringLiteral("--value-file"), ctx.args.value(at + 1), &error);
        if (!value)
            return refuse(error, 2);
    } else if (words.size() == 3) {
        value = words.at(2);
    } else {
        value = PromptSecret(QStringLiteral("Değer: "));
        if (!value)
            return refuse(QStringLiteral("settings set needs the value: VALUE, --value-file FILE or a terminal"), 2);
    }
    const std::optional<QString> systemPassword =
        SecretOption(ctx.args, QStringLiteral("system-password"), "KARTBAS_SYSTEM_PASSWORD", &error);
    if (!error.isEmpty())
        return refuse(error, 2);
    if (!signInForCommand(ctx))
        return 1;
    // As the settings menu: behind the system password while one is set.
    const QString stored = ReadParam(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QString());
    if (!stored.isEmpty()) {
        ctx.dialogs->queueAnswer(systemPassword.value_or(QString()));
        if (!AskSystemPassword())
            return 1;
    }
    bool ok = false;
    if (same(section, "Sistem") && same(key, "Sistem Şifresi")) {
        ok = ChangeSystemPassword(stored, *value, *value, &error);
    } else if (same(section, "Yetkilendirme") && same(key, "Güvenlik Sistemi Devrede")) {
        if (*value != QLatin1String("0") && *value != QLatin1String("1"))
            return refuse(QStringLiteral("the rights switch takes 0 or 1"), 2);
        ok = SetRightsSystemActive(*value == QLatin1String("1"), &error);
    } else {
        ok = StoreSetting(section, key, *value, &error);
    }
    if (!ok)
        return refuse(error);
    say(QStringLiteral("Stored \"%1\" / \"%2\"%3")
            .arg(section, key, secret ? QString() : QStringLiteral(" = ") + *value));
    return 0;
}

CtlRegistration getCommand(QStringLiteral("settings get"),
                           QStringLiteral("settings get SECTION KEY      a stored setting (a password setting masked)"),
                           getSetting);
CtlRegistration setCommand(
    QStringLiteral("settings set"),
    QStringLiteral("settings set SECTION KEY [VALUE] [--value-file FILE] [--system-password-file FILE]\n"
                   "                             store a setting (a password setting only from a file or a prompt)"),
    setSetting);

}   // namespace
