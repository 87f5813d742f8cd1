/*
 * Tests schema upkeep in two layers. SchemaSql and SqlDialect are checked as pure text builders
 * for SQL Server and SQLite. EnsureView, EnsureTable, EnsureField, CreateMissingTable and
 * AddMissingFields are then run against a started SQLite home from TestHome. Each upkeep step
 * leaves a flag row in CONFIG under a section starting with 'Guncelleme', so it runs once and
 * later calls only read the flag. StatementLog hooks both connections to prove which statements
 * ran, and columnsOf reads the resulting column layout back for comparison.
 */
#include "testhome.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/schemaupkeep.h"
#include "core/database/sqldialect.h"
#include "core/dataset/tddset.h"
#include "core/database/tkorvanedb.h"

#include <QRegularExpression>
#include <QSqlQuery>

// Each field kind maps to one column type per dialect. LargeInt and BCD map to an empty string,
// the same case the CreateMissingTable test below sees reported for a LargeInt field.
TEST(SchemaSql, FieldTypes)
{
    // size matters only for the string kinds: 40 gives "NVarChar (40)" for SQL Server (mixed case,
    // space before the size) and "NVARCHAR(40)" for SQLite.
    const struct {
        FieldType type;
        int size;
        const char *server;
        const char *sqlite;
    } cases[] = {
        {FieldType::WideString, 40, "NVarChar (40)", "NVARCHAR(40)"},
        {FieldType::String, 10, "NVarChar (10)", "NVARCHAR(10)"},
        {FieldType::WideMemo, 0, "NText", "NTEXT"},
        {FieldType::Memo, 0, "NText", "NTEXT"},
        {FieldType::Blob, 0, "IMAGE", "BLOB"},
        {FieldType::SmallInt, 0, "INTEGER", "INTEGER"},
        {FieldType::AutoInc, 0, "INTEGER", "INTEGER"},
        {FieldType::Currency, 0, "FLOAT", "FLOAT"},
        {FieldType::Time, 0, "DATETIME", "DATETIME"},
        {FieldType::Boolean, 0, "BIT", "BIT"},
        {FieldType::LargeInt, 0, "", ""},
        {FieldType::BCD, 0, "", ""},
    };
    // Streaming the expected text after each check makes a failing row name itself.
    for (const auto &c : cases) {
        EXPECT_EQ(SchemaSql::fieldType(c.type, c.size, DatabaseKind::SqlServer), QString::fromLatin1(c.server))
            << c.server;
        EXPECT_EQ(SchemaSql::fieldType(c.type, c.size, DatabaseKind::SQLite), QString::fromLatin1(c.sqlite))
            << c.sqlite;
    }
}

TEST(SchemaSql, StatementTextsOfBothKinds)
{
    // ISNULL is SQL Server syntax; the SQLite expectation below shows it rewritten to IFNULL.
    const QString select = QStringLiteral(" SELECT LOGID, ISNULL(KAYITNO,'') AS K FROM [LOG] ");
    // Called with true for SQL Server, the list drops the view before creating it. Called with
    // false for SQLite, it holds the CREATE alone, with the select's ISNULL turned into IFNULL.
    EXPECT_EQ(SchemaSql::ensureView(DatabaseKind::SqlServer, "LOGLISTESI", select, true),
              QStringList({" DROP VIEW LOGLISTESI", " CREATE VIEW LOGLISTESI AS \r\n" + select}));
    EXPECT_EQ(SchemaSql::ensureView(DatabaseKind::SQLite, "LOGLISTESI", select, false),
              QStringList({" CREATE VIEW LOGLISTESI AS \r\n SELECT LOGID, IFNULL(KAYITNO,'') AS K FROM [LOG] "}));

    // Column text in SQL Server DDL form, with IDENTITY, COLLATE and the trailing ") ON [PRIMARY]"
    // that the SQLite translation has to rewrite or drop.
    const QString columns =
        QStringLiteral("[TDCONNSTRID] [int] IDENTITY (1, 1) NOT NULL , [DEFAULTSTR] [nvarchar] (250) NULL , "
                       "[ADI] [nvarchar] (50) COLLATE Turkish_CI_AS NULL ) ON [PRIMARY]");
    // SQL Server wraps the column text, unchanged, in a sysobjects existence check. A second
    // statement then adds the clustered primary key and a unique nonclustered index on the key
    // column.
    EXPECT_EQ(
        SqlDialect::forKind(DatabaseKind::SqlServer).ensureTable("TDCONNSTR", "TDCONNSTRID", columns),
        QStringList(
            {"if not exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[TDCONNSTR]') and "
             "OBJECTPROPERTY(id, N'IsUserTable') = 1) CREATE TABLE [dbo].TDCONNSTR ( "
                 + columns,
             "ALTER TABLE [dbo].[TDCONNSTR] WITH NOCHECK ADD CONSTRAINT [PK_TDCONNSTR] PRIMARY KEY  CLUSTERED \t( "
             "[TDCONNSTRID] )  ON [PRIMARY] ,\tCONSTRAINT [IX_TDCONNSTR] UNIQUE  NONCLUSTERED \t(\t\t[TDCONNSTRID] "
             "\t)  ON [PRIMARY] "}));
    // For SQLite, the IDENTITY int key becomes INTEGER PRIMARY KEY AUTOINCREMENT, and "[nvarchar]
    // (250)" becomes "nvarchar(250)". COLLATE and ON [PRIMARY] are dropped, and the unique index
    // gets its own IF NOT EXISTS statement.
    EXPECT_EQ(SqlDialect::forKind(DatabaseKind::SQLite).ensureTable("TDCONNSTR", "TDCONNSTRID", columns),
              QStringList({"CREATE TABLE IF NOT EXISTS [TDCONNSTR] ( [TDCONNSTRID] INTEGER PRIMARY KEY AUTOINCREMENT , "
                           "[DEFAULTSTR] nvarchar(250) NULL , [ADI] nvarchar(50) NULL )",
                           "CREATE UNIQUE INDEX IF NOT EXISTS [IX_TDCONNSTR] ON [TDCONNSTR] ([TDCONNSTRID])"}));
    // A key without IDENTITY keeps its declared type and gets a table-level CONSTRAINT [PK_T]
    // clause instead; first() checks only the CREATE statement.
    EXPECT_EQ(SqlDialect::forKind(DatabaseKind::SQLite)
                  .ensureTable("T", "KOD", "[KOD] [nvarchar] (10) NOT NULL , [X] [int] NULL ) ON [PRIMARY]")
                  .first(),
              QStringLiteral("CREATE TABLE IF NOT EXISTS [T] ( [KOD] nvarchar(10) NOT NULL , [X] int NULL , "
                             "CONSTRAINT [PK_T] PRIMARY KEY ([KOD]) )"));

    // SQL Server guards the column add with a syscolumns/sysobjects lookup and passes the type
    // through unchanged.
    EXPECT_EQ(SqlDialect::forKind(DatabaseKind::SqlServer).ensureColumn("OTEL", "UNVAN", "NVARCHAR(100)"),
              QStringLiteral(
                  "IF NOT EXISTS (SELECT * FROM SYSCOLUMNS INNER JOIN SYSOBJECTS ON SYSOBJECTS.id = SYSCOLUMNS.id  "
                  "WHERE SYSCOLUMNS.NAME = 'UNVAN' AND SYSOBJECTS.name = 'OTEL')  ALTER TABLE [OTEL] ADD UNVAN "
                  "NVARCHAR(100)"));
    // The SQLite text has no existence guard, only the bracketed-type rewrite. Keeping it from
    // running twice is left to the flag EnsureField checks, as EnsureTableAndFieldOnTheFile shows.
    EXPECT_EQ(SqlDialect::forKind(DatabaseKind::SQLite).ensureColumn("OTEL", "X", "[nvarchar] (20)"),
              QStringLiteral("ALTER TABLE [OTEL] ADD X nvarchar(20)"));

    // The key table holds a single int NOT NULL column named after the table plus ID (KASA gives
    // KASAID), made the clustered primary key.
    EXPECT_EQ(
        SqlDialect::forKind(DatabaseKind::SqlServer).createKeyTable("KASA"),
        QStringList({"CREATE TABLE [dbo].[KASA] ( [KASAID] [int] NOT NULL ) ON [PRIMARY]",
                     "ALTER TABLE [dbo].[KASA] WITH NOCHECK ADD CONSTRAINT [PK_KASA] PRIMARY KEY CLUSTERED ([KASAID])  "
                     "ON [PRIMARY]"}));
    // value(0) takes the first probe of the returned list, the IsView check; on an empty list it
    // gives an empty string, so the comparison fails rather than crashing.
    EXPECT_EQ(
        SqlDialect::forKind(DatabaseKind::SqlServer).tableOrViewExists("KASA").value(0),
        QStringLiteral("select * from dbo.sysobjects where id = object_id(N'[dbo].[KASA]') and OBJECTPROPERTY(id, "
                       "N'IsView') = 1"));
}

namespace {

// Records every statement of DB and DBSetup from the moment it is installed.
struct StatementLog {
    // main collects statements issued on DB, setup those on DBSetup, each in execution order.
    QStringList main, setup;
    // Call this only after Load, when DB and DBSetup exist. The previous OnWillExecute hooks are
    // captured and called after recording, so existing behaviour is kept. The lambdas capture
    // this, so the log must outlive the data module's use of the hooks.
    void install(TFSDM &dm)
    {
        const auto mainHook = dm.DB->OnWillExecute;
        dm.DB->OnWillExecute = [this, mainHook](TKorvaneDB &c, const QString &sql) {
            main << sql;
            mainHook(c, sql);
        };
        const auto setupHook = dm.DBSetup->OnWillExecute;
        dm.DBSetup->OnWillExecute = [this, setupHook](TKorvaneDB &c, const QString &sql) {
            setup << sql;
            setupHook(c, sql);
        };
    }
    // Selects the main-connection SELECTs on CONFIG whose SECTIONSTR starts with Guncelleme, that
    // is the upkeep flag reads.
    QStringList flagReads() const
    {
        return main.filter(QRegularExpression(QStringLiteral("^SELECT .* FROM CONFIG WHERE .*SECTIONSTR='Guncelleme")));
    }
};

// Builds "name type" per column, with " PK" for key columns, joined by ", " in table order, for
// example "KILITLERID INTEGER PK, ODANO nvarchar(10)".
QString columnsOf(TestHome &home, const QString &table)
{
    QStringList out;
    QSqlQuery q(home.dm()->DB->database());
    q.exec(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
    while (q.next())
        out << q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString()
                + (q.value(5).toInt() ? QStringLiteral(" PK") : QString());
    return out.join(QStringLiteral(", "));
}

}   // namespace

TEST(SchemaUpkeep, SecondStartOnlyReadsTheFlags)
{
    TestHome home;
    // Stopping the home releases its files, so a fresh TFSDM can load the same database, which the
    // home's first start has already upgraded.
    home.stop();
    TFSDM dm;
    QString error;
    // The log is installed after Load and before DataModuleCreate, so it sees exactly the start-up
    // upkeep statements.
    ASSERT_TRUE(dm.Load(&error)) << error.toStdString();
    StatementLog log;
    log.install(dm);
    dm.DataModuleCreate();
    // Nothing but reading: no schema statement and no write, and nothing at all on the setup database.
    for (const QString &sql : log.main)
        EXPECT_TRUE(sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) << sql.toStdString();
    // Every flag is already set, so the setup connection must get no statement at all.
    EXPECT_TRUE(log.setup.isEmpty()) << log.setup.join('|').toStdString();
    // One read per flag: the log view, the access block, the four framework tables, the two
    // later columns of FORMDETAY and its generated key.
    EXPECT_EQ(log.flagReads().size(), 9) << log.flagReads().join('\n').toStdString();
}

TEST(SchemaUpkeep, RaisingAViewVersionRecreatesItOnce)
{
    TestHome home;
    StatementLog log;
    // Installed on the already started module, so statements from start-up itself are not counted.
    log.install(*home.dm());
    const QString select =
        QStringLiteral(" SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,ICERIK1,KAYITNO,"
                       "DEGISIKLIK, 3 AS SURUM FROM [LOG] ");
    // Version 2 yields no VIEW statement, which means its flag was already recorded, so nothing
    // about the view runs.
    EnsureView(QStringLiteral("2"), QStringLiteral("LOGLISTESI"), select, true, false);
    EXPECT_TRUE(log.main.filter("VIEW").isEmpty());
    // Version 3 has no flag yet: DROP VIEW plus CREATE VIEW gives exactly two logged statements
    // containing VIEW.
    EnsureView(QStringLiteral("3"), QStringLiteral("LOGLISTESI"), select, true, false);
    EXPECT_EQ(log.main.filter("VIEW").size(), 2);
    // The version 3 flag is now set, so the count stays at 2.
    EnsureView(QStringLiteral("3"), QStringLiteral("LOGLISTESI"), select, true, false);
    EXPECT_EQ(log.main.filter("VIEW").size(), 2);
    // A row is needed so the view returns something; SURUM shows the new select is the one in
    // force.
    home.exec("INSERT INTO LOG (ISLEM) VALUES ('X')");
    EXPECT_EQ(home.scalar("SELECT SURUM FROM LOGLISTESI"), QStringLiteral("3"));
    // The flag key is the view name, the version and "Olusturuldu", under section Guncelleme.
    EXPECT_EQ(ReadParam(QStringLiteral("Guncelleme"), QStringLiteral("LOGLISTESI 3 Olusturuldu")), QStringLiteral("1"));
}

TEST(SchemaUpkeep, EnsureTableAndFieldOnTheFile)
{
    TestHome home;
    // A new table is created through the SQLite translation, so the IDENTITY key becomes INTEGER
    // PK and the sizes lose their brackets.
    EnsureTable(QStringLiteral("KILITLER"), QStringLiteral("KILITLERID"),
                QStringLiteral("[KILITLERID] [int] IDENTITY (1, 1) NOT NULL , [ODANO] [nvarchar] (10) NULL , "
                               "[KILITNO] [nvarchar] (20) NULL ) ON [PRIMARY]"));
    EXPECT_EQ(columnsOf(home, "KILITLER"),
              QStringLiteral("KILITLERID INTEGER PK, ODANO nvarchar(10), KILITNO nvarchar(20)"));
    // The unique index is named IX_ plus the table name.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name='IX_KILITLER'"), QStringLiteral("1"));

    // An existing table whose flag is still "0" stays as it is; the flag is set.
    const QString before = columnsOf(home, "ODALAR");
    // ODALAR already exists and the CREATE uses IF NOT EXISTS, so the different column list is
    // ignored, but the flag is still recorded.
    EnsureTable(QStringLiteral("ODALAR"), QStringLiteral("KAT"), QStringLiteral("[KAT] [int] NOT NULL ) ON [PRIMARY]"));
    EXPECT_EQ(columnsOf(home, "ODALAR"), before);
    EXPECT_EQ(ReadParam(QStringLiteral("Guncelleme YeniTablolar"), QStringLiteral("ODALAR Olusturuldu")),
              QStringLiteral("1"));

    // The flag for this column is not yet set, so the column is added.
    EnsureField(QStringLiteral("ODALAR"), QStringLiteral("KILITNO"), QStringLiteral("NVARCHAR(20)"));
    EXPECT_TRUE(columnsOf(home, "ODALAR").endsWith(QLatin1String("KILITNO NVARCHAR(20)")));
    // Once done, the flag keeps it from running again even when the column is gone.
    home.exec("ALTER TABLE ODALAR DROP COLUMN KILITNO");
    // The flag is set, so nothing runs and the layout matches the one taken before the column was
    // added.
    EnsureField(QStringLiteral("ODALAR"), QStringLiteral("KILITNO"), QStringLiteral("NVARCHAR(20)"));
    EXPECT_EQ(columnsOf(home, "ODALAR"), before);
}

TEST(SchemaUpkeep, CreateMissingTableMakesKeyThenAddsFields)
{
    TestHome home;
    // A TDDSet declared in code with fields whose table does not yet exist.
    TDDSet kasa(home.dm()->DB);
    kasa.eTableName = QStringLiteral("KASA");
    kasa.AddField(QStringLiteral("KASAID"), FieldType::Integer);
    kasa.AddField(QStringLiteral("ADI"), FieldType::WideString, 40);
    kasa.AddField(QStringLiteral("BAKIYE"), FieldType::Currency);
    kasa.AddField(QStringLiteral("AKTIF"), FieldType::Boolean);
    kasa.AddField(QStringLiteral("TARIH"), FieldType::DateTime);
    kasa.AddField(QStringLiteral("NOTLAR"), FieldType::WideMemo);
    // A calculated field has no column, so the table's column list ends at NOTLAR.
    kasa.AddField(QStringLiteral("HESAP"), FieldType::Float, 0, FieldKind::Calculated);
    QString error;
    // Opening fails first because KASA is missing; that is the situation CreateMissingTable
    // handles.
    EXPECT_FALSE(kasa.Open(&error));
    // The key table is made first (KASAID INT as the primary key), then each data field is added
    // as a column with its SchemaSql type, then the set is opened, hence Active().
    EXPECT_TRUE(CreateMissingTable(kasa, &error)) << error.toStdString();
    EXPECT_TRUE(kasa.Active());
    EXPECT_EQ(columnsOf(home, "KASA"),
              QStringLiteral("KASAID INT PK, ADI NVARCHAR(40), BAKIYE FLOAT, AKTIF BIT, TARIH DATETIME, NOTLAR NTEXT"));
    EXPECT_TRUE(home.dialogs().messages().isEmpty()) << home.dialogs().messages().join('|').toStdString();
    // The shared query is left as the SQL routines need it.
    EXPECT_TRUE(home.dm()->q->eTableName.isEmpty());

    // A later field is added to the table that is there; a kind with no column type is named.
    TDDSet more(home.dm()->DB);
    // A second definition of the same table: KASAID exists, KUR is new, and BUYUK is a kind with
    // no column type.
    more.eTableName = QStringLiteral("KASA");
    more.AddField(QStringLiteral("KASAID"), FieldType::Integer);
    more.AddField(QStringLiteral("KUR"), FieldType::Float);
    more.AddField(QStringLiteral("BUYUK"), FieldType::LargeInt);
    // Returns false once BUYUK cannot be typed, but KUR, listed before it, has already been added.
    EXPECT_FALSE(CreateMissingTable(more, &error));
    EXPECT_TRUE(columnsOf(home, "KASA").endsWith(QLatin1String("NOTLAR NTEXT, KUR FLOAT")));
    // The unknown-type message carries the field name after "Field Name :".
    EXPECT_EQ(home.dialogs().texts("message"),
              QStringList{QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :BUYUK")});
    EXPECT_EQ(error.toStdString(), "Field 'BUYUK' not found");

    // A table that cannot be made: the question, and nothing more after No.
    TDDSet none(home.dm()->DB);
    // A set with no fields whose table does not exist.
    none.eTableName = QStringLiteral("YOK");
    // Clearing lets the check below count only this call's question.
    home.dialogs().clear();
    // The question is not answered Yes here, so no table is made and the call returns false.
    EXPECT_FALSE(CreateMissingTable(none, &error));
    const QStringList asked = home.dialogs().texts("yesno");
    ASSERT_EQ(asked.size(), 1);
    // The question text starts with the SELECT used to open the set, followed by the prompt and a
    // carriage return.
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("SELECT  * FROM [YOK] : Belirtilen Table Yok Yaratılsın mı ?\r")))
        << asked[0].toStdString();
}

TEST(SchemaUpkeep, AddMissingFields)
{
    TestHome home;
    TDDSet rooms(home.dm()->DB);
    rooms.eTableName = QStringLiteral("ODALAR");
    // ODANO already exists in ODALAR; KILITNO and SONGIRIS do not.
    rooms.AddField(QStringLiteral("ODANO"), FieldType::WideString, 10);
    rooms.AddField(QStringLiteral("KILITNO"), FieldType::WideString, 20);
    rooms.AddField(QStringLiteral("SONGIRIS"), FieldType::DateTime);
    QString error;
    // The return is false even though both columns are added and error stays empty, so success
    // shows in error, Active() and the layout rather than in the result.
    EXPECT_FALSE(AddMissingFields(rooms, &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(rooms.Active());
    EXPECT_TRUE(columnsOf(home, "ODALAR").endsWith(QLatin1String("KILITNO NVARCHAR(20), SONGIRIS DATETIME")));

    // A table that does not exist: its error comes back, nothing crashes.
    TDDSet none(home.dm()->DB);
    none.eTableName = QStringLiteral("YOK");
    none.AddField(QStringLiteral("A"), FieldType::Integer);
    // The SQLite error for the missing table is passed back through error.
    EXPECT_FALSE(AddMissingFields(none, &error));
    EXPECT_TRUE(error.contains(QLatin1String("no such table"))) << error.toStdString();
}

TEST(SchemaUpkeep, FormDetailRowsGetTheirKeyFromTheDatabaseAlsoInAnOlderTable)
{
    TestHome home;
    // Leaves FORMDETAYID out, so the database must supply the key.
    const QString insert = QStringLiteral("INSERT INTO FORMDETAY (FORMADI, OBJEADI, CLASSNAME) VALUES ('FKisi', %1, "
                                          "'TcxDBTextEdit')");
    // A new database numbers a row added without its key.
    home.exec(insert.arg(QStringLiteral("'EdYeni'")));
    // On a newly made table the key is generated, so the first row gets 1.
    EXPECT_EQ(home.scalar("SELECT FORMDETAYID FROM FORMDETAY WHERE OBJEADI='EdYeni'"), QStringLiteral("1"));

    // A database made before: the key a plain INT NOT NULL column, rows already there.
    home.exec("DROP TABLE FORMDETAY");
    // The older layout: INT NOT NULL is not an alias of the SQLite rowid, so an insert without the
    // key would have no number.
    home.exec("CREATE TABLE FORMDETAY ( FORMDETAYID INT NOT NULL, FORMADI NVARCHAR(50) NOT NULL COLLATE NOCASE, "
              "OBJEADI NVARCHAR(100), CLASSNAME NVARCHAR(100), CAPTION NVARCHAR(100), "
              "CONSTRAINT PK_FORMDETAY PRIMARY KEY (FORMDETAYID))");
    home.exec("INSERT INTO FORMDETAY VALUES (5, 'FKisi', 'EdAd', 'TcxDBTextEdit', NULL), "
              "(9, 'FOda', 'LblNot', 'TcxLabel', 'Notlar: ğüşıöç')");
    // Resetting the flag makes the next start run the conversion again.
    home.exec("UPDATE CONFIG SET VALUESTR='0' WHERE KEYNAME='FORMDETAY FORMDETAYID Otomatik Numara'");
    home.stop();
    ASSERT_TRUE(home.start());   // the station's start-up upgrades the table

    // left(27) checks only that the key column became INTEGER PK.
    EXPECT_EQ(columnsOf(home, "FORMDETAY").left(27), QStringLiteral("FORMDETAYID INTEGER PK, FOR"));
    // The rows must come across with their keys, their NULL caption and their non-ASCII text
    // intact.
    EXPECT_EQ(home.scalar("SELECT GROUP_CONCAT(FORMDETAYID || ':' || OBJEADI || ':' || IFNULL(CAPTION, '-'), ' ') "
                          "FROM (SELECT * FROM FORMDETAY ORDER BY FORMDETAYID)"),
              QString::fromUtf8("5:EdAd:- 9:LblNot:Notlar: ğüşıöç"))
        << "the rows keep their keys and values";
    // COLLATE NOCASE on FORMADI must survive the table rebuild.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM FORMDETAY WHERE FORMADI='fkisi'"), QStringLiteral("1"))
        << "the form name still compares without letter case";
    home.exec(insert.arg(QStringLiteral("'EdSonra'")));
    // The next generated key follows the highest existing one, 9, so it is 10.
    EXPECT_EQ(home.scalar("SELECT FORMDETAYID FROM FORMDETAY WHERE OBJEADI='EdSonra'"), QStringLiteral("10"));
    // The working table FORMDETAY_YENI must be gone after the rebuild; LIKE without wildcards
    // matches the name ignoring case.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'FORMDETAY_YENI'"), QStringLiteral("0"));
    EXPECT_EQ(
        ReadParam(QStringLiteral("Guncelleme YeniAlanlar"), QStringLiteral("FORMDETAY FORMDETAYID Otomatik Numara")),
        QStringLiteral("1"));
}

// sqliteGeneratedKeyTable turns a table's CREATE text into one for the new name, with the key as
// INTEGER PRIMARY KEY AUTOINCREMENT and the PK constraint removed. It returns an empty string when
// the key is not a single integer column, which leaves the table untouched.
TEST(SchemaSql, AKeyThatCannotBeFoundLeavesTheTableAlone)
{
    // In the first row, removing the constraint leaves two spaces before the closing parenthesis;
    // the expected text keeps them.
    const char *const cases[][2] = {
        {"CREATE TABLE [FORMDETAY] ( [FORMDETAYID] int NOT NULL , [X] nvarchar(10) NULL , CONSTRAINT [PK_FORMDETAY] "
         "PRIMARY KEY ([FORMDETAYID]) )",
         "CREATE TABLE [T_YENI] ( [FORMDETAYID] INTEGER PRIMARY KEY AUTOINCREMENT , [X] nvarchar(10) NULL  )"},
        {"CREATE TABLE FORMDETAY (FORMDETAYID NVARCHAR(10) NOT NULL, PRIMARY KEY (FORMDETAYID))", ""},   // not a number
        {"CREATE TABLE FORMDETAY (ID INT NOT NULL, PRIMARY KEY (ID))", ""},   // no such column
        {"CREATE TABLE FORMDETAY (FORMDETAYID INT NOT NULL, X INT, PRIMARY KEY (FORMDETAYID, X))",
         ""},   // a key of two
    };
    for (const auto &c : cases)
        EXPECT_EQ(SchemaSql::sqliteGeneratedKeyTable(QString::fromLatin1(c[0]), "T_YENI", "FORMDETAYID"),
                  QString::fromLatin1(c[1]))
            << c[0];
}
