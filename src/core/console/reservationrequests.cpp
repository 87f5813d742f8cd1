#include "reservationrequests.h"

#include "security/signin.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QTimer>

ReservationRequestServer::ReservationRequestServer(QObject *parent) : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(MaxConnections);
    connect(&m_server, &QLocalServer::newConnection, this, &ReservationRequestServer::onNewConnection);
}

ReservationRequestServer::~ReservationRequestServer()
{
    m_server.close();
}

QString ReservationRequestServer::socketName(const QString &home)
{
    const QByteArray hash = QCryptographicHash::hash(QDir(home).absolutePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("kartbas-") + QString::fromLatin1(hash.left(16));
}

bool ReservationRequestServer::listen(const QString &home, QString *error)
{
    const QString name = socketName(home);
    // Two stations starting at the same moment: the lock decides who listens.
    m_lock.reset(new QLockFile(QDir::temp().filePath(name + QStringLiteral(".lock"))));
    if (!m_lock->tryLock(100)) {
        if (error)
            *error = QStringLiteral("another station of this home is starting");
        return false;
    }
    // A live station answers a connection; only a stale name may be removed.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
        probe.disconnectFromServer();
        m_lock->unlock();
        if (error)
            *error = QStringLiteral("a station of this home is already running");
        return false;
    }
    QLocalServer::removeServer(name);
    const bool ok = m_server.listen(name);
    if (!ok && error)
        *error = m_server.errorString();
    return ok;
}

bool ParseReservationRequest(const QByteArray &line, qint64 *number)
{
    const QByteArray t = line.trimmed();
    if (!t.startsWith("SHOW "))
        return false;
    const QByteArray digits = t.mid(5).trimmed();
    if (digits.isEmpty() || digits.size() > 18)
        return false;
    for (char c : digits)
        if (c < '0' || c > '9')
            return false;
    *number = digits.toLongLong();
    return true;
}

void ReservationRequestServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        if (m_open >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_open;
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [socket]() { socket->abort(); });
        timer->start(2000);   // a silent client does not hold a slot
        connect(socket, &QLocalSocket::disconnected, this, [this, socket]() {
            --m_open;
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxLineLength) {
                    socket->write("ERR request too long\n");
                    socket->disconnectFromServer();
                }
                return;
            }
            const QByteArray line = socket->readLine(MaxLineLength + 2);
            qint64 number = 0;
            if (!ParseReservationRequest(line, &number)) {
                socket->write("ERR expected SHOW <reservation number>\n");
                socket->disconnectFromServer();
                return;
            }
            // Nobody at the desk: the request must not move a list nobody is allowed to use.
            if (!IsSignedIn()) {
                socket->write("ERR nobody is signed in at the station\n");
                socket->disconnectFromServer();
                return;
            }
            socket->write("OK\n");
            socket->flush();
            socket->disconnectFromServer();
            emit showReservation(number);
        });
    }
}

bool SendReservationRequest(const QString &home, const QString &reservationNumber, QString *reply, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(ReservationRequestServer::socketName(home));
    if (!socket.waitForConnected(timeoutMs)) {
        if (reply)
            *reply = QStringLiteral("no station is running for this home");
        return false;
    }
    socket.write("SHOW " + reservationNumber.toUtf8().left(ReservationRequestServer::MaxLineLength) + "\n");
    socket.flush();
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    answer += socket.readAll();
    if (reply)
        *reply = QString::fromUtf8(answer).trimmed();
    return answer.startsWith("OK");
}
