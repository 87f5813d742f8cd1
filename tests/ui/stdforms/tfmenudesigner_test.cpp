/*
 * Drives the menu designer over stored TDMENU rows of FMain. The stored items load, a child is
 * removed and a new sub-item with a command is added. Saving asks a confirmation and a removal
 * question, and then the system password for the new command. Declining any step keeps the rows;
 * the full yes path writes the tree and stores the new MENUID back into the tree.
 */
#include "testhome.h"
#include "uitest.h"

#include "core/datamodule/runvalues.h"
#include "core/security/signin.h"
#include "ui/stdforms/tfmenudesigner.h"

#include <QTreeWidget>

TEST(TFMenuDesigner, EditsAndWritesTheTree)
{
    TestHome home;
    home.exec("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU,KOMUT) VALUES (12,'FMain','Ayarlar',0,''),"
              "(13,'FMain','Eski',12,''),(20,'FMain','Raporlar',0,'')");
    // The pair links the caption Ayarlar to the designed menu mnuAyarlar, so stored item 12 shows
    // that name in column 1.
    TFMenuDesigner d("FMain", {{"Ayarlar", "mnuAyarlar"}});
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Menü Tasarım"));
    ASSERT_EQ(d.Tree->topLevelItemCount(), 2);
    EXPECT_EQ(d.Tree->topLevelItem(0)->text(1), "mnuAyarlar") << "a stored item under a designed menu is that menu";
    // Removes Eski (MENUID 13, under 12) and adds Günlük under Raporlar (MENUID 20), carrying a
    // command.
    d.Tree->setCurrentItem(d.Tree->topLevelItem(0)->child(0));
    d.removeCurrent();
    d.Tree->setCurrentItem(d.Tree->topLevelItem(1));
    d.addSubItem("Günlük");
    d.editCommand("FCSR('FGunluk',0)");
    // Declining the removal question keeps the dialog and the rows.
    home.dialogs().queueAnswer(true);
    // Yes to the save confirmation, no to the removal question: save returns false and row 13
    // stays.
    home.dialogs().queueAnswer(false);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM TDMENU WHERE MENUID=13"), "1");
    EXPECT_EQ(home.dialogs().texts("confirm"),
              QStringList({QStringLiteral("Yaptığınız Değişiklikler Kaydedilecek ; Emin misiniz ?")}));
    EXPECT_EQ(home.dialogs().texts("delete"),
              QStringList({QStringLiteral("Kaldırılan menüler kalıcı olarak silinecektir. Devam edilsin mi ?")}));
    // A new menu command runs at every station: it is stored with the system password (empty here).
    QString error;
    ASSERT_TRUE(SignIn(QStringLiteral("S"), QString(), &error)) << error.toStdString();
    // Yes, yes, and an empty string for the password prompt, which matches the empty system
    // password.
    home.dialogs().queueAnswer(true);
    home.dialogs().queueAnswer(true);
    home.dialogs().queueAnswer(QString());
    EXPECT_TRUE(d.save());
    EXPECT_EQ(home.dialogs().texts("password").size(), 1);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM TDMENU WHERE MENUID=13"), "0");
    EXPECT_EQ(home.scalar("SELECT USTMENU||'|'||KOMUT FROM TDMENU WHERE CAPTION='Günlük'"), "20|FCSR('FGunluk',0)");
    EXPECT_FALSE(d.Tree->topLevelItem(1)->child(0)->text(2).isEmpty()) << "the new MENUID is stored back";
    // Resets the signed-in user so the sign-in does not carry into later tests.
    User() = UserValues();
}
