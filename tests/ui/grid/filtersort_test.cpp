/*
 * Checks that the grid's filter row and header only report criteria and sort order and never
 * filter or reorder the model themselves. Typing into a column's filter editor and pressing Return
 * emits filterChanged with a GridFilterList tree, and header clicks emit sortChanged with the sort
 * columns. The tests turn those values into SQL with GridFilterToSql and GridSortToSql, using the
 * SQLite dialect where dates and escapes are written out. They also cover invalid values, Esc, the
 * filter box's switch and clear button, and trees set from code.
 */
#include "gridtestsupport.h"

#include "core/database/sqldialect.h"
#include "ui/grid/gridbars.h"
#include "core/grid/gridfiltersql.h"
#include "ui/grid/gridheader.h"
#include "ui/grid/gridtableview.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

GridFilterSqlOptions sqlite()
{
    // Selects the SQLite dialect, under which the expected statements write dates as yyyy-MM-dd
    // hh:mm:ss text.
    GridFilterSqlOptions o;
    o.dialect = &SqlDialect::forKind(DatabaseKind::SQLite);
    return o;
}

void typeInto(QLineEdit *editor, const QString &text)
{
    // Selecting all and deleting first makes the new text replace any earlier text instead of
    // adding to it; Return then applies it.
    editor->setFocus();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

}   // namespace

TEST(GridFilterRow, TypingEmitsTheCriteriaTreeAndNeverFiltersRows)
{
    auto model = MakeGuestModel();
    auto grid = ShowGrid(model.get());
    QSignalSpy changed(grid.get(), &DataGrid::filterChanged);
    GridHeader *h = grid->header();
    EXPECT_TRUE(h->filterHintShown());
    EXPECT_EQ(h->filterHint(), QString::fromUtf8("Filtrelemek için burayi kullaniniz"));

    // Plain text on a text column becomes an Equal item, which the SQL renders as a prefix LIKE:
    // ah gives ADI LIKE 'ah%'.
    typeInto(h->filterEditor(grid->columnOf("ADI")), "ah");
    ASSERT_EQ(changed.count(), 1);
    GridFilterList tree = changed.last().at(0).value<GridFilterList>();
    ASSERT_EQ(tree.nodes.size(), 1);
    EXPECT_EQ(tree.nodes.at(0).item, GridFilterItem::make("ADI", GridFilterOperator::Equal, "ah"));
    EXPECT_FALSE(h->filterHintShown());
    EXPECT_EQ(model->rowCount(), 5) << "the grid leaves filtering to the database";

    // >101 becomes a greater-than condition, and two dates joined by .. become a BETWEEN with each
    // date at midnight. Together with ADI these make three AND-ed conditions.
    typeInto(h->filterEditor(grid->columnOf("ODANO")), ">101");
    typeInto(h->filterEditor(grid->columnOf("CITARIHI")), "01.03.2026..03.03.2026");
    ASSERT_EQ(changed.count(), 3);
    tree = grid->filter();
    EXPECT_EQ(GridFilterToSql(tree, grid->fieldSet(), sqlite()).sql,
              " (ADI  LIKE  'ah%') AND  (ODANO > '101') AND  (CITARIHI BETWEEN '2026-03-01 00:00:00' AND '2026-03-03 "
              "00:00:00')");
    EXPECT_FALSE(grid->filterBox()->isHidden()) << "the filter box shows a filter that is not empty";
    // The filter box shows the same tree in readable form, with dates in the typed day.month.year
    // order.
    EXPECT_EQ(grid->filterBox()->filterText(),
              "ADI like 'ah%' and ODANO > 101 and CITARIHI between 01.03.2026 and 03.03.2026");

    // Enter again without a change re-queries nothing; the table's current cell stays.
    grid->tableView()->setCurrentIndex(model->index(2, 1));
    // Return on unchanged text emits nothing, so the count stays 3 and the current cell is not
    // reset.
    QTest::keyClick(h->filterEditor(grid->columnOf("ODANO")), Qt::Key_Return);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(grid->tableView()->currentIndex(), model->index(2, 1));

    // Esc puts back the applied text.
    QLineEdit *room = h->filterEditor(grid->columnOf("ODANO"));
    QTest::keyClicks(room, "9");
    // Esc drops the typed 9 and restores >101, the text last applied.
    QTest::keyClick(room, Qt::Key_Escape);
    EXPECT_EQ(room->text(), ">101");

    // Switching the filter off keeps it in the box; clearing empties everything.
    grid->filterBox()->activeBox()->click();
    // Switching off emits the tree with active false; the tree still holds its items but converts
    // to an empty statement.
    EXPECT_FALSE(changed.last().at(0).value<GridFilterList>().active);
    EXPECT_TRUE(GridFilterToSql(grid->filter(), grid->fieldSet()).sql.isEmpty());
    // Clearing emits an empty tree, empties the editors and hides the box again.
    grid->filterBox()->clearButton()->click();
    EXPECT_TRUE(changed.last().at(0).value<GridFilterList>().isEmpty());
    EXPECT_TRUE(h->filterText(grid->columnOf("ADI")).isEmpty());
    EXPECT_TRUE(grid->filterBox()->isHidden());
}

TEST(GridFilterRow, AValueThatDoesNotFitIsMarkedAndNotApplied)
{
    auto model = MakeGuestModel();
    auto grid = ShowGrid(model.get());
    QSignalSpy changed(grid.get(), &DataGrid::filterChanged);
    QSignalSpy errors(grid.get(), &DataGrid::filterError);
    QLineEdit *date = grid->header()->filterEditor(grid->columnOf("CITARIHI"));
    // Day 32 of month 13 cannot be parsed. filterError carries the message, the editor shows it as
    // a tooltip, and filterChanged is not emitted.
    typeInto(date, "32.13.2026");
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.last().at(0).toString(), "'32.13.2026' is not a valid date");
    EXPECT_EQ(date->toolTip(), "'32.13.2026' is not a valid date");
    // 5.3.2026 is read day first, as 5 March, and a valid value clears the tooltip.
    typeInto(date, "5.3.2026");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(date->toolTip().isEmpty());
    // In the expected SQL the quote is doubled and the underscore is escaped with a backslash
    // declared by ESCAPE. The typed % and brackets stay as typed, and one % is added for the
    // prefix match.
    typeInto(grid->header()->filterEditor(grid->columnOf("ADI")), QString::fromUtf8("O'Brien%_[x]"));
    EXPECT_EQ(GridFilterToSql(grid->filter(), grid->fieldSet(), sqlite()).sql,
              QString::fromUtf8(" (ADI  LIKE  'O''Brien%\\_[x]%' ESCAPE '\\') AND  (CITARIHI= '2026-03-05 00:00:00')"));
}

TEST(GridFilterRow, SetFilterShowsPlainItemsInTheRowAndKeepsTheRest)
{
    auto model = MakeGuestModel();
    auto grid = ShowGrid(model.get());
    // A NOT-OR list nested in the top-level AND has no single editor to show it in: ODANO's editor
    // stays empty while ADI's shows A.
    GridFilterList nested(GridBoolOperator::NotOr);
    nested.add(GridFilterItem::make("ODANO", GridFilterOperator::Equal, 101))
        .add(GridFilterItem::make("ODANO", GridFilterOperator::IsNull));
    GridFilterList tree;
    tree.add(GridFilterItem::make("ADI", GridFilterOperator::Equal, "A")).add(nested);
    grid->setFilter(tree);
    EXPECT_EQ(grid->header()->filterText(grid->columnOf("ADI")), "A");
    EXPECT_TRUE(grid->header()->filterText(grid->columnOf("ODANO")).isEmpty());
    // Typing in the row keeps the nested list beside the row's items.
    QSignalSpy changed(grid.get(), &DataGrid::filterChanged);
    // The new TUTAR item joins the row's items, and the nested list is kept after them as NOT (...
    // OR ...).
    typeInto(grid->header()->filterEditor(grid->columnOf("TUTAR")), "<100");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(GridFilterToSql(grid->filter(), grid->fieldSet(), sqlite()).sql,
              " (ADI  LIKE  'A%') AND  (TUTAR < 100) AND  NOT ( (ODANO = '101') OR  (ODANO IS NULL))");
}

TEST(GridSort, HeaderClicksReportTheSortAndLeaveTheRowsAlone)
{
    auto model = MakeGuestModel();
    auto grid = ShowGrid(model.get());
    QSignalSpy sorted(grid.get(), &DataGrid::sortChanged);
    QWidget *vp = grid->header()->viewport();
    // Converts the most recently emitted sort into its ORDER BY text.
    auto sortText = [&] { return GridSortToSql(sorted.last().at(0).value<GridSortColumns>(), grid->fieldSet()); };

    // A plain click sorts by one column ascending and a second click flips it. Shift adds or flips
    // a further column, Ctrl removes one, and a plain click on another column replaces the whole
    // sort.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, HeaderPoint(*grid, "ADI"));
    ASSERT_EQ(sorted.count(), 1);
    EXPECT_EQ(sortText(), "ADI");
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, HeaderPoint(*grid, "ADI"));
    EXPECT_EQ(sortText(), "ADI DESC");
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, HeaderPoint(*grid, "ODANO"));
    EXPECT_EQ(sortText(), "ADI DESC,ODANO");
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, HeaderPoint(*grid, "ODANO"));
    EXPECT_EQ(sortText(), "ADI DESC,ODANO DESC");
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, HeaderPoint(*grid, "ADI"));
    EXPECT_EQ(sortText(), "ODANO DESC");
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, HeaderPoint(*grid, "TUTAR"));
    EXPECT_EQ(sortText(), "TUTAR");
    EXPECT_EQ(sorted.count(), 6);
    EXPECT_EQ(model->index(0, 1).data().toString(), QString::fromUtf8("Ahmet Yılmaz"))
        << "rows stay in the model's order";

    // A press on the border between two columns resizes; it is no click.
    const int border = grid->header()->sectionViewportPosition(grid->columnOf("ADI"))
        + grid->header()->sectionSize(grid->columnOf("ADI")) - 1;
    // The section's viewport position plus its size minus one is the last pixel of ADI's section,
    // which is where the border to the next column lies.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(border, vp->height() / 2));
    EXPECT_EQ(sorted.count(), 6);
}
