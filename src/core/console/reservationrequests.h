#pragma once
#include <QLocalServer>
#include <QObject>
#include <QTimer>
#include <functional>

// Another program asks the running station to show a reservation. The console listens on a local
// socket named after its home, in a folder only this user can enter ($XDG_RUNTIME_DIR/kartbas, else
// Run/ in the home); a request is one line "SHOW <reservation number> <deadline>\n", answered with
// "OK\n" or "ERR <reason>\n" (a malformed line, a reservation the check refuses, all slots busy). The
// deadline (milliseconds since 1970, UTC) is when the caller stops waiting: a request the station
// could not answer by then is dropped unanswered and never shown, since its caller was told it failed.
// A line without one is due at once. Both ends check that the other is the same operating-system user.
class ReservationRequestServer : public QObject
{
    Q_OBJECT
public:
    explicit ReservationRequestServer(QObject *parent = nullptr);
    ~ReservationRequestServer() override;

    // The socket name of a home, and the folder and full path it lives at (empty when no private
    // folder could be made).
    static QString socketName(const QString &home);
    static QString requestFolder(const QString &home);
    static QString socketPath(const QString &home);

    // Listens for the home; false when another station of this home already listens (or on error),
    // with a message a clerk can read. With takeOver, a station that found another one listening
    // tries again every TakeOverIntervalMs and listens once that one has ended.
    bool listen(const QString &home, QString *error = nullptr, bool takeOver = false);
    bool isListening() const { return m_server.isListening(); }
    static constexpr int TakeOverIntervalMs = 1000;
    // Whether a station listens for the home.
    static bool stationAnswers(const QString &home);

    // Decides the answer to a well-formed request: empty for "OK", else the reason of the refusal.
    // A refused request is still passed on (the console reopens its list all the same).
    std::function<QString(qint64 reservationNumber)> checkRequest;
    QString fullServerName() const { return m_server.fullServerName(); }

    // Longest request line accepted; longer input is dropped as garbage.
    static constexpr int MaxLineLength = 64;
    // Connections served at once; more are refused until one ends.
    static constexpr int MaxConnections = 16;
    // The refusal when every slot is taken.
    static constexpr const char *BusyAnswer = "ERR the station is busy with other requests; try again\n";
    // A client that has not sent its line by then is dropped (a caller writes it at once).
    static constexpr int IdleMs = 1000;
    // A request without a deadline is due at once: it must be answered within this.
    static constexpr int DueAtOnceMs = 1000;
    // The longest a caller's deadline can keep a request waiting.
    static constexpr int LongestWaitMs = 60000;

signals:
    // A well-formed request, in the order received.
    void showReservation(qint64 reservationNumber);
    // Listening after the station that listened before has ended.
    void tookOver();
    // A request dropped because its caller's deadline had passed before the station could answer.
    void requestExpired(qint64 reservationNumber);

private:
    enum class Attempt { Listening, AnotherStation, Failed };
    Attempt attempt(const QString &home, int lockWaitMs, QString *error);
    void tryTakeOver();
    QTimer m_takeOver;
    QString m_home;
    void onNewConnection();
    QLocalServer m_server;
    int m_open = 0;
};

// Sends a request to the station of a home; false with the reason (no station, refused, timeout):
// *reply is "OK", or the reason without its "ERR". The station is given a deadline a little before
// the time-out, so that an answer it sends in time arrives before the caller gives up.
bool SendReservationRequest(const QString &home, const QString &reservationNumber, QString *reply,
                            int timeoutMs = 5000);

// A request line's reservation number and deadline (0 when the line has none); false for anything
// that is not "SHOW <digits>" or "SHOW <digits> <digits>".
bool ParseReservationRequest(const QByteArray &line, qint64 *number, qint64 *deadline = nullptr);
