#include "testhome.h"

#include "core/console/reservationrequests.h"
#include "core/datamodule/runvalues.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(ReservationRequests, ParsesOnlyShowWithDigits)
{
    struct Case {
        const char *line;
        bool ok;
        qint64 number;
        qint64 deadline;
    } cases[] = {{"SHOW 1001\n", true, 1001, 0},
                 {"SHOW 1001 1765000000000\n", true, 1001, 1765000000000},
                 {"SHOW 1001 1765000000000 5", false, 0, 0},
                 {"SHOW 1001 soon", false, 0, 0},
                 {"SHOW 1001 -5", false, 0, 0},
                 {"SHOW  42 ", true, 42, 0},
                 {"SHOW -1", false, 0, 0},
                 {"SHOW 12a", false, 0, 0},
                 {"SHOW ", false, 0, 0},
                 {"show 1", false, 0, 0},
                 {"SHOW 1; rm -rf /", false, 0, 0},
                 {"SHOW 1234567890123456789", false, 0, 0},
                 {"", false, 0, 0}};
    for (const Case &c : cases) {
        qint64 n = 0, deadline = -1;
        EXPECT_EQ(ParseReservationRequest(c.line, &n, &deadline), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(n, c.number);
            EXPECT_EQ(deadline, c.deadline);
        }
    }
}

TEST(ReservationRequests, ShowReservationFromKartbasctl)
{
    EnsureCoreApplication();
    QTemporaryDir home;
    User().userCode = QStringLiteral("S");   // the station's operator
    ReservationRequestServer server;
    ASSERT_TRUE(server.listen(home.path()));
    QSignalSpy spy(&server, &ReservationRequestServer::showReservation);
    QProcess ctl;
    ctl.start(KARTBAS_CTL_PATH, {"--home", home.path(), "show-reservation", "1003"});
    ASSERT_TRUE(spy.wait(10000));
    ASSERT_TRUE(ctl.waitForFinished(10000));
    EXPECT_EQ(ctl.exitCode(), 0);
    EXPECT_EQ(spy.at(0).at(0).toLongLong(), 1003);
    EXPECT_EQ(QString::fromUtf8(ctl.readAllStandardOutput()).trimmed(), "OK");

    const CtlResult bad = RunCtl({"--home", home.path(), "show-reservation", "abc"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("not a reservation number"));

    // A second station of the same home does not take the name over.
    ReservationRequestServer second;
    QString error;
    EXPECT_FALSE(second.listen(home.path(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ReservationRequests, RefusedWhileNobodyIsSignedIn)
{
    EnsureCoreApplication();
    QTemporaryDir home;
    User() = UserValues();
    ReservationRequestServer server;
    ASSERT_TRUE(server.listen(home.path()));
    QSignalSpy spy(&server, &ReservationRequestServer::showReservation);
    QProcess ctl;
    ctl.start(KARTBAS_CTL_PATH, {"--home", home.path(), "show-reservation", "1003"});
    QElapsedTimer clock;
    clock.start();
    while (!ctl.waitForFinished(10) && clock.elapsed() < 10000)
        QCoreApplication::processEvents();
    ASSERT_EQ(ctl.state(), QProcess::NotRunning);
    EXPECT_NE(ctl.exitCode(), 0);
    const QString said = QString::fromUtf8(ctl.readAllStandardOutput() + ctl.readAllStandardError());
    EXPECT_TRUE(said.contains("nobody is signed in")) << said.toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
}

namespace {
// Runs kartbasctl show-reservation while this thread serves the station's socket.
CtlResult showReservation(const QString &home, const QString &number)
{
    return RunCtlServing({"--home", home, "show-reservation", number});
}
}   // namespace

TEST(ReservationRequests, ASecondStationSeesTheFirstAndRequestsStillReachIt)
{
    EnsureCoreApplication();
    User().userCode = QStringLiteral("S");
    QTemporaryDir home;
    // A lock file left behind by a station that ended badly, whose process number a live process of
    // the same name has taken again, does not keep the only station from listening.
    QProcess alive;
    alive.start("sleep", {"60"});
    ASSERT_TRUE(alive.waitForStarted());
    QFile leftOver(ReservationRequestServer::socketPath(home.path()) + ".lock");
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.write(QByteArray::number(alive.processId()) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    leftOver.close();
    ReservationRequestServer first;
    QString error;
    ASSERT_TRUE(first.listen(home.path(), &error)) << error.toStdString();
    QSignalSpy shown(&first, &ReservationRequestServer::showReservation);

    ReservationRequestServer second;
    EXPECT_FALSE(second.listen(home.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("zaten açık"))) << error.toStdString();
    EXPECT_TRUE(ReservationRequestServer::stationAnswers(home.path()));

    const CtlResult r = showReservation(home.path(), "1003");
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_EQ(r.out.trimmed(), "OK");
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toLongLong(), 1003);
    alive.kill();
    alive.waitForFinished();
}

TEST(ReservationRequests, ARefusedReservationIsAnsweredWithItsNumberAndStillPassedOn)
{
    EnsureCoreApplication();
    User().userCode = QStringLiteral("S");
    QTemporaryDir home;
    ReservationRequestServer server;
    ASSERT_TRUE(server.listen(home.path()));
    server.checkRequest = [](qint64 n) {
        return n == 1003 ? QString() : QStringLiteral("reservation %1 was not found").arg(n);
    };
    QSignalSpy shown(&server, &ReservationRequestServer::showReservation);
    struct Case {
        const char *number;
        int exitCode;
        const char *out;
    } cases[] = {{"1003", 0, "OK"}, {"999999", 1, "reservation 999999 was not found"}};
    for (const Case &c : cases) {
        const CtlResult r = showReservation(home.path(), c.number);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.number;
        EXPECT_EQ(r.out.trimmed(), c.out) << c.number;
    }
    ASSERT_EQ(shown.count(), 2) << "the station acts on both";
    EXPECT_EQ(shown.at(1).at(0).toLongLong(), 999999);
}

TEST(ReservationRequests, NoStationMeansAClearFailure)
{
    EnsureCoreApplication();
    QTemporaryDir home;
    const CtlResult r = RunCtl({"--home", home.path(), "show-reservation", "5"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("no station is running"));
}

TEST(ReservationRequests, AFloodIsAnsweredInOrderAndGarbageDropped)
{
    EnsureCoreApplication();
    QTemporaryDir home;
    User().userCode = QStringLiteral("S");
    ReservationRequestServer server;
    ASSERT_TRUE(server.listen(home.path()));
    QVector<qint64> received;
    QObject::connect(&server, &ReservationRequestServer::showReservation, [&](qint64 n) { received.append(n); });
    std::atomic<int> ok{0}, refused{0};
    const QString name = ReservationRequestServer::socketPath(home.path());
    QThread *flood = QThread::create([&]() {
        for (int i = 0; i < 200; ++i) {
            QLocalSocket s;
            s.connectToServer(name);
            if (!s.waitForConnected(2000))
                continue;
            if (i % 4 == 3)
                s.write(QByteArray(5000, 'x'));   // garbage without a line end
            else if (i % 4 == 2)
                s.write("DROP TABLE RES\n");
            else
                s.write("SHOW " + QByteArray::number(i) + "\n");
            s.flush();
            QByteArray answer;
            while (!answer.contains('\n') && s.waitForReadyRead(3000))
                answer += s.readAll();
            (answer.startsWith("OK") ? ok : refused)++;
        }
    });
    flood->start();
    QElapsedTimer t;
    t.start();
    while (!flood->isFinished() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(flood->wait(1000));
    delete flood;
    QCoreApplication::processEvents();
    EXPECT_EQ(ok.load(), 100);
    EXPECT_EQ(refused.load(), 100);
    ASSERT_EQ(received.size(), 100);
    for (int i = 1; i < received.size(); ++i)
        EXPECT_LT(received.at(i - 1), received.at(i)) << "answered in order";
}

namespace {
// Sets an environment variable for one test and puts the old value back.
struct ScopedEnv {
    QByteArray name, old;
    bool had;
    ScopedEnv(const char *n, const QByteArray &value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        qputenv(n, value);
    }
    ~ScopedEnv()
    {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}
}   // namespace

TEST(ReservationRequests, TheSocketLivesInAFolderOnlyThisUserCanEnter)
{
    EnsureCoreApplication();
    QTemporaryDir home, runtime, shared;
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
    struct Case {
        QByteArray runtimeDir;
        QString expectedFolder;
    } cases[] = {
        {QFile::encodeName(runtime.path()), runtime.path() + "/kartbas"},
        // A runtime folder others may write to is not used: the home's own folder is.
        {QFile::encodeName(shared.path()), QDir(home.path()).absoluteFilePath("Run")},
        {QByteArray(), QDir(home.path()).absoluteFilePath("Run")},
    };
    for (const Case &c : cases) {
        ScopedEnv env("XDG_RUNTIME_DIR", c.runtimeDir);
        const QString folder = ReservationRequestServer::requestFolder(home.path());
        EXPECT_EQ(folder, c.expectedFolder);
        EXPECT_EQ(modeOf(folder), mode_t(0700)) << folder.toStdString();
        EXPECT_TRUE(ReservationRequestServer::socketPath(home.path()).startsWith(folder + "/kartbas-"));
    }
    // A folder of ours made wider by someone is closed again.
    ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path() + "/kartbas").constData(), 0777), 0);
    EXPECT_EQ(ReservationRequestServer::requestFolder(home.path()), runtime.path() + "/kartbas");
    EXPECT_EQ(modeOf(runtime.path() + "/kartbas"), mode_t(0700));
}

TEST(ReservationRequests, AStaleLockOfAnEndedStationIsTakenOver)
{
    EnsureCoreApplication();
    User().userCode = QStringLiteral("S");
    QTemporaryDir home;
    QProcess gone;
    gone.start("true", QStringList());
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
    QFile leftOver(ReservationRequestServer::socketPath(home.path()) + ".lock");
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.write(QByteArray::number(deadPid) + "\nkartbas\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    leftOver.close();
    ReservationRequestServer server;
    QString error;
    EXPECT_TRUE(server.listen(home.path(), &error)) << error.toStdString();
    EXPECT_EQ(showReservation(home.path(), "7").out.trimmed(), "OK");
}

TEST(ReservationRequests, AProgramOfAnotherUserOnTheSocketIsNeitherToldNorKeptInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start a program as another user";
    EnsureCoreApplication();
    User().userCode = QStringLiteral("S");
    QTemporaryDir home, open;
    ASSERT_EQ(::chmod(QFile::encodeName(open.path()).constData(), 0777), 0);
    // Another user's program listens, and its socket is found where the station's belongs (as if
    // planted before the folder was closed).
    const QString planted = open.path() + "/impostor";
    QProcess impostor;
    impostor.start("/usr/bin/python3",
                   {"-c",
                    "import os,socket,sys\n"
                    "os.setgid(65534); os.setuid(65534)\n"
                    "s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(4)\n"
                    "print('ready', flush=True)\n"
                    "while True:\n"
                    "  c,_=s.accept(); c.recv(100); c.send(b'OK\\n'); c.close()\n",
                    planted});
    ASSERT_TRUE(impostor.waitForReadyRead(10000));
    const QString path = ReservationRequestServer::socketPath(home.path());
    ASSERT_EQ(::rename(QFile::encodeName(planted).constData(), QFile::encodeName(path).constData()), 0);

    const CtlResult told = showReservation(home.path(), "1003");
    EXPECT_NE(told.exitCode, 0);
    EXPECT_TRUE(told.out.contains("another user")) << told.out.toStdString();

    // The station does not take the impostor for a running station: it listens in its place.
    ReservationRequestServer server;
    QString error;
    EXPECT_TRUE(server.listen(home.path(), &error)) << error.toStdString();
    QSignalSpy shown(&server, &ReservationRequestServer::showReservation);
    EXPECT_EQ(showReservation(home.path(), "1003").out.trimmed(), "OK");
    EXPECT_EQ(shown.count(), 1);
    impostor.kill();
    impostor.waitForFinished();
}

TEST(ReservationRequests, WhenEverySlotIsTakenTheRefusalSaysSo)
{
    EnsureCoreApplication();
    User().userCode = QStringLiteral("S");
    QTemporaryDir home;
    ReservationRequestServer server;
    ASSERT_TRUE(server.listen(home.path()));
    const QString path = ReservationRequestServer::socketPath(home.path());
    QByteArray answer;
    std::atomic<bool> done{false};
    QThread *clients = QThread::create([&]() {
        // Silent clients hold every slot until the station drops them.
        std::vector<std::unique_ptr<QLocalSocket>> silent;
        for (int i = 0; i < ReservationRequestServer::MaxConnections; ++i) {
            silent.push_back(std::make_unique<QLocalSocket>());
            silent.back()->connectToServer(path);
            silent.back()->waitForConnected(2000);
        }
        QThread::msleep(300);
        QLocalSocket late;
        late.connectToServer(path);
        if (late.waitForConnected(2000)) {
            late.write("SHOW 5\n");
            late.flush();
            while (!answer.contains('\n') && late.waitForReadyRead(1500))
                answer += late.readAll();
            // The refusal and the hang-up can come together: what arrived with the hang-up counts.
            answer += late.readAll();
        }
        done = true;
    });
    clients->start();
    QElapsedTimer t;
    t.start();
    // Sixteen connections and a late one take well under a second on a quiet machine; a loaded CI machine
    // gets a minute before this counts as a hang.
    while (!done && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(clients->wait(10000)) << "the clients did not finish in " << t.elapsed() << " ms";
    delete clients;
    EXPECT_TRUE(answer.startsWith("ERR the station is busy")) << answer.toStdString();
}

// A second station of the home waits: when the station that listens ends, closed or killed, the second
// one listens and the requests reach it.
TEST(ReservationRequests, ASecondStationTakesTheRequestsOverWhenTheFirstEnds)
{
    EnsureCoreApplication();
    User().userCode = QStringLiteral("S");
    struct Case {
        const char *what;
        bool killed;
    } cases[] = {{"the first station closes", false}, {"the first station is killed", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        const QString path = ReservationRequestServer::socketPath(home.path());
        std::unique_ptr<ReservationRequestServer> first;
        QProcess killed;
        if (c.killed) {
            // A station of this user that dies leaves its socket file behind.
            killed.start("/usr/bin/python3",
                         {"-c",
                          "import socket,sys,time\n"
                          "s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(64)\n"
                          "print('ready', flush=True)\n"
                          "time.sleep(60)\n",
                          path});
            ASSERT_TRUE(killed.waitForReadyRead(10000));
        } else {
            first = std::make_unique<ReservationRequestServer>();
            ASSERT_TRUE(first->listen(home.path()));
        }
        ReservationRequestServer second;
        QSignalSpy tookOver(&second, &ReservationRequestServer::tookOver);
        QSignalSpy shown(&second, &ReservationRequestServer::showReservation);
        QString error;
        EXPECT_FALSE(second.listen(home.path(), &error, true));
        EXPECT_TRUE(error.contains(QStringLiteral("zaten açık"))) << error.toStdString();
        // While the first one lives, the second keeps its hands off.
        EXPECT_FALSE(tookOver.wait(2 * ReservationRequestServer::TakeOverIntervalMs + 300));
        EXPECT_FALSE(second.isListening());
        if (c.killed) {
            killed.kill();
            killed.waitForFinished();
            EXPECT_TRUE(QFile::exists(path));
        } else {
            first.reset();
        }
        EXPECT_TRUE(tookOver.wait(3 * ReservationRequestServer::TakeOverIntervalMs));
        EXPECT_TRUE(second.isListening());
        const CtlResult r = showReservation(home.path(), "1003");
        EXPECT_EQ(r.out.trimmed(), "OK");
        ASSERT_EQ(shown.count(), 1);
        EXPECT_EQ(shown.at(0).at(0).toLongLong(), 1003);
    }
}

namespace {
// Sends one line on the station's socket from another thread while this one serves the station; gives
// what came back before the station hung up.
QByteArray exchange(const QString &path, const QByteArray &line)
{
    QByteArray answer;
    std::atomic<bool> done{false};
    QThread *client = QThread::create([&]() {
        QLocalSocket s;
        s.connectToServer(path);
        if (s.waitForConnected(2000)) {
            s.write(line);
            s.flush();
            while (s.waitForReadyRead(3000))
                answer += s.readAll();
            answer += s.readAll();
        }
        done = true;
    });
    client->start();
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    client->wait();
    delete client;
    return answer;
}
}   // namespace

// A request carries its caller's deadline: one the station cannot answer by then is dropped unanswered
// and never shown (its caller was told it failed); a line without one is due at once.
TEST(ReservationRequests, ARequestPastItsDeadlineIsDroppedNotShownLater)
{
    EnsureCoreApplication();
    User().userCode = QStringLiteral("S");
    QTemporaryDir home;
    ReservationRequestServer server;
    ASSERT_TRUE(server.listen(home.path()));
    // The check reads the database: reservation 10 finds it held by another program for a while.
    server.checkRequest = [](qint64 n) {
        if (n == 10)
            QThread::msleep(700);
        return QString();
    };
    QSignalSpy shown(&server, &ReservationRequestServer::showReservation);
    QSignalSpy expired(&server, &ReservationRequestServer::requestExpired);
    const QString path = ReservationRequestServer::socketPath(home.path());
    const auto in = [](qint64 ms) { return QByteArray::number(QDateTime::currentMSecsSinceEpoch() + ms); };
    struct Case {
        const char *what;
        QByteArray line;
        qint64 number;
        bool answered;
    } cases[] = {
        {"due in five seconds", "SHOW 7 " + in(5000) + "\n", 7, true},
        {"without a deadline", "SHOW 8\n", 8, true},
        {"already past", "SHOW 9 " + in(-1000) + "\n", 9, false},
        {"passing while the station checks it", "SHOW 10 " + in(300) + "\n", 10, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        expired.clear();
        const QByteArray answer = exchange(path, c.line);
        QCoreApplication::processEvents();
        EXPECT_EQ(answer, c.answered ? QByteArray("OK\n") : QByteArray());
        EXPECT_EQ(shown.count(), c.answered ? 1 : 0);
        EXPECT_EQ(expired.count(), c.answered ? 0 : 1);
        if (!expired.isEmpty()) {
            EXPECT_EQ(expired.at(0).at(0).toLongLong(), c.number);
        }
    }
}

namespace {
// The resident memory of this process (the station's server runs in it), in kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Silent connections of the same user that hold the slots and connect again when dropped, while
// "flood" connections come one after another and read what the station says; counts the busy refusals.
struct Flood {
    explicit Flood(const QString &socketPath) : path(socketPath) {}
    ~Flood() { stop(); }
    void holdSlots(int count = ReservationRequestServer::MaxConnections)
    {
        holders = QThread::create([this, count]() {
            std::vector<std::unique_ptr<QLocalSocket>> held(count);
            while (!stopping) {
                for (auto &h : held) {
                    if (h && h->state() == QLocalSocket::ConnectedState && !h->waitForDisconnected(1))
                        continue;
                    h = std::make_unique<QLocalSocket>();
                    h->connectToServer(path);
                    h->waitForConnected(500);
                }
            }
        });
        holders->start();
    }
    void connectTimes(int count)
    {
        for (int i = 0; i < count && !stopping; ++i) {
            QLocalSocket s;
            s.connectToServer(path);
            if (!s.waitForConnected(1000))
                continue;
            // A line the station answers at once whether it takes the connection or not: a flood
            // connection that got a slot must not wait out the idle time. Sent past the socket, whose failed
            // write after a refusal would throw the refusal away.
            ::send(int(s.socketDescriptor()), "x\n", 2, MSG_NOSIGNAL);
            QByteArray answer;
            while (!answer.contains('\n') && s.waitForReadyRead(2000))
                answer += s.readAll();
            answer += s.readAll();
            if (answer.startsWith(ReservationRequestServer::BusyAnswer))
                ++refused;
            s.abort();
        }
    }
    void stop()
    {
        stopping = true;
        if (holders) {
            holders->wait();
            delete holders;
            holders = nullptr;
        }
    }
    QString path;
    QThread *holders = nullptr;
    std::atomic<bool> stopping{false};
    std::atomic<int> refused{0};
};

// Runs "work" on another thread while this one serves the station's events.
void whileServing(const std::function<void()> &work, int limitMs = 120000)
{
    std::atomic<bool> done{false};
    QThread *t = QThread::create([&]() {
        work();
        done = true;
    });
    t->start();
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    t->wait();
    delete t;
}
}   // namespace

// A refused connection is freed: 20 000 of them, refused because other connections of the user hold
// every slot, leave the station's memory where it was.
TEST(ReservationRequests, RefusedConnectionsLeaveTheMemoryFlat)
{
    EnsureCoreApplication();
    User().userCode = QStringLiteral("S");
    QTemporaryDir home;
    ReservationRequestServer server;
    ASSERT_TRUE(server.listen(home.path()));
    Flood flood(ReservationRequestServer::socketPath(home.path()));
    flood.holdSlots();
    whileServing([&] { flood.connectTimes(2000); });   // the allocator's own pools settle first
    const long before = residentKb();
    const int refusedBefore = flood.refused;
    whileServing([&] { flood.connectTimes(20000); });
    const long after = residentKb();
    flood.stop();
    ASSERT_GT(before, 0);
    EXPECT_GT(flood.refused - refusedBefore, 15000) << "the flood was refused as busy";
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool kQuarantined = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    constexpr bool kQuarantined = true;
#else
    constexpr bool kQuarantined = false;
#endif
#else
    constexpr bool kQuarantined = false;
#endif
    // AddressSanitizer keeps freed memory in quarantine: there the flood runs for its faults alone.
    if (!kQuarantined) {
        EXPECT_LT(after - before, 4096) << "kB grown over 20 000 refused connections: " << after - before;
    }
}

// A well-behaved caller is answered in its time-out while silent clients hold more than every slot and
// other connections come and go: "OK" once it gets a slot, else the busy refusal, never silence.
TEST(ReservationRequests, ARequestDuringAFloodIsAnsweredInTime)
{
    EnsureCoreApplication();
    User().userCode = QStringLiteral("S");
    QTemporaryDir home;
    ReservationRequestServer server;
    ASSERT_TRUE(server.listen(home.path()));
    Flood flood(ReservationRequestServer::socketPath(home.path()));
    flood.holdSlots(40);
    QStringList replies;
    whileServing([&] {
        QThread *coming = QThread::create([&] { flood.connectTimes(1000000); });
        coming->start();
        for (int i = 0; i < 6; ++i) {
            QElapsedTimer took;
            took.start();
            QString reply;
            const bool ok = SendReservationRequest(home.path(), QStringLiteral("77"), &reply, 2000);
            replies << QStringLiteral("%1 after %2 ms: %3").arg(ok).arg(took.elapsed()).arg(reply);
        }
        flood.stopping = true;
        coming->wait();
        delete coming;
    });
    flood.stop();
    for (const QString &r : replies) {
        SCOPED_TRACE(r.toStdString());
        const bool ok = r.startsWith(QLatin1Char('1'));
        EXPECT_TRUE(ok || r.contains(QLatin1String("the station is busy")));
        EXPECT_LE(r.section(QLatin1Char(' '), 2, 2).toInt(), 2200);
    }
}
