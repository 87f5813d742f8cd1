#pragma once
#include "datamodule/tfsdm.h"
#include "dialogs/scripteddialogs.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Readable QString values in test failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// A fresh station home in a temporary folder with the embedded database (demo hotel included), the
// central data module loaded and created, and scripted dialogs installed. The clock is fixed to
// FixedNow unless a test changes it.
class TestHome
{
public:
    static QDateTime FixedNow();   // 2026-03-05 14:00:00

    // withDataModule: load TFSDM and run its creation steps; otherwise only the home exists.
    explicit TestHome(bool withDataModule = true);
    ~TestHome();

    QString path() const;             // with trailing "/"
    QString file(const QString &relative) const;
    TFSDM *dm() const { return m_dm.get(); }
    ScriptedDialogs &dialogs() { return m_dialogs; }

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
    std::unique_ptr<TFSDM> m_dm;
};

// Runs kartbasctl with arguments; returns the exit code and the standard output (and error).
struct CtlResult {
    int exitCode = -1;
    QString out;
    QString err;
};
CtlResult RunCtl(const QStringList &args, int timeoutMs = 60000);

// A QCoreApplication for core tests (created once per test program).
void EnsureCoreApplication();
