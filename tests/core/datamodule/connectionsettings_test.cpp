#include "testhome.h"

#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/embeddeddatabase.h"
#include "core/datamodule/paramstore.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QString iniValue(const TestHome &home, const QString &section, const QString &key)
{
    IniFile ini(home.file(QStringLiteral("Database.Ini")));
    ini.load();
    return ini.value(section, key, QStringLiteral("<missing>"));
}

int modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// A SQL client configuration without the ZELTUSQL instance, so that the tests do not depend on the
// machine's own FreeTDS files.
struct ClientConfig {
    QTemporaryDir dir;
    ClientConfig(bool driverRegistered, const QString &freetdsConf)
    {
        const QString odbcinst = dir.filePath(QStringLiteral("odbcinst.ini"));
        const QString freetds = dir.filePath(QStringLiteral("freetds.conf"));
        if (driverRegistered)
            writeFile(odbcinst,
                      QStringLiteral("[FreeTDS]\nDescription=TDS driver (Sybase/MS SQL)\nDriver=libtdsodbc.so\n"));
        if (!freetdsConf.isNull())
            writeFile(freetds, freetdsConf);
        SetSqlClientConfigFiles({odbcinst}, {freetds});
    }
    ~ClientConfig() { SetSqlClientConfigFiles({}, {}); }
};

}   // namespace

TEST(DefaultServerName, FromTheFreeTdsConfiguration)
{
    TestHome home(false);
    struct Case {
        const char *what;
        bool registered;
        const char *conf;   // null: no file
        const char *expected;
    };
    const Case cases[] = {
        {"instance section", true,
         "[global]\n\ttds version = auto\n[ZELTUSQL]\n\thost = 10.0.0.5\n\tinstance = ZELTUSQL\n", "PC1\\ZELTUSQL"},
        {"section named as FreeTDS matches it", true, "[zeltusql]\n\thost = srv\n", "PC1\\ZELTUSQL"},
        {"other sections only", true, "[global]\n[egServer73]\n\thost = ntmachine.domain.com\n\tport = 1433\n", ""},
        {"a longer name is another server", true, "[ZELTUSQL2]\n\thost = srv\n", ""},
        {"comment only", true, "; [ZELTUSQL]\n# [ZELTUSQL]\n", ""},
        {"no configuration file", true, nullptr, ""},
        {"driver not registered", false, "[ZELTUSQL]\n\thost = srv\n", ""},
    };
    for (const Case &c : cases) {
        ClientConfig config(c.registered, c.conf ? QString::fromUtf8(c.conf) : QString());
        EXPECT_EQ(DefaultServerName(), QString::fromUtf8(c.expected)) << c.what;
    }
}

// An empty settings file means SQL Server (the file says nothing else): the defaults are written on the
// first read; without a server the start ends with a message (no dialog is installed here).
TEST(DatabaseIniSettings, DefaultsWrittenOnFirstRead)
{
    TestHome home(false);
    ClientConfig config(true, QStringLiteral("[egServer73]\n\thost = x\n"));
    writeFile(home.file(QStringLiteral("Database.Ini")), QString());
    QString message;
    EXPECT_EQ(ReadConnectionSettings(&message), SettingsResult::EndProgram);
    EXPECT_FALSE(message.isEmpty());

    struct Expect {
        const char *section, *key, *value;
    };
    const Expect written[] = {
        {"Database", "SQL Server 2000", "1"},
        {"SQL Server Params", "Server Name", ""},
        {"SQL Server Params", "Numeric Pswd Encrypted", ""},
        {"SQL Server Params", "Login Name", "SA"},
        {"SQL Server Params", "Database Name", ""},
        {"Otel", "Program Tarihi Gece Raporu Alınca Değişsin", "1"},
    };
    for (const Expect &e : written)
        EXPECT_EQ(iniValue(home, QString::fromUtf8(e.section), QString::fromUtf8(e.key)), QString::fromUtf8(e.value))
            << e.key;
    // The built-in password is read only for a ZELTUSQL server.
    EXPECT_EQ(iniValue(home, QStringLiteral("SQL Server Params"), QStringLiteral("Default Password")),
              QStringLiteral("<missing>"));
    EXPECT_EQ(modeOf(home.file(QStringLiteral("Database.Ini"))), 0600);
    const ConnectionSettingsValues &s = CurrentConnectionSettings();
    EXPECT_EQ(s.kind, DatabaseKind::SqlServer);
    EXPECT_EQ(s.login, QStringLiteral("SA"));
    EXPECT_TRUE(s.programDateFollowsTable);
}

// A first start on a computer with the ZELTUSQL instance: the server, the built-in password and the
// login are written, ZELTUDEMO is created once, and a failed creation ends the start.
TEST(DatabaseIniSettings, ZeltuSqlFirstStartTriesTheDemoDatabaseOnce)
{
    TestHome home(false);
    ClientConfig config(true, QStringLiteral("[ZELTUSQL]\n\thost = pc1\n"));
    writeFile(home.file(QStringLiteral("Database.Ini")), QString());
    TFSDM dm;   // the master connection; not loaded
    dm.ADOdb->ConnectionTimeout = 5;
    QString message;
    EXPECT_EQ(ReadConnectionSettings(&message), SettingsResult::EndProgram);
    EXPECT_EQ(message, QStringLiteral("ZELTUDEMO Named Database Could Not Be Created."));
    EXPECT_EQ(iniValue(home, QStringLiteral("SQL Server Params"), QStringLiteral("Server Name")),
              QStringLiteral("PC1\\ZELTUSQL"));
    EXPECT_EQ(iniValue(home, QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted")),
              QStringLiteral("73649581"));
    EXPECT_EQ(iniValue(home, QStringLiteral("SQL Server Params"), QStringLiteral("Default Password")),
              QStringLiteral("73649581"));
    EXPECT_EQ(iniValue(home, QStringLiteral("SQL Server Params"), QStringLiteral("Login Name")), QStringLiteral("SA"));
    EXPECT_EQ(iniValue(home, QStringLiteral("SQL Server Params"), QStringLiteral("Database Name")), QString());
    // One attempt: the creation script was looked for once.
    const QStringList shown = home.dialogs().texts(QStringLiteral("message"));
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.first().contains(QLatin1String("dbscript.sql")));
}

TEST(DatabaseIniSettings, DefaultPasswordIsASetting)
{
    TestHome home(false);
    ClientConfig config(true, QStringLiteral("[ZELTUSQL]\n"));
    writeFile(home.file(QStringLiteral("Database.Ini")),
              QStringLiteral("[SQL Server Params]\r\nDefault Password=1234\r\nDatabase Name=OTEL\r\n"));
    EXPECT_EQ(ReadConnectionSettings(), SettingsResult::Ok);
    EXPECT_EQ(CurrentConnectionSettings().password, QStringLiteral("1234"));
    EXPECT_EQ(iniValue(home, QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted")),
              QStringLiteral("1234"));

    // A file that has its password keeps it and gets no built-in one.
    writeFile(
        home.file(QStringLiteral("Database.Ini")),
        QStringLiteral(
            "[SQL Server Params]\r\nServer Name=SRV\\ZELTUSQL\r\nNumeric Pswd Encrypted=\r\nDatabase Name=OTEL\r\n"));
    EXPECT_EQ(ReadConnectionSettings(), SettingsResult::Ok);
    EXPECT_EQ(CurrentConnectionSettings().password, QString());
    EXPECT_EQ(iniValue(home, QStringLiteral("SQL Server Params"), QStringLiteral("Default Password")),
              QStringLiteral("<missing>"));

    // A built-in password the file cannot keep as it is (a line break inside) is used as the file
    // keeps it, from the first read on.
    writeFile(
        home.file(QStringLiteral("Database.Ini")),
        QStringLiteral(
            "[SQL Server Params]\r\nServer Name=SRV\\ZELTUSQL\r\nDefault Password=1234\rDt\r\nDatabase Name=OTEL\r\n"));
    EXPECT_EQ(ReadConnectionSettings(), SettingsResult::Ok);
    EXPECT_EQ(CurrentConnectionSettings().password, QStringLiteral("1234 Dt"));
    EXPECT_EQ(iniValue(home, QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted")),
              QStringLiteral("1234 Dt"));
}

// Garbage, a missing section, an odd switch value: defaults, the lines kept, no crash.
TEST(DatabaseIniSettings, BadInput)
{
    TestHome home(false);
    ClientConfig config(false, QString());
    CreateEmbeddedDatabase(home.file(QStringLiteral("DB/KORVANE.sqlite")), false, nullptr);
    struct Case {
        const char *what;
        const char *ini;
        SettingsResult result;
        bool sqlServer;
        const char *database;
    };
    const Case cases[] = {
        {"garbage lines", "\x01\x02 garbage\r\n[Database\r\n=no key\r\n[Database]\r\nSQL Server 2000=0\r\n%%%\r\n",
         SettingsResult::Ok, false, "DB/KORVANE.sqlite"},
        {"switch not a number", "[Database]\r\nSQL Server 2000=abc\r\n", SettingsResult::Ok, false,
         "DB/KORVANE.sqlite"},
        {"missing file section", "[Database]\r\nSQL Server 2000=0\r\n[Hotel]\r\n", SettingsResult::Ok, false,
         "DB/KORVANE.sqlite"},
        {"missing database file", "[Database]\r\nSQL Server 2000=0\r\n[Hotel]\r\nVeri Tabanı Dosyası=DB\\YOK.MDB\r\n",
         SettingsResult::EndProgram, false, "DB\\YOK.MDB"},
        {"server with blanks, name with quotes",
         "[SQL Server Params]\r\nServer Name=  my server  \r\nDatabase Name=O'TEL\"; DROP\r\n", SettingsResult::Ok,
         true, "O'TEL\"; DROP"},
    };
    for (const Case &c : cases) {
        writeFile(home.file(QStringLiteral("Database.Ini")), QString::fromUtf8(c.ini));
        QString message;
        EXPECT_EQ(ReadConnectionSettings(&message), c.result) << c.what;
        EXPECT_EQ(CurrentConnectionSettings().kind == DatabaseKind::SqlServer, c.sqlServer) << c.what;
        EXPECT_EQ(CurrentConnectionSettings().database, QString::fromUtf8(c.database)) << c.what;
        if (c.result == SettingsResult::EndProgram) {
            EXPECT_TRUE(message.contains(QLatin1String("YOK.MDB"))) << c.what;
        }
    }
    // The garbage lines survive the defaults written around them.
    writeFile(home.file(QStringLiteral("Database.Ini")),
              QStringLiteral("%%% garbage\r\n[Database]\r\nSQL Server 2000=0\r\n"));
    ReadConnectionSettings();
    QFile f(home.file(QStringLiteral("Database.Ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith(QLatin1String("%%% garbage\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Veri Tabanı Dosyası=DB/KORVANE.sqlite"))) << text.toStdString();
}

// A settings file that others can read holds a password: it becomes owner-only.
TEST(DatabaseIniSettings, OwnerOnly)
{
    TestHome home(false);
    CreateEmbeddedDatabase(home.file(QStringLiteral("DB/KORVANE.sqlite")), false, nullptr);
    const QString path = home.file(QStringLiteral("Database.Ini"));
    writeFile(
        path,
        QStringLiteral("[Database]\r\nSQL Server 2000=0\r\n[SQL Server Params]\r\nNumeric Pswd Encrypted=secret\r\n"));
    ::chmod(QFile::encodeName(path).constData(), 0644);
    ReadConnectionSettings();
    EXPECT_EQ(modeOf(path), 0600);

    QFile::remove(path);
    WriteIniParam(DatabaseIni::file(), DatabaseIni::sqlSection(), DatabaseIni::passwordKey(), QStringLiteral("x"));
    EXPECT_EQ(modeOf(path), 0600);
}

// The command line overrides the file: a database file (".MDB" kept as a name), or database, server,
// login and password.
TEST(CommandLine, Forms)
{
    TestHome home(false);
    ClientConfig config(false, QString());
    ASSERT_TRUE(CreateEmbeddedDatabase(home.file(QStringLiteral("DB/test.mdb")), false, nullptr));
    const QString iniPath = home.file(QStringLiteral("Database.Ini"));
    writeFile(iniPath, QStringLiteral("[Otel]\r\nProgram Tarihi Gece Raporu Alınca Değişsin=0\r\n"));

    // Four parameters: that server, database, login and password; the file is not read or written.
    SetCommandLineParameters({QStringLiteral("OTEL2026"), QStringLiteral("10.0.0.5\\ZELTUSQL"), QStringLiteral("sa"),
                              QStringLiteral("gizli")});
    EXPECT_EQ(ReadConnectionSettings(), SettingsResult::Ok);
    ConnectionSettingsValues s = CurrentConnectionSettings();
    EXPECT_EQ(s.kind, DatabaseKind::SqlServer);
    EXPECT_EQ(s.database, QStringLiteral("OTEL2026"));
    EXPECT_EQ(s.server, QStringLiteral("10.0.0.5\\ZELTUSQL"));
    EXPECT_EQ(s.login, QStringLiteral("sa"));
    EXPECT_EQ(s.password, QStringLiteral("gizli"));
    EXPECT_TRUE(s.programDateFollowsTable);
    EXPECT_EQ(ConnectionStringFor(s, s.database),
              QStringLiteral(
                  "Provider=SQLOLEDB;User ID=sa;Password=gizli;Persist Security Info=True;Initial Catalog=OTEL2026;"
                  "Data Source=10.0.0.5\\ZELTUSQL"));
    QFile ini(iniPath);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(ini.readAll()),
              QStringLiteral("[Otel]\r\nProgram Tarihi Gece Raporu Alınca Değişsin=0\r\n"));

    // test.mdb is found in DB/ and opened (a SQLite file), whatever the case of the name.
    SetCommandLineParameters({QStringLiteral("test.mdb")});
    EXPECT_EQ(ReadConnectionSettings(), SettingsResult::Ok);
    EXPECT_EQ(CurrentConnectionSettings().kind, DatabaseKind::SQLite);
    EXPECT_EQ(CurrentConnectionSettings().database, QStringLiteral("DB/test.mdb"));
    {
        TFSDM dm;
        QString error;
        ASSERT_TRUE(dm.Load(&error)) << error.toStdString();
        EXPECT_EQ(CurrentDatabaseName(), QStringLiteral("test.mdb"));
        EXPECT_EQ(dm.DB->kind(), DatabaseKind::SQLite);
    }

    // A path that exists is taken as it is.
    SetCommandLineParameters({home.file(QStringLiteral("DB/test.mdb"))});
    EXPECT_EQ(ReadConnectionSettings(), SettingsResult::Ok);
    EXPECT_EQ(CurrentConnectionSettings().database, home.file(QStringLiteral("DB/test.mdb")));

    // A missing file: the message names this platform's file kind, and no database.
    QString message;
    for (const char *missing : {"yok.MDB", "yok.sqlite"}) {
        SetCommandLineParameters({QString::fromLatin1(missing)});
        EXPECT_EQ(ReadConnectionSettings(&message), SettingsResult::EndProgram) << missing;
        EXPECT_EQ(message,
                  QStringLiteral("Veri tabanı dosyası kartbas'tan sonra DB/KORVANE.sqlite şeklinde yazılmalıdır."))
            << missing;
        EXPECT_TRUE(CurrentConnectionSettings().database.isEmpty()) << missing;
    }
    {
        TFSDM dm;
        QString error;
        EXPECT_FALSE(dm.Load(&error));
        EXPECT_EQ(error, message);
    }
    SetCommandLineParameters({});
}

// A name that could change the creation script's statements is refused before anything runs.
TEST(CreateCompanyDatabase, RefusesNamesThatAreNotPlain)
{
    TestHome home(false);
    TFSDM dm;
    dm.ADOdb->ConnectionTimeout = 5;
    for (const char *bad : {"OTEL; DROP DATABASE master", "a'b", "İKİ KELİME"}) {
        home.dialogs().clear();
        EXPECT_FALSE(CreateCompanyDatabase(QString::fromUtf8(bad))) << bad;
        EXPECT_EQ(home.dialogs().texts(QStringLiteral("error")),
                  QStringList{QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır")})
            << bad;
        EXPECT_TRUE(home.dialogs().texts(QStringLiteral("message")).isEmpty()) << bad;
    }
    // The name asked for: Cancel and a blank answer give false without a statement.
    home.dialogs().clear();
    home.dialogs().queueAnswer(QVariant());
    EXPECT_FALSE(CreateCompanyDatabase(QString()));
    home.dialogs().queueAnswer(QStringLiteral("   "));
    EXPECT_FALSE(CreateCompanyDatabase(QString()));
    const auto &shown = home.dialogs().shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).kind, QStringLiteral("input"));
    EXPECT_EQ(shown.at(0).caption, QStringLiteral("Şirket Kodunu Giriniz"));
    EXPECT_EQ(shown.at(0).text, QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır"));
}

// An empty or unreadable Database.Ini is kept aside and the home starts on the embedded default; a
// file that names a SQL Server is left as it is.
TEST(DatabaseIniSettings, AnUnreadableFileIsKeptAsideNotTakenForSqlServer)
{
    struct Case {
        const char *name;
        QByteArray content;
        bool keptAside;
    } cases[] = {
        {"empty", QByteArray(), true},
        {"garbage", QByteArray("\x01\x02 not an ini\n\xff\xfe", 15), true},
        {"sql server", QByteArray("[SQL Server Params]\r\nServer Name=db1\r\n"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home(false);
        QFile f(home.file(QStringLiteral("Database.Ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        QString error;
        EXPECT_TRUE(PrepareEmbeddedDefault(&error)) << error.toStdString();
        const QStringList kept = QDir(home.path()).entryList({QStringLiteral("Database.Ini.bad-*")});
        EXPECT_EQ(kept.size(), c.keptAside ? 1 : 0);
        if (c.keptAside) {
            QFile old(home.path() + kept.value(0));
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), c.content);
            EXPECT_EQ(iniValue(home, QStringLiteral("Database"), QStringLiteral("SQL Server 2000")),
                      QStringLiteral("0"));
            EXPECT_EQ(home.dialogs().texts("warning").size(), 1);
        } else {
            EXPECT_EQ(iniValue(home, QStringLiteral("SQL Server Params"), QStringLiteral("Server Name")),
                      QStringLiteral("db1"));
            EXPECT_TRUE(home.dialogs().texts("warning").isEmpty());
        }
    }
}
