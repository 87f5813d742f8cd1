/*
 * Appends one entry per call to an INI file in the Actions folder. The key is the current clock
 * time plus a bracketed random number, so that entries written in the same second do not collide.
 */
#include "core/util/actionlog.h"
#include "core/util/clock.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"

#include <QRandomGenerator>
#include <QStringList>

void WriteActionLog(const QString &fileName, const QString &text)
{
    QString name = fileName;
    const QString home = ProgramFolder::path();
    // The name is reduced in steps: the home prefix is dropped, then everything up to the last
    // backslash, and any remaining slashes become dots, so "Logs/KartOku.log" becomes
    // "Logs.KartOku.log".
    if (name.startsWith(home))
        name = name.mid(home.size());
    const int backslash = name.lastIndexOf(QLatin1Char('\\'));
    if (backslash >= 0)
        name = name.mid(backslash + 1);
    name.replace(QLatin1Char('/'), QLatin1Char('.'));
    if (!ProgramFolder::isPlainFileName(name))
        return;
    const QString folder = ProgramFolder::ensureFolder(QStringLiteral("Actions"));
    if (folder.isEmpty())
        return;
    IniFile ini(ProgramFolder::resolve(QStringLiteral("Actions/") + name));
    if (!ini.load())
        return;
    // A key already taken in this second would overwrite its line: another random number is drawn.
    const QString stamp = Clock::now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    const QStringList taken = ini.keys(QStringLiteral("Liste"));
    QString key;
    for (int attempt = 0; attempt < 200 && (key.isEmpty() || taken.contains(key)); ++attempt)
        key = stamp + QStringLiteral(" (") + QString::number(QRandomGenerator::global()->bounded(10, 99))
            + QLatin1Char(')');
    // After 200 failed draws a counted suffix is used, such as "(99-2)" and then "(99-3)", until
    // one is free.
    for (int n = 2; taken.contains(key); ++n)
        key = stamp + QStringLiteral(" (99-") + QString::number(n) + QLatin1Char(')');
    ini.setValue(QStringLiteral("Liste"), key, text);
    ini.save();
}
