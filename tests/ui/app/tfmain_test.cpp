/*
 * Tests the station console through ConsoleHome: showing it signs in, opens the guest list and
 * fills the first-start tables. The card panel's buttons write, read and erase cards on the
 * simulated encoder, and its boxes filter the list or switch it to the rack view. Reservation
 * requests reach the console from the control program or from SendReservationRequest. Other tests
 * cover the console's smallest size and its splitter, and a request whose caller gave up while
 * another program locked the database.
 */
#include "core/services/services.h"
#include "consolehome.h"
#include "testhome.h"
#include "uitest.h"

#include "ui/app/cardpanel.h"
#include "ui/dialogs/qtuserdialogs.h"
#include "ui/app/stationforms.h"
#include "ui/app/tfmain.h"
#include "core/cards/simulatedencoder.h"
#include "core/console/reservationrequests.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "ui/grid/gridtableview.h"
#include "core/security/login.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <atomic>

TEST(Console, FirstShowingSignsInListsGuestsAndChecksTheEncoder)
{
    ConsoleHome home;
    home.showConsole();
    EXPECT_FALSE(home.ended);
    EXPECT_EQ(home.console->windowTitle(), QStringLiteral("Korvane Kapı Kart Bas"));
    EXPECT_EQ(User().userCode, "S");
    EXPECT_GT(home.rows(), 0);
    // Forty rows is the count the first start puts into the lock-room table.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM KAPIKILITODALAR"), "40") << "the first start's lock-room table";
    SaveScreenshot(home.console.get(), "console-list");
}

TEST(Console, WriteReadAndEraseACardOnTheSimulatedEncoder)
{
    ConsoleHome home;
    home.showConsole();
    ASSERT_GT(home.rows(), 0);
    // Events are processed so that currentGuest follows the new selection.
    home.console->listGrid()->setCurrentRow(0);
    QCoreApplication::processEvents();
    const GuestRow guest = home.console->currentGuest();
    ASSERT_TRUE(guest.present);
    home.dialogs().clear();
    home.console->Cards->SpeedButton1->click();
    QCoreApplication::processEvents();
    const QStringList infos = home.dialogs().texts("captioned-info");
    ASSERT_FALSE(infos.isEmpty()) << home.dialogs().messages().join('|').toStdString();
    EXPECT_EQ(infos.first(), QStringLiteral("Kart Kullanıma Hazır!"));
    const QString kno = QString::number(guest.KNO), sira = QString::number(guest.SIRA);
    // A card write stores the card number on the guest. It also sets RES.ANAHTAR to 1 and logs the
    // key with VERNO "YENI".
    EXPECT_FALSE(home.scalar("SELECT MKARTNO FROM REZKISI WHERE KNO=" + kno + " AND SIRA=" + sira).isEmpty());
    EXPECT_EQ(home.scalar("SELECT ANAHTAR FROM RES WHERE KNO=" + kno), "1");
    EXPECT_EQ(home.scalar("SELECT VERNO FROM ANAHTARLOG WHERE KNO=" + kno), "YENI");
    // The list was reopened: the guest's row now carries the card number (drawn on peach).
    bool found = false;
    // The list was reopened, so the guest is found by KNO and SIRA, not by its old row index.
    for (int row = 0; row < home.rows(); ++row) {
        if (home.console->listGrid()->cellText(row, "KNO") == kno
            && home.console->listGrid()->cellText(row, "SIRA") == sira) {
            EXPECT_FALSE(home.console->listGrid()->cellText(row, "MKARTNO").isEmpty());
            EXPECT_TRUE(home.console->listGrid()->cellText(row, "MKARTNO").startsWith("*"))
                << "the card number is masked";
            EXPECT_EQ(home.console->listGrid()->cellText(row, "ANAHTAR"), "1");
            found = true;
        }
    }
    EXPECT_TRUE(found);
    SaveScreenshot(home.console.get(), "console-after-write");

    home.dialogs().clear();
    home.console->Cards->SpeedButton2->click();
    const QStringList read = home.dialogs().texts("captioned-info");
    ASSERT_EQ(read.size(), 1);
    EXPECT_TRUE(read.first().contains(" Oda No : " + guest.ODANO)) << read.first().toStdString();
    EXPECT_TRUE(read.first().contains(" Lock Code : "));

    home.dialogs().clear();
    // The yes answer is queued for the erase question.
    home.dialogs().queueAnswer(true);
    home.console->Cards->SpeedButton3->click();
    EXPECT_FALSE(home.dialogs().messages().isEmpty());
}

TEST(Console, StatusBoxesAndRack)
{
    ConsoleHome home;
    home.showConsole();
    const int reservations = home.rows();
    // With reservations off and in-house not yet on, the list is empty; turning on in-house alone
    // gives a different, non-empty count.
    home.console->Cards->cbRez->click();   // off: nothing left
    QCoreApplication::processEvents();
    EXPECT_EQ(home.rows(), 0);
    home.console->Cards->cbCin->click();   // in-house only
    QCoreApplication::processEvents();
    EXPECT_GT(home.rows(), 0);
    EXPECT_NE(home.rows(), reservations);
    home.console->Cards->cbRack->click();
    EXPECT_EQ(home.console->listGrid()->viewMode(), GridViewMode::Cards);
    SaveScreenshot(home.console.get(), "console-rack");
    home.console->Cards->cbRack->click();
    EXPECT_EQ(home.console->listGrid()->viewMode(), GridViewMode::Table);
}

TEST(Console, ReservationRequestShowsTheStay)
{
    ConsoleHome home;
    home.showConsole();
    // The newest in-house reservation, by KNO.
    const QString inHouse = home.scalar("SELECT r.KNO FROM RES r WHERE r.DURUM='I' ORDER BY r.KNO DESC LIMIT 1");
    EXPECT_FALSE(home.console->Cards->cbCin->isChecked());
    // Showing an in-house reservation turns on the in-house box and selects its guest.
    home.console->showReservation(inHouse.toLongLong());
    EXPECT_TRUE(home.console->Cards->cbCin->isChecked());
    EXPECT_TRUE(home.console->Cards->cbRez->isChecked()) << "the reservations box keeps its state";
    EXPECT_EQ(QString::number(home.console->currentGuest().KNO), inHouse);
    // An unknown number unchecks in-house and leaves the list where the reopening put it.
    home.console->showReservation(999999);
    EXPECT_FALSE(home.console->Cards->cbCin->isChecked());
}

TEST(Console, ReservationRequestsOfOtherProgramsAreAnsweredByTheStation)
{
    ConsoleHome home;
    home.showConsole();
    QString error;
    // The station must be listening before the control program can reach it.
    ASSERT_TRUE(home.console->listenForRequests(&error)) << error.toStdString();
    const QString inHouse = home.scalar("SELECT r.KNO FROM RES r WHERE r.DURUM='I' ORDER BY r.KNO DESC LIMIT 1");
    struct Case {
        QString number;
        int exitCode;
        QString out;
        bool inHouseChecked;
    } cases[] = {{inHouse, 0, "OK", true}, {"999999", 1, "reservation 999999 was not found", false}};
    for (const Case &c : cases) {
        QProcess ctl;
        ctl.start(KARTBAS_CTL_PATH, {"--home", home.path(), "show-reservation", c.number});
        QElapsedTimer t;
        t.start();
        // Events are pumped while the control program waits, so the station can answer on this
        // same thread. The wait is capped at 20 seconds.
        while (ctl.state() != QProcess::NotRunning && t.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ctl.waitForFinished(20);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(ctl.exitCode(), c.exitCode) << c.number.toStdString();
        EXPECT_EQ(QString::fromUtf8(ctl.readAllStandardOutput()).trimmed(), c.out);
        EXPECT_EQ(home.console->Cards->cbCin->isChecked(), c.inHouseChecked)
            << "the station acts on " << c.number.toStdString();
    }
}

TEST(Console, CancelledSignInEndsTheProgram)
{
    ConsoleHome home;
    // A sign-in that returns false is taken as cancelled.
    home.console->signIn = []() { return false; };
    home.showConsole();
    EXPECT_TRUE(home.ended);
}

TEST(Console, CardReadMessageAsTheOperatorSeesIt)
{
    ConsoleHome home;
    home.showConsole();
    home.console->listGrid()->setCurrentRow(0);
    QCoreApplication::processEvents();
    home.console->Cards->SpeedButton1->click();   // a card for the first guest (scripted answers)
    QtUserDialogs qt;
    // Held in a unique_ptr so the real message boxes can be ended right after the read.
    auto realBoxes = std::make_unique<ScopedService<UserDialogs>>(qt);
    QString text;
    WhenModalShown([&](QWidget *box) {
        // qt_msgbox_label is the object name QMessageBox gives its text label.
        text = box->findChild<QLabel *>("qt_msgbox_label") ? box->findChild<QLabel *>("qt_msgbox_label")->text()
                                                           : QString();
        SaveScreenshot(box, "card-read");
        box->close();
    });
    home.console->Cards->SpeedButton2->click();
    realBoxes.reset();
    EXPECT_TRUE(text.contains("Kart No:")) << text.toStdString();
    EXPECT_TRUE(text.contains("Lock Code")) << text.toStdString();
}

TEST(Console, AtItsSmallestTheGuestListKeepsFiveRowsAndTheTraceIsSizedByAHandle)
{
    // The console's own smallest size, not the one the station's screen fitting gives it on the small
    // offscreen screen (another test of this program may have installed that fitting).
    delete qApp->findChild<QObject *>(QStringLiteral("ScreenFitWatch"), Qt::FindDirectChildrenOnly);
    ConsoleHome home;
    home.showConsole();
    ASSERT_TRUE(home.console->mmoSQL->isVisible()) << "the first user traces statements";
    // Resizing to 1×1 shrinks the console to its own minimum size.
    home.console->resize(1, 1);
    QCoreApplication::processEvents();
    GridTableView *table = home.console->listGrid()->tableView();
    const int row = table->verticalHeader()->defaultSectionSize();
    EXPECT_GE(table->viewport()->height(), 5 * row) << "five guest rows stay in view";
    SaveScreenshot(home.console.get(), "console-smallest");

    // The trace and the list share the page behind a handle: dragging it up gives the trace room.
    auto *split = qobject_cast<QSplitter *>(home.console->mmoSQL->parentWidget());
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->indexOf(home.console->listGrid()), 0);
    home.console->resize(1100, 1000);
    QCoreApplication::processEvents();
    const int before = home.console->mmoSQL->height();
    // A QSplitter never shows handle 0, so handle 1 is the one between the list (index 0) and the
    // trace.
    QSplitterHandle *handle = split->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
    // The move is sent directly with the left button held, 80 pixels up. At least 60 of those
    // pixels must reach the trace.
    QMouseEvent drag(QEvent::MouseMove, grip - QPoint(0, 80), handle->mapToGlobal(grip - QPoint(0, 80)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &drag);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip - QPoint(0, 80));
    QCoreApplication::processEvents();
    EXPECT_GE(home.console->mmoSQL->height(), before + 60);
}

// The station is held up by another program's lock on the database while a request waits: its caller
// is told the station did not answer, so the station, free again, drops it (and says so) instead of
// showing the reservation to nobody's purpose.
TEST(Console, ARequestWhoseCallerGaveUpIsNotShownLater)
{
    ConsoleHome home;
    home.showConsole();
    QString error;
    ASSERT_TRUE(home.console->listenForRequests(&error)) << error.toStdString();
    home.console->listGrid()->setCurrentRow(2);
    QCoreApplication::processEvents();
    const GuestRow chosen = home.console->currentGuest();
    ASSERT_TRUE(chosen.present);
    const QString guest = " WHERE KNO=" + QString::number(chosen.KNO) + " AND SIRA=" + QString::number(chosen.SIRA);
    // The chosen guest gets a card number, so the clerk's clearing below has something to clear.
    home.exec("UPDATE REZKISI SET MKARTNO='0000D001'" + guest);
    home.console->reopenGuestList();
    const QString inHouse = home.scalar("SELECT r.KNO FROM RES r WHERE r.DURUM='I' ORDER BY r.KNO DESC LIMIT 1");
    ASSERT_FALSE(home.console->Cards->cbCin->isChecked());

    // Another program holds the database for a while.
    QProcess locker;
    // BEGIN IMMEDIATE takes the write lock for 2.5 seconds. "locked" is printed only once the lock
    // is held, so the read below confirms it before the request goes out.
    locker.start("/usr/bin/python3",
                 {"-c",
                  "import sqlite3,sys,time\n"
                  "c=sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                  "c.execute('BEGIN IMMEDIATE')\n"
                  "c.execute('UPDATE RES SET ANAHTAR=ANAHTAR')\n"
                  "print('locked', flush=True)\n"
                  "time.sleep(2.5)\n"
                  "c.execute('ROLLBACK')\n",
                  home.file("DB/KORVANE.sqlite")});
    ASSERT_TRUE(locker.waitForReadyRead(10000));
    // The request goes out; its caller waits one second.
    QString reply;
    std::atomic<bool> sent{false}, answered{false};
    // The request blocks for up to 1000 ms, so it runs on another thread while this thread is busy
    // in the click.
    QThread *caller = QThread::create([&]() {
        sent = true;
        answered = SendReservationRequest(home.path(), inHouse, &reply, 1000);
    });
    caller->start();
    // Waiting for the thread to start, and then 100 ms more, lets the request reach the station
    // before the click.
    while (!sent)
        QThread::msleep(5);
    QThread::msleep(100);
    // Meanwhile the clerk clears a card number: the station waits for the database.
    home.dialogs().queueAnswer(true);
    // Clearing the card number waits on the locked database for longer than the caller's one
    // second.
    home.console->Cards->cxButton1->click();
    ASSERT_TRUE(caller->wait(5000));
    delete caller;
    // Events are processed after the lock is gone, so the station now handles the expired request
    // and only reports it on the status line.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    locker.waitForFinished(5000);

    EXPECT_FALSE(answered);
    EXPECT_EQ(reply, "the station did not answer");
    EXPECT_EQ(home.scalar("SELECT MKARTNO FROM REZKISI" + guest), "") << "the clerk's change went through";
    EXPECT_FALSE(home.console->Cards->cbCin->isChecked()) << "the station showed a request its caller gave up";
    EXPECT_EQ(home.console->currentGuest().KNO, chosen.KNO);
    EXPECT_TRUE(home.dialogs().lastStatus(0).contains(inHouse)) << home.dialogs().lastStatus(0).toStdString();
}
