/*
 * Tests TFConfig, the form that lists the station's configuration rows. The first test opens it
 * modally through OpenConfigForm. Inside the modal callback it checks the caption, the database
 * label and the row count, edits one setting through the form's dataset and closes the form.
 * ReadParam afterwards must return the new value, which shows the parameter cache was emptied on
 * close. ShownConfigForm signs in a user and shows the form non-modally on the same filter, so the
 * later tests can drive the grid with mouse and keys. Those tests cover where editing starts, new
 * rows left untouched, and the program name given to an added row.
 */
#include "testhome.h"
#include "uitest.h"

#include "ui/app/stationforms.h"
#include "ui/config/tfconfig.h"
#include "core/console/guestlist.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "ui/grid/gridtableview.h"
#include "ui/stdforms/formopeners.h"

#include <QLabel>
#include <QModelIndex>
#include <QTest>
#include <functional>

TEST(TFConfig, ListsTheStationsSettingsAndEmptiesTheCacheOnClose)
{
    TestHome home;
    RegisterStationForms();
    // Reading these settings before the form opens puts them in the parameter cache, so the last
    // ReadParam shows whether that cache was emptied.
    EXPECT_EQ(ReadParam("KapiKart", "Kart Baslangic Indexi", "25"), "25");
    ReadParam("Sistem", "Manuel Kart Sifresi", "");
    ReadParam("Genel", "Baska", "x");
    int rows = -1;
    QString caption, ldb;
    // The callback runs while the form is shown modally; every check and the edit happen inside
    // it, and close() ends the modal loop so that OpenConfigForm returns.
    WhenModalShown([&](QWidget *w) {
        auto *form = qobject_cast<TFConfig *>(w);
        ASSERT_TRUE(form);
        caption = form->windowTitle();
        ldb = form->LDB->text();
        rows = form->listGrid()->model()->rowCount();
        SaveScreenshot(form, "config");
        // Change the start position in the table, as the operator does in the grid.
        form->listDataSet()->First();
        // Walks the dataset from its first record to the setting; Eof after the loop means the key
        // is not listed, which the assertion turns into a failure.
        while (!form->listDataSet()->Eof()
               && form->listDataSet()->FieldByName("KEYNAME").toString() != "Kart Baslangic Indexi")
            form->listDataSet()->Next();
        ASSERT_FALSE(form->listDataSet()->Eof());
        // Edit, set the field, then Post writes the change; a false Post fails the test here.
        form->listDataSet()->Edit();
        form->listDataSet()->setFieldValue(form->listDataSet()->FieldIndex("VALUESTR"), "10");
        ASSERT_TRUE(form->listDataSet()->Post());
        form->close();
    });
    OpenConfigForm(GuestList::workingSettingsFilter());
    EXPECT_EQ(caption, QStringLiteral("Konfigürasyon Tablosu"));
    EXPECT_EQ(ldb, "KORVANE.sqlite");
    // The grid must hold exactly the CONFIG rows that the same filter selects in the database.
    EXPECT_EQ(rows, home.scalar("SELECT COUNT(*) FROM CONFIG WHERE " + GuestList::workingSettingsFilter()).toInt());
    EXPECT_GT(rows, 0);
    EXPECT_EQ(ReadParam("KapiKart", "Kart Baslangic Indexi", "25"), "10")
        << "the cache was emptied when the form closed";
}

namespace {
// The form on the station's working settings, shown as the operator sees it.
struct ShownConfigForm {
    // Signs in user "S" at rights level 7 and caches one setting. The filter is set on the dataset
    // before the form is created and shown, so the list appears already filtered.
    ShownConfigForm()
    {
        EnsureApplication();
        User().userCode = QStringLiteral("S");
        User().rightsLevel = 7;
        // Changes are audited under the signed-in user.
        TFSDM::instance()->DB->eUserCode = QStringLiteral("S");
        ReadParam("KapiKart", "Kart Baslangic Indexi", "25");
        form.listDataSet()->eFilter = GuestList::workingSettingsFilter();
        form.ensureCreated();
        form.resize(900, 500);
        form.show();
        form.activateWindow();
        // Waits until the window is active so that key and mouse events reach the form.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        QApplication::processEvents();
    }
    // Restores default user values so the sign-in does not carry over into later tests.
    ~ShownConfigForm() { User() = UserValues(); }
    GridTableView *table() const { return form.listGrid()->tableView(); }
    // The view index of a setting's cell.
    QModelIndex cell(const QString &key, const QString &field) const
    {
        QAbstractItemModel *m = table()->model();
        const int keyColumn = form.listGrid()->columnOf("KEYNAME");
        for (int row = 0; row < m->rowCount(); ++row)
            if (m->index(row, keyColumn).data().toString() == key)
                return m->index(row, form.listGrid()->columnOf(field));
        return QModelIndex();
    }
    // Uses the table's current view column as a dataset field index to name the field being
    // edited.
    QString editedField() const { return form.listDataSet()->FieldName(table()->currentIndex().column()); }
    // Declared as a member, so it is constructed before the constructor body runs and the body can
    // configure it.
    TFConfig form;
};
}   // namespace

TEST(TFConfig, EditingStartsOnTheCellClickedAndAnEmptyNewRowIsNeverStored)
{
    TestHome home;
    ShownConfigForm shown;
    GridTableView *table = shown.table();
    const QModelIndex value = shown.cell("Kart Baslangic Indexi", "VALUESTR");
    ASSERT_TRUE(value.isValid());
    const QString rows = home.scalar("SELECT COUNT(*) FROM CONFIG");
    // Counts the audit rows for CONFIG; exactly one more is expected at the end, for the single
    // value change.
    const auto audited = [&] { return home.scalar("SELECT COUNT(*) FROM [LOG] WHERE [TABLE]='CONFIG'").toInt(); };
    const int audit = audited();

    // QTest's double click is the second click only.
    const QPoint at = table->visualRect(value).center();
    // The plain click comes first so that, together with mouseDClick, the cell receives a full
    // double click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(table->isEditing());
    EXPECT_EQ(shown.editedField(), "VALUESTR") << "the editor opens on the cell clicked, not on the section";
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Ctrl+A selects the editor's text so that typing replaces it, giving "12" rather than text
    // appended to the old value.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "12");
    // Enter on the last column stores the value and starts a new row.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(home.scalar("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='Kart Baslangic Indexi'"), "12");
    // An unchanged count shows that Enter stored the edit without storing a new row.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM CONFIG"), rows);

    // The new row left untouched: by Enter again, by a click on another row, by closing the form.
    if (QWidget *w = QApplication::focusWidget())
        QTest::keyClick(w, Qt::Key_Escape);
    QTest::keyClick(table, Qt::Key_Return);
    QApplication::processEvents();
    const QModelIndex other = shown.cell("Kart Baslangic Indexi", "KEYNAME");
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(other).center());
    QApplication::processEvents();
    shown.form.close();
    QApplication::processEvents();
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM CONFIG"), rows) << "no empty CONFIG row";
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM CONFIG WHERE IFNULL(SECTIONSTR,'')='' AND IFNULL(KEYNAME,'')=''"), "0");
    // Only the value change is audited; the untouched new row adds no audit row.
    EXPECT_EQ(audited(), audit + 1) << "one audit row: the value changed";
}

// Enter on the last column opens a new row with its first cell ready for typing; a row nobody typed
// into is never stored, however it is left.
TEST(TFConfig, ANewRowNobodyTypedIntoIsNeverStored)
{
    TestHome home;
    // Returns the count as text, compared as text with the value taken before each case.
    const auto audited = [&] { return home.scalar("SELECT COUNT(*) FROM [LOG] WHERE [TABLE]='CONFIG'"); };
    // Each case leaves the new row in a different way. The loop builds a fresh ShownConfigForm per
    // case, so nothing carries from one case to the next.
    const struct {
        const char *how;
        std::function<void(ShownConfigForm &)> leave;
    } cases[] = {
        {"closed with the new cell open", [](ShownConfigForm &shown) { shown.form.close(); }},
        {"another row clicked",
         [](ShownConfigForm &shown) {
             const QModelIndex other = shown.cell("Kart Baslangic Indexi", "KEYNAME");
             QTest::mouseClick(shown.table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                               shown.table()->visualRect(other).center());
             QApplication::processEvents();
             shown.form.close();
         }},
        {"the list read again with F5",
         [](ShownConfigForm &shown) {
             // F5 goes to whichever widget has focus, as the operator's key would.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
             QApplication::processEvents();
             shown.form.close();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        ShownConfigForm shown;
        const QString rows = home.scalar("SELECT COUNT(*) FROM CONFIG");
        const QString audit = audited();
        GridTableView *table = shown.table();
        const QModelIndex value = shown.cell("Kart Baslangic Indexi", "VALUESTR");
        ASSERT_TRUE(value.isValid());
        table->setFocus();
        table->setCurrentIndex(value);
        QTest::keyClick(table, Qt::Key_Return);
        QApplication::processEvents();
        // Enter on the current row's last cell puts the dataset into Insert state.
        ASSERT_EQ(shown.form.listDataSet()->state(), TDDSet::State::Insert);
        ASSERT_TRUE(table->isEditing()) << "the new row's first cell is ready for typing";
        c.leave(shown);
        QApplication::processEvents();
        // Neither the row count nor the audit count may change, however the row was left.
        EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM CONFIG"), rows);
        EXPECT_EQ(audited(), audit);
    }
}

// A row added in the form belongs to the station (its program name): it is read by the station and
// stays listed when the list is read again.
TEST(TFConfig, ANewRowTakesTheStationsProgramName)
{
    TestHome home;
    ShownConfigForm shown;
    TDDSet &list = *shown.form.listDataSet();
    // The row is appended through the dataset without a PROGNAME value; the stored PROGNAME must
    // still come out as the station's.
    ASSERT_TRUE(list.Append());
    list.SetValue("SECTIONSTR", "KapiKart");
    list.SetValue("KEYNAME", "Yeni Ayar");
    list.SetValue("VALUESTR", "5");
    ASSERT_TRUE(list.Post()) << list.LastError().toStdString();
    // Reads the list again as F5 does; the new row must pass the working-settings filter to stay
    // listed.
    shown.form.AListeyiYenileExecute();
    QApplication::processEvents();
    EXPECT_TRUE(shown.cell("Yeni Ayar", "VALUESTR").isValid()) << "listed after F5";
    EXPECT_EQ(home.scalar("SELECT PROGNAME FROM CONFIG WHERE KEYNAME='Yeni Ayar'"), "HOTEL");
    shown.form.close();
    // Closing emptied the cache, so ReadParam returns the stored "5" rather than the default "x".
    EXPECT_EQ(ReadParam("KapiKart", "Yeni Ayar", "x"), "5");
}
