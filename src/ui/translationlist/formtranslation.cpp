/*
 * Opens the translation list filtered to one form's rows in the current language and builds the
 * station's FormTranslation on it and TranslateForm. After the list, the table translator's
 * remembered texts are dropped and the form is translated again, so edits made in the list show on
 * it.
 */
#include "ui/translationlist/formtranslation.h"

#include "core/datamodule/sqlroutines.h"
#include "core/translation/formtranslations.h"
#include "core/translation/tabletranslator.h"
#include "core/services/services.h"
#include "ui/stdforms/formopeners.h"
#include "ui/translationlist/tflangsentd.h"
#include "core/services/translate.h"

QString TranslationTableFilter(const QString &formName, const QString &language)
{
    // The form's key is taken with the standard flag false; both the key and the language go
    // through SqlQuote.
    return QStringLiteral("LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE (FORMNAME=")
        + SqlQuote(TranslationFormKey(formName, false)) + QStringLiteral(")) AND LANGCODE=") + SqlQuote(language);
}

void OpenTranslationTable(QWidget &form)
{
    OpenFormClass(QStringLiteral("TFLangSentD"), 0, true,
                  TranslationTableFilter(form.objectName(), Translation::currentLanguage()), &form,
                  [&form](QWidget *list) {
                      // The callback hands the list the form it was opened for.
                      if (auto *table = qobject_cast<TFLangSentD *>(list))
                          table->setCallingForm(&form);
                  });
    // What was typed there shows at once; texts met before are read again.
    if (auto *translator = dynamic_cast<TableTranslator *>(service<Translator>()))
        translator->forget();
    // TranslateForm applies the current language even when translation is inactive.
    TranslateForm(&form, Translation::currentLanguage());
}

void StationFormTranslation::openTable(QWidget &form)
{
    OpenTranslationTable(form);
}

void StationFormTranslation::changeLanguage(QWidget &form, const QString &language)
{
    TranslateForm(&form, language);
}
