// Windows fit the screen they open on: the form list and the log viewer on a 1366×768 screen, and
// every window the station shows.
#include "stdformtest.h"

#include "ui/dialogs/screenfit.h"
#include "ui/stdforms/formopeners.h"
#include "ui/stdforms/tfformlist.h"
#include "ui/stdforms/tflog.h"

#include <QDialog>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Frame margins of left 4, title bar 30, right 4 and bottom 4, so each window's outer frame is 8
// pixels wider and 34 pixels taller than its client size.
const QMargins kFrame(4, 30, 4, 4);

TEST(ScreenFit, WindowsAreFittedIntoTheFreeArea)
{
    const QRect laptop(0, 0, 1366, 768);
    const QRect underPanel(0, 32, 1366, 736);
    // Worked cases against the 1366×768 area: a client 1129 tall becomes 768 − 34 = 734 at y 0,
    // and its minimum drops with it; a frame at x 1000 is 908 wide, so it moves to 1366 − 908 =
    // 458, and y goes to 768 − 634 = 134; a width of 1600 shrinks to 1366 − 8 = 1358, and the
    // minimum of 1500 follows.
    const struct {
        const char *what;
        QPoint pos;
        QSize size, minimum;
        QRect area;
        QPoint fitPos;
        QSize fitSize, fitMinimum;
    } cases[] = {
        {"fits already", {100, 50}, {900, 600}, {0, 0}, laptop, {100, 50}, {900, 600}, {0, 0}},
        {"taller than the screen, with a minimum as tall",
         {233, 20},
         {900, 1129},
         {200, 1129},
         laptop,
         {233, 0},
         {900, 734},
         {200, 734}},
        {"title bar above the screen", {233, -22}, {900, 600}, {0, 0}, laptop, {233, 0}, {900, 600}, {0, 0}},
        {"off the right and bottom edges", {1000, 500}, {900, 600}, {0, 0}, laptop, {458, 134}, {900, 600}, {0, 0}},
        {"wider than the screen", {-50, 10}, {1600, 500}, {1500, 0}, laptop, {0, 10}, {1358, 500}, {1358, 0}},
        {"below a panel", {10, 0}, {800, 600}, {0, 0}, underPanel, {10, 32}, {800, 600}, {0, 0}},
    };
    for (const auto &c : cases) {
        // The position given and returned is the frame's top-left corner, while the size and
        // minimum are the client's.
        const WindowFit fit = FitWindow(c.pos, c.size, c.minimum, kFrame, c.area);
        EXPECT_EQ(fit.framePos, c.fitPos) << c.what;
        EXPECT_EQ(fit.size, c.fitSize) << c.what;
        EXPECT_EQ(fit.minimum, c.fitMinimum) << c.what;
        // The outer rectangle is rebuilt from the fitted client size plus the frame margins, so
        // the check holds for the title bar too.
        const QRect outer(fit.framePos, QSize(fit.size.width() + 8, fit.size.height() + 34));
        EXPECT_TRUE(c.area.contains(outer)) << c.what;
    }
}

// The form list and the log viewer on a laptop screen of 1366×768 (the pictures in docs/screenshots).
TEST(ScreenFit, FormListAndLogViewerOnALaptopScreen)
{
    StdFormHome home;
    home.makePeople(3);
    const QRect laptop(0, 0, 1366, 768);
    {
        TFFormList list;
        list.StartPage = TFStdDev::RecordPage;
        list.ShownModally = true;
        PrepareStandardForm(list, 1, "FORMADI='FFormList'");
        // Taller than the screen, as in the second case of the table above.
        list.resize(900, 1129);
        list.show();
        FitToArea(&list, laptop);
        Settle();
        EXPECT_TRUE(laptop.contains(list.frameGeometry())) << list.frameGeometry().height();
        SaveScreenshot(&list, "formlist-1366x768");
    }
    {
        TFLog log;
        // A title bar above the top edge, as in the "title bar above the screen" case.
        log.move(233, -22);
        log.resize(1100, 900);
        log.show();
        FitToArea(&log, laptop);
        Settle();
        EXPECT_TRUE(laptop.contains(log.frameGeometry())) << "title bar and all on the screen";
        SaveScreenshot(&log, "log-1366x768");
    }
}

// Installed for the application, the watch fits every window as it is shown.
TEST(ScreenFit, EveryWindowIsFittedWhenShown)
{
    EnsureApplication();
    std::unique_ptr<QObject> watch(FitWindowsOnShowing());
    ASSERT_NE(watch, nullptr);
    // A second call while the first watch lives returns the same object rather than installing
    // another.
    EXPECT_EQ(FitWindowsOnShowing(), watch.get()) << "one watch";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog tall;
    auto *layout = new QVBoxLayout(&tall);
    auto *content = new QWidget;
    // The layout makes the dialog's minimum larger than the free area, so only the watch can bring
    // it on screen.
    content->setMinimumSize(area.width() + 300, area.height() + 400);
    layout->addWidget(content);
    tall.show();
    Settle();
    EXPECT_TRUE(area.contains(tall.frameGeometry()));
    tall.hide();
    // Once the watch is destroyed, a window shown later keeps its oversized minimum.
    watch.reset();
    QDialog after;
    after.setMinimumSize(area.width() + 300, 100);
    after.show();
    EXPECT_GT(after.width(), area.width()) << "the watch ended with its object";
}

}   // namespace
