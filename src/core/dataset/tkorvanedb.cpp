/*
 * Wraps one named Qt SQL connection that can point at SQL Server or a SQLite file, chosen from
 * ConnectionString each time kind() is asked. Open builds or reuses the named connection and
 * configures it; for SQLite it also adds the SQL Server style functions and WAL journaling.
 * database() opens on demand, so Execute, ExecuteBatch and the transaction calls can be used on a
 * closed object. Every statement run through Execute, ExecuteBatch or RunQuery passes through
 * driverSql and is framed by the OnWillExecute and OnExecuteComplete hooks. Errors come back as
 * text, with a connection-failure prefix where the link itself was lost.
 */
#include "tkorvanedb.h"
#include "connectionstring.h"

#include <QAtomicInt>
#include <QVariant>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

// Shared by all instances, so each object gets its own connection name even when two share a
// component name.
static QAtomicInt g_connectionCounter;

// Takes the first non-empty text among the database, driver and general error texts. The error
// type counts as a lost link only when the caller trusts it, while native codes starting with "08"
// or equal to the two listed codes always count. Text that already starts with the prefix is left
// alone, so the prefix is never doubled.
QString SqlErrorText(const QSqlError &error, bool trustErrorType)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    const QString native = error.nativeErrorCode();
    const bool lostLink = (trustErrorType && error.type() == QSqlError::ConnectionError) || native.startsWith(QLatin1String("08"))
                          || native == QLatin1String("20009") || native == QLatin1String("20003");
    if (lostLink && !text.startsWith(QStringLiteral("Bağlantı ")))
        text = QStringLiteral("Bağlantı hatası: ") + text;
    return text;
}

// The counter makes the name unique: the first two objects for component "Main" get
// "kartbas-Main-0" and "kartbas-Main-1".
TKorvaneDB::TKorvaneDB(const QString &componentName)
    : m_name(componentName),
      m_qtName(QStringLiteral("kartbas-%1-%2").arg(componentName).arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

// Closing first and then removing the named connection releases its driver; the counter means no
// later object reuses the name.
TKorvaneDB::~TKorvaneDB()
{
    Close();
    if (QSqlDatabase::contains(m_qtName))
        QSqlDatabase::removeDatabase(m_qtName);
}

DatabaseKind TKorvaneDB::kind() const
{
    return ConnectionString::isSqlServer(ConnectionString) ? DatabaseKind::SqlServer : DatabaseKind::SQLite;
}

bool TKorvaneDB::Connected() const
{
    // database(name, false) does not open the connection, so this only reports state.
    return QSqlDatabase::contains(m_qtName) && QSqlDatabase::database(m_qtName, false).isOpen();
}

bool TKorvaneDB::Open(QString *error)
{
    if (Connected())
        return true;
    // BeforeConnect runs before the driver is chosen, so it can still change ConnectionString.
    if (BeforeConnect)
        BeforeConnect(*this);
    m_lastOpenError.clear();
    const QString driver = ConnectionString::driverFor(ConnectionString);
    // A connection left from a connection string of another kind is dropped, so addDatabase can
    // make one with the right driver.
    if (QSqlDatabase::contains(m_qtName)) {
        if (QSqlDatabase::database(m_qtName, false).driverName() != driver)
            QSqlDatabase::removeDatabase(m_qtName);
    }
    QSqlDatabase db = QSqlDatabase::contains(m_qtName) ? QSqlDatabase::database(m_qtName, false)
                                                       : QSqlDatabase::addDatabase(driver, m_qtName);
    QString err;
    if (!db.isValid()) {
        err = QStringLiteral("Bağlantı hatası: the database driver %1 is not installed").arg(driver);
    } else if (ConnectionString::configure(db, ConnectionString, ConnectionTimeout, &err, CommandTimeout)) {
        // Without AllowCreateFile a missing SQLite file is an error, because opening it would
        // create an empty database.
        if (kind() == DatabaseKind::SQLite && !AllowCreateFile && !QFileInfo::exists(db.databaseName()))
            err = QStringLiteral("Bağlantı hatası: database file not found: %1").arg(db.databaseName());
        else if (!db.open())
            err = SqlErrorText(db.lastError(), true);
    } else {
        err = QStringLiteral("Bağlantı hatası: ") + err;
    }
    // Done only after a successful open; WAL with NORMAL sync lets readers go on while one station
    // writes.
    if (err.isEmpty() && kind() == DatabaseKind::SQLite) {
        RegisterSqlServerFunctions(db);
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // LIKE in SQL Server's default collation ignores case; so does SQLite's for ASCII.
    }
    // Kept even when the caller passes no out-parameter.
    m_lastOpenError = err;
    if (error)
        *error = err;
    return err.isEmpty();
}

void TKorvaneDB::Close()
{
    if (!QSqlDatabase::contains(m_qtName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    if (db.isOpen())
        db.close();
}

// Returns an invalid QSqlDatabase when opening fails, with the reason in error.
QSqlDatabase TKorvaneDB::database(QString *error)
{
    if (!Connected()) {
        QString err;
        if (!Open(&err)) {
            if (error)
                *error = err;
            return QSqlDatabase();
        }
    }
    return QSqlDatabase::database(m_qtName, false);
}

void TKorvaneDB::willExecute(const QString &sql)
{
    // A hook that runs SQL through this object re-enters here. Past four nested levels the hooks
    // are skipped but the statement still runs, so the recursion cannot go on without end.
    if (OnWillExecute && m_hookDepth < 4) {
        ++m_hookDepth;
        OnWillExecute(*this, sql);
        --m_hookDepth;
    }
}

void TKorvaneDB::executeComplete(const QString &sql)
{
    if (OnExecuteComplete && m_hookDepth < 4) {
        ++m_hookDepth;
        OnExecuteComplete(*this, sql);
        --m_hookDepth;
    }
}

bool TKorvaneDB::Execute(const QString &sql, QString *error, int *rowsAffected)
{
    QString err;
    QSqlDatabase db = database(&err);
    if (!db.isValid() || !db.isOpen()) {
        if (error)
            *error = err;
        return false;
    }
    willExecute(sql);
    QSqlQuery q(db);
    const bool ok = q.exec(driverSql(sql));
    // Only SQL Server's error type is trusted to mark a lost link.
    if (!ok)
        err = SqlErrorText(q.lastError(), kind() == DatabaseKind::SqlServer);
    else if (rowsAffected)
        *rowsAffected = q.numRowsAffected();
    // finish releases the result set before the completion hook runs.
    q.finish();
    executeComplete(sql);
    if (error)
        *error = err;
    return ok;
}

bool TKorvaneDB::ExecuteBatch(const QString &sql, QString *error)
{
    // On SQLite, QSqlQuery::exec runs only the first statement of a text, so batches go straight
    // to sqlite3_exec, which runs them all. Other kinds use Execute.
    if (kind() != DatabaseKind::SQLite)
        return Execute(sql, error);
    QString err;
    QSqlDatabase db = database(&err);
    if (!db.isValid() || !db.isOpen()) {
        if (error)
            *error = err;
        return false;
    }
    willExecute(sql);
    const QVariant v = db.driver()->handle();
    // The driver handle is a variant holding the sqlite3 pointer; an invalid variant gives null
    // and the error below.
    sqlite3 *handle = v.isValid() ? *static_cast<sqlite3 *const *>(v.data()) : nullptr;
    bool ok = false;
    if (handle) {
        char *msg = nullptr;
        const QByteArray text = driverSql(sql).toUtf8();
        ok = sqlite3_exec(handle, text.constData(), nullptr, nullptr, &msg) == SQLITE_OK;
        if (!ok)
            err = msg ? QString::fromUtf8(msg) : QStringLiteral("SQLite error");
        // sqlite3_free accepts null, so this runs after success too.
        sqlite3_free(msg);
    } else {
        err = QStringLiteral("No SQLite handle");
    }
    executeComplete(sql);
    if (error)
        *error = err;
    return ok;
}

// Runs on the caller's query and its connection without opening anything; the error text is filled
// only on failure.
bool TKorvaneDB::RunQuery(QSqlQuery &query, const QString &sql, QString *error)
{
    willExecute(sql);
    const bool ok = query.exec(driverSql(sql));
    executeComplete(sql);
    if (!ok && error)
        *error = SqlErrorText(query.lastError(), kind() == DatabaseKind::SqlServer);
    return ok;
}

bool TKorvaneDB::BeginTrans()
{
    QSqlDatabase db = database();
    if (!db.isOpen())
        return false;
    if (kind() == DatabaseKind::SQLite) {
        // IMMEDIATE takes the write lock at once, so two stations never deadlock upgrading a read lock.
        QSqlQuery q(db);
        return q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    // Other kinds use the driver's own transaction.
    return db.transaction();
}

bool TKorvaneDB::CommitTrans()
{
    QSqlDatabase db = database();
    // On SQLite, COMMIT and ROLLBACK go as plain SQL to pair with the BEGIN IMMEDIATE issued as
    // plain SQL.
    if (kind() == DatabaseKind::SQLite) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("COMMIT"));
    }
    return db.commit();
}

void TKorvaneDB::RollbackTrans()
{
    QSqlDatabase db = database();
    if (kind() == DatabaseKind::SQLite) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("ROLLBACK"));
        return;
    }
    db.rollback();
}
