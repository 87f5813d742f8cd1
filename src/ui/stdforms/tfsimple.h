#pragma once
#include "ui/translation/tformml.h"

#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;
class QFrame;
class FormScript;
class TFHelp;

// The base of the small modal dialogs: a top band with the caption, a content panel (Panel3) for the
// derived dialog's controls, save and cancel buttons, per-dialog rights on the save button and the
// data controls, Enter moving to the next control, and a help window.
class TFSimple : public TFormML
{
    Q_OBJECT
public:
    explicit TFSimple(QWidget *parent = nullptr);
    ~TFSimple() override;

    QFrame *Panel2 = nullptr;   // top band
    QLabel *CaptionLabel = nullptr;
    QPushButton *SBHelp = nullptr;   // "&Help", outside the visible area: only Alt+H reaches it
    QFrame *Panel3 = nullptr;   // content panel
    QFrame *Panel1 = nullptr;   // bottom band
    QPushButton *btnStartDesign = nullptr;
    QPushButton *BtnPost = nullptr;   // "&Kaydet"
    QPushButton *BtnVazgec = nullptr;   // "&Vazgeç"

    // Runs the routine of that name of the dialog's script; false when there is none.
    virtual bool RunScriptEvent(const QString &eventName);
    // The help window of this dialog (made on first use).
    TFHelp *help();

    // Applies per-dialog rights (step 5 of the showing); public for the rights tests.
    void applyRights();

protected:
    void formShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
    // Derived dialogs may keep Enter for a control of their own.
    virtual bool enterMovesFocus(QWidget *focused) const;

private:
    void openHelp();
    QPointer<TFHelp> m_help;
    std::unique_ptr<FormScript> m_script;   // the dialog's stored script, when it has one
};
