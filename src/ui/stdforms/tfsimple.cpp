/*
 * Builds the small modal dialog: a caption band, a content panel for the derived dialog's controls
 * and a save and cancel band, with rights, Enter handling and a help window around them. On
 * showing, formShow loads the stored script once, runs its before-show routine, copies the title
 * into the caption, applies rights and fixes the size. done runs the before-close routine for
 * accept and reject alike. The save and cancel buttons close the dialog only through their own
 * OnClick handlers registered with ComponentEvents.
 */
#include "ui/stdforms/tfsimple.h"
#include "ui/formscript/componentevents.h"
#include "ui/formscript/formscript.h"
#include "ui/stdforms/tfhelp.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "core/security/rights.h"
#include "core/services/translate.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TFSimple::TFSimple(QWidget *parent) : TFormML(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    auto *top = new QHBoxLayout(Panel2);
    CaptionLabel = new QLabel(Panel2);
    CaptionLabel->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = CaptionLabel->font();
    bold.setBold(true);
    CaptionLabel->setFont(bold);
    top->addWidget(CaptionLabel);
    // The help button lies outside the band: only its accelerator reaches it.
    SBHelp = new QPushButton(QStringLiteral("&Help"), Panel2);
    SBHelp->setObjectName(QStringLiteral("SBHelp"));
    SBHelp->setGeometry(-200, -200, 60, 20);
    SBHelp->setFocusPolicy(Qt::NoFocus);
    ComponentEvents::of(SBHelp)->setOwnHandler(QStringLiteral("OnClick"), [this] { openHelp(); });
    layout->addWidget(Panel2);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    layout->addWidget(Panel3, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *bottom = new QHBoxLayout(Panel1);
    btnStartDesign = new QPushButton(QStringLiteral("Design"), Panel1);
    btnStartDesign->setObjectName(QStringLiteral("btnStartDesign"));
    btnStartDesign->hide();
    bottom->addWidget(btnStartDesign);
    bottom->addStretch();
    BtnPost = new QPushButton(QStringLiteral("&Kaydet"), Panel1);
    BtnPost->setObjectName(QStringLiteral("BtnPost"));
    BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), Panel1);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    bottom->addWidget(BtnPost);
    bottom->addWidget(BtnVazgec);
    layout->addWidget(Panel1);
    // The buttons' own handlers: a script bound to their OnClick may run before, after or instead.
    ComponentEvents::of(BtnPost)->setOwnHandler(QStringLiteral("OnClick"), [this] { accept(); });
    ComponentEvents::of(BtnVazgec)->setOwnHandler(QStringLiteral("OnClick"), [this] { reject(); });
    // Neither button becomes the default, so Enter is left to keyPressEvent to move between
    // controls rather than save or cancel.
    BtnPost->setAutoDefault(false);
    BtnVazgec->setAutoDefault(false);
}

TFSimple::~TFSimple()
{
    // The help window has no parent, so the dialog deletes it here; the QPointer is null when it
    // was never made or was deleted elsewhere.
    delete m_help;
}

bool TFSimple::RunScriptEvent(const QString &eventName)
{
    // Errors inside the routine are shown by the script and the dialog goes on.
    return m_script && m_script->run(eventName);
}

void TFSimple::formShow()
{
    // 2. The dialog's stored script, when design is on for the station.
    if (!m_script
        && ReadParam(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1"))
            != QLatin1String("0")) {
        // m_script is checked first, so the script is loaded only on the first showing; a failed
        // load resets it, after which RunScriptEvent returns false.
        m_script = std::make_unique<FormScript>(this);
        if (!m_script->loadStored(objectName()))
            m_script.reset();
    }
    // 3. The script's before-show event.
    RunScriptEvent(QStringLiteral("onFormBeforeShow"));
    // 4. The caption bar shows the window's title.
    CaptionLabel->setText(windowTitle());
    // 5. The user's rights for this dialog.
    applyRights();
    // 6. The dialog's name is recorded for the rights setup when asked to.
    if (ReadParam(QStringLiteral("Sistem"), QStringLiteral("Form Adı Kaydet Modu"), QStringLiteral("0"))
        != QLatin1String("0"))
        AddFormNameToUsersCfg(OwnCaption(this));
    // Fixed size, centred.
    adjustSize();
    // The size is fixed to what the filled layout asks for, so the dialog cannot be resized.
    setFixedSize(size());
}

static bool isDataControl(QWidget *w)
{
    // Data-aware controls are the ones bound to a field.
    return w->property("dataField").isValid();
}

void TFSimple::applyRights()
{
    // When saving is not allowed, the save button, grid editing in Panel3 and each field-bound
    // control there are disabled, while cancel stays usable so the dialog can still be left.
    const bool allowed = SimpleDialogSaveAllowed(User().groupCode, OwnCaption(this), User().rightsLevel);
    BtnPost->setEnabled(allowed);
    for (QAbstractItemView *grid : Panel3->findChildren<QAbstractItemView *>())
        grid->setEditTriggers(allowed ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                      | QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
    for (QWidget *w : Panel3->findChildren<QWidget *>())
        if (isDataControl(w))
            w->setEnabled(allowed);
    BtnVazgec->setEnabled(true);
}

// Walking up from the focused widget also catches an editor open inside a grid cell; with no
// focused widget the loop does not run and Enter moves focus.
bool TFSimple::enterMovesFocus(QWidget *focused) const
{
    // A grid keeps Enter for itself.
    for (QWidget *w = focused; w; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView *>(w))
            return false;
    return true;
}

void TFSimple::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (enterMovesFocus(focusWidget())) {
            focusNextChild();
            return;
        }
        event->ignore();
        return;
    }
    TFormML::keyPressEvent(event);
}

void TFSimple::done(int result)
{
    // Its result is not checked, so the script cannot keep the dialog open.
    RunScriptEvent(QStringLiteral("onFormBeforeClose"));
    TFormML::done(result);
}

TFHelp *TFSimple::help()
{
    // Named after the dialog's object name; if the window was deleted elsewhere, a new one is
    // made.
    if (!m_help)
        m_help = new TFHelp(objectName(), nullptr);
    return m_help;
}

void TFSimple::openHelp()
{
    TFHelp *h = help();
    h->show();
    h->raise();
}
