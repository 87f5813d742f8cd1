// kartbasctl translate: a text in a language, as the station shows it.
#include "ctl/ctlcommands.h"
#include "ctl/consoledialogs.h"

#include "core/translation/tabletranslator.h"
#include "core/services/services.h"

#include <cstdio>

// Registering at static initialisation puts "translate" in the command table, so main runs this
// lambda when the command words begin with "translate". ctx.args then holds only what follows
// those words.
static CtlRegistration translateCommand(
    QStringLiteral("translate"),
    QStringLiteral(
        "translate TEXT --lang CODE  a Turkish text in a language (a new text is recorded as the station does)"),
    [](CtlContext &ctx) {
        QString text, language;
        bool hasText = false, hasLanguage = false;
        // Only the first argument not starting with "--" is the text, and later ones are ignored.
        // For example, "translate Merhaba --lang EN" gives the text "Merhaba" and the language
        // "EN". A trailing "--lang" with no value leaves hasLanguage false.
        for (int i = 0; i < ctx.args.size(); ++i) {
            if (ctx.args.at(i) == QLatin1String("--lang") && i + 1 < ctx.args.size()) {
                language = ctx.args.at(++i);
                hasLanguage = true;
            } else if (!hasText && !ctx.args.at(i).startsWith(QLatin1String("--"))) {
                text = ctx.args.at(i);
                hasText = true;
            }
        }
        if (!hasText || !hasLanguage) {
            std::fprintf(stderr, "kartbasctl: translate needs a text and --lang CODE\n");
            // Exit code 2 marks a usage error, the same code usage() returns.
            return 2;
        }
        if (!openDataModule())
            return 1;
        // The language is set before Translate is called so that the lookup uses it.
        Translation::setCurrentLanguage(language);
        const QByteArray out = (Translate(text) + QLatin1Char('\n')).toUtf8();
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        // The text is printed even then, but an error shown on the console dialogs makes the exit
        // code 1.
        return ctx.dialogs->errorShown() ? 1 : 0;
    });
