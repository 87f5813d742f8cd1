#pragma once
#include "core/translation/harvest.h"

#include <QDialog>

// Applies the stored translations of a language to a form, by component name: its caption, the
// captions of its labels, buttons, group boxes and actions, and the item lists of radio groups, tab
// bars and combo boxes (the selected index kept). One statement per call.
void TranslateForm(QWidget *form, const QString &language);
// The same in the current language.
void TranslateForm(QWidget *form);

class QLabel;

// Whether an object belongs to the form itself, not to a window opened over it as its child.
bool OwnedByForm(const QObject *object, const QWidget *form);

// A form's own caption, in Turkish whatever language it shows: its rights rows, its FORMLAR row and
// the form-name list go by it, so a translated title never detaches them. Until a form's title is
// translated, its title is its own caption.
QString OwnCaption(const QWidget *form);
// Gives a form its own caption and shows it in the current language.
void SetOwnCaption(QWidget *form, const QString &caption);

// The translation table of a form and a form's language ("EN", "TR", "de", "ru"): the station
// provides them with its translation list; without a provider a form offers neither.
class FormTranslation
{
public:
    virtual ~FormTranslation() = default;
    virtual void openTable(QWidget &form) = 0;
    virtual void changeLanguage(QWidget &form, const QString &language) = 0;
};

// The multi-language form base: the translation step runs once each time the form is shown; a
// double-click on one of its named labels edits that label's text or translation
// (EditLabelTranslation); Ctrl+Alt+L, when released, opens the form's translation table.
class TFormML : public QDialog
{
    Q_OBJECT
public:
    explicit TFormML(QWidget *parent = nullptr);

    // A standard form also takes the rows stored under "FSTDDEV".
    virtual bool isStandardForm() const { return false; }
    // The form's caption row.
    virtual void setTranslatedCaption(const QString &caption) { setWindowTitle(caption); }
    // Texts of the form that are no child objects (a standard form's field labels), for harvesting.
    virtual QVector<HarvestText> extraHarvestTexts() const { return {}; }
    // A caption row for a name that is no child object; false when the form has no such part.
    virtual bool applyFieldTranslation(const QString &, const QString &) { return false; }
    // The form's texts were translated: what hangs on them (the letters of its commands) follows.
    virtual void captionsChanged() {}

    // The label double-click; a standard form takes the shared rows into account.
    void EditLabelTranslation(QLabel &label);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Runs once per showing, before the form's own show steps.
    virtual void translationStep();
    // The form's own steps at its first showing (after the translation step).
    virtual void formShow() {}

    // Ctrl+Alt+L on key-up; a standard form has its action for it.
    virtual void openTranslationTable();

private:
    friend class FormMLWatcher;
    class FormMLWatcher *m_watcher = nullptr;
    bool m_shownOnce = false;
    bool m_visibleNow = false;
};
