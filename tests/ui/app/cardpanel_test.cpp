/*
 * Tests CardPanel on its own: its starting state, the MANUAL page that opens only for a signed-in
 * operator who passes the password check, and the signals and CardWriteRequest built from its
 * controls. Each test declares a TestHome (or SignedInHome) before the panel, so the home outlives
 * the panel, and reads the dialogs the panel raised through home.dialogs(). queueAnswer supplies
 * the reply to the next prompt, and texts(kind) lists the messages of one kind. request() collects
 * the values of the page currently shown, so tests set the controls first and then call it.
 */
#include "testhome.h"
#include "uitest.h"

#include "ui/app/cardpanel.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/util/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

TEST(CardPanel, StartsAsTheConsoleDoes)
{
    // Declared before the panel so that, by reverse destruction order, the panel is destroyed
    // while the home still exists.
    TestHome home;
    CardPanel panel;
    EXPECT_EQ(panel.SpeedButton1->text(), "Kart Yaz");
    EXPECT_EQ(panel.SpeedButton2->text(), "Kart Oku");
    EXPECT_EQ(panel.SpeedButton3->text(), "Kart Sil");
    EXPECT_EQ(panel.cxButton1->text(), "Kart No Sil");
    EXPECT_TRUE(panel.cbRez->isChecked());
    EXPECT_FALSE(panel.cbCin->isChecked());
    EXPECT_EQ(panel.PCKartYaz->currentWidget(), panel.tbMisafir);
    EXPECT_EQ(panel.PCKartYaz->tabText(0), "OTO");
    EXPECT_EQ(panel.PCKartYaz->tabText(1), "MANUAL");
    // The priority combo starts on "5" and holds 11 entries.
    EXPECT_EQ(panel.cbDai->currentText(), "5");
    EXPECT_EQ(panel.cbDai->count(), 11);
    EXPECT_FALSE(panel.cbDeadBolt->isChecked());
    EXPECT_FALSE(panel.cbPublicDoor->isChecked());
    EXPECT_EQ(panel.edtOdano->text(), "01001");
    // isHidden is used rather than isVisible because the panel is never shown; isVisible would be
    // false for every child and so would prove nothing.
    EXPECT_TRUE(panel.cbMaster->isHidden());
    EXPECT_TRUE(panel.cbKlima->isHidden());
    EXPECT_EQ(panel.edtKartNo->echoMode(), QLineEdit::Password) << "the card number is masked";
    EXPECT_TRUE(panel.edtKartNo->isReadOnly());
}

namespace {
// The operator at the desk (the manual page's password check needs someone signed in).
struct SignedInHome : TestHome {
    // User() is shared state, so the destructor puts the default UserValues back; otherwise the
    // next test would start signed in as "S".
    SignedInHome() { User().userCode = QStringLiteral("S"); }
    ~SignedInHome() { User() = UserValues(); }
};
}   // namespace

TEST(CardPanel, ManualPageWithoutPasswordSetsTheDates)
{
    SignedInHome home;
    CardPanel panel;
    // Changing the tab runs the password check; no "Manuel Kart Sifresi" parameter is written
    // here, so no prompt is expected.
    panel.PCKartYaz->setCurrentWidget(panel.tb2);
    EXPECT_EQ(panel.PCKartYaz->currentWidget(), panel.tb2);
    EXPECT_TRUE(home.dialogs().texts("password").isEmpty()) << "an empty password asks nothing";
    // The manual dates start at the home's fixed clock, and check-out is one day later.
    EXPECT_EQ(panel.dtCin->dateTime(), TestHome::FixedNow());
    EXPECT_EQ(panel.dtCout->dateTime(), TestHome::FixedNow().addDays(1));
    panel.cbDeadBolt->setChecked(true);
    // The request's priority follows the chosen index: index 7 gives priority 7.
    panel.cbDai->setCurrentIndex(7);
    panel.edtOdano->setText("S101");
    const CardWriteRequest r = panel.request();
    EXPECT_EQ(r.page, CardWriteRequest::Page::Manual);
    EXPECT_EQ(r.manualRoom, "S101");
    EXPECT_EQ(r.priority, 7);
    EXPECT_TRUE(r.deadBolt);
    EXPECT_FALSE(r.publicDoor);
    EXPECT_EQ(r.manualEnd, TestHome::FixedNow().addDays(1));
}

TEST(CardPanel, ManualPageWithAWrongPasswordGoesBackToOto)
{
    SignedInHome home;
    WriteParam("Sistem", "Manuel Kart Sifresi", "1234");
    CardPanel panel;
    // The answer is queued before the tab change because the prompt is shown while the switch is
    // being handled.
    home.dialogs().queueAnswer(QStringLiteral("9999"));
    panel.PCKartYaz->setCurrentWidget(panel.tb2);
    // A wrong password puts the OTO page back, shows the info message and leaves the request on
    // the Oto page.
    EXPECT_EQ(panel.PCKartYaz->currentWidget(), panel.tbMisafir);
    EXPECT_EQ(home.dialogs().texts("info"), QStringList({QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !")}));
    EXPECT_EQ(panel.request().page, CardWriteRequest::Page::Oto);
    home.dialogs().queueAnswer(QStringLiteral("1234"));
    panel.PCKartYaz->setCurrentWidget(panel.tb2);
    EXPECT_EQ(panel.PCKartYaz->currentWidget(), panel.tb2);
    // The last dialog shown is the password prompt, which confirms that the second switch asked
    // again rather than remembering the first try.
    EXPECT_EQ(home.dialogs().shown().last().caption, QStringLiteral("Manuel Kart Sifresi Giriniz"));
}

TEST(CardPanel, ManualPageStaysClosedWhileNobodyIsSignedIn)
{
    TestHome home;
    // Reset explicitly so that nobody is signed in, whatever state the shared User() holds.
    User() = UserValues();
    CardPanel panel;
    panel.PCKartYaz->setCurrentWidget(panel.tb2);
    EXPECT_EQ(panel.PCKartYaz->currentWidget(), panel.tbMisafir);
    // Instead of asking for a password, the panel shows an error and stays on OTO.
    EXPECT_EQ(home.dialogs().texts("error"), QStringList({QStringLiteral("Önce Sisteme Giriş Yapınız !")}));
}

TEST(CardPanel, ButtonsAndBoxesSignal)
{
    TestHome home;
    CardPanel panel;
    // The spies must exist before the clicks, because QSignalSpy only counts emissions made after
    // it was created.
    QSignalSpy write(&panel, &CardPanel::writeCard), read(&panel, &CardPanel::readCard),
        erase(&panel, &CardPanel::eraseCard), clear(&panel, &CardPanel::clearCardNumber),
        status(&panel, &CardPanel::statusChanged), rack(&panel, &CardPanel::rackChanged);
    panel.SpeedButton1->click();
    panel.SpeedButton2->click();
    panel.SpeedButton3->click();
    panel.cxButton1->click();
    panel.cbCin->click();
    panel.cbRack->click();
    // Only the total is checked: the four buttons together emit four of the four card signals.
    EXPECT_EQ(write.count() + read.count() + erase.count() + clear.count(), 4);
    EXPECT_EQ(status.count(), 1);
    // ASSERT so that rack.at(0) below is never read from an empty spy.
    ASSERT_EQ(rack.count(), 1);
    // The first argument is true because cbRack starts unchecked and one click checks it.
    EXPECT_TRUE(rack.at(0).at(0).toBool());
    GuestRow g;
    g.present = true;
    g.ODANO = "101";
    g.SIRA = 2;
    g.MKARTNO = "0000C001";
    // The time fields carry only a clock time on the 1899-12-30 base date. The label joins the
    // arrival date passed to showGuest with CISAATI's time (05.03.2026 14:00), and COUTTARIHI's
    // date with COSAATI's time (07.03.2026 12:00).
    g.CISAATI = QDateTime(QDate(1899, 12, 30), QTime(14, 0));
    g.COUTTARIHI = QDateTime(QDate(2026, 3, 7), QTime(0, 0));
    g.COSAATI = QDateTime(QDate(1899, 12, 30), QTime(12, 0));
    panel.showGuest(g, QStringLiteral("Ayşe Yılmaz"), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    // Format: room, two spaces, name, a line break, arrival and departure, three spaces, "/ " and
    // SIRA.
    EXPECT_EQ(panel.lblGuest->text(), QStringLiteral("101  Ayşe Yılmaz\n05.03.2026 14:00 - 07.03.2026 12:00   / 2"));
    EXPECT_EQ(panel.edtKartNo->text(), "0000C001");
    // The guest shown is also the guest the write request carries.
    EXPECT_EQ(panel.request().guest.ODANO, "101");
}
