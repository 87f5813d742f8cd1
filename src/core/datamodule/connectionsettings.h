#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TKorvaneDB;

// The connection settings in memory, replaced at every read.
struct ConnectionSettingsValues {
    bool sqlServer = false;
    QString server;
    QString login;
    QString password;
    QString database;                    // SQL Server database name, or the file below the home
    bool programDateFollowsTable = true;
};

ConnectionSettingsValues &CurrentConnectionSettings();

// The file database a new home starts on.
QString EmbeddedDatabaseFile();          // "DB/KORVANE.sqlite"

// The station's own command-line parameters (a database file, or database, server, login, password).
void SetCommandLineParameters(const QStringList &parameters);
QStringList CommandLineParameters();

enum class SettingsResult { Ok, EndProgram };

// Reads the settings (command line, else Database.Ini). EndProgram when the start must end (the
// message, if any, in *message).
SettingsResult ReadConnectionSettings(QString *message = nullptr);

// Sets the connection string of a connection for the given database (SQL Server) or file.
void BuildConnectionString(TKorvaneDB &connection, const QString &database);
// The OLE DB style connection string for the settings in memory.
QString ConnectionStringFor(const ConnectionSettingsValues &settings, const QString &database);

// The current database name: the connection's database, or the file name part of "Data Source=".
QString CurrentDatabaseName();
// The "Data Source=" part of DB's connection string, or "No Database Selected".
QString CurrentServerText();

// The database selection dialog, installed by the front end; it never lets the start go on.
void SetDatabaseSelectionDialog(std::function<void()> dialog);

// A first start on a home without Database.Ini: write the file kind and the embedded file, and make
// the database with the demo hotel when the file is missing. One attempt; false with the message.
bool PrepareEmbeddedDefault(QString *error);
