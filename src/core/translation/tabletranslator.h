#pragma once
#include "core/services/translate.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

class TKorvaneDB;

// The key a text is stored under as a sentence: Turkish letters as their ASCII twins, a–z in capitals,
// the first 255 characters.
QString TranslationKey(const QString &text);

// The next key of LANGSENT from its counter on the setup connection; never 0.
qint64 NextSentenceId(TKorvaneDB *setup);

// The statements of a sentence look-up, in the setup database's dialect of SQL Server.
namespace TranslationSql {
QString findSentence(const QString &key);
QString findTranslation(const QString &language, qint64 sentenceId);
}   // namespace TranslationSql

// Translate over the setup database (LANGSENT, LANGSENTD through DBSetup). A text met for the first
// time gets its sentence row and an empty translation row for the language; an empty translation
// gives the Turkish text back. What was read is kept for the run, per language, so a text shown
// again runs no SQL; the station's own edits go through remember().
class TableTranslator : public Translator
{
public:
    // The setup connection of the data module when none is given.
    explicit TableTranslator(TKorvaneDB *setup = nullptr) : m_setup(setup) {}

    QString translate(const QString &turkish) override;
    // Message boxes: a text the tables hold, translated; any other left alone and not added. What was
    // not found is remembered for the run too.
    QString translateKnown(const QString &turkish) override;

    // The translation of a text in a language, as translate() finds it for the current one.
    QString translateTo(const QString &turkish, const QString &language);

    // A translation the station stored itself (the translation list, a label double-click).
    void remember(const QString &language, const QString &turkish, const QString &translation);
    // Drops what was read (another station may have translated since).
    void forget()
    {
        m_cache.clear();
        m_unknown.clear();
    }
    int cachedTexts(const QString &language) const { return m_cache.value(language).size(); }

    // "Textlerin Tercumesini Onaylat": every translation is shown for confirmation. Read from CONFIG
    // once; switching it here holds for this run only.
    void setConfirmTranslations(bool on) { m_confirm = on; }
    bool confirmTranslations();

private:
    struct Entry {
        qint64 rowId = 0;   // LANGSENTDID
        QString translation;
    };
    TKorvaneDB *setup() const;
    std::optional<Entry> lookUp(const QString &key, const QString &language, const QString &turkish);
    // The stored sentence and translation row, adding neither.
    std::optional<Entry> find(const QString &key, const QString &language);
    void reportOnce(const QString &error);

    TKorvaneDB *m_setup;
    QHash<QString, QHash<QString, Entry>> m_cache;   // language → key → entry
    QHash<QString, QSet<QString>> m_unknown;   // language → keys the tables do not hold
    std::optional<bool> m_confirm;
    bool m_busy = false;
    bool m_reported = false;
};
