#pragma once
#include "core/database/databasekind.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QSqlDatabase;
class QVariant;

// The kinds of column a table design asks for: a field's type as the database keeps it.
enum class ColumnType { Text, Memo, Binary, Integer, Float, DateTime, Bit };
// The part of a date and time a field holds.
enum class DateTimePart { Date, TimeOfDay, DateAndTime };

// Every piece of SQL that differs between the kinds. The SQL Server texts are the front office's own;
// SQLite stores dates as ISO text ("yyyy-MM-dd hh:mm:ss", a time of day alone as "hh:mm:ss").
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;
    virtual DatabaseKind kind() const = 0;

    virtual QString dateLiteral(const QDate &date) const = 0;
    virtual QString dateTimeLiteral(const QDateTime &value) const = 0;
    // A time literal; SQL Server uses the caller's format (Delphi notation: "HH:MM:SS", "hh:nn").
    virtual QString timeLiteral(const QString &format, const QDateTime &value) const = 0;
    // ISNULL(a,b) / IFNULL(a,b)
    virtual QString isNull(const QString &expr, const QString &fallback) const = 0;
    // String concatenation of expressions.
    virtual QString concat(const QStringList &parts) const = 0;
    // The server's current date and time.
    virtual QString now() const = 0;
    // "SELECT [DISTINCT] [TOP n] cols FROM t…": the dialect decides where the limit goes.
    virtual QString limitSelect(const QString &selectHead, const QString &top, const QString &rest) const = 0;
    // A query that returns a row when the user table exists.
    virtual QString tableExistsQuery(const QString &quotedName) const = 0;
    // Rewrites SQL written for SQL Server (report files, users' statements, the front office's views)
    // so that this kind can run it. SQL Server leaves it alone.
    virtual QString rewrite(const QString &sql) const { return sql; }

    // A binary value from its hexadecimal digits.
    virtual QString binaryLiteral(const QString &hex) const = 0;
    // The text a bit column is compared with: '0', and for a checked bit '-1' on SQL Server (as the
    // front office stores it; any non-zero text reads as 1) or the embedded database's '1'.
    virtual QString booleanLiteral(bool on) const = 0;
    // A LIKE pattern whose only wildcard is "%": "_" (and on SQL Server "[") stand for themselves.
    virtual QString likeLiteral(const QString &pattern) const = 0;
    // Whether LIKE with a fixed beginning can seek an index. SQLite's LIKE is the station's own function
    // (Turkish letter case), which no index serves.
    virtual bool likeSeeksIndex() const = 0;
    // The time of day of a date-time expression as the text "hh:mm".
    virtual QString hourMinute(const QString &expr) const = 0;

    // A value as it is bound to a statement: SQL Server takes booleans and date-times as they are,
    // SQLite stores 1/0 and the ISO texts above.
    virtual QVariant storedBool(bool value) const = 0;
    virtual QVariant storedDateTime(const QDateTime &value, DateTimePart part) const = 0;
    // The query that reads the key the last insert on the connection was given, where the driver does
    // not report it; empty where it does.
    virtual QString lastIdentityQuery() const = 0;

    // Tables, columns and views. Names are plain; the column lists and types of table designs are
    // written for SQL Server ("[KOD] [nvarchar] (10) NOT NULL , … ) ON [PRIMARY]") and turned into
    // the kind's own form.
    virtual QString columnType(ColumnType type, int size) const = 0;
    // Drops a view; SQL Server's statement fails when there is none (run it quietly).
    virtual QString dropView(const QString &name) const = 0;
    virtual QString createView(const QString &name, const QString &select) const = 0;
    // Creates a table unless it exists, with the key as primary key and a unique index on it. SQLite
    // adds the index also to a table that exists: the caller looks first.
    virtual QStringList ensureTable(const QString &table, const QString &keyField, const QString &columns) const = 0;
    // Adds a column; SQL Server's statement does so only when the column is missing, SQLite's always
    // (the caller looks first).
    virtual QString ensureColumn(const QString &table, const QString &field, const QString &type) const = 0;
    // Creates a table with the one integer key column <name>ID.
    virtual QStringList createKeyTable(const QString &name) const = 0;
    // Queries of which any returns a row when a table or a view of that name exists.
    virtual QStringList tableOrViewExists(const QString &name) const = 0;
    // Creates a table unless it exists; the column list is in the form both kinds read.
    virtual QString createTableIfMissing(const QString &table, const QString &columns) const = 0;
    // Adds a generated integer column to a table that exists; empty where the kind cannot (SQLite).
    virtual QString addIdentityColumn(const QString &table, const QString &column) const = 0;
    // Changes a column's type; empty where the kind cannot and need not (SQLite keeps any length).
    virtual QString alterColumnType(const QString &table, const QString &column, const QString &type) const = 0;

    static const SqlDialect &forKind(DatabaseKind kind);
};

// Registers the SQL Server functions the station's and users' SQL use (GETDATE, DATEADD, DATEDIFF,
// CHARINDEX, REVERSE, LEN, LEFT, RIGHT, SPACE, HOST_ID, HOST_NAME, YEAR, MONTH, DAY, ISNULL, DATEVALUE)
// on an open QSQLITE connection. Must be called again on every new connection.
bool RegisterSqlServerFunctions(QSqlDatabase &db);

// A Delphi date-time format ("HH:MM:SS", "hh:nn") in Qt's notation ("HH:mm:ss", "HH:mm").
QString DelphiFormatToQt(const QString &format);

// Reads a date/time value as the database returns it (QDateTime, QDate, ISO text with blank or "T",
// a time of day alone, or the SQL Server literal form "mm.dd.yyyy").
QDateTime ParseSqlDateTime(const QVariant &value);
