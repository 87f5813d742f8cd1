/*
 * Checks the SELECT text a TDDSet composes from its table, filter, user filter, branch filter,
 * order, top, column, option and distinct properties, first on datasets with no database and then
 * on the test home's file database. The cases run table-driven, each on a fresh dataset, and
 * TableNameFind is checked against both CommandText and eTableName. The last test follows
 * CommandText through open, close and reopen: the composed text is cleared on close unless
 * eNotClrCT is set, and a given text is used once.
 */
#include "testhome.h"

#include "core/dataset/tddset.h"
#include "core/database/tkorvanedb.h"

// The SELECT a dataset composes from its properties, in SQL Server's text (no central data module:
// the dataset has no connection to take a dialect from).
struct ComposeCase {
    const char *what;
    const char *table;
    const char *filter;
    const char *userFilter;
    const char *branchFilter;
    const char *order;
    const char *top;
    const char *columns;
    // Empty braces mean no option; foNotUseSubeFilter drops the branch filter, and foNotUseFilter
    // drops eFilter while the user filter stays.
    TDDSet::FilterOptions options;
    bool distinct;
    const char *expected;
};

// Expected texts are matched exactly, spaces included: without TOP two spaces follow SELECT, each
// filter gets its own parentheses, they are joined by '  AND  ' and the whole is wrapped once
// more, a blank filter is dropped, ORDER BY leaves a trailing space, and a 30-character table name
// is bracketed while a 31-character one is not.
static const ComposeCase kCases[] = {
    {"rooms example",
     "ODALAR",
     "DURUM=1",
     "",
     "SUBEID=3",
     "ODANO",
     "",
     "",
     {},
     false,
     "SELECT  * FROM [ODALAR] WHERE ( (DURUM=1)  AND  (SUBEID=3) ) ORDER BY ODANO "},
    {"no filters, no order", "T", "", "", "", "", "", "", {}, false, "SELECT  * FROM [T]"},
    {"blank filter ignored", "T", "   ", "", "", "", "", "", {}, false, "SELECT  * FROM [T]"},
    {"branch filter switched off", "T", "", "", "SUBEID=3", "", "", "", TDDSet::foNotUseSubeFilter, false,
     "SELECT  * FROM [T]"},
    {"top with columns", "T", "", "", "", "", "10", "A,B", {}, false, "SELECT TOP 10 A,B FROM [T]"},
    {"top without columns", "T", "", "", "", "", "5", "", {}, false, "SELECT TOP 5  * FROM [T]"},
    {"user filter alone", "T", "", "A=1", "", "", "", "", {}, false, "SELECT  * FROM [T] WHERE ( (A=1) )"},
    {"all three, untrimmed",
     "T",
     " X=1 ",
     "Y=2",
     "Z=3",
     "",
     "",
     "",
     {},
     false,
     "SELECT  * FROM [T] WHERE ( ( X=1 )  AND  (Y=2)  AND  (Z=3) )"},
    {"form filter switched off", "T", "X=1", "Y=2", "", "", "", "", TDDSet::foNotUseFilter, false,
     "SELECT  * FROM [T] WHERE ( (Y=2) )"},
    {"distinct", "T", "", "", "", "A", "", "A", {}, true, "SELECT DISTINCT A FROM [T] ORDER BY A "},
    {"30 characters bracketed",
     "ABCDEFGHIJABCDEFGHIJABCDEFGHIJ",
     "",
     "",
     "",
     "",
     "",
     "",
     {},
     false,
     "SELECT  * FROM [ABCDEFGHIJABCDEFGHIJABCDEFGHIJ]"},
    {"31 characters as they are",
     "ABCDEFGHIJABCDEFGHIJABCDEFGHIJK",
     "",
     "",
     "",
     "",
     "",
     "",
     {},
     false,
     "SELECT  * FROM ABCDEFGHIJABCDEFGHIJABCDEFGHIJK"},
};

TEST(Compose, SqlServerTexts)
{
    for (const ComposeCase &c : kCases) {
        // A fresh dataset per case keeps properties from leaking between cases.
        TDDSet ds;
        ds.eTableName = QString::fromLatin1(c.table);
        ds.eFilter = QString::fromLatin1(c.filter);
        ds.eFilterUser = QString::fromLatin1(c.userFilter);
        ds.eFilterSube = QString::fromLatin1(c.branchFilter);
        ds.eOrder = QString::fromLatin1(c.order);
        ds.eTop = QString::fromLatin1(c.top);
        ds.eColumns = QString::fromLatin1(c.columns);
        ds.eFilterOptions = c.options;
        ds.eDistinct = c.distinct;
        EXPECT_EQ(ds.ComposeSelect(), QString::fromLatin1(c.expected)) << c.what;
    }
}

TEST(Compose, TableNameFind)
{
    TDDSet ds;
    ds.CommandText = QStringLiteral("select KODU from Odalar where X=1");
    EXPECT_EQ(ds.TableNameFind(), QStringLiteral("Odalar"));
    ds.CommandText = QStringLiteral("SELECT * FROM RES");
    EXPECT_EQ(ds.TableNameFind(), QStringLiteral("RES"));
    ds.CommandText = QStringLiteral("SELECT 1");
    EXPECT_EQ(ds.TableNameFind(), QString());
    // With eTableName set, the name comes from it, even though CommandText has no FROM.
    ds.eTableName = QStringLiteral("ODALAR");
    EXPECT_EQ(ds.TableNameFind(), QStringLiteral("ODALAR"));
}

// On the file database the limit is written as LIMIT, and the composed text runs.
TEST(Compose, SqliteLimitRunsAndCommandTextFollowsClose)
{
    TestHome home;
    TDDSet ds(home.dm()->DB);
    ds.eTableName = QStringLiteral("ODALAR");
    ds.eTop = QStringLiteral("3");
    ds.eColumns = QStringLiteral("ODANO,KAT");
    ds.eOrder = QStringLiteral("ODANO");
    // On this connection TOP becomes a LIMIT after ORDER BY, and the table name keeps its
    // brackets.
    EXPECT_EQ(ds.ComposeSelect(), QStringLiteral("SELECT ODANO,KAT FROM [ODALAR] ORDER BY ODANO LIMIT 3 "));
    ASSERT_TRUE(ds.Open());
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.AsString(QStringLiteral("ODANO")), QStringLiteral("101"));

    // Closing clears the composed text; changed properties take effect at the next open.
    ds.Close();
    EXPECT_TRUE(ds.CommandText.isEmpty());
    ds.eTop.clear();
    ds.eFilter = QStringLiteral("KAT=2");
    ASSERT_TRUE(ReopenDataSet(ds));
    EXPECT_EQ(ds.RecordCount(), 20);

    // With eNotClrCT the text stays and is reused, whatever the properties say now.
    ds.eNotClrCT = true;
    ds.Close();
    const QString kept = ds.CommandText;
    ds.eFilter = QStringLiteral("KAT=1");
    ASSERT_TRUE(ds.Open());
    EXPECT_EQ(ds.CommandText, kept);
    // The kept text still carries KAT=2, so the count matches the earlier open rather than the new
    // filter.
    EXPECT_EQ(ds.RecordCount(), 20);
    ds.Close();

    // A given text is never recomposed; once cleared, opening without text or table fails.
    TDDSet given(home.dm()->DB);
    given.CommandText = QStringLiteral("SELECT COUNT(*) FROM ODALAR");
    ASSERT_TRUE(given.Open());
    EXPECT_EQ(given.Value(0).toInt(), 40);
    given.Close();
    QString error;
    // Close emptied the given text and there is no eTableName to compose from, so Open fails and
    // fills error.
    EXPECT_FALSE(given.Open(&error));
    EXPECT_FALSE(error.isEmpty());
}
