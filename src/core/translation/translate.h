#pragma once
#include <QString>
#include <functional>

// The current language and the translation hook. Until a translator is installed (translation
// tables), Translate returns the Turkish text unchanged.
namespace Translation {
QString currentLanguage();                 // "tr" when empty
void setCurrentLanguage(const QString &code);
bool active();                             // true when the language is not "tr"
void setTranslator(std::function<QString(const QString &)> translator);
} // namespace Translation

// A Turkish text in the current language.
QString Translate(const QString &text);
