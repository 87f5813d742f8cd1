/*
 * Serves translations of Turkish texts from the setup database's sentence and translation tables,
 * with a per-language cache in front. translate and translateTo go through lookUp, which adds a
 * missing sentence row and a translation row pre-filled by MachineTranslate. When confirmation is
 * on, translateTo then asks for each translation. translateKnown goes through find, which only
 * reads, and keeps its misses in m_unknown. m_busy stops re-entry while a look-up or dialog is
 * open, and reportOnce shows at most one database error per translator.
 */
#include "core/translation/tabletranslator.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dialogs/userdialogs.h"
#include "core/translation/machinetranslate.h"

#include <QSqlQuery>
#include <QSqlRecord>

QString TranslationKey(const QString &text)
{
    // Cut to 255 characters before conversion; only a–z are raised, e.g. "abc" gives "ABC", and
    // every other character stays as AsciiTurkish returned it.
    QString key = AsciiTurkish(text.left(255));
    for (QChar &c : key)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return key;
}

qint64 NextSentenceId(TKorvaneDB *setup)
{
    // Callers check the result for a value above 0 before using it.
    qint64 id = NextCounter(QStringLiteral("LANGSENT"), setup);
    // The counter reset after the import leaves it empty when no sentence came with it: its first
    // number is 0, which is no key.
    if (id == 0)
        id = NextCounter(QStringLiteral("LANGSENT"), setup);
    return id;
}

QString TranslationSql::findSentence(const QString &key)
{
    // Sentence rows are those with empty FORMNAME and COMPNAME, NULL and '' alike, which keeps
    // them apart from the component rows harvesting writes.
    return QStringLiteral(
               "SELECT * FROM LANGSENT WHERE ISNULL(FORMNAME,'')='' AND ISNULL(COMPNAME,'')='' AND  LANGSENT=")
        + SqlQuote(key);
}

QString TranslationSql::findTranslation(const QString &language, qint64 sentenceId)
{
    // The same 0 prefix as in harvesting: id 7 gives LANGSENTID=07.
    return QStringLiteral("SELECT * FROM LANGSENTD WHERE LANGCODE=") + SqlQuote(language)
        + QStringLiteral(" AND LANGSENTID=0") + QString::number(sentenceId);
}

TKorvaneDB *TableTranslator::setup() const
{
    // Resolved on every call, so a translator built without a connection follows the data module's
    // current DBSetup.
    if (m_setup)
        return m_setup;
    TFSDM *dm = TFSDM::instance();
    return dm ? dm->DBSetup : nullptr;
}

bool TableTranslator::confirmTranslations()
{
    // Read only while unset, and setConfirmTranslations also fills it; only "1" turns confirmation
    // on.
    if (!m_confirm)
        m_confirm =
            ReadParam(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"), QStringLiteral("0"))
            == QLatin1String("1");
    return *m_confirm;
}

QString TableTranslator::translate(const QString &turkish)
{
    return translateTo(turkish, Translation::currentLanguage());
}

QString TableTranslator::translateTo(const QString &turkish, const QString &language)
{
    const QString key = TranslationKey(turkish);
    // An error box met on the way is translated too: it must not come back here.
    if (Translation::isTurkish(language) || key.trimmed().isEmpty() || m_busy)
        return turkish;
    m_busy = true;
    QHash<QString, Entry> &texts = m_cache[language];
    auto found = texts.constFind(key);
    std::optional<Entry> entry;
    if (found != texts.constEnd())
        entry = found.value();
    else if ((entry = lookUp(key, language, turkish))) {
        texts.insert(key, *entry);
        m_unknown[language].remove(key);
    }
    // With confirmation on, the box appears each time the text is translated, cached or not. Only
    // a changed answer is written, by its LANGSENTDID, and the cache changes only after the UPDATE
    // succeeds.
    if (entry && confirmTranslations()) {
        QString value = entry->translation;
        if (Dialogs().inputBox(QStringLiteral("Please Enter ") + language + QStringLiteral(" Translation :"), turkish,
                               value)
            && value != entry->translation) {
            QString error;
            if (setup()
                && setup()->ExecuteBound(QStringLiteral("UPDATE LANGSENTD SET TRANSLATION=? WHERE LANGSENTDID=?"),
                                         {value, entry->rowId}, &error)) {
                entry->translation = value;
                texts.insert(key, *entry);
            } else {
                reportOnce(error);
            }
        }
    }
    // No return lies between setting and clearing the flag, so it is always reset.
    m_busy = false;
    // An empty stored translation, such as a failed web proposal, gives the Turkish text back.
    return entry && !entry->translation.isEmpty() ? entry->translation : turkish;
}

QString TableTranslator::translateKnown(const QString &turkish)
{
    const QString language = Translation::currentLanguage();
    const QString key = TranslationKey(turkish);
    if (Translation::isTurkish(language) || key.trimmed().isEmpty() || m_busy)
        return turkish;
    QHash<QString, Entry> &texts = m_cache[language];
    auto found = texts.constFind(key);
    // A miss is read with find, which adds nothing. A key find could not produce, whether absent
    // or because of an error, goes into m_unknown and runs no SQL again until forget().
    if (found == texts.constEnd()) {
        QSet<QString> &unknown = m_unknown[language];
        if (unknown.contains(key))
            return turkish;
        // Busy around find, so an error box reportOnce raises comes back here untranslated instead
        // of recursing.
        m_busy = true;
        const std::optional<Entry> entry = find(key, language);
        m_busy = false;
        if (!entry) {
            unknown.insert(key);
            return turkish;
        }
        found = texts.insert(key, *entry);
    }
    return found->translation.isEmpty() ? turkish : found->translation;
}

std::optional<TableTranslator::Entry> TableTranslator::find(const QString &key, const QString &language)
{
    TKorvaneDB *db = setup();
    if (!db)
        return std::nullopt;
    QString error;
    QSqlQuery q(db->database());
    // A plain miss leaves error empty, which reportOnce ignores, so only real failures are shown.
    if (!db->RunQuery(q, TranslationSql::findSentence(key), &error) || !q.next()) {
        reportOnce(error);
        return std::nullopt;
    }
    const qint64 sentenceId = q.value(QStringLiteral("LANGSENTID")).toLongLong();
    // Releases the first result before the second statement runs on the same connection.
    q.finish();
    QSqlQuery t(db->database());
    if (!db->RunQuery(t, TranslationSql::findTranslation(language, sentenceId), &error) || !t.next()) {
        reportOnce(error);
        return std::nullopt;
    }
    Entry entry;
    entry.rowId = t.value(QStringLiteral("LANGSENTDID")).toLongLong();
    entry.translation = t.value(QStringLiteral("TRANSLATION")).toString();
    return entry;
}

void TableTranslator::remember(const QString &language, const QString &turkish, const QString &translation)
{
    QHash<QString, Entry> &texts = m_cache[language];
    const QString key = TranslationKey(turkish);
    // Only an entry already cached changes, its rowId kept; no SQL is run.
    auto it = texts.find(key);
    if (it != texts.end())
        it->translation = translation;
    // A text not read yet is read from the table when it is next shown.
}

void TableTranslator::reportOnce(const QString &error)
{
    // One box per run: a broken setup database must not answer every text with an error.
    if (m_reported || error.isEmpty())
        return;
    // Never reset, not even by forget(), so one box is shown in the translator's lifetime.
    m_reported = true;
    ReportError(error);
}

std::optional<TableTranslator::Entry> TableTranslator::lookUp(const QString &key, const QString &language,
                                                              const QString &turkish)
{
    TKorvaneDB *db = setup();
    if (!db)
        return std::nullopt;
    QString error;
    qint64 sentenceId = 0;
    // The sentence; a new one gets its row. Another station may add the same text at the same moment:
    // the unique index refuses the second row, and the second look-up finds the first.
    for (int attempt = 0; attempt < 2 && sentenceId == 0; ++attempt) {
        QSqlQuery q(db->database());
        if (!db->RunQuery(q, TranslationSql::findSentence(key), &error)) {
            reportOnce(error);
            return std::nullopt;
        }
        if (q.next()) {
            sentenceId = q.value(QStringLiteral("LANGSENTID")).toLongLong();
            break;
        }
        q.finish();
        // The sentence is stored under its key, not the original text. A counter value of 0 or
        // less skips the insert and uses up the attempt, and two failed attempts end in reportOnce
        // with the last error.
        const qint64 id = NextSentenceId(db);
        // '' rather than NULL: NULLs are all different to a unique index, so twins would slip past it.
        if (id > 0
            && db->ExecuteBound(
                QStringLiteral("INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES (?,?,?,?)"),
                {id, QStringLiteral(""), QStringLiteral(""), key}, &error))
            sentenceId = id;
    }
    if (sentenceId == 0) {
        reportOnce(error);
        return std::nullopt;
    }
    Entry entry;
    // The same two-step pattern for the translation row: if the insert fails, e.g. because another
    // station added the row first, the second look-up finds it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlQuery q(db->database());
        if (!db->RunQuery(q, TranslationSql::findTranslation(language, sentenceId), &error)) {
            reportOnce(error);
            return std::nullopt;
        }
        if (q.next()) {
            entry.rowId = q.value(QStringLiteral("LANGSENTDID")).toLongLong();
            entry.translation = q.value(QStringLiteral("TRANSLATION")).toString();
            return entry;
        }
        q.finish();
        // CTYPE 0 rather than NULL, for the same reason; 0 is the caption kind. A failed web
        // translation leaves the row empty ("not translated yet"), never the Turkish text.
        const QString proposal = attempt == 0 ? MachineTranslate(turkish, language) : QString();
        QVariant rowId;
        if (db->ExecuteBound(
                QStringLiteral("INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION, CTYPE) VALUES (?,?,?,0)"),
                {sentenceId, language, proposal.isNull() ? QStringLiteral("") : proposal}, &error, nullptr, &rowId)
            && rowId.isValid()) {
            entry.rowId = rowId.toLongLong();
            entry.translation = proposal;
            return entry;
        }
    }
    reportOnce(error);
    return std::nullopt;
}
