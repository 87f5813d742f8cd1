// Database.Ini of the home as the start reads it (ReadConnectionSettings): the settings are what the
// file says where it says something and the defaults elsewhere, and a second read gives the same.
// The home is a scratch folder with an embedded database file and a SQL client configuration that
// names the ZELTUSQL instance, so every path of the read is open; no server is ever reached.
#include "fuzzsupport.h"

#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/runvalues.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"

#include <QDir>

namespace {

QString home()
{
    return FuzzScratchFolder() + QStringLiteral("home/");
}

struct Read {
    SettingsResult result;
    QString message;
    ConnectionSettingsValues settings;
};

Read readSettings()
{
    Read r;
    r.result = ReadConnectionSettings(&r.message);
    r.settings = CurrentConnectionSettings();
    return r;
}

QString describe(const Read &r)
{
    const ConnectionSettingsValues &s = r.settings;
    return QStringLiteral(
               "result %1 message '%2' sqlServer %3 server '%4' login '%5' password '%6' database '%7' date %8")
        .arg(int(r.result))
        .arg(r.message)
        .arg(s.kind == DatabaseKind::SqlServer)
        .arg(s.server, s.login, s.password, s.database)
        .arg(s.programDateFollowsTable);
}

bool same(const Read &a, const Read &b)
{
    const ConnectionSettingsValues &x = a.settings, &y = b.settings;
    return a.result == b.result && a.message == b.message && x.kind == y.kind && x.server == y.server
        && x.login == y.login && x.password == y.password && x.database == y.database
        && x.programDateFollowsTable == y.programDateFollowsTable;
}

}   // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    QDir().mkpath(home() + QStringLiteral("DB"));
    ProgramFolder::setPath(home());
    WriteScratchFile(QStringLiteral("home/DB/KORVANE.sqlite"), QByteArray());
    const QString odbcinst = WriteScratchFile(QStringLiteral("odbcinst.ini"), "[FreeTDS]\nDriver=libtdsodbc.so\n");
    const QString freetds = WriteScratchFile(QStringLiteral("freetds.conf"), "[ZELTUSQL]\n\thost = pc1\n");
    SetSqlClientConfigFiles({odbcinst}, {freetds});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = WriteScratchFile(QStringLiteral("home/Database.Ini"), FuzzBytes(data, size));
    IniFile file(path);
    FUZZ_CHECK(file.load(), QStringLiteral("load"));

    const Read first = readSettings();
    const ConnectionSettingsValues &s = first.settings;
    const QString what = describe(first);

    // Where the file has a setting, it is taken as written. A stored "xyz123" counts as missing, as
    // the settings files have always had it.
    const auto has = [&](const QString &section, const QString &key) {
        return file.contains(section, key) && file.value(section, key) != QLatin1String("xyz123");
    };
    const auto check = [&](const QString &section, const QString &key, const QString &taken) {
        if (has(section, key))
            FUZZ_CHECK(file.value(section, key) == taken,
                       QStringLiteral("[%1] %2=%3 read as '%4'; ").arg(section, key, file.value(section, key), taken)
                           + what);
    };
    using namespace DatabaseIni;
    FUZZ_CHECK((s.kind == DatabaseKind::SqlServer)
                   == (!has(databaseSection(), sqlServerKey())
                       || file.value(databaseSection(), sqlServerKey()) == QLatin1String("1")),
               what);
    check(sqlSection(), serverKey(), s.server);
    check(sqlSection(), loginKey(), s.login);
    check(sqlSection(), passwordKey(), s.password);
    FUZZ_CHECK(s.programDateFollowsTable
                   == (!has(programDateSection(), programDateKey())
                       || file.value(programDateSection(), programDateKey()) == QLatin1String("1")),
               what);
    if (s.kind == DatabaseKind::SqlServer) {
        if (!file.value(sqlSection(), databaseNameKey()).isEmpty())
            check(sqlSection(), databaseNameKey(), s.database);
    } else {
        check(Run().databaseSection, databaseFileKey(), s.database);
    }
    if (!has(sqlSection(), loginKey()))
        FUZZ_CHECK(s.login == QLatin1String("SA"), what);

    // The defaults written by the first read read back as they were taken.
    const Read second = readSettings();
    FUZZ_CHECK(same(first, second), what + QStringLiteral("\nthen ") + describe(second));
    return 0;
}
