/*
 * Opens a form's translation list and handles the label double-click. OpenTranslationTable shows
 * the list filtered to the form's rows in the current language, then clears the table translator's
 * memory and translates the form again, in that order, so entries just made are used.
 * StationFormTranslation forwards its two calls to these helpers. EditLabelTranslation either
 * stores a new label text or stores a translation proposed by MachineTranslate, and changes the
 * label only after the store succeeds.
 */
#include "ui/translation/formtranslation.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dialogs/userdialogs.h"
#include "core/translation/machinetranslate.h"
#include "core/translation/translationtable.h"
#include "core/stdforms/formsettings.h"
#include "core/translation/formtranslations.h"
#include "core/translation/tabletranslator.h"
#include "core/services/services.h"
#include "ui/stdforms/formopeners.h"
#include "ui/stdforms/tfstddev.h"
#include "ui/translation/tflangsentd.h"
#include "ui/translation/tformml.h"
#include "core/services/translate.h"

#include <QLabel>

QString TranslationTableFilter(const QString &formName, const QString &language)
{
    // The filter picks translations whose LANGSENTID belongs to the form's LANGSENT rows (by
    // TranslationFormKey) and whose LANGCODE is the language; both values pass through SqlQuote.
    return QStringLiteral("LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE (FORMNAME=")
        + SqlQuote(TranslationFormKey(formName, false)) + QStringLiteral(")) AND LANGCODE=") + SqlQuote(language);
}

void OpenTranslationTable(QWidget &form)
{
    // The callback hands the list its calling form, but only when the opened widget really is a
    // TFLangSentD.
    OpenFormClass(QStringLiteral("TFLangSentD"), 0, true,
                  TranslationTableFilter(form.objectName(), Translation::currentLanguage()), &form,
                  [&form](QWidget *list) {
                      if (auto *table = qobject_cast<TFLangSentD *>(list))
                          table->setCallingForm(&form);
                  });
    // What was typed there shows at once; texts met before are read again.
    if (auto *translator = dynamic_cast<TableTranslator *>(service<Translator>()))
        translator->forget();
    // This runs after OpenFormClass returns and after forget(), so the form is translated again
    // with the table's current state.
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

void EditLabelTranslation(QWidget &form, QLabel &label, bool standardForm)
{
    const QString language = Translation::currentLanguage();
    QString error;
    // The default "1" means a non-Turkish session is in translation mode unless the parameter is
    // set to something else.
    if (Translation::isTurkish(language)
        || ReadParam(QStringLiteral("Language"), QStringLiteral("Etikete DblClick Ile Translation Gir"),
                     QStringLiteral("1"))
            != QLatin1String("1")) {
        QString value;
        // A cancelled dialog or an empty text leaves the label and the stored texts untouched.
        if (!Dialogs().inputBox(Translate(QStringLiteral("Yeni Etiket")), label.text(), value) || value.isEmpty())
            return;
        if (!StoreLabelOverride(form.objectName(), label.objectName(), value, &error)) {
            // A failed store with an empty error message is silent, but the label still keeps its
            // old text.
            if (!error.isEmpty())
                ShowError(error);
            return;
        }
        label.setText(value);
        return;
    }
    QString value = MachineTranslate(label.text(), language);
    // With no machine proposal, the dialog starts from the label's own text.
    if (value.isEmpty())
        value = label.text();
    // A text left unchanged is treated as nothing to store.
    if (!Dialogs().inputBox(language + QStringLiteral(" Translation"), label.text(), value) || value == label.text())
        return;
    if (!StoreComponentTranslation(form.objectName(), standardForm, label.objectName(), label.text(), language, value,
                                   &error)) {
        if (!error.isEmpty())
            ShowError(error);
        return;
    }
    label.setText(value);
}
