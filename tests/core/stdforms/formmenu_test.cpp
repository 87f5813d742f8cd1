/*
 * Checks how a form's menu is built from its TDMENU rows. LoadFormMenu builds a nested tree of top
 * items whose parent is 0 or NULL, MenuCommand returns an item's stored command, and the statement
 * builders return fixed SQL text. Rows whose parents form a loop must not hang the load.
 * SaveMenuDesign writes a changed designer tree back with one system-password prompt, deletes the
 * ids it is given, writes the new ids into the tree, and stores each parent before its children.
 */
#include "testhome.h"

#include "core/datamodule/runvalues.h"
#include "core/security/signin.h"
#include "core/stdforms/formmenu.h"

// Rows 12 (parent 0) and 16 (parent NULL) are both top items, 13 and 14 sit under 12, 15 sits
// under 13, and row 17 belongs to another form, so the top level has two items.
TEST(FormMenu, TreeFromTdmenu)
{
    TestHome home;
    home.exec("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU,KOMUT) VALUES "
              "(12,'FMain','Raporlar',0,''),(13,'FMain','Günlük',12,'FCSR(''FRapor'',0)'),(14,'FMain','Aylık',12,NULL),"
              "(15,'FMain','Detay',13,'x'),(16,'FMain','Yardım',NULL,''),(17,'FBaska','Başka',0,'')");
    const QVector<FormMenuItem> menu = LoadFormMenu("FMain");
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu.at(0).caption, "Raporlar");
    EXPECT_TRUE(menu.at(0).hasSubItems);
    ASSERT_EQ(menu.at(0).children.size(), 2);
    EXPECT_EQ(menu.at(0).children.at(0).caption, QStringLiteral("Günlük"));
    ASSERT_EQ(menu.at(0).children.at(0).children.size(), 1);
    EXPECT_EQ(menu.at(0).children.at(0).children.at(0).caption, "Detay");
    EXPECT_EQ(menu.at(1).caption, QStringLiteral("Yardım"));
    EXPECT_FALSE(menu.at(1).hasSubItems);
    // The stored text had doubled quotes inside the SQL literal; the command comes back with
    // single quotes, and a NULL command reads as "".
    EXPECT_EQ(MenuCommand(13), "FCSR('FRapor',0)");
    EXPECT_EQ(MenuCommand(14), "");
    // The expected text is pinned exactly, including "USTMENU=012" built from the parent id 12 and
    // the doubled space before FORMADI.
    EXPECT_EQ(ChildMenuStatement("FMain", 12, false), "SELECT * FROM TDMENU WHERE USTMENU=012 AND  FORMADI='FMain'");
    // Top items are those with USTMENU 0 or NULL, and the HASSUBITEM subquery marks any item that
    // some other row names as its parent.
    EXPECT_EQ(TopMenuStatement("FMain"),
              "SELECT *,   (select top 1 sm.ustmenu from tdmenu sm where sm.ustmenu= TDMENU.MENUID) AS  HASSUBITEM   "
              "FROM TDMENU    WHERE (USTMENU=0 OR USTMENU IS NULL) AND  FORMADI='FMain'");
}

// Makes three kinds of loop: 2 and 3 become each other's parents, 4 is its own parent, and 5 and 6
// point at each other, so 5 stops being a top item.
TEST(FormMenu, LoopsDoNotHang)
{
    TestHome home;
    home.exec("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU) VALUES (1,'F','A',0),(2,'F','B',1),(3,'F','C',2)");
    home.exec("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU) VALUES (4,'F','Self',4)");
    home.exec("UPDATE TDMENU SET USTMENU=3 WHERE MENUID=2");   // 2 → 3 → 2
    home.exec("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU) VALUES (5,'F','Top',0),(6,'F','Child',5)");
    home.exec("UPDATE TDMENU SET USTMENU=6 WHERE MENUID=5");   // top-level item's child points back: no longer top
    const QVector<FormMenuItem> menu = LoadFormMenu("F");
    // Only A (parent 0) is left at the top. B now hangs under C, so A has no children, and the
    // loops can only be reached through each other.
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu.at(0).caption, "A");
    EXPECT_TRUE(menu.at(0).children.isEmpty());
    // The toolbar form of the load sees the same single top item.
    const QVector<FormMenuItem> toolbar = LoadFormMenu("F", true);
    EXPECT_EQ(toolbar.size(), 1);
}

// The designer tree is changed in four ways: a caption gets a quote, child 14 is removed and its
// id passed for deletion, a new child with a grandchild is added, and a top-level item with a
// component name and a child is appended.
TEST(FormMenu, DesignerTreeIsWrittenBackDepthFirst)
{
    TestHome home;
    home.exec("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU,KOMUT) VALUES (12,'FMain','Raporlar',0,''),"
              "(13,'FMain','Günlük',12,'x'),(14,'FMain','Silinecek',12,'')");
    QVector<MenuDesignNode> tree = MenuDesignTree("FMain");
    ASSERT_EQ(tree.size(), 1);
    ASSERT_EQ(tree[0].children.size(), 2);
    tree[0].caption = QStringLiteral("Raporlar'ım");
    tree[0].children.removeLast();
    MenuDesignNode added;
    added.caption = "Aylık";
    added.command = "FCSR('FAylik',0)";
    MenuDesignNode grandChild;
    grandChild.caption = "Detay";
    added.children.append(grandChild);
    tree[0].children.append(added);
    MenuDesignNode designed;   // a designed item: stored by its caption, its children below it
    designed.caption = "Ayarlar";
    designed.componentName = "mnuAyarlar";
    MenuDesignNode underDesigned;
    underDesigned.caption = "Yeni Ayar";
    designed.children.append(underDesigned);
    tree.append(designed);
    // A new menu command runs at every station: it is stored with the system password (empty here).
    QString error;
    ASSERT_TRUE(SignIn(QStringLiteral("S"), QString(), &error)) << error.toStdString();
    // The empty answer matches the empty system password. The count check below shows that the
    // whole save asks for it exactly once.
    home.dialogs().queueAnswer(QString());
    ASSERT_TRUE(SaveMenuDesign("FMain", tree, {14}, &error)) << error.toStdString();
    EXPECT_EQ(home.dialogs().texts("password").size(), 1);
    // New nodes get their database ids written back into the tree, and these are larger than any
    // seeded id.
    EXPECT_GT(tree[0].children[1].id, 14);
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM TDMENU WHERE MENUID=14"), "0");
    EXPECT_EQ(home.scalar("SELECT CAPTION FROM TDMENU WHERE MENUID=12"), QStringLiteral("Raporlar'ım"));
    const QString addedId = QString::number(tree[0].children[1].id);
    EXPECT_EQ(home.scalar("SELECT USTMENU||'|'||KOMUT FROM TDMENU WHERE MENUID=" + addedId), "12|FCSR('FAylik',0)");
    // The grandchild's parent is the added item's new id, which exists only once the parent has
    // been written, so parents go in before their children.
    EXPECT_EQ(home.scalar("SELECT USTMENU FROM TDMENU WHERE CAPTION='Detay'"), addedId);
    EXPECT_EQ(home.scalar("SELECT USTMENU FROM TDMENU WHERE CAPTION='Yeni Ayar'"),
              home.scalar("SELECT MENUID FROM TDMENU WHERE CAPTION='Ayarlar' AND USTMENU=0"));
    const QVector<FormMenuItem> reread = LoadFormMenu("FMain");
    ASSERT_EQ(reread.size(), 2);
    EXPECT_EQ(reread[0].children.size(), 2);
    EXPECT_EQ(reread[0].children[1].children.size(), 1);
    // Resets the global user set by SignIn.
    User() = UserValues();
}
