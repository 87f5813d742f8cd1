#include "core/cards/keyjournal.h"
#include "core/database/tkorvanedb.h"
#include "core/datamodule/sqlroutines.h"
#include "core/util/plainfile.h"
#include "core/util/programfolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString errnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool isToken(const QByteArray &field)
{
    if (field.size() != 32)
        return false;
    for (char c : field)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

QString field(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The journal's lock (a file beside it, as the journal itself is replaced when it is rewritten): held by
// a write from before its line until the line is settled, and by a replay. -1 with the reason when
// another program of the home held it for too long.
int lockJournal(QString *error)
{
    const QString folder = ProgramFolder::ensureFolder(QStringLiteral("Actions"));
    if (folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot make the folder Actions");
        return -1;
    }
    const QByteArray name = QFile::encodeName(folder + QStringLiteral("KayitsizAnahtarlar.lock"));
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(name) + QStringLiteral(": ") + errnoText(errno);
        return -1;
    }
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() > KeyJournal::LockWaitMs) {
            if (error)
                *error = QStringLiteral("The key journal is in use by another program of this home");
            ::close(fd);
            return -1;
        }
        QThread::msleep(20);
    }
    return fd;
}

void unlockJournal(int fd)
{
    if (fd >= 0)
        ::close(fd);   // closing lets the lock go
}

bool writeAll(int fd, const QByteArray &bytes, QString *error)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (error)
                *error = KeyJournal::file() + QStringLiteral(": ") + errnoText(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += n;
    }
    return true;
}

// One key in a transaction of its own; true when it is recorded now or was already.
bool recordEntry(TKorvaneDB &db, const KeyJournalEntry &entry, bool *already)
{
    *already = false;
    if (!db.BeginTrans())
        return false;
    bool ok = true;
    if (!entry.token.isEmpty()) {
        QSqlQuery q(db.database());
        ok = db.RunQuery(q, KeyJournal::tokenQuery(entry.token));
        if (ok && q.next() && q.value(0).toLongLong() > 0) {
            q.finish();
            db.RollbackTrans();
            *already = true;
            return true;
        }
    }
    for (const QString &sql : entry.statements)
        ok = ok && db.Execute(sql);
    if (!entry.token.isEmpty())
        ok = ok && db.Execute(KeyJournal::tokenStatement(entry.token));
    ok = ok && db.CommitTrans();
    if (!ok)
        db.RollbackTrans();
    return ok;
}
}   // namespace

namespace KeyJournal {

QString file()
{
    return ProgramFolder::resolve(QStringLiteral("Actions/KayitsizAnahtarlar.log"));
}

QString newToken()
{
    return QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex());
}

QString tokenStatement(const QString &token)
{
    return QStringLiteral("INSERT INTO ANAHTARDEFTER (JETON,KAYITTARIH) VALUES(") + SqlQuote(token)
        + QStringLiteral(",GETDATE())");
}

QString tokenQuery(const QString &token)
{
    return QStringLiteral("SELECT COUNT(*) FROM ANAHTARDEFTER WHERE JETON=") + SqlQuote(token);
}

QByteArray format(const KeyJournalEntry &entry)
{
    QStringList fields = {
        field(entry.time),       field(entry.user),
        field(entry.guest),      field(entry.room),
        field(entry.cardNumber), QString::fromLatin1(entry.statements.join(QLatin1Char('\n')).toUtf8().toBase64())};
    if (!entry.token.isEmpty())
        fields << field(entry.token);
    return fields.join(QLatin1Char('\t')).toUtf8();
}

QVector<KeyJournalLine> parse(const QByteArray &bytes)
{
    QVector<KeyJournalLine> lines;
    const QList<QByteArray> pieces = bytes.split('\n');
    for (int i = 0; i < pieces.size(); ++i) {
        const QByteArray &raw = pieces.at(i);
        if (raw.trimmed().isEmpty())
            continue;
        KeyJournalLine line;
        line.raw = raw;
        // The last piece has no line break: a write cut short, never a key whose card was written.
        line.complete = i + 1 < pieces.size();
        const QList<QByteArray> f = raw.split('\t');
        if (f.size() == 6 || (f.size() == 7 && isToken(f.at(6)))) {
            const QByteArray::FromBase64Result sql =
                QByteArray::fromBase64Encoding(f.at(5), QByteArray::AbortOnBase64DecodingErrors);
            // A NUL would cut the statements short where it stands.
            const QStringList statements = sql && !(*sql).contains('\0')
                ? QString::fromUtf8(*sql).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                : QStringList();
            if (!statements.isEmpty()) {
                KeyJournalEntry e;
                e.time = QString::fromUtf8(f.at(0));
                e.user = QString::fromUtf8(f.at(1));
                e.guest = QString::fromUtf8(f.at(2));
                e.room = QString::fromUtf8(f.at(3));
                e.cardNumber = QString::fromUtf8(f.at(4));
                e.statements = statements;
                if (f.size() == 7)
                    e.token = QString::fromLatin1(f.at(6));
                line.entry = e;
            }
        }
        lines << line;
    }
    return lines;
}

QByteArray join(const QVector<KeyJournalLine> &lines)
{
    QByteArray out;
    for (const KeyJournalLine &line : lines) {
        out += line.raw;
        if (line.complete)
            out += '\n';
    }
    return out;
}

Pending::~Pending()
{
    if (m_fd >= 0)
        ::close(m_fd);
    unlockJournal(m_lock);
}

bool Pending::withdraw(QString *error)
{
    if (m_fd < 0)
        return true;
    // Cutting the file back needs no free space, so this works on a full disk too.
    bool ok = ::ftruncate(m_fd, off_t(m_offset)) == 0 && ::fsync(m_fd) == 0;
    if (!ok && error)
        *error = file() + QStringLiteral(": ") + errnoText(errno);
    ::close(m_fd);
    m_fd = -1;
    if (ok && m_offset == 0)
        QFile::remove(file());
    return ok;
}

std::unique_ptr<Pending> writeAhead(const KeyJournalEntry &entry, QString *error)
{
    std::unique_ptr<Pending> pending(new Pending);
    pending->m_lock = lockJournal(error);
    if (pending->m_lock < 0)
        return nullptr;
    const QString path = file();
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: a pipe in the journal's place must not hold the write up; it is refused below.
    const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        if (error)
            *error = path + QStringLiteral(": ") + errnoText(errno);
        return nullptr;
    }
    pending->m_fd = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = path + QStringLiteral(" is not a plain file");
        ::close(fd);
        pending->m_fd = -1;
        return nullptr;
    }
    pending->m_offset = st.st_size;
    QByteArray line = format(entry) + '\n';
    // A line cut short by an earlier failure stays a line of its own.
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, off_t(st.st_size - 1)) == 1 && last != '\n')
        line.prepend('\n');
    bool ok = writeAll(fd, line, error);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        if (error)
            *error = path + QStringLiteral(": ") + errnoText(errno);
    }
    if (ok && st.st_size == 0) {
        // A new journal: its name must reach the disk too.
        const int dir = ::open(QFile::encodeName(ProgramFolder::resolve(QStringLiteral("Actions"))).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    if (!ok) {
        // Nothing of a line that could not be written whole is left behind.
        pending->withdraw();
        return nullptr;
    }
    return pending;
}

bool replay(TKorvaneDB &db, int *recorded, QString *problem)
{
    if (recorded)
        *recorded = 0;
    // Most starts find no journal: the lock file is not even made then.
    if (!QFileInfo::exists(file()) && !QFileInfo(file()).isSymLink())
        return true;
    QString error;
    const int lock = lockJournal(&error);
    if (lock < 0) {
        if (problem)
            *problem = error;
        return false;
    }
    QByteArray bytes;
    const PlainFileRead read = ReadPlainFile(file(), MaxSize, &bytes, &error);
    if (read == PlainFileRead::Missing) {
        unlockJournal(lock);
        return true;
    }
    if (read != PlainFileRead::Read) {
        // Never removed: it may hold keys.
        if (problem)
            *problem = error;
        unlockJournal(lock);
        return false;
    }
    const QVector<KeyJournalLine> lines = parse(bytes);
    QVector<KeyJournalLine> left;
    for (const KeyJournalLine &line : lines) {
        bool already = false;
        if (line.complete && line.entry && recordEntry(db, *line.entry, &already)) {
            if (!already && recorded)
                ++*recorded;
            continue;
        }
        left << line;
    }
    bool done = left.isEmpty();
    if (done) {
        done = QFile::remove(file());
    } else if (left.size() != lines.size()) {
        // A journal that cannot be rewritten (a full disk) stays as it was: its recorded keys carry
        // tokens and are not recorded again.
        QSaveFile out(file());
        const QByteArray text = join(left);
        if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size())
            out.commit();
    }
    unlockJournal(lock);
    return done;
}

}   // namespace KeyJournal
