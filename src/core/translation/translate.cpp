/*
 * Holds the process-wide language code and passes text to the Translator service only when a
 * language other than "tr" is set.
 */
#include "translate.h"

#include "services/services.h"

static QString g_language = QStringLiteral("tr");

QString Translation::currentLanguage()
{
    return g_language.isEmpty() ? QStringLiteral("tr") : g_language;
}

void Translation::setCurrentLanguage(const QString &code)
{
    // " EN " is stored as "en", and a blank code resets to "tr".
    g_language = code.trimmed().isEmpty() ? QStringLiteral("tr") : code.trimmed().toLower();
}

bool Translation::active()
{
    return currentLanguage() != QLatin1String("tr");
}

QString Translate(const QString &text)
{
    Translator *translator = Translation::active() ? service<Translator>() : nullptr;
    return translator ? translator->translate(text) : text;
}
