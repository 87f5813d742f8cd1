// The statement of a query report: conditions after each WHERE (outside quotes and names), typed
// values that must parse, quoted text, the statement's replacements kept off the values, the
// refusals, the order and group fields.
#include "testhome.h"

#include "core/reports/querystatement.h"

namespace {

// The field line holds TARIH marked D, TUTAR with a ~2 prefix marked N, ADI, ODA and a [#] field.
// [BASLIK] sits outside the braces; OfferedFields includes it only when its second argument is
// true.
const QStringList Template = {QStringLiteral("Gece Listesi"),
                              QStringLiteral("{[TARIH:D  ][~2TUTAR:N ][ADI     ][ODA  ][#]}"),
                              QStringLiteral("[BASLIK]")};

// Requests are built for SQL Server. Dates are entered day first and written month first, so
// "01.06.2010" becomes '06.01.2010'. BUGUN in the statement becomes the program date literal.
QueryReportRequest request(const QString &statement, const QVector<ReportCondition> &conditions)
{
    QueryReportRequest r;
    r.statement = statement;
    r.templateLines = Template;
    r.conditions = conditions;
    r.sqlServer = true;
    r.dateLiteral = [](const QDate &d) {
        return QStringLiteral("'") + d.toString(QStringLiteral("MM.dd.yyyy")) + QLatin1Char('\'');
    };
    r.programDateLiteral = QStringLiteral("'03.05.2026'");
    return r;
}

// Each condition is put right after each WHERE, followed by AND and the statement's own condition.
// Two bounds give BETWEEN, only the first gives >=, only the last gives <=. A single quote in a
// value is doubled. For a field marked N, "1,5" becomes an unquoted 1.5. A WHERE inside quotes or
// brackets is skipped. A statement without WHERE is returned unchanged.
TEST(QueryStatement, ConditionsGoAfterEachWhere)
{
    struct Case {
        const char *name;
        QString statement;
        QVector<ReportCondition> conditions;
        QString sql;
    } cases[] = {
        {"date range",
         "SELECT * FROM FOLYO WHERE DURUM=1",
         {{"TARIH", "01.06.2010", "30.06.2010"}},
         "SELECT * FROM FOLYO WHERE TARIH   BETWEEN '06.01.2010' AND '06.30.2010'   AND DURUM=1"},
        {"only the first value",
         "SELECT * FROM T WHERE 1=1",
         {{"ADI", "Ali", ""}},
         "SELECT * FROM T WHERE ADI   >= 'Ali'   AND 1=1"},
        {"only the last value",
         "SELECT * FROM T WHERE 1=1",
         {{"ADI", "", "Veli"}},
         "SELECT * FROM T WHERE ADI   <= 'Veli'   AND 1=1"},
        {"quotes in a value stay inside its literal",
         "SELECT * FROM T WHERE 1=1",
         {{"ADI", "O'Brien \"x\" *'", ""}},
         "SELECT * FROM T WHERE ADI   >= 'O''Brien \"x\" *'''   AND 1=1"},
        {"a number with a decimal comma",
         "SELECT * FROM T WHERE 1=1",
         {{"TUTAR", "1,5", ""}},
         "SELECT * FROM T WHERE TUTAR   >= 1.5   AND 1=1"},
        {"lowercase where, subquery, and a WHERE inside a quoted text and a name",
         "select * from T where X IN (SELECT X FROM U Where 1=1) AND Y<>'WHERE' AND [WHERE]=1",
         {{"ADI", "A", "B"}},
         "select * from T where ADI   BETWEEN 'A' AND 'B'   AND X IN (SELECT X FROM U Where ADI   BETWEEN 'A' AND 'B'  "
         " "
         "AND 1=1) AND Y<>'WHERE' AND [WHERE]=1"},
        {"two rows joined, one by its hidden Veya",
         "SELECT * FROM T WHERE 1=1",
         {{"ADI", "A", ""}, {"ODA", "", "105", true}},
         "SELECT * FROM T WHERE ADI   >= 'A'    OR  ODA   <= '105'   AND 1=1"},
        {"no WHERE: no conditions", "SELECT * FROM T", {{"ADI", "A", ""}}, "SELECT * FROM T"},
        {"an alias stands for its expression",
         "SELECT F.ODANO AS ODA, F.AD AS ADI FROM FOLYO F WHERE 1=1",
         {{"ODA", "101", "102"}},
         "SELECT F.ODANO AS ODA, F.AD AS ADI FROM FOLYO F WHERE F.ODANO   BETWEEN '101' AND '102'   AND 1=1"},
        {"the statement's replacements, not the values'",
         "SELECT * FROM T WHERE TARIH=BUGUN AND ADI LIKE \"A*\"",
         {{"ADI", "\"q\"", ""}},
         "SELECT * FROM T WHERE ADI   >= '\"q\"'   AND TARIH='03.05.2026' AND ADI LIKE 'A%'"},
    };
    // SCOPED_TRACE labels any failure with the case's name, because all cases share the same
    // assertions.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QueryReportStatement s = BuildQueryReportStatement(request(c.statement, c.conditions));
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        EXPECT_EQ(s.sql, c.sql);
    }
}

// Each case must fail with exactly this message. The USER and config tables are refused whether
// bracketed or lowercase, and a ';' batch is refused in the statement and in the extra condition
// alike. The extra condition is also searched for refused tables. Values are checked against the
// field's type mark, and a date such as 31.02 is refused. A field must be a plain name.
TEST(QueryStatement, RefusalsAndTheirMessages)
{
    struct Case {
        const char *name;
        QString statement;
        QVector<ReportCondition> conditions;
        QString extra;
        QString message;
    } cases[] = {
        {"the users table", "SELECT * FROM [USER] WHERE 1=1", {}, "", "Bu tablolarla rapor alinamaz"},
        {"the settings table", "select * from config", {}, "", "Bu tablolarla rapor alinamaz"},
        {"a batch", "SELECT * FROM T WHERE 1=1; DELETE FROM T", {}, "", "Raporun SQL'i tek bir komut olmalıdır"},
        {"a batch in the extra condition",
         "SELECT * FROM T WHERE 1=1",
         {},
         "AND 1=1; DROP TABLE T",
         "Raporun SQL'i tek bir komut olmalıdır"},
        {"the users table through the extra condition",
         "SELECT * FROM T WHERE 1=1",
         {},
         "AND X IN (SELECT KODU FROM [USER])",
         "Bu tablolarla rapor alinamaz"},
        {"not a number",
         "SELECT * FROM T WHERE 1=1",
         {{"TUTAR", "1 OR 1=1", ""}},
         "",
         "1 OR 1=1 geçerli bir sayı değil"},
        {"not a date",
         "SELECT * FROM T WHERE 1=1",
         {{"TARIH", "31.02.2026", ""}},
         "",
         "31.02.2026 geçerli bir tarih değil"},
        {"a field that is not a name",
         "SELECT * FROM T WHERE 1=1",
         {{"ADI=1 OR ADI", "x", ""}},
         "",
         "Koşul alanı geçersiz: ADI=1 OR ADI"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QueryReportRequest r = request(c.statement, c.conditions);
        r.extraCondition = c.extra;
        const QueryReportStatement s = BuildQueryReportStatement(r);
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.error, c.message);
    }
}

// The order field replaces the statement's own ORDER BY. conditionsText lists each condition as
// field, from, " .. ", to and a comma, so an empty last bound leaves "1 .. ,".
TEST(QueryStatement, OrderAndGroupFields)
{
    QueryReportRequest r = request("SELECT * FROM T WHERE 1=1 ORDER BY ADI DESC", {{"ODA", "1", ""}});
    r.orderField = QStringLiteral("ODA");
    QueryReportStatement s = BuildQueryReportStatement(r);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.sql, QStringLiteral("SELECT * FROM T WHERE ODA   >= '1'   AND 1=1 ORDER BY ODA"));
    EXPECT_EQ(s.conditionsText, QStringLiteral(" Koşullar : ODA: 1 .. , "));

    // With a group field, ORDER BY lists the group field first and then the order field.
    r.groupField = QStringLiteral("ADI");
    s = BuildQueryReportStatement(r);
    ASSERT_TRUE(s.ok);
    EXPECT_TRUE(s.sql.endsWith(QStringLiteral(" ORDER BY ADI,ODA")));
    // The group marker moves to the group field; the line keeps its width.
    EXPECT_EQ(s.templateLines.at(1), QStringLiteral("{[TARIH:D  ][~2TUTAR:N ][^ADI    ][ODA  ][#]}"));
    // A SELECT is marked as a query and has SQL. An UPDATE is built but not marked as a query.
    EXPECT_FALSE(s.isQuery && s.sql.isEmpty());
    EXPECT_TRUE(s.isQuery);
    EXPECT_FALSE(BuildQueryReportStatement(request("UPDATE T SET A=1 WHERE 1=1", {})).isQuery);
}

// FieldTypeMark gives a null QChar for a field without a mark. ParseConditionOption reads
// FIELD=FROM..TO: either bound may be empty, a single value sets both bounds, and an empty field
// name fails. IsSingleQuery allows leading spaces and lowercase and ignores a ';' inside quotes,
// but refuses anything that is not a SELECT.
TEST(QueryStatement, ReportFileFieldsAndConditionOptions)
{
    EXPECT_EQ(OfferedFields(Template), (QStringList{"TARIH", "TUTAR", "ADI", "ODA"}));
    EXPECT_EQ(OfferedFields(Template, true), (QStringList{"TARIH", "TUTAR", "ADI", "ODA", "BASLIK"}));
    EXPECT_EQ(FieldTypeMark(Template, "TARIH"), QChar('D'));
    EXPECT_EQ(FieldTypeMark(Template, "TUTAR"), QChar('N'));
    EXPECT_TRUE(FieldTypeMark(Template, "ADI").isNull());
    bool ok = false;
    ReportCondition c = ParseConditionOption("TARIH=01.03.2026..05.03.2026", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.field, "TARIH");
    EXPECT_EQ(c.from, "01.03.2026");
    EXPECT_EQ(c.to, "05.03.2026");
    c = ParseConditionOption("ODA=..105", &ok);
    EXPECT_TRUE(c.from.isEmpty());
    EXPECT_EQ(c.to, "105");
    c = ParseConditionOption("ODA=101", &ok);
    EXPECT_EQ(c.from, "101");
    EXPECT_EQ(c.to, "101");
    ParseConditionOption("=1", &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(IsSingleQuery("  select 1"));
    EXPECT_FALSE(IsSingleQuery("SELECT 1; DELETE FROM T"));
    EXPECT_TRUE(IsSingleQuery("SELECT ';' FROM T"));
    EXPECT_FALSE(IsSingleQuery("DELETE FROM T"));
}

}   // namespace
