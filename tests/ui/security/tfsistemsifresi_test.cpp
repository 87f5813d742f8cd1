/*
 * Checks the system password dialog with a signed-in user "S". A mismatched repeat is refused and
 * nothing is stored. A matching one is saved as a "Sistem" parameter and logged once as a CONFIG
 * change by that user, without the value. A later change is refused when the old password given is
 * wrong.
 */
#include "testhome.h"
#include "uitest.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "ui/security/tfsistemsifresi.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Sets the signed-in user and rights before any dialog is built, and restores default user values
// on exit for later tests.
struct SignedInHome : TestHome {
    SignedInHome()
    {
        EnsureApplication();
        User().userCode = "S";
        User().groupCode = "S";
        User().rightsLevel = 7;
        dm()->DB->eUserCode = "S";
    }
    ~SignedInHome() { User() = UserValues(); }
};

// Clears first so a second call replaces the text; the repeat box is retyped after the refusal.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}
}   // namespace

// The system password from the settings menu: every field masked, the new one typed twice; a refusal
// keeps the dialog open, the change closes it and is audited without the value.
TEST(TFSistemSifresi, SetsTheSystemPasswordMaskedAndAuditedWithoutTheValue)
{
    SignedInHome home;
    TFSistemSifresi dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Sistem Şifresi"));
    for (QLineEdit *e : {dialog.edtEski, dialog.edtYeni, dialog.edtTekrar})
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << e->objectName().toStdString();
    typeInto(dialog.edtYeni, "KAPI42");
    typeInto(dialog.edtTekrar, "KAPI24");
    dialog.BtnTamam->click();
    EXPECT_EQ(home.dialogs().texts("error"), QStringList{QString::fromUtf8("Yeni şifre ile tekrarı aynı değil")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ReadParam("Sistem", QString::fromUtf8("Sistem Şifresi"), QString()), "");

    typeInto(dialog.edtTekrar, "KAPI42");
    SaveScreenshot(&dialog, "sistem-sifresi");
    dialog.BtnTamam->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(home.dialogs().texts("info"), QStringList{QString::fromUtf8("Sistem şifresi değiştirildi")});
    EXPECT_EQ(ReadParam("Sistem", QString::fromUtf8("Sistem Şifresi"), QString()), "KAPI42");
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM LOG WHERE [TABLE]='CONFIG' AND [USER]='S'"), "1");
    // Searches both log text columns for any part of the password, so the value must appear in
    // neither.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM LOG WHERE DEGISIKLIK LIKE '%KAPI%' OR ICERIK1 LIKE '%KAPI%'"), "0");

    // The next change needs the password just set.
    TFSistemSifresi again;
    again.show();
    // The first change left "KAPI42" as the old password, so "YANLIS" is refused and the stored
    // value stays.
    typeInto(again.edtEski, "YANLIS");
    typeInto(again.edtYeni, "X");
    typeInto(again.edtTekrar, "X");
    again.BtnTamam->click();
    EXPECT_EQ(home.dialogs().texts("error").last(), QString::fromUtf8("Eski sistem şifresi yanlış"));
    EXPECT_EQ(ReadParam("Sistem", QString::fromUtf8("Sistem Şifresi"), QString()), "KAPI42");
}
