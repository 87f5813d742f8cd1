#include "reservationrequests.h"

#include "security/signin.h"
#include "translation/translate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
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

static bool answersOn(const QString &name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    if (!probe.waitForConnected(1000))
        return false;
    probe.abort();
    return true;
}

bool ReservationRequestServer::stationAnswers(const QString &home)
{
    return answersOn(socketName(home));
}

bool ReservationRequestServer::listen(const QString &home, QString *error)
{
    const QString name = socketName(home);
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QString running = Translate(QStringLiteral(
        "Korvane Kapı Kart Bas bu kullanıcı için zaten açık. Diğer programların rezervasyon istekleri önce açılan pencereye gider."));
    // A running station answers: it is asked first, so that nothing of it is touched.
    if (answersOn(name))
        return fail(running);
    // Two stations starting at the same moment: the lock lets one of them listen. It is held only
    // while a station starts, so one held for long is left over from a station that ended badly.
    QLockFile lock(QDir::temp().filePath(name + QStringLiteral(".lock")));
    if (!lock.tryLock(3000) && !(lock.removeStaleLockFile() && lock.tryLock(0)))
        return fail(Translate(QStringLiteral("Korvane Kapı Kart Bas başka bir pencerede açılıyor; diğer programların "
                                             "rezervasyon istekleri bu pencereye gelmeyecek.")));
    if (answersOn(name))
        return fail(running);
    // Only a name nobody answers on is removed: a crashed station's socket file.
    QLocalServer::removeServer(name);
    if (!m_server.listen(name))
        return fail(Translate(QStringLiteral("Diğer programların rezervasyon istekleri bu pencereye gelmeyecek: "))
                    + m_server.errorString());
    return true;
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
            const QString refusal = checkRequest ? checkRequest(number) : QString();
            socket->write(refusal.isEmpty() ? QByteArray("OK\n") : "ERR " + refusal.toUtf8() + "\n");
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
    const bool ok = answer.startsWith("OK");
    if (reply) {
        *reply = QString::fromUtf8(answer).trimmed();
        if (reply->startsWith(QLatin1String("ERR ")))
            reply->remove(0, 4);
        else if (!ok && reply->isEmpty())
            *reply = QStringLiteral("the station did not answer");
    }
    return ok;
}
