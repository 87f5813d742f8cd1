/*
 * Reads and writes report templates in the Windows Turkish code page, classifies template files by
 * suffix, and converts print lines to the DOS Turkish code page with printer command codes
 * expanded. The Windows-1254 codec is looked up once and shared by reading, writing and command
 * expansion; where it is unavailable, Latin-1 is used instead.
 */
#include "core/reports/templatefiles.h"

#include "core/services/translate.h"
#include "core/util/plainfile.h"

#include <QFileInfo>
#include <QTextCodec>

TemplateKind TemplateKindOf(const QString &fileName)
{
    // The suffix is compared in upper case, so "a.lst" is a list. A name with no suffix, or any
    // other suffix, is a report.
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    if (suffix == QLatin1String("LST"))
        return TemplateKind::List;
    if (suffix == QLatin1String("RPF"))
        return TemplateKind::Form;
    return TemplateKind::Report;
}

QString TemplateBaseName(const QString &fileName)
{
    // The folder is dropped and the suffix kept: "x/Rapor.txt" gives "RAPOR.TXT".
    return QFileInfo(fileName).fileName().toUpper();
}

static QTextCodec *windowsTurkish()
{
    // Looked up once; a null result makes every conversion fall back to Latin-1.
    static QTextCodec *codec = QTextCodec::codecForName("windows-1254");
    return codec;
}

QString FromWindowsTurkish(const QByteArray &bytes)
{
    QTextCodec *codec = windowsTurkish();
    return codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
}

bool ReadTemplateFile(const QString &path, QStringList *lines, QString *error)
{
    // A template is a small text file; anything far larger is not one.
    constexpr qint64 MaxTemplateBytes = 16 * 1024 * 1024;
    QByteArray bytes;
    // Any outcome but a full read, such as a missing file or one over the limit, gives the same
    // not-found message.
    if (ReadPlainFile(path, MaxTemplateBytes, &bytes) != PlainFileRead::Read) {
        if (error)
            *error = path + QLatin1Char(' ') + Translate(QStringLiteral("Form Dosyasi Bulunamadi"));
        return false;
    }
    QString text = FromWindowsTurkish(bytes);
    // Every CR is removed, not only those at line ends.
    text.remove(QLatin1Char('\r'));
    QStringList result = text.split(QLatin1Char('\n'));
    // A final line end closes the last line; it does not open another.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    *lines = result;
    return true;
}

QByteArray WindowsTurkishText(const QStringList &lines)
{
    // An empty list gives no bytes rather than a lone CR LF. Otherwise every line, the last
    // included, ends with CR LF.
    if (lines.isEmpty())
        return QByteArray();
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QTextCodec *codec = windowsTurkish();
    return codec ? codec->fromUnicode(text) : text.toLatin1();
}

QByteArray ToDosTurkish(const QString &text)
{
    // Bytes 0x80–0xFF of code page 857; 0 where the page has no character.
    static const char16_t high[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
        0x0131, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x0130, 0x00D6,
        0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x015E, 0x015F, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x011E,
        0x011F, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
        0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
        0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
        0x256C, 0x00A4, 0x00BA, 0x00AA, 0x00CA, 0x00CB, 0x00C8, 0x0000, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
        0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x0000,
        0x00D7, 0x00DA, 0x00DB, 0x00D9, 0x00EC, 0x00FF, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x0000, 0x00BE, 0x00B6,
        0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
    };
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // ASCII passes unchanged. Because of this early return, the 0 entries of the table can
        // never match a character.
        if (u < 0x80) {
            out += char(u);
            continue;
        }
        char b = '?';
        // Linear search for the character's byte. A character the page lacks, and each half of a
        // surrogate pair, becomes "?".
        for (int i = 0; i < 128; ++i)
            if (high[i] == u) {
                b = char(0x80 + i);
                break;
            }
        out += b;
    }
    return out;
}

QString ExpandPrinterCommands(const QString &line, const std::function<void(const QString &)> &complain)
{
    QString s = line;
    int from = 0;
    for (;;) {
        const int open = s.indexOf(QLatin1Char('<'), from);
        if (open < 0)
            break;
        // Only a ">" after the "<" closes a command, so a ">" earlier on the line cannot loop.
        const int close = s.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            break;
        // The command is blanked to spaces of its own width before the codes go in front of it, so
        // the printed columns stay in place. "<027015>" becomes two code characters followed by
        // eight spaces.
        QString command = s.mid(open, close - open + 1);
        for (int i = open; i <= close; ++i)
            s[i] = QLatin1Char(' ');
        command = command.mid(1, command.size() - 2);
        command.remove(QLatin1Char(' '));
        QString codes;
        // Spaces are removed first, so "<027 015>" reads the same. The digits are read in groups
        // of three, and a shorter last group such as "<27>" is accepted.
        for (int i = 0; i < command.size(); i += 3) {
            bool ok = false;
            const QString group = command.mid(i, 3);
            bool digits = !group.isEmpty();
            for (const QChar c : group)
                digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
            const int code = digits ? group.toInt(&ok) : -1;
            // A group with a non-digit, or one above 255, reports once and stops that command.
            // Codes read before it are kept, and the command stays blanked.
            if (!ok || code > 255) {
                if (complain)
                    complain(QStringLiteral("Yazıcı Komutları Hatalı; Formatı <027015> Şeklinde Olmalı"));
                break;
            }
            const char byte = char(code);
            codes += FromWindowsTurkish(QByteArray(&byte, 1));
        }
        // An empty "<>" inserts nothing and leaves two spaces.
        s.insert(open, codes);
        // Go on after what was inserted: a code may itself be a "<".
        from = open + codes.size() + 1;
    }
    return s;
}
