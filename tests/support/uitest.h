#pragma once
// Helpers for tests of widgets (only for test programs under tests/ui, which link the UI library).
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

inline void EnsureApplication()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "kartbas-ui-tests";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

// Every UI test program gets its QApplication before the first test (a core fixture would
// otherwise make a QCoreApplication first).
class UiApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { EnsureApplication(); }
};
static ::testing::Environment *const kUiApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new UiApplicationEnvironment);

// Calls "act" with the next modal widget once it is shown (for dialogs opened with exec()). When the
// callback fails an assertion (an ASSERT returns from it early), or leaves the widget open for ten
// seconds, the widget is closed, so the exec() returns and the test ends instead of hanging.
inline void WhenModalShown(std::function<void(QWidget *)> act, int triesLeft = 200)
{
    QTimer::singleShot(10, [act, triesLeft]() {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            if (triesLeft > 0)
                WhenModalShown(act, triesLeft - 1);
            return;
        }
        QPointer<QWidget> shown(w);
        act(w);
        if (!shown || !shown->isVisible())
            return;
        if (::testing::Test::HasFailure()) {
            shown->close();
            return;
        }
        QTimer::singleShot(10000, shown, [shown]() {
            if (shown && shown->isVisible() && QApplication::activeModalWidget() == shown) {
                ADD_FAILURE() << "a modal window was left open: " << shown->objectName().toStdString();
                shown->close();
            }
        });
    });
}

// Saves a picture of a widget into $KARTBAS_SCREENSHOT_DIR (the build folder's screenshots/).
inline QString SaveScreenshot(QWidget *w, const QString &name)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("KARTBAS_SCREENSHOT_DIR"));
    if (dir.isEmpty())
        return QString();
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    w->grab().save(path);
    return path;
}
