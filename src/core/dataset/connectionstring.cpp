/*
 * Turns OLE DB style connection strings into settings for a QSqlDatabase. parse splits the text
 * into upper-cased keys with raw values, and value, odbcConnectString and configure all read
 * through it. A string naming the SQLOLEDB provider becomes an ODBC connect string for the FreeTDS
 * driver, opened through QODBC. Any other string is taken as an SQLite file named by its Data
 * Source. configure expects db to have been created with the driver that driverFor names for the
 * same text.
 */
#include "connectionstring.h"

#include <QSqlDatabase>

QMap<QString, QString> ConnectionString::parse(const QString &text)
{
    QMap<QString, QString> out;
    const QStringList parts = text.split(QLatin1Char(';'));
    for (const QString &p : parts) {
        const int eq = p.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        // Only the key is trimmed and upper-cased; the value keeps its blanks. A part with no "=",
        // or one that starts with it, is skipped. A repeated key keeps its last value, e.g.
        // "a=1;A=2" gives A → "2".
        out.insert(p.left(eq).trimmed().toUpper(), p.mid(eq + 1));
    }
    return out;
}

QString ConnectionString::value(const QString &text, const QString &key)
{
    return parse(text).value(key.toUpper());
}

bool ConnectionString::isSqlServer(const QString &text)
{
    // A plain substring test, so the provider may appear anywhere in the string and in any case.
    return text.contains(QLatin1String("Provider=SQLOLEDB"), Qt::CaseInsensitive);
}

static QString odbcValue(const QString &v)
{
    // Values holding ODBC separators or edge blanks are wrapped in braces, with each "}" doubled:
    // "a;b}" becomes "{a;b}}}".
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}'))
        || v.contains(QLatin1Char('=')) || v.startsWith(QLatin1Char(' ')) || v.endsWith(QLatin1Char(' '))) {
        QString b = v;
        b.replace(QLatin1Char('}'), QStringLiteral("}}"));
        return QLatin1Char('{') + b + QLatin1Char('}');
    }
    return v;
}

QString ConnectionString::odbcConnectString(const QString &text)
{
    const QMap<QString, QString> m = parse(text);
    QString server = m.value(QStringLiteral("DATA SOURCE")).trimmed();
    QString port;
    // "host,port" is SQL Server's way of naming a port.
    const int comma = server.indexOf(QLatin1Char(','));
    // "db01,1500" gives SERVER=db01 and PORT=1500; a comma at position 0 leaves the whole text as
    // the server.
    if (comma > 0) {
        port = server.mid(comma + 1).trimmed();
        server = server.left(comma).trimmed();
    }
    QString s = QStringLiteral("DRIVER={FreeTDS};SERVER=") + odbcValue(server);
    if (!port.isEmpty())
        s += QStringLiteral(";PORT=") + odbcValue(port);
    const QString db = m.value(QStringLiteral("INITIAL CATALOG"));
    if (!db.isEmpty())
        s += QStringLiteral(";DATABASE=") + odbcValue(db);
    // UID is written even when the string has no User ID (then empty). PWD is written only when a
    // Password key is present, so an empty password stays distinct from none.
    s += QStringLiteral(";UID=") + odbcValue(m.value(QStringLiteral("USER ID")));
    if (m.contains(QStringLiteral("PASSWORD")))
        s += QStringLiteral(";PWD=") + odbcValue(m.value(QStringLiteral("PASSWORD")));
    s += QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");
    return s;
}

QString ConnectionString::driverFor(const QString &text)
{
    return isSqlServer(text) ? QStringLiteral("QODBC") : QStringLiteral("QSQLITE");
}

bool ConnectionString::configure(QSqlDatabase &db, const QString &text, int connectTimeoutSeconds, QString *error)
{
    if (text.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("No Database Selected");
        return false;
    }
    if (isSqlServer(text)) {
        db.setDatabaseName(odbcConnectString(text));
        // The same seconds go to both the login and the connection timeout through the single %1.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1")
                                 .arg(connectTimeoutSeconds));
        return true;
    }
    // The lookup is case-blind, so "data source=x.db" is found too.
    const QString file = value(text, QStringLiteral("Data Source"));
    if (file.isEmpty()) {
        if (error)
            *error = QStringLiteral("No Database Selected");
        return false;
    }
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    return true;
}
