// kartbasctl script run: a script file (or a form's stored script) against the station's data module,
// for administrators and tests, signed in like the card commands (the script's writes carry the
// user). WriteLn goes to standard output; messages are printed.
#include "ctl/consoledialogs.h"
#include "ctl/ctlcommands.h"
#include "ctl/secretoptions.h"

#include "core/datamodule/scriptobjects.h"
#include "core/datamodule/sqlroutines.h"
#include "core/script/scriptengine.h"
#include "core/security/signin.h"

#include <QFile>
#include <cstdio>

static CtlRegistration scriptRunCommand(
    QStringLiteral("script run"),
    QStringLiteral("script run FILE | --form NAME  run a script file, or the stored script of a form, headless "
                   "(signed in: --user and --password-file FILE or $KARTBAS_PASSWORD)"),
    [](CtlContext &ctx) {
        const QString form = optionValue(ctx.args, QStringLiteral("--form"));
        QString file;
        // Everything except "--form" and its value is a candidate, and the first one becomes the
        // file.
        for (int i = 0; i < ctx.args.size(); ++i) {
            if (ctx.args.at(i) == QLatin1String("--form"))
                ++i;
            else if (file.isEmpty())
                file = ctx.args.at(i);
        }
        // Exactly one source is allowed: the file and the form both given, or both missing, are
        // refused with exit code 2.
        if (file.isEmpty() == form.isEmpty()) {
            std::fprintf(stderr, "kartbasctl: script run needs a script FILE or --form NAME\n");
            return 2;
        }
        QString source;
        if (!file.isEmpty()) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "kartbasctl: cannot read %s: %s\n", qPrintable(file), qPrintable(f.errorString()));
                return 1;
            }
            // The file is read before sign-in, so an unreadable file fails without asking for a
            // password.
            source = QString::fromUtf8(f.readAll());
        }
        // The switch stops only a form's stored script; a script file given on the command line
        // still runs.
        if (!form.isEmpty() && ScriptsSwitchedOff()) {
            std::fprintf(stderr,
                         "kartbasctl: scripts are switched off (KARTBAS_NO_SCRIPTS); the stored script of %s "
                         "is not run\n",
                         qPrintable(form));
            return 1;
        }
        // A script reaches the whole database: nobody runs one without signing in.
        if (!signInForCommand(ctx))
            return 1;
        if (!form.isEmpty()) {
            // The form name goes through SqlQuote. A blank or whitespace-only result, including an
            // empty lookup, is refused.
            source = SqlLookup(QStringLiteral("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI=") + SqlQuote(form));
            if (source.trimmed().isEmpty()) {
                std::fprintf(stderr, "kartbasctl: the form %s has no stored script\n", qPrintable(form));
                return 1;
            }
        }
        // Each WriteLn line is written and flushed at once, so output appears while the script is
        // still running.
        DataModuleScriptHost host([](const QString &line) {
            const QByteArray b = (line + QLatin1Char('\n')).toUtf8();
            std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
            std::fflush(stdout);
        });
        ScriptEngine engine;
        engine.setHost(&host);
        // The script gets the station's limits.
        engine.setLimits(StationScriptLimits());
        ScriptError error;
        // Compile and run share one error object, and the message is prefixed with the file, or
        // with the form name when no file was given.
        if (!engine.compile(source, &error) || !engine.run(&error)) {
            std::fprintf(stderr, "kartbasctl: %s:%s\n", qPrintable(file.isEmpty() ? form : file),
                         qPrintable(error.text()));
            return 1;
        }
        return ctx.dialogs->errorShown() ? 1 : 0;
    });
