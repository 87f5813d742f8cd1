#include "core/util/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <sys/stat.h>

IniFile::IniFile(const QString &path) : m_path(path) {}

// A part of a line without the blanks and byte-order marks around it: a file made by joining two
// files ("copy a.ini+b.ini") has a mark before the second one's first section, where it is no text.
static QString trimmedText(const QString &text)
{
    const auto blank = [](QChar c) { return c.isSpace() || c == QChar(0xFEFF); };
    int from = 0, to = text.size();
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return from == 0 && to == text.size() ? text : text.mid(from, to - from);
}

static QString decodeText(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0) {
        if (QTextCodec *ansi = QTextCodec::codecForName("windows-1254"))
            return ansi->toUnicode(bytes);
    }
    // Editors that add a byte-order mark on every save leave several; none of them is text (the
    // first line would not be read as a section, and a save would drop one of them and change that).
    while (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

bool IniFile::load()
{
    m_sections.clear();
    m_sections.append(Section());
    QFile f(m_path);
    if (!f.exists())
        return true;
    // Settings files are small and plain: a pipe, a device or a file of many megabytes is not read
    // (it would hang or exhaust the station); the caller goes on with its defaults.
    const QFileInfo info(m_path);
    if (!info.isFile() || info.size() > MaxFileSize)
        return false;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // What the file holds, not a buffer of the largest size on every read of a small file.
    const QString text = decodeText(f.read(qMin(info.size(), MaxFileSize)));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        const QString t = trimmedText(raw);
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            Section s;
            s.name = trimmedText(t.mid(1, t.size() - 2));
            m_sections.append(s);
            continue;
        }
        Line line;
        line.raw = raw;
        const int eq = raw.indexOf(QLatin1Char('='));
        if (eq > 0 && !t.startsWith(QLatin1Char(';'))) {
            line.key = trimmedText(raw.left(eq));
            line.value = trimmedText(raw.mid(eq + 1));
        }
        m_sections.last().lines.append(line);
    }
    return true;
}

bool IniFile::save()
{
    QString out;
    for (const Section &s : qAsConst(m_sections)) {
        if (!s.name.isNull())
            out += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const Line &l : s.lines) {
            if (!l.key.isEmpty())
                out += l.key + QLatin1Char('=') + l.value + QStringLiteral("\r\n");
            else
                out += l.raw + QStringLiteral("\r\n");
        }
    }
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Restrict the new file before anything is written to it, not only after it is in place.
    if (m_mode)
        ::fchmod(f.handle(), static_cast<mode_t>(m_mode));
    f.write(out.toUtf8());
    if (!f.commit())
        return false;
    if (m_mode)
        ::chmod(QFile::encodeName(m_path).constData(), static_cast<mode_t>(m_mode));
    return true;
}

int IniFile::findSection(const QString &section) const
{
    for (int i = 1; i < m_sections.size(); ++i)
        if (m_sections.at(i).name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::findKey(const Section &s, const QString &key) const
{
    for (int i = 0; i < s.lines.size(); ++i)
        if (!s.lines.at(i).key.isEmpty() && s.lines.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(m_sections.at(s), trimmedText(key)) >= 0;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int s = findSection(trimmedText(section));
    if (s < 0)
        return defaultValue;
    const int k = findKey(m_sections.at(s), trimmedText(key));
    return k < 0 ? defaultValue : m_sections.at(s).lines.at(k).value;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    if (m_sections.isEmpty())
        m_sections.append(Section());
    // Line breaks would split the entry; a settings value is one line.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString k = trimmedText(key);
    k.replace(QLatin1Char('='), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    int s = findSection(trimmedText(section));
    if (s < 0) {
        Section ns;
        ns.name = trimmedText(section);
        ns.name.replace(QLatin1Char(']'), QLatin1Char(')')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_sections.append(ns);
        s = m_sections.size() - 1;
    }
    Section &sec = m_sections[s];
    const int i = findKey(sec, k);
    if (i >= 0) {
        sec.lines[i].value = trimmedText(v);
        return;
    }
    Line line;
    line.key = k;
    line.value = trimmedText(v);
    // Keep new keys before trailing blank lines of the section.
    int at = sec.lines.size();
    while (at > 0 && sec.lines.at(at - 1).key.isEmpty() && trimmedText(sec.lines.at(at - 1).raw).isEmpty())
        --at;
    sec.lines.insert(at, line);
}

bool IniFile::removeKey(const QString &section, const QString &key)
{
    const int s = findSection(trimmedText(section));
    if (s < 0)
        return false;
    const int k = findKey(m_sections.at(s), trimmedText(key));
    if (k < 0)
        return false;
    m_sections[s].lines.remove(k);
    return true;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (int i = 1; i < m_sections.size(); ++i)
        out << m_sections.at(i).name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const int s = findSection(trimmedText(section));
    if (s >= 0)
        for (const Line &l : m_sections.at(s).lines)
            if (!l.key.isEmpty())
                out << l.key;
    return out;
}
