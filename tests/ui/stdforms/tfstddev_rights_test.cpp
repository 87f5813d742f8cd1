// Rights on the standard form's actions and menu, and the menu built from TDMENU.
#include "stdformtest.h"

#include "core/datamodule/paramstore.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "ui/stdforms/formservices.h"
#include "core/services/services.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// A report chooser that only counts: Yazdır is there only while one is provided.
struct CountingReports : ReportChooser {
    // Counts chooseReport calls, so a test can see that the action reached the provided chooser.
    int chosen = 0;
    void chooseReport(TFStdDev &) override { ++chosen; }
};

// A record history that only notes what it was asked to show.
struct CountingHistory : RecordHistory {
    QStringList opened;
    // Records "table key" for each call and reports 0.
    int openRecordHistory(TFStdDev &, const QString &table, const QString &key) override
    {
        opened << table + ' ' + key;
        return 0;
    }
    int openDeletedRecords(TFStdDev &, const QString &table) override
    {
        opened << table;
        return 0;
    }
};

// The member order matters: reports is built before reportsProvided and outlives it, so the
// chooser is withdrawn before it is destroyed. The TDMENU rows give three top items, since USTMENU
// 0 and NULL both count as top. Item 2 is a child of item 1 with a command, and item 4's command
// is only spaces.
struct RightsHome : StdFormHome {
    CountingReports reports;
    ScopedService<ReportChooser> reportsProvided{reports};
    RightsHome()
    {
        makePeople(3);
        // Three top items; the first has a child.
        exec("INSERT INTO TDMENU (MENUID, FORMADI, CAPTION, USTMENU, KOMUT) VALUES "
             "(1, 'FKisi', 'Raporlar', 0, ''), (2, 'FKisi', 'Gunluk', 1, 'RaporAc(1)'), "
             "(3, 'FKisi', 'Islemler', 0, ''), (4, 'FKisi', 'Ozel', NULL, '  ')");
    }
    // Without this parameter every action and menu item stays enabled whatever the level.
    void rightsOn() { WriteParam("Yetkilendirme", QString::fromUtf8("Güvenlik Sistemi Devrede"), "1"); }
};

// The eight actions are checked in a fixed order, so the expected strings compare order as well as
// membership.
QString enabledActions(TFStdDev &form)
{
    QStringList on;
    for (QAction *a : {form.action("AEkle"), form.action("AYenile"), form.action("ASil"), form.action("ASec"),
                       form.action("ACogalt"), form.action("AYazdir"), form.action("AListele"), form.action("ADetay")})
        if (a->isEnabled())
            on << a->objectName();
    return on.join(' ');
}

// Gives each top menu bar item as its text followed by + when enabled and - when disabled.
QString enabledMenus(TFStdDev &form)
{
    QStringList on;
    for (QAction *a : form.formMenuBar()->actions())
        on << a->text() + (a->isEnabled() ? "+" : "-");
    return on.join(' ');
}

// With the rights system off, level 0 still enables everything, and no "User : " status line is
// written.
TEST(StdFormRights, RightsOffKeepsEverythingEnabledAtAnyLevel)
{
    RightsHome home;
    User().rightsLevel = 0;
    PersonForm form;
    ShowForm(form);
    EXPECT_EQ(enabledActions(form), "AEkle AYenile ASil ASec ACogalt AYazdir AListele ADetay");
    EXPECT_EQ(enabledMenus(form), "Raporlar+ Islemler+ Ozel+");
    EXPECT_FALSE(home.dialogs().lastStatus().startsWith("User : "));
}

// An empty shared_ptr in a ScopedService overrides a provider registered earlier, leaving no
// RecordHistory. Each listed action is visible only while a service that handles it is provided.
// The actions show and hide with the scope, without re-creating the form.
TEST(StdFormRights, ActionsOfAnAbsentServiceAreHiddenAndComeWithIt)
{
    StdFormHome home;
    home.makePeople(1);
    // The station's forms, registered by a test before, provide the record history.
    ScopedService<RecordHistory> noHistory(std::shared_ptr<RecordHistory>{});
    PersonForm form;
    ShowForm(form);
    const auto shown = [&form] {
        QStringList on;
        for (QAction *a : {form.action("AYazdir"), form.action("AExceleGonder"), form.action("ACopyClip"),
                           form.action("AYetkiler"), form.action("ADilTablo"), form.action("AEnglish"),
                           form.action("AKayitGecmisi"), form.action("AKayitGecmisi2")})
            if (a->isVisible())
                on << a->objectName();
        return on.join(' ');
    };
    EXPECT_EQ(shown(), "") << "nothing provides reports, exports, rights, translation or record history";
    EXPECT_FALSE(form.action("AYazdir")->isEnabled());
    {
        CountingReports reports;
        ScopedService<ReportChooser> provided(reports);
        EXPECT_EQ(shown(), "AYazdir");
        form.action("AYazdir")->trigger();
        EXPECT_EQ(reports.chosen, 1);
    }
    EXPECT_EQ(shown(), "") << "withdrawn with its scope";
    form.action("AYazdir")->trigger();
    {
        CountingHistory history;
        ScopedService<RecordHistory> provided(history);
        EXPECT_EQ(shown(), "AKayitGecmisi AKayitGecmisi2");
        form.action("AKayitGecmisi")->trigger();
        // The key passed is the focused record's ID, 1, together with the list's table name.
        EXPECT_EQ(history.opened, QStringList{"KISI 1"}) << "the focused record of the list's table";
    }
    EXPECT_EQ(shown(), "");
}

// With the rights system on and no USERD rows, the level alone decides. At level 2 adding is
// allowed but editing and deleting are not, and the status line names the user and both rights
// keys. At level 1 every action and menu item is disabled. A plain form's grid follows the same
// rights: inserting yes, editing and auto-edit no.
TEST(StdFormRights, WithoutARowTheLevelDecides)
{
    RightsHome home;
    home.rightsOn();
    User().rightsLevel = 2;
    PersonForm form;
    ShowForm(form);
    EXPECT_EQ(enabledActions(form), "AEkle ASec ACogalt AYazdir AListele ADetay");
    EXPECT_EQ(enabledMenus(form), "Raporlar+ Islemler+ Ozel+");
    EXPECT_TRUE(home.dialogs().texts("status").contains(
        QString::fromUtf8("User : RESEPSIYON    Form : Kişiler  ve  Kişiler Menu ")));
    EXPECT_FALSE(form.RightEdit);
    EXPECT_TRUE(form.RightAdd);

    User().rightsLevel = 1;
    PersonForm low;
    ShowForm(low);
    EXPECT_EQ(enabledActions(low), "");
    EXPECT_EQ(enabledMenus(low), "Raporlar- Islemler- Ozel-");

    // A plain form edits in its grid as far as the rights go: inserting yes, editing no.
    User().rightsLevel = 2;
    std::unique_ptr<TFStdDev> plain(TFStdDev::ForTable("KISI"));
    ShowForm(*plain);
    EXPECT_TRUE(plain->listGrid()->insertingAllowed());
    EXPECT_FALSE(plain->listGrid()->editingAllowed());
    EXPECT_FALSE(plain->dsDBGAutoEdit());
}

// Once USERD has rows for the form and its menu, they decide even at level 7. A nonzero value
// grants, including SIL -1, while 0 and a NULL YAZDIR deny. The menu row decides the top items by
// position.
TEST(StdFormRights, TheGroupsRowsDecideActionsAndMenuItems)
{
    RightsHome home;
    home.rightsOn();
    User().rightsLevel = 7;
    home.exec(
        QString::fromUtf8("INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR, DETAY) "
                          "VALUES ('RESEPSIYON', 'Kişiler', 1, 0, 1, -1, 1, 0, NULL, 1, 1), "
                          "('RESEPSIYON', 'Kişiler Menu', 1, 0, 1, 1, 1, 1, 1, 0, 1)"));
    PersonForm form;
    ShowForm(form);
    EXPECT_EQ(enabledActions(form), "AYenile ASil ASec AListele ADetay");
    // Item 0 by LISTE, 1 by EKLE, 2 by YENILE.
    EXPECT_EQ(enabledMenus(form), "Raporlar+ Islemler- Ozel+");
}

// Records the commands of the generated menu items.
struct MenuCommands : MenuCommandRunner {
    QStringList commands;
    void runCommand(TFStdDev &, const QString &command) override { commands << command; }
};

// A designed top menu with the same caption is reused, so the bar holds three items. Gunluk is
// added after the designed Elle. Triggering Gunluk runs its KOMUT; triggering Ozel, whose command
// is blank, records nothing.
TEST(StdFormRights, MenuComesFromTdmenuAndRunsItsCommands)
{
    RightsHome home;
    MenuCommands recorded;
    ScopedService<MenuCommandRunner> provided(recorded);
    QStringList &commands = recorded.commands;
    PersonForm form;
    // A designed menu item of the same caption is reused; its children come below it.
    QMenu *own = form.formMenuBar()->addMenu("Raporlar");
    own->addAction("Elle");
    ShowForm(form);
    ASSERT_EQ(form.formMenuBar()->actions().size(), 3);
    ASSERT_EQ(own->actions().size(), 2);
    EXPECT_EQ(own->actions().at(1)->text(), "Gunluk");
    own->actions().at(1)->trigger();
    form.formMenuBar()->actions().at(2)->trigger();
    EXPECT_EQ(commands, QStringList{"RaporAc(1)"}) << "a blank command does nothing";
    // Built again, the generated items are replaced, not doubled.
    form.BuildFormMenu();
    EXPECT_EQ(form.formMenuBar()->actions().size(), 3);
    EXPECT_EQ(own->actions().size(), 2);
}

// Designed items found by caption take on their TDMENU command: Islemler at the top, and Elle
// below Raporlar. After each rebuild one trigger must still run exactly one command per item, so
// the connections are not doubled. The designed item's own slot keeps firing, once per loop.
TEST(StdFormRights, ADesignedItemThatTdmenuReusesRunsItsCommandToo)
{
    RightsHome home;
    home.exec("UPDATE TDMENU SET KOMUT='IslemAc' WHERE MENUID=3");
    home.exec("INSERT INTO TDMENU (MENUID, FORMADI, CAPTION, USTMENU, KOMUT) VALUES (5, 'FKisi', 'Elle', 1, 'ElleAc')");
    MenuCommands recorded;
    ScopedService<MenuCommandRunner> provided(recorded);
    QStringList &commands = recorded.commands;
    PersonForm form;
    int ownRuns = 0;
    QAction *islemler = form.formMenuBar()->addAction("Islemler");
    islemler->setObjectName("mnuIslemler");
    QObject::connect(islemler, &QAction::triggered, [&ownRuns] { ++ownRuns; });
    QMenu *raporlar = form.formMenuBar()->addMenu("Raporlar");
    QAction *elle = raporlar->addAction("Elle");
    ShowForm(form);
    ASSERT_EQ(form.formMenuBar()->actions().size(), 3) << "Islemler and Raporlar reused, Ozel added";
    EXPECT_EQ(raporlar->actions().size(), 2) << "Elle reused below Raporlar, Gunluk added";
    for (int build = 0; build < 2; ++build) {
        commands.clear();
        islemler->trigger();
        elle->trigger();
        EXPECT_EQ(commands, QStringList({"IslemAc", "ElleAc"})) << "build " << build;
        form.BuildFormMenu();
    }
    EXPECT_EQ(ownRuns, 2) << "the designed item keeps doing its own work";
}

}   // namespace
