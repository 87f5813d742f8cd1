#pragma once
#include "ui/translation/tformml.h"

// The station's FormTranslation: a form in another language, and the translation table of a form.
class StationFormTranslation : public FormTranslation
{
public:
    void openTable(QWidget &form) override;
    void changeLanguage(QWidget &form, const QString &language) override;
};

// OpenTranslationTable: the translation list on the form's rows in the current language, modally;
// the form is translated again afterwards.
void OpenTranslationTable(QWidget &form);
// The filter of that list.
QString TranslationTableFilter(const QString &formName, const QString &language);
