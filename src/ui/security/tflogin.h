#pragma once
#include "core/security/login.h"
#include "ui/translation/tformml.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The sign-in form "Sisteme Giriş". exec() returns Accepted once a user signed in; a confirmed
// "&Vazgeç" rejects it (the caller ends the program). Alt+F4 and other keys cannot close it.
class TFLogin : public TFormML
{
    Q_OBJECT
public:
    explicit TFLogin(QWidget *parent = nullptr);

    QLineEdit *EUserKodu = nullptr;
    QLineEdit *ESifre = nullptr;
    QLabel *LLang = nullptr;
    QComboBox *DBLLang = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BitBtn2 = nullptr;
    // The caption, drawn by the form itself: the window manager draws no title bar (and so no buttons).
    QLabel *LblCaption = nullptr;

    bool signedIn() const { return m_signedIn; }
    // Opened by the sign-in when unread messages exist and the user wants to see them.
    std::function<void(const QString &filter)> openMessages;

public slots:
    void BtnOkClick();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void EUserKoduExit();
    void fillLanguages();
    LoginService m_login;
    bool m_signedIn = false;
    bool m_ending = false;
    QPoint m_dragOffset;
};
