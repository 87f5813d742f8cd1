/*
 * Checks that grids read large sources page by page rather than whole. PagedModel serves 100 000
 * rows through Qt's canFetchMore/fetchMore in steps of 100, a QSqlQueryModel runs over a SQLite
 * table, and LongList puts a TDDSet through TDDSetModel into a grid. The tests scroll the table or
 * card view to its end and check that only a bounded number of extra rows arrive. They also check
 * that footer summaries load everything and that a filter changed mid-read shows only the new
 * statement's rows. A background count must report the total without fetching it.
 */
#include "gridtestsupport.h"

#include "core/dataset/ddsetmodel.h"
#include "core/dataset/tddset.h"
#include "ui/grid/gridtableview.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>

namespace {

// 100 000 rows handed out 100 at a time, counting what the views asked for.
class PagedModel : public QAbstractTableModel
{
public:
    // The most rows the model can ever hold; rowCount reports only what fetchMore has loaded so
    // far.
    static constexpr int Total = 100000;
    // A flat table: any valid parent has no rows and no columns, so views never page under child
    // indexes.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_loaded; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        // Records the highest row any view asked to display; the member is mutable because data is
        // const.
        m_maxRowRead = qMax(m_maxRowRead, index.row());
        // Column 0 holds the 1-based row number, e.g. row 0 gives 1 and row 99 999 gives 100 000;
        // the other columns hold the same number inside a text.
        return index.column() == 0 ? QVariant(index.row() + 1)
                                   : QVariant(QStringLiteral("Satır %1").arg(index.row() + 1));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        // QStringList::value gives an empty string for a section past the third instead of
        // failing.
        return QStringList{"NO", "ADI", "NOT"}.value(section);
    }
    // Stops offering more once all Total rows are loaded, which is what ends a fetch-everything
    // loop.
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_loaded < Total; }
    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid())
            return;
        // At most 100 rows, and fewer only when fewer remain.
        const int n = qMin(100, Total - m_loaded);
        // The insert is announced before m_loaded grows so views still see the old count, e.g.
        // rows 0..99 on the first call and 100..199 on the next.
        beginInsertRows(QModelIndex(), m_loaded, m_loaded + n - 1);
        m_loaded += n;
        ++fetches;
        endInsertRows();
    }
    int fetches = 0;
    mutable int m_maxRowRead = -1;

private:
    int m_loaded = 0;
};

}   // namespace

TEST(GridPaging, OnlyTheFirstPagesAreFetchedUntilTheGridScrolls)
{
    PagedModel model;
    auto grid = ShowGrid(&model);
    // Opening reads at least one page but no more than 300 rows, three pages of 100.
    EXPECT_GT(model.rowCount(), 0);
    EXPECT_LE(model.rowCount(), 300) << "opening reads a screenful, not the table";
    const int opened = model.rowCount();

    // Jumping to the scroll bar's maximum reaches the last loaded row, which is where a view asks
    // for the next page.
    grid->tableView()->verticalScrollBar()->setValue(grid->tableView()->verticalScrollBar()->maximum());
    Settle();
    EXPECT_GT(model.rowCount(), opened) << "scrolling to the end asks for the next page";
    EXPECT_LE(model.rowCount(), opened + 300);

    // The card view pages the same way.
    grid->setViewMode(GridViewMode::Cards);
    grid->setCardFields({"NO", "ADI"});
    Settle();
    const int before = model.rowCount();
    grid->cardView()->verticalScrollBar()->setValue(grid->cardView()->verticalScrollBar()->maximum());
    Settle();
    // A card view scrolled to its end must not load the whole table; 2000 is a loose ceiling.
    EXPECT_LT(model.rowCount(), 2000);
    EXPECT_GE(model.rowCount(), before);

    // Footers need every row.
    grid->setViewMode(GridViewMode::Table);
    grid->setColumnSummary("NO", GridSummaryKind::Count);
    grid->setFooterVisible(true);
    // Turning footers on fetches every page at once, since no Settle runs before the count must
    // equal Total.
    EXPECT_EQ(model.rowCount(), PagedModel::Total);
    EXPECT_EQ(grid->footerText("NO"), "100000");
}

TEST(GridPaging, QueryModelOnAHundredThousandRows)
{
    QTemporaryDir dir;
    {
        // A named connection is used so it can be removed once everything using it is gone; the
        // enclosing block destroys db, query, model and grid first.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "paging");
        db.setDatabaseName(dir.filePath("paging.sqlite"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE T (NO INT, ADI NVARCHAR(30), TUTAR FLOAT)"));
        // A recursive CTE inserts NO from 1 to 100 000 in a single statement.
        ASSERT_TRUE(q.exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<100000) "
                           "INSERT INTO T SELECT x, 'Misafir ' || x, x * 0.5 FROM c"));
        QSqlQueryModel model;
        model.setQuery("SELECT NO, ADI, TUTAR FROM T ORDER BY NO", db);
        auto grid = ShowGrid(&model);
        EXPECT_TRUE(model.canFetchMore());
        // The bounds 512 and 1024 allow the query model's own batches, with room for a batch or
        // two more after scrolling to the bottom.
        EXPECT_LE(model.rowCount(), 512);
        EXPECT_EQ(grid->column("TUTAR").field.kind, GridFieldKind::Float) << "kinds come from the query's fields";
        grid->tableView()->scrollToBottom();
        Settle();
        EXPECT_LE(model.rowCount(), 1024);
        EXPECT_TRUE(model.canFetchMore());
        grid.reset();
    }
    // Called outside the block because Qt wants no QSqlDatabase handle to the "paging" connection
    // still alive when it is removed.
    QSqlDatabase::removeDatabase("paging");
}

namespace {
// A home whose table T holds 100 000 rows numbered 1…100 000, and a paged list over it in a grid.
struct LongList {
    // Member order matters: home must exist before list takes its database, and list before model
    // wraps it; the grid is built in the constructor once the table is filled.
    TestHome home;
    TDDSet list{home.dm()->DB};
    TDDSetModel model{&list};
    std::unique_ptr<DataGrid> grid;
    LongList()
    {
        home.exec("CREATE TABLE T (NO INT, ADI NVARCHAR(30))");
        home.exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<100000) "
                  "INSERT INTO T SELECT x, 'Misafir ' || x FROM c");
        // A table name and order, not a statement, are given here, which is the case the count
        // test contrasts with a hand-written CommandText.
        list.eTableName = "T";
        list.eOrder = "NO";
        // The grid is shown before Open, so each test decides when reading starts.
        grid = ShowGrid(&model);
    }
    // Lets idle reading run for a while.
    static void idle(int ms)
    {
        QElapsedTimer t;
        t.start();
        // processEvents with a 5 ms cap per call, repeated until ms milliseconds have passed, lets
        // timers and idle reads run.
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};
}   // namespace

TEST(GridPaging, ALongListReadsWhatIsShownAndScrollsToItsLastRow)
{
    LongList l;
    ASSERT_TRUE(l.list.Open());
    Settle();
    l.idle(300);
    // Idle reading stops at its limit instead of holding the whole list.
    EXPECT_FALSE(l.list.AllFetched());
    // Idle reading is bounded by IdleReadRows plus one read-ahead batch, with 32 rows of slack.
    EXPECT_LE(l.list.FetchedCount(), TDDSet::IdleReadRows + TDDSet::ReadAheadRows + 32);
    EXPECT_LT(l.model.rowCount(), 1000);
    // Larger pages mean fewer scroll passes: 100 passes of 4000 rows could reach 400 000, well
    // above the 100 000 needed, and the loop stops once canFetchMore is false.
    l.model.setPageSize(4000);
    for (int i = 0; i < 100 && l.model.canFetchMore(); ++i) {
        l.grid->tableView()->scrollToBottom();
        Settle();
    }
    ASSERT_EQ(l.model.rowCount(), 100000);
    EXPECT_TRUE(l.list.AllFetched());
    EXPECT_EQ(l.grid->cellText(99999, "NO"), "100000");
    EXPECT_EQ(l.grid->cellText(0, "NO"), "1");
}

TEST(GridPaging, AFilterChangedWhileRowsAreReadShowsOnlyTheNewRows)
{
    LongList l;
    ASSERT_TRUE(l.list.Open());
    Settle();
    l.idle(30);
    ASSERT_FALSE(l.list.AllFetched());
    // The filter changes while rows of the unfiltered statement are still being read; after the
    // reopen none of those rows may reach the model.
    l.list.eFilterUser = "NO % 7 = 0";
    ASSERT_TRUE(ReopenDataSet(l.list));
    l.idle(300);
    ASSERT_GT(l.model.rowCount(), 0);
    for (int row = 0; row < l.model.rowCount(); ++row)
        ASSERT_EQ(l.grid->cellText(row, "NO").toInt() % 7, 0) << "row " << row;
    EXPECT_EQ(l.grid->cellText(0, "NO"), "7");
    l.grid->fetchAll();
    // There are 14 285 multiples of 7 up to 100 000, and the last one is 99 995.
    EXPECT_EQ(l.model.rowCount(), 100000 / 7);
    EXPECT_EQ(l.grid->cellText(l.model.rowCount() - 1, "NO"), "99995");
}

// A long list that stopped reading still counts all its rows, in the background and on a connection
// of its own; a list opened again is counted again.
TEST(GridPaging, ALongListKnowsItsCountWithoutReadingItsRows)
{
    LongList l;
    // Spins events for up to 10 seconds until KnownCount leaves -1, its value while the count is
    // unknown.
    const auto counted = [&l] {
        QElapsedTimer t;
        t.start();
        while (l.list.KnownCount() < 0 && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return l.list.KnownCount();
    };
    ASSERT_TRUE(l.list.Open());
    EXPECT_EQ(l.list.KnownCount(), -1) << "unknown until counted";
    EXPECT_EQ(counted(), 100000);
    EXPECT_FALSE(l.list.AllFetched());
    // The total is known although most rows have not been read.
    EXPECT_LT(l.list.FetchedCount(), 100000);

    l.list.eFilterUser = "NO % 7 = 0";
    ASSERT_TRUE(ReopenDataSet(l.list));
    EXPECT_EQ(l.list.KnownCount(), -1) << "the count of the earlier statement is gone";
    EXPECT_EQ(counted(), 100000 / 7);
    l.grid->fetchAll();
    // Once every row is fetched, the known count and the model's rows agree.
    EXPECT_EQ(l.list.KnownCount(), l.model.rowCount());

    l.list.Close();
    l.list.eFilterUser.clear();
    // A hand-written statement is opened as given, and the check below expects no background count
    // for it.
    l.list.CommandText = "SELECT NO, ADI FROM T WHERE NO > 5 ORDER BY NO";
    ASSERT_TRUE(l.list.Open());
    l.idle(500);
    ASSERT_FALSE(l.list.AllFetched());
    EXPECT_EQ(l.list.KnownCount(), -1) << "a statement given by hand is not counted";
}
