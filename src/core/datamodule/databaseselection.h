#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TKorvaneDB;

// The logic of the database selection dialog ("Database Operations"): the file page (database files
// of DB/) and the SQL Server page (server, login, password, the server's databases), "Show DBs",
// "Select" and "Create". The form binds its widgets to the public fields and calls the actions; every
// check and message goes through the dialog interface, in the dialog's own language (English). The
// dialog always ends with the Cancel result: the settings chosen take effect at the next start.
class DatabaseSelection
{
public:
    enum Page { FilePage = 0, SqlServerPage = 1 };

    DatabaseSelection();
    ~DatabaseSelection();
    DatabaseSelection(const DatabaseSelection &) = delete;
    DatabaseSelection &operator=(const DatabaseSelection &) = delete;

    // On showing: the boxes take the settings in memory, the page follows "SQL Server 2000"; the file
    // list is read. Nothing is asked or listed here: see listOnShowing.
    void prepare();
    // Whether the server's databases are listed as soon as the dialog shows: on the SQL Server page
    // with a server and a login to ask. Without them the dialog opens quietly, the person fills them in.
    bool listOnShowing() const;
    // What the station says after a Select or Create: the start ends, the choice counts from the next.
    static QString restartNotice();

    Page page = SqlServerPage;
    QString server;
    QString login;
    QString password;
    QString newName;   // "Name" of "Create A New Database"
    int progress = 0;   // the progress bar, 0..100

    // The file page: names of the *.sqlite and *.mdb files of DB/, sorted.
    void refreshFiles();
    QStringList files() const { return m_files; }
    int selectedFile = -1;

    // The SQL Server page's list, after "Show DBs".
    bool listShown() const { return m_listShown; }
    QStringList databases() const { return m_databases; }
    int selectedDatabase = -1;
    // The row the list is positioned on when shown ("Database Name", default "SERVER").
    QString preferredDatabase;

    // The list statement and the dialog's own connection (time-outs 50 s / 100 s).
    static QString databaseListSql();
    TKorvaneDB &connection() { return *m_connection; }

    // "Show DBs": true when the list is shown (the file list is refreshed on the file page).
    bool showDatabases();
    // "Select" and "Create": true when the dialog closes; false leaves it open (after a message).
    bool select();
    bool create();

private:
    void openMainConnection();
    void afterChange();
    QStringList existingNames() const;

    std::unique_ptr<TKorvaneDB> m_connection;
    QStringList m_files;
    QStringList m_databases;
    bool m_listShown = false;
};

// What the front end does after a database change (a service): refresh the status line. (No one
// signs in to the new database in this run: the start ends after the dialog.)
class SessionStatusLine
{
public:
    virtual ~SessionStatusLine() = default;
    virtual void refresh() = 0;
};
