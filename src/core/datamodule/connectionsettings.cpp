#include "connectionsettings.h"
#include "embeddeddatabase.h"
#include "paramstore.h"
#include "runvalues.h"
#include "tfsdm.h"
#include "dataset/connectionstring.h"
#include "dataset/tkorvanedb.h"
#include "translation/translate.h"
#include "util/programfolder.h"

#include <QFileInfo>

static ConnectionSettingsValues g_settings;
static QStringList g_commandLine;
static std::function<void()> g_dialog;

ConnectionSettingsValues &CurrentConnectionSettings() { return g_settings; }
QString EmbeddedDatabaseFile() { return QStringLiteral("DB/KORVANE.sqlite"); }
void SetCommandLineParameters(const QStringList &parameters) { g_commandLine = parameters; }
QStringList CommandLineParameters() { return g_commandLine; }
void SetDatabaseSelectionDialog(std::function<void()> dialog) { g_dialog = std::move(dialog); }

static const QString kDatabase = QStringLiteral("Database");

static SettingsResult showSelectionDialog(QString *message, const QString &why)
{
    if (g_dialog) {
        g_dialog();
        return SettingsResult::EndProgram;
    }
    if (message)
        *message = why;
    return SettingsResult::EndProgram;
}

SettingsResult ReadConnectionSettings(QString *message)
{
    if (TFSDM *dm = TFSDM::instance())
        if (dm->DB)
            dm->DB->Close();
    ConnectionSettingsValues s;
    if (!g_commandLine.isEmpty()) {
        s.programDateFollowsTable = true;
        const QString first = g_commandLine.first();
        if (first.toUpper().contains(QLatin1String(".MDB")) || first.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive)) {
            s.sqlServer = false;
            if (QFileInfo(first).isFile())
                s.database = QFileInfo(first).absoluteFilePath();
            else if (QFileInfo(ProgramFolder::resolve(QStringLiteral("DB/") + first)).isFile())
                s.database = QStringLiteral("DB/") + first;
            else if (message)
                *message = Translate(QStringLiteral("Database db\\korvane.mdb seklinde Exe den sonra yazılmalıdır."));
        } else {
            s.sqlServer = true;
            s.database = first;
            s.server = g_commandLine.value(1);
            s.login = g_commandLine.value(2);
            s.password = g_commandLine.value(3);
        }
        g_settings = s;
        return SettingsResult::Ok;
    }
    s.sqlServer = ReadIniParam(kDatabase, QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"))
                  == QLatin1String("1");
    s.server = ReadIniParam(kDatabase, QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), QString());
    s.password = ReadIniParam(kDatabase, QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted"),
                              s.server.contains(QLatin1String("ZELTUSQL"))
                                  ? ReadIniParam(kDatabase, QStringLiteral("SQL Server Params"),
                                                 QStringLiteral("Default Password"), QStringLiteral("73649581"))
                                  : QString());
    s.login = ReadIniParam(kDatabase, QStringLiteral("SQL Server Params"), QStringLiteral("Login Name"), QStringLiteral("SA"));
    s.programDateFollowsTable = ReadIniParam(kDatabase, QStringLiteral("Otel"),
                                             QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin"),
                                             QStringLiteral("1"))
                                == QLatin1String("1");
    g_settings = s;
    if (s.sqlServer) {
        g_settings.database = ReadIniParam(kDatabase, QStringLiteral("SQL Server Params"), QStringLiteral("Database Name"),
                                           QString());
        if (s.server.isEmpty())
            return showSelectionDialog(message, QStringLiteral("No SQL Server is configured in Database.Ini."));
        return SettingsResult::Ok;
    }
    g_settings.database = ReadIniParam(kDatabase, Run().databaseSection, QStringLiteral("Veri Tabanı Dosyası"),
                                       EmbeddedDatabaseFile());
    if (!QFileInfo(ProgramFolder::resolve(g_settings.database)).isFile())
        return showSelectionDialog(message, QStringLiteral("The database file %1 does not exist.")
                                                .arg(ProgramFolder::resolve(g_settings.database)));
    return SettingsResult::Ok;
}

QString ConnectionStringFor(const ConnectionSettingsValues &s, const QString &database)
{
    if (s.sqlServer) {
        const QString p = s.password.isEmpty()
                              ? QStringLiteral(";Persist Security Info=False;")
                              : QStringLiteral(";Password=") + s.password + QStringLiteral(";Persist Security Info=True;");
        return QStringLiteral("Provider=SQLOLEDB;User ID=") + s.login + p + QStringLiteral("Initial Catalog=") + database
               + QStringLiteral(";") + QStringLiteral("Data Source=") + s.server;
    }
    const QString file = QFileInfo(database).isAbsolute() ? database : ProgramFolder::resolve(database);
    return QStringLiteral("Provider=SQLite;Data Source=") + file + QStringLiteral(";Persist Security Info=False");
}

void BuildConnectionString(TKorvaneDB &connection, const QString &database)
{
    connection.Close();
    connection.ConnectionString = ConnectionStringFor(g_settings, database);
}

QString CurrentDatabaseName()
{
    TFSDM *dm = TFSDM::instance();
    if (!dm || !dm->DB || dm->DB->ConnectionString.isEmpty())
        return QString();
    const QString cs = dm->DB->ConnectionString;
    const QString catalog = ConnectionString::value(cs, QStringLiteral("Initial Catalog"));
    if (!catalog.isEmpty())
        return catalog;
    return QFileInfo(ConnectionString::value(cs, QStringLiteral("Data Source"))).fileName();
}

QString CurrentServerText()
{
    TFSDM *dm = TFSDM::instance();
    const QString cs = dm && dm->DB ? dm->DB->ConnectionString : QString();
    const QString source = ConnectionString::value(cs, QStringLiteral("Data Source"));
    return source.isEmpty() ? QStringLiteral("No Database Selected") : source;
}

bool PrepareEmbeddedDefault(QString *error)
{
    if (!g_commandLine.isEmpty() || QFileInfo::exists(IniFilePath(kDatabase)))
        return true;
    if (ProgramFolder::ensureFolder(QString()).isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot create the home folder %1").arg(ProgramFolder::path());
        return false;
    }
    WriteIniParam(kDatabase, QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
    WriteIniParam(kDatabase, Run().databaseSection, QStringLiteral("Veri Tabanı Dosyası"), EmbeddedDatabaseFile());
    if (ReadIniParam(kDatabase, QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"))
        != QLatin1String("0")) {
        if (error)
            *error = QStringLiteral("Cannot write %1").arg(IniFilePath(kDatabase));
        return false;
    }
    const QString file = ProgramFolder::resolve(EmbeddedDatabaseFile());
    if (QFileInfo(file).isFile())
        return true;
    return CreateEmbeddedDatabase(file, true, error);
}
