#include "formtranslation.h"

#include "datamodule/sqlroutines.h"
#include "language/formtranslations.h"
#include "language/tabletranslator.h"
#include "services/services.h"
#include "stdforms/formopeners.h"
#include "stdforms/tfstddev.h"
#include "translation/tformml.h"
#include "translation/translate.h"

QString TranslationTableFilter(const QString &formName, const QString &language)
{
    return QStringLiteral("LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE (FORMNAME=")
        + SqlQuote(TranslationFormKey(formName, false)) + QStringLiteral(")) AND LANGCODE=") + SqlQuote(language);
}

void OpenTranslationTable(QWidget &form)
{
    OpenFormClass(QStringLiteral("TFLangSentD"), 0, true,
                  TranslationTableFilter(form.objectName(), Translation::currentLanguage()), &form);
    // What was typed there shows at once; texts met before are read again.
    if (auto *translator = dynamic_cast<TableTranslator *>(service<Translator>()))
        translator->forget();
    TranslateForm(&form, Translation::currentLanguage());
}

void StationFormTranslation::openTable(TFStdDev &form)
{
    OpenTranslationTable(form);
}

void StationFormTranslation::changeLanguage(TFStdDev &form, const QString &language)
{
    TranslateForm(&form, language);
}
