// Record editing in the standard form over real tables: add, edit, view, pick, clone, delete, save,
// cancel, navigation, required fields, the record-page grid and the detail page.
#include "stdformtest.h"

#include "core/datamodule/embeddeddatabase.h"
#include "core/dataset/ddsetmodel.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "ui/grid/gridtableview.h"
#include "core/stdforms/selectedkey.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

namespace {

// Clears the selection, then selects each listed row whole, through the index of its first column.
void selectRows(DataGrid &grid, const QVector<int> &rows)
{
    QItemSelectionModel *s = grid.tableView()->selectionModel();
    s->clearSelection();
    for (int r : rows)
        s->select(grid.model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

TEST(StdFormEditing, AddEditAndSaveGoThroughTheRecordPage)
{
    StdFormHome home;
    home.makePeople(3);
    PersonForm form;
    ShowForm(form);
    // AEkle switches to the record page in Insert state.
    form.action("AEkle")->trigger();
    ASSERT_EQ(form.activePage(), TFStdDev::RecordPage);
    ASSERT_EQ(form.listDataSet()->state(), TDDSet::State::Insert);
    TypeInto(form.EdAd, "Zeynep");
    TypeInto(form.EdSoyad, "Ak");
    form.action("AKaydet")->trigger();
    EXPECT_EQ(form.activePage(), TFStdDev::ListPage);
    EXPECT_EQ(form.afterSaveCalls, 1);
    // Three people exist, so the new record is numbered 4.
    EXPECT_EQ(home.scalar("SELECT AD || ' ' || SOYAD FROM KISI WHERE ID=4"), "Zeynep Ak") << "the counter numbered it";
    EXPECT_TRUE(SelectedKey().isEmpty()) << "a list form keeps SelectedKey alone";

    // Edit, also by a double click on a row. The new record stands where it was added, on top.
    EXPECT_EQ(form.listGrid()->cellText(0, "ID"), "4");
    // The new record sits on top, so the rows run 4, 1, 2, 3. Row 2 is therefore ID 2, and its
    // double click edits Ad2.
    form.listGrid()->setCurrentRow(2);
    emit form.listGrid()->rowDoubleClicked(2);
    ASSERT_EQ(form.listDataSet()->state(), TDDSet::State::Edit);
    EXPECT_EQ(form.EdAd->text(), "Ad2");
    TypeInto(form.EdAd, "Ayse");
    form.action("AKaydet")->trigger();
    EXPECT_EQ(home.scalar("SELECT AD FROM KISI WHERE ID=2"), "Ayse");

    // View: the record page without edit mode; typing changes nothing.
    form.action("AGor")->trigger();
    EXPECT_EQ(form.activePage(), TFStdDev::RecordPage);
    EXPECT_FALSE(form.dsDBGAutoEdit());
    EXPECT_TRUE(form.EdAd->isReadOnly());
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Browse);

    // Two saves, the insert and the edit, give two before-post and two after-post events. Show
    // events come first.
    const QStringList events = form.scriptEvents;
    EXPECT_EQ(events.mid(0, 2), (QStringList{"onFormBeforeShow", "onFormAfterShow"}));
    EXPECT_EQ(events.count("onRecordBeforePost"), 2);
    EXPECT_EQ(events.count("onRecordAfterPost"), 2);
}

TEST(StdFormEditing, ViewAndAddRefuseWhatTheListCannotDo)
{
    StdFormHome home;
    home.makePeople(0);
    PersonForm form;
    ShowForm(form);
    // With no rows, AYenile is disabled, and AGor shows Kayıt Yok! and stays on the list.
    EXPECT_FALSE(form.action("AYenile")->isEnabled());
    form.action("AGor")->trigger();
    EXPECT_EQ(home.dialogs().texts("error"), QStringList{QString::fromUtf8("Kayıt Yok!")});
    EXPECT_EQ(form.activePage(), TFStdDev::ListPage);

    // A read-only dataset disables AEkle once the actions update. Calling its slot directly still
    // refuses, with an info box, and leaves the dataset in Browse.
    form.listDataSet()->ReadOnly = true;
    form.updateActions();
    EXPECT_FALSE(form.action("AEkle")->isEnabled());
    form.AEkleExecute();
    EXPECT_EQ(home.dialogs().texts("info"), QStringList{"Sadece Okuma Modu Aktif"});
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Browse);
}

TEST(StdFormEditing, CloneCopiesTheRecordExceptKeysAndEmptyValues)
{
    StdFormHome home;
    home.exec(
        "CREATE TABLE KOPYA (IDNO NVARCHAR(10), AD NVARCHAR(20), MOTOIDX INT, ID INT, NOTU NVARCHAR(20), TUTAR FLOAT)");
    home.exec("INSERT INTO KOPYA VALUES ('K1', 'Deniz', 7, 8, NULL, 12.5)");
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("KOPYA"));
    ShowForm(*form);
    // The copy starts as an Insert, and its field values show which columns the clone skips.
    form->action("ACogalt")->trigger();
    TDDSet &ds = *form->listDataSet();
    ASSERT_EQ(ds.state(), TDDSet::State::Insert);
    EXPECT_TRUE(ds.FieldByName("IDNO").isNull()) << "a first field whose name holds ID";
    EXPECT_EQ(ds.AsString("AD"), "Deniz");
    EXPECT_TRUE(ds.FieldByName("MOTOIDX").isNull()) << "OTOID anywhere in the name";
    EXPECT_TRUE(ds.FieldByName("ID").isNull());
    EXPECT_TRUE(ds.FieldByName("NOTU").isNull());
    EXPECT_EQ(ds.FieldByName("TUTAR").toDouble(), 12.5);
    // Nothing is written until the save, after which two Deniz rows exist.
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KOPYA"), 1) << "the copy waits for a save";
    form->action("AKaydet")->trigger();
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KOPYA WHERE AD='Deniz'"), 2);
}

TEST(StdFormEditing, DeletingThreeSelectedRowsAsksOnceAndDeletesThemAll)
{
    StdFormHome home;
    home.makePeople(10);
    PersonForm form;
    ShowForm(form);
    // Rows 1, 3 and 5 are IDs 2, 4 and 6. One question covers all three; No deletes none.
    selectRows(*form.listGrid(), {1, 3, 5});
    home.dialogs().queueAnswer(false);
    form.action("ASil")->trigger();
    EXPECT_EQ(home.dialogs().texts("delete"),
              QStringList{QString::fromUtf8("3 Adet Seçili Kayıt Silinecektir. Emin misiniz ? ")});
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KISI"), 10);

    selectRows(*form.listGrid(), {1, 3, 5});
    home.dialogs().queueAnswer(true);
    // Yes deletes all three, so 10 becomes 7. The counter shows 7 after the slash, and the delete
    // events fire once per row.
    form.action("ASil")->trigger();
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KISI"), 7);
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KISI WHERE ID IN (2, 4, 6)"), 0);
    EXPECT_EQ(form.recordCounter()->text().section(" / ", 1), "7");
    EXPECT_EQ(form.scriptEvents.count("onRecordBeforeDelete"), 3);
    EXPECT_EQ(form.scriptEvents.count("onRecordAfterDelete"), 3);

    // One selected row: the focused row is selected with it.
    selectRows(*form.listGrid(), {0});
    // Row 3 is made current without changing the selection, so the count becomes 2: selected row 0
    // plus the focused row.
    form.listGrid()->tableView()->selectionModel()->setCurrentIndex(form.listModel()->index(3, 0),
                                                                    QItemSelectionModel::NoUpdate);
    home.dialogs().clear();
    home.dialogs().queueAnswer(false);
    form.action("ASil")->trigger();
    EXPECT_EQ(home.dialogs().texts("delete"),
              QStringList{QString::fromUtf8("2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? ")});
}

TEST(StdFormEditing, ADeleteBlockedByRelatedRowsNamesTheRelatedTable)
{
    StdFormHome home;
    // Foreign keys are enforced, and COCUK refers to ANA row 2.
    home.exec("PRAGMA foreign_keys = ON");
    home.exec("CREATE TABLE ANA (ANAID INTEGER PRIMARY KEY, ADI NVARCHAR(20))");
    home.exec("CREATE TABLE COCUK (COCUKID INTEGER PRIMARY KEY, ANAID INT REFERENCES ANA(ANAID))");
    home.exec("INSERT INTO ANA VALUES (1, 'bir'), (2, 'iki')");
    home.exec("INSERT INTO COCUK VALUES (1, 2)");
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("ANA"));
    ShowForm(*form);
    // Row 1 is ANAID 2, the referenced row. Its delete fails with a message naming COCUK, and both
    // the table and the list keep 2 rows.
    form->listGrid()->setCurrentRow(1);
    home.dialogs().queueAnswer(true);
    form->action("ASil")->trigger();
    EXPECT_EQ(home.dialogs().texts("error"),
              QStringList{QString::fromUtf8(
                  "Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: COCUK")});
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM ANA"), 2);
    EXPECT_EQ(form->listDataSet()->RecordCount(), 2);
}

TEST(StdFormEditing, SavingInAFormOpenedOnTheRecordPageEndsItWithTheKey)
{
    StdFormHome home;
    home.makePeople(3);
    {
        // Modal: the result is mrOk.
        PersonForm form;
        form.StartPage = TFStdDev::RecordPage;
        form.ShownModally = true;
        // Only ID 2 is read. The form is created, opened and put into Edit before exec, as an
        // opener on the record page does.
        form.listDataSet()->eFilter = "ID=2";
        form.ensureCreated();
        ASSERT_TRUE(form.listDataSet()->Open());
        ASSERT_TRUE(form.listDataSet()->Edit());
        // Runs once the form shows modally: it types and saves, which ends exec with Accepted and
        // leaves key 2 selected.
        WhenModalShown([&form](QWidget *) {
            TypeInto(form.EdSoyad, "Kaya");
            form.action("AKaydet")->trigger();
        });
        EXPECT_EQ(form.exec(), QDialog::Accepted);
        EXPECT_EQ(SelectedKey(), "2");
        EXPECT_EQ(home.scalar("SELECT SOYAD FROM KISI WHERE ID=2"), "Kaya");
    }
    {
        // Not modal: the form closes.
        SelectedKey().clear();
        PersonForm form;
        form.StartPage = TFStdDev::RecordPage;
        form.listDataSet()->eFilter = "ID=3";
        ShowForm(form);
        form.action("AYenile")->trigger();
        TypeInto(form.EdAd, "Can");
        form.action("AKaydet")->trigger();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(SelectedKey(), "3");
    }
}

TEST(StdFormEditing, PickingEndsTheFormWithResult99AndTheKey)
{
    StdFormHome home;
    home.makePeople(5);
    PersonForm form;
    form.SelectMode = true;
    form.ShownModally = true;
    // Row 2 is ID 3. ASec ends the modal pick with PickResult, sets RecordPicked, clears
    // SelectMode and selects key 3.
    WhenModalShown([&form](QWidget *) {
        form.listGrid()->setCurrentRow(2);
        form.action("ASec")->trigger();
    });
    EXPECT_EQ(form.exec(), TFStdDev::PickResult);
    EXPECT_EQ(SelectedKey(), "3");
    EXPECT_TRUE(form.RecordPicked);
    EXPECT_FALSE(form.SelectMode);
}

TEST(StdFormEditing, NavigationSavesFirstAndStaysPutWhenTheSaveFails)
{
    StdFormHome home;
    home.makePeople(4);
    PersonForm form;
    ShowForm(form);
    form.action("AYenile")->trigger();
    TypeInto(form.EdAd, "Birinci");
    // Moving while editing saves ID 1 first. The form then stands on RecNo 1, the second row,
    // which shows Ad2, still on the record page.
    form.action("ASonraki")->trigger();
    EXPECT_EQ(home.scalar("SELECT AD FROM KISI WHERE ID=1"), "Birinci");
    EXPECT_EQ(form.listDataSet()->RecNo(), 1);
    EXPECT_EQ(form.activePage(), TFStdDev::RecordPage) << "navigation keeps the page";
    EXPECT_EQ(form.EdAd->text(), "Ad2");
    EXPECT_FALSE(form.SaveFromNavigation);
    EXPECT_EQ(SelectedKey(), "1") << "a save for a navigation notes the key";

    // The database refuses a negative amount: the form stays on the record, still editing.
    form.listDataSet()->Edit();
    TypeInto(form.EdTutar, "-5");
    // The save fails, so the move is dropped: still RecNo 1, still editing, one error, and TUTAR
    // of ID 2 still 20.
    form.action("ASonraki")->trigger();
    EXPECT_EQ(form.listDataSet()->RecNo(), 1);
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Edit);
    EXPECT_FALSE(form.SaveFromNavigation);
    EXPECT_EQ(home.dialogs().texts("error").size(), 1);
    EXPECT_EQ(home.scalar("SELECT TUTAR FROM KISI WHERE ID=2"), "20");
    // AOnceki also tries the failing save first and so does not move either.
    form.action("AOnceki")->trigger();
    EXPECT_EQ(form.listDataSet()->RecNo(), 1) << "every move saves first";
}

TEST(StdFormEditing, RequiredFieldsStopAtTheFirstMissingOne)
{
    StdFormHome home;
    home.makePeople(1);
    // Required fields AD then SOYAD; the trailing comma adds no field.
    home.exec("INSERT INTO FORMLAR (FORMADI, ZORUNLUALAN) VALUES ('FKisi', 'AD,SOYAD,')");
    PersonForm form;
    ShowForm(form);
    form.action("AEkle")->trigger();
    // Each save stops at the first empty required field. The empty record reports Adı, and after
    // AD is typed it reports Soyadı, giving two messages in all. The record stays in Insert.
    form.action("AKaydet")->trigger();
    TypeInto(form.EdAd, "Ali");
    form.action("AKaydet")->trigger();
    const QString tail =
        QString::fromUtf8(" Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz");
    EXPECT_EQ(home.dialogs().texts("error"),
              (QStringList{QString::fromUtf8("Adı") + tail, QString::fromUtf8("Soyadı") + tail}));
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Insert);
    EXPECT_EQ(form.activePage(), TFStdDev::RecordPage);
    TypeInto(form.EdSoyad, "Veli");
    form.action("AKaydet")->trigger();
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KISI"), 2);
}

TEST(StdFormEditing, CancelAsksOnlyWhenSomethingChanged)
{
    StdFormHome home;
    home.makePeople(2);
    PersonForm form;
    ShowForm(form);
    // Unchanged: Kapat cancels silently, returns to the list and runs afterCancel once.
    form.action("AYenile")->trigger();
    form.action("Kapat")->trigger();
    EXPECT_TRUE(home.dialogs().boxes().isEmpty());
    EXPECT_EQ(form.activePage(), TFStdDev::ListPage);
    EXPECT_EQ(form.afterCancelCalls, 1);

    form.action("AYenile")->trigger();
    TypeInto(form.EdAd, "Degisti");
    // Changed: Kapat asks a yes/no warning, and No keeps the edit on the record page.
    home.dialogs().queueAnswer(false);
    form.action("Kapat")->trigger();
    ASSERT_EQ(home.dialogs().boxes().size(), 1);
    const ScriptedDialogs::Shown asked = home.dialogs().boxes().first();
    EXPECT_EQ(asked.kind, "warning-yesno");
    EXPECT_EQ(asked.caption, QString::fromUtf8("Kaydetmeden Çıkıyorsunuz !"));
    EXPECT_EQ(asked.text, QString::fromUtf8("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?"));
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Edit) << "No ends the cancel";
    EXPECT_EQ(form.activePage(), TFStdDev::RecordPage);

    // Yes reverts: both the database and the editor show Ad1 again.
    home.dialogs().queueAnswer(true);
    form.BtnVazgecClick();
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Browse);
    EXPECT_EQ(home.scalar("SELECT AD FROM KISI WHERE ID=1"), "Ad1");
    EXPECT_EQ(form.EdAd->text(), "Ad1");
}

TEST(StdFormEditing, AddingWhileEditingSavesFirstAndSaveAndNewStartsAnother)
{
    StdFormHome home;
    home.makePeople(2);
    PersonForm form;
    ShowForm(form);
    form.action("AYenile")->trigger();
    TypeInto(form.EdAd, "Yeni1");
    // AEkle while editing asks to save first. No keeps the edit; Yes saves Yeni1 and opens a new
    // Insert.
    home.dialogs().queueAnswer(false);
    form.action("AEkle")->trigger();
    EXPECT_EQ(
        home.dialogs().texts("confirm"),
        QStringList{QString::fromUtf8("Girdiğiniz bilgiler kaydedilerek yeni bir kayıt açılacaktır. Emin misiniz?")});
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Edit);
    home.dialogs().queueAnswer(true);
    form.action("AEkle")->trigger();
    EXPECT_EQ(home.scalar("SELECT AD FROM KISI WHERE ID=1"), "Yeni1");
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Insert);
    EXPECT_EQ(form.activePage(), TFStdDev::RecordPage);

    TypeInto(form.EdAd, "Ucuncu");
    // btnKaydetYeni saves Ucuncu and starts another Insert on the record page.
    form.action("btnKaydetYeni")->trigger();
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KISI WHERE AD='Ucuncu'"), 1);
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Insert);
    EXPECT_EQ(form.activePage(), TFStdDev::RecordPage);
}

TEST(StdFormEditing, ClosingOnTheRecordPageWithAnEditAsksAndSaves)
{
    StdFormHome home;
    home.makePeople(2);
    PersonForm form;
    ShowForm(form);
    form.action("AYenile")->trigger();
    TypeInto(form.EdAd, "Kapanis");
    // Closing with a pending edit asks first. No keeps the form open; yes saves Kapanis, then
    // closes and runs onFormBeforeClose.
    home.dialogs().queueAnswer(false);
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(home.dialogs().texts("confirm"),
              QStringList{QString::fromUtf8("Kaydetmeden kapatıyorsunuz. Emin misiniz?")});
    home.dialogs().queueAnswer(true);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(home.scalar("SELECT AD FROM KISI WHERE ID=1"), "Kapanis");
    EXPECT_TRUE(form.scriptEvents.contains("onFormBeforeClose"));

    // A pending change that cannot be saved is lost, with the message, and the form closes.
    PersonForm second;
    ShowForm(second);
    second.action("AYenile")->trigger();
    // A negative amount cannot be saved. After the yes, the form shows one info box ending with
    // the closing text, closes anyway, and TUTAR stays 10.
    TypeInto(second.EdTutar, "-1");
    home.dialogs().clear();
    home.dialogs().queueAnswer(true);
    second.close();
    EXPECT_FALSE(second.isVisible());
    const QStringList infos = home.dialogs().texts("info");
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(infos.at(0).endsWith(QString::fromUtf8(" : Form Kapanacaktır ! Kayıt Yapılamadı.")))
        << infos.at(0).toStdString();
    EXPECT_EQ(home.scalar("SELECT TUTAR FROM KISI WHERE ID=1"), "10");
}

// A form whose record page holds the notes of the person: rows that need the person's key.
class NotesForm : public PersonForm
{
public:
    NotesForm()
    {
        notes.eTableName = "KISINOT";
        // Rebuilt on every open from the focused person's ID, or 0 while the list dataset is
        // closed.
        notes.BeforeOpen = [this](TDDSet &ds) {
            ds.eFilter = "KISIID=" + QString::number(tDBG->Active() ? tDBG->FieldByName("ID").toLongLong() : 0);
            return true;
        };
        setRecordDataSet(&notes);
    }
    // Detaches notes in the destructor body, which runs before notes and then the base part are
    // destroyed.
    ~NotesForm() override { setRecordDataSet(nullptr); }
    TDDSet notes;
};

TEST(StdFormEditing, EnteringTheRecordGridSavesANewRecordFirst)
{
    StdFormHome home;
    home.makePeople(2);
    home.exec("CREATE TABLE KISINOT (KISINOTID INTEGER PRIMARY KEY, KISIID INT, NOTU NVARCHAR(50))");
    home.exec("INSERT INTO KISINOT VALUES (1, 1, 'not bir'), (2, 1, 'not iki')");
    NotesForm form;
    ShowForm(form);
    EXPECT_FALSE(form.recordGridBox()->isHidden());
    form.action("AYenile")->trigger();
    EXPECT_TRUE(form.notes.Active()) << "the record grid's rows are read while the record page shows";
    EXPECT_EQ(form.notes.RecordCount(), 2);
    // Cancelling the record page closes the notes dataset again.
    form.BtnVazgecClick();
    EXPECT_FALSE(form.notes.Active());

    form.action("AEkle")->trigger();
    EXPECT_EQ(QApplication::focusWidget(), form.EdAd) << "the record page starts at its first control";
    TypeInto(form.EdAd, "Yeni");
    // Focusing the record grid while inserting saves the new person first. The state goes to
    // Browse, and the grid's filter uses the new key 3, since two people existed.
    form.recordGrid()->tableView()->setFocus();
    Settle();
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Browse);
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KISI WHERE AD='Yeni'"), 1);
    EXPECT_EQ(form.notes.eFilter, "KISIID=3") << "the grid now reads the new record's rows";

    // A new record that cannot be saved stays in insert, with the message.
    form.BtnVazgecClick();
    form.action("AEkle")->trigger();
    // A negative amount makes that save fail: the record stays in Insert and one info box is
    // shown.
    TypeInto(form.EdTutar, "-3");
    form.recordGrid()->tableView()->setFocus();
    Settle();
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Insert);
    EXPECT_EQ(home.dialogs().texts("info").size(), 1);
}

TEST(StdFormEditing, RecordGridRowDeleteAsksFirst)
{
    StdFormHome home;
    home.makePeople(1);
    home.exec("CREATE TABLE KISINOT (KISINOTID INTEGER PRIMARY KEY, KISIID INT, NOTU NVARCHAR(50))");
    home.exec("INSERT INTO KISINOT VALUES (1, 1, 'not bir'), (2, 1, 'not iki')");
    NotesForm form;
    ShowForm(form);
    form.action("AGor")->trigger();
    // Row 1 of the record grid is note 2. After the yes, only note 1 is left.
    form.recordGrid()->setCurrentRow(1);
    home.dialogs().queueAnswer(true);
    form.action("ARecSatirSil")->trigger();
    EXPECT_EQ(home.dialogs().texts("delete"),
              QStringList{QString::fromUtf8("Seçili Satır Silinecektir ; Emin misiniz ?")});
    EXPECT_EQ(home.scalar("SELECT GROUP_CONCAT(KISINOTID) FROM KISINOT"), "1");
}

// Reservations with their guests on the detail page.
class ReservationForm : public TFStdDev
{
public:
    // The FORMLAR row for FRezervasyon adds the detail table REZKISI, linked by KNO, and a detail
    // caption filled from the focused KNO.
    ReservationForm()
    {
        setObjectName("FRezervasyon");
        setWindowTitle("Rezervasyonlar");
        tDBG->eTableName = "RES";
        tDBG->eOrder = "KNO";
    }
};

TEST(StdFormEditing, DetailPageShowsTheFocusedRowsDetailRows)
{
    StdFormHome home;
    home.exec("INSERT INTO FORMLAR (FORMADI, LBASLIK, DBASLIK, DETAYTABLO, DETAYKEY, MASTERKEY) "
              "VALUES ('FRezervasyon', 'Rezervasyonlar', 'Misafirler :KNO', 'REZKISI', 'KNO', 'KNO')");
    ReservationForm form;
    ShowForm(form);
    ASSERT_NE(form.detailPage(), nullptr);
    EXPECT_EQ(form.detailGridDataSet(), form.detailDataSet());
    EXPECT_EQ(form.detailDataSet()->eFilter, "KNO=:KNO");
    const auto guestsOf = [&home](const QString &kno) {
        return home.count("SELECT COUNT(*) FROM REZKISI WHERE KNO=" + kno);
    };
    const QString first = form.listDataSet()->AsString("KNO");
    form.action("ADetay")->trigger();
    ASSERT_EQ(form.activePage(), TFStdDev::DetailPage);
    EXPECT_EQ(form.detailDataSet()->RecordCount(), guestsOf(first));
    EXPECT_EQ(form.captionBar()->text(), "Misafirler " + first);
    EXPECT_FALSE(form.dateBar()->isHidden()) << "the date bar shows on the detail page";

    // Moving on the detail page moves the master row. The detail rows and the caption follow the
    // new KNO.
    form.action("ASonraki")->trigger();
    const QString second = form.listDataSet()->AsString("KNO");
    ASSERT_NE(second, first);
    EXPECT_EQ(form.detailDataSet()->RecordCount(), guestsOf(second));
    EXPECT_EQ(form.captionBar()->text(), "Misafirler " + second);
    // ASil on the detail page asks no question.
    form.action("ASil")->trigger();
    EXPECT_TRUE(home.dialogs().texts("yesno").isEmpty()) << "nothing is deleted from the detail page";

    // Kapat returns to the list and closes the detail dataset.
    form.action("Kapat")->trigger();
    EXPECT_EQ(form.activePage(), TFStdDev::ListPage);
    EXPECT_FALSE(form.detailDataSet()->Active());

    // Opened on the detail page, "back" ends the form with mrOk.
    ReservationForm modal;
    modal.StartPage = TFStdDev::DetailPage;
    modal.ShownModally = true;
    // Opened straight on the detail page, ADgeri ends exec with Accepted.
    WhenModalShown([&modal](QWidget *) { modal.action("ADgeri")->trigger(); });
    EXPECT_EQ(modal.exec(), QDialog::Accepted);
}

TEST(StdFormEditing, RecordPagePicture)
{
    StdFormHome home;
    home.makePeople(6);
    home.exec("CREATE TABLE KISINOT (KISINOTID INTEGER PRIMARY KEY, KISIID INT, NOTU NVARCHAR(50))");
    home.exec("INSERT INTO KISINOT VALUES (1, 2, 'Geç çıkış istiyor'), (2, 2, 'Havaalanı transferi')");
    home.exec("INSERT INTO FORMLAR (FORMADI, LBASLIK, KBASLIK) VALUES ('FKisi', 'Kişiler', 'Kişi Kartı')");
    NotesForm form;
    ShowForm(form, QSize(900, 520));
    // Person 2, who has two notes, is opened on the record page under the KBASLIK caption, for the
    // picture.
    form.action("ASonraki")->trigger();
    form.action("AYenile")->trigger();
    Settle();
    EXPECT_EQ(form.captionBar()->text(), QString::fromUtf8("Kişi Kartı"));
    SaveScreenshot(&form, "stdform_record");
    form.BtnVazgecClick();
}

}   // namespace

// "Kaydet" and closing store the value still being typed in a grid cell, as the grid shows it.
TEST(StdFormEditing, SaveAndCloseKeepWhatIsTypedInAnOpenCell)
{
    StdFormHome home;
    home.exec("CREATE TABLE KILIT (ODANO NVARCHAR(10) NOT NULL PRIMARY KEY, KAPIKILITODANO NVARCHAR(10), LOCKNO "
              "NVARCHAR(10))");
    for (const bool closeInsteadOfSave : {false, true}) {
        SCOPED_TRACE(closeInsteadOfSave ? "close" : "save");
        const QString room = closeInsteadOfSave ? "303" : "302";
        std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("KILIT"));
        ShowForm(*form);
        // No record page, so AEkle edits inline in the list grid, with an open cell editor.
        ASSERT_FALSE(form->hasRecordPage());
        form->action("AEkle")->trigger();
        Settle();
        ASSERT_EQ(form->listDataSet()->state(), TDDSet::State::Insert);
        GridTableView *table = form->listGrid()->tableView();
        ASSERT_TRUE(table->isEditing());
        // Types the room into ODANO, Tab, the room into KAPIKILITODANO, Tab, then room plus 0 into
        // LOCKNO without leaving the cell. For the save pass that gives 302, 302 and 3020.
        for (const QString &value : {room, room, room + "0"}) {
            QWidget *editor = QApplication::focusWidget();
            ASSERT_TRUE(qobject_cast<QLineEdit *>(editor));
            QTest::keyClicks(editor, value);
            if (value != room + "0")
                QTest::keyClick(editor, Qt::Key_Tab);
            Settle();
        }
        ASSERT_TRUE(table->isEditing()) << "the last value is still in its editor";
        // Save or close must first commit the open editor, so LOCKNO is stored as 3020, or 3030
        // when the form is closed.
        if (closeInsteadOfSave)
            form->close();
        else
            form->action("AKaydet")->trigger();
        Settle();
        EXPECT_EQ(home.scalar("SELECT LOCKNO FROM KILIT WHERE ODANO='" + room + "'"), room + "0");
    }
}
