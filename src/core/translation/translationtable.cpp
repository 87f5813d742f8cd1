/*
 * Writes caption translations into LANGSENT and LANGSENTD, either for one component's row or for
 * every row that shares a Turkish sentence. When no database is passed, both functions fall back
 * to DBSetup of TFSDM::instance(). Only LANGSENTD rows whose CTYPE is 0 or NULL are updated.
 */
#include "core/translation/translationtable.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/translation/tabletranslator.h"
#include "core/services/translate.h"

#include <QSqlQuery>

int CopyTranslationToAllForms(const QString &language, const QString &turkish, const QString &translation,
                              QString *error, TKorvaneDB *setup)
{
    // An empty translation is refused before the confirmation question, so no prompt appears.
    if (translation.isEmpty()) {
        if (error)
            *error = Translate(QStringLiteral("Çevirisi yapılmamış. Önce çevirisini giriniz."));
        return -1;
    }
    if (!AskYesNo(Translate(QStringLiteral("Tüm Formlarda ")) + turkish
                  + Translate(QStringLiteral("  Çevrilecektir. Onaylayınız"))))
        return 0;
    if (!setup) {
        TFSDM *dm = TFSDM::instance();
        setup = dm ? dm->DBSetup : nullptr;
    }
    if (!setup)
        return -1;
    // A sub-query rather than UPDATE … FROM … JOIN: SQLite refuses the join form ("ambiguous column name").
    int rows = 0;
    // Sentences are matched by their exact Turkish text, so every sentence id carrying that text
    // gets the translation in this language; for example, three forms sharing the caption give a
    // count of 3.
    if (!setup->ExecuteBound(
            QStringLiteral("UPDATE LANGSENTD SET TRANSLATION = ? WHERE ISNULL(CTYPE,0)=0 AND LANGCODE = ? "
                           "AND LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE LANGSENT = ?)"),
            {translation, language, turkish}, error, &rows))
        return -1;
    return rows;
}

bool StoreComponentTranslation(const QString &formName, bool standardForm, const QString &component,
                               const QString &turkish, const QString &language, const QString &translation,
                               QString *error, TKorvaneDB *setup)
{
    if (!setup) {
        TFSDM *dm = TFSDM::instance();
        setup = dm ? dm->DBSetup : nullptr;
    }
    if (!setup)
        return false;
    const QString key = formName.toUpper();
    QString condition = QStringLiteral("(FORMNAME=") + SqlQuote(key);
    // On a standard form the shared FSTDDEV row also qualifies; the parenthesis opened above is
    // closed in the query text below.
    if (standardForm)
        condition += QStringLiteral(" OR  FORMNAME='FSTDDEV'");
    QSqlQuery q(setup->database());
    // The form's own row before the shared one: it is the one the form shows.
    if (!setup->RunQuery(q,
                         QStringLiteral("SELECT LANGSENTID FROM LANGSENT WHERE ") + condition
                             + QStringLiteral(") AND COMPNAME=") + SqlQuote(component)
                             + QStringLiteral(" ORDER BY CASE WHEN FORMNAME=") + SqlQuote(key)
                             + QStringLiteral(" THEN 0 ELSE 1 END"),
                         error))
        return false;
    // Only the first row is used. A value of 0 means neither row exists, so a new sentence is made
    // under the form's own upper-case name, never under FSTDDEV.
    qint64 id = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    if (id == 0) {
        id = NextSentenceId(setup);
        // A non-positive id from NextSentenceId counts as failure, and the Turkish text is cut to
        // 255 characters for the insert.
        if (id <= 0
            || !setup->ExecuteBound(
                QStringLiteral("INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES (?,?,?,?)"),
                {id, key, component, turkish.left(255)}, error))
            return false;
    }
    // The caption row only: an item list of the same component stays as it is.
    int changed = 0;
    if (!setup->ExecuteBound(QStringLiteral("UPDATE LANGSENTD SET TRANSLATION=? WHERE LANGSENTID=? AND LANGCODE=? "
                                            "AND ISNULL(CTYPE,0)=0"),
                             {translation, id, language}, error, &changed))
        return false;
    // An update that touched no row means this language's caption row is missing, so it is
    // inserted with CTYPE 0; an existing row is never duplicated.
    return changed > 0
        || setup->ExecuteBound(
            QStringLiteral("INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION, CTYPE) VALUES (?,?,?,0)"),
            {id, language, translation}, error);
}
