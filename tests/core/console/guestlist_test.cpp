/*
 * Tests GuestList, the query setup behind the guest list, against a TestHome database with its
 * demo reservations. They check the filter strings built from the reservation and in-house check
 * boxes, and the CONFIG filters for working and per-computer settings. They also check how a
 * reservation's place in the list is found and turned into a start filter, and which spellings
 * count as the default order. The last tests read SQLite's EXPLAIN QUERY PLAN output for
 * statements composed by a TDDSet configured through GuestList. Each sort or filter must seek an
 * index instead of building a temporary B-tree.
 */
#include "testhome.h"

#include "core/cards/keycardobjects.h"
#include "core/console/guestlist.h"
#include "core/database/sqldialect.h"
#include "core/dataset/tddset.h"
#include "core/util/systemnames.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

TEST(GuestList, StatusBoxesMakeTheFilter)
{
    TestHome home;
    EnsureKeyCardObjects();
    // Status 'Z' is always listed. The reservation box adds 'R' and the in-house box adds 'I'.
    struct Case {
        bool rez, cin;
        const char *statuses;
    } cases[] = {
        {false, false, "'Z'"}, {true, false, "'Z','R'"}, {false, true, "'Z','I'"}, {true, true, "'Z','R','I'"}};
    for (const Case &c : cases) {
        const QString f = GuestList::filter(c.rez, c.cin);
        // Besides the statuses, a row needs a non-empty room and either ODA>0 or, when ODA is 0, a
        // SHARENO above 0.
        EXPECT_EQ(f,
                  QStringLiteral(" DURUM IN(%1) AND ISNULL(ODANO,'')<>'' AND ( ODA>0 OR (ODA=0 AND SHARENO>0)) ")
                      .arg(QLatin1String(c.statuses)));
    }
    TDDSet list(home.dm()->DB);
    // With both boxes off only 'Z' rows qualify, and the demo data must then give an empty list.
    GuestList::configure(list, false, false);
    ASSERT_TRUE(list.Open());
    EXPECT_TRUE(list.IsEmpty()) << "both boxes unchecked list nothing";
    list.Close();
    GuestList::configure(list, true, false);
    ASSERT_TRUE(list.Open());
    // The count must equal every guest of every 'R' reservation, so in the demo data each such
    // guest also passes the room and ODA conditions.
    EXPECT_EQ(list.RecordCount(),
              home.scalar("SELECT COUNT(*) FROM REZKISI k JOIN RES r ON r.KNO=k.KNO WHERE r.DURUM='R'").toInt());
    // Reservations ('R') come before in-house stays ('I'), then by room.
    list.Close();
    // The default order is DURUM DESC, ODANO. Descending, 'R' sorts before 'I', so once the first
    // 'I' row appears no 'R' may follow. A first 'I' at a position above 0 also proves at least
    // one 'R' row came before it.
    GuestList::configure(list, true, true);
    ASSERT_TRUE(list.Open());
    QStringList statuses;
    for (list.First(); !list.Eof(); list.Next())
        statuses << home.scalar("SELECT DURUM FROM RES WHERE KNO=" + list.FieldByName("KNO").toString());
    EXPECT_FALSE(statuses.isEmpty());
    const int firstInHouse = statuses.indexOf("I");
    ASSERT_GT(firstInHouse, 0);
    EXPECT_FALSE(statuses.mid(firstInHouse).contains("R"));
}

TEST(GuestList, InHouseRequestAndSettingsFilters)
{
    TestHome home;
    const QString inHouse = home.scalar("SELECT KNO FROM RES WHERE DURUM='I' LIMIT 1");
    const QString reservation = home.scalar("SELECT KNO FROM RES WHERE DURUM='R' LIMIT 1");
    // True only for an 'I' reservation; an 'R' reservation and the unknown number 999999 both give
    // false.
    EXPECT_TRUE(GuestList::isInHouse(inHouse.toLongLong()));
    EXPECT_FALSE(GuestList::isInHouse(reservation.toLongLong()));
    EXPECT_FALSE(GuestList::isInHouse(999999));
    // The working-settings filter takes KaleKilit and KapiKart anywhere in the section name, plus
    // the manual card password key, all for PROGNAME HOTEL.
    EXPECT_EQ(GuestList::workingSettingsFilter(),
              "(SECTIONSTR LIKE '%KaleKilit%' OR SECTIONSTR LIKE '%KapiKart%' OR  KEYNAME='Manuel Kart Sifresi') AND "
              "PROGNAME='HOTEL'");
    // The computer filter prefixes each section with the computer name, 'PC1' in the test home,
    // and declares backslash as the LIKE escape.
    EXPECT_EQ(GuestList::computerSettingsFilter(),
              "(SECTIONSTR LIKE 'PC1-KaleKilit%' ESCAPE '\\' OR SECTIONSTR LIKE 'PC1-KapiKart%' ESCAPE '\\') AND "
              "PROGNAME='HOTEL'");
}

TEST(GuestList, ComputerSettingsAreThisComputersLockAndEncoderRows)
{
    TestHome home;
    // CONFIG is emptied so that only the rows below decide the result.
    home.exec("DELETE FROM CONFIG");
    // The computer name 'ON_1%' holds both LIKE wildcards, which must match only literally.
    // 'ONX1%-KapiKart' and 'ON_1X-KapiKart' must therefore stay out for 'ON_1%'. So must the
    // Printer section, the BASKA program and the plain working setting.
    home.exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
              "('HOTEL','ON_1%-KaleKilit','a','1'),('HOTEL','ON_1%-KapiKart','Encoder Kutuphanesi','/opt/lib.so'),"
              "('HOTEL','ONX1%-KapiKart','b','other computer'),('HOTEL','ON_1X-KapiKart','c','other computer'),"
              "('HOTEL','ON_1%-Printer','d','not the key cards'),('BASKA','ON_1%-KapiKart','e','other program'),"
              "('HOTEL','KapiKart','f','working setting')");
    struct Case {
        const char *computer;
        const char *keys;
    } cases[] = {{"ON_1%", "a,Encoder Kutuphanesi"}, {"ONX1%", "b"}, {"PC[1]", ""}};
    for (const Case &c : cases) {
        SystemNames::setComputerNameOverride(c.computer);
        EXPECT_EQ(home.scalar("SELECT IFNULL(GROUP_CONCAT(KEYNAME),'') FROM (SELECT KEYNAME FROM CONFIG WHERE "
                              + GuestList::computerSettingsFilter() + " ORDER BY KEYNAME)"),
                  c.keys)
            << c.computer;
    }
    // Restores 'PC1', the name the other tests' filters expect.
    SystemNames::setComputerNameOverride("PC1");
}

// A reservation's place in the list is found through the list's own statement, its filters included.
TEST(GuestList, PlaceOfAReservationInTheList)
{
    TestHome home;
    EnsureKeyCardObjects();
    const QString reservation = home.scalar("SELECT KNO FROM RES WHERE DURUM='R' ORDER BY KNO DESC LIMIT 1");
    const QString inHouse = home.scalar("SELECT KNO FROM RES WHERE DURUM='I' ORDER BY KNO DESC LIMIT 1");
    const QString room = home.scalar("SELECT ODANO FROM RES WHERE KNO=" + reservation);
    TDDSet list(home.dm()->DB);
    GuestList::configure(list, true, false);
    // placeOf looks the reservation up through the list's configured statement, here listing
    // reservations only.
    const GuestList::Place place = GuestList::placeOf(list, reservation.toLongLong());
    ASSERT_TRUE(place.found);
    EXPECT_EQ(place.status, "R");
    EXPECT_EQ(place.room, room);
    // The embedded database starts the list at the reservation itself; SQL Server at its room.
    EXPECT_TRUE(place.fromReservation);
    // The start compares (ODANO,KNO) as a row value, so the list begins at the reservation's room
    // and, within that room, at its number.
    const QString at = "(ODANO,KNO)>=('" + room + "'," + reservation + ")";
    EXPECT_EQ(GuestList::startFilter(place, false), "(DURUM='R' AND " + at + ")");
    // Only with in-house stays listed after the reservations does the start need more than one range.
    EXPECT_EQ(GuestList::startFilter(place, true), "(DURUM<'R' OR (DURUM='R' AND " + at + "))");
    GuestList::Place stay = place;
    stay.status = "I";
    EXPECT_EQ(GuestList::startFilter(stay, true), "(DURUM='I' AND " + at + ")");
    GuestList::Place byRoom = place;
    byRoom.fromReservation = false;
    // Without fromReservation the start is the room alone, so rows of the same room before the
    // reservation are kept.
    EXPECT_EQ(GuestList::startFilter(byRoom, true), "(DURUM<'R' OR (DURUM='R' AND ODANO>='" + room + "'))");

    struct Case {
        const char *what;
        QString reservation, userFilter;
    } absent[] = {{"an in-house stay while only reservations are listed", inHouse, ""},
                  {"a reservation the grid filter leaves out", reservation, "ODANO<>'" + room + "'"},
                  {"no such reservation", "999999", ""}};
    // Each case must report not found: a status the list leaves out, a user grid filter in
    // eFilterUser that drops the room, and a number that does not exist.
    for (const Case &c : absent) {
        list.eFilterUser = c.userFilter;
        EXPECT_FALSE(GuestList::placeOf(list, c.reservation.toLongLong()).found) << c.what;
    }

    // From the place on, the list begins with the reservation; from its room on, holds it among the room's rows.
    list.eFilterUser.clear();
    // The list's own filter is kept aside so that each start filter is added to it, not to the
    // previous start filter.
    const QString listFilter = list.eFilter;
    list.eFilter = listFilter + " AND " + GuestList::startFilter(place, false);
    list.eOrder = GuestList::order();
    ASSERT_TRUE(list.Open()) << list.LastError().toStdString();
    // Opened from the reservation's place, the first row is the reservation itself.
    EXPECT_EQ(list.FieldByName("KNO").toString(), reservation);
    list.Close();
    list.eFilter = listFilter + " AND " + GuestList::startFilter(byRoom, false);
    ASSERT_TRUE(list.Open()) << list.LastError().toStdString();
    // Opened from the room, the first row is in that room, and FindRow must still find the
    // reservation among the rows.
    EXPECT_EQ(list.FieldByName("ODANO").toString(), room);
    EXPECT_GE(list.FindRow({list.FieldIndex("KNO")}, {QVariant(reservation.toLongLong())}), 0);
}

TEST(GuestList, DefaultOrderIsKnownWhateverItsSpacing)
{
    struct Case {
        const char *order;
        bool isDefault;
    } cases[] = {
        {"DURUM DESC,ODANO", true}, {" durum desc, odano ", true}, {"ADI", false}, {"DURUM,ODANO", false}, {"", false}};
    // Case and spaces around the columns do not matter. An ascending DURUM or an empty order is
    // not the default.
    for (const Case &c : cases)
        EXPECT_EQ(GuestList::isDefaultOrder(c.order), c.isDefault) << c.order;
}

// The plan SQLite picks for a statement, one line per step.
static QString queryPlan(TestHome &home, const QString &select)
{
    // The statement is rewritten by the SQLite dialect first, so the plan is for the text SQLite
    // actually runs. Column 3 of EXPLAIN QUERY PLAN holds each step's detail text.
    QSqlQuery q(home.dm()->DB->database());
    EXPECT_TRUE(q.exec("EXPLAIN QUERY PLAN " + SqlDialect::forKind(DatabaseKind::SQLite).rewrite(select)))
        << qPrintable(q.lastError().text());
    QStringList steps;
    while (q.next())
        steps << q.value(3).toString();
    return steps.join('\n');
}

TEST(GuestList, HeaderSortReadsTheSortedColumnsIndexAndTheDefaultOrderTheStatusIndex)
{
    TestHome home;
    // A file of an older station: its view lets the status index drive every statement.
    home.exec("DROP VIEW IF EXISTS VWFO_REZKISI");
    // The old view is the SQL Server text rewritten for SQLite, and EnsureKeyCardObjects must
    // replace it.
    home.exec(QString("CREATE VIEW VWFO_REZKISI AS ")
              + SqlDialect::forKind(DatabaseKind::SQLite)
                    .rewrite(VwfoRezkisiSelect(SqlDialect::forKind(DatabaseKind::SqlServer))));
    EnsureKeyCardObjects();
    const QString renewed = home.scalar("SELECT sql FROM sqlite_master WHERE name='VWFO_REZKISI'");
    // In SQLite a unary '+' on a column keeps that term from driving an index; the renewed view
    // marks RES.DURUM this way.
    EXPECT_TRUE(renewed.contains("+RES.DURUM")) << qPrintable(renewed);
    EnsureKeyCardObjects();   // a second start leaves the current view alone
    EXPECT_EQ(home.scalar("SELECT sql FROM sqlite_master WHERE name='VWFO_REZKISI'"), renewed);

    TDDSet list(home.dm()->DB);
    GuestList::configure(list, true, true);
    // With both boxes and the default order, the plan must use IX_RES_LIST and need no temporary
    // B-tree to sort.
    const QString byStatus = queryPlan(home, list.ComposeSelect());
    EXPECT_TRUE(byStatus.contains("IX_RES_LIST")) << qPrintable(byStatus);
    EXPECT_FALSE(byStatus.contains("TEMP B-TREE")) << qPrintable(byStatus);
    ASSERT_TRUE(list.Open());
    // Kept to check that each header sort below lists the same number of guests.
    const int guests = list.RecordCount();
    ASSERT_GT(guests, 1);
    list.Close();

    const struct {
        const char *order, *index;
    } sorts[] = {{"ADI", "IX_REZKISI_ADI"},           {"ADI DESC", "IX_REZKISI_ADI"},
                 {"ODANO", "IX_RES_ODANO"},           {"CITARIHI DESC", "IX_RES_CITARIHI"},
                 {"COUTTARIHI", "IX_RES_COUTTARIHI"}, {"KNO", "RES"}};
    for (const auto &sort : sorts) {
        list.eOrder = sort.order;
        GuestList::configure(list, true, true);
        const QString plan = queryPlan(home, list.ComposeSelect());
        EXPECT_FALSE(plan.contains("TEMP B-TREE")) << sort.order << "\n" << qPrintable(plan);
        // The first plan step must name the sorted column's index. For KNO the expected name is
        // the RES table itself.
        EXPECT_TRUE(plan.section('\n', 0, 0).contains(sort.index)) << sort.order << "\n" << qPrintable(plan);
        // The sorted list holds the same guests as the default one.
        ASSERT_TRUE(list.Open());
        EXPECT_EQ(list.RecordCount(), guests) << sort.order;
        list.Close();
    }
    // Sorted by ADI, the names read back must already be in the order a plain sort of them gives.
    list.eOrder = "ADI";
    GuestList::configure(list, true, true);
    ASSERT_TRUE(list.Open());
    QStringList names;
    for (list.First(); !list.Eof(); list.Next())
        names << list.FieldByName("ADI").toString();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
}

// The key log grows by a key a card: sorted by the time of writing, or filtered by a typed room, its
// list seeks an index rather than sorting or reading every key.
TEST(GuestList, KeyLogListSeeksAnIndexForTimeAndRoom)
{
    TestHome home;
    EnsureKeyCardObjects();
    const struct {
        const char *select, *index;
    } lists[] = {
        {"SELECT * FROM ANAHTARLOG ORDER BY KAYITTARIH DESC", "IX_ANAHTARLOG_KAYITTARIH"},
        {"SELECT * FROM ANAHTARLOG WHERE ODANO LIKE '212%' AND ODANO>='212' AND ODANO<'213'", "IX_ANAHTARLOG_ODANO"}};
    // Sorting by KAYITTARIH DESC must use its index. The room filter pairs LIKE '212%' with the
    // range '212' to '213', so the ODANO index can be seeked for that prefix; neither list may
    // sort in a temporary B-tree.
    for (const auto &list : lists) {
        const QString plan = queryPlan(home, list.select);
        EXPECT_TRUE(plan.contains(list.index)) << list.select << "\n" << qPrintable(plan);
        EXPECT_FALSE(plan.contains("TEMP B-TREE")) << list.select << "\n" << qPrintable(plan);
    }
}
