/*
 * Locates the station's home folder, maps relative paths onto existing entries regardless of
 * letter case, and makes station files owner-only. path() caches the home in a static on first
 * use, and setPath replaces it. resolve walks each path part against the real folder contents, and
 * ensureFolder builds on it. secure sets the process umask and then changes the modes of selected
 * entries under path().
 */
#include "core/util/programfolder.h"
#include <QDirIterator>
#include <QFile>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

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
    // An environment value wins even when it is relative; it is made absolute against the current
    // directory.
    if (!env.isEmpty())
        return withSlash(QDir(QString::fromLocal8Bit(env)).absolutePath());
    QString xdg = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (xdg.isEmpty())
        xdg = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(xdg + QStringLiteral("/kartbas"));
}

QString ProgramFolder::path()
{
    // An empty cache counts as unset, so after setPath("") the next call recomputes the default.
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
    // A leading slash makes the walk start at the root instead of the home.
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
        // Only a part that does not exist as spelled is looked up without regard to case, and the
        // first listed match wins. With no match the given spelling is kept; for example,
        // "db/KORVANE.MDB" finds an existing "DB/Korvane.mdb".
        if (!QFileInfo::exists(next)) {
            const QDir dir(current);
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            for (const QString &e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    next = current + e;
                    break;
                }
            }
        }
        // Each part gets a slash so the next one can be appended; it is removed at the end unless
        // the input ended with one or the result is just "/".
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
    // Rejects names that could leave the folder: separators of either kind and the two dot
    // entries.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

namespace {

// Makes one entry owner-only when others may read it; true when its mode changed.
bool tighten(const QString &path, bool folder)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    // Symbolic links and entries owned by another user are skipped; lstat reads the entry itself,
    // so a link is not followed.
    if (::lstat(native.constData(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) == 0)
        return false;
    // The owner keeps what it had (and may always read, write and enter); nobody else gets anything.
    const mode_t owner = (st.st_mode & S_IRWXU) | (folder ? S_IRWXU : (S_IRUSR | S_IWUSR));
    return ::chmod(native.constData(), owner) == 0;
}

int tightenTree(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.exists())
        return 0;
    if (!info.isDir())
        return tighten(path, false) ? 1 : 0;
    int changed = tighten(path, true) ? 1 : 0;
    // QDirIterator does not follow links without FollowSymlinks, and linked entries are skipped
    // here too.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo child = it.fileInfo();
        if (!child.isSymLink() && tighten(child.filePath(), child.isDir()))
            ++changed;
    }
    return changed;
}

}   // namespace

int ProgramFolder::secure()
{
    ::umask(077);
    const QString home = path();
    if (home.isEmpty() || !QFileInfo(home).isDir())
        return 0;
    // Only what the station keeps there: a home that is a shared folder keeps everyone else's files.
    int changed = 0;
    const QDir dir(home);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName().toUpper();
        static const QStringList folders = {
            QStringLiteral("DB"),   QStringLiteral("USERS"),  QStringLiteral("ACTIONS"), QStringLiteral("ERRORS"),
            QStringLiteral("TNM"),  QStringLiteral("MNU"),    QStringLiteral("RPR"),     QStringLiteral("TSR"),
            QStringLiteral("FR3"),  QStringLiteral("FRF"),    QStringLiteral("HELP"),    QStringLiteral("LANG"),
            QStringLiteral("TEMP"), QStringLiteral("EXPORT"), QStringLiteral("ENCODER")};
        const bool stationFile = name.endsWith(QLatin1String(".INI")) || name == QLatin1String("USERS.CFG")
            || name.endsWith(QLatin1String(".LOCK"));
        // Only the listed folders and the .INI, USERS.CFG and .LOCK files, compared in upper case,
        // are tightened.
        if ((entry.isDir() && folders.contains(name)) || (entry.isFile() && stationFile))
            changed += tightenTree(entry.filePath());
    }
    // The home itself, unless it is a shared folder such as /tmp (sticky).
    struct stat st;
    if (::stat(QFile::encodeName(home).constData(), &st) == 0 && !(st.st_mode & S_ISVTX) && tighten(home, true))
        ++changed;
    return changed;
}
