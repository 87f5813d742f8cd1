/*
 * Checks that GridFilterToSql turns filter trees into WHERE text and that GridSortToSql turns sort
 * columns into ORDER BY text. guestFields describes the GRIDT table that SetUp creates, plus two
 * lookup fields read through GRIDA and one calculated field. Each FilterCase pairs a tree with its
 * expected embedded text, its SQL Server text and the ids it must select. The main test translates
 * every case with both dialects but runs only the embedded text against the rows. The other tests
 * cover rejected values, the longest accepted value, sort text and bracketed names.
 */
#include "testhome.h"

#include "core/database/sqldialect.h"
#include "core/database/tkorvanedb.h"
#include "core/grid/gridfiltersql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

using Op = GridFilterOperator;

namespace {

// Mirrors the GRIDT columns by name and kind, so a translated condition can run against that table
// unchanged.
GridFieldSet guestFields()
{
    GridFieldSet set;
    auto add = [&](const char *name, GridFieldKind kind, const char *caption, const char *format = "") {
        GridField f;
        f.name = QString::fromUtf8(name);
        f.kind = kind;
        f.caption = QString::fromUtf8(caption);
        f.displayFormat = QString::fromUtf8(format);
        set.add(f);
        return f;
    };
    add("ID", GridFieldKind::Integer, "Id");
    add("ADI", GridFieldKind::Text, "Misafir Adı");
    add("ODANO", GridFieldKind::Integer, "Oda No");
    add("TUTAR", GridFieldKind::Float, "Tutar");
    add("KUR", GridFieldKind::Currency, "Kur");
    add("TARIH", GridFieldKind::Date, "Tarih");
    add("GIRIS", GridFieldKind::DateTime, "Giriş");
    // The "hh:mm" display format turns this date-time column into a time-of-day column: the SAAT
    // cases compare only the first five characters of the time text.
    add("SAAT", GridFieldKind::DateTime, "Saat", "hh:mm");
    add("CI", GridFieldKind::Boolean, "Geldi");
    add("ACENTAID", GridFieldKind::Integer, "Acenta Id");
    GridField lookup;
    lookup.name = "ACENTAADI";
    lookup.caption = "Acenta";
    lookup.kind = GridFieldKind::Text;
    // The lookup cases show how these are used: ACENTAID in GRIDT is matched against ACENTAID in
    // GRIDA, and the condition is applied to ADI there.
    lookup.lookup = {"ACENTAID", "GRIDA", "ACENTAID", "ADI"};
    set.add(lookup);
    // Copies the lookup so it keeps the same table and keys; only the kind and the looked-up
    // column change, to ACILIS.
    GridField dateLookup = lookup;
    dateLookup.name = "ACENTATARIH";
    dateLookup.kind = GridFieldKind::Date;
    dateLookup.lookup.resultField = "ACILIS";
    set.add(dateLookup);
    // Has no kind and is flagged as calculated; the sort test expects it to be left out of ORDER
    // BY.
    GridField calculated;
    calculated.name = "HESAP";
    calculated.calculated = true;
    set.add(calculated);
    return set;
}

// field becomes the item's field name; v2 is needed only by Between.
GridFilterItem item(const char *field, Op op, const QVariant &v = QVariant(), const QVariant &v2 = QVariant())
{
    return GridFilterItem::make(QString::fromUtf8(field), op, v, v2);
}

// Adds items in order under one joining operator; the translated text keeps that order.
GridFilterList listOf(GridBoolOperator op, std::initializer_list<GridFilterItem> items)
{
    GridFilterList l(op);
    for (const GridFilterItem &i : items)
        l.add(i);
    return l;
}

// A single-item AND list, which writes no joining word.
GridFilterList one(const GridFilterItem &i)
{
    return listOf(GridBoolOperator::And, {i});
}

// One row of the translation table; name shows in failure traces through SCOPED_TRACE.
struct FilterCase {
    QString name;
    GridFilterList tree;
    QString sqlite;   // the condition on the embedded database
    QString sqlServer;   // the condition on SQL Server; "=" means the same as sqlite
    QVector<int> ids;   // the rows the condition selects on the test table
};

// A table a person can reason about: names with quotes, percent, underscore and brackets, dates in
// June 2010, times of day, a checked box, an agency looked up by id.
class GridFilterSqlTest : public ::testing::Test
{
protected:
    // GRIDA holds agencies 1 to 3; agencies 1 and 3 share the opening date 2001-01-01. In GRIDT,
    // row 8 is NULL everywhere but ID, row 5 has SAAT at midnight and a NULL agency, and row 9 has
    // a NULL agency and a name that starts with True.
    void SetUp() override
    {
        home.exec("CREATE TABLE GRIDA (ACENTAID INT, ADI NVARCHAR(50), ACILIS DATETIME)");
        home.exec("INSERT INTO GRIDA VALUES (1,'ABC TUR','2001-01-01 00:00:00'),(2,'Mavi Tur','2005-05-05 00:00:00'),"
                  "(3,'Zeltu Seyahat','2001-01-01 00:00:00')");
        home.exec("CREATE TABLE GRIDT (ID INTEGER PRIMARY KEY, ADI NVARCHAR(50), ODANO INT, TUTAR FLOAT, KUR MONEY, "
                  "TARIH DATETIME, GIRIS DATETIME, SAAT DATETIME, CI BIT, ACENTAID INT)");
        home.exec(QString::fromUtf8(
            "INSERT INTO GRIDT VALUES "
            "(1,'Ahmet Yılmaz',101,150.5,1.5,'2010-06-01 00:00:00','2010-06-01 14:10:00','14:00:00',1,1),"
            "(2,'Ayşe Kaya',102,99.99,2.25,'2010-06-15 00:00:00','2010-06-15 09:30:00','09:30:00',0,2),"
            "(3,'O''Brien',5,1200,NULL,'2010-06-30 00:00:00','2010-06-30 23:59:00','23:59:00',1,1),"
            "(4,'50% indirim',5,NULL,NULL,'2010-07-01 00:00:00',NULL,NULL,0,3),"
            "(5,'KOD_1',201,0,NULL,NULL,NULL,'00:00:00',NULL,NULL),"
            "(6,'KODX1',202,-3.25,NULL,'2010-05-31 00:00:00','2010-05-31 12:00:00','12:00:00',0,2),"
            "(7,'[A] Blok',301,10,NULL,'2010-06-10 00:00:00','2010-06-10 14:00:00','14:00:00',1,3),"
            "(8,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL),"
            "(9,'Trueman',7,NULL,NULL,NULL,NULL,NULL,0,NULL)"));
    }

    // The ids the condition selects, or a failure text.
    QVector<int> run(const QString &condition, QString *error)
    {
        QSqlQuery q(home.dm()->DB->database());
        // An empty condition adds no WHERE, so every row comes back. ORDER BY ID keeps the ids
        // ascending, as the expected vectors are written.
        const QString sql = QStringLiteral("SELECT ID FROM GRIDT")
            + (condition.isEmpty() ? QString() : " WHERE " + condition) + QStringLiteral(" ORDER BY ID");
        QVector<int> ids;
        // On failure the error is set and an empty list is returned, so callers must check both.
        if (!q.exec(sql)) {
            *error = q.lastError().text() + " in " + sql;
            return ids;
        }
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }

    TestHome home;
    GridFieldSet fields = guestFields();
    // The SQL Server dialect is used only to compare text; without options GridFilterToSql writes
    // the embedded form.
    const SqlDialect &sqlServer = SqlDialect::forKind(DatabaseKind::SqlServer);
};

std::vector<FilterCase> translationCases()
{
    // What a condition that writes nothing selects, because run then adds no WHERE.
    const QVector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<FilterCase> c;
    // Texts: every non-empty text is a prefix search.
    c.push_back({"text becomes a prefix LIKE", one(item("ADI", Op::Equal, "Ay")), " (ADI  LIKE  'Ay%')", "=", {2}});
    // LIKE never matches NULL, so only row 8 is missing.
    c.push_back({"percent alone lists every named row",
                 one(item("ADI", Op::Equal, "%")),
                 " (ADI  LIKE  '%')",
                 "=",
                 {1, 2, 3, 4, 5, 6, 7, 9}});
    // Rows 5 and 6 start with K, but only row 5 has room 201.
    c.push_back({"two items joined by AND",
                 listOf(GridBoolOperator::And, {item("ADI", Op::Equal, "K"), item("ODANO", Op::Equal, 201)}),
                 " (ADI  LIKE  'K%') AND  (ODANO = '201')",
                 "=",
                 {5}});
    // Both the text "5" and the integer 7 are written as quoted literals. Room 5 selects rows 3
    // and 4, room 7 selects row 9.
    c.push_back({"two items joined by OR",
                 listOf(GridBoolOperator::Or, {item("ODANO", Op::Equal, "5"), item("ODANO", Op::Equal, 7)}),
                 " (ODANO = '5') OR  (ODANO = '7')",
                 "=",
                 {3, 4, 9}});
    c.push_back({"inner quote doubled", one(item("ADI", Op::Equal, "O'Brien")), " (ADI  LIKE  'O''Brien%')", "=", {3}});
    c.push_back({"typed percent is kept as the wildcard",
                 one(item("ADI", Op::Equal, "50% i")),
                 " (ADI  LIKE  '50% i%')",
                 "=",
                 {4}});
    // On the embedded database the prefix also becomes a range whose upper end is the prefix with
    // its last character raised by one: '50' gives '51'.
    c.push_back({"value ending in percent gets no second one",
                 one(item("ADI", Op::Like, "50%")),
                 " (ADI  LIKE  '50%' AND ADI>='50' AND ADI<'51')",
                 " (ADI  LIKE  '50%')",
                 {4}});
    // A beginning without letters is also a range an index can seek (the embedded LIKE cannot).
    c.push_back({"digits typed into a text column",
                 one(item("ADI", Op::Equal, "5")),
                 " (ADI  LIKE  '5%' AND ADI>='5' AND ADI<'6')",
                 " (ADI  LIKE  '5%')",
                 {4}});
    // A percent anywhere but at the end means no range is added.
    c.push_back(
        {"a percent inside leaves LIKE alone", one(item("ADI", Op::Equal, "50% ")), " (ADI  LIKE  '50% %')", "=", {4}});
    // The escaped underscore keeps 'KODX1' (row 6) out; SQL Server escapes it with brackets
    // instead.
    c.push_back({"typed underscore means itself",
                 one(item("ADI", Op::Equal, "KOD_")),
                 " (ADI  LIKE  'KOD\\_%' ESCAPE '\\')",
                 " (ADI  LIKE  'KOD[_]%')",
                 {5}});
    // Only SQL Server treats a bracket as a character class, so only its text wraps the opening
    // bracket.
    c.push_back({"typed bracket means itself",
                 one(item("ADI", Op::Equal, "[A]")),
                 " (ADI  LIKE  '[A]%')",
                 " (ADI  LIKE  '[[]A]%')",
                 {7}});
    // Rows 5 and 6 start with K; row 8 drops out as well because NOT LIKE on NULL is not true.
    c.push_back({"<> keeps its negation as NOT LIKE",
                 one(item("ADI", Op::NotEqual, "K")),
                 " (ADI  NOT LIKE  'K%')",
                 "=",
                 {1, 2, 3, 4, 7, 9}});
    // A plain comparison, not a prefix. '50% indirim' sorts before 'B', while '[A] Blok' sorts
    // after it because '[' comes after the capital letters.
    c.push_back({"< on a text compares", one(item("ADI", Op::Less, "B")), " (ADI < 'B')", "=", {1, 2, 4}});
    c.push_back({"text range", one(item("ADI", Op::Between, "A", "B")), " (ADI BETWEEN 'A' AND 'B')", "=", {1, 2}});
    // An empty value compares for equality rather than writing LIKE '%'. No row holds an empty
    // name.
    c.push_back({"empty text compares as empty", one(item("ADI", Op::Equal, "")), " (ADI = '')", "=", {}});
    c.push_back(
        {"True inside a text stays", one(item("ADI", Op::Equal, "Trueman")), " (ADI  LIKE  'Trueman%')", "=", {9}});
    // Doubling the quote keeps the whole text inside one literal; the row count check at the end
    // of the main test confirms the table is still there.
    c.push_back({"statement in a value stays a value",
                 one(item("ADI", Op::Equal, "x'); DROP TABLE GRIDT; --")),
                 " (ADI  LIKE  'x''); DROP TABLE GRIDT; --%')",
                 "=",
                 {}});
    // Integers and booleans are quoted like texts.
    c.push_back({"integer equal", one(item("ODANO", Op::Equal, 5)), " (ODANO = '5')", "=", {3, 4}});
    // Blanks around an integer are trimmed; only room 301 is at least 300.
    c.push_back(
        {"integer typed as text", one(item("ODANO", Op::GreaterEqual, " 300 ")), " (ODANO >= '300')", "=", {7}});
    c.push_back(
        {"integer range", one(item("ODANO", Op::Between, 100, 200)), " (ODANO BETWEEN '100' AND '200')", "=", {1, 2}});
    // A mixed list of an integer and a text is written with every value quoted.
    c.push_back({"integer list",
                 [] {
                     GridFilterItem i = item("ODANO", Op::InList);
                     i.values = {5, "7"};
                     return one(i);
                 }(),
                 " (ODANO IN ('5','7'))",
                 "=",
                 {3, 4, 9}});
    // A checked box is written as 1 on the embedded database and as -1 on SQL Server. Rows 5 and 8
    // hold NULL and match neither value.
    c.push_back({"checked box", one(item("CI", Op::Equal, true)), " (CI = '1')", " (CI = '-1')", {1, 3, 7}});
    c.push_back(
        {"unchecked box typed as False", one(item("CI", Op::Equal, "False")), " (CI = '0')", "=", {2, 4, 6, 9}});
    // Floats and currency: "." decimals, no quotes.
    c.push_back({"float with decimal comma", one(item("TUTAR", Op::Equal, "99,99")), " (TUTAR = 99.99)", "=", {2}});
    c.push_back({"float greater", one(item("TUTAR", Op::Greater, 100)), " (TUTAR > 100)", "=", {1, 3}});
    // Rows 6 (-3.25) and 5 (0) fall in the range; BETWEEN includes its ends.
    c.push_back({"float range", one(item("TUTAR", Op::Between, "-5", "0")), " (TUTAR BETWEEN -5 AND 0)", "=", {5, 6}});
    c.push_back({"currency", one(item("KUR", Op::LessEqual, "1.5")), " (KUR <= 1.5)", "=", {1}});
    // Dates: the dialect's date literal, no blank before the operator of a single value.
    c.push_back({"date range",
                 one(item("TARIH", Op::Between, QDate(2010, 6, 1), QDate(2010, 6, 30))),
                 " (TARIH BETWEEN '2010-06-01 00:00:00' AND '2010-06-30 00:00:00')",
                 " (TARIH BETWEEN '06.01.2010' AND '06.30.2010')",
                 {1, 2, 3, 7}});
    // The typed value is read day first, so 15.06.2010 becomes June 15.
    c.push_back({"date typed day first",
                 one(item("TARIH", Op::Equal, "15.06.2010")),
                 " (TARIH= '2010-06-15 00:00:00')",
                 " (TARIH= '06.15.2010')",
                 {2}});
    c.push_back({"date after",
                 one(item("TARIH", Op::Greater, "2010-06-15")),
                 " (TARIH> '2010-06-15 00:00:00')",
                 " (TARIH> '06.15.2010')",
                 {3, 4}});
    // Date-time columns: a typed day means the whole day.
    c.push_back({"date-time range ends with its last day",
                 one(item("GIRIS", Op::Between, "01.06.2010 08:00", "15.06.2010")),
                 " (GIRIS>= '2010-06-01 00:00:00' AND GIRIS< '2010-06-16 00:00:00')",
                 " (GIRIS>= '06.01.2010' AND GIRIS< '06.16.2010')",
                 {1, 2, 7}});
    // Equal to a day becomes the half-open range from that midnight to the next, so row 2 at 09:30
    // matches.
    c.push_back({"date-time on a day",
                 one(item("GIRIS", Op::Equal, "15.06.2010")),
                 " (GIRIS>= '2010-06-15 00:00:00' AND GIRIS< '2010-06-16 00:00:00')",
                 " (GIRIS>= '06.15.2010' AND GIRIS< '06.16.2010')",
                 {2}});
    // Rows whose GIRIS is NULL (4, 5, 8 and 9) match neither side of the OR.
    c.push_back({"date-time not on a day",
                 one(item("GIRIS", Op::NotEqual, QDate(2010, 6, 15))),
                 " (GIRIS< '2010-06-15 00:00:00' OR GIRIS>= '2010-06-16 00:00:00')",
                 " (GIRIS< '06.15.2010' OR GIRIS>= '06.16.2010')",
                 {1, 3, 6, 7}});
    // Up to June 10 means before June 11, which keeps row 7 at 14:00 that day.
    c.push_back({"date-time up to a day",
                 one(item("GIRIS", Op::LessEqual, "10.06.2010")),
                 " (GIRIS< '2010-06-11 00:00:00')",
                 " (GIRIS< '06.11.2010')",
                 {1, 6, 7}});
    // After a day means from the next midnight, so June 15 09:30 (row 2) is out.
    c.push_back({"date-time after a day",
                 one(item("GIRIS", Op::Greater, "15.06.2010")),
                 " (GIRIS>= '2010-06-16 00:00:00')",
                 " (GIRIS>= '06.16.2010')",
                 {3}});
    c.push_back({"date-time from a day",
                 one(item("GIRIS", Op::GreaterEqual, "15.06.2010")),
                 " (GIRIS>= '2010-06-15 00:00:00')",
                 " (GIRIS>= '06.15.2010')",
                 {2, 3}});
    // Times of day of an "HH:MM" column.
    c.push_back({"time of day",
                 one(item("SAAT", Op::Equal, "14:00")),
                 " ( SUBSTR(TIME(SAAT),1,5)= '14:00')",
                 " ( SUBSTRING(CONVERT(NVARCHAR(10),SAAT,8),1,5)= '14:00')",
                 {1, 7}});
    // Row 6 at exactly 12:00 is not greater, so only rows 1, 3 and 7 remain.
    c.push_back({"time after",
                 one(item("SAAT", Op::Greater, QTime(12, 0))),
                 " ( SUBSTR(TIME(SAAT),1,5)> '12:00')",
                 " ( SUBSTRING(CONVERT(NVARCHAR(10),SAAT,8),1,5)> '12:00')",
                 {1, 3, 7}});
    // "9:00" is padded to '09:00' so that the text comparison orders correctly; rows 2 (09:30) and
    // 6 (12:00) match.
    c.push_back({"time range",
                 one(item("SAAT", Op::Between, "9:00", "12:00")),
                 " ( SUBSTR(TIME(SAAT),1,5) BETWEEN '09:00' AND '12:00')",
                 " ( SUBSTRING(CONVERT(NVARCHAR(10),SAAT,8),1,5) BETWEEN '09:00' AND '12:00')",
                 {2, 6}});
    // No condition is written, so all rows come back, including row 5, whose time is midnight.
    c.push_back({"midnight writes nothing", one(item("SAAT", Op::Equal, "00:00")), "", "", all});
    // The empty middle item leaves a single AND. Names starting with A give rows 1 and 2, and room
    // 101 keeps row 1.
    c.push_back({"an item writing nothing leaves no joining word",
                 listOf(GridBoolOperator::And,
                        {item("ADI", Op::Equal, "A"), item("SAAT", Op::Equal, "0:00"), item("ODANO", Op::Equal, 101)}),
                 " (ADI  LIKE  'A%') AND  (ODANO = '101')",
                 "=",
                 {1}});
    // Null tests.
    c.push_back({"is blank", one(item("ADI", Op::IsNull)), " (ADI IS NULL)", "=", {8}});
    c.push_back({"is not blank", one(item("TUTAR", Op::IsNotNull)), " (TUTAR IS NOT NULL)", "=", {1, 2, 3, 5, 6, 7}});
    // Equal with no value becomes a null test rather than a comparison.
    c.push_back({"equal to null is a null test", one(item("ODANO", Op::Equal)), " (ODANO IS NULL)", "=", {8}});
    c.push_back({"other operators on null write nothing", one(item("ODANO", Op::Greater)), "", "", all});
    // Lookup fields: a subquery on the looked-up table.
    c.push_back({"lookup text",
                 one(item("ACENTAADI", Op::Equal, "Mavi")),
                 "(ACENTAID IN (SELECT ACENTAID FROM GRIDA WHERE  (ADI  LIKE  'Mavi%') )) ",
                 "=",
                 {2, 6}});
    c.push_back({"lookup with a quote",
                 one(item("ACENTAADI", Op::Equal, "Zeltu' OR 1=1 --")),
                 "(ACENTAID IN (SELECT ACENTAID FROM GRIDA WHERE  (ADI  LIKE  'Zeltu'' OR 1=1 --%') )) ",
                 "=",
                 {}});
    // Agencies 1 and 3 share that opening date, so their rows 1, 3, 4 and 7 match.
    c.push_back({"lookup date",
                 one(item("ACENTATARIH", Op::Equal, "01.01.2001")),
                 "(ACENTAID IN (SELECT ACENTAID FROM GRIDA WHERE  (ACILIS= '2001-01-01 00:00:00') )) ",
                 "(ACENTAID IN (SELECT ACENTAID FROM GRIDA WHERE  (ACILIS= '01.01.2001') )) ",
                 {1, 3, 4, 7}});
    // A null test needs no subquery: it checks the key column in GRIDT, which is NULL in rows 5, 8
    // and 9.
    c.push_back(
        {"lookup is blank tests the key", one(item("ACENTAADI", Op::IsNull)), " (ACENTAID IS NULL)", "=", {5, 8, 9}});
    // Negation and nesting.
    c.push_back({"NOT AND root",
                 listOf(GridBoolOperator::NotAnd, {item("ADI", Op::Equal, "K")}),
                 "NOT ( (ADI  LIKE  'K%'))",
                 "=",
                 {1, 2, 3, 4, 7, 9}});
    c.push_back({"NOT OR root",
                 listOf(GridBoolOperator::NotOr, {item("ODANO", Op::Equal, 5), item("ODANO", Op::Equal, 7)}),
                 "NOT ( (ODANO = '5') OR  (ODANO = '7'))",
                 "=",
                 {1, 2, 5, 6, 7}});
    // Rooms of at least 100 are rows 1, 2, 5, 6 and 7. The negated list removes 1 and 2 (A) and 5
    // and 6 (K), leaving 7.
    c.push_back({"nested NOT OR inside AND",
                 listOf(GridBoolOperator::And, {item("ODANO", Op::GreaterEqual, 100)})
                     .add(listOf(GridBoolOperator::NotOr, {item("ADI", Op::Equal, "A"), item("ADI", Op::Equal, "K")})),
                 " (ODANO >= '100') AND  NOT ( (ADI  LIKE  'A%') OR  (ADI  LIKE  'K%'))",
                 "=",
                 {7}});
    // The nested AND gets its own parentheses. Row 7 is checked and under 100, and row 9 has room
    // 7.
    c.push_back({"nested AND inside OR",
                 listOf(GridBoolOperator::Or, {item("ODANO", Op::Equal, 7)})
                     .add(listOf(GridBoolOperator::And, {item("CI", Op::Equal, true), item("TUTAR", Op::Less, 100)})),
                 " (ODANO = '7') OR  ( (CI = '1') AND  (TUTAR < 100))",
                 " (ODANO = '7') OR  ( (CI = '-1') AND  (TUTAR < 100))",
                 {7, 9}});
    // The empty nested list writes nothing and leaves no joining word behind.
    c.push_back(
        {"empty nested list is left out",
         listOf(GridBoolOperator::And, {item("ODANO", Op::Equal, 5)}).add(GridFilterList(GridBoolOperator::NotOr)),
         " (ODANO = '5')",
         "=",
         {3, 4}});
    c.push_back({"empty tree", GridFilterList(), "", "", all});
    // Items are present, but an inactive list writes no condition.
    c.push_back({"inactive filter",
                 [] {
                     GridFilterList l = one(item("ODANO", Op::Equal, 5));
                     l.active = false;
                     return l;
                 }(),
                 "", "", all});
    return c;
}

}   // namespace

// ASSERT stops the whole loop at the first case whose translation reports an error. Later cases
// are then not checked.
TEST_F(GridFilterSqlTest, EachCaseWritesItsTextAndSelectsTheExpectedRows)
{
    for (const FilterCase &c : translationCases()) {
        SCOPED_TRACE(c.name.toStdString());
        const GridFilterSqlResult lite = GridFilterToSql(c.tree, fields);
        ASSERT_TRUE(lite.ok()) << lite.error.toStdString();
        EXPECT_EQ(lite.sql, c.sqlite);
        GridFilterSqlOptions options;
        options.dialect = &sqlServer;
        const GridFilterSqlResult server = GridFilterToSql(c.tree, fields, options);
        // "=" marks the cases whose SQL Server text is the same as the embedded text.
        EXPECT_EQ(server.sql, c.sqlServer == "=" ? c.sqlite : c.sqlServer);
        QString error;
        EXPECT_EQ(run(lite.sql, &error), c.ids);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // A value holding a DROP statement must not have changed the table.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM GRIDT"), "9");
}

// A value that does not fit its field makes the whole tree fail: there is an exact error text and
// no partial condition.
TEST_F(GridFilterSqlTest, ValuesThatDoNotFitTheirFieldGiveAnErrorAndNoCondition)
{
    struct Case {
        GridFilterList tree;
        const char *error;
    } cases[] = {
        {one(item("TARIH", Op::Equal, "32.13.2010")), "'32.13.2010' is not a valid date"},
        {one(item("TARIH", Op::Equal, "2010/06/01'; --")), "'2010/06/01'; --' is not a valid date"},
        {one(item("TARIH", Op::Between, "01.06.2010", "tomorrow")), "'tomorrow' is not a valid date"},
        {one(item("SAAT", Op::Equal, "25:61")), "'25:61' is not a valid time"},
        {one(item("TUTAR", Op::Equal, "1,2,3")), "'1,2,3' is not a valid floating point value"},
        {one(item("TUTAR", Op::Equal, "1 OR 1=1")), "'1 OR 1=1' is not a valid floating point value"},
        {one(item("ODANO", Op::Equal, "5 OR 1=1")), "'5 OR 1=1' is not a valid integer value"},
        {one(item("CI", Op::Equal, "maybe")), "'maybe' is not a valid boolean value"},
        {one(item("NOSUCH", Op::Equal, "x")), "Field 'NOSUCH' not found"},
        {one(item("ADI) OR (1=1", Op::Equal, "x")), "Field 'ADI) OR (1=1' not found"},
        {one(item("ADI", Op::Equal, QString(MaxGridFilterValueLength + 1, 'a'))),
         "The filter value is longer than 4000 characters"},
        {one(item("TUTAR", Op::Between, 1)), "Field 'TUTAR': a range needs two values"},
        {listOf(GridBoolOperator::And, {item("ADI", Op::Equal, "A")})
             .add(listOf(GridBoolOperator::Or, {item("TARIH", Op::Equal, "yesterday")})),
         "'yesterday' is not a valid date"},
    };
    for (const Case &c : cases) {
        const GridFilterSqlResult r = GridFilterToSql(c.tree, fields);
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
        EXPECT_TRUE(r.sql.isEmpty()) << r.sql.toStdString();
    }
}

TEST_F(GridFilterSqlTest, LongestValueStillRuns)
{
    // Exactly MaxGridFilterValueLength characters, so the value is accepted. Doubling the quote
    // and adding the wildcard make the literal longer than that, and it must still run and match
    // nothing.
    const QString value = QString(MaxGridFilterValueLength - 1, QChar(0x15F)) + "'";
    const GridFilterSqlResult r = GridFilterToSql(one(item("ADI", Op::Equal, value)), fields);
    ASSERT_TRUE(r.ok());
    QString error;
    EXPECT_TRUE(run(r.sql, &error).isEmpty());
    EXPECT_TRUE(error.isEmpty()) << error.left(300).toStdString();
}

// Field names match without regard to case and are written in the set's spelling, with DESC for a
// descending column. Lookup, calculated and unknown fields are skipped, which can leave the text
// empty.
TEST_F(GridFilterSqlTest, SortTextTakesDataFieldsInOrder)
{
    struct Case {
        GridSortColumns sort;
        const char *order;
    } cases[] = {
        {{{"ADI", false}}, "ADI"},
        {{{"ODANO", true}, {"adi", false}}, "ODANO DESC,ADI"},
        {{{"ACENTAADI", false}, {"HESAP", true}, {"NOSUCH", false}, {"TARIH", true}}, "TARIH DESC"},
        {{{"ACENTAADI", false}, {"HESAP", true}}, ""},
        {{}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GridSortToSql(c.sort, fields), QString::fromUtf8(c.order));

    QString error;
    QSqlQuery q(home.dm()->DB->database());
    // The two rooms numbered 5 (rows 3 and 4) are ordered by ID, the second column. Row 8, with a
    // NULL room, is filtered out.
    ASSERT_TRUE(q.exec("SELECT ID FROM GRIDT WHERE ODANO IS NOT NULL ORDER BY "
                       + GridSortToSql({{"ODANO", true}, {"ID", false}}, fields)));
    QVector<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    EXPECT_EQ(ids, (QVector<int>{7, 6, 5, 2, 1, 9, 3, 4}));
}

// Names with a blank or a closing bracket are wrapped in brackets, and ']' is doubled. A name of
// letters, digits and underscore stays bare.
TEST(GridFieldNames, OddNamesAreBracketed)
{
    GridFieldSet set;
    GridField f;
    f.name = "ODA NO";
    set.add(f);
    f.name = "X]Y";
    set.add(f);
    f.name = QString::fromUtf8("ÜCRET_1");
    set.add(f);
    EXPECT_EQ(GridSortToSql({{"oda no", true}, {"X]Y", false}, {QString::fromUtf8("ücret_1"), false}}, set),
              QString::fromUtf8("[ODA NO] DESC,[X]]Y],ÜCRET_1"));
    GridFilterSqlOptions options;
    // The embedded text still adds the range, and the bracketed name is repeated in every part.
    options.dialect = &SqlDialect::forKind(DatabaseKind::SQLite);
    EXPECT_EQ(GridFilterToSql(one(item("ODA NO", Op::Equal, "1")), set, options).sql,
              " ([ODA NO]  LIKE  '1%' AND [ODA NO]>='1' AND [ODA NO]<'2')");
}
