/*
 * Checks that starting against an SQL Server configuration fails with the FreeTDS driver's own
 * message, quickly or within the login time-out, and never hangs. LoopbackPort gives a local port
 * that is either closed or accepts connections without ever replying. writeSqlServerIni points the
 * test home's Database.Ini at that port. Each test then times TFSDM::Load, or the headless control
 * program run through RunCtl, and checks the error text.
 */
#include "testhome.h"

#include "core/datamodule/connectionsettings.h"
#include "core/util/programfolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A TCP port on 127.0.0.1: listening and accepting without ever answering (a hung server), or closed.
class LoopbackPort
{
public:
    // Binding with sin_port left at zero by the value-initialised sockaddr_in lets the kernel pick
    // a free port, and getsockname reads that number back.
    explicit LoopbackPort(bool listen)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        // A closed port keeps its number in m_port but has no socket, so a connect to it is
        // refused at once rather than waiting.
        if (!listen) {
            ::close(m_fd);   // nothing listens on the port any more
            m_fd = -1;
            return;
        }
        ::listen(m_fd, 8);
        // Each accepted socket stays open in m_accepted, so the client sees a connected peer that
        // never sends a byte; the loop ends only when accept fails.
        m_thread = std::thread([this] {
            while (!m_stop) {
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c < 0)
                    break;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_accepted.push_back(c);   // held open, never answered
            }
        });
    }
    // m_stop is set before shutdown and close make the blocked accept fail, so the thread leaves
    // its loop and join returns; the accepted sockets are closed only after the join, when no
    // other thread touches m_accepted.
    ~LoopbackPort()
    {
        if (m_fd >= 0) {
            m_stop = true;
            ::shutdown(m_fd, SHUT_RDWR);
            ::close(m_fd);
            m_thread.join();
        }
        for (int c : m_accepted)
            ::close(c);
    }
    int port() const { return m_port; }
    // Takes the lock because the accept thread may be pushing at the same moment; true once at
    // least one client has connected.
    bool accepted()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_accepted.empty();
    }

private:
    int m_fd = -1;
    int m_port = 0;
    // Atomic because the destructor writes it while the accept thread reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<int> m_accepted;
};

void writeSqlServerIni(const QString &home, int port)
{
    QFile f(home + QStringLiteral("Database.Ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("[Database]\r\nSQL Server 2000=1\r\n[SQL Server Params]\r\nServer Name=127.0.0.1,%1\r\n"
                           "Login Name=sa\r\nNumeric Pswd Encrypted=x\r\nDatabase Name=OTEL\r\n")
                .arg(port)
                .toUtf8());
}

}   // namespace

TEST(SqlServerStart, DriverIsInstalled)
{
    EnsureCoreApplication();
    EXPECT_TRUE(QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")));
}

// No server: the start fails at once with the FreeTDS driver's message, not a missing driver.
TEST(SqlServerStart, ClosedPortFailsFast)
{
    TestHome home(false);
    LoopbackPort closed(false);
    writeSqlServerIni(home.path(), closed.port());
    TFSDM dm;
    QElapsedTimer t;
    t.start();
    QString error;
    // Load returns false and fills error; the under-10-second bound shows a refused port is
    // reported without waiting for any time-out.
    EXPECT_FALSE(dm.Load(&error));
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Bağlantı "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("[FreeTDS]"))) << error.toStdString();
    // The server text must be exactly what the ini holds, port included.
    EXPECT_EQ(CurrentServerText(), QStringLiteral("127.0.0.1,%1").arg(closed.port()));
}

// A server that accepts and never answers: the login time-out ends the wait.
TEST(SqlServerStart, SilentServerFailsWithinTheLoginTimeout)
{
    TestHome home(false);
    LoopbackPort silent(true);
    writeSqlServerIni(home.path(), silent.port());
    TFSDM dm;
    // The default of 45 seconds is checked first, then lowered to 2. At least 1500 ms elapsed
    // shows the wait really ran to the login time-out, and under 15000 ms bounds it.
    EXPECT_EQ(dm.DB->ConnectionTimeout, 45);
    dm.DB->ConnectionTimeout = 2;
    QElapsedTimer t;
    t.start();
    QString error;
    EXPECT_FALSE(dm.Load(&error));
    EXPECT_GE(t.elapsed(), 1500);
    EXPECT_LT(t.elapsed(), 15000);
    // Proves the driver did reach the TCP connect, so the failure came from the silent server and
    // not from a refused port.
    EXPECT_TRUE(silent.accepted());
    EXPECT_TRUE(error.contains(QLatin1String("[FreeTDS]"))) << error.toStdString();
}

// A server name with blanks and a database name with quotes: a clear message from the driver.
TEST(SqlServerStart, OddNamesGiveTheDriversMessage)
{
    TestHome home(false);
    QFile f(home.path() + QStringLiteral("Database.Ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A server name padded with blanks and a database name holding a quote, a bracket and a
    // semicolon; the server text is expected trimmed and the database name kept verbatim.
    f.write(QStringLiteral("[Database]\r\nSQL Server 2000=1\r\n[SQL Server Params]\r\nServer Name=  my server  \r\n"
                           "Database Name=O'TEL\"];DROP\r\n")
                .toUtf8());
    // Closing flushes the file before TFSDM reads it.
    f.close();
    TFSDM dm;
    QString error;
    EXPECT_FALSE(dm.Load(&error));
    EXPECT_TRUE(error.contains(QLatin1String("[FreeTDS]"))) << error.toStdString();
    EXPECT_EQ(CurrentServerText(), QStringLiteral("my server"));
    EXPECT_EQ(CurrentDatabaseName(), QStringLiteral("O'TEL\"];DROP"));
}

// The headless start ends with the driver's message and an exit code.
TEST(SqlServerStart, HeadlessStartEndsWithTheMessage)
{
    EnsureCoreApplication();
    // The temporary directory is removed at scope end; writeSqlServerIni gets the path with a
    // trailing slash, while --home gets it without one.
    QTemporaryDir dir;
    const QString home = dir.path() + QLatin1Char('/');
    LoopbackPort closed(false);
    writeSqlServerIni(home, closed.port());
    QElapsedTimer t;
    t.start();
    // RunCtl may wait up to 30000 ms, but the run must end under 20000 ms with exit code 1 and the
    // driver's text on stderr.
    const CtlResult r = RunCtl({QStringLiteral("--home"), dir.path(), QStringLiteral("init")}, 30000);
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("cannot open the database"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("[FreeTDS]"))) << r.err.toStdString();
}
