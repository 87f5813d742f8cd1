#pragma once
#include "ui/stdforms/formservices.h"

class QLabel;
class QWidget;

// The station's FormTranslation: a form in another language, and the translation table of a form.
class StationFormTranslation : public FormTranslation
{
public:
    void openTable(TFStdDev &form) override;
    void changeLanguage(TFStdDev &form, const QString &language) override;
};

// OpenTranslationTable: the translation list on the form's rows in the current language, modally;
// the form is translated again afterwards.
void OpenTranslationTable(QWidget &form);
// The filter of that list.
QString TranslationTableFilter(const QString &formName, const QString &language);

// The label double-click. Label-text mode (a Turkish session, or "Etikete DblClick Ile Translation Gir"
// not "1"): a new text for the label, kept in the form's ETIKETLER. Translation mode: the label's
// translation in the current language, proposed by the web service, kept in the translation tables.
void EditLabelTranslation(QWidget &form, QLabel &label, bool standardForm);
