/*
 * Tests the user-definition and group-definition forms against a seeded station database, from
 * their lists and lookups to saving, deleting, rights rows and the rights checks on opening.
 * UserFormHome seeds the USER table with two users and two rows the forms treat as groups (nonzero
 * YGRUBU). It also adds three branches with a store each and rights rows in USERD, and each test
 * builds it before the form it drives. Answers to the form's dialogs are queued on home.dialogs()
 * before the action that asks, and the texts each dialog kind showed are read back afterwards.
 * Outcomes are checked in the database through home.scalar. rowOf and selectRow put both the grid
 * and the data set on a given code.
 */
#include "stdformtest.h"

#include "ui/app/stationforms.h"
#include "core/datamodule/paramstore.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "ui/security/tfuser.h"
#include "ui/security/tfusergrup.h"
#include "ui/stdforms/formopeners.h"
#include "ui/stdforms/formservices.h"
#include "ui/stdforms/listexporter.h"
#include "core/stdforms/selectedkey.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Users, groups, three branches with a store each beside the demo hotel's, and rights rows.
struct UserFormHome : StdFormHome {
    // Forms are registered first so that opening by class name works in the dialog tests.
    UserFormHome()
    {
        RegisterStationForms();
        // Clearing USER leaves exactly these four rows, so list counts and orders are exact. USERD
        // gets four rows: two for ALI, one each for VELI and RESEPSIYON, so deleting ALI leaves
        // two.
        exec("DELETE FROM [USER]");
        exec("INSERT INTO [USER] (KODU, ADI, SIFRESI, YETKISI, GRUBU, YGRUBU, ONBURO) VALUES "
             "('VELI', 'Veli', 'GIZLI1', 3, NULL, 0, 1), ('ALI', 'Ali', 'GIZLI2', 3, 'RESEPSIYON', NULL, 0), "
             "('RESEPSIYON', 'Resepsiyon', NULL, 2, NULL, 1, 1), ('MUHASEBE', 'Muhasebe', NULL, 5, NULL, -1, 0)");
        exec("INSERT INTO SUBELER (SUBEID, SUBEKODU, SUBEADI) VALUES (2, 'A', 'Şube A'), (3, 'B', 'Şube B'), "
             "(4, 'C', 'Şube C')");
        exec("INSERT INTO DEPO (DEPOID, KODU, ADI, SUBEID) VALUES (2, 'DA', 'Depo A', 2), (3, 'DB', 'Depo B', 3), "
             "(4, 'DC', 'Depo C', 4)");
        exec("INSERT INTO USERD (KODU, FORM, LISTE) VALUES ('ALI', 'Odalar', 1), ('ALI', 'Kasa', 1), "
             "('VELI', 'Odalar', 1), ('RESEPSIYON', 'Odalar', 0)");
    }
    // The text of every item in index order, including an empty first item when the box has one.
    QStringList boxItems(QComboBox *box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // WriteOnly without Text writes the bytes as given, so callers choose "\r\n" or "\n" line
    // ends. A failed ASSERT returns from this helper only, and the file is closed and flushed when
    // f goes out of scope.
    void writeUsersCfg(const QByteArray &text)
    {
        QFile f(file("Users.Cfg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

// A linear scan of the list data set by KODU, returning the first matching row or -1 when the code
// is absent.
int rowOf(TFStdDev &form, const QString &code)
{
    TDDSet *ds = form.listDataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (ds->ValueAt(r, ds->FieldIndex("KODU")).toString() == code)
            return r;
    return -1;
}

// Both the grid's current row and the data set cursor are moved, so the form's actions and the
// tests' reads of listDataSet() see the same record.
void selectRow(TFStdDev &form, const QString &code)
{
    const int row = rowOf(form, code);
    ASSERT_GE(row, 0) << code.toStdString();
    form.listGrid()->setCurrentRow(row);
    form.listDataSet()->MoveTo(row);
}

// Types any text as key presses (Turkish letters have no key of their own on the test keyboard).
void TypeText(QLineEdit *e, const QString &text)
{
    // The field is cleared first; Key_unknown with a text makes QLineEdit insert that text, so
    // each character is typed whether or not the keyboard has a key for it.
    TypeInto(e, QString());
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

}   // namespace

TEST(UserForm, ListsUsersOnlyWithTheDesignedColumnsAndNoPassword)
{
    UserFormHome home;
    TFUser form;
    ShowForm(form, QSize(1000, 620));
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Kullanıcı Tanımları"));
    TDDSet *ds = form.listDataSet();
    QStringList codes;
    for (int r = 0; r < ds->RecordCount(); ++r)
        codes << ds->ValueAt(r, ds->FieldIndex("KODU")).toString();
    // Of the four USER rows, only ALI and VELI count as users.
    EXPECT_EQ(codes, (QStringList{"ALI", "VELI"})) << "groups are not listed; ordered by code";

    DataGrid *grid = form.listGrid();
    const QStringList shown = grid->visibleFields();
    for (const char *f : {"KODU", "ADI", "GOREVI", "DEPT", "YETKISI", "DIL", "GRUBU", "SKODU", "YGRUBU", "SUBEID",
                          "ONBURO", "SATINALMA"})
        EXPECT_TRUE(shown.contains(f)) << f;
    for (const char *f : {"SIFRESI", "USERID", "DEPOID"})
        EXPECT_FALSE(shown.contains(f)) << f;
    EXPECT_EQ(grid->column("GRUBU").field.displayCaption(), QString::fromUtf8("Yetki Grubu"));
    // The password column is absent from the list, but the record page edits it with masked echo.
    EXPECT_EQ(form.edtSIFRESI->echoMode(), QLineEdit::Password);

    // The lookups: groups by code with the group's name beside, languages, branches "code name".
    EXPECT_EQ(home.boxItems(form.cbGRUBUL), (QStringList{"", "MUHASEBE", "RESEPSIYON"}));
    EXPECT_TRUE(home.boxItems(form.cbSUBEKODUL).contains(QString::fromUtf8("A Şube A")));
    EXPECT_TRUE(home.boxItems(form.cbLDIL).contains("ENGLISH"));
    selectRow(form, "ALI");
    // AYenile opens the selected record for editing; Settle lets queued events fill the record
    // page before it is read.
    form.action("AYenile")->trigger();
    Settle();
    EXPECT_EQ(form.cbGRUBUL->currentText(), "RESEPSIYON");
    EXPECT_EQ(form.lblGRUPADI->text(), "Resepsiyon");
    EXPECT_EQ(form.edtSIFRESI->text(), "GIZLI2") << "the password is edited (masked) on the record page";
    SaveScreenshot(&form, "kullanici-tanimlari");
    // The edit is cancelled so the test leaves the record unchanged.
    form.BtnVazgecClick();
}

TEST(UserForm, NewUserStartsAtLevelSevenWithoutGroupCardAndIsAuditedWithoutItsPassword)
{
    UserFormHome home;
    // The signed-in code is lowercase, which the audit must accept; LOG is emptied so every
    // counted row below comes from this save.
    home.dm()->DB->eUserCode = "ali";
    home.exec("DELETE FROM LOG");
    TFUser form;
    ShowForm(form, QSize(1000, 620));
    form.action("AEkle")->trigger();
    Settle(5);
    // A new record starts at level 7 and is not a group.
    EXPECT_EQ(form.listDataSet()->FieldByName("YETKISI").toInt(), 7);
    EXPECT_FALSE(form.listDataSet()->FieldByName("YGRUBU").toBool());
    EXPECT_FALSE(form.chkYGRUBU->isChecked());
    EXPECT_EQ(form.focusWidget(), form.edtKODU) << "the cursor goes to Kodu";
    // Typed in lowercase: the stored row is found under 'ÇAĞRI', and the password is stored as
    // 'PAROLA'.
    TypeText(form.edtKODU, QString::fromUtf8("çağrı"));   // capitals, as the sign-in turns them
    TypeText(form.edtADI, QString::fromUtf8("Çağrı Öztürk"));
    TypeInto(form.edtSIFRESI, "parola");
    form.action("AKaydet")->trigger();
    Settle();
    EXPECT_EQ(home.scalar("SELECT ADI || '/' || YETKISI || '/' || YGRUBU || '/' || SIFRESI FROM [USER] WHERE "
                          "KODU='ÇAĞRI'"),
              QString::fromUtf8("Çağrı Öztürk/7/0/PAROLA"));
    EXPECT_NE(home.scalar("SELECT COUNT(*) FROM LOG WHERE [TABLE]='USER'"), "0") << "the new user is audited";
    // No log column checked here may hold the stored password text.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM LOG WHERE DEGISIKLIK LIKE '%PAROLA%' OR ICERIK1 LIKE '%PAROLA%'"), "0");
}

// Choosing the branches A and B offers only their stores; the pick lists "code name" of each branch.
TEST(UserForm, BranchesLimitTheStoreList)
{
    UserFormHome home;
    TFUser form;
    ShowForm(form, QSize(1000, 620));
    // Five items: the empty choice, the existing ANA DEPO and the three seeded stores.
    EXPECT_EQ(home.boxItems(form.cbDEPOL), (QStringList{"", "ANA DEPO", "Depo A", "Depo B", "Depo C"}));
    selectRow(form, "VELI");
    form.action("AYenile")->trigger();
    // One answer per checklist line, in the order the lines are listed.
    home.dialogs().queueAnswer(QVariantList{false, true, true, false});   // MRK, A, B, C
    form.btnSKODU->click();
    EXPECT_EQ(home.dialogs().texts("checklist").value(0),
              QString::fromUtf8("MRK MERKEZ\nA Şube A\nB Şube B\nC Şube C"));
    // Picked codes are stored comma-wrapped, with leading and trailing commas.
    EXPECT_EQ(form.edtSKODU->text(), ",A,B,");
    // Only stores whose SUBEID belongs to branches A (2) and B (3) remain.
    EXPECT_EQ(home.boxItems(form.cbDEPOL), (QStringList{"", "Depo A", "Depo B"}));

    // A cancelled pick keeps the branches; an emptied text offers every store again.
    home.dialogs().queueAnswer(QVariant());
    form.btnSKODU->click();
    EXPECT_EQ(form.edtSKODU->text(), ",A,B,");
    // Emptying the branch text brings back all five store items.
    TypeInto(form.edtSKODU, "");
    EXPECT_EQ(home.boxItems(form.cbDEPOL).size(), 5);
    TypeInto(form.edtSKODU, ",B,");
    // With ",B," only Depo B (DEPOID 3) follows the empty item. setCurrentIndex does not emit
    // activated, so the signal is sent by hand as a user's choice would send it.
    form.cbDEPOL->setCurrentIndex(1);
    emit form.cbDEPOL->activated(1);
    form.action("AKaydet")->trigger();
    EXPECT_EQ(home.scalar("SELECT SKODU || '/' || DEPOID FROM [USER] WHERE KODU='VELI'"), ",B,/3");
}

TEST(UserForm, PrintingIsRefusedAndNothingIsPrinted)
{
    UserFormHome home;
    TFUser form;
    ShowForm(form);
    bool previewShown = false;
    // Any modal window is closed at once; the flag records whether it was a print preview.
    WhenModalShown([&](QWidget *w) {
        previewShown = qobject_cast<QPrintPreviewDialog *>(w) != nullptr;
        w->close();
    });
    form.action("AListele")->trigger();
    form.action("AYazdir")->trigger();
    // Many event rounds run so that a deferred preview would still have appeared before the check.
    Settle(20);
    EXPECT_FALSE(previewShown);
    EXPECT_EQ(home.dialogs().texts("info"),
              (QStringList{QString::fromUtf8("Güvenlik Açısından Bu Bilgiler Yazdırılamaz"),
                           QString::fromUtf8("Güvenlik Açısından Bu Bilgiler Yazdırılamaz")}));
}

TEST(UserForm, DeletingAUserTakesItsRightsRows)
{
    UserFormHome home;
    TFUser form;
    ShowForm(form);
    selectRow(form, "ALI");
    // Declined at the second question: nothing goes, and the user is told.
    home.dialogs().queueAnswer(true);
    home.dialogs().queueAnswer(false);
    form.action("ASil")->trigger();
    EXPECT_EQ(home.dialogs().texts("error"), QStringList{QString::fromUtf8("İşlem iptal Edildi")});
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD WHERE KODU='ALI'"), "2");
    // The user is selected again before the second attempt so the delete acts on ALI.
    selectRow(form, "ALI");
    home.dialogs().queueAnswer(true);
    home.dialogs().queueAnswer(true);
    form.action("ASil")->trigger();
    EXPECT_EQ(home.dialogs().texts("delete").last(),
              QString::fromUtf8("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM [USER] WHERE KODU='ALI'"), "0");
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD WHERE KODU='ALI'"), "0");
    // Of the four seeded rights rows, ALI's two are gone and the two of VELI and RESEPSIYON
    // remain.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD"), "2") << "other users' rows stay";
    EXPECT_EQ(form.listDataSet()->RecordCount(), 1);
}

// "Grup": a user with a group opens that group's record; a user without one picks a group.
TEST(UserForm, GroupButtonOpensTheGroupOrPicksOne)
{
    UserFormHome home;
    TFUser form;
    ShowForm(form);
    selectRow(form, "ALI");
    QString opened;
    WhenModalShown([&](QWidget *w) {
        if (auto *g = qobject_cast<TFUserGrup *>(w))
            opened = g->listDataSet()->AsString("KODU") + "@" + QString::number(g->activePage());
        // The answer is queued before closing, since closing the group form asks whether to leave
        // without saving.
        home.dialogs().queueAnswer(true);   // closed without saving
        w->close();
    });
    form.btnGrup->click();
    // ALI's group RESEPSIYON opens on page 1, its record page.
    EXPECT_EQ(opened, "RESEPSIYON@1");

    selectRow(form, "VELI");
    form.action("AYenile")->trigger();
    // Without a group, the group form opens as a picker; choosing MUHASEBE with ASec returns it to
    // the user record.
    WhenModalShown([&](QWidget *w) {
        auto *g = qobject_cast<TFUserGrup *>(w);
        ASSERT_TRUE(g);
        const int row = rowOf(*g, "MUHASEBE");
        g->listGrid()->setCurrentRow(row);
        g->listDataSet()->MoveTo(row);
        g->action("ASec")->trigger();
    });
    form.btnGrup->click();
    EXPECT_EQ(form.listDataSet()->AsString("GRUBU"), "MUHASEBE");
    EXPECT_EQ(form.lblGRUPADI->text(), "Muhasebe");

    // Cancelling the record drops the picked group; a cancelled pick changes nothing.
    home.dialogs().queueAnswer(true);
    form.BtnVazgecClick();
    EXPECT_EQ(home.scalar("SELECT IFNULL(GRUBU, '') FROM [USER] WHERE KODU='VELI'"), "");
    selectRow(form, "VELI");
    ASSERT_EQ(form.listDataSet()->AsString("GRUBU"), "");
    form.action("AYenile")->trigger();
    // Closing the picker without a choice leaves GRUBU empty and the record still in Edit state.
    WhenModalShown([](QWidget *w) { w->close(); });
    form.btnGrup->click();
    EXPECT_EQ(form.listDataSet()->AsString("GRUBU"), "");
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Edit);
}

TEST(GroupForm, RecordPageRightsRowsAndBulkCommands)
{
    UserFormHome home;
    TFUserGrup form;
    ShowForm(form, QSize(1000, 700));
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Grup Tanımları"));
    EXPECT_EQ(form.listDataSet()->RecordCount(), 2) << "groups only";
    // The level box holds the levels 0 to 7, one per index.
    EXPECT_EQ(form.cbYETKISI->count(), 8);
    EXPECT_EQ(form.cbYETKISI->itemText(7), "7");
    EXPECT_EQ(form.moduleBoxes.size(), 8) << "one box per module column of the table";

    // Users.Cfg missing: the message of the form-name list.
    selectRow(form, "RESEPSIYON");
    form.action("AGor")->trigger();
    Settle();
    ASSERT_EQ(form.activePage(), TFStdDev::RecordPage);
    EXPECT_EQ(form.listDataSet()->AsString("KODU"), "RESEPSIYON");
    EXPECT_EQ(form.rightsDataSet()->RecordCount(), 1) << "the group's own rows";
    EXPECT_EQ(form.recordGrid()->column("FORM").field.displayCaption(), QString::fromUtf8("Form Adı"));
    form.btnModuller->click();
    EXPECT_TRUE(home.dialogs().texts("error").value(0).startsWith(
        QString::fromUtf8("Modül Tanımlama Dosyası Users.Cfg Bulunamıyor")));

    // Level 2: list and add, no edit or delete, the rest granted; a form with a row is left alone.
    home.writeUsersCfg("Odalar\r\n\r\nKişiler\r\n");
    form.btnModuller->click();
    // The digits follow LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, DETAY, RAPOR: at level 2,
    // "110011111" grants list and add, withholds edit and delete, and grants the rest.
    EXPECT_EQ(home.scalar("SELECT group_concat(FORM || ':' || LISTE || EKLE || YENILE || SIL || SEC || COGALT || "
                          "YAZDIR || DETAY || RAPOR, '|') FROM (SELECT * FROM USERD WHERE KODU='RESEPSIYON' AND "
                          "FORM<>'Odalar' ORDER BY FORM)"),
              QString::fromUtf8("Kişiler:110011111|Kişiler Menu:111111111"));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD WHERE KODU='RESEPSIYON' AND FORM LIKE 'Odalar%'"), "1");
    // The existing Odalar row plus the two new ones make three.
    ASSERT_EQ(form.rightsDataSet()->RecordCount(), 3);
    SaveScreenshot(&form, "grup-tanimlari");

    // Take all rights of the focused row, then give them back; the row moves on each time.
    const int row = [&] {
        TDDSet *r = form.rightsDataSet();
        for (int i = 0; i < r->RecordCount(); ++i)
            if (r->ValueAt(i, r->FieldIndex("FORM")).toString() == QString::fromUtf8("Kişiler"))
                return i;
        return -1;
    }();
    ASSERT_GE(row, 0);
    form.recordGrid()->setCurrentRow(row);
    form.btnKaldir->click();
    // The four sampled columns show that every right of the row was taken.
    EXPECT_EQ(home.scalar("SELECT LISTE || EKLE || SIL || RAPOR FROM USERD WHERE FORM='Kişiler'"), "0000");
    form.recordGrid()->setCurrentRow(row);
    form.btnVer->click();
    EXPECT_EQ(home.scalar("SELECT LISTE || EKLE || SIL || RAPOR FROM USERD WHERE FORM='Kişiler'"), "1111");
}

TEST(GroupForm, NewGroupIsARightsGroup)
{
    UserFormHome home;
    TFUserGrup form;
    ShowForm(form, QSize(1000, 700));
    form.action("AEkle")->trigger();
    Settle();
    // A new record on this form starts as a group.
    EXPECT_TRUE(form.chkYGRUBU->isChecked());
    TypeInto(form.edtKODU, "KAT");
    // Index 4 holds level 4, which the saved "4/1" confirms.
    form.cbYETKISI->setCurrentIndex(4);
    emit form.cbYETKISI->activated(4);
    // Rights rows wait for the group to be saved.
    form.btnModuller->click();
    EXPECT_EQ(home.dialogs().texts("info"), QStringList{QString::fromUtf8("Önce grubu kaydediniz")});
    form.action("AKaydet")->trigger();
    EXPECT_EQ(home.scalar("SELECT YETKISI || '/' || YGRUBU FROM [USER] WHERE KODU='KAT'"), "4/1");
    // Opened for editing (as "Grup" of the user list opens it) but unchanged, the group counts as saved.
    home.writeUsersCfg("Odalar\n");
    selectRow(form, "KAT");
    form.action("AYenile")->trigger();
    form.btnModuller->click();
    // The message count stays at one, so no new refusal was shown; the two rows are Odalar and its
    // Menu row.
    EXPECT_EQ(home.dialogs().texts("info").size(), 1);
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM USERD WHERE KODU='KAT'"), "2");
}

// Opening the user list as a dialog: rights level 5 first, then the list right (page 0) or the edit
// right (another page).
TEST(UserForm, OpenedAsADialog)
{
    UserFormHome home;
    User().rightsLevel = 4;
    // A result of 0 means the form was not opened; at level 4 the level check refuses first.
    EXPECT_EQ(OpenFormAsDialog("TFUser", 0), 0);
    EXPECT_EQ(home.dialogs().texts("error"), QStringList{QString::fromUtf8("Yetki Seviyeniz 4 ten büyük olmalıdır")});

    User().rightsLevel = 7;
    WriteParam("Yetkilendirme", "Güvenlik Sistemi Devrede", "1");
    // The list right is granted and the edit right withheld, so page 1 (edit) is refused and page
    // 0 opens.
    home.exec("INSERT INTO USERD (KODU, FORM, LISTE, YENILE) VALUES ('RESEPSIYON', 'Kullanıcı Tanımları', 1, 0)");
    EXPECT_EQ(OpenFormAsDialog("TFUser", 1), 0);
    EXPECT_EQ(home.dialogs().texts("info"),
              QStringList{QString::fromUtf8(
                  "RESEPSIYON Kodlu Grup veya Kullanicinin Kullanıcı Tanımları Formunu Acma Yetkisi Yok")});
    QString shown;
    WhenModalShown([&](QWidget *w) {
        if (auto *u = qobject_cast<TFUser *>(w))
            shown = u->objectName() + "@" + QString::number(u->activePage());
        w->close();
    });
    OpenFormAsDialog("TFUser", 0);
    // The form's object name is FUser, shown on the list page.
    EXPECT_EQ(shown, "FUser@0");
    // Without WHERE, every USERD row swaps to no list right and an edit right, so page 0 is now
    // refused and no window appears.
    home.exec("UPDATE USERD SET LISTE=0, YENILE=1");
    shown.clear();
    EXPECT_EQ(OpenFormAsDialog("TFUser", 0), 0);
    EXPECT_TRUE(shown.isEmpty());
    WriteParam("Yetkilendirme", "Güvenlik Sistemi Devrede", "0");
}

// The user form is for rights level 5 and above however it is reached, and a level-1 user who has it
// in front of him pastes no user: the paste needs the add and edit rights, and with them the write of
// USER still refuses below level 5.
TEST(UserForm, ALowLevelUserReachesNoUserFormAndPastesNoUser)
{
    UserFormHome home;
    // The station's list exporter is installed only for this test's scope.
    ScopedService<ListExporter> exporter(std::make_shared<StationListExporter>());
    WriteParam("Yetkilendirme", "Güvenlik Sistemi Devrede", "1");
    User().rightsLevel = 1;
    const QString lowLevel = QString::fromUtf8("Yetki Seviyeniz 4 ten büyük olmalıdır");
    // Both the direct open and the pick open are refused at level 1, each with the same message.
    EXPECT_EQ(OpenFormClass("TFUser", 0, true), 0);
    EXPECT_EQ(OpenForPick("TFUser"), 0);
    EXPECT_EQ(home.dialogs().texts("error"), QStringList({lowLevel, lowLevel}));

    const auto pasteHack = [&](TFUser &form) {
        // A header line and one data row, tab-separated; the queued answers are a transfer code
        // and a confirmation, in that order.
        QApplication::clipboard()->setText("KODU\tADI\tSIFRESI\tYETKISI\nHACK\tHacker\tX\t7");
        home.dialogs().clear();
        home.dialogs().queueAnswer(QString("123"));
        home.dialogs().queueAnswer(true);
        form.findChild<QAction *>("mnuListeyiClipboardYapistir")->trigger();
        Settle();
    };
    {
        TFUser form;
        ShowForm(form, QSize(1000, 620));
        // The paste action follows the add right's state; it is triggered directly anyway, and the
        // form's own rights check must answer.
        EXPECT_FALSE(form.findChild<QAction *>("mnuListeyiClipboardYapistir")->isEnabled()) << "as Ekle";
        pasteHack(form);
        EXPECT_EQ(home.dialogs().texts("info"), QStringList{QString::fromUtf8("Bu İşlemi Yapmak İçin Yetkiniz Yok !")});
        EXPECT_EQ(home.dialogs().texts("password"), QStringList()) << "no transfer code is asked";
    }
    home.exec(QString::fromUtf8("INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE) VALUES ('RESEPSIYON', "
                                "'Kullanıcı Tanımları', 1, 1, 1)"));
    TFUser form;
    ShowForm(form, QSize(1000, 620));
    pasteHack(form);
    ASSERT_EQ(home.dialogs().texts("error").size(), 1);
    EXPECT_EQ(home.dialogs().texts("error").at(0), "2. satır: " + lowLevel);
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM [USER] WHERE KODU='HACK'"), "0");
    WriteParam("Yetkilendirme", "Güvenlik Sistemi Devrede", "0");
}

// The record page shows the rights level; a new user starts at the default, never above the level of
// the administrator who makes it, and no user is stored above it.
TEST(UserForm, TheRecordPageShowsTheLevelAndNoUserIsStoredAboveOnesOwn)
{
    UserFormHome home;
    User().rightsLevel = 5;
    TFUser form;
    ShowForm(form, QSize(1000, 620));
    form.action("AEkle")->trigger();
    Settle(5);
    EXPECT_TRUE(form.cbYETKISI->isVisible());
    // The new user's level starts at the creator's own level 5, below the usual default of 7.
    EXPECT_EQ(form.cbYETKISI->currentText(), "5");
    TypeText(form.edtKODU, "YENI");
    const auto choose = [&](int level) {
        // Items carry their level as data, so findData picks the item by level rather than by
        // position.
        form.cbYETKISI->setCurrentIndex(form.cbYETKISI->findData(level));
        emit form.cbYETKISI->activated(form.cbYETKISI->currentIndex());
    };
    choose(7);
    form.action("AKaydet")->trigger();
    Settle();
    // Level 7 is above the creator's 5: the save fails with one error and no row is written.
    ASSERT_EQ(home.dialogs().texts("error").size(), 1);
    EXPECT_TRUE(home.dialogs().texts("error").at(0).startsWith(
        QString::fromUtf8("Kendi yetki seviyenizden yüksek bir kullanıcı veya grup değiştirilemez")));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM [USER] WHERE KODU='YENI'"), "0");
    choose(3);
    SaveScreenshot(&form, "kullanici-yetkisi");
    form.action("AKaydet")->trigger();
    Settle();
    EXPECT_EQ(home.scalar("SELECT YETKISI FROM [USER] WHERE KODU='YENI'"), "3");
}
