/*
 * Runs a private cupsd on a loopback port, configured from files in a temporary folder, together
 * with a thread that acts as a raw socket printer, so tests can print through real CUPS and
 * inspect the bytes that arrive. The constructor finds cupsd, reserves two ports, starts the
 * listener, writes the configuration, starts cupsd, waits until it accepts connections, and then
 * points the CUPS client at it. On each early return m_why gets the reason. addQueue adds queues
 * that send to the listener, and waitForJobs returns what the listener has stored under m_mutex.
 */
#include "loopbackcups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>
#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The zeroed address has port 0, so the kernel picks a free port, and getsockname reads the chosen
// port back. On any failure the socket is closed, -1 is returned and *port is left unchanged.
int listeningSocket(int *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

}   // namespace

LoopbackCups::LoopbackCups()
{
    const QString cupsd =
        QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty()) {
        m_why = QStringLiteral("cupsd is not installed");
        return;
    }
    // One socket stays open as the printer that queues send to; the other only reserves a port
    // number for cupsd and is closed before cupsd binds it.
    m_listenFd = listeningSocket(&m_printerPort);
    int probe = listeningSocket(&m_port);
    if (m_listenFd < 0 || probe < 0) {
        m_why = QStringLiteral("no loopback port");
        return;
    }
    ::close(probe);
    // The listener thread starts before cupsd, so it is already accepting connections when the
    // first queue prints.
    m_listener = std::thread([this] { listen(); });
    const QString root = m_dir.path();
    // The backend runs as another user: it must reach the spool files.
    QFile::setPermissions(root,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther);
    for (const char *sub : {"spool", "tmp", "cache", "state", "log"})
        QDir(root).mkdir(QLatin1String(sub));
    // cupsd listens on the reserved port with no authentication and allows everything, so lpadmin
    // and cupsreject work without credentials.
    writeFile(
        root + QStringLiteral("/cupsd.conf"),
        QStringLiteral("Listen 127.0.0.1:%1\nLogLevel warn\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n")
            .arg(m_port));
    // Every writable location is under the temporary root; backends and data come from the
    // system's CUPS folders.
    writeFile(
        root + QStringLiteral("/cups-files.conf"),
        QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nStateDir %1/state\nCacheDir %1/cache\n"
                       "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                       "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
            .arg(root));
    m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // "-f" keeps cupsd in the foreground, so QProcess tracks the daemon itself and can terminate
    // it.
    m_cupsd.start(cupsd,
                  {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                   QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    if (!m_cupsd.waitForStarted(5000)) {
        m_why = QStringLiteral("cupsd did not start");
        return;
    }
    QElapsedTimer t;
    t.start();
    // Tries to connect for up to 10 s, each attempt taking up to 200 ms to connect, followed by a
    // 100 ms pause.
    while (t.elapsed() < 10000) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_port));
        if (s.waitForConnected(200)) {
            m_ok = true;
            break;
        }
        QThread::msleep(100);
    }
    if (!m_ok) {
        m_why = QStringLiteral("cupsd does not answer");
        return;
    }
    // Sets both the environment variable, for anything that reads it, and the CUPS library's
    // server setting for calls in this process.
    qputenv("CUPS_SERVER", server().toUtf8());
    cupsSetServer(server().toUtf8().constData());
}

LoopbackCups::~LoopbackCups()
{
    // Stops cupsd first: terminate, kill after 5 s, then a final wait for the process.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000))
            m_cupsd.kill();
        m_cupsd.waitForFinished(2000);
    }
    // The listener polls with a 100 ms timeout, so it sees m_stop soon after this is set, unless
    // it is still reading a connection.
    m_stop = true;
    if (m_listener.joinable())
        m_listener.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

QString LoopbackCups::server() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

// Each accepted connection is one job, read until the peer closes; the whole job is stored only
// after that.
void LoopbackCups::listen()
{
    while (!m_stop) {
        pollfd p{m_listenFd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int c = ::accept(m_listenFd, nullptr, nullptr);
        if (c < 0)
            continue;
        QByteArray job;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(c, buffer, sizeof buffer);
            if (n <= 0)
                break;
            job.append(buffer, int(n));
        }
        ::close(c);
        // The lock is needed because waitForJobs reads m_jobs from another thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(job);
    }
}

// "-E" enables the new queue and lets it accept jobs. It prints to the socket printer's port; a
// refusing queue is then set to reject jobs with cupsreject.
bool LoopbackCups::addQueue(const QString &name, bool refusing)
{
    QProcess lpadmin;
    lpadmin.start(QStringLiteral("lpadmin"),
                  {QStringLiteral("-h"), server(), QStringLiteral("-p"), name, QStringLiteral("-E"),
                   QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:%1").arg(m_printerPort)});
    if (!lpadmin.waitForFinished(20000) || lpadmin.exitCode() != 0)
        return false;
    if (!refusing)
        return true;
    QProcess reject;
    reject.start(QStringLiteral("cupsreject"), {QStringLiteral("-h"), server(), name});
    return reject.waitForFinished(20000) && reject.exitCode() == 0;
}

// Returns a copy of every job once at least count have arrived, or whatever has arrived when the
// timeout ends, so callers must check the size.
std::vector<QByteArray> LoopbackCups::waitForJobs(size_t count, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_jobs.size() >= count)
                return m_jobs;
        }
        QThread::msleep(50);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobs;
}
