/*
 * Turns semicolon-separated key=value connection strings into Qt database settings. parse is the
 * base the other functions build on: value looks up one key, and kindOf reads Provider to choose
 * the driver name and the branch configure takes. A SQL Server string becomes a FreeTDS ODBC
 * connect string plus login time-out options; any other string is read as a SQLite file path.
 */
#include "core/database/connectionstring.h"

#include <QSqlDatabase>

QMap<QString, QString> ConnectionString::parse(const QString &text)
{
    QMap<QString, QString> out;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        const int semi = text.indexOf(QLatin1Char(';'), i);
        // A part with no "=" before its ";" is skipped: for "junk;Key=v" at i=0, semi=4 comes
        // before eq=8, so parsing resumes at 5. With no ";" left, the rest of the text is ignored.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A part without "=": skip it.
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        // Keys are trimmed and upper-cased, and a later duplicate key replaces an earlier one in
        // the map.
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        int p = eq + 1;
        // Only blanks are skipped, and only to find an opening quote; an unquoted value still
        // keeps its leading blanks.
        while (p < n && text.at(p) == QLatin1Char(' '))
            ++p;
        QString value;
        if (p < n && (text.at(p) == QLatin1Char('"') || text.at(p) == QLatin1Char('\''))) {
            const QChar q = text.at(p);
            ++p;
            while (p < n) {
                if (text.at(p) == q) {
                    // A doubled quote stands for one, so "a""b" yields a"b. A quote with no
                    // closing match takes the rest of the text.
                    if (p + 1 < n && text.at(p + 1) == q) {
                        value += q;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                value += text.at(p++);
            }
            // Anything after the closing quote, up to the next ";", is discarded.
            const int next = text.indexOf(QLatin1Char(';'), p);
            i = next < 0 ? n : next + 1;
        } else {
            const int next = text.indexOf(QLatin1Char(';'), eq + 1);
            // An unquoted value runs from just after "=" up to the next ";" and is not trimmed.
            value = text.mid(eq + 1, (next < 0 ? n : next) - eq - 1);
            i = next < 0 ? n : next + 1;
        }
        // A part like "=x" has an empty key and is dropped.
        if (!key.isEmpty())
            out.insert(key, value);
    }
    return out;
}

QString ConnectionString::value(const QString &text, const QString &key)
{
    return parse(text).value(key.toUpper());
}

QString ConnectionString::quoted(const QString &value)
{
    const bool needs = value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('"'))
        || value.startsWith(QLatin1Char('\'')) || value.startsWith(QLatin1Char(' '))
        || value.endsWith(QLatin1Char(' '));
    if (!needs)
        return value;
    QString v = value;
    // Only double quotes are doubled, because the result is always wrapped in double quotes; a
    // single quote inside needs nothing.
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

DatabaseKind ConnectionString::kindOf(const QString &text)
{
    // A missing Provider or any provider other than SQLOLEDB gives SQLite; "sqloledb" also counts
    // as SQL Server.
    return value(text, QStringLiteral("Provider")).trimmed().compare(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive)
            == 0
        ? DatabaseKind::SqlServer
        : DatabaseKind::SQLite;
}

// An ODBC attribute value: braced when it could end the attribute or the string early.
static QString odbcValue(const QString &v, bool alwaysBrace = false)
{
    if (alwaysBrace || v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}'))
        || v.contains(QLatin1Char('=')) || v.startsWith(QLatin1Char(' ')) || v.endsWith(QLatin1Char(' '))) {
        QString b = v;
        // "a}b" becomes "{a}}b}".
        b.replace(QLatin1Char('}'), QStringLiteral("}}"));
        return QLatin1Char('{') + b + QLatin1Char('}');
    }
    return v;
}

ConnectionString::OdbcOptions ConnectionString::odbcOptions(const QString &text, int connectTimeoutSeconds,
                                                            int commandTimeoutSeconds)
{
    const QMap<QString, QString> m = parse(text);
    QString server = m.value(QStringLiteral("DATA SOURCE")).trimmed();
    QString port;
    // "host,port" is SQL Server's way of naming a port.
    const int comma = server.indexOf(QLatin1Char(','));
    // "srv,1433" splits into server "srv" and port "1433".
    if (comma >= 0) {
        port = server.mid(comma + 1).trimmed();
        server = server.left(comma).trimmed();
    }
    // "(local)" and "." name this computer; an instance may follow after "\".
    const int slash = server.indexOf(QLatin1Char('\\'));
    const QString host = slash < 0 ? server : server.left(slash);
    if (host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0 || host == QLatin1String("."))
        server = QStringLiteral("127.0.0.1") + (slash < 0 ? QString() : server.mid(slash));

    OdbcOptions o;
    QString &s = o.connectString;
    s = QStringLiteral("DRIVER={FreeTDS};SERVER=") + odbcValue(server);
    if (!port.isEmpty())
        s += QStringLiteral(";PORT=") + odbcValue(port);
    const QString db = m.value(QStringLiteral("INITIAL CATALOG"));
    if (!db.isEmpty())
        s += QStringLiteral(";DATABASE=") + odbcValue(db);
    // UID is always written, even when empty. PWD is written only when the key is present, and it
    // is always braced.
    s += QStringLiteral(";UID=") + odbcValue(m.value(QStringLiteral("USER ID")));
    if (m.contains(QStringLiteral("PASSWORD")))
        s += QStringLiteral(";PWD=") + odbcValue(m.value(QStringLiteral("PASSWORD")), true);
    s += QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");
    // A time-out of zero or less leaves the matching option out.
    if (commandTimeoutSeconds > 0)
        s += QStringLiteral(";Timeout=%1").arg(commandTimeoutSeconds);
    if (connectTimeoutSeconds > 0)
        o.connectOptions =
            QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(connectTimeoutSeconds);
    return o;
}

QString ConnectionString::odbcConnectString(const QString &text, int commandTimeoutSeconds)
{
    // A connect time-out of 0 leaves connectOptions empty, and only the string is used.
    return odbcOptions(text, 0, commandTimeoutSeconds).connectString;
}

QString ConnectionString::driverFor(const QString &text)
{
    switch (kindOf(text)) {
    case DatabaseKind::SqlServer:
        return QStringLiteral("QODBC");
    case DatabaseKind::SQLite:
        return QStringLiteral("QSQLITE");
    }
    Q_UNREACHABLE();
}

bool ConnectionString::configure(QSqlDatabase &db, const QString &text, int connectTimeoutSeconds, QString *error,
                                 int commandTimeoutSeconds)
{
    // A blank string is caught here; otherwise kindOf would classify it as SQLite with no file.
    if (text.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("No Database Selected");
        return false;
    }
    switch (kindOf(text)) {
    case DatabaseKind::SqlServer: {
        const OdbcOptions o = odbcOptions(text, connectTimeoutSeconds, commandTimeoutSeconds);
        db.setDatabaseName(o.connectString);
        db.setConnectOptions(o.connectOptions);
        return true;
    }
    case DatabaseKind::SQLite: {
        const QString file = value(text, QStringLiteral("Data Source"));
        if (file.isEmpty()) {
            if (error)
                *error = QStringLiteral("No Database Selected");
            return false;
        }
        db.setDatabaseName(file);
        // This makes SQLite wait up to 30 seconds for a locked database before reporting busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        return true;
    }
    }
    Q_UNREACHABLE();
}
