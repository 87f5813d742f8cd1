/*
 * Reads a form's stored component translations for one language from the setup database.
 * TranslationFormKey maps the form name to its FORMNAME key, formTexts builds the single SELECT
 * for that key, and ReadFormTexts runs it and turns each result row into a FormTextRow.
 * ReplaceItems then spreads an item-list translation over a list's items.
 */
#include "core/translation/formtranslations.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"

#include <QSqlQuery>

QString TranslationFormKey(const QString &formName, bool withFonburo3)
{
    const QString key = formName.toUpper();
    static const QStringList variants = {
        QStringLiteral("FONBUROB"), QStringLiteral("FONBUROI"), QStringLiteral("FONBUROO"), QStringLiteral("FONBUROP"),
        QStringLiteral("FONBURON"), QStringLiteral("FONBUROX"), QStringLiteral("FONBURO1")};
    // Any listed variant, e.g. "fonburob" after upper-casing, maps to "FONBUROR"; "FONBURO3" does
    // so only with withFonburo3, otherwise it stays "FONBURO3".
    if (variants.contains(key) || (withFonburo3 && key == QLatin1String("FONBURO3")))
        return QStringLiteral("FONBUROR");
    return key;
}

QString TranslationSql::formTexts(const QString &formKey, bool standardForm, const QString &language)
{
    // "1=0" never holds, so a non-standard form matches only its own FORMNAME rows and gets no
    // ORDER BY.
    const QString shared =
        standardForm ? QStringLiteral("FORMNAME=") + SqlQuote(QStringLiteral("FSTDDEV")) : QStringLiteral("1=0");
    return QStringLiteral(
               "SELECT COMPNAME,LANGSENT AS CAPTION,TRANSLATION,ISNULL(CTYPE,0) AS CTYPE FROM LANGSENTD INNER JOIN "
               "LANGSENT ON LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID WHERE (")
        + shared + QStringLiteral(" or FORMNAME=") + SqlQuote(formKey) + QStringLiteral(") AND LANGCODE=")
        + SqlQuote(language)
        // The form's own rows come last, so they win over the shared ones whatever plan the server picks.
        + (standardForm ? QStringLiteral(" ORDER BY CASE WHEN FORMNAME='FSTDDEV' THEN 0 ELSE 1 END, LANGSENTDID")
                        : QString());
}

bool ReadFormTexts(const QString &formName, bool standardForm, const QString &language, QVector<FormTextRow> &rows,
                   QString *error, TKorvaneDB *setup)
{
    // Cleared first, so rows is empty whenever false is returned; without a setup connection,
    // false comes back with error left untouched.
    rows.clear();
    if (!setup) {
        TFSDM *dm = TFSDM::instance();
        setup = dm ? dm->DBSetup : nullptr;
    }
    if (!setup)
        return false;
    QSqlQuery q(setup->database());
    if (!setup->RunQuery(q, TranslationSql::formTexts(TranslationFormKey(formName), standardForm, language), error))
        return false;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()});
    return true;
}

QStringList ReplaceItems(const QStringList &items, const QString &translation)
{
    QStringList out = items;
    QString rest = translation;
    // Example: items {a,b,c} and "x,,y,z" give {x,"",y}: an empty part blanks its item, and the
    // fourth part has no item to replace. A trailing comma adds no empty part, because the loop
    // stops once rest is empty.
    for (int n = 0; !rest.isEmpty(); ++n) {
        const int comma = rest.indexOf(QLatin1Char(','));
        const QString part = comma < 0 ? rest : rest.left(comma);
        rest = comma < 0 ? QString() : rest.mid(comma + 1);
        if (n < out.size())
            out[n] = part;
    }
    return out;
}
