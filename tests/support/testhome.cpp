/*
 * Builds and tears down a test's station home. The constructor points the program folder at a
 * temporary directory, pins the machine and user names and the language, and optionally loads the
 * data module. The destructor destroys the data module before clearing those settings. Dialogs and
 * the fixed clock are provided by members set up in the initialiser list, so they are in place
 * before start() runs. scalar and exec run SQL on the data module's connection and do nothing
 * without one. RunCtl and RunCtlServing run the command-line program and kill it on timeout.
 */
#include "testhome.h"

#include "core/datamodule/connectionsettings.h"
#include "core/dialogs/userdialogs.h"
#include "core/services/translate.h"
#include "core/util/clock.h"
#include "core/util/programfolder.h"
#include "core/util/systemnames.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

QDateTime TestHome::FixedNow()
{
    return QDateTime(QDate(2026, 3, 5), QTime(14, 0, 0));
}

void EnsureCoreApplication()
{
    // The application is created once and never deleted; argc and argv are static because
    // QCoreApplication needs their storage to stay valid for its whole life.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "kartbas-tests";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

void SetTestNow(const QDateTime &at)
{
    // dynamic_cast gives null when the registered TimeSource is not a FixedClock, and the
    // assertion reports that.
    auto *fixed = dynamic_cast<FixedClock *>(service<TimeSource>());
    ASSERT_NE(fixed, nullptr) << "no fixed clock is provided";
    fixed->set(at);
}

TestHome::TestHome(bool withDataModule) : m_clock(FixedNow()), m_dialogsProvided(m_dialogs), m_clockProvided(m_clock)
{
    EnsureCoreApplication();
    SystemNames::setComputerNameOverride(QStringLiteral("PC1"));
    SystemNames::setUserNameOverride(QStringLiteral("ali"));
    Translation::setCurrentLanguage(QStringLiteral("tr"));
    // path() and file() answer from this temporary folder from here on.
    ProgramFolder::setPath(m_dir.path());
    SetCommandLineParameters({});
    if (withDataModule)
        start();
}

TestHome::~TestHome()
{
    // The data module is destroyed first, while the test's folder and name overrides are still
    // set.
    stop();
    ProgramFolder::setPath(QString());
    SystemNames::setComputerNameOverride(QString());
    SystemNames::setUserNameOverride(QString());
}

QString TestHome::path() const
{
    return ProgramFolder::path();
}

QString TestHome::file(const QString &relative) const
{
    return ProgramFolder::resolve(relative);
}

bool TestHome::start()
{
    // A data module that has already loaded is reused, so a second start() only repeats
    // DataModuleCreate. A failed load is dropped, so a later start() tries again.
    if (!m_dm) {
        m_dm.reset(new TFSDM());
        QString error;
        if (!m_dm->Load(&error)) {
            ADD_FAILURE() << "data module did not load: " << error.toStdString();
            m_dm.reset();
            return false;
        }
    }
    return m_dm->DataModuleCreate();
}

void TestHome::stop()
{
    m_dm.reset();
}

QString TestHome::scalar(const QString &sql)
{
    if (!m_dm)
        return QString();
    QSqlQuery q(m_dm->DB->database());
    if (!q.exec(sql)) {
        ADD_FAILURE() << "query failed: " << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return QString();
    }
    // A query that returns no rows also gives an empty string.
    return q.next() ? q.value(0).toString() : QString();
}

void TestHome::exec(const QString &sql)
{
    if (!m_dm)
        return;
    QSqlQuery q(m_dm->DB->database());
    if (!q.exec(sql))
        ADD_FAILURE() << "statement failed: " << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

CtlResult RunCtlServing(const QStringList &args, int timeoutMs)
{
    QProcess ctl;
    ctl.start(QStringLiteral(KARTBAS_CTL_PATH), args);
    QElapsedTimer t;
    t.start();
    // Polls in 20 ms steps and processes this thread's events between waits, so a server in this
    // process can answer the program while it runs.
    while (ctl.state() != QProcess::NotRunning && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ctl.waitForFinished(20);
    }
    CtlResult r;
    if (ctl.state() != QProcess::NotRunning) {
        ctl.kill();
        ctl.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    // The exit code is -1 when the process did not exit normally, because Qt's exit code only has
    // meaning after a normal exit.
    r.exitCode = ctl.exitStatus() == QProcess::NormalExit ? ctl.exitCode() : -1;
    r.out = QString::fromUtf8(ctl.readAllStandardOutput());
    r.err = QString::fromUtf8(ctl.readAllStandardError());
    return r;
}

CtlResult RunCtl(const QStringList &args, int timeoutMs)
{
    CtlResult r;
    QProcess p;
    p.start(QStringLiteral(KARTBAS_CTL_PATH), args);
    // On timeout, the process is killed and waited for, and the result keeps exitCode -1 with no
    // output and err reporting the timeout.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
