// kartbasctl: the station's headless commands.
#include "core/services/services.h"
#include "ctl/secretoptions.h"
#include "ctl/consoledialogs.h"
#include "ctl/ctlcommands.h"

#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/tfsdm.h"
#include "core/dialogs/userdialogs.h"
#include "core/reports/scriptreports.h"
#include "core/translation/tabletranslator.h"
#include "core/security/signin.h"
#include "core/util/programfolder.h"

#include <csignal>
#include <sys/stat.h>
#include <QCoreApplication>
#include <QMap>
#include <cstdio>
#include <memory>

namespace {
struct Entry {
    QString usage;
    CtlCommand command;
};
QMap<QString, Entry> &registry()
{
    static QMap<QString, Entry> r;
    return r;
}

std::unique_ptr<TFSDM> g_module;

void printErr(const QString &text)
{
    const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

int usage()
{
    printErr(QStringLiteral("usage: kartbasctl [--home DIR] [--user CODE] [--password-file FILE] [--yes] COMMAND …"));
    printErr(QStringLiteral("  (passwords: --password-file FILE or $KARTBAS_PASSWORD, else asked on the terminal;"
                            " --password TEXT is kept for old scripts and shows in the process list)"));
    // Commands registered without a usage line are for tests and stay unlisted.
    for (auto it = registry().cbegin(); it != registry().cend(); ++it)
        if (!it.value().usage.isEmpty())
            printErr(QStringLiteral("  ") + it.value().usage);
    return 2;
}
}   // namespace

CtlRegistration::CtlRegistration(const QString &words, const QString &usage, CtlCommand command)
{
    registry().insert(words, {usage, std::move(command)});
}

QString optionValue(const QStringList &args, const QString &option, const QString &fallback)
{
    const int at = args.indexOf(option);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

bool hasFlag(const QStringList &args, const QString &flag)
{
    return args.contains(flag);
}

bool openDataModule()
{
    if (g_module)
        return true;
    g_module.reset(new TFSDM());
    QString error;
    if (!g_module->Load(&error)) {
        printErr(QStringLiteral("kartbasctl: cannot open the database: ") + error);
        g_module.reset();
        return false;
    }
    g_module->DataModuleCreate();
    return true;
}

void say(const QString &text)
{
    const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fflush(stdout);
}

int refuse(const QString &text, int code)
{
    const QByteArray b = (QStringLiteral("kartbasctl: ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    return code;
}

bool signInForCommand(CtlContext &ctx)
{
    if (!openDataModule())
        return false;
    // The sign-in boxes turn what is typed into capitals.
    if (!ctx.passwordGiven)
        if (const std::optional<QString> typed = PromptSecret(QStringLiteral("Şifre: ")))
            ctx.password = *typed;
    QString error;
    if (SignIn(ctx.user.toUpper(), ctx.password.toUpper(), &error))
        return true;
    ctx.dialogs->showError(error);
    return false;
}

int main(int argc, char **argv)
{
    // The home holds passwords: nothing this program writes is readable by others.
    ::umask(077);
    // A file that may grow no further (ulimit -f) fails the write with an error the program reports,
    // instead of killing it between a key card and the commit that records its key.
    ::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kartbasctl"));
    QStringList args = app.arguments().mid(1);

    CtlContext ctx;
    ConsoleDialogs dialogs;
    ctx.dialogs = &dialogs;
    // The registry and the dialogs first, so that nothing said from here on is lost.
    Services services;
    services.provideUnowned<UserDialogs>(dialogs);
    // Global options may stand anywhere before the command words.
    QStringList rest;
    QStringList secretArgs;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--home") && i + 1 < args.size())
            ProgramFolder::setPath(args.at(++i));
        else if (a == QLatin1String("--user") && i + 1 < args.size())
            ctx.user = args.at(++i);
        else if ((a == QLatin1String("--password") || a == QLatin1String("--password-file")) && i + 1 < args.size())
            secretArgs << a << args.at(++i);
        else if (a == QLatin1String("--yes"))
            ctx.yes = true;
        else
            rest << a;
    }
    QString secretError;
    if (const std::optional<QString> password =
            SecretOption(secretArgs, QStringLiteral("password"), "KARTBAS_PASSWORD", &secretError)) {
        ctx.password = *password;
        ctx.passwordGiven = true;
    } else if (!secretError.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(secretError));
        return 2;
    }
    dialogs.setDefaultAnswer(ctx.yes);
    services.provide<Translator>(std::make_shared<TableTranslator>());
    services.provide<ScriptReports>(std::make_shared<StationScriptReports>());

    // The longest registered command that the words begin with.
    QString found;
    for (auto it = registry().cbegin(); it != registry().cend(); ++it) {
        const QStringList words = it.key().split(QLatin1Char(' '));
        if (rest.mid(0, words.size()) == words && it.key().size() > found.size())
            found = it.key();
    }
    if (found.isEmpty())
        return usage();
    ctx.args = rest.mid(found.split(QLatin1Char(' ')).size());
    int rc = registry().value(found).command(ctx);
    // An error reported on the way is a failure, whatever the command made of it.
    if (rc == 0 && dialogs.errorShown())
        rc = 1;
    g_module.reset();
    return rc;
}
