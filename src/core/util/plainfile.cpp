/*
 * Reads a whole file into memory only when it is a regular file within a byte limit, and reports
 * the outcome as read, missing, not plain, too large or failed. The path is checked with stat
 * before opening and again with fstat on the opened descriptor. The read loop enforces the limit
 * itself, even if the file grows after fstat.
 */
#include "core/util/plainfile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString errnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Stores the message only when the caller asked for one, and passes the result code through.
PlainFileRead refuse(PlainFileRead why, const QString &text, QString *error)
{
    if (error)
        *error = text;
    return why;
}
}   // namespace

PlainFileRead ReadPlainFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    // Look before opening (opening some devices does something), and check again on what was opened:
    // a pipe put in its place meanwhile must not be waited on, hence O_NONBLOCK.
    struct stat st {};
    // A missing path is not an error and leaves the error text unset.
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT ? PlainFileRead::Missing
                               : refuse(PlainFileRead::Failed, path + QStringLiteral(": ") + errnoText(errno), error);
    if (!S_ISREG(st.st_mode))
        return refuse(PlainFileRead::NotPlain, path + QStringLiteral(" is not a plain file"), error);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? PlainFileRead::Missing
                               : refuse(PlainFileRead::Failed, path + QStringLiteral(": ") + errnoText(errno), error);
    PlainFileRead result = PlainFileRead::Read;
    QString why;
    QByteArray data;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = PlainFileRead::NotPlain;
        why = path + QStringLiteral(" is not a plain file");
    } else if (st.st_size > maxBytes) {
        result = PlainFileRead::TooLarge;
        why = path + QStringLiteral(" is larger than %1 bytes (%2)").arg(maxBytes).arg(qint64(st.st_size));
    } else {
        // One byte more than allowed tells a file that grew since fstat.
        data.resize(int(st.st_size) + 1);
        qint64 got = 0;
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = PlainFileRead::Failed;
                why = path + QStringLiteral(": ") + errnoText(errno);
                break;
            }
            if (n == 0)
                break;
            got += n;
            if (got > maxBytes) {
                result = PlainFileRead::TooLarge;
                why = path + QStringLiteral(" is larger than %1 bytes").arg(maxBytes);
                break;
            }
            // A full buffer grows to twice its size plus one, capped at maxBytes + 1, so at most
            // one byte past the limit is ever read.
            if (got == data.size())
                data.resize(int(qMin<qint64>(maxBytes + 1, data.size() * 2 + 1)));
        }
        // Trims the buffer to what was actually read, so a file that shrank since fstat simply
        // comes back shorter.
        data.resize(int(got));
    }
    ::close(fd);
    if (result != PlainFileRead::Read)
        return refuse(result, why, error);
    if (bytes)
        *bytes = data;
    return result;
}
