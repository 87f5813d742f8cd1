/*
 * Drives the database selection dialog. prepare loads the server, login and password from the
 * current connection settings, chooses the file or SQL Server page from the database ini, and
 * lists the database files in DB/. On the server page, showDatabases connects through the dialog's
 * own connection and fills the database list. select and create write the chosen kind, server,
 * name, password or file to the ini, reread the connection settings and reopen the main TFSDM
 * connection, then afterChange refreshes the security flag and the status line. select on the
 * server page needs a successful showDatabases first, because m_listShown gates it; create calls
 * showDatabases itself.
 */
#include "core/datamodule/databaseselection.h"
#include "core/datamodule/setupdatabase.h"
#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/embeddeddatabase.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/dialogs/usermessages.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/database/tkorvanedb.h"
#include "core/dialogs/userdialogs.h"
#include "core/services/services.h"
#include "core/services/translate.h"
#include "core/util/programfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

// The dialog owns this connection through a unique_ptr, so listing a server's databases uses its
// own TKorvaneDB rather than the data module's.
DatabaseSelection::DatabaseSelection() : m_connection(new TKorvaneDB(QStringLiteral("ADOConnection1")))
{
    m_connection->ConnectionTimeout = 50;
    m_connection->CommandTimeout = 100;
}

DatabaseSelection::~DatabaseSelection() = default;

QString DatabaseSelection::databaseListSql()
{
    // User databases are found by leaving out the system databases by name, and TOP 1000 caps how
    // many rows the list can show.
    return QStringLiteral("SELECT TOP 1000 name FROM sysdatabases WHERE name NOT IN "
                          "('MASTER','MODEL','MSDB','TEMPDB','PUBS','TEMPDB')");
}

void DatabaseSelection::prepare()
{
    const ConnectionSettingsValues &s = CurrentConnectionSettings();
    server = s.server;
    login = s.login;
    password = s.password;
    bool ok = false;
    // The SQL Server switch defaults to "1". Only a value that parses as the integer 0 selects the
    // file page, so a missing, blank or non-numeric entry such as "yes" leaves the SQL Server
    // page.
    const int kind = ReadIniParam(DatabaseIni::file(), DatabaseIni::databaseSection(), DatabaseIni::sqlServerKey(),
                                  QStringLiteral("1"))
                         .trimmed()
                         .toInt(&ok);
    page = ok && kind == 0 ? FilePage : SqlServerPage;
    // The folder is reread before the search below, so the index is matched against the current
    // list.
    refreshFiles();
    // The file page starts on the file configured now, when it is listed.
    const QString current = QFileInfo(ReadIniParam(DatabaseIni::file(), Run().databaseSection,
                                                   DatabaseIni::databaseFileKey(), EmbeddedDatabaseFile())
                                          .replace(QLatin1Char('\\'), QLatin1Char('/')))
                                .fileName();
    // Backslashes were turned into slashes so that QFileInfo strips Windows-style folders. A
    // configured "DB\Otel.sqlite" becomes "Otel.sqlite" and matches a listed "otel.SQLITE",
    // because the comparison ignores case. With no match the first file is chosen, and an empty
    // list keeps -1.
    selectedFile = -1;
    for (int i = 0; i < m_files.size(); ++i)
        if (m_files.at(i).compare(current, Qt::CaseInsensitive) == 0)
            selectedFile = i;
    if (selectedFile < 0 && !m_files.isEmpty())
        selectedFile = 0;
    // Defaults to "SERVER". showDatabases uses this name only to position the list; it does not
    // filter the list.
    preferredDatabase = ReadIniParam(DatabaseIni::file(), DatabaseIni::sqlSection(), DatabaseIni::databaseNameKey(),
                                     QStringLiteral("SERVER"));
}

bool DatabaseSelection::listOnShowing() const
{
    // Server and login are trimmed first, so whitespace alone counts as empty. A password is not
    // required.
    return page == SqlServerPage && !server.trimmed().isEmpty() && !login.trimmed().isEmpty();
}

QString DatabaseSelection::restartNotice()
{
    return Translate(QStringLiteral("The station closes now. Start it again to work with the chosen database."));
}

void DatabaseSelection::refreshFiles()
{
    const QDir dir(ProgramFolder::resolve(QStringLiteral("DB")));
    // Only readable regular files with either extension are listed, sorted by name without regard
    // to case.
    m_files = dir.entryList({QStringLiteral("*.sqlite"), QStringLiteral("*.mdb")}, QDir::Files | QDir::Readable,
                            QDir::Name | QDir::IgnoreCase);
    // The setup database beside the hotel databases is not one to choose.
    m_files.removeAll(QFileInfo(SetupDatabaseFile()).fileName());
    // This keeps selectedFile in range after the list shrinks: an index past the end falls back to
    // 0, or to -1 when no files remain. An index still within range is left as it is.
    if (selectedFile >= m_files.size())
        selectedFile = m_files.isEmpty() ? -1 : 0;
}

bool DatabaseSelection::showDatabases()
{
    // On the file page, "Show DBs" only rereads the folder and always succeeds.
    if (page == FilePage) {
        refreshFiles();
        return true;
    }
    if (server.trimmed().isEmpty()) {
        ShowError(Translate(QStringLiteral("Please Enter Server Name or IP Address")));
        return false;
    }
    if (login.trimmed().isEmpty()) {
        ShowError(Translate(QStringLiteral("Please Enter SQL User Name and Password")));
        return false;
    }
    // The state is reset before connecting, so a failed attempt leaves m_listShown false and
    // select refuses until a listing succeeds.
    m_listShown = false;
    m_databases.clear();
    selectedDatabase = -1;
    // The connection is closed before its string changes, so the next database() call connects
    // with the new server and login.
    m_connection->Close();
    m_connection->ConnectionString = MasterConnectionString(login.trimmed(), password, server.trimmed());
    QString error;
    QSqlDatabase db;
    {
        // The guard's scope ends before any message box, so the hourglass cursor is gone by the
        // time an error is shown.
        CursorGuard cursor(UserDialogs::Cursor::HourGlass);
        db = m_connection->database(&error);
    }
    if (!db.isValid() || !db.isOpen()) {
        Dialogs().showMessage(error);
        return false;
    }
    QSqlQuery q(db);
    if (!m_connection->RunQuery(q, databaseListSql(), &error)) {
        Dialogs().showMessage(error);
        return false;
    }
    while (q.next())
        m_databases << q.value(0).toString();
    m_listShown = true;
    // The preferred name is matched ignoring case, and the last match wins. Without a match the
    // first row is chosen. An empty result still counts as shown, with selectedDatabase left at
    // -1.
    for (int i = 0; i < m_databases.size(); ++i)
        if (m_databases.at(i).compare(preferredDatabase, Qt::CaseInsensitive) == 0)
            selectedDatabase = i;
    if (selectedDatabase < 0 && !m_databases.isEmpty())
        selectedDatabase = 0;
    return true;
}

bool DatabaseSelection::select()
{
    if (page == SqlServerPage) {
        if (server.trimmed().isEmpty()) {
            ShowError(Translate(QStringLiteral("Please Enter The Server Name First")));
            return false;
        }
        if (login.trimmed().isEmpty()) {
            ShowError(Translate(QStringLiteral("Please Enter The SQL User Name First")));
            return false;
        }
        if (!m_listShown) {
            ShowError(Translate(QStringLiteral("Please List The Databases And Select One First")));
            return false;
        }
    }
    // QStringList::value returns an empty string for an out-of-range index, so a selection of -1
    // produces the empty name caught below.
    const QString name = page == SqlServerPage ? m_databases.value(selectedDatabase) : m_files.value(selectedFile);
    // Nothing chosen (an empty list): writing an empty name would break the next start.
    if (name.isEmpty()) {
        ShowError(Translate(QStringLiteral("Please List The Databases And Select One First")));
        return false;
    }
    if (!Dialogs().askConfirm(Translate(QStringLiteral("Default Database At Start-Up : ")) + name + QStringLiteral("\r")
                              + Translate(QStringLiteral(
                                  "All Users Will Work In This Database When They Sign In Again ! Are You Sure ?"))))
        return false;
    // The main connection is closed before the ini changes and is reopened by openMainConnection
    // from the reread settings.
    if (TFSDM *dm = TFSDM::instance())
        dm->DB->Close();
    const QString ini = DatabaseIni::file();
    // Writes "1" or "0", the same values prepare parses to choose the page.
    WriteIniParam(ini, DatabaseIni::databaseSection(), DatabaseIni::sqlServerKey(),
                  page == SqlServerPage ? QStringLiteral("1") : QStringLiteral("0"));
    if (page == SqlServerPage) {
        WriteIniParam(ini, DatabaseIni::sqlSection(), DatabaseIni::serverKey(), server.trimmed());
        WriteIniParam(ini, DatabaseIni::sqlSection(), DatabaseIni::databaseNameKey(), name);
        WriteIniParam(ini, DatabaseIni::sqlSection(), DatabaseIni::passwordKey(), password);
    } else {
        // The file is stored with a "DB/" prefix under the run's database section, the same key
        // prepare reads back.
        WriteIniParam(ini, Run().databaseSection, DatabaseIni::databaseFileKey(), QStringLiteral("DB/") + name);
    }
    // The order matters: the cache is cleared and the settings reread before opening, so the
    // reopened connection uses the values just written.
    ClearParameterCache();
    ReadConnectionSettings();
    openMainConnection();
    afterChange();
    return true;
}

QStringList DatabaseSelection::existingNames() const
{
    // On the file page each file counts both with and without its extension, so "Otel.sqlite"
    // blocks both "otel" and "Otel.sqlite" as new names.
    if (page == SqlServerPage)
        return m_databases;
    QStringList names;
    for (const QString &f : m_files)
        names << f << QFileInfo(f).completeBaseName();
    return names;
}

bool DatabaseSelection::create()
{
    // This refreshes the list used for the duplicate check. On the server page it also requires a
    // working connection and login.
    if (!showDatabases())
        return false;
    const QString name = newName.trimmed();
    if (name.isEmpty()) {
        ShowError(Translate(QStringLiteral("Please Enter New Database Name")));
        return false;
    }
    // Names are compared ignoring case. On a duplicate, newName is cleared so the form's box
    // empties.
    for (const QString &existing : existingNames()) {
        if (existing.compare(name, Qt::CaseInsensitive) == 0) {
            newName.clear();
            ShowError(Translate(QStringLiteral("Please Enter A Different Database Name")));
            return false;
        }
    }
    // The name becomes part of statements (SQL Server) or a file name (file page).
    if (!IsPlainDatabaseName(name)) {
        ShowError(Translate(QStringLiteral("The Name Must Not Contain Blanks Or Punctuation")));
        return false;
    }
    const QString ini = DatabaseIni::file();
    if (page == SqlServerPage) {
        WriteIniParam(ini, DatabaseIni::databaseSection(), DatabaseIni::sqlServerKey(), QStringLiteral("1"));
        WriteIniParam(ini, DatabaseIni::sqlSection(), DatabaseIni::serverKey(), server.trimmed());
        WriteIniParam(ini, DatabaseIni::sqlSection(), DatabaseIni::passwordKey(), password);
        WriteIniParam(ini, DatabaseIni::sqlSection(), DatabaseIni::loginKey(), login.trimmed());
        CurrentConnectionSettings().kind = DatabaseKind::SqlServer;
        ClearParameterCache();
        ReadConnectionSettings();
        // progress is bound by the form's bar. It goes to 50 before the creation call and to 100
        // after it.
        progress = 50;
        CreateCompanyDatabase(name);
        progress = 100;
        openMainConnection();
        EnsureSetupDatabase();
    } else {
        WriteIniParam(ini, DatabaseIni::databaseSection(), DatabaseIni::sqlServerKey(), QStringLiteral("0"));
        // New files always get the .sqlite extension: "Otel" becomes "DB/Otel.sqlite". The
        // resolved absolute path creates the file, while the relative form goes to the ini.
        const QString relative = QStringLiteral("DB/") + name + QStringLiteral(".sqlite");
        ProgramFolder::ensureFolder(QStringLiteral("DB"));
        progress = 50;
        QString error;
        bool created = false;
        {
            CursorGuard cursor(UserDialogs::Cursor::HourGlass);
            created = CreateEmbeddedDatabase(ProgramFolder::resolve(relative), false, &error);
        }
        progress = 100;
        // Whether creation succeeded or failed, the file list is refreshed and the main connection
        // reopened below.
        if (!created) {
            Dialogs().showMessage(error);
        } else {
            // The new file becomes the configured one only on confirmation. Otherwise the ini
            // keeps its previous file entry, while the kind switch has already been set to "0".
            if (AskConfirm(Translate(QStringLiteral("Make New Database Default For All Users ?"))))
                WriteIniParam(ini, Run().databaseSection, DatabaseIni::databaseFileKey(), relative);
            Dialogs().showInfo(name + Translate(QStringLiteral(" Named Database Successfully Created.")));
        }
        refreshFiles();
        ClearParameterCache();
        ReadConnectionSettings();
        openMainConnection();
    }
    afterChange();
    return true;
}

void DatabaseSelection::openMainConnection()
{
    TFSDM *dm = TFSDM::instance();
    QString error;
    // Without a data module nothing is opened and no message is shown.
    if (dm && !dm->DB->Open(&error))
        ShowError(error);
}

void DatabaseSelection::afterChange()
{
    TFSDM *dm = TFSDM::instance();
    // The flag is read only while the main connection is connected; otherwise the previous value
    // stays. Only a stored "1" turns it on, and the default is "0".
    if (dm && dm->DB->Connected())
        dm->settings.securityActive =
            ReadParam(QStringLiteral("Yetkilendirme"), QStringLiteral("Güvenlik Sistemi Devrede"), QStringLiteral("0"))
            == QLatin1String("1");
    // The status line is an optional service. When none is registered, nothing is refreshed.
    if (SessionStatusLine *status = service<SessionStatusLine>())
        status->refresh();
}
