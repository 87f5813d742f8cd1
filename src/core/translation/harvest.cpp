/*
 * Writes a form's or data module's component texts into LANGSENT and LANGSENTD for the current
 * language. The entry points build a Harvester with the setup connection, language, FORMNAME key
 * and shared-row condition. harvestTexts then feeds it each text in order and stops at the first
 * database error. For each text, component finds or creates the component row, and harvest skips
 * the text when a non-empty translation exists. Otherwise addTranslation writes a caption row and,
 * for forms, an item-list row, each pre-filled by proposal, and the counts of inserted rows build
 * up in the Harvester's result.
 */
#include "core/translation/harvest.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/translation/formtranslations.h"
#include "core/translation/machinetranslate.h"
#include "core/translation/tabletranslator.h"
#include "core/services/translate.h"

#include <QSqlQuery>

// Example: the items a b, x and say "hi" give "a b",x,"say ""hi""".
QString DelimitedItems(const QStringList &items)
{
    QStringList out;
    for (QString item : items) {
        if (item.contains(QLatin1Char(' ')) || item.contains(QLatin1Char(',')) || item.contains(QLatin1Char('"')))
            item = QLatin1Char('"') + item.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        out << item;
    }
    return out.join(QLatin1Char(','));
}

QString JoinedItems(const QStringList &items)
{
    return items.join(QLatin1Char(','));
}

// TOP 1 makes this an existence test: any LANGSENTD row in the language under an FSTDDEV component
// row returns one id.
QString TranslationSql::standardFormHarvested(const QString &language)
{
    return QStringLiteral(
               "SELECT TOP 1 LANGSENT.LANGSENTID FROM LANGSENT INNER JOIN LANGSENTD ON LANGSENT.LANGSENTID = "
               "LANGSENTD.LANGSENTID WHERE LANGSENT.FORMNAME='FSTDDEV' AND LANGSENTD.LANGCODE = ")
        + SqlQuote(language);
}

namespace {
struct Harvester {
    TKorvaneDB *db;
    QString language;
    QString formKey;
    QString shared;   // the shared rows' condition ("1=0" for none)
    // Counts of the rows this harvester inserted; harvestTexts copies them out even when it stops
    // on an error.
    HarvestResult result;
    QString error;

    // False only when the statement fails (error set); no rows gives true with an invalid
    // QVariant, which callers read as "not found".
    bool first(const QString &sql, QVariant *value)
    {
        QSqlQuery q(db->database());
        if (!db->RunQuery(q, sql, &error))
            return false;
        *value = q.next() ? q.value(0) : QVariant();
        return true;
    }

    // The component's row; 0 when it has none and gets none.
    bool component(const HarvestText &t, qint64 *id)
    {
        *id = 0;
        QVariant found;
        // The form's own row before a shared one, as the form's own translation wins when shown.
        if (!first(QStringLiteral("SELECT LANGSENTID FROM LANGSENT WHERE (") + shared + QStringLiteral(" OR FORMNAME=")
                       + SqlQuote(formKey) + QStringLiteral(" )  AND COMPNAME=") + SqlQuote(t.name)
                       + QStringLiteral(" ORDER BY CASE WHEN FORMNAME=") + SqlQuote(formKey)
                       + QStringLiteral(" THEN 0 ELSE 1 END"),
                   &found))
            return false;
        // An existing row is reused, so a standard form takes an FSTDDEV row for the same
        // component name rather than adding its own.
        if (found.isValid()) {
            *id = found.toLongLong();
            return true;
        }
        // The record counter is rewritten on every move: it is never a text to translate.
        if (t.name.isEmpty() || t.name == QLatin1String("mnuRecInfo"))
            return true;
        // A counter value of 0 or less would be an unusable key, so the harvest stops instead of
        // inserting it.
        const qint64 next = NextSentenceId(db);
        if (next <= 0) {
            error = QStringLiteral("LANGSENT: no key from the counter");
            return false;
        }
        if (!db->ExecuteBound(
                QStringLiteral("INSERT INTO LANGSENT (LANGSENTID,FORMNAME, COMPNAME, LANGSENT) VALUES (?,?,?,?)"),
                {next, formKey, t.name, t.text.left(255).isNull() ? QStringLiteral("") : t.text.left(255)}, &error))
            return false;
        ++result.sentences;
        *id = next;
        return true;
    }

    // A translation of the same Turkish text in any form, else the web service's (empty when off or failed).
    bool proposal(const QString &turkish, int kind, QString *out)
    {
        QVariant found;
        // Matching on both text and kind keeps a caption translation from being offered for an
        // item list; when several rows match, the first row the server returns is used.
        if (!first(QStringLiteral("SELECT TRANSLATION FROM LANGSENT,LANGSENTD WHERE LANGCODE=") + SqlQuote(language)
                       + QStringLiteral(" AND LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID AND LANGSENT=")
                       + SqlQuote(turkish.left(255)) + QStringLiteral(" AND ISNULL(CTYPE,0)=") + QString::number(kind)
                       + QStringLiteral(" AND ISNULL(TRANSLATION,'')<>''"),
                   &found))
            return false;
        *out = found.isValid() ? found.toString() : MachineTranslate(turkish, language);
        return true;
    }

    bool addTranslation(qint64 id, const QString &turkish, int kind)
    {
        QString translation;
        if (!proposal(turkish, kind, &translation))
            return false;
        // '' rather than NULL, so that the unique index sees the row.
        if (!db->ExecuteBound(
                QStringLiteral("INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION,CTYPE) VALUES (?,?,?,?)"),
                {id, language, translation.isNull() ? QStringLiteral("") : translation, kind}, &error))
            return false;
        ++result.translations;
        return true;
    }

    bool harvest(const HarvestText &t, bool items)
    {
        qint64 id = 0;
        if (!component(t, &id))
            return false;
        if (id == 0)
            return true;
        QVariant done;
        // The 0 prefix keeps a numeric literal: id 42 gives LANGSENTID=042, which equals 42.
        if (!first(QStringLiteral("SELECT LANGSENTDID FROM LANGSENTD WHERE ISNULL(TRANSLATION,'')<>'' AND  LANGCODE=")
                       + SqlQuote(language) + QStringLiteral(" AND LANGSENTID=0") + QString::number(id),
                   &done))
            return false;
        // A component with any non-empty translation in this language is left alone, so a harvest
        // never overwrites entered work and can be run again.
        if (done.isValid())
            return true;
        // Rows not translated yet are made again, with what the table or the service now offers.
        if (!db->ExecuteBound(QStringLiteral("DELETE FROM LANGSENTD WHERE ISNULL(TRANSLATION,'')='' AND  LANGCODE=? "
                                             "AND LANGSENTID=?"),
                              {language, id}, &error))
            return false;
        // An empty text gets no caption row. The item row is written only when items is true, and
        // HarvestModuleTexts always passes false.
        if (!t.text.isEmpty() && !addTranslation(id, t.text, 0))
            return false;
        if (items && t.hasItems && !t.items.isEmpty() && !addTranslation(id, t.items, 1))
            return false;
        return true;
    }
};

bool harvestTexts(Harvester &h, const QString &name, const QVector<HarvestText> &texts, bool items,
                  HarvestResult *result, QString *error)
{
    // Checked before the database, so choosing a language is reported first; Turkish is the source
    // and has nothing to harvest into.
    if (Translation::isTurkish(h.language)) {
        if (error)
            *error = Translate(QStringLiteral("Lütfen Önce Bir Dil Seçiniz."));
        return false;
    }
    if (!h.db) {
        if (error)
            *error = QStringLiteral("no setup database");
        return false;
    }
    ShowStatus(name + QStringLiteral(" Cevriliyor..."), 1);
    bool ok = true;
    // Stops at the first failing text; rows inserted for earlier texts stay.
    for (const HarvestText &t : texts)
        if (!(ok = h.harvest(t, items)))
            break;
    if (result)
        *result = h.result;
    if (!ok && error)
        *error = h.error;
    return ok;
}

TKorvaneDB *setupOf(TKorvaneDB *setup)
{
    if (setup)
        return setup;
    TFSDM *dm = TFSDM::instance();
    return dm ? dm->DBSetup : nullptr;
}
}   // namespace

bool HarvestFormTexts(const QString &formName, bool standardForm, const QVector<HarvestText> &texts,
                      HarvestResult *result, QString *error, TKorvaneDB *setup)
{
    // Aggregate order is db, language, formKey, shared, result, error. The shared condition is the
    // one formTexts uses, so a harvested form reads back the rows it reused.
    Harvester h{setupOf(setup),
                Translation::currentLanguage(),
                TranslationFormKey(formName),
                standardForm ? QStringLiteral("FORMNAME=") + SqlQuote(QStringLiteral("FSTDDEV"))
                             : QStringLiteral("1=0"),
                {},
                {}};
    return harvestTexts(h, formName, texts, true, result, error);
}

bool HarvestModuleTexts(const QString &moduleName, const QVector<HarvestText> &texts, HarvestResult *result,
                        QString *error, TKorvaneDB *setup)
{
    // A module's key is only upper-cased, without TranslationFormKey's variant mapping, and "1=0"
    // means it never reuses shared rows.
    Harvester h{setupOf(setup), Translation::currentLanguage(), moduleName.toUpper(), QStringLiteral("1=0"), {}, {}};
    return harvestTexts(h, moduleName, texts, false, result, error);
}
