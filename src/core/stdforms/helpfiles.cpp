/*
 * Maps a dialog's component name to two plain-text files in the program's Help folder: the help
 * text, and the user notes, whose name adds "Ek". Each file is read or written whole as UTF-8. A
 * file that cannot be opened reads as empty, and a write that cannot open its file does nothing.
 */
#include "core/stdforms/helpfiles.h"

#include "core/util/programfolder.h"

#include <QFile>

HelpFiles::HelpFiles(const QString &componentName) : m_name(componentName) {}

QString HelpFiles::helpPath() const
{
    // A component name is a plain identifier; anything else cannot leave the Help folder.
    const QString name = ProgramFolder::isPlainFileName(m_name) ? m_name : QStringLiteral("_");
    return ProgramFolder::ensureFolder(QStringLiteral("Help")) + name;
}

QString HelpFiles::notesPath() const
{
    return helpPath() + QStringLiteral("Ek");
}

static QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

static void writeText(const QString &path, const QString &text)
{
    QFile f(path);
    // Truncate makes the new text replace the earlier file contents entirely.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

QString HelpFiles::readHelp() const
{
    return readText(helpPath());
}
QString HelpFiles::readNotes() const
{
    return readText(notesPath());
}
void HelpFiles::writeHelp(const QString &text) const
{
    writeText(helpPath(), text);
}
void HelpFiles::writeNotes(const QString &text) const
{
    writeText(notesPath(), text);
}
