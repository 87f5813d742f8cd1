#include "translate.h"

static QString g_language = QStringLiteral("tr");
static std::function<QString(const QString &)> g_translator;

QString Translation::currentLanguage()
{
    return g_language.isEmpty() ? QStringLiteral("tr") : g_language;
}

void Translation::setCurrentLanguage(const QString &code)
{
    g_language = code.trimmed().isEmpty() ? QStringLiteral("tr") : code.trimmed().toLower();
}

bool Translation::active()
{
    return currentLanguage() != QLatin1String("tr");
}

void Translation::setTranslator(std::function<QString(const QString &)> translator)
{
    g_translator = std::move(translator);
}

QString Translate(const QString &text)
{
    if (!Translation::active() || !g_translator)
        return text;
    return g_translator(text);
}
