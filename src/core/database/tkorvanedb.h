#pragma once
#include "core/database/sqldialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QSqlQuery;
class QSqlError;

// A database connection of the station. Carries the signed-in user's audit label, language and
// branch for the datasets attached to it; builds its connection from an OLE DB style connection string
// (set by its before-connect handler); every statement passes its will-execute and execute-complete
// handlers (the SQL trace and the long-statement log hang there).
class DataSetAudit;
class DataSetWriteGuard;

class TKorvaneDB
{
public:
    explicit TKorvaneDB(const QString &componentName);
    ~TKorvaneDB();
    TKorvaneDB(const TKorvaneDB &) = delete;
    TKorvaneDB &operator=(const TKorvaneDB &) = delete;

    QString name() const { return m_name; }

    // Published texts.
    QString eUserCode;
    QString eUserLang;
    QString eSUBEID;

    QString ConnectionString;
    int CommandTimeout = 90;   // seconds
    int ConnectionTimeout = 45;   // seconds
    // On the file kind, opening may create a missing file (used when a database is created).
    bool AllowCreateFile = false;

    std::function<void(TKorvaneDB &)> BeforeConnect;
    std::function<void(TKorvaneDB &, const QString &sql)> OnWillExecute;
    std::function<void(TKorvaneDB &, const QString &sql)> OnExecuteComplete;
    // Where datasets on this connection record the changes they stored (the data module's audit log).
    std::shared_ptr<DataSetAudit> audit;
    // What datasets on this connection may store (the data module's rights rules over whole tables).
    std::shared_ptr<DataSetWriteGuard> writeGuard;

    // The kind follows the connection string (SQLOLEDB: SQL Server; anything else: SQLite file).
    DatabaseKind kind() const;
    const SqlDialect &dialect() const { return SqlDialect::forKind(kind()); }

    bool Connected() const;
    // Runs the before-connect handler, then opens; false with the error text on failure.
    bool Open(QString *error = nullptr);
    void Close();
    // The open Qt connection; opens on demand (reconnects after Close). Invalid when it cannot open.
    QSqlDatabase database(QString *error = nullptr);
    QString lastOpenError() const { return m_lastOpenError; }

    // Runs a statement without a result set. The hooks see the statement as given.
    bool Execute(const QString &sql, QString *error = nullptr, int *rowsAffected = nullptr);
    // Runs a script batch that may hold several statements.
    bool ExecuteBatch(const QString &sql, QString *error = nullptr);
    // Runs a query into "query" (a QSqlQuery made on database()). The hooks see the statement.
    bool RunQuery(QSqlQuery &query, const QString &sql, QString *error = nullptr);
    // Runs a statement with "?" placeholders bound to values. The hooks see the statement text.
    bool ExecuteBound(const QString &sql, const QVariantList &values, QString *error = nullptr,
                      int *rowsAffected = nullptr, QVariant *lastInsertId = nullptr);

    // A second connection to the same database for long-lived reading cursors (lists read as they
    // scroll). A cursor left open on the main connection would hold a read snapshot there, and the
    // file database refuses that connection's writes once another station has written. Falls back to
    // database() while a transaction is open, so the reader sees the transaction's own rows.
    QSqlDatabase readDatabase(QString *error = nullptr);

    // The primary key columns of a table (empty when unknown). Cached until a schema statement runs
    // on this connection or it is closed.
    QStringList primaryKeyColumns(const QString &table);

    // Transactions on this connection. A failed begin or commit says why in "error" and keeps the reason
    // for the caller (transactionError(), until the next begin or commit).
    bool BeginTrans(QString *error = nullptr);
    bool CommitTrans(QString *error = nullptr);
    void RollbackTrans();
    QString transactionError() const { return m_transactionError; }
    bool InTransaction() const { return m_inTransaction; }

    // The SQL text the driver runs for a statement written for SQL Server.
    QString driverSql(const QString &sql) const { return dialect().rewrite(sql); }

private:
    void willExecute(const QString &sql);
    void executeComplete(const QString &sql);
    void noteSchemaChange(const QString &sql);
    bool runStatement(const QString &sql, const QVariantList *values, QString *error, int *rowsAffected,
                      QVariant *lastInsertId);

    mutable QString m_kindOf;
    mutable DatabaseKind m_kind = DatabaseKind::SQLite;
    QString m_name;
    QString m_qtName;
    QString m_readerName;
    QString m_lastOpenError;
    QString m_transactionError;
    int m_hookDepth = 0;
    bool m_inTransaction = false;
    QHash<QString, QStringList> m_keyCache;
};

// The error text of a failed statement or connection. Connection failures start with "Bağlantı ",
// which the SQL routines test to close the connection so that the next statement reconnects.
// QSQLITE marks every failed step as a connection error, so the error type is trusted only where
// the caller says it is (opening a connection, the ODBC driver).
QString SqlErrorText(const QSqlError &error, bool trustErrorType = false);

// The connection datasets use when they are given none (the data module's main connection): a
// service the data module provides while it lives.
class DefaultConnection
{
public:
    virtual ~DefaultConnection() = default;
    virtual TKorvaneDB *defaultConnection() = 0;
};
