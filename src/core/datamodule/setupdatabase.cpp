/*
 * Finds and builds the setup database ZELTUSETUP, which holds the counters and the language
 * tables. On SQL Server it is a database of its own on the main server, created with CREATE
 * DATABASE and then filled through the DBSetup connection. On SQLite it is the file
 * ZELTUSETUP.sqlite beside the main database file, built under a temporary name and renamed into
 * place. SetupBeforeConnect points a connection at whichever of these applies. EnsureSetupDatabase
 * is the entry: when the database is missing it creates it, imports the language sentences and
 * resets the LANGSENT counter.
 */
#include "core/datamodule/setupdatabase.h"
#include "core/datamodule/connectionsettings.h"
#include "core/database/sqldialect.h"
#include "core/datamodule/errorlog.h"
#include "core/datamodule/sqlexecution.h"
#include "core/datamodule/tfsdm.h"
#include "core/database/tkorvanedb.h"
#include "core/dialogs/userdialogs.h"
#include "core/util/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

QString SetupDatabaseName()
{
    return QStringLiteral("ZELTUSETUP");
}

// The directory of the main database file decides the place. No database set means the embedded
// file, a relative path is resolved against the program folder, and an absolute one is used as it
// is; for example /srv/data/main.sqlite gives /srv/data/ZELTUSETUP.sqlite.
QString SetupDatabaseFile()
{
    const QString main = CurrentConnectionSettings().database;
    const QString file = main.isEmpty() ? ProgramFolder::resolve(EmbeddedDatabaseFile())
        : QFileInfo(main).isAbsolute()  ? main
                                        : ProgramFolder::resolve(main);
    return QFileInfo(file).absolutePath() + QStringLiteral("/ZELTUSETUP.sqlite");
}

static QString fileConnectionString(const QString &file)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + file + QStringLiteral(";Persist Security Info=False");
}

// On SQLite the connection is closed first, so its next open uses the new file string.
void SetupBeforeConnect(TKorvaneDB &connection)
{
    switch (CurrentConnectionSettings().kind) {
    case DatabaseKind::SqlServer:
        BuildConnectionString(connection, SetupDatabaseName());
        return;
    case DatabaseKind::SQLite:
        connection.Close();
        connection.ConnectionString = fileConnectionString(SetupDatabaseFile());
        return;
    }
}

// Sets a Turkish collation that ignores case, simple recovery and fixed starting sizes for the
// data and log files. createSetupOnServer runs all four statements and falls back to a plain
// CREATE only when the database is still missing.
QStringList SetupSql::createDatabase()
{
    return {QStringLiteral("CREATE DATABASE [ZELTUSETUP] COLLATE Turkish_CI_AS"),
            QStringLiteral("ALTER  DATABASE [ZELTUSETUP] SET RECOVERY SIMPLE"),
            QStringLiteral(
                "ALTER  DATABASE [ZELTUSETUP] MODIFY FILE (NAME = ZELTUSETUP    , SIZE = 30MB, FILEGROWTH = 10%)"),
            QStringLiteral(
                "ALTER  DATABASE [ZELTUSETUP] MODIFY FILE (NAME = ZELTUSETUP_log, SIZE =  5MB, FILEGROWTH = 10%)")};
}

QString SetupSql::createDatabaseFallback()
{
    return QStringLiteral("CREATE DATABASE ZELTUSETUP");
}

// Code and name pairs, each inserted as one LANGCODE row for both kinds.
static const char *const kLanguages[][2] = {{"TR", "TURKCE"}, {"EN", "ENGLISH"}, {"DE", "DEUTSCH"}, {"NL", "DUTCH"},
                                            {"FR", "FRENCH"}, {"RU", "RUSSIAN"}, {"IT", "ITALIAN"}, {"AR", "ARABIC"}};

// The language rows are queued right after LANGCODE is created because they need that table. On
// SQL Server the keys follow their tables, on SQLite they sit inside CREATE TABLE, and on both
// LANGSENTD's key numbers itself.
QStringList SetupSql::tables(DatabaseKind kind)
{
    QStringList out;
    const auto languages = [&out] {
        for (const auto &l : kLanguages)
            out << QStringLiteral("INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('%1','%2')")
                       .arg(QLatin1String(l[0]), QLatin1String(l[1]));
    };
    switch (kind) {
    case DatabaseKind::SqlServer:
        out << QStringLiteral(
            "CREATE TABLE [dbo].[SAYACLAR] ( [TABLENAME] [char] (50) NOT NULL , [SIRANO] [int] NULL ) ON [PRIMARY]")
            << QStringLiteral(
                   "ALTER TABLE [dbo].[SAYACLAR] WITH NOCHECK ADD CONSTRAINT [PK_SAYACLAR] PRIMARY KEY  CLUSTERED "
                   "( [TABLENAME] )  ON [PRIMARY]")
            << QStringLiteral(
                   "CREATE TABLE [dbo].[LANGCODE] ( [LANGCODE] [nvarchar] (3) NOT NULL , [LANGNAME] [nvarchar] (20) "
                   "NULL ) ON [PRIMARY]")
            << QStringLiteral(
                   "ALTER TABLE [dbo].[LANGCODE] WITH NOCHECK ADD CONSTRAINT [PK_LANGCODE] PRIMARY KEY  CLUSTERED "
                   "( [LANGCODE] )  ON [PRIMARY]");
        languages();
        out << QStringLiteral(
            "CREATE TABLE [dbo].[LANGSENT] ( [LANGSENTID] [int] NOT NULL , [FORMNAME] [nvarchar] (50) NULL , "
            "[COMPNAME] [nvarchar] (50) NULL , [LANGSENT] [nvarchar] (255) NULL ) ON [PRIMARY]")
            << QStringLiteral(
                   "CREATE TABLE [dbo].[LANGSENTD] ( [LANGSENTDID] [int] IDENTITY (1, 1) NOT NULL , [LANGSENTID] [int] "
                   "NULL , [LANGCODE] [nvarchar] (3) NULL , [TRANSLATION] [nvarchar] (500) NULL , [CTYPE] [int] NULL ) "
                   "ON [PRIMARY]")
            << QStringLiteral(
                   "ALTER TABLE [dbo].[LANGSENT] WITH NOCHECK ADD CONSTRAINT [PK_LANGSENT] PRIMARY KEY  CLUSTERED "
                   "( [LANGSENTID] )  ON [PRIMARY]")
            << QStringLiteral(
                   "ALTER TABLE [dbo].[LANGSENTD] WITH NOCHECK ADD CONSTRAINT [PK_LANGSENTD] PRIMARY KEY  CLUSTERED "
                   "( [LANGSENTDID] )  ON [PRIMARY]")
            << QStringLiteral("CREATE UNIQUE INDEX [IX_LANGSENT] ON [dbo].[LANGSENT]([FORMNAME], [COMPNAME], "
                              "[LANGSENT]) ON [PRIMARY]")
            << QStringLiteral("CREATE UNIQUE INDEX [IX_LANGSENTD] ON [dbo].[LANGSENTD]([LANGSENTID], [LANGCODE], "
                              "[CTYPE]) ON [PRIMARY]");
        break;
    case DatabaseKind::SQLite:
        // Keys inside CREATE TABLE (SQLite adds none afterwards); text keys without case.
        out << QStringLiteral("CREATE TABLE SAYACLAR ( TABLENAME NVARCHAR(50) NOT NULL COLLATE NOCASE, SIRANO INT, "
                              "CONSTRAINT PK_SAYACLAR PRIMARY KEY (TABLENAME) )")
            << QStringLiteral(
                   "CREATE TABLE LANGCODE ( LANGCODE NVARCHAR(3) NOT NULL COLLATE NOCASE, LANGNAME NVARCHAR(20), "
                   "CONSTRAINT PK_LANGCODE PRIMARY KEY (LANGCODE) )");
        languages();
        out << QStringLiteral("CREATE TABLE LANGSENT ( LANGSENTID INT NOT NULL, FORMNAME NVARCHAR(50) COLLATE NOCASE, "
                              "COMPNAME NVARCHAR(50) COLLATE NOCASE, LANGSENT NVARCHAR(255), CONSTRAINT PK_LANGSENT "
                              "PRIMARY KEY (LANGSENTID) )")
            << QStringLiteral("CREATE TABLE LANGSENTD ( LANGSENTDID INTEGER PRIMARY KEY AUTOINCREMENT, LANGSENTID INT, "
                              "LANGCODE NVARCHAR(3) COLLATE NOCASE, TRANSLATION NVARCHAR(500), CTYPE INT )")
            << QStringLiteral("CREATE UNIQUE INDEX IX_LANGSENT ON LANGSENT (FORMNAME, COMPNAME, LANGSENT)")
            << QStringLiteral("CREATE UNIQUE INDEX IX_LANGSENTD ON LANGSENTD (LANGSENTID, LANGCODE, CTYPE)");
        break;
    }
    return out;
}

// Deleting then inserting leaves exactly one LANGSENT row, which the update then sets ten above
// the highest LANGSENTID, so 250 gives 260.
QStringList SetupSql::langSentCounter()
{
    return {
        QStringLiteral("DELETE FROM SAYACLAR WHERE TABLENAME = 'LANGSENT' "),
        QStringLiteral("INSERT INTO SAYACLAR VALUES('LANGSENT',1) "),
        QStringLiteral(
            "UPDATE SAYACLAR SET SIRANO = (SELECT MAX(LANGSENTID)+10 FROM LANGSENT) WHERE TABLENAME = 'LANGSENT' ")};
}

bool ServerDatabaseExistsForSetup(const QString &name)
{
    return DatabaseExists(name);
}

// The SQLite file counts only once it exists under its final name, so a temporary file left by a
// failed build does not.
bool SetupDatabaseExists()
{
    switch (CurrentConnectionSettings().kind) {
    case DatabaseKind::SqlServer:
        return ServerDatabaseExistsForSetup(SetupDatabaseName());
    case DatabaseKind::SQLite:
        return QFileInfo(SetupDatabaseFile()).isFile();
    }
    Q_UNREACHABLE();
}

// Every statement runs even after one fails; each failure is shown in a message box and none stops
// the list.
static void runGuarded(TKorvaneDB &db, const QStringList &statements)
{
    for (const QString &sql : statements) {
        QString error;
        if (!db.Execute(sql, &error))
            Dialogs().showMessage(error);
    }
}

static void createSetupFile(TKorvaneDB &setup)
{
    // Built under a temporary name and moved into place at the end, so a start that dies half-way
    // finds no setup database and makes it again.
    const QString file = SetupDatabaseFile();
    const QString temp = file + QStringLiteral(".creating");
    QDir().mkpath(QFileInfo(file).absolutePath());
    // A temporary file and its WAL and shared-memory companions left by an earlier attempt are
    // removed, so the build starts empty.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(temp + suffix);
    setup.Close();
    // The connection's own BeforeConnect is kept and swapped for one that targets the temporary
    // file, with file creation allowed; both are restored below whether or not the open worked.
    const auto beforeConnect = setup.BeforeConnect;
    setup.BeforeConnect = [temp](TKorvaneDB &c) { c.ConnectionString = fileConnectionString(temp); };
    setup.AllowCreateFile = true;
    QString error;
    if (!setup.Open(&error)) {
        Dialogs().showMessage(QStringLiteral("Can not create ZELTUSETUP Database. ") + error);
    } else {
        runGuarded(setup, SetupSql::tables(DatabaseKind::SQLite));
        QSqlQuery q(setup.database());
        // Checkpointing and leaving WAL mode put every change into the main file, so the rename
        // below moves a complete database and leaves no companion files under the temporary name.
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        q.finish();
    }
    setup.Close();
    setup.BeforeConnect = beforeConnect;
    setup.AllowCreateFile = false;
    // error is empty only when Open succeeded, so a failed open never renames, while statement
    // failures inside runGuarded do not stop the rename. QFile::rename does not replace a file
    // that already exists.
    if (error.isEmpty() && !QFile::rename(temp, file))
        Dialogs().showMessage(QStringLiteral("Can not create ZELTUSETUP Database. ") + file);
    // Whatever is left under the temporary name after a failed open or rename is removed.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(temp + suffix);
}

// SQL Server: a database of its own on the main server.
static void createSetupOnServer(TFSDM &dm)
{
    bool failed = false;
    for (const QString &sql : SetupSql::createDatabase()) {
        QString error;
        // Execute comes first so that each statement still runs after an earlier failure; failed
        // remembers whether any of them failed.
        failed = !dm.DB->Execute(sql, &error) || failed;
    }
    // The plain fallback runs only when the database really is missing, so a failed option change
    // on a database that was created skips it.
    if (failed && !ServerDatabaseExistsForSetup(SetupDatabaseName())) {
        QString error;
        if (!dm.DB->Execute(SetupSql::createDatabaseFallback(), &error))
            Dialogs().showMessage(QStringLiteral("Can not create ZELTUSETUP Database. ") + error);
    }
    // The tables are then made through DBSetup; each failure is shown, but none stops the rest.
    dm.DBSetup->Open();
    runGuarded(*dm.DBSetup, SetupSql::tables(DatabaseKind::SqlServer));
}

// Does nothing without a data module; otherwise it builds on the server or as a file, according to
// the connection settings' kind.
void CreateSetupDatabase()
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return;
    switch (CurrentConnectionSettings().kind) {
    case DatabaseKind::SqlServer:
        createSetupOnServer(*dm);
        return;
    case DatabaseKind::SQLite:
        createSetupFile(*dm->DBSetup);
        return;
    }
}

// Runs LANG/LANGSENT.sql on the setup connection when that file exists, then the counter
// statements, and the first counter statement to fail stops it with its text in *error. Without a
// data module it returns false and leaves *error alone.
bool ImportLangSent(QString *error)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return false;
    ProgramFolder::ensureFolder(QStringLiteral("LANG"));
    const QString script = ProgramFolder::resolve(QStringLiteral("LANG/LANGSENT.sql"));
    if (QFileInfo(script).isFile())
        RunScriptFile(script, dm->DBSetup, false);
    for (const QString &sql : SetupSql::langSentCounter()) {
        QString err;
        if (!dm->DBSetup->Execute(sql, &err)) {
            if (error)
                *error = err;
            return false;
        }
    }
    return true;
}

// Does nothing without a data module or when the setup database already exists. Creation failures
// have already been shown in dialogs, so only an import failure is reported here.
void EnsureSetupDatabase()
{
    if (!TFSDM::instance() || SetupDatabaseExists())
        return;
    CreateSetupDatabase();
    QString error;
    if (!ImportLangSent(&error))
        ReportError(error);
}
