#pragma once
#include <QDialog>

// Applies the stored translations of a language to a form, by component name: its caption, the
// captions of its labels, buttons, group boxes and actions, and the item lists of radio groups, tab
// bars and combo boxes (the selected index kept). One statement per call.
void TranslateForm(QWidget *form, const QString &language);
// The same in the current language.
void TranslateForm(QWidget *form);

// The multi-language form base: the translation step runs once each time the form is shown.
class TFormML : public QDialog
{
    Q_OBJECT
public:
    explicit TFormML(QWidget *parent = nullptr);

    // A standard form also takes the rows stored under "FSTDDEV".
    virtual bool isStandardForm() const { return false; }
    // The form's caption row.
    virtual void setTranslatedCaption(const QString &caption) { setWindowTitle(caption); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Runs once per showing, before the form's own show steps.
    virtual void translationStep();
    // The form's own steps at its first showing (after the translation step).
    virtual void formShow() {}

private:
    bool m_shownOnce = false;
    bool m_visibleNow = false;
};
