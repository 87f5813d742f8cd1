// A form's stored script runs on the form's events: it reaches the form's actions, controls and list
// dataset by name; an error inside a routine is shown with its line and the form goes on (a record
// event cannot stop the post); a script that does not compile is shown and the form still opens;
// with design switched off for the station no script runs.
#include "stdformtest.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/services/services.h"
#include "ui/designer/formdesign.h"
#include "ui/designer/menucommandscript.h"
#include "ui/formscript/formscript.h"
#include "ui/stdforms/formopeners.h"
#include "ui/stdforms/formregistry.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The update only changes an existing row, so a first PersonForm is created and destroyed to make
// the FKisi row; SqlQuote turns the script into an SQL literal.
void storeScript(StdFormHome &home, const QString &script)
{
    {
        PersonForm first;   // makes the form's FORMLAR row
        first.ensureCreated();
    }
    home.exec(QStringLiteral("UPDATE FORMLAR SET FSCRIPT=") + SqlQuote(script)
              + QStringLiteral(" WHERE FORMADI='FKisi'"));
}

const char *const personScript = "procedure onFormBeforeShow;\n"
                                 "begin\n"
                                 "  AEkle.Caption := 'Yeni Kişi';\n"
                                 "  EdSoyad.Enabled := False;\n"
                                 "end;\n"
                                 "\n"
                                 "procedure onRecordBeforePost;\n"
                                 "begin\n"
                                 "  tDBG.FieldByName('AD').Value := AnsiUpperCase(tDBG.FieldByName('AD').Value);\n"
                                 "end;\n"
                                 "\n"
                                 "procedure onRecordAfterPost;\n"
                                 "var n: Integer;\n"
                                 "begin\n"
                                 "  n := 0;\n"
                                 "  WriteLn(10 div n);\n"
                                 "end;\n";

// Shows the person form, whose script reaches "name" on its line 3 while nothing provides it: one
// error, naming the line and saying so.
void expectNotAvailableOnLine3(StdFormHome &home, const char *name)
{
    PersonForm form;
    ShowForm(form);
    const QStringList errors = home.dialogs().texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral(", 3:"))
                && errors.first().contains(QLatin1String(name) + QStringLiteral(" is not available here")))
        << errors.first().toStdString();
}

}   // namespace

// The row added is read back as ID 3, after the two people made here.
TEST(FormScripts, RunOnTheFormsEventsAndTheirErrorsDoNotStopTheForm)
{
    StdFormHome home;
    home.makePeople(2);
    storeScript(home, QString::fromUtf8(personScript));
    PersonForm form;
    ShowForm(form);
    EXPECT_EQ(form.action("AEkle")->text(), QStringLiteral("Yeni Kişi"));
    EXPECT_FALSE(form.EdSoyad->isEnabled());

    form.action("AEkle")->trigger();
    // Typed in lower case; the before-post routine stores it as "İLKE", the i becoming the dotted
    // capital İ.
    TypeInto(form.EdAd, QStringLiteral("ilke"));
    form.action("AKaydet")->trigger();
    EXPECT_EQ(home.scalar("SELECT AD FROM KISI WHERE ID=3"), QStringLiteral("İLKE"))
        << "the script changed the row before it was stored, by the Turkish rules";
    // Only the after-post routine fails; the before-post change was already stored, so exactly one
    // error is expected.
    const QStringList errors = home.dialogs().texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("onRecordAfterPost"))) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("16:14: Division by zero"))) << errors.first().toStdString();
    EXPECT_EQ(form.activePage(), TFStdDev::ListPage) << "the save went on";
}

TEST(FormScripts, AScriptThatDoesNotCompileIsShownAndTheFormOpens)
{
    StdFormHome home;
    home.makePeople(1);
    storeScript(home, QStringLiteral("procedure onFormBeforeShow;\nbegin\n  AEkle.Caption := Yok;\nend;\n"));
    PersonForm form;
    ShowForm(form);
    EXPECT_TRUE(form.isVisible());
    const QStringList errors = home.dialogs().texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("3:20: Undeclared identifier: 'Yok'")))
        << errors.first().toStdString();
    // Nothing in the script ran, so the caption keeps its default.
    EXPECT_NE(form.action("AEkle")->text(), QStringLiteral("Yeni Kişi"));
}

TEST(FormScripts, NoScriptRunsWhenDesignIsOffForTheStationOrTheForm)
{
    StdFormHome home;
    home.makePeople(1);
    storeScript(home, QString::fromUtf8(personScript));
    // With the station switch off the script is not run; this form is destroyed at the end of the
    // block, before the switch is turned back on.
    WriteParam(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("0"));
    {
        PersonForm form;
        ShowForm(form);
        EXPECT_NE(form.action("AEkle")->text(), QStringLiteral("Yeni Kişi"));
    }
    WriteParam(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1"));
    // The station switch is on again, but this form's own TASARIMAKTIF is 0, which stops the
    // script just as well, with no error shown.
    home.exec(QStringLiteral("UPDATE FORMLAR SET TASARIMAKTIF=0 WHERE FORMADI='FKisi'"));
    PersonForm form;
    ShowForm(form);
    EXPECT_NE(form.action("AEkle")->text(), QStringLiteral("Yeni Kişi"));
    EXPECT_TRUE(home.dialogs().texts(QStringLiteral("error")).isEmpty());
}

TEST(FormDesigns, StoredControlsComeBackBoundPlacedAndInTheirParents)
{
    StdFormHome home;
    home.makePeople(2);
    storeScript(home,
                QStringLiteral("procedure onFormAfterShow;\nbegin\n  EdNot.Text := 'not ' + EdSoyad2.Text;\nend;\n"));
    // Row 1 names GBox as its parent though GBox is only made by row 7; row 3's choice list is
    // split on CR LF into three items; row 4's lookup statement is a DELETE; row 5's class is
    // unknown; row 7 has GORUNUR 0.
    const char *const rows[] = {
        // a text edit inside a panel made from a later row, bound to SOYAD
        "(1, 'FKisi', 'dsDBG', 'SOYAD', 'TcxDBTextEdit', 10, 20, 24, 150, 1, 2, NULL, NULL, 'EdSoyad2', 'GBox', NULL)",
        "(2, 'FKisi', NULL, NULL, 'TcxLabel', 5, 5, 18, 80, 1, 0, NULL, NULL, 'LblNot', NULL, 'Notlar')",
        "(3, 'FKisi', NULL, NULL, 'TcxDBComboBox', 40, 5, 24, 120, 1, 1, 'Tek\r\nÇift\r\nSüit', NULL, 'CbOda', NULL, "
        "NULL)",
        "(4, 'FKisi', NULL, NULL, 'TcxDBLookupComboBox', 70, 5, 24, 120, 1, 0, NULL, 'DELETE FROM KISI', 'CbSil', "
        "NULL, NULL)",
        "(5, 'FKisi', NULL, NULL, 'TUnknownWidget', 0, 0, 10, 10, 1, 0, NULL, NULL, 'Garip', NULL, NULL)",
        "(6, 'FKisi', NULL, NULL, 'TcxDBTextEdit', 100, 5, 24, 120, 1, 0, NULL, NULL, 'EdNot', NULL, NULL)",
        "(7, 'FKisi', NULL, NULL, 'TcxDBRadioGroup', 130, 5, 80, 200, 0, 0, NULL, NULL, 'GBox', NULL, 'Grup')",
    };
    for (const char *r : rows)
        home.exec(QStringLiteral(
                      "INSERT INTO FORMDETAY (FORMDETAYID, FORMADI, TABLOADI, ALANADI, CLASSNAME, UST, SOL, YUKSEKLIK, "
                      "GENISLIK, GORUNUR, SIRALAMA, SECIMLISTESI, LTABLOSQL, OBJEADI, PARENT, CAPTION) VALUES ")
                  + QString::fromUtf8(r));
    // The loader is declared before the form, so it is provided while the form is built and
    // outlives it.
    StoredFormDesigns designs;
    ScopedService<FormDesignLoader> provided(designs);
    PersonForm form;
    ShowForm(form);
    auto *edit = form.findChild<QLineEdit *>(QStringLiteral("EdSoyad2"));
    ASSERT_NE(edit, nullptr);
    auto *box = form.findChild<QWidget *>(QStringLiteral("GBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(edit->parentWidget(), box) << "parents are set after every row is made";
    // Row 1's UST 10, SOL 20, YUKSEKLIK 24 and GENISLIK 150 come back as QRect(20, 10, 150, 24):
    // SOL as x, UST as y, GENISLIK as width and YUKSEKLIK as height.
    EXPECT_EQ(edit->geometry(), QRect(20, 10, 150, 24));
    // GBox's GORUNUR of 0 leaves it hidden.
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("LblNot"))->text(), QStringLiteral("Notlar"));
    auto *combo = form.findChild<QComboBox *>(QStringLiteral("CbOda"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Çift"));
    EXPECT_EQ(form.findChild<QWidget *>(QStringLiteral("Garip")), nullptr) << "an unknown class is skipped";
    const QStringList errors = home.dialogs().texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1) << "the lookup that would delete is refused, the other rows load";
    EXPECT_TRUE(errors.first().contains(QStringLiteral("CbSil")));
    // The refused lookup never ran its DELETE, so both people remain.
    EXPECT_EQ(home.count(QStringLiteral("SELECT COUNT(*) FROM KISI")), 2);

    // Bound to the list: the current row's surname shows, and the script names the designed controls.
    EXPECT_EQ(edit->text(), form.listDataSet()->AsString(QStringLiteral("SOYAD")));
    // onFormAfterShow read EdSoyad2 after binding had filled it, so EdNot holds "not " followed by
    // the surname.
    EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("EdNot"))->text(), QStringLiteral("not ") + edit->text());
}

// Three stages on one script: no provider, then a provider with no FMain window, then a widget
// named FMain whose title and lblGuest label the script reads and writes.
TEST(FormScripts, FMainIsTheStationsMainWindowWithItsComponents)
{
    StdFormHome home;
    home.makePeople(1);
    storeScript(home,
                QStringLiteral("procedure onFormAfterShow;\nbegin\n  FMain.lblGuest.Caption := 'Oda ' + "
                               "FMain.Caption;\n  ShowMessage(FMain.lblGuest.Caption);\nend;\n"));
    // No provider (as in kartbasctl): the script says so with its line.
    expectNotAvailableOnLine3(home, "FMain");
    // Cleared between stages so each stage counts only its own errors.
    home.dialogs().clear();
    StationMainWindowScript station;
    ScopedService<MainWindowScript> provided(station);
    {
        // The provider finds no window named FMain yet.
        PersonForm form;
        ShowForm(form);
        EXPECT_EQ(home.dialogs().texts(QStringLiteral("error")).size(), 1);
    }
    home.dialogs().clear();
    // A plain widget named FMain with the title "212" is enough; the script sets its lblGuest to
    // "Oda " plus that title and shows the result.
    QWidget main;
    main.setObjectName(QStringLiteral("FMain"));
    main.setWindowTitle(QStringLiteral("212"));
    auto *guest = new QLabel(&main);
    guest->setObjectName(QStringLiteral("lblGuest"));
    PersonForm form;
    ShowForm(form);
    EXPECT_TRUE(home.dialogs().texts(QStringLiteral("error")).isEmpty())
        << home.dialogs().texts(QStringLiteral("error")).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(guest->text(), QStringLiteral("Oda 212"));
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")), QStringList{QStringLiteral("Oda 212")});

    // The main window's own script reaches its components through FMain too.
    home.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI, TASARIMAKTIF, FSCRIPT) VALUES ('FMain', 1, "
                             "'procedure onFormAfterShow; begin FMain.EdAd.Enabled := False; end;')"));
    // This form is renamed FMain, so it loads the FMain row's script, and its own EdAd is reached
    // as FMain.EdAd.
    PersonForm console;
    console.setObjectName(QStringLiteral("FMain"));
    ShowForm(console);
    EXPECT_FALSE(console.EdAd->isEnabled());
    EXPECT_TRUE(home.dialogs().texts(QStringLiteral("error")).isEmpty())
        << home.dialogs().texts(QStringLiteral("error")).join(QLatin1Char('\n')).toStdString();
}

TEST(FormScripts, FCSROpensAFormThroughTheStationsOpener)
{
    StdFormHome home;
    home.makePeople(1);
    storeScript(home, QStringLiteral("procedure onFormAfterShow;\nbegin\n  FCSR('FOdalar', 1);\nend;\n"));
    {
        // No opener (as in kartbasctl): the script says so with its line.
        ScopedService<ScriptFormOpener> none(std::shared_ptr<ScriptFormOpener>{});
        expectNotAvailableOnLine3(home, "FCSR");
    }
    home.dialogs().clear();
    struct Opened : ScriptFormOpener {
        QStringList forms;
        void openForm(const QString &formName, int mode, QWidget *caller) override
        {
            // Records "name mode caller"; the caller is the form that ran the script, or "-" if
            // none was given.
            forms << QStringLiteral("%1 %2 %3").arg(formName).arg(mode).arg(caller ? caller->objectName() : "-");
        }
    } opener;
    ScopedService<ScriptFormOpener> provided(opener);
    PersonForm form;
    ShowForm(form);
    EXPECT_EQ(opener.forms, QStringList{"FOdalar 1 FKisi"}) << "by name and mode, over the calling form";
    EXPECT_TRUE(home.dialogs().texts(QStringLiteral("error")).isEmpty())
        << home.dialogs().texts(QStringLiteral("error")).join(QLatin1Char('\n')).toStdString();
}

TEST(FormScripts, MenuCommandsRunAsScriptsOfTheirForm)
{
    StdFormHome home;
    home.makePeople(2);
    home.exec(QStringLiteral("INSERT INTO TDMENU (MENUID, FORMADI, CAPTION, USTMENU, KOMUT) VALUES "
                             "(1, 'FKisi', 'Islemler', 0, ''), "
                             "(2, 'FKisi', 'Soyad', 1, 'ShowMessage(tDBG.FieldByName(''SOYAD'').Value); "
                             "EdAd.Enabled := False'), "
                             "(3, 'FKisi', 'Temizle', 1, 'var n: Integer;\nbegin\n  n := 0;\n  "
                             "FSDM.DB.Execute(''DELETE FROM KISI WHERE ID='' + IntToStr(1 div n));\nend.'), "
                             "(4, 'FKisi', 'Bozuk', 1, 'ShowMessage(Yok)')"));
    ScriptMenuCommandRunner runner;
    ScopedService<MenuCommandRunner> provided(runner);
    PersonForm form;
    ShowForm(form);
    QMenu *menu = nullptr;
    // The command menu is found by its top item's text in the form's menu bar.
    for (QAction *a : form.formMenuBar()->actions())
        if (a->text() == QLatin1String("Islemler"))
            menu = a->menu();
    ASSERT_NE(menu, nullptr);
    // Only the three child rows become actions; the top row becomes the menu itself.
    ASSERT_EQ(menu->actions().size(), 3);
    menu->actions().at(0)->trigger();
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")), QStringList{QStringLiteral("Soyad1")})
        << "statements alone run as the form's script";
    EXPECT_FALSE(form.EdAd->isEnabled());

    menu->actions().at(1)->trigger();
    menu->actions().at(2)->trigger();
    const QStringList errors = home.dialogs().texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 2) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.at(0).contains(QStringLiteral("FKisi menu command, 4:"))
                && errors.at(0).contains(QStringLiteral("Division by zero")))
        << errors.at(0).toStdString();
    // In "ShowMessage(Yok)" the name starts at column 13.
    EXPECT_TRUE(errors.at(1).contains(QStringLiteral("1:13: Undeclared identifier: 'Yok'")))
        << errors.at(1).toStdString() << ": the column as the item's text has it";
    // The DELETE in the second command never ran, so both people remain and the form stays open.
    EXPECT_EQ(home.count(QStringLiteral("SELECT COUNT(*) FROM KISI")), 2);
    EXPECT_TRUE(form.isVisible());
}

TEST(FormScripts, AScriptThatRunsTooLongStopsAtTheStationsBudgetAndTheFormOpens)
{
    StdFormHome home;
    home.makePeople(1);
    storeScript(home,
                QStringLiteral("procedure onFormAfterShow;\nvar n: Integer;\nbegin\n  n := 0;\n  while True do\n"
                               "    n := n + 1;\nend;\n"));
    // The step budget is written before the form opens, so the endless loop in onFormAfterShow is
    // stopped after 5000 steps.
    WriteParam(QStringLiteral("Tasarim"), QStringLiteral("Betik Adim Siniri"), QStringLiteral("5000"));
    PersonForm form;
    ShowForm(form);
    EXPECT_TRUE(form.isVisible());
    const QStringList errors = home.dialogs().texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("more than 5000 steps"))) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("onFormAfterShow, 5:"))
                || errors.first().contains(QStringLiteral("onFormAfterShow, 6:")))
        << "the line the loop stood on: " << errors.first().toStdString();
}

// A script's FCSR is the menus' FCSR: a form row whose CLASSNAME names a form class opens that class,
// not a plain list of the table.
TEST(FormScripts, FcsrOpensTheClassTheFormsRowNames)
{
    StdFormHome home;
    home.makePeople(1);
    // A static, so the capture-less factory can count the forms it makes; it is reset because it
    // keeps its value across runs.
    static int made;
    made = 0;
    // The registry instance is shared by the whole process, so the class is added only if an
    // earlier run has not already added it.
    if (!FormClassRegistry::instance().contains(QStringLiteral("TFGunlukTest")))
        FormClassRegistry::instance().add(QStringLiteral("TFGunlukTest"), [](QWidget *parent) {
            ++made;
            auto *w = new QWidget(parent);
            w->setObjectName(QStringLiteral("FGunlukTest"));
            return w;
        });
    // This row ties the form name to the registered class, which FCSR must follow instead of
    // opening a plain list of the table.
    home.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI, CLASSNAME) VALUES ('FGunlukTest', 'TFGunlukTest')"));
    storeScript(home, QStringLiteral("procedure onFormAfterShow;\nbegin\n  FCSR('FGunlukTest', 0);\nend;\n"));
    // The station's opener: the menus' FCSR.
    struct AsTheMenus : ScriptFormOpener {
        // Forwards to the free FCSR with the calling form, the same path the menus take.
        void openForm(const QString &formName, int mode, QWidget *caller) override { FCSR(formName, mode, caller); }
    } opener;
    ScopedService<ScriptFormOpener> provided(opener);
    PersonForm form;
    ShowForm(form);
    EXPECT_EQ(made, 1) << "the class of the row was opened";
    EXPECT_TRUE(home.dialogs().texts(QStringLiteral("error")).isEmpty())
        << home.dialogs().texts(QStringLiteral("error")).join(QLatin1Char('\n')).toStdString();
}
