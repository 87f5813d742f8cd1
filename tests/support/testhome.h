#pragma once
#include "core/datamodule/tfsdm.h"
#include "core/dialogs/scripteddialogs.h"
#include "core/services/services.h"
#include "core/util/clock.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Readable QString values in test failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// A fresh station home in a temporary folder with the embedded database (demo hotel included), the
// central data module loaded and created, and scripted dialogs provided. The clock is fixed to
// FixedNow unless a test moves it (SetTestNow). Both services are withdrawn with the home.
class TestHome
{
public:
    static QDateTime FixedNow();   // 2026-03-05 14:00:00

    // withDataModule: load TFSDM and run its creation steps; otherwise only the home exists.
    explicit TestHome(bool withDataModule = true);
    ~TestHome();

    QString path() const;   // with trailing "/"
    QString file(const QString &relative) const;
    TFSDM *dm() const { return m_dm.get(); }
    ScriptedDialogs &dialogs() { return m_dialogs; }
    FixedClock &clock() { return m_clock; }

    // Loads the data module (when not done yet) and runs DataModuleCreate; false with a test failure.
    bool start();
    // Destroys the data module (as the end of a run does).
    void stop();

    // Runs an SQL statement straight on the main connection (no routines, no hooks) and returns the
    // first column of the first row as text.
    QString scalar(const QString &sql);
    // Runs a statement straight on the main connection; fails the test on error.
    void exec(const QString &sql);

private:
    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    FixedClock m_clock;
    ScopedService<UserDialogs> m_dialogsProvided;
    ScopedService<TimeSource> m_clockProvided;
    std::unique_ptr<TFSDM> m_dm;
};

// Moves the fixed clock of the test (a TestHome's, or one a test provided); fails the test when the
// time is not fixed.
void SetTestNow(const QDateTime &at);

// Runs kartbasctl with arguments; returns the exit code and the standard output (and error).
struct CtlResult {
    int exitCode = -1;
    QString out;
    QString err;
};
CtlResult RunCtl(const QStringList &args, int timeoutMs = 60000);
// The same while this thread goes on serving its events (a station's socket, a box that is open).
CtlResult RunCtlServing(const QStringList &args, int timeoutMs = 20000);

// A QCoreApplication for core tests (created once per test program).
void EnsureCoreApplication();
