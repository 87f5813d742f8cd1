/*
 * Wraps one named Qt connection to SQL Server or SQLite. The connection is opened on demand from
 * ConnectionString, and every statement runs through driverSql between the before and after hooks.
 * Transactions are run here, and their error text is kept. A second "-reader" connection, cloned
 * from the main one, serves reads outside a transaction; inside a transaction reads go to the main
 * connection so that they see its uncommitted writes. Primary-key columns are cached per table,
 * and the cache is dropped on Close, after batch runs and after statements that look like schema
 * changes.
 */
#include "core/database/tkorvanedb.h"
#include "core/database/connectionstring.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QMap>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QVariant>
#include <sqlite3.h>

// A process-wide counter that makes each instance's Qt connection name unique, even when instances
// are made on different threads.
static QAtomicInt g_connectionCounter;

// Lists of hotel size read the file's pages in index order, here and there in the file: mapped into
// memory they cost a pointer instead of a system call and a copy each (measured at 1 M reservations:
// a list read 4.8 s through read(), 3.2 s mapped). Address space only; nothing is read ahead.
static void applyReadingPragmas(QSqlDatabase &db)
{
    // mmap_size is set per connection, so both the main and the reader connection run this after
    // opening; 1073741824 bytes is 1 GiB.
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
}

// Uses the most specific message that is not empty: the database text, then the driver text, then
// Qt's combined text. A lost link gets the connection-error prefix. A lost link is SQLSTATE class
// 08, native code 20009 or 20003, or, when the caller trusts the driver's classification,
// QSqlError::ConnectionError. A text that already begins with "Bağlantı " is not prefixed twice.
QString SqlErrorText(const QSqlError &error, bool trustErrorType)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    const QString native = error.nativeErrorCode();
    const bool lostLink = (trustErrorType && error.type() == QSqlError::ConnectionError)
        || native.startsWith(QLatin1String("08")) || native == QLatin1String("20009")
        || native == QLatin1String("20003");
    if (lostLink && !text.startsWith(QStringLiteral("Bağlantı ")))
        text = QStringLiteral("Bağlantı hatası: ") + text;
    return text;
}

// The name "kartbas-<component>-<n>" keeps the connections of different instances apart in Qt's
// process-wide registry.
TKorvaneDB::TKorvaneDB(const QString &componentName)
    : m_name(componentName),
      m_qtName(QStringLiteral("kartbas-%1-%2").arg(componentName).arg(g_connectionCounter.fetchAndAddRelaxed(1))),
      m_readerName(m_qtName + QStringLiteral("-reader"))
{}

// Close runs first so that no open handle remains. The reader connection is removed before the
// main one.
TKorvaneDB::~TKorvaneDB()
{
    Close();
    if (QSqlDatabase::contains(m_readerName))
        QSqlDatabase::removeDatabase(m_readerName);
    if (QSqlDatabase::contains(m_qtName))
        QSqlDatabase::removeDatabase(m_qtName);
}

DatabaseKind TKorvaneDB::kind() const
{
    // Asked for every statement: parse the connection string only when it changed.
    if (ConnectionString != m_kindOf) {
        m_kindOf = ConnectionString;
        m_kind = ConnectionString::kindOf(ConnectionString);
    }
    return m_kind;
}

bool TKorvaneDB::Connected() const
{
    return QSqlDatabase::contains(m_qtName) && QSqlDatabase::database(m_qtName, false).isOpen();
}

bool TKorvaneDB::Open(QString *error)
{
    if (Connected())
        return true;
    if (BeforeConnect)
        BeforeConnect(*this);
    m_lastOpenError.clear();
    const QString driver = ConnectionString::driverFor(ConnectionString);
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
        // Opening a missing SQLite file would create an empty database, so the check comes before
        // open unless AllowCreateFile allows creating it.
        if (kind() == DatabaseKind::SQLite && !AllowCreateFile && !QFileInfo::exists(db.databaseName()))
            err = QStringLiteral("Bağlantı hatası: database file not found: %1").arg(db.databaseName());
        else if (!db.open())
            err = SqlErrorText(db.lastError(), true);
    } else {
        err = QStringLiteral("Bağlantı hatası: ") + err;
    }
    // SQLite functions belong to one connection, so they are registered again on each open. WAL
    // lets the reader connection read while the main connection writes.
    if (err.isEmpty() && kind() == DatabaseKind::SQLite) {
        RegisterSqlServerFunctions(db);
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        applyReadingPragmas(db);
        // LIKE in SQL Server's default collation ignores case; so does SQLite's for ASCII.
    }
    m_lastOpenError = err;
    if (error)
        *error = err;
    return err.isEmpty();
}

// Clears the key cache and the transaction flag even when no connection exists. Both connections
// are closed but stay registered, so Open and readDatabase can reuse them.
void TKorvaneDB::Close()
{
    m_keyCache.clear();
    m_inTransaction = false;
    if (QSqlDatabase::contains(m_readerName)) {
        QSqlDatabase reader = QSqlDatabase::database(m_readerName, false);
        if (reader.isOpen())
            reader.close();
    }
    if (!QSqlDatabase::contains(m_qtName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    if (db.isOpen())
        db.close();
}

// Inside a transaction, the main connection is returned. If the reader cannot be opened, the main
// connection is returned instead, so a failure falls back rather than erroring.
QSqlDatabase TKorvaneDB::readDatabase(QString *error)
{
    QSqlDatabase main = database(error);
    if (!main.isOpen() || m_inTransaction)
        return main;
    QSqlDatabase reader;
    if (QSqlDatabase::contains(m_readerName)) {
        reader = QSqlDatabase::database(m_readerName, false);
        // The main connection may have been pointed elsewhere since the reader was made.
        if (reader.driverName() != main.driverName() || reader.databaseName() != main.databaseName()
            || reader.connectOptions() != main.connectOptions()) {
            reader.close();
            reader = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_readerName);
        }
    }
    if (!reader.isValid())
        reader = QSqlDatabase::cloneDatabase(main, m_readerName);
    if (!reader.isOpen()) {
        if (!reader.open())
            return main;
        // Functions are registered per connection, so the reader needs its own registration, just
        // as Open does for the main one.
        if (reader.driverName() == QLatin1String("QSQLITE")) {
            RegisterSqlServerFunctions(reader);
            applyReadingPragmas(reader);
        }
    }
    return reader;
}

// Only statements whose first 40 characters, trimmed, begin with CREATE, ALTER, DROP or IF NOT
// EXISTS clear the cache. When the cache is empty, the check is skipped.
void TKorvaneDB::noteSchemaChange(const QString &sql)
{
    if (m_keyCache.isEmpty())
        return;
    const QStringRef head = sql.leftRef(40).trimmed();
    if (head.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("if not exists"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("IF NOT EXISTS"), Qt::CaseInsensitive))
        m_keyCache.clear();
}

QStringList TKorvaneDB::primaryKeyColumns(const QString &table)
{
    const QString key = table.toLower();
    const auto it = m_keyCache.constFind(key);
    if (it != m_keyCache.constEnd())
        return it.value();
    QStringList columns;
    QSqlDatabase db = database();
    if (!db.isOpen())
        return columns;
    if (kind() == DatabaseKind::SQLite) {
        QSqlQuery q(db);
        QString quoted = table;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        // In table_info, column 5 is the column's 1-based place in the primary key, or 0 when it
        // is not part of the key. The QMap orders the columns by that place, so a key (A, B) comes
        // back as A, B.
        if (q.exec(QStringLiteral("PRAGMA table_info('") + quoted + QStringLiteral("')"))) {
            QMap<int, QString> byOrder;
            while (q.next())
                if (q.value(5).toInt() > 0)
                    byOrder.insert(q.value(5).toInt(), q.value(1).toString());
            columns = byOrder.values();
        }
    } else {
        const QSqlIndex index = db.primaryIndex(table);
        for (int i = 0; i < index.count(); ++i)
            columns << index.fieldName(i);
    }
    m_keyCache.insert(key, columns);
    return columns;
}

// Opens the connection when needed. On failure it returns an invalid QSqlDatabase and passes the
// open error through error.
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

// m_hookDepth caps nesting at 4, so a hook that runs statements itself cannot recurse without end;
// statements deeper than that run without hooks.
void TKorvaneDB::willExecute(const QString &sql)
{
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
    return runStatement(sql, nullptr, error, rowsAffected, nullptr);
}

bool TKorvaneDB::ExecuteBound(const QString &sql, const QVariantList &values, QString *error, int *rowsAffected,
                              QVariant *lastInsertId)
{
    return runStatement(sql, &values, error, rowsAffected, lastInsertId);
}

// Without values the text runs directly; with values they are bound by position in list order. The
// before-hook runs only once a connection exists. After that, the query is finished, the schema
// check runs and the after-hook runs whether the statement succeeded or not. rowsAffected and
// lastInsertId are set only on success, and error is always written.
bool TKorvaneDB::runStatement(const QString &sql, const QVariantList *values, QString *error, int *rowsAffected,
                              QVariant *lastInsertId)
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
    bool ok;
    if (!values) {
        ok = q.exec(driverSql(sql));
    } else if ((ok = q.prepare(driverSql(sql)))) {
        for (int i = 0; i < values->size(); ++i)
            q.bindValue(i, values->at(i));
        ok = q.exec();
    }
    if (!ok) {
        err = SqlErrorText(q.lastError(), kind() == DatabaseKind::SqlServer);
    } else {
        if (rowsAffected)
            *rowsAffected = q.numRowsAffected();
        if (lastInsertId)
            *lastInsertId = q.lastInsertId();
    }
    // Releases the result set before the hooks run, since they may run more SQL on the same
    // connection.
    q.finish();
    noteSchemaChange(sql);
    executeComplete(sql);
    if (error)
        *error = err;
    return ok;
}

// On SQLite a script of several statements goes through sqlite3_exec, because QSqlQuery runs only
// the first statement of a text. On SQL Server the whole text is sent as one statement. The key
// cache is cleared unconditionally, since any statement in the script may change the schema.
bool TKorvaneDB::ExecuteBatch(const QString &sql, QString *error)
{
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
    sqlite3 *handle = v.isValid() ? *static_cast<sqlite3 *const *>(v.data()) : nullptr;
    bool ok = false;
    if (handle) {
        char *msg = nullptr;
        const QByteArray text = driverSql(sql).toUtf8();
        ok = sqlite3_exec(handle, text.constData(), nullptr, nullptr, &msg) == SQLITE_OK;
        if (!ok)
            err = msg ? QString::fromUtf8(msg) : QStringLiteral("SQLite error");
        // sqlite3_free accepts a null pointer, so this runs on success too.
        sqlite3_free(msg);
    } else {
        err = QStringLiteral("No SQLite handle");
    }
    m_keyCache.clear();
    executeComplete(sql);
    if (error)
        *error = err;
    return ok;
}

// Runs on the caller's query, which decides the connection, so no connection is opened here and
// the key cache is not checked. The error is written only on failure.
bool TKorvaneDB::RunQuery(QSqlQuery &query, const QString &sql, QString *error)
{
    willExecute(sql);
    const bool ok = query.exec(driverSql(sql));
    executeComplete(sql);
    if (!ok && error)
        *error = SqlErrorText(query.lastError(), kind() == DatabaseKind::SqlServer);
    return ok;
}

// A failed begin always leaves a non-empty text in m_transactionError. m_inTransaction becomes
// true only on success, which sends readDatabase to the main connection.
bool TKorvaneDB::BeginTrans(QString *error)
{
    QString err;
    QSqlDatabase db = database(&err);
    bool began = false;
    if (!db.isOpen()) {
        m_transactionError = err.isEmpty() ? QStringLiteral("Bağlantı hatası: the database is not open") : err;
        if (error)
            *error = m_transactionError;
        return false;
    }
    if (kind() == DatabaseKind::SQLite) {
        // IMMEDIATE takes the write lock at once, so two stations never deadlock upgrading a read lock.
        QSqlQuery q(db);
        began = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        m_transactionError = began ? QString() : SqlErrorText(q.lastError());
    } else {
        began = db.transaction();
        m_transactionError = began ? QString() : SqlErrorText(db.lastError(), true);
    }
    m_inTransaction = began;
    if (!began && m_transactionError.trimmed().isEmpty())
        m_transactionError = QStringLiteral("the transaction could not be started");
    if (error)
        *error = m_transactionError;
    return began;
}

// A failed commit leaves m_inTransaction set, so reads keep using the main connection until
// RollbackTrans.
bool TKorvaneDB::CommitTrans(QString *error)
{
    QSqlDatabase db = database();
    bool ok;
    if (kind() == DatabaseKind::SQLite) {
        QSqlQuery q(db);
        ok = q.exec(QStringLiteral("COMMIT"));
        m_transactionError = ok ? QString() : SqlErrorText(q.lastError());
    } else {
        ok = db.commit();
        m_transactionError = ok ? QString() : SqlErrorText(db.lastError(), true);
    }
    if (ok)
        m_inTransaction = false;
    else if (m_transactionError.trimmed().isEmpty())
        m_transactionError = QStringLiteral("the transaction could not be committed");
    if (error)
        *error = m_transactionError;
    return ok;
}

// The flag is cleared first, so readDatabase goes back to the reader even when the rollback itself
// fails. Rollback errors are not reported.
void TKorvaneDB::RollbackTrans()
{
    QSqlDatabase db = database();
    m_inTransaction = false;
    if (kind() == DatabaseKind::SQLite) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("ROLLBACK"));
        return;
    }
    db.rollback();
}
