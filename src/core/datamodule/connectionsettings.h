#pragma once
#include "core/database/databasekind.h"

#include <QString>
#include <QStringList>
#include <functional>

class TKorvaneDB;

// The connection settings in memory, replaced at every read.
struct ConnectionSettingsValues {
    DatabaseKind kind = DatabaseKind::SQLite;
    QString server;
    QString login;
    QString password;
    QString database;   // SQL Server database name, or the file below the home
    bool programDateFollowsTable = true;
};

ConnectionSettingsValues &CurrentConnectionSettings();

// The database settings file (Database.Ini in the home) and its keys.
namespace DatabaseIni {
inline QString file()
{
    return QStringLiteral("Database");
}
inline QString databaseSection()
{
    return QStringLiteral("Database");
}
inline QString sqlServerKey()
{
    return QStringLiteral("SQL Server 2000");
}
inline QString sqlSection()
{
    return QStringLiteral("SQL Server Params");
}
inline QString serverKey()
{
    return QStringLiteral("Server Name");
}
inline QString passwordKey()
{
    return QStringLiteral("Numeric Pswd Encrypted");
}
inline QString loginKey()
{
    return QStringLiteral("Login Name");
}
inline QString databaseNameKey()
{
    return QStringLiteral("Database Name");
}
// The SQL password a new ZELTUSQL installation starts with ("73649581"); a setting, not a constant.
inline QString defaultPasswordKey()
{
    return QStringLiteral("Default Password");
}
inline QString programDateSection()
{
    return QStringLiteral("Otel");
}
inline QString programDateKey()
{
    return QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin");
}
inline QString databaseFileKey()
{
    return QStringLiteral("Veri Tabanı Dosyası");
}
}   // namespace DatabaseIni

// The file database a new home starts on.
QString EmbeddedDatabaseFile();   // "DB/KORVANE.sqlite"

// The station's own command-line parameters (a database file, or database, server, login, password).
void SetCommandLineParameters(const QStringList &parameters);
QStringList CommandLineParameters();

enum class SettingsResult { Ok, EndProgram };

// Reads the settings (command line, else Database.Ini). EndProgram when the start must end: the
// message in *message, or empty when the database selection dialog has already spoken.
SettingsResult ReadConnectionSettings(QString *message = nullptr);
// The message for a database file named on the command line that is found neither as given nor in DB/.
QString MissingDatabaseFileMessage();

// Sets the connection string of a connection for the given database (SQL Server) or file.
void BuildConnectionString(TKorvaneDB &connection, const QString &database);
// The OLE DB style connection string for the given settings.
QString ConnectionStringFor(const ConnectionSettingsValues &settings, const QString &database);
// The string of a server's master database (login, password, server as given).
QString MasterConnectionString(const QString &login, const QString &password, const QString &server);
// Points a connection (the master connection ADOdb) at the master database: login and password in
// memory, the server of the settings file (default "SERVER"), or of the command line when it names one.
void BuildMasterConnection(TKorvaneDB &connection);

// The before-connect events of DB (and DBExcel) and of DBSetup.
void DBBeforeConnect(TKorvaneDB &connection);
void DBSetupBeforeConnect(TKorvaneDB &connection);

// The default server name: computer name + "\ZELTUSQL" when the FreeTDS driver is registered with
// unixODBC and a FreeTDS configuration file has a server section named ZELTUSQL; otherwise empty.
QString DefaultServerName();
// Where DefaultServerName looks (tests). Empty lists restore the system's: $ODBCSYSINI/odbcinst.ini or
// /etc/odbcinst.ini and ~/.odbcinst.ini; $FREETDSCONF, ~/.freetds.conf and /etc/freetds/freetds.conf.
void SetSqlClientConfigFiles(const QStringList &odbcinstFiles, const QStringList &freetdsFiles);

// The statement that asks the server whether a database exists.
QString DatabaseExistsSql(const QString &name);
// True when the server lists exactly one database of that name; any error gives false.
bool DatabaseExists(const QString &name);
// A database name that can stand unquoted in the creation script: letters, digits and "_" only.
bool IsPlainDatabaseName(const QString &name);
// Makes a new SQL Server database from "DB/dbscript.sql" (asks for the name when empty); true when
// it exists afterwards.
bool CreateCompanyDatabase(const QString &name);
// Runs a creation script ("OTELADI" → the name, "DATADIR" → the DBSQL folder, batches closed by "GO")
// on the connection, by default the master connection. Failing batches are reported and skipped.
void RunCreationScript(const QString &file, const QString &name, TKorvaneDB *connection = nullptr);

// The database name of a connection string: its "Initial Catalog", or the file name of its
// "Data Source"; empty for an empty string.
QString DatabaseNameOf(const QString &connectionString);
// The current database name of DB.
QString CurrentDatabaseName();
// The "Data Source" part of DB's connection string, or "No Database Selected".
QString CurrentServerText();

// When the setup database does not exist, create it and load its contents (setupdatabase.h).
void EnsureSetupDatabase();

// The database selection dialog (a service the front end provides); the start always ends after it.
class DatabaseSelectionDialog
{
public:
    virtual ~DatabaseSelectionDialog() = default;
    virtual void run() = 0;
};
// What ends the program when a connection's settings read asks for it while the program runs (a service).
class ProgramEnd
{
public:
    virtual ~ProgramEnd() = default;
    virtual void endProgram() = 0;
};

// A first start on a home without Database.Ini: write the file kind and the embedded file, and make
// the database with the demo hotel when the file is missing. One attempt; false with the message.
bool PrepareEmbeddedDefault(QString *error);
