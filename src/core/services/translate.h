#pragma once
#include <QString>
#include <functional>

// The translation tables behind Translate (a service). While none is provided, Translate returns the
// Turkish text unchanged.
class Translator
{
public:
    virtual ~Translator() = default;
    virtual QString translate(const QString &turkish) = 0;
    // Only a text the tables already hold; nothing is added for one they do not.
    virtual QString translateKnown(const QString &turkish) { return turkish; }
};

// The current language, set at sign-in: empty, "TURKISH" and "TR" (any case) become "tr", every
// other code stays as picked ("EN").
namespace Translation {
QString currentLanguage();   // "tr" when empty
void setCurrentLanguage(const QString &code);
QString normalisedLanguage(const QString &code);
bool active();   // true when the language is not exactly "tr"
bool isTurkish(const QString &code);   // empty or "TR" in any case: nothing to translate
}   // namespace Translation

// A Turkish text in the current language.
QString Translate(const QString &text);
// The text of a message box: translated when it is a sentence the tables hold. A message with names,
// rooms or a database error pasted in is no such sentence and stays as it is, and is not added (the
// caller translates its fixed parts).
QString TranslateMessage(const QString &text);
