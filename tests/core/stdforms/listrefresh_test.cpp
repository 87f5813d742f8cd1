// The list re-query of the standard form without its widgets: the form filter, the date and branch
// conditions, and re-opening only when a condition changed, with the row cap lifted by any filter.
#include "testhome.h"

#include "core/dataset/tddset.h"
#include "core/stdforms/listrefresh.h"

TEST(ListRefresh, FormFilterJoinsTheConditionsThatExist)
{
    const struct {
        const char *grid, *date, *tab, *expected;
    } cases[] = {
        {"", "", "", ""},
        {"A=1", "", "", "A=1"},
        {"", "(T BETWEEN 1 AND 2)", "K='x'", "(T BETWEEN 1 AND 2) AND K='x'"},
        {"A=1", "D", "K", "A=1 AND D AND K"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComposeFormFilter(c.grid, c.date, c.tab), c.expected);
}

TEST(ListRefresh, DateRangeNeedsAFieldAndBothDates)
{
    TestHome home;
    EXPECT_EQ(DateRangeCondition("TARIH", QDate(2026, 3, 1), QDate(2026, 3, 31)),
              "(TARIH BETWEEN '2026-03-01 00:00:00' AND '2026-03-31 00:00:00')");
    EXPECT_TRUE(DateRangeCondition("", QDate(2026, 3, 1), QDate(2026, 3, 31)).isEmpty());
    EXPECT_TRUE(DateRangeCondition("TARIH", QDate(), QDate(2026, 3, 31)).isEmpty());
}

TEST(ListRefresh, BranchConditionFromTheBoxAndTheUsersList)
{
    TestHome home;
    const QString likeA = "(SKODU LIKE '%,A,%') OR  IFNULL(SKODU,'')=''";
    const QString branchAB = " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A','B') )) ";
    const struct {
        QStringList fields;
        bool subeZorunlu, boxVisible;
        const char *box, *user;
        QString expected;
    } cases[] = {
        // Nothing to limit by.
        {{"ID", "AD"}, false, true, ",A,", ",A,", ""},
        // A hidden box adds nothing; the user's list still applies.
        {{"SKODU"}, false, false, ",B,", ",A,", likeA},
        {{"SKODU"}, false, true, ",A,", "", likeA},
        // An empty box empties the code-list condition.
        {{"SKODU"}, false, true, "", "", ""},
        // SUBEID only for datasets that must carry the branch.
        {{"SUBEID"}, false, true, ",A,B,", "", ""},
        {{"SUBEID"}, true, true, ",A,B,", "", branchAB},
        {{"SUBEKODU"}, false, true, ",A,B,", "", branchAB},
        // Two code-list columns join by OR; the user's list narrows the whole with AND.
        {{"KSKODU", "SKODU"},
         false,
         true,
         ",A,",
         ",B,",
         "(((KSKODU LIKE '%,A,%') OR  IFNULL(KSKODU,'')='' OR (SKODU LIKE '%,A,%') OR  IFNULL(SKODU,'')='') AND "
         "((KSKODU LIKE '%,B,%') OR  IFNULL(KSKODU,'')=''))"
         " AND ((SKODU LIKE '%,B,%') OR  IFNULL(SKODU,'')='')"},
    };
    for (const auto &c : cases) {
        BranchConditionInput in;
        in.fields = c.fields;
        in.subeZorunlu = c.subeZorunlu;
        in.boxVisible = c.boxVisible;
        in.boxCodes = c.box;
        in.userCodes = c.user;
        EXPECT_EQ(BranchCondition(in), c.expected) << c.fields.join(',').toStdString() << " " << c.box << " " << c.user;
    }
}

TEST(ListRefresh, ColumnsOfAClosedDatasetComeFromItsTable)
{
    TestHome home;
    TDDSet ds(home.dm()->DB);
    ds.eTableName = "ODALAR";
    EXPECT_EQ(ListColumnNames(ds), (QStringList{"ODANO", "ODATIPI", "KAT", "YATAK", "DURUM", "SUBEID"}));
    ds.eColumns = "ODANO";
    ASSERT_TRUE(ds.Open());
    EXPECT_EQ(ListColumnNames(ds), QStringList{"ODANO"});
}

TEST(ListRefresh, ReopensOnlyWhenAConditionChangedAndAnyFilterLiftsTheCap)
{
    TestHome home;
    TDDSet ds(home.dm()->DB);
    ds.eTableName = "ODALAR";
    int opens = 0;
    ds.AfterOpen = [&opens](TDDSet &) { ++opens; };

    ListRefreshOutcome r = RefreshListDataSet(ds, "", "", "10");
    EXPECT_TRUE(r.opened);
    EXPECT_FALSE(r.reopened);
    EXPECT_EQ(ds.RecordCount(), 10);
    r = RefreshListDataSet(ds, "", "", "10");
    EXPECT_FALSE(r.opened || r.reopened);
    EXPECT_EQ(opens, 1);

    r = RefreshListDataSet(ds, "KAT=1", "", "10");
    EXPECT_TRUE(r.reopened);
    EXPECT_EQ(ds.eTop, "");
    EXPECT_EQ(ds.RecordCount(), home.scalar("SELECT COUNT(*) FROM ODALAR WHERE KAT=1").toInt());
    EXPECT_GT(ds.RecordCount(), 10);
    r = RefreshListDataSet(ds, "KAT=1", "", "10");
    EXPECT_EQ(opens, 2);

    // A blank filter is no filter: the cap comes back.
    r = RefreshListDataSet(ds, "  ", "", "10");
    EXPECT_TRUE(r.reopened);
    EXPECT_EQ(ds.eTop, "10");
    EXPECT_EQ(ds.RecordCount(), 10);

    // A branch condition alone re-opens too; a failing open says why.
    r = RefreshListDataSet(ds, "  ", "NOSUCHCOLUMN=1", "10");
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.error.contains("NOSUCHCOLUMN")) << r.error.toStdString();
    EXPECT_FALSE(ds.Active());
}
