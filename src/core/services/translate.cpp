/*
 * Keeps the sign-in language in one process-wide string, normalised on the way in, and sends
 * Translate and TranslateMessage to the registered Translator service only when that language is
 * not Turkish; in Turkish, or with no provider registered, the text comes back unchanged.
 */
#include "core/services/translate.h"

#include "core/services/services.h"

static QString g_language = QStringLiteral("tr");

QString Translation::currentLanguage()
{
    // The setter stores normalised codes, and an empty stored value still reads as "tr".
    return g_language.isEmpty() ? QStringLiteral("tr") : g_language;
}

QString Translation::normalisedLanguage(const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty() || c.compare(QLatin1String("TURKISH"), Qt::CaseInsensitive) == 0
        || c.compare(QLatin1String("TR"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("tr");
    // Other codes stay as picked: the translation rows are stored under "EN", not "en".
    return c;
}

void Translation::setCurrentLanguage(const QString &code)
{
    g_language = normalisedLanguage(code);
}

bool Translation::isTurkish(const QString &code)
{
    return code.isEmpty() || code.compare(QLatin1String("TR"), Qt::CaseInsensitive) == 0;
}

bool Translation::active()
{
    return currentLanguage() != QLatin1String("tr");
}

QString Translate(const QString &text)
{
    // currentLanguage gives "tr", which isTurkish matches in any case, so Turkish never looks up
    // the service.
    Translator *translator = Translation::isTurkish(Translation::currentLanguage()) ? nullptr : service<Translator>();
    return translator ? translator->translate(text) : text;
}

QString TranslateMessage(const QString &text)
{
    Translator *translator = Translation::isTurkish(Translation::currentLanguage()) ? nullptr : service<Translator>();
    return translator ? translator->translateKnown(text) : text;
}
