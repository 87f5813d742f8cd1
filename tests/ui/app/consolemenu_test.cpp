// The console's menu as an administrator meets it: the menu designer shows the console's own
// "Ayarlar" menu and the items made from TDMENU, and what it removes leaves the menu bar at once.
#include "consolehome.h"
#include "testhome.h"
#include "uitest.h"

#include "ui/app/stationforms.h"
#include "ui/app/tfmain.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/security/login.h"
#include "ui/security/tfsistemsifresi.h"
#include "ui/stdforms/tfmenudesigner.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolTip>
#include <QTreeWidget>

namespace {

// Test home that signs in as "S" unless given another user. Its showConsole clears the recorded
// dialogs, so later checks of texts("info") or texts("password") see only what the test itself
// triggers. menuBar lists the captions on the console's menu bar in order.
struct MenuConsoleHome : ConsoleHome {
    explicit MenuConsoleHome(const QString &user = QStringLiteral("S")) : ConsoleHome(user) {}
    void showConsole()
    {
        ConsoleHome::showConsole();
        // Without this, messages recorded while the console was shown would join the single
        // expected info or password text.
        dialogs().clear();
    }
    QStringList menuBar() const
    {
        QStringList out;
        // Each top-level menu sits on the bar as its menu action, so its text is the menu's
        // caption.
        for (QAction *a : console->formMenuBar()->actions())
            out << a->text();
        return out;
    }
};

// A tree item as "caption|component name" with its children in brackets.
QString describe(QTreeWidgetItem *item)
{
    // Recursive, depth first: "Raporlar" with no component name and one child "Günlük" gives
    // "Raporlar| [Günlük|]".
    QString out = item->text(0) + '|' + item->text(1);
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << describe(item->child(i));
    // A leaf gets no brackets at all, not an empty pair.
    if (!children.isEmpty())
        out += " [" + children.join(", ") + ']';
    return out;
}

TEST(ConsoleMenu, TheDesignerShowsAyarlarAndItsRemovalsLeaveTheMenuBar)
{
    MenuConsoleHome home;
    // Row 20 has USTMENU 0, so it is a top-level menu placed after the console's own "Ayarlar".
    // Row 21 points to 20, so it is a child of "Raporlar".
    home.exec("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU,KOMUT) VALUES (20,'FMain','Raporlar',0,''),"
              "(21,'FMain','Günlük',20,'')");
    home.showConsole();
    ASSERT_EQ(home.menuBar(), QStringList({"Ayarlar", "Raporlar"}));

    QStringList tree;
    // Every modal window passes through here. Any window that is not the designer is closed, so
    // the trigger below returns instead of waiting.
    WhenModalShown([&](QWidget *w) {
        auto *designer = qobject_cast<TFMenuDesigner *>(w);
        if (!designer) {
            w->close();
            return;
        }
        // The tree is recorded before anything is removed, so the expectations below describe the
        // designer as it opened.
        for (int i = 0; i < designer->Tree->topLevelItemCount(); ++i)
            tree << describe(designer->Tree->topLevelItem(i));
        // The console's own items cannot be removed here; the stored ones can.
        designer->Tree->setCurrentItem(designer->Tree->topLevelItem(0)->child(0));
        // The first child of "Ayarlar" is one of the console's own items. Removing it is refused
        // with the single info message checked below.
        designer->removeCurrent();
        // Index 1 is still "Raporlar" because the refused removal left the tree unchanged.
        // Removing it also takes its child.
        designer->Tree->setCurrentItem(designer->Tree->topLevelItem(1));
        designer->removeCurrent();
        // Two yes answers are queued for the questions that clicking OK asks.
        home.dialogs().queueAnswer(true);
        home.dialogs().queueAnswer(true);
        designer->BtnTamam->click();
    });
    // Queued before the trigger because the action first asks for the system password. The empty
    // answer matches the still-empty system password.
    home.dialogs().queueAnswer(QString());   // the (empty) system password
    home.console->action("AMenuTasarim")->trigger();
    // The two top-level items are the console's "Ayarlar" and the stored "Raporlar".
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(tree.at(0),
              QString::fromUtf8("Ayarlar|mnuAyarlar [Çalışma Parametreleri|almaParametreleri1, "
                                "Bilgisayar Parametreleri|BilgisayarParametreleri1, "
                                "Yetkilendirme Kartını Oku|YetkilendirmeKartnOku1, "
                                "Kapı Kilit Oda Tanımları|KaleKilitOdaNo1, "
                                "Anahtar Log Kayıt Listesi|AnahtarLogKayt1, "
                                "Kullanıcı Tanımları|KullaniciTanimlari1, "
                                "Sistem Şifresi|SistemSifresi1, "
                                "Güvenlik Sistemi Devrede|GuvenlikSistemi1]"));
    // Stored items carry no component name, so their text after the bar is empty.
    EXPECT_EQ(tree.at(1), QString::fromUtf8("Raporlar| [Günlük|]"));
    EXPECT_EQ(home.dialogs().texts("info"), QStringList{QString::fromUtf8("Formun kendi menüleri burada silinemez.")});
    // Zero rows means row 21 went with its parent, not only row 20.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM TDMENU WHERE FORMADI='FMain'"), "0");
    EXPECT_EQ(home.menuBar(), QStringList{"Ayarlar"}) << "the removed menu is gone without reopening the console";
    // Eight actions are the eight children listed above; the refused removal left them all in
    // place.
    EXPECT_EQ(home.console->mnuAyarlar->actions().size(), 8);
}

TEST(ConsoleMenu, ItemsAddedBelowAyarlarJoinTheConsolesOwnMenu)
{
    MenuConsoleHome home;
    home.showConsole();
    WhenModalShown([&](QWidget *w) {
        auto *designer = qobject_cast<TFMenuDesigner *>(w);
        if (!designer) {
            w->close();
            return;
        }
        // child(7) is the eighth and last of the console's own items, so the new item lands after
        // it, as the last action of "Ayarlar".
        designer->Tree->setCurrentItem(designer->Tree->topLevelItem(0)->child(7));
        designer->addItem(QString::fromUtf8("Günlük Rapor"));
        // One yes answer is queued for the question that saving asks.
        home.dialogs().queueAnswer(true);
        designer->BtnTamam->click();
    });
    home.dialogs().queueAnswer(QString());
    home.console->action("AMenuTasarim")->trigger();
    // "Ayarlar" is stored too, so the new row has a parent row for its USTMENU to point at. The
    // join below checks that link.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM TDMENU WHERE FORMADI='FMain'"), "2") << "Ayarlar and its new item";
    EXPECT_EQ(home.scalar(
                  "SELECT p.CAPTION FROM TDMENU c JOIN TDMENU p ON p.MENUID=c.USTMENU WHERE c.CAPTION='Günlük Rapor'"),
              "Ayarlar");
    EXPECT_EQ(home.menuBar(), QStringList{"Ayarlar"});
    // Nine is the eight own items plus the added one, shown without reopening the console.
    ASSERT_EQ(home.console->mnuAyarlar->actions().size(), 9);
    EXPECT_EQ(home.console->mnuAyarlar->actions().last()->text(), QString::fromUtf8("Günlük Rapor"));
}

TEST(ConsoleMenu, AGreyedMenuSaysWhyAndTheDesignerFollowsTheFormListsRights)
{
    // K1, with level 1 and no rights row, is below the menu's level 2 and may not open the
    // designer. K7 has level 7 and a rights row with LISTE 0 that closes the menu, yet it may
    // still open the designer.
    const struct {
        const char *user;
        int level;
        const char *menuRow;   // a rights row for the console's menu, or none
        const char *reason;
        bool mayDesign;
    } cases[] = {
        {"K1", 1, nullptr, "Bu menü için yetki seviyesi en az 2 olmalı; yetki seviyeniz 1", false},
        {"K7", 7, "K7",
         "K7 Kodlu Grup veya Kullanıcının Korvane Kapı Kart Bas Menu yetki satırında bu menü kapalı (LISTE)", true},
    };
    for (const auto &c : cases) {
        // Each case gets a fresh home signed in as its own user, so nothing carries over between
        // cases.
        MenuConsoleHome home(QString::fromLatin1(c.user));
        // The rights system is switched on before the console is shown, so the greying below
        // applies.
        WriteParam(QStringLiteral("Yetkilendirme"), QString::fromUtf8("Güvenlik Sistemi Devrede"), QStringLiteral("1"));
        home.exec(QStringLiteral("INSERT INTO [USER] (KODU, ADI, YETKISI, SIFRESI) VALUES ('%1', 'Personel', %2, '')")
                      .arg(c.user)
                      .arg(c.level));
        // Only K7 gets a row for the console's menu; LISTE 0 closes that menu for it.
        if (c.menuRow)
            home.exec(
                QStringLiteral("INSERT INTO USERD (KODU, FORM, LISTE) VALUES ('%1', 'Korvane Kapı Kart Bas Menu', 0)")
                    .arg(c.menuRow));
        home.showConsole();
        // If sign-in took another user, every check below would test the wrong rights.
        ASSERT_EQ(User().userCode, QString::fromLatin1(c.user));
        QAction *ayarlar = home.console->mnuAyarlar->menuAction();
        EXPECT_FALSE(ayarlar->isEnabled()) << c.user;
        EXPECT_EQ(ayarlar->toolTip(), QString::fromUtf8(c.reason)) << c.user;
        // Resting the mouse on the greyed item shows the reason.
        QMenuBar *bar = home.console->formMenuBar();
        // The help event needs the point both in bar coordinates and in screen coordinates.
        const QPoint at = bar->actionGeometry(ayarlar).center();
        QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
        // Sent synchronously, so QToolTip::text already holds the shown text on the next line.
        QApplication::sendEvent(bar, &help);
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.reason)) << c.user;
        // Hidden so the next case does not read this case's tooltip.
        QToolTip::hideText();

        // The menu designer: the system password, then the rights of the form list.
        // The watch ends with this case: a later window is not this case's.
        auto designerShown = std::make_shared<bool>(false);
        // The handler stays registered after this iteration, so it holds shared flags rather than
        // references to the loop's locals. Clearing watching turns it off for windows shown later.
        auto watching = std::make_shared<bool>(true);
        WhenModalShown([designerShown, watching](QWidget *w) {
            if (!*watching)
                return;
            *designerShown = qobject_cast<TFMenuDesigner *>(w) != nullptr;
            w->close();
        });
        home.dialogs().queueAnswer(QString());
        home.console->action("AMenuTasarim")->trigger();
        *watching = false;
        // K7 reaches the designer although its menu row is closed: the designer follows the form
        // list's rights, not the menu's.
        EXPECT_EQ(*designerShown, c.mayDesign) << c.user;
        if (!c.mayDesign) {
            // K1 is stopped by the form list's rights with a single info message.
            EXPECT_EQ(
                home.dialogs().texts("info"),
                QStringList{QString::fromLatin1(c.user)
                            + QString::fromUtf8(" Kodlu Grup veya Kullanıcının Form Listesi Formunu Açma Yetkisi Yok")})
                << c.user;
        }
        // Both cases are asked for the system password exactly once, and before the rights check,
        // since K1 is asked too.
        EXPECT_EQ(home.dialogs().texts("password"), QStringList{QString::fromUtf8("Sistem Şifrenizi Giriniz.")})
            << c.user;
    }
}

}   // namespace

// "Ayarlar" sets the system password (the status line says so while it is empty) and switches the
// rights system after the system password.
TEST(ConsoleMenu, SystemPasswordAndRightsSwitchFromTheSettingsMenu)
{
    MenuConsoleHome home;
    // The base showConsole is called, so the dialogs recorded while showing are kept.
    home.ConsoleHome::showConsole();
    const QString notice = QString::fromUtf8("Sistem şifresi boş: Ayarlar menüsünden bir sistem şifresi veriniz");
    EXPECT_EQ(home.console->lblSistemSifresi->text(), notice);
    EXPECT_TRUE(home.console->lblSistemSifresi->isVisible());
    QAction *rightsSwitch = home.console->GuvenlikSistemi1;
    // The menu normally emits this just before it opens; here it is emitted without opening the
    // menu. The switch's state is checked only after it.
    emit home.console->mnuAyarlar->aboutToShow();
    EXPECT_TRUE(rightsSwitch->isCheckable());
    EXPECT_FALSE(rightsSwitch->isChecked());
    // The empty answer matches the still-empty system password, so the switch goes on.
    home.dialogs().queueAnswer(QString());   // the (empty) system password
    rightsSwitch->trigger();
    EXPECT_TRUE(rightsSwitch->isChecked());
    // The parameter is stored as "1"; "0" is the value read when it is absent.
    EXPECT_EQ(ReadParam("Yetkilendirme", QString::fromUtf8("Güvenlik Sistemi Devrede"), "0"), "1");

    // The same new password is typed twice into the system password dialog, then confirmed.
    WhenModalShown([&](QWidget *w) {
        auto *dialog = qobject_cast<TFSistemSifresi *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        dialog->edtYeni->setText("KAPI42");
        dialog->edtTekrar->setText("KAPI42");
        dialog->BtnTamam->click();
    });
    home.console->SistemSifresi1->trigger();
    EXPECT_EQ(ReadParam("Sistem", QString::fromUtf8("Sistem Şifresi"), QString()), "KAPI42");
    // Once a system password is set, the notice text is emptied and the status bar is hidden.
    EXPECT_EQ(home.console->lblSistemSifresi->text(), "");
    EXPECT_FALSE(home.console->formStatusBar()->isVisible()) << "the notice goes once a system password is set";

    // A wrong system password leaves the switch as it is.
    home.dialogs().queueAnswer(QString("YANLIS"));
    // "YANLIS" now differs from the stored "KAPI42", so the switch stays on and the parameter
    // stays "1".
    rightsSwitch->trigger();
    EXPECT_TRUE(rightsSwitch->isChecked());
    EXPECT_EQ(ReadParam("Yetkilendirme", QString::fromUtf8("Güvenlik Sistemi Devrede"), "0"), "1");
}
