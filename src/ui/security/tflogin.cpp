/*
 * A frameless sign-in dialog with its own caption bar, used to move it, and fields for user code,
 * password and language. All keys pass through eventFilter: Enter signs in, Esc asks to cancel and
 * only printable text reaches the boxes. Sign-in goes through m_login. The form can close only
 * after a successful sign-in (m_signedIn) or a confirmed cancel (m_ending); closeEvent checks
 * both. Each show resets the fields and refills the language list. Picking a language applies it
 * at once.
 */
#include "ui/security/tflogin.h"
#include "ui/security/uppercaselineedit.h"

#include <QScreen>
#include <QShowEvent>

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/dialogs/userdialogs.h"
#include "core/datamodule/sqlroutines.h"
#include "core/services/translate.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFLogin::TFLogin(QWidget *parent) : TFormML(parent)
{
    setObjectName(QStringLiteral("FLogin"));
    setWindowTitle(Translate(QStringLiteral("Sisteme Giriş")));
    // No title-bar buttons: window managers keep a close button on any frame they draw, so the form
    // has no frame of theirs and shows its caption itself (dragging it moves the form).
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("LoginFrame"));
    frame->setFrameShape(QFrame::Box);
    outer->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    LblCaption = new QLabel(windowTitle(), frame);
    LblCaption->setObjectName(QStringLiteral("LblCaption"));
    LblCaption->setStyleSheet(
        QStringLiteral("QLabel { background: palette(highlight); color: palette(highlighted-text); "
                       "font-weight: bold; padding: 4px; }"));
    LblCaption->setCursor(Qt::SizeAllCursor);
    // The caption's press and move events are filtered so that dragging it moves the form.
    LblCaption->installEventFilter(this);
    layout->addWidget(LblCaption);
    auto *content = new QVBoxLayout;
    content->setContentsMargins(9, 6, 9, 9);
    layout->addLayout(content);
    auto *form = new QFormLayout;
    EUserKodu = new UpperCaseLineEdit(this);
    EUserKodu->setObjectName(QStringLiteral("EUserKodu"));
    ESifre = new UpperCaseLineEdit(this);
    ESifre->setObjectName(QStringLiteral("ESifre"));
    ESifre->setEchoMode(QLineEdit::Password);
    DBLLang = new QComboBox(this);
    DBLLang->setObjectName(QStringLiteral("DBLLang"));
    LLang = new QLabel(Translate(QStringLiteral("Dil")), this);
    LLang->setObjectName(QStringLiteral("LLang"));
    // Named, so that their translations and label texts find them.
    auto *userLabel = new QLabel(Translate(QStringLiteral("Kullanıcı")), this);
    userLabel->setObjectName(QStringLiteral("LKullanici"));
    auto *passwordLabel = new QLabel(Translate(QStringLiteral("Şifre")), this);
    passwordLabel->setObjectName(QStringLiteral("LSifre"));
    form->addRow(userLabel, EUserKodu);
    form->addRow(passwordLabel, ESifre);
    form->addRow(LLang, DBLLang);
    content->addLayout(form);
    auto *demo = new QLabel(QStringLiteral("(Demo >> Code=S)"), this);
    demo->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOk = new QPushButton(Translate(QStringLiteral("&Giriş")), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BitBtn2 = new QPushButton(Translate(QStringLiteral("&Vazgeç")), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BtnOk);
    buttons->addWidget(BitBtn2);
    content->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &TFLogin::BtnOkClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFLogin::BitBtn2Click);
    connect(EUserKodu, &QLineEdit::editingFinished, this, &TFLogin::EUserKoduExit);
    // The empty first entry carries empty data, so choosing it applies no language. fillLanguages
    // blocks signals, so refilling the list applies nothing.
    connect(DBLLang, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) {
        const QString code = DBLLang->currentData().toString();
        if (!code.isEmpty())
            LoginService::applyLanguage(code);
    });
    for (QWidget *w :
         {static_cast<QWidget *>(EUserKodu), static_cast<QWidget *>(ESifre), static_cast<QWidget *>(DBLLang)})
        w->installEventFilter(this);
    resize(340, 190);
}

void TFLogin::changeEvent(QEvent *event)
{
    // The title can change while the constructor is still running (setWindowTitle is called before
    // LblCaption exists), hence the null check.
    if (event->type() == QEvent::WindowTitleChange && LblCaption)
        LblCaption->setText(windowTitle());
    TFormML::changeEvent(event);
}

bool TFLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LblCaption) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // The press point is kept in form coordinates. Example: a press at (40,10) of the
            // form, then the cursor at global (500,300), places the form at (460,290).
            m_dragOffset = LblCaption->mapTo(this, mouse->pos());
            return true;
        }
        if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            move(mouse->globalPos() - m_dragOffset);
            return true;
        }
        return false;
    }
    // The form sees keys first: Enter and Esc act, typed characters (and Backspace, Tab) reach the
    // boxes, every other key (arrows, Delete, Home …) is discarded.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            BtnOkClick();
            return true;
        case Qt::Key_Escape:
            BitBtn2Click();
            return true;
        case Qt::Key_Backspace:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            break;
        }
        const QString text = key->text();
        // Shift is allowed, so capitals pass. Ctrl and Alt combinations, and keys with no text
        // such as the arrows, are swallowed by returning true.
        const bool printable =
            !text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        return !printable;
    }
    return TFormML::eventFilter(watched, event);
}

void TFLogin::fillLanguages()
{
    DBLLang->blockSignals(true);
    DBLLang->clear();
    // The blank first entry means no language chosen. EUserKoduExit falls back to it.
    DBLLang->addItem(QString(), QString());
    const auto languages = m_login.languages();
    for (const auto &lang : languages)
        DBLLang->addItem(lang.second, lang.first);
    DBLLang->blockSignals(false);
    // Without a readable setup database there is no language to choose.
    LLang->setVisible(!languages.isEmpty());
    DBLLang->setVisible(!languages.isEmpty());
}

void TFLogin::showEvent(QShowEvent *event)
{
    // Without a frame the window manager would place the form where it likes: it asks for the middle
    // of its screen.
    if (!event->spontaneous())
        if (QScreen *s = screen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    TFormML::showEvent(event);
    // Every show starts signed out, with the user box filled from m_login.prepare(), an empty
    // password and a refilled language list.
    m_signedIn = false;
    EUserKodu->setText(m_login.prepare());
    EUserKodu->setFocus();
    ESifre->clear();
    fillLanguages();
}

void TFLogin::EUserKoduExit()
{
    const QString lang = m_login.userLanguage(EUserKodu->text());
    // MatchFixedString compares strings case-insensitively. An unknown or empty language selects
    // index 0, and the change applies the language through the combo's signal.
    const int at = DBLLang->findData(lang, Qt::UserRole, Qt::MatchFixedString);
    DBLLang->setCurrentIndex(at < 0 ? 0 : at);
}

void TFLogin::BtnOkClick()
{
    // The rights level is cleared before every attempt, so a refused attempt leaves none.
    User().rightsLevel = 0;
    if (EUserKodu->text().trimmed().isEmpty()) {
        EUserKodu->setFocus();
        ShowError(QStringLiteral("Kullanıcı Kodunu Giriniz"));
        return;
    }
    // The first Enter or "&Giriş" from the user box only moves on.
    if (focusWidget() == EUserKodu) {
        ESifre->setFocus();
        return;
    }
    // The code of the selected language goes with the attempt; it is empty for the blank entry.
    const LoginService::Result r = m_login.signIn(EUserKodu->text(), ESifre->text(), DBLLang->currentData().toString());
    if (!r.ok) {
        if (r.focus == LoginService::Result::Focus::Password) {
            ESifre->setFocus();
            ESifre->selectAll();
        } else {
            EUserKodu->setFocus();
        }
        Dialogs().showError(r.error);
        return;
    }
    // m_signedIn is set before the message question and accept, so closeEvent no longer blocks a
    // close.
    m_signedIn = true;
    // The message list opens only if the user answers yes and openMessages is set. It is filtered
    // on the user's quoted code.
    if (r.unreadMessages > 0
        && AskYesNo(QString::number(r.unreadMessages) + QLatin1Char(' ')
                    + Translate(QStringLiteral("Adet Okunmamış Mesajınız Var; Görmek İster misiniz ?")))
        && openMessages)
        openMessages(QStringLiteral("ALAN = ") + SqlQuote(User().userCode));
    accept();
}

void TFLogin::BitBtn2Click()
{
    User().rightsLevel = 0;
    // m_ending lets closeEvent through. The base class reject is called directly because this
    // class's reject would ask again.
    if (AskConfirm(QStringLiteral("Program Kapanacaktır ; Emin misiniz ?"))) {
        m_ending = true;
        TFormML::reject();
    }
}

void TFLogin::reject()
{
    // Esc asks like "&Vazgeç"; nothing else closes the form.
    BitBtn2Click();
}

void TFLogin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        BtnOkClick();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        BitBtn2Click();
        return;
    }
    // Keys that reach the form itself are accepted, so they do not pass on to the parent.
    event->accept();   // discarded at form level
}

void TFLogin::closeEvent(QCloseEvent *event)
{
    // Alt+F4 and the window manager cannot close the form; only a sign-in or a confirmed cancel.
    if (!m_signedIn && !m_ending) {
        // Ignoring the event keeps the form open.
        event->ignore();
        return;
    }
    ReadParam(QStringLiteral("Login"), QStringLiteral("Uzun Sure Kullanilmadiginda LOGIN ekrani gelsin"),
              QStringLiteral("0"));
    TFormML::closeEvent(event);
}
