#include "core/datamodule/errorlog.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/dialogs/usermessages.h"
#include "core/util/calendar.h"
#include "core/util/clock.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"

#include <QFile>

void ReportError(const QString &message)
{
    // Only a switch read as "0" silences the report: a database that cannot be read (the very case
    // being reported, often) leaves both on.
    if (ReadParam(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Goster"), QStringLiteral("1"))
        != QLatin1String("0"))
        ShowError(message);
    if (ReadParam(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Kaydet"), QStringLiteral("1"))
        != QLatin1String("0"))
        WriteErrorLog(message);
}

// Two messages in the same second keep both lines: the key gets a counter instead of overwriting.
static QString uniqueKey(const IniFile &ini, const QString &section, const QString &key)
{
    if (!ini.contains(section, key))
        return key;
    for (int n = 2;; ++n) {
        const QString k = key + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        if (!ini.contains(section, k))
            return k;
    }
}

void WriteErrorLog(const QString &message)
{
    const QString folder = ProgramFolder::ensureFolder(QStringLiteral("Errors"));
    if (folder.isEmpty())
        return;
    const QString path = ProgramFolder::resolve(QStringLiteral("Errors/ErrorLog.Txt"));
    const QDateTime now = Clock::now();
    IniFile ini(path);
    const QString section = ShortDateText(now.date());
    bool ok = ini.load();
    if (ok) {
        ini.setValue(section, uniqueKey(ini, section, TimeText(now.time()) + QStringLiteral(" : ") + User().userCode),
                     message);
        ok = ini.save();
    }
    if (!ok)
        QFile::rename(path, folder + ShortDateText(now.date()) + QStringLiteral("ErrorLog.Txt"));
}
