/*
 * Drives the sign-in dialog TFLogin and the password dialog TFSifreGir through their widgets, then
 * reads the message boxes they raised as texts by kind from the home's dialogs(). Each TFLogin
 * test builds its LoginFormHome before the form, so the home is destroyed last and puts the
 * signed-in user and the current language back. Cancelling needs a confirmation, whose answer the
 * test queues before the key or click that asks for it.
 */
#include "testhome.h"
#include "uitest.h"

#include "core/datamodule/runvalues.h"
#include "ui/security/tflogin.h"
#include "ui/security/tfsifregir.h"
#include "core/services/translate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QTest>

namespace {
struct LoginFormHome : TestHome {
    // A sign-in writes User(), and the language list can change the current language; without this
    // reset both would carry into later tests of the same process.
    ~LoginFormHome()
    {
        User() = UserValues();
        Translation::setCurrentLanguage("tr");
    }
};
}   // namespace

// Starts with no users, so whatever code is typed with an empty password becomes the first user.
TEST(TFLogin, TextsAndTheFirstUser)
{
    LoginFormHome home;
    TFLogin form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Sisteme Giriş"));
    EXPECT_EQ(form.BtnOk->text(), QStringLiteral("&Giriş"));
    EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("&Vazgeç"));
    EXPECT_TRUE(form.BtnOk->isDefault());
    EXPECT_EQ(form.ESifre->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    ASSERT_EQ(form.DBLLang->count(), 9) << "the eight languages of the setup database and an empty choice";
    EXPECT_EQ(form.DBLLang->itemText(2), "ENGLISH");
    EXPECT_TRUE(form.DBLLang->isVisible());
    SaveScreenshot(&form, "signin");

    form.EUserKodu->setFocus();
    QTest::keyClicks(form.EUserKodu, "s");
    EXPECT_EQ(form.EUserKodu->text(), "S") << "typed letters become capitals";
    QTest::keyClick(form.EUserKodu, Qt::Key_Return);
    EXPECT_FALSE(form.signedIn()) << "the first Enter only moves to the password box";
    EXPECT_EQ(form.focusWidget(), form.ESifre);
    // Nothing is typed as the password: on the empty user table that is enough, and the typed code
    // "S" becomes the first user.
    QTest::keyClick(form.ESifre, Qt::Key_Return);
    EXPECT_TRUE(form.signedIn());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(home.dialogs().texts("info"), QStringList({"As the first User Code \"S\" Added!"}));
    EXPECT_EQ(User().userCode, "S");
}

TEST(TFLogin, RefusalsKeepTheFormOpen)
{
    LoginFormHome home;
    // GENEL has a NULL password and rights level 7, and the test expects it to be refused with the
    // wrong-code error; ALI's stored password is the Turkish capital form that typing "gizli"
    // produces below.
    home.exec("INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,YGRUBU) VALUES ('GENEL','GENEL',NULL,7,1),"
              "('ALI','Ali','GİZLİ',3,0)");
    TFLogin form;
    form.show();
    form.EUserKodu->setText("GENEL");
    form.ESifre->setFocus();
    // BtnOkClick is called directly; a refusal must show one error and leave the form visible for
    // another try.
    form.BtnOkClick();
    EXPECT_FALSE(form.signedIn());
    EXPECT_EQ(home.dialogs().texts("error"), QStringList({"Wrong User Code !"}));
    EXPECT_TRUE(form.isVisible());
    form.EUserKodu->setText("ALI");
    form.ESifre->setFocus();
    QTest::keyClicks(form.ESifre, "gizli");
    EXPECT_EQ(form.ESifre->text(), QStringLiteral("GİZLİ")) << "capitals as a Turkish keyboard makes them";
    form.BtnOkClick();
    EXPECT_TRUE(form.signedIn());
}

TEST(TFLogin, OnlySignInOrConfirmedCancelClosesIt)
{
    LoginFormHome home;
    TFLogin form;
    form.show();
    form.close();   // Alt+F4 and the window manager
    EXPECT_TRUE(form.isVisible());
    form.EUserKodu->setText("AB");
    form.EUserKodu->setCursorPosition(2);
    // Delete and Backspace are tried on the same text, so only Delete is shown to be swallowed
    // while Backspace still edits.
    QTest::keyClick(form.EUserKodu, Qt::Key_Left);
    QTest::keyClick(form.EUserKodu, Qt::Key_Delete);
    EXPECT_EQ(form.EUserKodu->text(), "AB") << "Delete is discarded at form level";
    QTest::keyClick(form.EUserKodu, Qt::Key_Backspace);
    EXPECT_EQ(form.EUserKodu->text(), "A");
    // The false answer makes the confirmation raised by Escape keep the form open; the recorded
    // confirm text shows the question was asked.
    home.dialogs().queueAnswer(false);
    QTest::keyClick(form.EUserKodu, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(home.dialogs().texts("confirm"), QStringList({QStringLiteral("Program Kapanacaktır ; Emin misiniz ?")}));
    home.dialogs().queueAnswer(true);
    form.BitBtn2->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.signedIn());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// Needs no sign-in state, so only the application is ensured. password() returns the typed text
// after BtnTamam, and stays empty after BtnVazgec even though "1234" was typed.
TEST(TFSifreGir, RemembersOnlyConfirmedText)
{
    EnsureApplication();
    TFSifreGir form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Şifre Giriş"));
    EXPECT_EQ(form.Header->text(), QStringLiteral("Sistem Şifrenizi Giriniz."));
    EXPECT_EQ(form.ESifre->echoMode(), QLineEdit::Password);
    form.ESifre->setText("1234");
    form.BtnTamam->click();
    EXPECT_EQ(form.password(), "1234");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    TFSifreGir cancelled("Manuel Kart Sifresi Giriniz");
    EXPECT_EQ(cancelled.windowTitle(), "Manuel Kart Sifresi Giriniz");
    cancelled.ESifre->setText("1234");
    cancelled.BtnVazgec->click();
    EXPECT_EQ(cancelled.password(), "");
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

TEST(TFLogin, NoTitleBarButtonsAndACaptionThatMovesTheForm)
{
    LoginFormHome home;
    TFLogin form;
    form.show();
    QCoreApplication::processEvents();
    // The window manager is asked for no frame at all: none of them can then add a close or
    // maximise button; the form shows its own caption at its top.
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_FALSE(flags
                 & (Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint
                    | Qt::WindowSystemMenuHint));
    ASSERT_NE(form.LblCaption, nullptr);
    EXPECT_EQ(form.LblCaption->text(), QStringLiteral("Sisteme Giriş"));
    EXPECT_TRUE(form.LblCaption->isVisible());
    EXPECT_LT(form.LblCaption->mapTo(&form, QPoint(0, 0)).y(), form.EUserKodu->mapTo(&form, QPoint(0, 0)).y());
    SaveScreenshot(&form, "signin-caption");

    const QPoint before = form.pos();
    const QPoint grip = form.LblCaption->rect().center();
    QTest::mousePress(form.LblCaption, Qt::LeftButton, Qt::NoModifier, grip);
    // The move is built by hand so the left button is reported as held while the mouse goes 40
    // right and 25 down; the form is expected to move by exactly that offset from where it stood.
    QMouseEvent drag(QEvent::MouseMove, grip + QPoint(40, 25), form.LblCaption->mapToGlobal(grip + QPoint(40, 25)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.LblCaption, &drag);
    QTest::mouseRelease(form.LblCaption, Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 25));
    EXPECT_EQ(form.pos(), before + QPoint(40, 25));
}
