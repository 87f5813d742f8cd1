/*
 * Helpers shared by the fuzz programs. EnsureFuzzApplication makes one QCoreApplication and one
 * ProgramServices, with dialogs that answer no or cancel to everything. FuzzFailure prints a
 * failed property with its input and aborts. FuzzScratchFolder gives one temporary folder per
 * process, in memory where /dev/shm exists and removed at exit. WriteScratchFile writes bytes into
 * that folder and aborts if the write fails.
 */
#include "fuzzsupport.h"
#include "programservices.h"

#include "core/dialogs/userdialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
// Every question answers false, and every input or file choice returns nothing, so the code under
// test takes its refusing path without waiting on a person.
class FuzzDialogs : public UserDialogs
{
public:
    void showInfo(const QString &) override {}
    bool askConfirm(const QString &) override { return false; }
    void showWarning(const QString &) override {}
    void showError(const QString &) override {}
    bool askYesNo(const QString &) override { return false; }
    bool askDelete(const QString &) override { return false; }
    void showMessage(const QString &) override {}
    void showCaptioned(const QString &, const QString &, bool) override {}
    bool inputBox(const QString &, const QString &, QString &) override { return false; }
    bool passwordPrompt(const QString &, const QString &, QString &) override { return false; }
    bool pickFromCheckList(const QString &, const QString &, const QStringList &, QVector<bool> &) override
    {
        return false;
    }
    QString chooseFile(const QString &, const QString &, bool) override { return QString(); }
    void showStatus(const QString &, int) override {}
    void setCursor(Cursor) override {}
};
}   // namespace

void EnsureFuzzApplication()
{
    // Later calls return at once, so the program holds one application and one ProgramServices.
    if (QCoreApplication::instance())
        return;
    // Static, because QCoreApplication requires argc and argv to stay valid for its whole life.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals go away at exit in an order of their own.
    new QCoreApplication(argc, argv);
    // Static, so the dialogs outlive the ProgramServices that is never destroyed.
    static FuzzDialogs dialogs;
    new ProgramServices(dialogs);
}

void FuzzFailure(const char *condition, const char *file, int line, const QString &detail)
{
    // Control characters shown as \xNN: a NUL would cut the report, a CR hide what precedes it.
    QString shown;
    for (const QChar c : detail) {
        // A CR becomes "\x0d" and DEL becomes "\x7f", while the newline is kept so multi-line
        // details stay readable.
        if ((c.unicode() < 0x20 && c != QLatin1Char('\n')) || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    std::fprintf(stderr, "\n%s:%d: property failed: %s\n%s\n", file, line, condition, shown.toUtf8().constData());
    std::fflush(stderr);
    // Aborting makes the fuzzer record the failure as a crash and keep the input that caused it.
    std::abort();
}

QString FuzzScratchFolder()
{
    // In memory when the machine has it: the programs write a file on every input.
    static QTemporaryDir *dir = [] {
        const QString shm = QStringLiteral("/dev/shm");
        auto *d =
            QFile::exists(shm) ? new QTemporaryDir(shm + QStringLiteral("/kartbas-fuzz-XXXXXX")) : new QTemporaryDir();
        if (!d->isValid()) {
            std::fprintf(stderr, "cannot make a scratch folder\n");
            std::abort();
        }
        // The QTemporaryDir is never deleted, so the folder is removed explicitly when the process
        // exits.
        std::atexit([] { dir->remove(); });
        return d;
    }();
    return dir->path() + QLatin1Char('/');
}

QString WriteScratchFile(const QString &name, const QByteArray &bytes)
{
    const QString path = FuzzScratchFolder() + name;
    QFile f(path);
    // A short write counts as a failure just like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}
