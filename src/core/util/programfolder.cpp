#include "programfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

static QString g_home;

static QString withSlash(QString p)
{
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

QString ProgramFolder::defaultPath()
{
    const QByteArray env = qgetenv("KARTBAS_HOME");
    if (!env.isEmpty())
        return withSlash(QDir(QString::fromLocal8Bit(env)).absolutePath());
    QString xdg = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (xdg.isEmpty())
        xdg = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(xdg + QStringLiteral("/kartbas"));
}

QString ProgramFolder::path()
{
    if (g_home.isEmpty())
        g_home = defaultPath();
    return g_home;
}

void ProgramFolder::setPath(const QString &dir)
{
    g_home = dir.isEmpty() ? QString() : withSlash(QDir(dir).absolutePath());
}

QString ProgramFolder::resolve(const QString &relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool trailing = rel.endsWith(QLatin1Char('/'));
    QString base;
    if (rel.startsWith(QLatin1Char('/'))) {
        base = QStringLiteral("/");
    } else {
        base = path();
    }
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = base;
    for (const QString &part : parts) {
        if (part == QLatin1String(".")) 
            continue;
        QString next = current + part;
        if (!QFileInfo::exists(next)) {
            const QDir dir(current);
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            for (const QString &e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    next = current + e;
                    break;
                }
            }
        }
        current = next + QLatin1Char('/');
    }
    if (!trailing && current.size() > 1)
        current.chop(1);
    return current;
}

QString ProgramFolder::ensureFolder(const QString &relative)
{
    const QString dir = withSlash(resolve(relative));
    if (!QDir().mkpath(dir))
        return QString();
    return dir;
}

bool ProgramFolder::isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}
