#include "testhome.h"

#include "console/reservationrequests.h"
#include "datamodule/runvalues.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

TEST(ReservationRequests, ParsesOnlyShowWithDigits)
{
    struct Case {
        const char *line;
        bool ok;
        qint64 number;
    } cases[] = {{"SHOW 1001\n", true, 1001}, {"SHOW  42 ", true, 42}, {"SHOW -1", false, 0}, {"SHOW 12a", false, 0},
                 {"SHOW ", false, 0}, {"show 1", false, 0}, {"SHOW 1; rm -rf /", false, 0},
                 {"SHOW 1234567890123456789", false, 0}, {"", false, 0}};
    for (const Case &c : cases) {
        qint64 n = 0;
        EXPECT_EQ(ParseReservationRequest(c.line, &n), c.ok) << c.line;
        if (c.ok)
            EXPECT_EQ(n, c.number);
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
    const QString name = ReservationRequestServer::socketName(home.path());
    QThread *flood = QThread::create([&]() {
        for (int i = 0; i < 200; ++i) {
            QLocalSocket s;
            s.connectToServer(name);
            if (!s.waitForConnected(2000))
                continue;
            if (i % 4 == 3)
                s.write(QByteArray(5000, 'x'));                     // garbage without a line end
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
