/*
 * Handles a double-click on a form's label in one of two modes, chosen from the session language
 * and a parameter. In label-text mode, a new text is asked for and kept with StoreLabelOverride.
 * In translation mode, a MachineTranslate proposal is shown for editing and kept with
 * StoreComponentTranslation. The label changes only after the store succeeds.
 */
#include "ui/translation/labeltranslation.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dialogs/userdialogs.h"
#include "core/services/translate.h"
#include "core/stdforms/formsettings.h"
#include "core/translation/formtranslations.h"
#include "core/translation/machinetranslate.h"
#include "core/translation/translationtable.h"

#include <QLabel>

void EditLabelTranslation(QWidget &form, QLabel &label, bool standardForm)
{
    const QString language = Translation::currentLanguage();
    QString error;
    if (Translation::isTurkish(language)
        || ReadParam(QStringLiteral("Language"), QStringLiteral("Etikete DblClick Ile Translation Gir"),
                     QStringLiteral("1"))
            != QLatin1String("1")) {
        QString value;
        // Cancelling or entering an empty text stores nothing.
        if (!Dialogs().inputBox(Translate(QStringLiteral("Yeni Etiket")), label.text(), value) || value.isEmpty())
            return;
        if (!StoreLabelOverride(form.objectName(), label.objectName(), value, &error)) {
            if (!error.isEmpty())
                ShowError(error);
            return;
        }
        label.setText(value);
        return;
    }
    QString value = MachineTranslate(label.text(), language);
    // An empty proposal falls back to the label's text.
    if (value.isEmpty())
        value = label.text();
    // An unchanged value counts as a cancel.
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
