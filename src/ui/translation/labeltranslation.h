#pragma once
#include <QString>

class QLabel;
class QWidget;

// The label double-click. Label-text mode (a Turkish session, or "Etikete DblClick Ile Translation Gir"
// not "1"): a new text for the label, kept in the form's ETIKETLER. Translation mode: the label's
// translation in the current language, proposed by the web service, kept in the translation tables.
void EditLabelTranslation(QWidget &form, QLabel &label, bool standardForm);
