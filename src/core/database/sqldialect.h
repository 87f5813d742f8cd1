#pragma once
#include "core/database/databasekind.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QSqlDatabase;
class QVariant;

// Every piece of SQL that differs between the kinds. The SQL Server texts are the front office's own;
// SQLite stores dates as ISO text ("yyyy-MM-dd hh:mm:ss", a time of day alone as "hh:mm:ss").
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;
    virtual DatabaseKind kind() const = 0;
    bool isSqlServer() const { return kind() == DatabaseKind::SqlServer; }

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
