#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

class TKorvaneDB;

// The stored translations of a form's components (component rows of LANGSENT with their LANGSENTD
// rows), read with one statement per form show.

// The FORMNAME key of a form: upper-cased; the main-form variants share "FONBUROR" (with "FONBURO3"
// when the form is translated or harvested, not when its translation table is opened).
QString TranslationFormKey(const QString &formName, bool withFonburo3 = true);

namespace TranslationSql {
// The one statement of a form show; a standard form takes the rows of "FSTDDEV" too, its own after them.
QString formTexts(const QString &formKey, bool standardForm, const QString &language);
}   // namespace TranslationSql

struct FormTextRow {
    QString component;
    QString caption;   // the Turkish text
    QString translation;   // empty: not translated yet
    int kind = 0;   // CTYPE: 0 caption, 1 item list
};

// The rows of a form in a language; a later row for the same component wins (a standard form's own
// rows come after the shared ones). False with the error when the statement fails.
bool ReadFormTexts(const QString &formName, bool standardForm, const QString &language, QVector<FormTextRow> &rows,
                   QString *error = nullptr, TKorvaneDB *setup = nullptr);

// An item-list translation applied to items: part n (cut at ",") replaces item n where there is one.
QStringList ReplaceItems(const QStringList &items, const QString &translation);
