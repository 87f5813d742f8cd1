/*
 * Writes one translation of a Turkish caption into every matching caption row of a language in the
 * setup database, after the person confirms.
 */
#include "translationtable.h"

#include "database/tkorvanedb.h"
#include "datamodule/sqlroutines.h"
#include "datamodule/tfsdm.h"
#include "translation/translate.h"

int CopyTranslationToAllForms(const QString &language, const QString &turkish, const QString &translation,
                              QString *error, TKorvaneDB *setup)
{
    if (translation.isEmpty()) {
        if (error)
            *error = Translate(QStringLiteral("Çevirisi yapılmamış. Önce çevirisini giriniz."));
        return -1;
    }
    // The question comes before any database lookup, so a refusal returns 0 without touching the
    // database.
    if (!AskYesNo(Translate(QStringLiteral("Tüm Formlarda ")) + turkish
                  + Translate(QStringLiteral("  Çevrilecektir. Onaylayınız"))))
        return 0;
    // Without an explicit database, the data module's setup connection is used; if neither exists
    // the result is -1 and error is left unchanged.
    if (!setup) {
        TFSDM *dm = TFSDM::instance();
        setup = dm ? dm->DBSetup : nullptr;
    }
    if (!setup)
        return -1;
    // A sub-query rather than UPDATE … FROM … JOIN: SQLite refuses the join form ("ambiguous column name").
    int rows = 0;
    // Only rows whose CTYPE is null or 0 change; rows receives the count the update reports, which
    // may be 0 when no caption matches.
    if (!setup->ExecuteBound(
            QStringLiteral("UPDATE LANGSENTD SET TRANSLATION = ? WHERE ISNULL(CTYPE,0)=0 AND LANGCODE = ? "
                           "AND LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE LANGSENT = ?)"),
            {translation, language, turkish}, error, &rows))
        return -1;
    return rows;
}
