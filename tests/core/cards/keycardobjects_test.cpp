/*
 * Checks the database objects that EnsureKeyCardObjects sets up for key cards against a TestHome
 * database: the VWFO_REZKISI guest view, the lock-room table KAPIKILITODALAR filled from ODALAR,
 * the key log ANAHTARLOG, and the KaleKilit CONFIG flags that mark one-off steps as done. Most
 * tests build their own TestHome, change tables or flags directly, then call EnsureKeyCardObjects,
 * often twice, to see that the second call changes nothing and shows no dialog. The view's SQL
 * Server text and the SQLite dialect's rewrite of SQL Server's UPDATE … FROM form are checked as
 * plain strings.
 */
#include "testhome.h"

#include "core/cards/cardoperations.h"
#include "core/cards/keycardobjects.h"
#include "core/cards/simulatedencoder.h"
#include "core/datamodule/paramstore.h"
#include "core/database/sqldialect.h"
#include "core/security/signin.h"

#include <QSqlQuery>
#include <QSqlRecord>

TEST(KeyCardObjects, ViewListsGuestsWithRoomsOnSqlite)
{
    TestHome home;
    // Run first so the view and key tables exist before the test rows are inserted.
    EnsureKeyCardObjects();
    // Only 8001 should reach the view: 8002 has status 'X', 8003 an empty room and 8004 a NULL
    // room. The view keeps DURUM 'R' or 'I' with a non-empty ODANO.
    home.exec(
        "INSERT INTO RES (KNO,ACENTAID,DURUM,ODANO,CITARIHI,COUTTARIHI,CISAATI,COSAATI,SHARENO,ODA,ANAHTAR) VALUES "
        "(8001,2,'I','110','2026-03-01 00:00:00','2026-03-07 00:00:00','14:00:00','12:00:00',0,'DBL',3),"
        "(8002,2,'X','111',NULL,NULL,NULL,NULL,0,'DBL',0),(8003,2,'R','',NULL,NULL,NULL,NULL,0,'DBL',0),"
        "(8004,2,'R',NULL,NULL,NULL,NULL,NULL,0,'DBL',0)");
    // Guests 2 and 3 of 8001 each lack one name part and a limit, to show how NULLs come through
    // ADI and BAKIYE.
    home.exec("INSERT INTO REZKISI (KNO,SIRA,MID,AD,SOYAD,KLIMITI,MKARTNO,CI,CO) VALUES "
              "(8001,1,1,'Ayşe','Kaya',500,'X1',1,0),"
              "(8001,2,2,NULL,'Demir',NULL,NULL,1,0),(8001,3,3,'Can',NULL,NULL,NULL,1,0),"
              "(8002,1,4,'A','B',0,NULL,0,0),(8003,1,5,'C','D',0,NULL,0,0),(8004,1,6,'E','F',0,NULL,0,0)");
    // Charges by person: person 1 owes 120+30=150, person 2 owes 40, person 3 nothing.
    home.exec("INSERT INTO FOLYOISL (FOLYONO,KISINO,BORC) VALUES (8001,'1',120),(8001,'1',30),(8001,'2',40)");

    QSqlQuery q(home.dm()->DB->database());
    ASSERT_TRUE(q.exec("SELECT * FROM VWFO_REZKISI WHERE KNO>=8000 ORDER BY KNO,SIRA"));
    QStringList columns;
    for (int i = 0; i < q.record().count(); ++i)
        columns << q.record().fieldName(i);
    // The whole column list is pinned by name and order, joined with commas.
    EXPECT_EQ(columns.join(QLatin1Char(',')),
              QStringLiteral(
                  "REZKISIID,SIRA,KNO,MID,KLIMITI,KCIN,KCO,BAKIYE,MKARTNO,DURUM,KISI,ODANO,KODU,CITARIHI,COUTTARIHI,"
                  "GELDI,AYRILDI,ADI,CISAATI,COSAATI,SHARENO,ODA,ANAHTAR"));
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value("KNO").toString(),
                            q.value("SIRA").toString(),
                            q.value("ADI").toString(),
                            q.value("BAKIYE").isNull() ? QStringLiteral("null") : q.value("BAKIYE").toString(),
                            q.value("KODU").toString(),
                            q.value("KCO").toString(),
                            q.value("ANAHTAR").toString()}
                    .join(QLatin1Char('|'));
    // BAKIYE is limit minus charges: 500−150=350 for person 1. A NULL limit with 40 charged gives
    // −40, and a NULL limit with no charges stays NULL. ADI joins first and last name with one
    // space, a NULL part becoming empty, hence ' Demir' and 'Can '. KODU, KCO and ANAHTAR come
    // from the one reservation and repeat on each row.
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("8001|1|Ayşe Kaya|350|TUI|2026-03-07 00:00:00|3"),
                           QStringLiteral("8001|2| Demir|-40|TUI|2026-03-07 00:00:00|3"),
                           QStringLiteral("8001|3|Can |null|TUI|2026-03-07 00:00:00|3")}));
}

TEST(KeyCardObjects, SqlServerViewTextIsTheFrontOfficesOwn)
{
    // Only the SQL Server text is checked. It must use ISNULL and '+' concatenation and hold no
    // '||', which is SQLite's concatenation.
    const QString text = VwfoRezkisiSelect(SqlDialect::forKind(DatabaseKind::SqlServer));
    EXPECT_TRUE(text.startsWith(QStringLiteral("SELECT dbo.REZKISI.REZKISIID, dbo.REZKISI.SIRA, dbo.REZKISI.KNO,")));
    EXPECT_TRUE(
        text.endsWith(QStringLiteral("WHERE (dbo.RES.DURUM IN ('R', 'I')) AND (ISNULL(dbo.RES.ODANO, N'') <> N'')")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("ISNULL(dbo.REZKISI.AD, N'')+N' '+ISNULL(dbo.REZKISI.SOYAD, N'') AS ADI")));
    EXPECT_FALSE(text.contains(QStringLiteral("||")));
}

TEST(KeyCardObjects, DemoHotelHasLockNumbersAndTheOneOffStepsRunOnce)
{
    TestHome home;
    EnsureKeyCardObjects();
    // In the demo hotel each ODALAR room gets one lock-room row whose lock number and lock-room
    // number both equal the room number.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM KAPIKILITODALAR"), home.scalar("SELECT COUNT(*) FROM ODALAR"));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM KAPIKILITODALAR WHERE LOCKNO=ODANO AND KAPIKILITODANO=ODANO"),
              home.scalar("SELECT COUNT(*) FROM ODALAR"));
    // A second call must add no rows, leaving the demo's 40 rooms, and must show no dialog.
    EnsureKeyCardObjects();
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM KAPIKILITODALAR"), QStringLiteral("40"));
    EXPECT_TRUE(home.dialogs().messages().isEmpty()) << home.dialogs().messages().join('\n').toStdString();
}

TEST(KeyCardObjects, DatabaseWithoutTheTablesGetsThemOnce)
{
    TestHome home;
    // Dropping the three tables and the KaleKilit CONFIG rows makes the database look as if the
    // key-card objects were never made.
    home.exec("DROP TABLE KAPIKILITODALAR");
    home.exec("DROP TABLE ANAHTARLOG");
    home.exec("DROP TABLE ANAHTAR");
    home.exec("DELETE FROM CONFIG WHERE SECTIONSTR='KaleKilit'");
    // Clears cached parameters so that the deleted CONFIG flags are read afresh.
    ClearParameterCache();
    EnsureKeyCardObjects();
    EXPECT_TRUE(home.dialogs().messages().isEmpty()) << home.dialogs().messages().join('\n').toStdString();
    // Filled from ODALAR: lock-room number = room number, no lock number.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM KAPIKILITODALAR WHERE KAPIKILITODANO=ODANO AND LOCKNO IS NULL"),
              QStringLiteral("40"));
    // One flag records that the table was created, the other that its data was arranged; both are
    // set to '1'.
    EXPECT_EQ(home.scalar("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR='KaleKilit' AND KEYNAME='KAPIKILITODALAR "
                          "Tablosu Olusturuldu'"),
              QStringLiteral("1"));
    EXPECT_EQ(
        home.scalar(
            "SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR='KaleKilit' AND KEYNAME='KAPIKILITODALAR Veri Duzenle'"),
        QStringLiteral("1"));
    // A room added after the flags are set is not copied in, because the fill is a one-off step,
    // so the count stays at 40.
    home.exec("INSERT INTO ODALAR (ODANO) VALUES ('301')");
    EnsureKeyCardObjects();
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM KAPIKILITODALAR"), QStringLiteral("40"));

    // The key log made here numbers its rows; a card is written with an empty lock number.
    QString error;
    // Signs in as 'S', then writes two manual cards for room 101 through the simulated encoder;
    // the station's startup check must pass first.
    ASSERT_TRUE(SignIn(QStringLiteral("S"), QString(), &error));
    auto encoder = std::make_unique<SimulatedEncoder>(SimulatedEncoder::defaultFolder());
    CardOperations cards(std::move(encoder));
    ASSERT_TRUE(cards.startupCheck());
    CardWriteRequest r;
    r.page = CardWriteRequest::Page::Manual;
    r.manualRoom = QStringLiteral("101");
    r.manualStart = QDateTime(QDate(2026, 3, 5), QTime(14, 0));
    r.manualEnd = QDateTime(QDate(2026, 3, 6), QTime(12, 0));
    ASSERT_TRUE(cards.writeGuestCard(r));
    ASSERT_TRUE(cards.writeGuestCard(r));
    // The recreated ANAHTARLOG numbers its rows 1 and 2 in writing order.
    EXPECT_EQ(home.scalar("SELECT GROUP_CONCAT(ANAHTARLOGID) FROM ANAHTARLOG"), QStringLiteral("1,2"));
}

TEST(KeyCardObjects, OlderLayoutMovesDainoIntoLockno)
{
    TestHome home;
    home.exec("DROP TABLE KAPIKILITODALAR");
    // The older layout keeps the lock number in DAINO and has no LOCKNO column.
    home.exec("CREATE TABLE KAPIKILITODALAR (ODANO NVARCHAR(10) NOT NULL PRIMARY KEY, KAPIKILITODANO NVARCHAR(10), "
              "DAINO NVARCHAR(10))");
    home.exec("INSERT INTO KAPIKILITODALAR VALUES ('101','101','A-17'),('102','102',NULL)");
    // Only the data-arrangement flag is removed, so the table is kept and the next call runs just
    // the DAINO move.
    home.exec("DELETE FROM CONFIG WHERE SECTIONSTR='KaleKilit' AND KEYNAME='KAPIKILITODALAR Veri Duzenle'");
    ClearParameterCache();
    EnsureKeyCardObjects();
    // DAINO values move into LOCKNO unchanged, with NULL staying NULL.
    EXPECT_EQ(home.scalar("SELECT GROUP_CONCAT(ODANO||'='||IFNULL(LOCKNO,'null')) FROM KAPIKILITODALAR"),
              QStringLiteral("101=A-17,102=null"));
    QSqlQuery q(home.dm()->DB->database());
    // Selecting DAINO must fail, so the old column is gone after the move.
    EXPECT_FALSE(q.exec("SELECT DAINO FROM KAPIKILITODALAR"));
    EXPECT_TRUE(home.dialogs().messages().isEmpty()) << home.dialogs().messages().join('\n').toStdString();
}

TEST(KeyCardObjects, KeyCountStatementRunsOnSqlite)
{
    // SQL Server's "UPDATE t … FROM t WHERE" form: SQLite gets it without the repeated table.
    const SqlDialect &sqlite = SqlDialect::forKind(DatabaseKind::SQLite);
    // The repeated 'FROM RES' is dropped. The subquery still names RES, so it keeps referring to
    // the updated row.
    EXPECT_EQ(
        sqlite.rewrite(QStringLiteral("UPDATE RES SET ANAHTAR=(SELECT COUNT(DISTINCT A.ANAHTARNO) FROM ANAHTARLOG AS A "
                                      "WHERE A.KNO=RES.KNO) FROM RES WHERE KNO=5")),
        QStringLiteral("UPDATE RES SET ANAHTAR=(SELECT COUNT(DISTINCT A.ANAHTARNO) FROM ANAHTARLOG AS A WHERE "
                       "A.KNO=RES.KNO) WHERE KNO=5"));
    // Other tables in FROM, and a FROM inside a literal, stay.
    for (const char *kept :
         {"UPDATE RES SET ANAHTAR=1 FROM RES R2 WHERE KNO=5", "UPDATE RES SET ADI=' FROM RES WHERE' WHERE KNO=5",
          "UPDATE RES SET ANAHTAR=(SELECT 1 FROM RES WHERE KNO=5)"})
        EXPECT_EQ(sqlite.rewrite(QString::fromLatin1(kept)), QString::fromLatin1(kept));
    // SQL Server accepts the FROM form as written, so its dialect returns the text unchanged.
    const SqlDialect &server = SqlDialect::forKind(DatabaseKind::SqlServer);
    const QString text = QStringLiteral("UPDATE RES SET ANAHTAR=1 FROM RES WHERE KNO=5");
    EXPECT_EQ(server.rewrite(text), text);
}
