#include "stdformtest.h"

#include "stdforms/tfmenudesigner.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

TEST(TFMenuDesigner, EditsAndWritesTheTree)
{
    TestHome home;
    home.exec("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU,KOMUT) VALUES (12,'FMain','Ayarlar',0,''),"
              "(13,'FMain','Eski',12,''),(20,'FMain','Raporlar',0,'')");
    MenuDesignNode ayarlar;
    ayarlar.caption = "Ayarlar";
    ayarlar.componentName = "mnuAyarlar";
    TFMenuDesigner d("FMain", {ayarlar});
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Menü Tasarım"));
    ASSERT_EQ(d.Tree->topLevelItemCount(), 2);
    EXPECT_EQ(d.Tree->topLevelItem(0)->text(1), "mnuAyarlar") << "a stored item under a designed menu is that menu";
    d.Tree->setCurrentItem(d.Tree->topLevelItem(0)->child(0));
    d.removeCurrent();
    d.Tree->setCurrentItem(d.Tree->topLevelItem(1));
    d.addSubItem("Günlük");
    d.editCommand("FCSR('FGunluk',0)");
    // Declining the removal question keeps the dialog and the rows.
    home.dialogs().queueAnswer(true);
    home.dialogs().queueAnswer(false);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM TDMENU WHERE MENUID=13"), "1");
    EXPECT_EQ(home.dialogs().texts("confirm"),
              QStringList({QStringLiteral("Yaptığınız Değişiklikler Kaydedilecek ; Emin misiniz ?"),
                           QStringLiteral("Kaldırılan menüler kalıcı olarak silinecektir. Devam edilsin mi ?")}));
    home.dialogs().queueAnswer(true);
    home.dialogs().queueAnswer(true);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM TDMENU WHERE MENUID=13"), "0");
    EXPECT_EQ(home.scalar("SELECT USTMENU||'|'||KOMUT FROM TDMENU WHERE CAPTION='Günlük'"), "20|FCSR('FGunluk',0)");
    EXPECT_FALSE(d.Tree->topLevelItem(1)->child(0)->text(2).isEmpty()) << "the new MENUID is stored back";
}

TEST(TFMenuDesigner, ShowsTheFormsOwnItemsThatHaveChildren)
{
    StdFormHome home;
    home.makePeople(1);
    // One stored item, below the form's own "Raporlar" list.
    home.exec("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU,KOMUT) VALUES (30,'FKisi','Listeler',0,''),"
              "(31,'FKisi','Aylik',30,'x')");
    PersonForm form;
    QMenu *ayarlar = form.StdMenu->addMenu("Ayarlar");
    ayarlar->setObjectName("mnuAyarlar");
    ayarlar->addAction("Parametreler")->setObjectName("mnuParametreler");
    QMenu *listeler = ayarlar->addMenu("Listeler");
    listeler->setObjectName("mnuListeler");
    listeler->addAction("Anahtar Log")->setObjectName("mnuAnahtarLog");
    form.StdMenu->addAction("Yardim")->setObjectName("mnuYardim");   // no children: not shown
    ShowForm(form);

    TFMenuDesigner d(form.objectName(), form.designedMenuTree());
    ASSERT_EQ(d.Tree->topLevelItemCount(), 2);
    QTreeWidgetItem *own = d.Tree->topLevelItem(0);
    EXPECT_EQ(own->text(0), "Ayarlar");
    EXPECT_EQ(own->text(1), "mnuAyarlar");
    ASSERT_EQ(own->childCount(), 1) << "the designed list with children; designed items without them stay out";
    EXPECT_EQ(own->child(0)->text(1), "mnuListeler");
    EXPECT_EQ(d.Tree->topLevelItem(1)->text(0), "Listeler") << "the stored top item comes after the form's own";

    // Saving writes nothing for the designed items alone; an item added below one stores its path.
    home.dialogs().setDefaultAnswer(true);
    ASSERT_TRUE(d.save());
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM TDMENU WHERE FORMADI='FKisi'"), "2");
    TFMenuDesigner again(form.objectName(), form.designedMenuTree());
    again.Tree->setCurrentItem(again.Tree->topLevelItem(0)->child(0));
    again.addSubItem("Gunluk");
    ASSERT_TRUE(again.save());
    EXPECT_EQ(home.scalar("SELECT p.CAPTION||'/'||c.CAPTION FROM TDMENU c JOIN TDMENU p ON p.MENUID=c.USTMENU "
                          "WHERE c.CAPTION='Gunluk'"),
              "Listeler/Gunluk");
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM TDMENU WHERE CAPTION IN ('Parametreler','Anahtar Log','Yardim')"), "0");
    // The menu built again puts the new item below the form's own list, once.
    form.BuildFormMenu();
    QStringList below;
    for (QAction *a : listeler->actions())
        below << a->text();
    EXPECT_EQ(below, QStringList({"Anahtar Log", "Gunluk"}));
}
