// The guest a key is written for is always the one the operator sees selected: in the table and the
// rack view, after every reopen, and never after the list lost that guest.
#include "consolehome.h"
#include "testhome.h"
#include "uitest.h"

#include "ui/app/cardpanel.h"
#include "ui/app/stationforms.h"
#include "ui/app/tfmain.h"
#include "core/cards/simulatedencoder.h"
#include "ui/dialogs/qtuserdialogs.h"
#include "core/datamodule/embeddeddatabase.h"
#include "core/datamodule/runvalues.h"
#include "core/dataset/ddsetmodel.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "ui/grid/gridheader.h"
#include "ui/grid/gridtableview.h"
#include "core/security/login.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace {

// Console shows the console at a fixed size so that rows get real screen rectangles for mouse
// clicks, then lets pending events run before a test starts.
struct Console : ConsoleHome {
    Console()
    {
        console->ensureCreated();
        console->resize(1100, 720);
        console->show();
        settle();
    }
    static void settle()
    {
        // Five fixed rounds rather than a wait on a condition: events posted while one round is
        // handled run in a later round.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    DataGrid *grid() const { return console->listGrid(); }
    QString cell(int row, const char *field) const { return grid()->cellText(row, QString::fromLatin1(field)); }
    // Clicks a row of whatever view is shown, as a person does.
    void clickRow(int row)
    {
        // In the rack view the rows are cards in a QListView; otherwise they are table rows,
        // clicked in the ADI column.
        if (grid()->viewMode() == GridViewMode::Cards) {
            QListView *cards = grid()->cardView();
            const QRect r = cards->visualRect(cards->model()->index(row, cards->modelColumn()));
            // In a void helper a failed ASSERT returns only from the helper, so the calling test
            // carries on, with the failure recorded.
            ASSERT_TRUE(r.isValid());
            QTest::mouseClick(cards->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        } else {
            GridTableView *table = grid()->tableView();
            const QRect r = table->visualRect(table->model()->index(row, grid()->columnOf("ADI")));
            ASSERT_TRUE(r.isValid());
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        }
        settle();
    }
    // The key written last: "KNO/SIRA" of the guest whose card number was set, from the database.
    QString writtenGuest()
    {
        // Joins the newest key log entry to the guest whose MKARTNO equals the logged key number
        // and returns "KNO/SIRA" in the same form as rowGuest. If nothing has been logged, the
        // query finds no row.
        return scalar(
            "SELECT k.KNO||'/'||k.SIRA FROM REZKISI k JOIN ANAHTARLOG a ON a.KNO=k.KNO AND a.ANAHTARNO=k.MKARTNO "
            "ORDER BY a.ANAHTARLOGID DESC LIMIT 1");
    }
    QString rowGuest(int row) const { return cell(row, "KNO") + "/" + cell(row, "SIRA"); }
    QString panelText() const { return console->Cards->lblGuest->text(); }
    void writeCard()
    {
        // Clears earlier dialogs so that errors() reports only what this write showed.
        dialogs().clear();
        console->Cards->SpeedButton1->click();
        settle();
    }
    // kartbasctl show-reservation, run while this thread serves the station's events (as under a box).
    CtlResult askToShow(const QString &number)
    {
        // Trimmed so that the output can be compared with "OK".
        CtlResult r = RunCtlServing({"--home", path(), "show-reservation", number});
        r.out = r.out.trimmed();
        return r;
    }
    QString currentKey()
    {
        const GuestRow g = console->currentGuest();
        // An empty string when no guest is current, so it never equals a real "KNO/SIRA" key.
        return g.present ? QString::number(g.KNO) + "/" + QString::number(g.SIRA) : QString();
    }
    QStringList errors()
    {
        QStringList out;
        // Status messages are skipped; every other dialog is listed as "kind:text".
        for (const ScriptedDialogs::Shown &s : dialogs().shown())
            if (s.kind != QLatin1String("status"))
                out << s.kind + QLatin1Char(':') + s.text;
        return out;
    }
};

}   // namespace

TEST(ConsoleGuest, TheGuestClickedInTheTableIsTheOneWritten)
{
    Console home;
    // At least seven rows, so that row 4 and the rows around it exist.
    ASSERT_GT(home.grid()->rowCount(), 6);
    home.clickRow(4);
    EXPECT_EQ(home.grid()->currentRow(), 4);
    // The panel text starts with the room number, as CardPanel::showGuest formats it.
    EXPECT_TRUE(home.panelText().startsWith(home.cell(4, "ODANO"))) << home.panelText().toStdString();
    const QString chosen = home.rowGuest(4);
    home.writeCard();
    EXPECT_EQ(home.writtenGuest(), chosen) << home.errors().join('|').toStdString();
    // After the reopen the same guest is current, selected and shown.
    const int row = home.grid()->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(home.rowGuest(row), chosen);
    EXPECT_TRUE(home.grid()->selectedRows().contains(row));
    EXPECT_EQ(QString::number(home.console->currentGuest().KNO) + "/"
                  + QString::number(home.console->currentGuest().SIRA),
              chosen);
    // Writes the picture only when KARTBAS_SCREENSHOT_DIR is set.
    SaveScreenshot(home.console.get(), "console-after-write-selected");
}

TEST(ConsoleGuest, TheRackViewsSelectionIsTheCurrentGuest)
{
    Console home;
    // cbRack switches the grid to the card (rack) view.
    home.console->Cards->cbRack->click();
    Console::settle();
    ASSERT_EQ(home.grid()->viewMode(), GridViewMode::Cards);
    home.clickRow(3);
    EXPECT_EQ(home.grid()->currentRow(), 3);
    EXPECT_EQ(QString::number(home.console->currentGuest().KNO), home.cell(3, "KNO"));
    EXPECT_TRUE(home.panelText().startsWith(home.cell(3, "ODANO"))) << home.panelText().toStdString();
    // Arrow keys move the selection and the guest with it.
    QListView *cards = home.grid()->cardView();
    cards->setFocus();
    // In the card view, Right moves from card 3 to card 4, and the current guest follows the
    // selection.
    QTest::keyClick(cards, Qt::Key_Right);
    Console::settle();
    ASSERT_EQ(home.grid()->currentRow(), 4);
    const QString chosen = home.rowGuest(4);
    EXPECT_TRUE(home.panelText().startsWith(home.cell(4, "ODANO")));
    SaveScreenshot(home.console.get(), "console-rack-selected");
    home.writeCard();
    EXPECT_EQ(home.writtenGuest(), chosen) << home.errors().join('|').toStdString();
}

TEST(ConsoleGuest, AFailedWriteThenARetryWriteForTheSameGuest)
{
    Console home;
    home.clickRow(5);
    const QString chosen = home.rowGuest(5);
    // dynamic_cast gives nullptr if the console's encoder is not the simulated one; the ASSERT
    // then stops the test.
    auto *encoder = dynamic_cast<SimulatedEncoder *>(home.console->cardOperations().library());
    ASSERT_TRUE(encoder);
    // With no card on the simulated encoder, the write fails.
    encoder->removeCard();
    home.writeCard();
    // A failed write logs no key, shows an error and keeps the same guest current.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM ANAHTARLOG"), "0");
    EXPECT_FALSE(home.errors().isEmpty());
    ASSERT_GE(home.grid()->currentRow(), 0);
    EXPECT_EQ(home.rowGuest(home.grid()->currentRow()), chosen);
    // Puts a blank card on the encoder so that the retry can succeed for the guest still selected.
    ASSERT_TRUE(encoder->placeCard(SimulatedCard::blank(SimulatedCard::DefaultHotelCoId, "0000C001")->data()));
    home.writeCard();
    EXPECT_EQ(home.writtenGuest(), chosen) << home.errors().join('|').toStdString();
}

TEST(ConsoleGuest, AGuestGoneFromTheListLeavesNobodySelected)
{
    Console home;
    home.clickRow(2);
    // The reservations leave the list: the chosen guest is gone, no other takes its place.
    home.console->Cards->cbCin->click();
    home.console->Cards->cbRez->click();
    Console::settle();
    ASSERT_GT(home.grid()->rowCount(), 0);
    // -1 means no current row; the first row is not chosen in the lost guest's place.
    EXPECT_EQ(home.grid()->currentRow(), -1);
    EXPECT_TRUE(home.grid()->selectedRows().isEmpty());
    EXPECT_FALSE(home.console->currentGuest().present);
    EXPECT_TRUE(home.panelText().isEmpty());
    // With nobody selected, writing logs nothing and asks the operator to pick a guest.
    home.writeCard();
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM ANAHTARLOG"), "0");
    EXPECT_TRUE(home.errors().join('|').contains(QStringLiteral("Kart Yazılacak Misafiri Listeden Seçiniz !")))
        << home.errors().join('|').toStdString();
    // Choosing a row again, even the first, makes it the guest.
    home.clickRow(0);
    // A click on the first row selects it even though it was not chosen automatically.
    EXPECT_EQ(QString::number(home.console->currentGuest().KNO), home.cell(0, "KNO"));
}

TEST(ConsoleGuest, TheListCannotBeChanged)
{
    Console home;
    const QString logRows = home.scalar("SELECT COUNT(*) FROM LOG");
    // Add, delete, copy and refresh are all disabled on this list.
    for (QAction *a : {home.console->action("AEkle"), home.console->action("ASil"), home.console->action("ACogalt"),
                       home.console->action("AYenile")})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    const QModelIndex cell = home.grid()->model()->index(0, home.grid()->columnOf("ADI"));
    // The model itself refuses edits, not only the view.
    EXPECT_FALSE(home.grid()->model()->flags(cell).testFlag(Qt::ItemIsEditable));
    // Typing into a cell and Enter on the last cell change nothing and show nothing.
    home.clickRow(0);
    const int rows = home.grid()->rowCount();
    GridTableView *table = home.grid()->tableView();
    QTest::keyClicks(table, "Zz");
    const QStringList visible = home.grid()->visibleFields();
    // The last visible column of the last row, so Return lands on the final cell of the grid.
    table->setCurrentIndex(table->model()->index(home.grid()->rowCount() - 1, home.grid()->columnOf(visible.last())));
    home.dialogs().clear();
    QTest::keyClick(table, Qt::Key_Return);
    Console::settle();
    EXPECT_TRUE(home.errors().isEmpty()) << home.errors().join('|').toStdString();
    EXPECT_TRUE(home.console->isVisible());
    EXPECT_EQ(home.grid()->rowCount(), rows);
    // The action slots are called directly, past the disabled actions; the unchanged LOG count
    // shows that they change nothing either.
    home.console->ASilExecute();
    home.console->AEkleExecute();
    Console::settle();
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM LOG"), logRows);
}

TEST(ConsoleGuest, HeaderSortReachesTheStatementAndSurvivesAReopen)
{
    Console home;
    // The sort must reach the dataset's eOrder, meaning the statement that reads the list, not
    // only the view.
    home.grid()->setSortColumns({{QStringLiteral("ADI"), false}}, true);
    Console::settle();
    EXPECT_TRUE(home.console->listDataSet()->eOrder.contains("ADI"))
        << home.console->listDataSet()->eOrder.toStdString();
    // Each adjacent pair of names is compared by the database with SQL <=, so the order is judged
    // by the database's own ordering. Single quotes are doubled so that a name such as O'Neil
    // becomes 'O''Neil' inside the literal.
    const auto sorted = [&] {
        for (int r = 1; r < home.grid()->rowCount(); ++r)
            if (home.scalar(
                    QStringLiteral("SELECT '%1' <= '%2'")
                        .arg(home.cell(r - 1, "ADI").replace('\'', "''"), home.cell(r, "ADI").replace('\'', "''")))
                != "1")
                return false;
        return true;
    };
    EXPECT_TRUE(sorted());
    // After the reopen the order is still in eOrder and the rows are still in order.
    home.console->reopenGuestList();
    EXPECT_TRUE(home.console->listDataSet()->eOrder.contains("ADI"));
    EXPECT_TRUE(sorted());
}

TEST(ConsoleGuest, FilterIgnoresTurkishLetterCase)
{
    Console home;
    const int all = home.grid()->rowCount();
    GridFilterList filter;
    // The filter value is lower case, while the test expects every match to begin with "Şük", so
    // the Turkish letters must match regardless of case.
    filter.add(GridFilterItem::make(QStringLiteral("ADI"), GridFilterOperator::Equal, QStringLiteral("şük")));
    home.grid()->setFilter(filter, true);
    Console::settle();
    const int found = home.grid()->rowCount();
    EXPECT_GT(found, 0);
    // The filter keeps some rows and drops others, so it neither matched nothing nor was ignored.
    EXPECT_LT(found, all);
    for (int r = 0; r < found; ++r)
        EXPECT_TRUE(home.cell(r, "ADI").startsWith(QStringLiteral("Şük"))) << home.cell(r, "ADI").toStdString();
}

TEST(ConsoleGuest, EscCancelsTypingAndClosingAsksFirst)
{
    Console home;
    // Focus moves into the filter-row editor of the ADI column, and that editor is taken from the
    // focused widget.
    home.grid()->focusFilterRow(QStringLiteral("ADI"));
    QLineEdit *filter = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(filter);
    QTest::keyClicks(filter, "Ay");
    // Esc in the filter only clears the typed text; it neither closes the console nor asks for
    // confirmation.
    QTest::keyClick(filter, Qt::Key_Escape);
    Console::settle();
    EXPECT_TRUE(home.console->isVisible());
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_TRUE(home.dialogs().texts("confirm").isEmpty());

    // Esc on the list, Ctrl+F4 and "Kapat" ask; "no" keeps the station open.
    home.dialogs().clear();
    // Every confirmation now answers "no".
    home.dialogs().setDefaultAnswer(false);
    home.grid()->tableView()->setFocus();
    // Esc on the list, btnFormKapat and Kapat each ask once, giving three identical questions.
    QTest::keyClick(home.grid()->tableView(), Qt::Key_Escape);
    home.console->action("btnFormKapat")->trigger();
    home.console->action("Kapat")->trigger();
    Console::settle();
    EXPECT_TRUE(home.console->isVisible());
    EXPECT_EQ(home.dialogs().texts("confirm"),
              QStringList({QStringLiteral("Program Kapanacaktır ; Emin misiniz ?"),
                           QStringLiteral("Program Kapanacaktır ; Emin misiniz ?"),
                           QStringLiteral("Program Kapanacaktır ; Emin misiniz ?")}));
    // With "yes" as the default answer, Kapat hides the console.
    home.dialogs().setDefaultAnswer(true);
    home.console->action("Kapat")->trigger();
    Console::settle();
    EXPECT_FALSE(home.console->isVisible());
}

TEST(ConsoleGuest, F5ShowsKeysWrittenElsewhereAndKeepsTheGuest)
{
    Console home;
    home.clickRow(3);
    const QString chosen = home.rowGuest(3);
    // Gives the chosen guest a card number behind the console's back, as another station would.
    home.exec("UPDATE REZKISI SET MKARTNO='0000D001' WHERE KNO=" + home.cell(3, "KNO")
              + " AND SIRA=" + home.cell(3, "SIRA"));
    home.grid()->tableView()->setFocus();
    // F5 reads the list again, so the guest's row is looked up afresh.
    QTest::keyClick(home.grid()->tableView(), Qt::Key_F5);
    Console::settle();
    const int row = home.grid()->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(home.rowGuest(row), chosen);
    // Card numbers show masked as eight stars.
    EXPECT_EQ(home.cell(row, "MKARTNO"), "********");
}

// Grouping on or off keeps the guest chosen: selected, shown in the card panel and acted on.
TEST(ConsoleGuest, GroupingOnOrOffKeepsTheGuest)
{
    Console home;
    home.clickRow(3);
    const QString chosen = home.rowGuest(3);
    const QString panel = home.panelText();
    // Grouping by room and then no grouping; SCOPED_TRACE labels each failure with the field list
    // used.
    for (const QStringList &fields : {QStringList{"ODANO"}, QStringList{}}) {
        SCOPED_TRACE(fields.join(',').toStdString());
        home.grid()->setGroupFields(fields);
        Console::settle();
        const int row = home.grid()->currentRow();
        ASSERT_GE(row, 0) << "no current row after grouping";
        EXPECT_EQ(home.rowGuest(row), chosen);
        EXPECT_EQ(home.currentKey(), chosen);
        EXPECT_EQ(home.panelText(), panel);
    }
}

// "Kart Oku" reads the list again, keeping the guest: what another station wrote shows at once.
TEST(ConsoleGuest, KartOkuShowsWritesOfOtherStationsAndKeepsTheGuest)
{
    Console home;
    home.clickRow(3);
    const QString chosen = home.rowGuest(3);
    home.writeCard();
    ASSERT_EQ(home.writtenGuest(), chosen) << home.errors().join('\n').toStdString();
    // Row 5 has no card yet, so a masked value later can only come from the re-read.
    ASSERT_EQ(home.cell(5, "MKARTNO"), "");
    home.exec("UPDATE REZKISI SET MKARTNO='0000D0FF' WHERE KNO=" + home.cell(5, "KNO")
              + " AND SIRA=" + home.cell(5, "SIRA"));
    home.dialogs().clear();
    // "Kart Oku" shows a message containing "Kart No:" and reads the list again.
    home.console->Cards->SpeedButton2->click();
    Console::settle();
    EXPECT_TRUE(home.errors().join(QLatin1Char('\n')).contains("Kart No:"))
        << home.errors().join(QLatin1Char('\n')).toStdString();
    const int row = home.grid()->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(home.rowGuest(row), chosen);
    EXPECT_EQ(home.cell(5, "MKARTNO"), "********");
}

// A card written while the list is still being read in the background: the reopened list holds the
// same guest selected, also when its row lies beyond what had been read.
TEST(ConsoleGuest, AWriteDuringBackgroundReadingKeepsTheGuest)
{
    ConsoleHome home;
    QString error;
    // 3000 more reservations make the list long enough that it is not read in one go.
    ASSERT_EQ(AddDemoReservations(*home.dm()->DB, 3000, &error), 3000) << error.toStdString();
    home.console->ensureCreated();
    home.console->resize(1100, 720);
    home.console->show();
    QCoreApplication::processEvents();
    TDDSet &list = *home.console->listDataSet();
    // Part of the list is still unread.
    ASSERT_FALSE(list.AllFetched()) << "the rest of the list is still to be read";
    const int row = 700;
    // No event processing until the write: the idle reading would finish a short list at once.
    home.console->listGrid()->setCurrentRow(row);
    const QString chosen =
        home.console->listGrid()->cellText(row, "KNO") + "/" + home.console->listGrid()->cellText(row, "SIRA");
    ASSERT_NE(chosen, "/");
    EXPECT_FALSE(list.AllFetched());
    home.dialogs().clear();
    home.console->Cards->SpeedButton1->click();
    // A single round of events lets the write and the reopen run.
    QCoreApplication::processEvents();
    EXPECT_EQ(home.scalar("SELECT k.KNO||'/'||k.SIRA FROM REZKISI k JOIN ANAHTARLOG a ON a.KNO=k.KNO AND "
                          "a.ANAHTARNO=k.MKARTNO ORDER BY a.ANAHTARLOGID DESC LIMIT 1"),
              chosen);
    const GuestRow now = home.console->currentGuest();
    EXPECT_EQ(QString::number(now.KNO) + "/" + QString::number(now.SIRA), chosen);
    // The grid's current row and the dataset's record number must agree after the reopen.
    EXPECT_EQ(home.console->listGrid()->currentRow(), list.RecNo());
}

// A reservation asked for beyond the rows of the capped list: the list starts again at its place
// (its status, from its room on, uncapped) with its first guest row selected, keeps that place when a
// card is written, and shows the whole list again when a status box changes.
TEST(ConsoleGuest, AReservationBeyondTheCappedListIsFoundAndSelected)
{
    ConsoleHome home;
    QString error;
    ASSERT_EQ(AddDemoReservations(*home.dm()->DB, 3000, &error), 3000) << error.toStdString();
    home.console->ensureCreated();
    home.console->resize(1100, 720);
    home.console->show();
    QCoreApplication::processEvents();
    TDDSet &list = *home.console->listDataSet();
    DataGrid *grid = home.console->listGrid();
    // The condition the listed rows meet: a room is set and either ODA>0 or ODA=0 with SHARENO>0.
    const QString listed = "FROM VWFO_REZKISI WHERE IFNULL(ODANO,'')<>'' AND ( ODA>0 OR (ODA=0 AND SHARENO>0)) ";
    const QString firstRoom = home.scalar("SELECT MIN(ODANO) " + listed + "AND DURUM='R'");
    ASSERT_EQ(grid->cellText(0, "ODANO"), firstRoom);
    // The list is capped at 1000 rows.
    ASSERT_EQ(list.RecordCount(), 1000) << "the capped list";
    // The reservation rows number fewer than IdleReadRows; the checks on the restarted list below
    // rely on this.
    ASSERT_LT(home.scalar("SELECT COUNT(*) " + listed + "AND DURUM='R'").toInt(), TDDSet::IdleReadRows);

    struct Case {
        const char *what;
        QString reservation;
        bool inHouse;
    } cases[] = {
        {"the last reservation of the last room",
         home.scalar("SELECT KNO " + listed + "AND DURUM='R' ORDER BY ODANO DESC, KNO DESC LIMIT 1"), false},
        {"an in-house stay after all reservations",
         home.scalar("SELECT KNO " + listed + "AND DURUM='I' ORDER BY ODANO DESC, KNO DESC LIMIT 1"), true},
    };
    for (const Case &c : cases) {
        ASSERT_FALSE(c.reservation.isEmpty()) << c.what;
        // After showReservation the status boxes, the current guest, its first guest row (SIRA 1)
        // and the first row's room must all match the reservation.
        home.console->showReservation(c.reservation.toLongLong());
        QCoreApplication::processEvents();
        EXPECT_EQ(home.console->Cards->cbCin->isChecked(), c.inHouse) << c.what;
        EXPECT_TRUE(home.console->Cards->cbRez->isChecked()) << c.what;
        const GuestRow guest = home.console->currentGuest();
        EXPECT_EQ(QString::number(guest.KNO), c.reservation) << c.what;
        const int row = grid->currentRow();
        ASSERT_GE(row, 0) << c.what;
        EXPECT_EQ(grid->cellText(row, "KNO"), c.reservation) << c.what;
        EXPECT_EQ(grid->cellText(row, "SIRA"), "1") << c.what << ": the reservation's first guest";
        // The room is read from RES, so the list is compared with the reservation's own room.
        const QString room = home.scalar("SELECT ODANO FROM RES WHERE KNO=" + c.reservation);
        EXPECT_EQ(grid->cellText(0, "ODANO"), room) << c.what << ": the list starts at the reservation's room";
    }

    // A card written for it keeps the list at its place and the guest selected.
    const QString reservation = cases[1].reservation;
    home.dialogs().clear();
    home.console->Cards->SpeedButton1->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(QString::number(home.console->currentGuest().KNO), reservation);
    // A card number was stored for the reservation's first guest.
    EXPECT_FALSE(home.scalar("SELECT MKARTNO FROM REZKISI WHERE KNO=" + reservation + " AND SIRA=1").isEmpty());

    // A status box: the whole list again, capped, from its first room.
    home.console->Cards->cbCin->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->cellText(0, "ODANO"), firstRoom);
    EXPECT_EQ(list.RecordCount(), 1000);
}

// Another program asks for a reservation while the console asks or tells something: the list stays on
// the guest the box is about until it is closed, the action is for the guest it names, and the request
// is shown afterwards.
TEST(ConsoleGuest, ARequestArrivingUnderABoxWaitsUntilItIsClosed)
{
    // button is a pointer to a CardPanel member, so each case clicks a different button on a fresh
    // console.
    struct Case {
        const char *what;
        QPushButton *CardPanel::*button;
        const char *box;
    } cases[] = {
        {"Kart No Sil", &CardPanel::cxButton1, "QMessageBox"},
        {"Kart Yaz", &CardPanel::SpeedButton1, "QMessageBox"},
    };
    for (const Case &c : cases) {
        Console home;
        QString error;
        // The console must listen before the control program can send it a request.
        ASSERT_TRUE(home.console->listenForRequests(&error)) << error.toStdString();
        // Gives row 3 a card so that "Kart No Sil" has something to erase; the reopen makes the
        // new value visible.
        home.exec("UPDATE REZKISI SET MKARTNO='0000D001' WHERE KNO=" + home.cell(3, "KNO")
                  + " AND SIRA=" + home.cell(3, "SIRA"));
        home.console->reopenGuestList();
        home.clickRow(3);
        const QString chosen = home.rowGuest(3), room = home.cell(3, "ODANO"), name = home.cell(3, "ADI");
        ASSERT_EQ(home.currentKey(), chosen) << c.what;
        // Any in-house guest on another reservation, so a move of the list to it can be told apart
        // from the chosen guest.
        const QString other = home.scalar("SELECT KNO FROM VWFO_REZKISI WHERE DURUM='I' AND ODA>0 AND KNO<>"
                                          + home.cell(3, "KNO") + " LIMIT 1");
        ASSERT_FALSE(other.isEmpty());

        // Real Qt boxes replace the scripted dialogs for this scope, so an actual modal box
        // appears for WhenModalShown to find.
        QtUserDialogs qt;
        ScopedService<UserDialogs> realBoxes(qt);
        QString asked, boxClass, underBox;
        CtlResult told;
        bool inHouseUnderBox = true;
        // While the box is open the callback records its class and message text, sends the request
        // for "other", records the current guest and cbCin, then answers "yes" or closes the box.
        WhenModalShown([&](QWidget *box) {
            boxClass = box->metaObject()->className();
            const QLabel *text = box->findChild<QLabel *>("LblMsg");
            if (!text)
                text = box->findChild<QLabel *>("qt_msgbox_label");
            asked = text ? text->text() : QString();
            SaveScreenshot(box, QStringLiteral("request-under-box-") + QString::fromLatin1(c.what).replace(' ', '-'));
            told = home.askToShow(other);
            underBox = home.currentKey();
            inHouseUnderBox = home.console->Cards->cbCin->isChecked();
            if (auto *yes = box->findChild<QPushButton *>("btnYes"))
                yes->click();
            else
                box->close();
        });
        (home.console->Cards->*c.button)->click();
        Console::settle();
        EXPECT_EQ(boxClass, c.box) << c.what;
        EXPECT_EQ(told.out, "OK") << c.what;
        EXPECT_EQ(underBox, chosen) << c.what << ": the list moved under the box";
        // cbCin did not change while the box was open, so the request had not yet been acted on.
        EXPECT_FALSE(inHouseUnderBox) << c.what;
        // No request is left waiting once the box is closed and the console has shown "other".
        EXPECT_EQ(home.console->waitingRequests(), 0) << c.what;
        EXPECT_EQ(QString::number(home.console->currentGuest().KNO), other) << c.what << ": shown after the box";
        EXPECT_TRUE(home.console->Cards->cbCin->isChecked()) << c.what;
        const QString card =
            home.scalar("SELECT IFNULL(MKARTNO,'null') FROM REZKISI WHERE KNO||'/'||SIRA='" + chosen + "'");
        // "Kart No Sil" must name the chosen guest and clear its card number; "Kart Yaz" must
        // write a new card for it.
        if (QString::fromLatin1(c.what) == "Kart No Sil") {
            EXPECT_TRUE(asked.contains(room) && asked.contains(name))
                << "the question names the guest " << room.toStdString() << " " << name.toStdString() << ": "
                << asked.toStdString();
            EXPECT_EQ(card, "") << "the guest named lost its card number";
        } else {
            EXPECT_EQ(home.writtenGuest(), chosen);
            // The earlier number was replaced by the card just written.
            EXPECT_NE(card, "0000D001");
        }
    }
}
