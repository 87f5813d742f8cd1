/*
 * Gives the station the computer and user names read from the operating system, each cut to a
 * fixed length; a non-null override set through a setter is returned instead.
 */
#include "core/util/systemnames.h"

#include <QHostInfo>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

static QString g_computer;
static QString g_user;

QString SystemNames::computerName()
{
    // The override comes back as set, neither cut nor upper-cased.
    if (!g_computer.isNull())
        return g_computer;
    const QByteArray env = qgetenv("KARTBAS_COMPUTERNAME");
    // KARTBAS_COMPUTERNAME, when set and non-empty, takes the place of the host name.
    QString name = env.isEmpty() ? QSysInfo::machineHostName() : QString::fromLocal8Bit(env);
    // The short name, as Windows gives it.
    const int dot = name.indexOf(QLatin1Char('.'));
    // A name starting with a dot is kept whole; "desk-3.hotel.local" ends as "DESK-3".
    if (dot > 0)
        name.truncate(dot);
    return name.left(49).toUpper();
}

QString SystemNames::windowsUserName()
{
    if (!g_user.isNull())
        return g_user;
    QString name;
    if (const passwd *pw = ::getpwuid(::geteuid()))
        name = QString::fromLocal8Bit(pw->pw_name);
    if (name.isEmpty())
        name = QString::fromLocal8Bit(qgetenv("USER"));
    return name.left(29);
}

QString SystemNames::hostName()
{
    return QHostInfo::localHostName();
}

void SystemNames::setComputerNameOverride(const QString &name)
{
    g_computer = name;
}
void SystemNames::setUserNameOverride(const QString &name)
{
    g_user = name;
}
