#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

class TKorvaneDB;

// Harvesting: a form's or data module's component texts become component rows of LANGSENT with a
// translation row each in the current language, pre-filled from a translation of the same Turkish
// text elsewhere or by the web service. The screen side lists the components; this side writes.

struct HarvestText {
    QString name;   // the component name (the form's own first)
    QString text;   // its caption or display label; "" for none
    bool hasItems = false;   // an item list (combo box, tabs, radio group, grid bands)
    QString items;   // the items joined with ","
};

// The item text of a string list ("," between items; an item with a space, a comma or a double
// quote in double quotes, its quotes doubled).
QString DelimitedItems(const QStringList &items);
// The item text of captions (radio group editors, grid bands): joined with "," as they are.
QString JoinedItems(const QStringList &items);

struct HarvestResult {
    int sentences = 0;   // component rows added
    int translations = 0;   // translation rows added
};

// HarvestFormTexts over the listed texts of a form (a standard form also reuses the "FSTDDEV" rows).
// False with the refusal or the database error in "error"; rows written before an error stay.
bool HarvestFormTexts(const QString &formName, bool standardForm, const QVector<HarvestText> &texts,
                      HarvestResult *result = nullptr, QString *error = nullptr, TKorvaneDB *setup = nullptr);
// HarvestModuleTexts: the same for a data module's components, caption rows only, no aliases.
bool HarvestModuleTexts(const QString &moduleName, const QVector<HarvestText> &texts, HarvestResult *result = nullptr,
                        QString *error = nullptr, TKorvaneDB *setup = nullptr);

namespace TranslationSql {
// The look-up that says whether the standard form's own texts were harvested in a language.
QString standardFormHarvested(const QString &language);
}   // namespace TranslationSql
