#include "core/net/ftplisting.h"

#include <QRegularExpression>
#include <QTextCodec>

namespace {

QString decodeName(const QByteArray &bytes)
{
    // A byte-order mark is part of the name; a sequence cut off at the end is no UTF-8.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return utf8;
    // Older Turkish servers send their code page.
    if (QTextCodec *cp1254 = QTextCodec::codecForName("windows-1254"))
        return cp1254->toUnicode(bytes);
    return QString::fromLatin1(bytes);
}

// The name as text, when it names an entry: a code page's unknown bytes may fall away in decoding, so
// the text is what is checked.
bool takeName(const QByteArray &bytes, FtpEntry *entry)
{
    entry->name = decodeName(bytes);
    const QString &n = entry->name;
    return !n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") && !n.contains(QChar(0))
        && !n.contains(QLatin1Char('\r')) && !n.contains(QLatin1Char('\n'));
}

// "type=file;size=6;modify=20240101120000; name": the facts end at the first blank.
bool readMlsd(const QByteArray &line, FtpEntry *entry)
{
    const int blank = line.indexOf(' ');
    if (blank < 0)
        return false;
    QByteArray type = "file";
    for (const QByteArray &fact : line.left(blank).split(';')) {
        const int eq = fact.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = fact.left(eq).toLower();
        const QByteArray value = fact.mid(eq + 1);
        if (key == "type") {
            type = value.toLower();
        } else if (key == "size") {
            bool ok = false;
            const qint64 size = value.toLongLong(&ok);
            entry->size = ok && size >= 0 ? size : -1;
        }
    }
    if (type != "file" && type != "dir")
        return false;
    entry->folder = type == "dir";
    return takeName(line.mid(blank + 1), entry);
}

bool isMonth(const QByteArray &word)
{
    static const QByteArray months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    const QByteArray w = word.toLower();
    for (const QByteArray &m : months)
        if (w == m)
            return true;
    return false;
}

bool isDigits(const QByteArray &word, int min, int max)
{
    if (word.size() < min || word.size() > max)
        return false;
    for (const char c : word)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isTimeOrYear(const QByteArray &word)
{
    const int colon = word.indexOf(':');
    if (colon < 0)
        return isDigits(word, 4, 4);
    return isDigits(word.left(colon), 1, 2) && isDigits(word.mid(colon + 1), 2, 2);
}

// "drwxr-xr-x 2 owner group 4096 Jan 15 10:30 name with blanks": the name follows the date, whatever
// columns the server prints before it.
bool readUnix(const QByteArray &line, FtpEntry *entry)
{
    if (line.size() < 10)
        return false;
    const char kind = line.at(0);
    if (kind != '-' && kind != 'd')
        return false;
    struct Word {
        int start;
        int end;
    };
    QList<Word> words;
    for (int i = 0; i < line.size();) {
        while (i < line.size() && line.at(i) == ' ')
            ++i;
        if (i >= line.size())
            break;
        const int start = i;
        while (i < line.size() && line.at(i) != ' ')
            ++i;
        words.append({start, i});
    }
    const auto word = [&](int i) { return line.mid(words.at(i).start, words.at(i).end - words.at(i).start); };
    for (int i = 2; i + 3 < words.size(); ++i) {
        if (!isMonth(word(i)) || !isDigits(word(i + 1), 1, 2) || !isTimeOrYear(word(i + 2)))
            continue;
        bool ok = false;
        const qint64 size = word(i - 1).toLongLong(&ok);
        entry->size = ok && size >= 0 ? size : -1;
        entry->folder = kind == 'd';
        return takeName(line.mid(words.at(i + 2).end + 1), entry);
    }
    return false;
}

// "01-15-24  10:30AM       <DIR>          name" or "… 1234 name".
bool readDos(const QByteArray &line, FtpEntry *entry)
{
    static const QRegularExpression dos(
        QStringLiteral("^\\d{2}-\\d{2}-\\d{2,4} +\\d{1,2}:\\d{2}(?:[AaPp][Mm])? +(<DIR>|\\d+) +"));
    const QRegularExpressionMatch m = dos.match(QString::fromLatin1(line));
    if (!m.hasMatch())
        return false;
    entry->folder = m.captured(1) == QLatin1String("<DIR>");
    bool ok = false;
    const qint64 size = m.captured(1).toLongLong(&ok);
    entry->size = ok ? size : -1;
    return takeName(line.mid(m.capturedEnd(0)), entry);
}

}   // namespace

QList<FtpEntry> parseFtpListing(const QByteArray &listing, FtpListingFormat format)
{
    QList<FtpEntry> entries;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // No name holds a NUL or a carriage return (it would end a command); a line with one is no entry.
        if (line.isEmpty() || line.contains('\0') || line.contains('\r'))
            continue;
        FtpEntry entry;
        const bool read =
            format == FtpListingFormat::Mlsd ? readMlsd(line, &entry) : readUnix(line, &entry) || readDos(line, &entry);
        if (read)
            entries.append(entry);
    }
    return entries;
}
