/*
 * Checks the literal helpers: quoting text, writing floats, and building branch and LIKE filters
 * from comma lists, on each database kind where the form differs.
 */
#include "testhome.h"

#include "core/database/sqldialect.h"
#include "core/database/sqlliterals.h"

TEST(SqlLiterals, QuoteAndFloat)
{
    EXPECT_EQ(SqlQuote("O'Neil"), "'O''Neil'");
    EXPECT_EQ(SqlQuote(""), "''");
    EXPECT_EQ(SqlQuote("a''b"), "'a''''b'");
    EXPECT_EQ(SqlQuote(QStringLiteral("Şükrü'nün")), QStringLiteral("'Şükrü''nün'"));
    EXPECT_EQ(SqlFloat(12.5), "12.5");
    EXPECT_EQ(SqlFloat(-0.25), "-0.25");
    // Fifteen significant digits are kept.
    EXPECT_EQ(SqlFloat(1.0 / 3.0), "0.333333333333333");
    // A whole number prints without a decimal point.
    EXPECT_EQ(SqlFloat(100), "100");
}

TEST(SqlLiterals, BranchFilter)
{
    struct Case {
        const char *list;
        const char *expected;
    } branch[] = {
        {",A,B,", " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A','B') )) "},
        {"A", " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A') )) "},
        {",", " 1=1 "},
        {"", " 1=1 "},
        // A quote in a code stays inside its literal.
        {",A',B,", " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A''','B') )) "},
    };
    // Leading and trailing commas are optional. An empty list, or one holding only a comma,
    // filters nothing with 1=1.
    for (const Case &c : branch)
        EXPECT_EQ(BranchFilter(QString::fromUtf8(c.list)), QString::fromUtf8(c.expected)) << c.list;
}

TEST(SqlLiterals, LikeListInEachDialect)
{
    const SqlDialect &server = SqlDialect::forKind(DatabaseKind::SqlServer);
    const SqlDialect &file = SqlDialect::forKind(DatabaseKind::SQLite);
    // An empty list gives no condition. Otherwise each code must appear between commas, and rows
    // with no code also pass, through the kind's own null function.
    EXPECT_EQ(LikeList(server, "", "SKODU"), "");
    EXPECT_EQ(LikeList(server, ",A,B,", "SKODU"),
              "(SKODU LIKE '%,A,%') OR (SKODU LIKE '%,B,%') OR  ISNULL(SKODU,'')=''");
    EXPECT_EQ(LikeList(file, ",O'N,", "SKODU"), "(SKODU LIKE '%,O''N,%') OR  IFNULL(SKODU,'')=''");
}
