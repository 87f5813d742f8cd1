/*
 * Works out where the station's database lives and turns that into OLE DB style connection strings
 * for the main, master and setup connections. ReadConnectionSettings reads the command line when
 * one was given, and Database.Ini otherwise, into the single record g_settings.
 * BuildConnectionString, BuildMasterConnection and DBSetupBeforeConnect build from that record, so
 * a read must come before them. When SQL Server is chosen without a database name, the demo
 * database is made through CreateCompanyDatabase, which reads the settings again when it ends.
 * g_creatingDefault stops that nested read from starting another creation. PrepareEmbeddedDefault
 * prepares a first start: it writes an ini for the embedded SQLite file and makes that file.
 */
#include "core/datamodule/connectionsettings.h"
#include "core/services/services.h"
#include "core/datamodule/embeddeddatabase.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/database/sqlbatches.h"
#include "core/database/sqlliterals.h"
#include "core/dialogs/usermessages.h"
#include "core/datamodule/tfsdm.h"
#include "core/database/connectionstring.h"
#include "core/database/tkorvanedb.h"
#include "core/dialogs/userdialogs.h"
#include "core/services/translate.h"
#include "core/util/clock.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"
#include "core/util/systemnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextCodec>

// The result of the last read. Every read replaces it whole, and the connection-string builders
// use it rather than the file.
static ConnectionSettingsValues g_settings;
// Once this is non-empty, every settings read takes the command line and skips Database.Ini, and
// PrepareEmbeddedDefault leaves the ini alone.
static QStringList g_commandLine;
// Overrides of the client configuration files that DefaultServerName checks; empty lists mean the
// system's own locations.
static QStringList g_odbcinstFiles;
static QStringList g_freetdsFiles;
// Guards against the dialog opening inside itself and against the default database's creation
// starting again from the settings read that ends it.
static bool g_dialogShowing = false;
static bool g_creatingDefault = false;

ConnectionSettingsValues &CurrentConnectionSettings()
{
    return g_settings;
}
QString EmbeddedDatabaseFile()
{
    return QStringLiteral("DB/KORVANE.sqlite");
}
void SetCommandLineParameters(const QStringList &parameters)
{
    g_commandLine = parameters;
}
QStringList CommandLineParameters()
{
    return g_commandLine;
}

void SetSqlClientConfigFiles(const QStringList &odbcinstFiles, const QStringList &freetdsFiles)
{
    g_odbcinstFiles = odbcinstFiles;
    g_freetdsFiles = freetdsFiles;
}

namespace {

// Reads one key of Database.Ini, passing defaultValue on to ReadIniParam.
QString readIni(const QString &section, const QString &key, const QString &defaultValue)
{
    return ReadIniParam(DatabaseIni::file(), section, key, defaultValue);
}

// Tells a missing key apart from one set to an empty value, which a read with an empty default
// cannot do. Gives false when the file does not load.
bool iniHasKey(const QString &section, const QString &key)
{
    IniFile ini(IniFilePath(DatabaseIni::file()));
    return ini.load() && ini.contains(section, key);
}

// The file holds the SQL password: a copy that others can read is made owner-only.
void restrictIniPermissions()
{
    const QString path = IniFilePath(DatabaseIni::file());
    QFile f(path);
    if (!f.exists())
        return;
    // Any group or other bit counts. For example, mode 0644 carries ReadGroup and ReadOther, so
    // the file is narrowed.
    const QFileDevice::Permissions open = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (f.permissions() & open)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                         | QFileDevice::WriteUser);
}

// Both paths return EndProgram. After the dialog has run, the message is cleared because the
// dialog has already spoken to the user. With no dialog service, or with the dialog already open,
// the reason goes back in *message instead.
SettingsResult showSelectionDialog(QString *message, const QString &why)
{
    DatabaseSelectionDialog *dialog = service<DatabaseSelectionDialog>();
    if (dialog && !g_dialogShowing) {
        g_dialogShowing = true;
        dialog->run();
        g_dialogShowing = false;
        if (message)
            message->clear();
        return SettingsResult::EndProgram;
    }
    if (message)
        *message = why;
    return SettingsResult::EndProgram;
}

// The caller has already checked that g_commandLine is not empty. A first parameter ending in
// ".sqlite", or containing ".MDB" in any case, picks the file kind. Anything else is read as
// database, server, login and password, and value() leaves any missing one empty.
SettingsResult readCommandLine(QString *message)
{
    ConnectionSettingsValues s;
    // On the command line this flag is always true; its ini key is not read.
    s.programDateFollowsTable = true;
    const QString first = g_commandLine.first();
    if (first.toUpper().contains(QLatin1String(".MDB"))
        || first.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive)) {
        s.kind = DatabaseKind::SQLite;
        const QString inDb = QStringLiteral("DB/") + first;
        // The name is tried as given first, and stored as an absolute path. Then it is tried under
        // DB/ in the program folder, and stored relative. For example, "hotel.sqlite" found only
        // in the home's DB/ is stored as "DB/hotel.sqlite".
        if (QFileInfo(first).isFile()) {
            s.database = QFileInfo(first).absoluteFilePath();
        } else if (QFileInfo(ProgramFolder::resolve(inDb)).isFile()) {
            s.database = inDb;
        } else {
            // The file kind is stored even on failure, so code that reads g_settings afterwards
            // sees the file kind.
            g_settings = s;
            if (message)
                *message = Translate(MissingDatabaseFileMessage());
            return SettingsResult::EndProgram;
        }
    } else {
        s.kind = DatabaseKind::SqlServer;
        s.database = first;
        s.server = g_commandLine.value(1).trimmed();
        s.login = g_commandLine.value(2);
        s.password = g_commandLine.value(3);
    }
    g_settings = s;
    return SettingsResult::Ok;
}

// Builds the piece between User ID and Initial Catalog. Both branches end in ";" so the next key
// can follow directly. A non-empty password becomes ";Password=<quoted>;Persist Security
// Info=True;".
QString passwordPart(const QString &password)
{
    return password.isEmpty() ? QStringLiteral(";Persist Security Info=False;")
                              : QStringLiteral(";Password=") + ConnectionString::quoted(password)
            + QStringLiteral(";Persist Security Info=True;");
}

// Used only under the ZELTUSQL rule in ReadConnectionSettings. The literal is taken only when
// Database.Ini has no Default Password key.
QString defaultSqlPassword()
{
    return readIni(DatabaseIni::sqlSection(), DatabaseIni::defaultPasswordKey(), QStringLiteral("73649581"));
}

}   // namespace

QString MissingDatabaseFileMessage()
{
    // The file kind here is an SQLite file in DB/, named after the program.
    return QStringLiteral("Veri tabanı dosyası kartbas'tan sonra DB/KORVANE.sqlite şeklinde yazılmalıdır.");
}

// SQL Server: the database named in Database.Ini, or the demonstration database made at the first start.
static SettingsResult readServerDatabase(const ConnectionSettingsValues &s, QString *message)
{
    const QString sql = DatabaseIni::sqlSection();
    // The name goes straight into g_settings, because the caller has already stored s there.
    g_settings.database = readIni(sql, DatabaseIni::databaseNameKey(), QString());
    if (s.server.trimmed().isEmpty())
        return showSelectionDialog(message, Translate(QStringLiteral("No SQL Server is configured in Database.Ini.")));
    if (g_settings.database.isEmpty()) {
        // The read at the end of the creation comes back here: leave the answer to this one.
        if (g_creatingDefault)
            return SettingsResult::Ok;
        const QString demo = QStringLiteral("ZELTUDEMO");
        // The flag stays set for the whole creation. CreateCompanyDatabase ends with
        // ReadConnectionSettings, which arrives back here with an empty name and returns Ok at the
        // check above instead of creating again.
        g_creatingDefault = true;
        const bool created = CreateCompanyDatabase(demo);
        g_creatingDefault = false;
        if (created)
            WriteIniParam(DatabaseIni::file(), sql, DatabaseIni::databaseNameKey(), demo);
        // The nested read has overwritten g_settings, so the record is restored from s. The name
        // is then read back from the ini, which holds it only when the creation succeeded.
        g_settings = s;
        g_settings.database = readIni(sql, DatabaseIni::databaseNameKey(), QString());
        // One attempt: a failed creation ends the start instead of trying again and again.
        if (g_settings.database.isEmpty()) {
            if (message)
                *message = demo + Translate(QStringLiteral(" Named Database Could Not Be Created."));
            return SettingsResult::EndProgram;
        }
    }
    return SettingsResult::Ok;
}

// The file kind: the file named in Database.Ini.
static SettingsResult readDatabaseFile(QString *message)
{
    // The key sits in Run().databaseSection. When it is missing, the embedded file is used.
    g_settings.database = readIni(Run().databaseSection, DatabaseIni::databaseFileKey(), EmbeddedDatabaseFile());
    // A relative name is checked against the program folder. A blank or missing file goes to the
    // selection dialog.
    if (g_settings.database.trimmed().isEmpty() || !QFileInfo(ProgramFolder::resolve(g_settings.database)).isFile())
        return showSelectionDialog(message,
                                   Translate(QStringLiteral("The database file %1 does not exist."))
                                       .arg(ProgramFolder::resolve(g_settings.database)));
    return SettingsResult::Ok;
}

// Reads the settings in this order: command line; else Database.Ini for kind, server, password,
// login and the program-date flag; then the kind's own database or file. It can create the demo
// database or open the selection dialog.
SettingsResult ReadConnectionSettings(QString *message)
{
    // DB is closed before anything is read, so, whatever the result, it is not left open on the
    // previous settings.
    if (TFSDM *dm = TFSDM::instance())
        if (dm->DB)
            dm->DB->Close();
    if (message)
        message->clear();
    // A command line skips the ini completely, including its permission change.
    if (!g_commandLine.isEmpty())
        return readCommandLine(message);

    restrictIniPermissions();
    const QString sql = DatabaseIni::sqlSection();
    ConnectionSettingsValues s;
    // Only "1", which is also the default when the key is missing, picks SQL Server. Any other
    // value, such as "0", picks SQLite. An ini without this key therefore means SQL Server.
    s.kind =
        readIni(DatabaseIni::databaseSection(), DatabaseIni::sqlServerKey(), QStringLiteral("1")) == QLatin1String("1")
        ? DatabaseKind::SqlServer
        : DatabaseKind::SQLite;
    // The default comes from DefaultServerName and is empty without FreeTDS set up. An empty
    // server later leads to the selection dialog.
    s.server = readIni(sql, DatabaseIni::serverKey(), DefaultServerName());
    // The built-in password is a setting of its own, read only when a ZELTUSQL server needs it.
    const bool zeltuDefault =
        s.server.contains(QLatin1String("ZELTUSQL")) && !iniHasKey(sql, DatabaseIni::passwordKey());
    s.password = readIni(sql, DatabaseIni::passwordKey(), zeltuDefault ? defaultSqlPassword() : QString());
    s.login = readIni(sql, DatabaseIni::loginKey(), QStringLiteral("SA"));
    s.programDateFollowsTable =
        readIni(DatabaseIni::programDateSection(), DatabaseIni::programDateKey(), QStringLiteral("1"))
        == QLatin1String("1");
    // Stored before the branch, because both kind handlers read and amend g_settings.
    g_settings = s;

    switch (s.kind) {
    case DatabaseKind::SqlServer:
        return readServerDatabase(s, message);
    case DatabaseKind::SQLite:
        return readDatabaseFile(message);
    }
    Q_UNREACHABLE();
}

// SQL Server example: login sa, empty password, database X and server S give
// "Provider=SQLOLEDB;User ID=sa;Persist Security Info=False;Initial Catalog=X;Data Source=S", with
// values passed through quoted(). The SQLite branch uses neither login nor password.
QString ConnectionStringFor(const ConnectionSettingsValues &s, const QString &database)
{
    using ConnectionString::quoted;
    switch (s.kind) {
    case DatabaseKind::SqlServer:
        return QStringLiteral("Provider=SQLOLEDB;User ID=") + quoted(s.login) + passwordPart(s.password)
            + QStringLiteral("Initial Catalog=") + quoted(database) + QStringLiteral(";")
            + QStringLiteral("Data Source=") + quoted(s.server);
    case DatabaseKind::SQLite: {
        // A relative file is resolved against the program folder, so the string always carries an
        // absolute path.
        const QString file = QFileInfo(database).isAbsolute() ? database : ProgramFolder::resolve(database);
        return QStringLiteral("Provider=SQLite;Data Source=") + quoted(file)
            + QStringLiteral(";Persist Security Info=False");
    }
    }
    Q_UNREACHABLE();
}

// Same layout as the SQL Server string, with master as the fixed catalog.
QString MasterConnectionString(const QString &login, const QString &password, const QString &server)
{
    using ConnectionString::quoted;
    return QStringLiteral("Provider=SQLOLEDB;User ID=") + quoted(login) + passwordPart(password)
        + QStringLiteral("Initial Catalog=master;") + QStringLiteral("Data Source=") + quoted(server);
}

// Closing first lets the new string apply on the next open.
void BuildConnectionString(TKorvaneDB &connection, const QString &database)
{
    connection.Close();
    connection.ConnectionString = ConnectionStringFor(g_settings, database);
}

void BuildMasterConnection(TKorvaneDB &connection)
{
    // A server named on the command line is the one DB uses; the file's may be another.
    bool serverOnCommandLine = false;
    switch (g_settings.kind) {
    case DatabaseKind::SqlServer:
        // The in-memory server is used only for SQL Server with a command line. Otherwise the
        // server is read from the ini, with a default of "SERVER" rather than DefaultServerName.
        serverOnCommandLine = !g_commandLine.isEmpty();
        break;
    case DatabaseKind::SQLite:
        break;
    }
    const QString server = serverOnCommandLine
        ? g_settings.server
        : readIni(DatabaseIni::sqlSection(), DatabaseIni::serverKey(), QStringLiteral("SERVER"));
    connection.Close();
    connection.ConnectionString = MasterConnectionString(g_settings.login, g_settings.password, server);
}

// Rereads the settings on every connect, so ini changes apply from the next open.
void DBBeforeConnect(TKorvaneDB &connection)
{
    QString message;
    if (ReadConnectionSettings(&message) == SettingsResult::EndProgram) {
        // Nothing to open: the open fails with "No Database Selected".
        connection.Close();
        connection.ConnectionString.clear();
        if (ProgramEnd *end = service<ProgramEnd>())
            end->endProgram();
        return;
    }
    BuildConnectionString(connection, g_settings.database);
}

// Uses g_settings as last read, without reading again. For SQLite the connection string is left
// unchanged.
void DBSetupBeforeConnect(TKorvaneDB &connection)
{
    switch (g_settings.kind) {
    case DatabaseKind::SqlServer:
        BuildConnectionString(connection, QStringLiteral("ZELTUSETUP"));
        break;
    case DatabaseKind::SQLite:
        break;   // the file kind's setup database is set up by schema upkeep
    }
}

namespace {

// Keeps candidate order and drops empty names, non-files and repeats. An unset environment
// variable gives an empty entry, which is dropped here.
QStringList existingFiles(const QStringList &candidates)
{
    QStringList out;
    for (const QString &c : candidates)
        if (!c.isEmpty() && QFileInfo(c).isFile() && !out.contains(c))
            out << c;
    return out;
}

QStringList odbcinstFiles()
{
    if (!g_odbcinstFiles.isEmpty())
        return g_odbcinstFiles;
    // A set ODBCSYSINI directory takes the place of /etc.
    const QString sysDir = QString::fromLocal8Bit(qgetenv("ODBCSYSINI"));
    return {sysDir.isEmpty() ? QStringLiteral("/etc/odbcinst.ini") : sysDir + QStringLiteral("/odbcinst.ini"),
            QDir::homePath() + QStringLiteral("/.odbcinst.ini")};
}

QStringList freetdsFiles()
{
    if (!g_freetdsFiles.isEmpty())
        return g_freetdsFiles;
    return {QString::fromLocal8Bit(qgetenv("FREETDSCONF")), QDir::homePath() + QStringLiteral("/.freetds.conf"),
            QStringLiteral("/etc/freetds/freetds.conf")};
}

// Unloadable files are skipped. Section names are trimmed and compared without regard to case.
bool anyFileHasSection(const QStringList &files, const QString &section)
{
    for (const QString &f : existingFiles(files)) {
        IniFile ini(f);
        if (!ini.load())
            continue;
        for (const QString &s : ini.sections())
            if (s.trimmed().compare(section, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

}   // namespace

QString DefaultServerName()
{
    // The SQL Server client is the FreeTDS driver registered with unixODBC; the instance is a server
    // section of FreeTDS's configuration (names compared as FreeTDS does, without regard to case).
    if (!anyFileHasSection(odbcinstFiles(), QStringLiteral("FreeTDS")))
        return QString();
    if (!anyFileHasSection(freetdsFiles(), QStringLiteral("ZELTUSQL")))
        return QString();
    // Example: computer name "HOTEL1" gives "HOTEL1\ZELTUSQL".
    return SystemNames::computerName() + QStringLiteral("\\ZELTUSQL");
}

QString DatabaseExistsSql(const QString &name)
{
    return QStringLiteral("SELECT * FROM master.dbo.sysdatabases WHERE name=") + SqlQuote(name);
}

// Repoints ADOdb at master on every call, overwriting its connection string. A missing data
// module, a failed open or a failed query all give false.
bool DatabaseExists(const QString &name)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm || !dm->ADOdb)
        return false;
    TKorvaneDB &master = *dm->ADOdb;
    BuildMasterConnection(master);
    QString error;
    QSqlDatabase db = master.database(&error);
    if (!db.isValid() || !db.isOpen())
        return false;
    QSqlQuery q(db);
    if (!master.RunQuery(q, DatabaseExistsSql(name), &error))
        return false;
    int rows = 0;
    while (q.next())
        ++rows;
    // Zero rows, or more than one, give false.
    return rows == 1;
}

bool IsPlainDatabaseName(const QString &name)
{
    // One to 123 letters, digits or underscores. "Hotel_24" matches; "my hotel" and "a-b" do not.
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}\\p{N}_]{1,123}$"));
    return plain.match(name).hasMatch();
}

bool CreateCompanyDatabase(const QString &name)
{
    QString n = name;
    // Asks only when no name was passed. Cancelling the input box returns false.
    if (n.isEmpty()
        && !Dialogs().inputBox(Translate(QStringLiteral("Şirket Kodunu Giriniz")),
                               Translate(QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır")), n))
        return false;
    n = n.trimmed();
    if (n.isEmpty())
        return false;
    // The name goes into the script's statements as it is: only a plain name may.
    if (!IsPlainDatabaseName(n)) {
        ShowError(QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır"));
        return false;
    }
    bool exists = false;
    {
        // The hourglass lasts as long as the server work, and the guard restores the cursor also
        // on the early return.
        CursorGuard cursor(UserDialogs::Cursor::HourGlass);
        // An existing database returns true with no script and no settings reread.
        if (DatabaseExists(n))
            return true;
        RunCreationScript(QStringLiteral("DB/dbscript.sql"), n);
        exists = DatabaseExists(n);
    }
    // The demo name gets no question and no notice, because readServerDatabase writes that name
    // into the ini itself.
    if (exists && n != QLatin1String("ZELTUDEMO")) {
        if (AskConfirm(QStringLiteral("Make New Database Default For All Users ?")))
            WriteIniParam(DatabaseIni::file(), DatabaseIni::sqlSection(), DatabaseIni::databaseNameKey(), n);
        Dialogs().showInfo(n + Translate(QStringLiteral(" Named Database Successfully Created.")));
    }
    // This reread is the one that reaches readServerDatabase while g_creatingDefault is set.
    ReadConnectionSettings();
    return exists;
}

static QStringList readScriptLines(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    const QByteArray bytes = f.readAll();
    QTextCodec::ConverterState state;
    // Decodes as UTF-8 first. If any character is invalid, the whole file is decoded again as
    // windows-1254 when that codec exists.
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // Scripts written on Windows may be in the Turkish ANSI code page.
    if (state.invalidChars > 0)
        if (QTextCodec *ansi = QTextCodec::codecForName("windows-1254"))
            text = ansi->toUnicode(bytes);
    // A BOM is dropped, CRLF becomes LF, and the empty last piece left by a final newline is
    // removed.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Runs the script batch by batch: connection, then DATADIR, then reading, substitution, splitting
// and execution. A failed batch is reported and the next one still runs.
void RunCreationScript(const QString &file, const QString &name, TKorvaneDB *connection)
{
    TKorvaneDB *db = connection;
    if (!db) {
        TFSDM *dm = TFSDM::instance();
        if (!dm || !dm->ADOdb)
            return;
        db = dm->ADOdb;
        // A passed connection is used as it is. The default ADOdb gets the master string only when
        // its string is empty, so an existing string is kept.
        if (db->ConnectionString.isEmpty())
            BuildMasterConnection(*db);
    }
    // The DBSQL folder is created when possible, otherwise its resolved path is used. Trailing
    // slashes are cut but a lone "/" stays, so "/h/DBSQL/" becomes "/h/DBSQL".
    QString dataDir = ProgramFolder::ensureFolder(QStringLiteral("DBSQL"));
    if (dataDir.isEmpty())
        dataDir = ProgramFolder::resolve(QStringLiteral("DBSQL"));
    while (dataDir.endsWith(QLatin1Char('/')) && dataDir.size() > 1)
        dataDir.chop(1);

    const QString path = QFileInfo(file).isAbsolute() ? file : ProgramFolder::resolve(file);
    bool ok = false;
    QStringList lines = readScriptLines(path, &ok);
    if (!ok) {
        const QString msg = Translate(QStringLiteral("The creation script cannot be read: ")) + path;
        Dialogs().showMessage(msg);
        ShowStatus(msg, 0);
        return;
    }
    for (QString &line : lines)
        line.replace(QLatin1String("OTELADI"), name).replace(QLatin1String("DATADIR"), dataDir);
    QVector<int> lineOfGo;
    const QStringList batches = SplitScriptBatches(lines, &lineOfGo);
    for (int i = 0; i < batches.size(); ++i) {
        if (batches.at(i).trimmed().isEmpty())
            continue;
        QString error;
        if (db->ExecuteBatch(batches.at(i), &error))
            continue;
        const QString msg = QStringLiteral("Error. Command : ") + batches.at(i) + QStringLiteral("\r")
            + QStringLiteral(" Message : ") + error;
        // A dialog appears only when the batch's GO line is within the first 20 lines. value()
        // gives 0 for a missing entry, which also counts. Later errors go only to the status line.
        if (lineOfGo.value(i) <= 20)
            Dialogs().showMessage(msg);
        ShowStatus(msg, 0);
    }
}

// Examples: "...Initial Catalog=HOTEL;..." gives "HOTEL". An SQLite string with Data Source
// "/h/DB/KORVANE.sqlite" gives "KORVANE.sqlite".
QString DatabaseNameOf(const QString &cs)
{
    if (cs.isEmpty())
        return QString();
    const QString catalog = ConnectionString::value(cs, QStringLiteral("Initial Catalog"));
    if (!catalog.isEmpty())
        return catalog;
    return QFileInfo(ConnectionString::value(cs, QStringLiteral("Data Source"))).fileName();
}

QString CurrentDatabaseName()
{
    TFSDM *dm = TFSDM::instance();
    return dm && dm->DB ? DatabaseNameOf(dm->DB->ConnectionString) : QString();
}

QString CurrentServerText()
{
    TFSDM *dm = TFSDM::instance();
    const QString cs = dm && dm->DB ? dm->DB->ConnectionString : QString();
    const QString source = ConnectionString::value(cs, QStringLiteral("Data Source"));
    return source.isEmpty() ? QStringLiteral("No Database Selected") : source;
}

// A Database.Ini without any of the station's sections (empty, cut off, not an INI file at all) is
// kept aside under another name, so that reading it does not make it a SQL Server setting the home
// cannot open; the first-start rules then apply. Returns the name it was kept under.
static QString setAsideUnreadableIni()
{
    const QString path = IniFilePath(DatabaseIni::file());
    if (!QFileInfo(path).isFile())
        return QString();
    IniFile ini(path);
    // A file that does not load is set aside as well as one without a known section.
    if (ini.load()) {
        for (const QString &section : ini.sections())
            for (const QString &known :
                 {DatabaseIni::databaseSection(), DatabaseIni::sqlSection(), Run().databaseSection})
                if (section.compare(known, Qt::CaseInsensitive) == 0)
                    return QString();
    }
    // The name gets a time-stamp suffix. If the rename fails, an empty name comes back, as if
    // nothing had been set aside.
    const QString kept = path + QStringLiteral(".bad-") + Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return QFile::rename(path, kept) ? kept : QString();
}

// Steps in order: set aside an unreadable ini, stop if an ini or a command line exists, create the
// home, write the two keys, check them by reading back, then make the embedded file if it is
// missing.
bool PrepareEmbeddedDefault(QString *error)
{
    if (g_commandLine.isEmpty()) {
        const QString kept = setAsideUnreadableIni();
        if (!kept.isEmpty())
            ShowWarning(
                QStringLiteral("Database.Ini okunamadı; %1 olarak saklandı, gömülü veritabanı ayarları yazılıyor.")
                    .arg(QFileInfo(kept).fileName()));
    }
    // An existing ini is never rewritten. After a set-aside the file is gone, so the first-start
    // steps run.
    if (!g_commandLine.isEmpty() || QFileInfo::exists(IniFilePath(DatabaseIni::file())))
        return true;
    if (ProgramFolder::ensureFolder(QString()).isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot create the home folder %1").arg(ProgramFolder::path());
        return false;
    }
    WriteIniParam(DatabaseIni::file(), DatabaseIni::databaseSection(), DatabaseIni::sqlServerKey(),
                  QStringLiteral("0"));
    WriteIniParam(DatabaseIni::file(), Run().databaseSection, DatabaseIni::databaseFileKey(), EmbeddedDatabaseFile());
    // Read back with a default of "1", so a key that did not reach the file fails this check.
    if (readIni(DatabaseIni::databaseSection(), DatabaseIni::sqlServerKey(), QStringLiteral("1"))
        != QLatin1String("0")) {
        if (error)
            *error = QStringLiteral("Cannot write %1").arg(IniFilePath(DatabaseIni::file()));
        return false;
    }
    const QString file = ProgramFolder::resolve(EmbeddedDatabaseFile());
    // An existing embedded file is kept as it is.
    if (QFileInfo(file).isFile())
        return true;
    return CreateEmbeddedDatabase(file, true, error);
}
