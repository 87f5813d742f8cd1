// The standard list form's list page over real tables: opening, the re-query and its row cap, the
// grid's filter and sort turned into SQL, the date bar, counter, titles, pages and the column layout.
#include "stdformtest.h"

#include "core/datamodule/embeddeddatabase.h"
#include "core/datamodule/paramstore.h"
#include "core/dataset/ddsetmodel.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "ui/grid/gridheader.h"
#include "ui/grid/gridtableview.h"
#include "core/stdforms/selectedkey.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

namespace {

// Clears the filter editor of the field's column with select-all plus Delete, types the text and
// commits it with Return, as a user would. An empty text therefore leaves the editor empty. Settle
// lets the queued work run before the caller checks the form. A failed ASSERT_NE here returns only
// from this helper, not from the test.
void typeFilter(TFStdDev &form, const QString &field, const QString &text)
{
    QLineEdit *editor = form.listGrid()->header()->filterEditor(form.listGrid()->columnOf(field));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
}

// The x coordinate is the middle of the section: its viewport position plus half its width, so a
// click hits the column even after scrolling or resizing. The y of 8 pixels stays on the caption
// line.
QPoint headerPoint(DataGrid &grid, const QString &field)
{
    GridHeader *h = grid.header();
    const int logical = grid.columnOf(field);
    // The caption line at the header's top; the filter row lies below it.
    return QPoint(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, 8);
}

// Thirty rows under a cap of 12 leave 12 records read, with the first one current. The counter
// therefore reads "1 / 12". The FORMLAR row written on this first opening keeps the cap in
// MAXKAYIT and the design switch on.
TEST(StdFormList, OpensATableCappedAndCounts)
{
    StdFormHome home;
    home.makePeople(30);
    home.setRowCap(12);
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("KISI"));
    ShowForm(*form);
    ASSERT_TRUE(form->listDataSet()->Active());
    EXPECT_EQ(form->listDataSet()->RecordCount(), 12);
    EXPECT_EQ(form->recordCounter()->text(), "1 / 12");
    EXPECT_EQ(form->captionBar()->text(), "KISI Listesi");
    EXPECT_EQ(form->activePage(), TFStdDev::ListPage);
    // The first opening made the form's row with the standard cap and the caption as every title.
    EXPECT_EQ(
        home.scalar("SELECT MAXKAYIT || '|' || LBASLIK || '|' || KBASLIK || '|' || TASARIMAKTIF || '|' || ETABLENAME "
                    "FROM FORMLAR WHERE FORMADI='KISI'"),
        "12|KISI Listesi|KISI Listesi|1|KISI");
}

// AFilitre compares the conditions it would use with those of the last opening and re-opens only
// on a change. beforeOpenCalls counts the openings. The row inserted after the show stays unseen
// until GridFilterSql changes. The second trigger of each pair must add nothing.
TEST(StdFormList, FilteringTwiceWithTheSameConditionsReopensNothing)
{
    StdFormHome home;
    home.makePeople(5);
    PersonForm form;
    ShowForm(form);
    ASSERT_EQ(form.listDataSet()->RecordCount(), 5);
    // The baseline is taken after the show, so only the openings caused below are compared.
    const int opens = form.beforeOpenCalls;
    home.exec("INSERT INTO KISI (ID, AD) VALUES (6, 'Yeni')");
    form.action("AFilitre")->trigger();
    form.action("AFilitre")->trigger();
    EXPECT_EQ(form.beforeOpenCalls, opens);
    EXPECT_EQ(form.listDataSet()->RecordCount(), 5) << "the list keeps its rows";

    // A changed condition re-opens, once.
    form.GridFilterSql = "(ID > 0)";
    form.action("AFilitre")->trigger();
    form.action("AFilitre")->trigger();
    EXPECT_EQ(form.beforeOpenCalls, opens + 1);
    EXPECT_EQ(form.listDataSet()->RecordCount(), 6);
}

// With 40 rows and a cap of 12, a filter-row entry becomes a LIKE condition with a trailing %, and
// eTop empties while it is in force. The search then reaches rows that the capped first read never
// held. Clearing the text drops the condition and puts the cap back in eTop.
TEST(StdFormList, TypingInTheFilterRowSearchesTheWholeTableAndClearingBringsTheCapBack)
{
    StdFormHome home;
    home.makePeople(40);
    home.setRowCap(12);
    PersonForm form;
    ShowForm(form);
    ASSERT_EQ(form.listDataSet()->RecordCount(), 12);

    typeFilter(form, "SOYAD", "Soyad3");
    // The exact SQL the filter row builds for the text, leading space and double spaces included.
    EXPECT_EQ(form.GridFilterSql, " (SOYAD  LIKE  'Soyad3%')");
    EXPECT_TRUE(form.listDataSet()->eTop.isEmpty());
    // Soyad3 and Soyad30..39: rows beyond the cap are found.
    EXPECT_EQ(form.listDataSet()->RecordCount(), 11);
    // The current record after the re-query is the first match.
    EXPECT_EQ(form.listDataSet()->AsString("SOYAD"), "Soyad3");

    typeFilter(form, "SOYAD", "%");
    EXPECT_EQ(form.listDataSet()->RecordCount(), 40) << "% alone lists every row with no cap";

    // An empty entry removes the condition rather than searching for an empty string.
    typeFilter(form, "SOYAD", "");
    EXPECT_TRUE(form.GridFilterSql.isEmpty());
    EXPECT_EQ(form.listDataSet()->eTop, "12");
    EXPECT_EQ(form.listDataSet()->RecordCount(), 12);
    EXPECT_EQ(form.recordCounter()->text(), "1 / 12");
}

// TUTAR is the amount column. A text such as "on" cannot become a condition on it, so
// GridFilterSql stays empty and, the conditions being unchanged, no opening happens.
TEST(StdFormList, AFilterValueThatDoesNotFitItsColumnReadsNothingAgain)
{
    StdFormHome home;
    home.makePeople(3);
    PersonForm form;
    ShowForm(form);
    const int opens = form.beforeOpenCalls;
    typeFilter(form, "TUTAR", "on");
    EXPECT_EQ(form.beforeOpenCalls, opens);
    EXPECT_TRUE(form.GridFilterSql.isEmpty());
}

// Sorting goes to SQL instead of to the rows already read. The first click sets eOrder to the
// column, and the second turns it to DESC. The statement carries ORDER BY, so the database orders
// the whole table before the cap of 10 takes the first rows.
TEST(StdFormList, ClickingAHeaderOrdersTheWholeTableBySql)
{
    StdFormHome home;
    home.makePeople(30);
    home.setRowCap(10);
    PersonForm form;
    ShowForm(form);
    GridHeader *h = form.listGrid()->header();
    // headerPoint aims at the caption line; a click lower down would land in the filter editor
    // instead of sorting.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, headerPoint(*form.listGrid(), "TUTAR"));
    Settle();
    EXPECT_EQ(form.listDataSet()->eOrder, "TUTAR");
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, headerPoint(*form.listGrid(), "TUTAR"));
    Settle();
    EXPECT_EQ(form.listDataSet()->eOrder, "TUTAR DESC");
    EXPECT_TRUE(form.listDataSet()->CommandText.contains("ORDER BY TUTAR DESC"))
        << form.listDataSet()->CommandText.toStdString();
    // The highest amount of the whole table, not of the first ten rows read.
    EXPECT_EQ(form.listDataSet()->AsString("ID"), "30");
    // The grid's first row and the dataset's current record are the same record after the
    // re-query.
    EXPECT_EQ(form.listGrid()->cellText(0, "ID"), "30");
    EXPECT_EQ(form.listDataSet()->RecordCount(), 10);

    // Taking every sort off leaves the last order in force.
    form.listGrid()->setSortColumns({}, true);
    EXPECT_EQ(form.listDataSet()->eOrder, "TUTAR DESC");
}

// PersonForm names TARIH on its date bar, and showing the form writes it to TARIHALANI of its
// FORMLAR row. The range is added only when both boxes hold a valid date, as a BETWEEN of both
// days at midnight. While the range is in force eTop is empty, as with the filter row.
TEST(StdFormList, DateBarAddsItsRangeOnlyWhenBothBoxesHoldADate)
{
    StdFormHome home;
    home.makePeople(28);
    PersonForm form;
    ShowForm(form);
    // The form names its date field on the date bar; the row learned it.
    EXPECT_EQ(form.Settings.dateField, "TARIH");
    EXPECT_EQ(home.scalar("SELECT TARIHALANI FROM FORMLAR WHERE FORMADI='FKisi'"), "TARIH");
    EXPECT_FALSE(form.dateBar()->isHidden());
    // No tag: both boxes empty, no condition.
    EXPECT_FALSE(TFStdDev::dateOf(form.firstDateBox()).isValid());
    form.action("AFilitre")->trigger();
    EXPECT_TRUE(form.DateRangeSql.isEmpty());
    EXPECT_EQ(form.listDataSet()->RecordCount(), 28);

    // Only the first box is set here; AFilitre must still leave DateRangeSql empty.
    TFStdDev::setDateOf(form.firstDateBox(), QDate(2026, 3, 2));
    form.action("AFilitre")->trigger();
    EXPECT_TRUE(form.DateRangeSql.isEmpty()) << "one box alone adds nothing";
    TFStdDev::setDateOf(form.lastDateBox(), QDate(2026, 3, 4));
    form.action("AFilitre")->trigger();
    // Both dates are written with a time of 00:00:00, so the last day counts only at its midnight.
    EXPECT_EQ(form.DateRangeSql, "(TARIH BETWEEN '2026-03-02 00:00:00' AND '2026-03-04 00:00:00')");
    EXPECT_EQ(form.listDataSet()->RecordCount(), 3);
    EXPECT_TRUE(form.listDataSet()->eTop.isEmpty());

    // A first date after the last one moves the last date with it.
    TFStdDev::setDateOf(form.firstDateBox(), QDate(2026, 3, 10));
    EXPECT_EQ(TFStdDev::dateOf(form.lastDateBox()), QDate(2026, 3, 10));
    // Changing the dates re-queries nothing until AFilitre.
    EXPECT_EQ(form.listDataSet()->RecordCount(), 3);
}

// The date bar's "tag" property picks the default range filled in at creation. Tag 1 gives a
// single day, 2 the whole month of that day, 3 the whole year, and 0 leaves both boxes empty. The
// dates are compared exactly, so they depend on the day the test setup runs under.
TEST(StdFormList, DateBarTagsGiveTheirDefaultRange)
{
    struct Case {
        int tag;
        QDate first, last;
    } cases[] = {
        {1, QDate(2026, 3, 5), QDate(2026, 3, 5)},
        {2, QDate(2026, 3, 1), QDate(2026, 3, 31)},
        {3, QDate(2026, 1, 1), QDate(2026, 12, 31)},
        {0, QDate(), QDate()},
    };
    StdFormHome home;
    home.makePeople(2);
    for (const Case &c : cases) {
        PersonForm form;
        // The tag is set before ensureCreated, so creation reads it when filling the boxes.
        form.firstDateBox()->setProperty("tag", c.tag);
        form.ensureCreated();
        EXPECT_EQ(TFStdDev::dateOf(form.firstDateBox()), c.first) << c.tag;
        EXPECT_EQ(TFStdDev::dateOf(form.lastDateBox()), c.last) << c.tag;
    }
}

// The counter reads "current / total". AEkle adds a pending record that counts in both numbers, 13
// / 13, and sets the first status panel. BtnVazgecClick cancels it, returns to the record current
// before, 1 / 12, and empties the panel. AYenile puts the record in edit and the panel shows the
// edit text.
TEST(StdFormList, CounterWhileInsertingIntoTwelveRows)
{
    StdFormHome home;
    home.makePeople(12);
    PersonForm form;
    ShowForm(form);
    form.action("ASonKayit")->trigger();
    EXPECT_EQ(form.recordCounter()->text(), "12 / 12");
    form.action("AIlkKayit")->trigger();
    EXPECT_EQ(form.recordCounter()->text(), "1 / 12");
    form.action("AEkle")->trigger();
    EXPECT_EQ(form.recordCounter()->text(), "13 / 13");
    EXPECT_EQ(form.statusPanel(0)->text(), QString::fromUtf8("Yeni Kayıt"));
    form.BtnVazgecClick();
    EXPECT_EQ(form.recordCounter()->text(), "1 / 12");
    EXPECT_EQ(form.statusPanel(0)->text(), "");
    form.action("AYenile")->trigger();
    EXPECT_EQ(form.statusPanel(0)->text(), QString::fromUtf8("Düzelt"));
}

// A form made by ForTable has no record controls and no detail table, so both pages are removed
// and ADetay stays on the list. Editing then happens in the grid, and AYenile enters Edit in the
// grid's table view.
TEST(StdFormList, PagesThatNothingFillsArePrunedAndTheListIsEditedInTheGrid)
{
    StdFormHome home;
    home.makePeople(3);
    std::unique_ptr<TFStdDev> plain(TFStdDev::ForTable("KISI"));
    ShowForm(*plain);
    EXPECT_EQ(plain->detailPage(), nullptr);
    EXPECT_EQ(plain->recordPage(), nullptr);
    plain->action("ADetay")->trigger();
    EXPECT_EQ(plain->activePage(), TFStdDev::ListPage);
    // Add and edit happen in the list grid, which allows it by the rights.
    EXPECT_TRUE(plain->listGrid()->editingAllowed());
    EXPECT_TRUE(plain->listGrid()->insertingAllowed());
    EXPECT_TRUE(plain->dsDBGAutoEdit());
    plain->action("AYenile")->trigger();
    EXPECT_EQ(plain->listDataSet()->state(), TDDSet::State::Edit);
    EXPECT_TRUE(plain->listGrid()->tableView()->isEditing());
    // Cancels the pending grid edit so the form ends without an open edit.
    plain->BtnVazgecClick();

    // A form with its own record controls keeps its record page; one whose settings name a detail
    // table keeps the detail page.
    home.exec(
        "INSERT INTO FORMLAR (FORMADI, DETAYTABLO, DETAYKEY, MASTERKEY) VALUES ('FKisi', 'ODALAR', 'ODANO', 'ODANO')");
    PersonForm person;
    ShowForm(person);
    EXPECT_NE(person.recordPage(), nullptr);
    EXPECT_NE(person.detailPage(), nullptr);
    EXPECT_FALSE(person.listGrid()->editingAllowed());
    EXPECT_TRUE(person.recordGridBox()->isHidden()) << "the record grid shows only with a dataset";

    // The record-page switch keeps an empty record page.
    home.exec("INSERT INTO FORMLAR (FORMADI, KAYITSAYFASIAKTIF) VALUES ('ODALAR', 1)");
    std::unique_ptr<TFStdDev> kept(TFStdDev::ForTable("ODALAR"));
    ShowForm(*kept);
    EXPECT_NE(kept->recordPage(), nullptr);
}

// What Esc does on the record page depends on StartPage. Started on the list, Esc returns to the
// list, and a second Esc there closes the form. Started on the record page, Esc closes the form
// straight away. While a record is being edited, Esc goes to the control and neither switches page
// nor closes.
TEST(StdFormList, EscOnTheRecordPageFollowsTheStartPage)
{
    StdFormHome home;
    home.makePeople(3);
    {
        PersonForm form;
        ShowForm(form);
        form.action("AGor")->trigger();
        ASSERT_EQ(form.activePage(), TFStdDev::RecordPage);
        PressKey(form.EdAd, Qt::Key_Escape);
        EXPECT_EQ(form.activePage(), TFStdDev::ListPage);
        EXPECT_TRUE(form.isVisible());
        PressKey(form.listGrid()->tableView(), Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible()) << "Esc on the list page closes the form";
    }
    {
        PersonForm form;
        form.StartPage = TFStdDev::RecordPage;
        ShowForm(form);
        ASSERT_EQ(form.activePage(), TFStdDev::RecordPage);
        EXPECT_TRUE(form.dsDBGAutoEdit());
        PressKey(form.EdAd, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    }
    {
        // While editing, Esc belongs to the control.
        PersonForm form;
        ShowForm(form);
        form.action("AYenile")->trigger();
        PressKey(form.EdAd, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.activePage(), TFStdDev::RecordPage);
    }
}

// Home and End move the dataset and the grid's current row together. With 8 rows, End gives the
// zero-based RecNo 7. Ctrl+Delete must neither ask anything nor delete a row.
TEST(StdFormList, KeysOfTheListPage)
{
    StdFormHome home;
    home.makePeople(8);
    PersonForm form;
    ShowForm(form);
    form.listGrid()->tableView()->setFocus();
    QTest::keyClick(form.listGrid()->tableView(), Qt::Key_End);
    EXPECT_EQ(form.listDataSet()->RecNo(), 7);
    EXPECT_EQ(form.listGrid()->currentRow(), 7);
    QTest::keyClick(form.listGrid()->tableView(), Qt::Key_Home);
    EXPECT_EQ(form.listDataSet()->RecNo(), 0);
    // Ctrl+Delete is swallowed: nothing is deleted or asked.
    QTest::keyClick(form.listGrid()->tableView(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(home.dialogs().boxes().isEmpty());
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM KISI"), 8);
    // Enter on the record page moves to the next control.
    form.action("AYenile")->trigger();
    form.EdAd->setFocus();
    QTest::keyClick(form.EdAd, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.EdSoyad);
    // Ctrl+Insert on the record page saves and starts a new record.
    form.EdSoyad->end(false);
    QTest::keyClicks(form.EdSoyad, "X");
    QTest::keyClick(form.EdSoyad, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(home.scalar("SELECT SOYAD FROM KISI WHERE ID=1"), "Soyad1X");
    // After the post, Ctrl+Insert leaves the dataset inserting a new record.
    EXPECT_EQ(form.listDataSet()->state(), TDDSet::State::Insert);
}

// DBASLIK is expanded by replacing each :FIELD with that field's value in the current record.
// ASonraki moves to the second record, and the caption bar then shows the detail title expanded
// for it. AGor switches the caption to KBASLIK.
TEST(StdFormList, DetailTitleTakesTheCurrentRecordsValues)
{
    StdFormHome home;
    home.makePeople(3);
    home.exec(
        "INSERT INTO FORMLAR (FORMADI, LBASLIK, KBASLIK, DBASLIK) VALUES ('FKisi', 'Kişiler', 'Kişi', 'Oda :ODANO')");
    PersonForm form;
    ShowForm(form);
    EXPECT_EQ(form.captionBar()->text(), QString::fromUtf8("Kişiler"));
    // Right after opening the first record is current, so :ODANO gives its value.
    EXPECT_EQ(form.ExpandDetailTitle(), "Oda 101");
    form.action("ASonraki")->trigger();
    EXPECT_EQ(form.captionBar()->text(), "Oda 102") << "the next record writes the detail title";
    form.Settings.detailTitle = "Oda :YOKALAN ve :AD";
    // An unknown field such as :YOKALAN expands to nothing, leaving two spaces. :AD takes the
    // second record's value because ASonraki moved there.
    EXPECT_EQ(form.ExpandDetailTitle(), "Oda  ve Ad2");
    form.action("AGor")->trigger();
    EXPECT_EQ(form.captionBar()->text(), QString::fromUtf8("Kişi"));
}

// The FORMLAR row sizes the window and relabels controls. A WIDTH of 80 leaves the width given
// before creation, while 800 is applied; HEIGHT 700 is applied. ETIKETLER holds name=text pairs,
// each ended by ';'. LCount gets "Say", and the final pair with no ';' after it is not applied.
// WSTATE 2 maximizes the window.
TEST(StdFormList, WindowSizeStateAndLabelsComeFromTheRow)
{
    StdFormHome home;
    home.makePeople(1);
    home.exec("INSERT INTO FORMLAR (FORMADI, WSTATE, WIDTH, HEIGHT, ETIKETLER) "
              "VALUES ('FKisi', 1, 80, 700, 'EdAd=Ad Alanı;LCount=Say;mnuRecInfo=yok')");
    {
        PersonForm form;
        // The size is set before ensureCreated, so the test shows which values from the row
        // replace it.
        form.resize(640, 480);
        form.ensureCreated();
        EXPECT_EQ(form.width(), 640) << "WIDTH 80 is ignored";
        EXPECT_EQ(form.height(), 700);
        EXPECT_EQ(form.countLabel()->text(), "Say");
        EXPECT_EQ(form.recordCounter()->text(), "0/0") << "the last pair lacks its ';'";
    }
    home.exec("UPDATE FORMLAR SET WIDTH=800 WHERE FORMADI='FKisi'");
    {
        PersonForm form;
        form.ensureCreated();
        EXPECT_EQ(form.width(), 800) << "WIDTH 800 is applied";
    }
    home.exec("UPDATE FORMLAR SET WSTATE=2 WHERE FORMADI='FKisi'");
    PersonForm form;
    form.ensureCreated();
    EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMaximized));
}

// AShowSQL joins three parts with '\r': the list statement, the detail part and a "DB: " line. It
// also shows the result as a message. A closed detail dataset contributes only its state; after
// ADetay opens it, its SELECT follows the state.
TEST(StdFormList, ShowSqlNamesTheStatementsAndTheDatabase)
{
    StdFormHome home;
    home.makePeople(2);
    home.exec(
        "INSERT INTO FORMLAR (FORMADI, DETAYTABLO, DETAYKEY, MASTERKEY) VALUES ('FKisi', 'ODALAR', 'ODANO', 'ODANO')");
    PersonForm form;
    ShowForm(form);
    form.action("AShowSQL")->trigger();
    // Splitting on '\r' must give exactly three parts, so none of the parts may contain '\r'
    // itself.
    const QStringList parts = form.showSqlText().split('\r');
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts.at(0), form.listDataSet()->CommandText);
    EXPECT_EQ(parts.at(1), QString::fromUtf8("Detay : (Kapalı) ")) << "a closed dataset has no statement";
    EXPECT_TRUE(parts.at(2).startsWith("DB: ")) << parts.at(2).toStdString();
    EXPECT_EQ(home.dialogs().texts("message").last(), form.showSqlText());
    form.action("ADetay")->trigger();
    form.action("AShowSQL")->trigger();
    EXPECT_TRUE(form.showSqlText().contains(QString::fromUtf8("Detay : (Acık) SELECT")));
}

// When the list cannot be opened, a yes/no question is asked during the show. Its text is the
// repair question, then the error message, then " tDBG". Answering no leaves the dataset closed
// and the form open. Answering yes creates the missing table from the declared fields and opens
// it.
TEST(StdFormList, AListThatCannotBeOpenedOffersTheRepair)
{
    StdFormHome home;
    {
        // The answer is queued before ShowForm because the question is asked while showing.
        home.dialogs().queueAnswer(false);
        std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("YOKTABLO"));
        ShowForm(*form);
        const QStringList asked = home.dialogs().texts("yesno");
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(
            asked.at(0).startsWith(QString::fromUtf8("Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?\r"
                                                     "Hata Mesajı : ")))
            << asked.at(0).toStdString();
        EXPECT_TRUE(asked.at(0).endsWith(" tDBG"));
        EXPECT_FALSE(form->listDataSet()->Active());
        EXPECT_TRUE(form->isVisible()) << "the form stays open";
    }
    // Yes makes the missing table of a dataset that declares its fields, and opens it.
    home.dialogs().clear();
    home.dialogs().queueAnswer(true);
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("YOKTABLO"));
    // The fields are declared before showing; they are what the repair creates the table from.
    form->listDataSet()->AddField("YOKTABLOID", FieldType::Integer);
    form->listDataSet()->AddField("ADI", FieldType::WideString, 30);
    ShowForm(*form);
    EXPECT_TRUE(form->listDataSet()->Active());
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM sqlite_master WHERE name='YOKTABLO'"), 1);
}

// AFormTasKaydet stores the grid layout for the current user code, and the next form of that user
// restores it. AKolonTasSifirla goes back to the designed columns. The layout is saved hidden once
// more, so the other user's visible TARIH shows that layouts are kept per user.
TEST(StdFormList, ColumnLayoutComesBackAtTheNextOpeningForTheSameUserOnly)
{
    StdFormHome home;
    home.makePeople(3);
    {
        PersonForm form;
        ShowForm(form);
        form.listGrid()->setColumnVisible("TARIH", false);
        form.action("AFormTasKaydet")->trigger();
    }
    {
        PersonForm form;
        ShowForm(form);
        EXPECT_FALSE(form.listGrid()->isColumnVisible("TARIH"));
        // Back to the original: the file goes, the designed columns come back.
        form.action("AKolonTasSifirla")->trigger();
        EXPECT_TRUE(form.listGrid()->isColumnVisible("TARIH"));
        form.listGrid()->setColumnVisible("TARIH", false);
        form.action("AFormTasKaydet")->trigger();
    }
    // Changing the user code makes the next form look for that user's own layout.
    User().userCode = "veli";
    PersonForm other;
    ShowForm(other);
    EXPECT_TRUE(other.listGrid()->isColumnVisible("TARIH")) << "another user has a layout of his own";
}

// SKODU holds comma-wrapped branch codes, and a NULL code counts for every branch. The user's
// branch list ",A," is applied from the first opening: rows 1, 3 and 4 are shown and row 2 (",B,")
// is not. BESubelerButtonClick's choice uses the two queued answers and keeps ",A,", as a LIKE
// '%,A,%' condition in eFilterSube.
TEST(StdFormList, BranchBoxAndTheUsersBranchesLimitTheList)
{
    StdFormHome home;
    home.exec("INSERT INTO SUBELER (SUBEID, SUBEKODU, SUBEADI) VALUES (11, 'A', 'Merkez'), (12, 'B', 'Sahil')");
    home.exec("CREATE TABLE BELGE (BELGEID INTEGER PRIMARY KEY, SKODU NVARCHAR(20))");
    home.exec("INSERT INTO BELGE VALUES (1, ',A,'), (2, ',B,'), (3, ',A,B,'), (4, NULL)");
    User().branchList = ",A,";
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("BELGE"));
    form->setBranchBoxVisible(true);
    // The answers are queued before the show.
    home.dialogs().queueAnswer(QVariantList{true, false});
    ShowForm(*form);
    EXPECT_EQ(form->branchBox()->text(), ",A,");
    // The user's own branches apply even before the box is used: A's rows and rows for every branch.
    EXPECT_EQ(form->listDataSet()->RecordCount(), 3);
    form->BESubelerButtonClick();
    EXPECT_EQ(form->branchBox()->text(), ",A,");
    EXPECT_TRUE(form->listDataSet()->eFilterSube.contains("SKODU LIKE '%,A,%'"))
        << form->listDataSet()->eFilterSube.toStdString();
    EXPECT_EQ(form->listDataSet()->RecordCount(), 3);
}

// buildPrintDocument starts with the caption as its first block, set in Arial 14, followed by the
// rows with only the visible columns. The hidden TARIH column's dates are therefore missing.
// AListele opens the preview as a modal window.
TEST(StdFormList, PrintDocumentHasTheCaptionInArial14AndTheVisibleRows)
{
    StdFormHome home;
    home.makePeople(4);
    PersonForm form;
    ShowForm(form);
    form.listGrid()->setColumnVisible("TARIH", false);
    std::unique_ptr<QTextDocument> doc(form.buildPrintDocument());
    QTextBlock first = doc->begin();
    EXPECT_EQ(first.text(), QString::fromUtf8("Kişiler"));
    const QTextCharFormat title = first.begin().fragment().charFormat();
    EXPECT_EQ(title.fontFamily(), "Arial");
    EXPECT_EQ(title.fontPointSize(), 14);
    const QString text = doc->toPlainText();
    EXPECT_TRUE(text.contains("Soyad4"));
    EXPECT_FALSE(text.contains("04.03.2026")) << "hidden columns are not printed";

    // The preview itself opens modally and closes.
    bool shown = false;
    // The handler is registered before the trigger, because the modal window would otherwise block
    // the test. Closing it inside lets trigger return.
    WhenModalShown([&shown](QWidget *w) {
        shown = w->objectName() == "dxStdPrinter";
        w->close();
    });
    form.action("AListele")->trigger();
    EXPECT_TRUE(shown);
}

// A plain TFStdDev is set up the way a derived form does it: table, chosen columns, order and a
// label for each field, all before ShowForm. The labels become the grid's column captions.
TEST(StdFormList, ListPagePicture)
{
    StdFormHome home;
    AddDemoReservations(*home.dm()->DB, 30, nullptr);
    // As a derived form sets up its list: chosen columns with their captions.
    TFStdDev form;
    form.setObjectName("FRezervasyonListesi");
    form.setWindowTitle("Rezervasyonlar");
    form.listDataSet()->eTableName = "RES";
    form.listDataSet()->eColumns = "KNO,ADI,KISI,ODANO,ODA,CITARIHI,COUTTARIHI,DURUM";
    form.listDataSet()->eOrder = "CITARIHI,KNO";
    for (const auto &l : {std::pair<const char *, const char *>{"KNO", "Rez. No"},
                          {"ADI", "Misafir"},
                          {"KISI", "Kişi"},
                          {"ODANO", "Oda No"},
                          {"ODA", "Oda Tipi"},
                          {"CITARIHI", "Geliş"},
                          {"COUTTARIHI", "Ayrılış"},
                          {"DURUM", "Durum"}})
        form.setFieldLabel(l.first, QString::fromUtf8(l.second));
    ShowForm(form, QSize(900, 520));
    // AddDemoReservations was asked for 30; the list is only checked to hold more than that.
    EXPECT_GT(form.listDataSet()->RecordCount(), 30);
    EXPECT_EQ(form.listGrid()->column("CITARIHI").field.displayCaption(), QString::fromUtf8("Geliş"));
    form.listGrid()->tableView()->setFocus();
    form.listGrid()->setCurrentRow(2);
    Settle();
    // An empty path means no picture was written, and the file check is then skipped.
    const QString path = SaveScreenshot(&form, "stdform_list");
    if (!path.isEmpty()) {
        EXPECT_TRUE(QFile::exists(path));
    }
}

}   // namespace

namespace {

// TABALAN names the column, and TABSQL's rows give one tab each after a first "&0 HEPSI" tab,
// numbered in order ('101' sorts before 'A BLOK'). Choosing a tab sets TabFilterSql to an equality
// on that value, and tab 0 clears it. With IDs 1 and 2 in 'A BLOK', that tab lists 2 rows.
TEST(StdFormList, TabStripFiltersByItsColumn)
{
    StdFormHome home;
    home.makePeople(6);
    home.exec("UPDATE KISI SET ODANO = CASE WHEN ID <= 2 THEN 'A BLOK' ELSE '101' END");
    home.exec("INSERT INTO FORMLAR (FORMADI, TABALAN, TABSQL) VALUES ('FKisi', 'ODANO', "
              "'SELECT DISTINCT ODANO FROM KISI ORDER BY ODANO')");
    PersonForm form;
    ShowForm(form);
    ASSERT_FALSE(form.tabBar()->isHidden());
    ASSERT_EQ(form.tabBar()->count(), 3);
    EXPECT_EQ(form.tabBar()->tabText(0), "&0 HEPSI");
    EXPECT_EQ(form.tabBar()->tabText(2), "&2 A BLOK");
    form.tabBar()->setCurrentIndex(2);
    EXPECT_EQ(form.TabFilterSql, "ODANO='A BLOK'");
    EXPECT_EQ(form.listDataSet()->RecordCount(), 2);
    form.tabBar()->setCurrentIndex(0);
    EXPECT_TRUE(form.TabFilterSql.isEmpty());
    EXPECT_EQ(form.listDataSet()->RecordCount(), 6);

    // A fixed tab list, its lines written with their prefix: "::" marks a number, written unquoted.
    home.exec(
        "UPDATE FORMLAR SET TABSQL=NULL, TABS='&1 101:: Suite' || char(10) || '&2 x'' OR 1=1' WHERE FORMADI='FKisi'");
    PersonForm fixed;
    ShowForm(fixed);
    ASSERT_EQ(fixed.tabBar()->count(), 3);
    fixed.tabBar()->setCurrentIndex(1);
    // The value before "::" is used unquoted; '101' rows are IDs 3 to 6, hence 4.
    EXPECT_EQ(fixed.TabFilterSql, "ODANO=101");
    EXPECT_EQ(fixed.listDataSet()->RecordCount(), 4);
    fixed.tabBar()->setCurrentIndex(2);
    // The tab's single quote is doubled again in the condition, so the whole text matches as one
    // literal, which no row holds.
    EXPECT_EQ(fixed.TabFilterSql, "ODANO='x'' OR 1=1'") << "a tab's text stays a value";
    EXPECT_EQ(fixed.listDataSet()->RecordCount(), 0);
}

// AFilitre first posts the pending edit. When the post fails, here through TUTAR -1, it shows an
// error and stops before the re-query. eFilterUser therefore stays empty and the record stays in
// Edit.
TEST(StdFormList, AChangeThatCannotBeSavedStopsTheRequery)
{
    StdFormHome home;
    home.makePeople(3);
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("KISI"));
    ShowForm(*form);
    ASSERT_TRUE(form->listDataSet()->Edit());
    form->listDataSet()->SetValue("TUTAR", -1);
    form->GridFilterSql = "(ID > 1)";
    form->action("AFilitre")->trigger();
    const QStringList errors = home.dialogs().texts("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).startsWith(QString::fromUtf8("Kayıt yapılamadı : "))) << errors.at(0).toStdString();
    EXPECT_TRUE(form->listDataSet()->eFilterUser.isEmpty()) << "the list was not read again";
    EXPECT_EQ(form->listDataSet()->state(), TDDSet::State::Edit);
}

// A failure whose message names the connection is taken for a lost connection rather than a broken
// table. An info message naming the table is shown instead of the repair question, and one more
// opening is made.
TEST(StdFormList, ALostConnectionAtShowTimeIsOpenedOnceMore)
{
    StdFormHome home;
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("ConnectionYok"));
    ShowForm(*form);
    // A message naming a connection is a connection failure: no repair question, one more try.
    EXPECT_TRUE(home.dialogs().texts("yesno").isEmpty());
    const QStringList infos = home.dialogs().texts("info");
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(infos.at(0).contains("ConnectionYok"));
    EXPECT_TRUE(home.dm()->DB->Connected()) << "the next statement reconnected";
}

// RequestedFormName, set before creation, gives a plain form its object name, and a FORMLAR row is
// made under it. It is cleared at once so forms made later keep their own names.
TEST(StdFormList, APlainFormTakesTheRequestedName)
{
    StdFormHome home;
    home.makePeople(1);
    RequestedFormName() = "FKayitli";
    TFStdDev form;
    form.listDataSet()->eTableName = "KISI";
    form.ensureCreated();
    RequestedFormName().clear();
    EXPECT_EQ(form.objectName(), "FKayitli");
    EXPECT_EQ(home.count("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FKayitli'"), 1);
}

// AZorunlu refuses below rights level 5 with an error and offers no checklist. At level 5 it lists
// all six list fields and stores the checked ones comma-joined with a trailing comma. The dataset
// then rejects a post with an empty SOYAD and reports it under the field's label.
TEST(StdFormList, RequiredFieldsAreChosenAboveLevelFour)
{
    StdFormHome home;
    home.makePeople(1);
    PersonForm form;
    ShowForm(form);
    User().rightsLevel = 4;
    form.action("AZorunlu")->trigger();
    EXPECT_EQ(home.dialogs().texts("error"),
              QStringList{QString::fromUtf8("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz.")});
    EXPECT_TRUE(home.dialogs().texts("checklist").isEmpty());
    User().rightsLevel = 5;
    // The answers check the list in order: ID off, AD and SOYAD on. The remaining three fields are
    // not chosen.
    home.dialogs().queueAnswer(QVariantList{false, true, true});
    form.action("AZorunlu")->trigger();
    EXPECT_EQ(home.dialogs().texts("checklist"), QStringList{"ID\nAD\nSOYAD\nTUTAR\nTARIH\nODANO"});
    EXPECT_EQ(home.scalar("SELECT ZORUNLUALAN FROM FORMLAR WHERE FORMADI='FKisi'"), "AD,SOYAD,");
    // The dataset enforces the new choice at once, before the form's own list knows it.
    home.dialogs().clear();
    form.listDataSet()->First();
    ASSERT_TRUE(form.listDataSet()->Edit());
    form.listDataSet()->setFieldValue(form.listDataSet()->FieldIndex("SOYAD"), QString());
    EXPECT_FALSE(form.listDataSet()->Post());
    EXPECT_EQ(home.dialogs().texts("error"),
              QStringList{QString::fromUtf8(
                  "Soyadı Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz")});
    form.listDataSet()->Cancel();
}

}   // namespace
