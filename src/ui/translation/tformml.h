#pragma once
#include <QDialog>

// Translates a form's captions, labels, buttons, tabs and item lists into the current language.
// Does nothing while the language is Turkish.
void TranslateForm(QWidget *form);

// The multi-language form base: the translation step runs when the form is first shown.
class TFormML : public QDialog
{
    Q_OBJECT
public:
    explicit TFormML(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    // Runs once, before the form's own show steps.
    virtual void translationStep();
    // The form's own steps at its first showing (after the translation step).
    virtual void formShow() {}

private:
    bool m_shownOnce = false;
};
