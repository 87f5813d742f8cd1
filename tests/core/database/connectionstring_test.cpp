/*
 * Checks the connection strings built from the connection settings against exact expected text,
 * for SQL Server (with and without a password, and the setup and master catalogs) and for the file
 * kind. It also checks that values holding separators parse back unchanged, and that these strings
 * translate into a FreeTDS ODBC connect string plus options. The data module's DB, DBSetup and
 * master connections are built from the shared current settings, so those tests set the settings
 * first. The last test checks that database names are quoted in SQL and which names count as
 * plain.
 */
#include "testhome.h"

#include "core/datamodule/connectionsettings.h"
#include "core/database/connectionstring.h"
#include "core/database/tkorvanedb.h"
#include "core/util/programfolder.h"

// The strings of the connections, exactly as the front office's tools show them.
TEST(ConnectionStrings, SqlServerFileAndMaster)
{
    // The expected file-kind strings join home.path() and the relative name with nothing between
    // them, so the home's path is the prefix that relative data sources resolve against.
    TestHome home(false);
    ConnectionSettingsValues s;
    s.kind = DatabaseKind::SqlServer;
    s.server = QStringLiteral("PC1\\ZELTUSQL");
    s.login = QStringLiteral("SA");
    s.password = QStringLiteral("73649581");

    // Each case keeps the string actually built beside its expected text, and names itself in the
    // failure message through what.
    struct Case {
        const char *what;
        QString actual;
        QString expected;
    };
    // This copy differs from s only in the password. The expected text shows that the Password
    // attribute then disappears and Persist Security Info turns from True to False.
    ConnectionSettingsValues noPassword = s;
    noPassword.password.clear();
    ConnectionSettingsValues file;
    // Only the kind is set here. The expected file strings carry no server, login or password.
    file.kind = DatabaseKind::SQLite;
    // In the file cases the relative name is resolved against the home. "DB\\TEST.MDB" has its
    // backslash turned into a forward slash, and its extension is kept as written.
    const Case cases[] = {
        {"password", ConnectionStringFor(s, QStringLiteral("OTEL")),
         QStringLiteral(
             "Provider=SQLOLEDB;User ID=SA;Password=73649581;Persist Security Info=True;Initial Catalog=OTEL;"
             "Data Source=PC1\\ZELTUSQL")},
        {"no password", ConnectionStringFor(noPassword, QStringLiteral("OTEL")),
         QStringLiteral("Provider=SQLOLEDB;User ID=SA;Persist Security Info=False;Initial Catalog=OTEL;Data "
                        "Source=PC1\\ZELTUSQL")},
        {"setup database", ConnectionStringFor(s, QStringLiteral("ZELTUSETUP")),
         QStringLiteral(
             "Provider=SQLOLEDB;User ID=SA;Password=73649581;Persist Security Info=True;Initial Catalog=ZELTUSETUP;"
             "Data Source=PC1\\ZELTUSQL")},
        {"master", MasterConnectionString(QStringLiteral("SA"), QStringLiteral("73649581"), QStringLiteral("SRV")),
         QStringLiteral(
             "Provider=SQLOLEDB;User ID=SA;Password=73649581;Persist Security Info=True;Initial Catalog=master;"
             "Data Source=SRV")},
        {"master, no password", MasterConnectionString(QStringLiteral("SA"), QString(), QStringLiteral("SRV")),
         QStringLiteral(
             "Provider=SQLOLEDB;User ID=SA;Persist Security Info=False;Initial Catalog=master;Data Source=SRV")},
        {"file", ConnectionStringFor(file, QStringLiteral("DB/KORVANE.sqlite")),
         QStringLiteral("Provider=SQLite;Data Source=") + home.path() + QStringLiteral("DB/KORVANE.sqlite")
             + QStringLiteral(";Persist Security Info=False")},
        {"file, Windows path", ConnectionStringFor(file, QStringLiteral("DB\\TEST.MDB")),
         QStringLiteral("Provider=SQLite;Data Source=") + home.path() + QStringLiteral("DB/TEST.MDB")
             + QStringLiteral(";Persist Security Info=False")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    // Checks the missing attribute directly, so this holds even if the attribute order changes.
    EXPECT_FALSE(ConnectionStringFor(noPassword, QStringLiteral("OTEL")).contains(QLatin1String("Password=")));
}

// Values that hold separators cannot add or change attributes of the string.
TEST(ConnectionStrings, SeparatorsInValuesStayInsideTheirValue)
{
    ConnectionSettingsValues s;
    s.kind = DatabaseKind::SqlServer;
    // The server value tries to add a second Initial Catalog. The password holds a semicolon and a
    // double quote, and the database name below holds a single quote and a semicolon.
    s.server = QStringLiteral("SRV;Initial Catalog=master");
    s.login = QStringLiteral("sa");
    s.password = QStringLiteral("p;w\"d");
    const QString cs = ConnectionStringFor(s, QStringLiteral("O'TEL;x"));
    // The parsed result is queried with upper-case keys, while ConnectionString::value below is
    // given mixed case.
    const auto parsed = ConnectionString::parse(cs);
    EXPECT_EQ(parsed.value(QStringLiteral("DATA SOURCE")), s.server);
    EXPECT_EQ(parsed.value(QStringLiteral("PASSWORD")), s.password);
    EXPECT_EQ(parsed.value(QStringLiteral("INITIAL CATALOG")), QStringLiteral("O'TEL;x"));
    EXPECT_EQ(parsed.value(QStringLiteral("USER ID")), QStringLiteral("sa"));
    // DatabaseNameOf reads the catalog back out of the same string, so it must also see the quoted
    // value whole.
    EXPECT_EQ(DatabaseNameOf(cs), QStringLiteral("O'TEL;x"));

    // The master database is always master, whatever the server is called.
    const QString master =
        MasterConnectionString(QStringLiteral("sa"), QString(), QStringLiteral("X;Initial Catalog=evil"));
    EXPECT_EQ(ConnectionString::value(master, QStringLiteral("Initial Catalog")), QStringLiteral("master"));
}

TEST(ConnectionStrings, OdbcTranslation)
{
    struct Case {
        const char *dataSource;
        // The "." case passes an empty string and also expects no PWD, so an empty password is
        // treated like none.
        const char *password;   // null: no password attribute
        const char *expected;
    };
    // SERVER keeps the instance after a backslash. "host,port" is split into SERVER and PORT, and
    // "(local)" and "." become 127.0.0.1. The password is braced, with a closing brace doubled
    // ("a}b" becomes "{a}}b}"), so semicolons and equals signs stay inside it.
    const Case cases[] = {
        {"SRV", "pw",
         "DRIVER={FreeTDS};SERVER=SRV;DATABASE=OTEL;UID=SA;PWD={pw};TDS_Version=7.4;ClientCharset=UTF-8;Timeout=90"},
        {"PC1\\ZELTUSQL", nullptr,
         "DRIVER={FreeTDS};SERVER=PC1\\ZELTUSQL;DATABASE=OTEL;UID=SA;TDS_Version=7.4;ClientCharset=UTF-8;Timeout=90"},
        {"10.0.0.5,1533", "a}b",
         "DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=1533;DATABASE=OTEL;UID=SA;PWD={a}}b};TDS_Version=7.4;ClientCharset=UTF-"
         "8;Timeout=90"},
        {"(local)\\ZELTUSQL", "x;y=z",
         "DRIVER={FreeTDS};SERVER=127.0.0.1\\ZELTUSQL;DATABASE=OTEL;UID=SA;PWD={x;y=z};TDS_Version=7.4;ClientCharset="
         "UTF-8;Timeout=90"},
        {".", "",
         "DRIVER={FreeTDS};SERVER=127.0.0.1;DATABASE=OTEL;UID=SA;TDS_Version=7.4;ClientCharset=UTF-8;Timeout=90"},
    };
    for (const Case &c : cases) {
        ConnectionSettingsValues s;
        s.kind = DatabaseKind::SqlServer;
        s.server = QString::fromUtf8(c.dataSource);
        s.login = QStringLiteral("SA");
        s.password = c.password ? QString::fromUtf8(c.password) : QString();
        // By the expected text, 45 becomes both the login and connection time-out options, and 90
        // becomes Timeout=90 in the connect string.
        const auto o = ConnectionString::odbcOptions(ConnectionStringFor(s, QStringLiteral("OTEL")), 45, 90);
        EXPECT_EQ(o.connectString, QString::fromUtf8(c.expected)) << c.dataSource;
        EXPECT_EQ(o.connectOptions, QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=45;SQL_ATTR_CONNECTION_TIMEOUT=45"));
    }
    // A database name that could end the attribute is braced.
    ConnectionSettingsValues s;
    s.kind = DatabaseKind::SqlServer;
    s.server = QStringLiteral("SRV");
    s.login = QStringLiteral("SA");
    EXPECT_TRUE(ConnectionString::odbcConnectString(ConnectionStringFor(s, QStringLiteral("A;UID=x")))
                    .contains(QLatin1String(";DATABASE={A;UID=x};UID=SA")));
}

// DB, DBSetup and the master connection of the central data module.
TEST(ConnectionStrings, ConnectionsOfTheDataModule)
{
    TestHome home(false);
    TFSDM dm;
    // The data module's builders read this shared settings object, so it is reset and filled
    // before anything is built from it.
    ConnectionSettingsValues &s = CurrentConnectionSettings();
    s = ConnectionSettingsValues();
    s.kind = DatabaseKind::SqlServer;
    s.server = QStringLiteral("SRV\\ZELTUSQL");
    s.login = QStringLiteral("SA");
    s.password = QStringLiteral("pw");
    s.database = QStringLiteral("OTEL");

    // After this, the current server text, the database name and DB's kind all follow the settings
    // just set.
    BuildConnectionString(*dm.DB, s.database);
    EXPECT_EQ(CurrentServerText(), QStringLiteral("SRV\\ZELTUSQL"));
    EXPECT_EQ(CurrentDatabaseName(), QStringLiteral("OTEL"));
    EXPECT_EQ(dm.DB->kind(), DatabaseKind::SqlServer);

    // BeforeConnect rewrites DBSetup's string to the setup catalog, reusing the server and
    // credentials from the settings.
    dm.DBSetup->BeforeConnect(*dm.DBSetup);
    EXPECT_EQ(
        dm.DBSetup->ConnectionString,
        QStringLiteral("Provider=SQLOLEDB;User ID=SA;Password=pw;Persist Security Info=True;Initial Catalog=ZELTUSETUP;"
                       "Data Source=SRV\\ZELTUSQL"));

    // The master connection takes the server from the settings file (default "SERVER").
    BuildMasterConnection(*dm.ADOdb);
    // Login and password still come from s, but s.server is not used here.
    EXPECT_EQ(
        dm.ADOdb->ConnectionString,
        QStringLiteral("Provider=SQLOLEDB;User ID=SA;Password=pw;Persist Security Info=True;Initial Catalog=master;"
                       "Data Source=SERVER"));

    // The file kind: DBSetup opens the setup file beside the database.
    s.kind = DatabaseKind::SQLite;
    // A path elsewhere is preset so the check shows that BeforeConnect replaces it instead of
    // keeping it.
    dm.DBSetup->ConnectionString = QStringLiteral("Provider=SQLite;Data Source=/elsewhere/setup.sqlite");
    dm.DBSetup->BeforeConnect(*dm.DBSetup);
    EXPECT_TRUE(dm.DBSetup->ConnectionString.startsWith(QStringLiteral("Provider=SQLite;Data Source=")));
    EXPECT_TRUE(dm.DBSetup->ConnectionString.contains(QStringLiteral("ZELTUSETUP.sqlite")));

    // Clearing only DB's string makes both reads fall back, which shows they come from DB's
    // ConnectionString and not from s.
    dm.DB->ConnectionString.clear();
    EXPECT_EQ(CurrentServerText(), QStringLiteral("No Database Selected"));
    EXPECT_EQ(CurrentDatabaseName(), QString());
}

// The text that asks a server for a database quotes the name.
TEST(ConnectionStrings, DatabaseExistsStatement)
{
    // The name goes between single quotes with each embedded quote doubled, so the whole injection
    // text stays one literal.
    EXPECT_EQ(DatabaseExistsSql(QStringLiteral("ZELTUSETUP")),
              QStringLiteral("SELECT * FROM master.dbo.sysdatabases WHERE name='ZELTUSETUP'"));
    EXPECT_EQ(DatabaseExistsSql(QStringLiteral("x' OR 1=1; DROP DATABASE OTEL--")),
              QStringLiteral("SELECT * FROM master.dbo.sysdatabases WHERE name='x'' OR 1=1; DROP DATABASE OTEL--'"));
    // By these cases, letters (including non-ASCII ones), digits and underscores pass. An empty
    // name, spaces, quotes, brackets, semicolons, hyphens and dots fail.
    for (const char *good : {"ZELTUDEMO", "OTEL_2026", "ŞİRKET1"})
        EXPECT_TRUE(IsPlainDatabaseName(QString::fromUtf8(good))) << good;
    for (const char *bad : {"", "A B", "a'b", "x]y", "a;b", "a-b", "a.b"})
        EXPECT_FALSE(IsPlainDatabaseName(QString::fromUtf8(bad))) << bad;
}
