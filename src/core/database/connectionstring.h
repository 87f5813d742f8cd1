#pragma once
#include "core/database/databasekind.h"

#include <QMap>
#include <QString>

class QSqlDatabase;

// The front office's OLE DB connection strings ("Provider=SQLOLEDB;User ID=…;Data Source=…") are kept
// as the station's observable configuration; this turns them into Qt driver settings.
namespace ConnectionString {

// key=value pairs separated by ";"; keys compared without regard to case (stored in capitals). A value
// may be enclosed in double or single quotes (a doubled quote inside stands for one), so that it can
// hold ";".
QMap<QString, QString> parse(const QString &text);
QString value(const QString &text, const QString &key);

// A value as it goes into a connection string: unchanged unless it holds ";", a quote at its start or
// blanks at its ends; then enclosed in double quotes. Keeps ordinary strings exactly as written.
QString quoted(const QString &value);

// The database kind a string names: the SQL Server provider, else the embedded file.
DatabaseKind kindOf(const QString &text);

// The FreeTDS options for a SQL Server connection string.
struct OdbcOptions {
    QString connectString;   // DRIVER={FreeTDS};SERVER=…;PORT=…;DATABASE=…;UID=…;PWD={…};…
    QString connectOptions;   // for QSqlDatabase::setConnectOptions (login and connection time-outs)
};
// "Data Source" may be host, host\instance or host,port; "(local)" and "." mean this computer. The
// password is always braced; other values when they hold separators. The command time-out becomes
// FreeTDS's query time-out; the login time-out bounds a server that accepts and never answers.
OdbcOptions odbcOptions(const QString &text, int connectTimeoutSeconds, int commandTimeoutSeconds);
QString odbcConnectString(const QString &text, int commandTimeoutSeconds = 90);

// Configures db (already created with the right driver) from the connection string. False with a
// message when the string names nothing to open.
bool configure(QSqlDatabase &db, const QString &text, int connectTimeoutSeconds, QString *error,
               int commandTimeoutSeconds = 90);

// The driver name ("QODBC" / "QSQLITE") for a connection string.
QString driverFor(const QString &text);

}   // namespace ConnectionString
