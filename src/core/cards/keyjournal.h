#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

class TKorvaneDB;

// The journal of keys (Actions/KayitsizAnahtarlar.log in the home). A card write puts its key here,
// flushed to the disk, before the card is written, and takes it out again once the key's rows are
// committed (or the card was not written). A key whose line stays (the database refused the commit,
// the program died between card and commit) is recorded at the next start or the next write.
//
// One line a key, fields separated by tabs: time, user, guest (KNO/SIRA or MANUAL), room, card number
// (for a person), the statements that record it (Base64 of their UTF-8 text, one a line, the time of the
// write fixed in them), and a token of the key. The token goes into ANAHTARDEFTER with the key's rows,
// so a line whose key was committed (the program died before taking it out) is never recorded twice.
// Lines of older versions have no token.
struct KeyJournalEntry {
    QString time;
    QString user;
    QString guest;
    QString room;
    QString cardNumber;
    QStringList statements;
    QString token;
    bool operator==(const KeyJournalEntry &o) const
    {
        return time == o.time && user == o.user && guest == o.guest && room == o.room && cardNumber == o.cardNumber
            && statements == o.statements && token == o.token;
    }
};

// A line of the journal as stored. Only a complete line (ended by a line break) that reads as an entry
// is recorded; anything else is kept as it is for a person to look at.
struct KeyJournalLine {
    QByteArray raw;   // without its line break
    bool complete = true;
    std::optional<KeyJournalEntry> entry;
};

namespace KeyJournal {

// A journal is read only up to this size (some thousand keys).
constexpr qint64 MaxSize = 16 * 1024 * 1024;
// How long a write or a replay waits for another program of the home that uses the journal.
constexpr int LockWaitMs = 10000;

QString file();
// A new token: 32 hexadecimal digits.
QString newToken();
// The statement that marks a token as recorded (in the key's transaction).
QString tokenStatement(const QString &token);
// The statement that tells whether a token was recorded.
QString tokenQuery(const QString &token);

QByteArray format(const KeyJournalEntry &entry);
// Lines without text are left out.
QVector<KeyJournalLine> parse(const QByteArray &bytes);
// The lines as parse() found them.
QByteArray join(const QVector<KeyJournalLine> &lines);

// A key written ahead of its card. The journal stays locked while this lives, so nobody else writes
// after the line or records it meanwhile; the line stays when this goes without withdraw().
class Pending
{
public:
    ~Pending();
    Pending(const Pending &) = delete;
    Pending &operator=(const Pending &) = delete;
    // Takes the line out again: its key was committed, or its card was not written.
    bool withdraw(QString *error = nullptr);

private:
    friend std::unique_ptr<Pending> writeAhead(const KeyJournalEntry &, QString *);
    Pending() = default;
    int m_lock = -1;
    int m_fd = -1;
    qint64 m_offset = 0;
};

// Appends the entry and syncs it to the disk; null with the reason when it could not be written whole
// (nothing of it is left behind then).
std::unique_ptr<Pending> writeAhead(const KeyJournalEntry &entry, QString *error);

// Records the journal's keys on the connection, each in a transaction of its own. True when none is
// left (the journal is then removed). "recorded" counts the keys recorded now; "problem" says why the
// journal could not be read at all (it is left as it is).
bool replay(TKorvaneDB &db, int *recorded = nullptr, QString *problem = nullptr);

}   // namespace KeyJournal
