#include "core/console/reservationrequests.h"

#include "core/security/signin.h"
#include "core/services/translate.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

ReservationRequestServer::ReservationRequestServer(QObject *parent) : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(MaxConnections);
    connect(&m_server, &QLocalServer::newConnection, this, &ReservationRequestServer::onNewConnection);
    m_takeOver.setInterval(TakeOverIntervalMs);
    connect(&m_takeOver, &QTimer::timeout, this, &ReservationRequestServer::tryTakeOver);
}

ReservationRequestServer::~ReservationRequestServer()
{
    m_server.close();
}

QString ReservationRequestServer::socketName(const QString &home)
{
    const QByteArray hash =
        QCryptographicHash::hash(QDir(home).absolutePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("kartbas-") + QString::fromLatin1(hash.left(16));
}

// A folder is ours alone when it is a real folder (not a link), owned by this user and closed to
// everybody else; a wider one of ours is tightened.
static bool privateFolder(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(p.constData(), 0700) != 0)
        return false;
    return true;
}

// Longest socket path the system takes (sun_path less its closing zero).
static constexpr int MaxSocketPath = int(sizeof(sockaddr_un::sun_path)) - 1;

QString ReservationRequestServer::requestFolder(const QString &home)
{
    const QString name = socketName(home);
    const auto fits = [&name](const QString &folder) {
        return QFile::encodeName(folder + QLatin1Char('/') + name).size() <= MaxSocketPath;
    };
    // The session's runtime folder is the user's alone by definition, but only when it really is.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        struct stat st {};
        const QByteArray r = QFile::encodeName(runtime);
        const QString folder = runtime + QStringLiteral("/kartbas");
        if (::lstat(r.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
            && (st.st_mode & 022) == 0 && fits(folder) && privateFolder(folder))
            return folder;
    }
    const QString inHome = QDir(home).absoluteFilePath(QStringLiteral("Run"));
    if (fits(inHome) && privateFolder(inHome))
        return inHome;
    // A home too deep for a socket path: a per-user folder in the temporary folder, used only when
    // nobody else made it first.
    const QString inTemp = QDir::tempPath() + QStringLiteral("/kartbas-") + QString::number(::geteuid());
    if (fits(inTemp) && privateFolder(inTemp))
        return inTemp;
    return QString();
}

QString ReservationRequestServer::socketPath(const QString &home)
{
    const QString folder = requestFolder(home);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + socketName(home);
}

// The user id of the process at the other end of a local socket, or -1.
static long peerUser(qintptr descriptor)
{
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return long(cred.uid);
}

static bool peerIsThisUser(const QLocalSocket &socket)
{
    return peerUser(socket.socketDescriptor()) == long(::geteuid());
}

static bool answersOn(const QString &path)
{
    if (path.isEmpty())
        return false;
    QLocalSocket probe;
    probe.connectToServer(path);
    if (!probe.waitForConnected(1000))
        return false;
    const bool ours = peerIsThisUser(probe);
    probe.abort();
    return ours;
}

bool ReservationRequestServer::stationAnswers(const QString &home)
{
    return answersOn(socketPath(home));
}

bool ReservationRequestServer::listen(const QString &home, QString *error, bool takeOver)
{
    m_takeOver.stop();
    const Attempt result = attempt(home, 3000, error);
    if (result == Attempt::AnotherStation && takeOver) {
        m_home = home;
        m_takeOver.start();
    }
    return result == Attempt::Listening;
}

void ReservationRequestServer::tryTakeOver()
{
    // Quietly, and without waiting for a station that is just starting: the next try comes soon.
    if (attempt(m_home, 0, nullptr) != Attempt::Listening)
        return;
    m_takeOver.stop();
    emit tookOver();
}

ReservationRequestServer::Attempt ReservationRequestServer::attempt(const QString &home, int lockWaitMs, QString *error)
{
    const QString name = socketPath(home);
    const auto fail = [error](Attempt result, const QString &message) {
        if (error)
            *error = message;
        return result;
    };
    const QString running =
        Translate(QStringLiteral("Korvane Kapı Kart Bas bu kullanıcı için zaten açık. Diğer programların rezervasyon "
                                 "istekleri önce açılan pencereye gider; o kapanınca bu pencereye gelir."));
    if (name.isEmpty())
        return fail(Attempt::Failed,
                    Translate(QStringLiteral("Diğer programların rezervasyon istekleri bu pencereye gelmeyecek: yalnız "
                                             "bu kullanıcının girebildiği bir klasör bulunamadı.")));
    // A running station answers: it is asked first, so that nothing of it is touched.
    if (answersOn(name))
        return fail(Attempt::AnotherStation, running);
    // Two stations starting at the same moment: the lock lets one of them listen. It is held only
    // while a station starts, so one held for long is left over from a station that ended badly.
    QLockFile lock(name + QStringLiteral(".lock"));
    if (!lock.tryLock(lockWaitMs) && !(lock.removeStaleLockFile() && lock.tryLock(0)))
        return fail(Attempt::AnotherStation, running);
    if (answersOn(name))
        return fail(Attempt::AnotherStation, running);
    // Only a name nobody answers on is removed: a crashed station's socket file.
    QLocalServer::removeServer(name);
    if (!m_server.listen(name))
        return fail(Attempt::Failed,
                    Translate(QStringLiteral("Diğer programların rezervasyon istekleri bu pencereye gelmeyecek: "))
                        + m_server.errorString());
    return Attempt::Listening;
}

static bool allDigits(const QByteArray &text, int longest)
{
    if (text.isEmpty() || text.size() > longest)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool ParseReservationRequest(const QByteArray &line, qint64 *number, qint64 *deadline)
{
    const QByteArray t = line.trimmed();
    if (!t.startsWith("SHOW "))
        return false;
    const QList<QByteArray> parts = t.mid(5).simplified().split(' ');
    if (parts.size() > 2 || !allDigits(parts.first(), 18) || (parts.size() == 2 && !allDigits(parts.last(), 15)))
        return false;
    *number = parts.first().toLongLong();
    if (deadline)
        *deadline = parts.size() == 2 ? parts.last().toLongLong() : 0;
    return true;
}

void ReservationRequestServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        // Only this user's programs are served (the folder already keeps others out; root is not).
        if (!peerIsThisUser(*socket)) {
            socket->write("ERR this station belongs to another user\n");
            socket->flush();
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Every connection is freed however it ends: the hang-up may come at once, inside
        // disconnectFromServer(), so the freeing is connected before anything can end it.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that never reads, or never sends its line, is cut off after a short while.
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [socket]() {
            socket->abort();
            socket->deleteLater();
        });
        timer->start(IdleMs);
        if (m_open >= MaxConnections) {
            // Hung up once the refusal is written (an abort would throw the unwritten refusal away).
            socket->write(BusyAnswer);
            socket->disconnectFromServer();
            continue;
        }
        // A slot is held for as long as its connection lives.
        ++m_open;
        connect(socket, &QObject::destroyed, this, [this]() { --m_open; });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxLineLength) {
                    socket->write("ERR request too long\n");
                    socket->disconnectFromServer();
                }
                return;
            }
            const QByteArray line = socket->readLine(MaxLineLength + 2);
            qint64 number = 0, deadline = 0;
            if (!ParseReservationRequest(line, &number, &deadline)) {
                socket->write("ERR expected SHOW <reservation number>\n");
                socket->disconnectFromServer();
                return;
            }
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            deadline = deadline == 0 ? now + DueAtOnceMs : qMin(deadline, now + LongestWaitMs);
            // Its caller has given up (the station was busy until now): it must not act any more.
            const auto expired = [this, socket, number, deadline]() {
                if (QDateTime::currentMSecsSinceEpoch() <= deadline)
                    return false;
                socket->abort();
                emit requestExpired(number);
                return true;
            };
            if (expired())
                return;
            // Nobody at the desk: the request must not move a list nobody is allowed to use.
            if (!IsSignedIn()) {
                socket->write("ERR nobody is signed in at the station\n");
                socket->disconnectFromServer();
                return;
            }
            const QString refusal = checkRequest ? checkRequest(number) : QString();
            // The check reads the database, which another program may hold locked for long.
            if (expired())
                return;
            socket->write(refusal.isEmpty() ? QByteArray("OK\n") : "ERR " + refusal.toUtf8() + "\n");
            socket->flush();
            socket->disconnectFromServer();
            emit showReservation(number);
        });
    }
}

// One request on a fresh connection; the answer as the station sent it (empty when none came).
static QByteArray sendOnce(const QString &path, const QByteArray &line, const std::function<int()> &left,
                           QString *failure)
{
    QLocalSocket socket;
    if (!path.isEmpty())
        socket.connectToServer(path);
    if (path.isEmpty() || !socket.waitForConnected(left())) {
        *failure = QStringLiteral("no station is running for this home");
        return QByteArray();
    }
    // Whoever listens there must be this user's station, not a program waiting to be told reservations.
    if (!peerIsThisUser(socket)) {
        socket.abort();
        *failure = QStringLiteral("the program listening for this home belongs to another user; nothing was sent");
        return QByteArray();
    }
    // Written past the socket's buffer: the station may refuse and hang up before the line is sent,
    // and a failed write through the socket would throw the refusal that already arrived away.
    const int fd = int(socket.socketDescriptor());
    for (qsizetype sent = 0; sent < line.size();) {
        const ssize_t n = ::send(fd, line.constData() + sent, size_t(line.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += n;
    }
    QByteArray answer;
    while (!answer.contains('\n') && left() > 0 && socket.waitForReadyRead(left()))
        answer += socket.readAll();
    // The refusal and the hang-up can come together: what arrived with the hang-up counts.
    answer += socket.readAll();
    return answer;
}

bool SendReservationRequest(const QString &home, const QString &reservationNumber, QString *reply, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // The station must answer a little before the caller gives up, so the answer is in time.
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + timeoutMs - qMin(500, timeoutMs / 4);
    const std::function<int()> left = [&waited, timeoutMs]() {
        return int(qMax<qint64>(0, timeoutMs - waited.elapsed()));
    };
    const QString path = ReservationRequestServer::socketPath(home);
    const QByteArray line = "SHOW " + reservationNumber.toUtf8().left(24) + ' ' + QByteArray::number(deadline) + "\n";
    QString failure;
    QByteArray answer = sendOnce(path, line, left, &failure);
    // A station busy with other connections did not take the request up: it is asked again while
    // there is time (other programs of the user may flood it).
    // Only while the station can still take it before the deadline sent: one it takes too late is
    // dropped without a word, and the caller is then told the station stayed busy.
    while (answer.startsWith(ReservationRequestServer::BusyAnswer) && left() > 150
           && QDateTime::currentMSecsSinceEpoch() + 300 < deadline) {
        QThread::msleep(50);
        const QByteArray again = sendOnce(path, line, left, &failure);
        if (again.isEmpty() && failure.isEmpty() && QDateTime::currentMSecsSinceEpoch() > deadline)
            break;
        answer = again;
    }
    const bool ok = answer.startsWith("OK");
    if (reply) {
        *reply = failure.isEmpty() ? QString::fromUtf8(answer).trimmed() : failure;
        if (reply->startsWith(QLatin1String("ERR ")))
            reply->remove(0, 4);
        else if (!ok && reply->isEmpty())
            *reply = QStringLiteral("the station did not answer");
    }
    return ok;
}
