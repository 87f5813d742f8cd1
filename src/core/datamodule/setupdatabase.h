#pragma once
#include <QString>
#include <QStringList>

class TKorvaneDB;
enum class DatabaseKind;

// The shared setup database "ZELTUSETUP" with the languages, the translation tables and their
// counter, reached through DBSetup. On SQL Server a database on the same server; on the file kind
// a second SQLite file beside the main one.

QString SetupDatabaseName();   // "ZELTUSETUP"
// The file of the setup database on the file kind: ZELTUSETUP.sqlite in the main file's folder.
QString SetupDatabaseFile();

// DBSetup's before-connect: SQL Server "ZELTUSETUP" on the main server, or the file above.
void SetupBeforeConnect(TKorvaneDB &connection);

// Whether the server lists exactly one database of that name (master.dbo.sysdatabases through the
// master connection ADOdb); any error gives false. Stands in for DatabaseExists of the connection
// settings, which answers the same question.
bool ServerDatabaseExistsForSetup(const QString &name);
bool SetupDatabaseExists();

// Creates the setup database and its tables; each statement that fails shows its error and the
// rest go on.
void CreateSetupDatabase();
// Runs LANG/LANGSENT.sql (when present) on DBSetup and sets the LANGSENT counter ten above the
// highest sentence. False with the error of a counter statement.
bool ImportLangSent(QString *error = nullptr);
// At start: when the setup database does not exist, create it and load its sentences.
void EnsureSetupDatabase();

namespace SetupSql {
// SQL Server: the database itself, on the main connection.
QStringList createDatabase();
QString createDatabaseFallback();
// The tables, keys, language rows and indexes, on DBSetup.
QStringList tables(DatabaseKind kind);
// The LANGSENT counter after an import.
QStringList langSentCounter();
}   // namespace SetupSql
