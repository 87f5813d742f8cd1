#pragma once
#include <QMap>
#include <QString>

class QSqlDatabase;

// The front office's OLE DB connection strings ("Provider=SQLOLEDB;User ID=…;Data Source=…") are kept
// as the station's observable configuration; this turns them into Qt driver settings.
namespace ConnectionString {

// key=value pairs separated by ";"; keys compared without regard to case (stored in capitals).
QMap<QString, QString> parse(const QString &text);
QString value(const QString &text, const QString &key);

// True for a string of the SQL Server provider.
bool isSqlServer(const QString &text);

// The ODBC connect string for FreeTDS (DRIVER={FreeTDS};SERVER=…;DATABASE=…;UID=…;PWD=…), values
// braced where they hold separators.
QString odbcConnectString(const QString &text);

// Configures db (already created with the right driver) from the connection string. False with a
// message when the string names nothing to open.
bool configure(QSqlDatabase &db, const QString &text, int connectTimeoutSeconds, QString *error);

// The driver name ("QODBC" / "QSQLITE") for a connection string.
QString driverFor(const QString &text);

} // namespace ConnectionString
