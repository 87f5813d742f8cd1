/*
 * Checks how a DataGrid draws and arranges the rows from MakeGuestModel. It covers masked columns
 * and the cell styler in the table, the read-only card view, and grouping by dropping a column on
 * the group-by box, with group footers. It also covers footer summaries that follow model changes,
 * the text on an empty list, and auto-width against best fit. The helpers grab a viewport to read
 * a pixel's colour and pick a point past a cell's text so the background is sampled. They also
 * send the enter and drop events of a drag, carrying a drag owner in the mime data.
 */
#include "gridtestsupport.h"

#include "ui/grid/gridbars.h"
#include "ui/grid/gridgroupmodel.h"
#include "ui/grid/gridheader.h"
#include "ui/grid/gridtableview.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

// The console's rule: a guest with a card number (anything but empty or null) is drawn peach.
void colourGuestsWithCards(DataGrid &grid)
{
    // The styler runs once per cell but reads MKARTNO of that cell's row, so every cell of a
    // matching row gets the colour.
    grid.setCellStyler([](const GridCellInfo &cell, GridCellStyle &style) {
        const QVariant card = cell.value("MKARTNO");
        // Null and empty are both excluded, while a single space passes, as row 3 shows below.
        if (!card.isNull() && !card.toString().isEmpty())
            style.background = CardRowColour();
    });
}

QColor pixel(QWidget *viewport, const QPoint &at)
{
    // Grabbing renders the viewport afresh, so the pixel reflects the current styler and data.
    return viewport->grab().toImage().pixelColor(at);
}

// A point inside a table cell, right of any text.
QPoint cellBackground(DataGrid &grid, int row, const QString &field)
{
    const QRect r = grid.tableView()->visualRect(grid.tableView()->model()->index(row, grid.columnOf(field)));
    // Three pixels in from the right and top edges, where left-aligned cell text does not reach.
    return QPoint(r.right() - 3, r.top() + 3);
}

// A drag that enters the target and is dropped there, as the mouse would do it.
void drop(QWidget *target, const QByteArray &owner, const QString &field, const QPoint &at)
{
    QMimeData *mime = MakeColumnMime(owner, field);
    // The enter event goes first, as in a real drag, where Qt delivers a drop only to a widget
    // that accepted the enter.
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    // The events don't take ownership of the mime data, so it is deleted here after both are sent.
    delete mime;
    Settle();
}

}   // namespace

TEST(GridViews, MaskedColumnsAndTheCustomDrawHook)
{
    auto model = MakeGuestModel();
    auto grid = ShowGrid(model.get());
    // Masking shows a fixed run of asterisks for a non-empty value and nothing for an empty one,
    // and turns the column's filter editor into a password field.
    grid->setColumnMasked("MKARTNO", true);
    colourGuestsWithCards(*grid);
    // Auto-width goes off so ADI keeps 200 pixels, leaving room right of the text for the
    // background sample.
    grid->setAutoWidth(false);
    grid->setColumnWidth("ADI", 200);
    Settle();
    EXPECT_EQ(grid->cellText(0, "MKARTNO"), "********");
    EXPECT_EQ(grid->cellText(1, "MKARTNO"), "");
    EXPECT_EQ(grid->cellText(0, "CITARIHI"), "01.03.2026");
    EXPECT_EQ(grid->header()->filterEditor(grid->columnOf("MKARTNO"))->echoMode(), QLineEdit::Password);

    QWidget *vp = grid->tableView()->viewport();
    EXPECT_EQ(pixel(vp, cellBackground(*grid, 0, "ADI")), CardRowColour());
    EXPECT_EQ(pixel(vp, cellBackground(*grid, 3, "ADI")), CardRowColour()) << "a single space is a card number";
    EXPECT_NE(pixel(vp, cellBackground(*grid, 1, "ADI")), CardRowColour()) << "empty";
    EXPECT_NE(pixel(vp, cellBackground(*grid, 2, "ADI")), CardRowColour()) << "null";
    // Row 4 is sampled in KNO rather than ADI to show that the colour covers the whole row.
    EXPECT_EQ(pixel(vp, cellBackground(*grid, 4, "KNO")), CardRowColour()) << "every cell of the row";
}

TEST(GridViews, CardViewShowsOneReadOnlyCardPerRowWithVerticalFields)
{
    auto model = MakeGuestModel();
    auto grid = ShowGrid(model.get());
    grid->setColumnMasked("MKARTNO", true);
    colourGuestsWithCards(*grid);
    grid->setViewMode(GridViewMode::Cards);
    grid->setCardFields({"ODANO", "KNO", "CITARIHI", "ADI", "MKARTNO"});
    Settle();
    QListView *cards = grid->cardView();
    EXPECT_TRUE(cards->isVisible());
    EXPECT_FALSE(grid->tableView()->isVisible());
    // Cards can't be edited, so the typing and F2 below leave row 0's ADI unchanged.
    EXPECT_EQ(cards->editTriggers(), QAbstractItemView::NoEditTriggers);

    const QModelIndex first = model->index(0, cards->modelColumn());
    const QRect card = cards->visualRect(first);
    const int line = cards->fontMetrics().height() + 4;
    // Each field line is a font height plus 4, and the card adds 12 beyond its lines, e.g. a
    // 14-pixel font gives 5 × 18 + 12 = 102.
    EXPECT_EQ(card.height(), 5 * line + 12) << "the five fields stand one under another";
    EXPECT_LT(card.height(), 5 * line + 20);
    const QRect second = cards->visualRect(model->index(1, cards->modelColumn()));
    EXPECT_GT(second.left(), card.left()) << "cards follow each other across";

    // Sampled 6 pixels in from each card's right edge at mid-height: row 0 has a card number and
    // row 1 has none.
    EXPECT_EQ(pixel(cards->viewport(), QPoint(card.right() - 6, card.center().y())), CardRowColour());
    EXPECT_NE(pixel(cards->viewport(), QPoint(second.right() - 6, second.center().y())), CardRowColour());

    cards->setCurrentIndex(first);
    QTest::keyClicks(cards, "x");
    QTest::keyClick(cards, Qt::Key_F2);
    EXPECT_EQ(model->index(0, 1).data().toString(), QString::fromUtf8("Ahmet Yılmaz"));

    // The current guest stays current across the switch.
    cards->setCurrentIndex(model->index(3, cards->modelColumn()));
    grid->setViewMode(GridViewMode::Table);
    EXPECT_EQ(grid->currentRow(), 3);
    SaveScreenshot(grid.get(), "grid-table-small.png");
}

TEST(GridViews, GroupingByADroppedColumnWithGroupFooters)
{
    auto model = MakeGuestModel();
    auto grid = ShowGrid(model.get());
    grid->setColumnCaption("ODANO", "Oda No");
    grid->setColumnSummary("TUTAR", GridSummaryKind::Sum);
    grid->setGroupByBoxVisible(true);
    QSignalSpy grouped(grid.get(), &DataGrid::groupingChanged);
    EXPECT_EQ(grid->groupByBox()->text(), "Drag a column header here to group by that column");

    // The mime data carries this grid's own drag owner; the last step shows that another grid's
    // owner is refused.
    drop(grid->groupByBox(), grid->dragOwner(), "ODANO", QPoint(10, 10));
    ASSERT_EQ(grouped.count(), 1);
    EXPECT_EQ(grid->groupFields(), QStringList{"ODANO"});
    QAbstractItemModel *view = grid->tableView()->model();
    // The table's model is now a group model that interleaves group rows, data rows and footers;
    // row 0 heads room 101 with two guests and row 3 is its footer.
    ASSERT_EQ(view->rowCount(), 11) << "three groups, five rows, three group footers";
    auto kind = [&](int row) { return view->index(row, 0).data(GridGroupModel::RowKindRole).toInt(); };
    EXPECT_EQ(kind(0), GridGroupModel::GroupRow);
    EXPECT_EQ(view->index(0, 0).data(GridGroupModel::GroupTextRole).toString(), "Oda No : 101 (2)");
    EXPECT_EQ(kind(3), GridGroupModel::FooterRow);
    // The footer of 101 sums its two TUTAR values to 250, printed with two decimals.
    EXPECT_EQ(view->index(3, grid->columnOf("TUTAR")).data().toString(), "250.00");
    EXPECT_EQ(view->index(7, grid->columnOf("TUTAR")).data().toString(), "200.00") << "102: 200 + 0";
    EXPECT_EQ(view->index(5, grid->columnOf("ADI")).data().toString(), "Mehmet Demir") << "rows keep the model's order";
    EXPECT_EQ(view->index(6, grid->columnOf("ADI")).data().toString(), QString::fromUtf8("Ali Çelik"));
    EXPECT_FALSE(grid->isColumnVisible("ODANO")) << "a grouped column leaves the table";

    // A click on a group row folds it; its footer stays.
    const QRect groupRow = grid->tableView()->visualRect(view->index(4, grid->columnOf("ADI")));
    QTest::mouseClick(grid->tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, groupRow.center());
    EXPECT_EQ(view->rowCount(), 9);
    grid->setAllGroupsExpanded(true);
    EXPECT_EQ(view->rowCount(), 11);

    // Selections are model rows.
    grid->tableView()->selectRow(6);
    // View row 6 maps back to model row 4, because selections are reported in model rows.
    EXPECT_EQ(grid->selectedRows(), QVector<int>{4});

    // Without group footers, 3 group rows and 5 data rows leave 8.
    grid->setGroupFootersVisible(false);
    EXPECT_EQ(view->rowCount(), 8);

    // Dropped back on the header, the column comes back where it lands.
    drop(grid->header()->viewport(), grid->dragOwner(), "ODANO", QPoint(2, 5));
    EXPECT_TRUE(grid->groupFields().isEmpty());
    EXPECT_EQ(grid->visibleFields().value(0), "ODANO");
    EXPECT_EQ(grid->tableView()->model(), model.get());

    // Switching the box off ends all grouping.
    grid->setAutoWidth(false);
    grid->setColumnWidth("ADI", 177);
    grid->setGroupFields({"ODANO"});
    grid->setGroupFields({"ODANO", "CITARIHI"});
    // Group footers are still off, so this gives 3 ODANO rows, 5 CITARIHI rows beneath them and
    // the 5 data rows.
    EXPECT_EQ(grid->tableView()->model()->rowCount(), 3 + 5 + 5);
    EXPECT_EQ(grid->columnWidth("ADI"), 177) << "grouping again keeps the columns";
    grid->setGroupByBoxVisible(false);
    EXPECT_TRUE(grid->groupFields().isEmpty());
    EXPECT_TRUE(grid->isColumnVisible("ODANO"));
    EXPECT_TRUE(grid->isColumnVisible("CITARIHI"));

    // A drag from another grid is refused.
    DataGrid other;
    grid->setGroupByBoxVisible(true);
    // The other grid's drag owner differs from this grid's, so the drop is ignored.
    drop(grid->groupByBox(), other.dragOwner(), "ADI", QPoint(10, 10));
    EXPECT_TRUE(grid->groupFields().isEmpty());
}

TEST(GridViews, FooterSummariesFollowTheRows)
{
    auto model = MakeGuestModel();
    auto grid = ShowGrid(model.get());
    grid->setColumnSummary("TUTAR", GridSummaryKind::Sum);
    grid->setColumnSummary("ADI", GridSummaryKind::Count);
    grid->setColumnSummary("CITARIHI", GridSummaryKind::Max);
    grid->setColumnSummary("KNO", GridSummaryKind::Average);
    grid->setFooterVisible(true);
    Settle();
    EXPECT_TRUE(grid->footer()->isVisible());
    // Sum and Average print with two decimals, Count as a whole number and Max of a date in the
    // grid's date format; ODANO has no summary, so it shows empty.
    EXPECT_EQ(grid->footerText("TUTAR"), "500.00");
    EXPECT_EQ(grid->footerText("ADI"), "5");
    EXPECT_EQ(grid->footerText("CITARIHI"), "05.03.2026");
    EXPECT_EQ(grid->footerText("KNO"), "3.00");
    EXPECT_EQ(grid->footerText("ODANO"), "");
    // The sum follows the model's change with no call on the grid: 500.00 becomes 1349.50, so row
    // 0 held 150.50 before.
    model->setData(model->index(0, grid->columnOf("TUTAR")), 1000.0);
    Settle();
    EXPECT_EQ(grid->footerText("TUTAR"), "1349.50");
    // Removing a row drops the count from 5 to 4 after the events settle.
    model->removeRow(4);
    Settle();
    EXPECT_EQ(grid->footerText("ADI"), "4");
    grid->setFooterVisible(false);
    EXPECT_FALSE(grid->footer()->isVisible());
}

TEST(GridViews, NoRowsTextOnAnEmptyList)
{
    QStandardItemModel empty(0, 3);
    empty.setHorizontalHeaderLabels({"A", "B", "C"});
    auto grid = ShowGrid(&empty);
    // Counts pixels in the top 80 rows of the viewport that differ from the colour near its
    // bottom-left corner, which is taken as the background.
    auto inked = [&] {
        const QImage image = grid->tableView()->viewport()->grab().toImage();
        const QColor base = image.pixelColor(1, image.height() - 2);
        int count = 0;
        for (int y = 0; y < qMin(image.height(), 80); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) != base;
        return count;
    };
    // More than 50 differing pixels means the no-rows text was drawn; an empty text must leave
    // none.
    EXPECT_GT(inked(), 50);
    grid->setNoRowsText(QString());
    EXPECT_EQ(inked(), 0);
}

TEST(GridViews, AutoWidthBestFitAndHiddenColumns)
{
    auto model = MakeGuestModel();
    auto grid = ShowGrid(model.get(), QSize(900, 300));
    auto sumOfWidths = [&] {
        int sum = 0;
        for (const QString &f : grid->visibleFields())
            sum += grid->columnWidth(f);
        return sum;
    };
    const int room = grid->tableView()->viewport()->width();
    // Auto-width spreads the visible columns over the viewport's width, within one pixel of
    // rounding.
    EXPECT_NEAR(sumOfWidths(), room, 1) << "auto-width fills the grid";
    grid->setColumnVisible("KNO", false);
    EXPECT_FALSE(grid->visibleFields().contains("KNO"));
    // Hiding a column also hides its filter editor in the header, although the editor still
    // exists.
    EXPECT_FALSE(grid->header()->filterEditor(grid->columnOf("KNO"))->isVisible());
    EXPECT_NEAR(sumOfWidths(), room, 1);
    // Resizing the grid fits the columns to the new viewport width again.
    grid->resize(600, 300);
    Settle();
    EXPECT_NEAR(sumOfWidths(), grid->tableView()->viewport()->width(), 1);

    grid->setAutoWidth(false);
    // With auto-width off, bestFit sizes each column to its content, so ADI is at least as wide as
    // the text measured below and ODANO stays narrower.
    grid->bestFit();
    const int nameWidth = grid->tableView()->fontMetrics().horizontalAdvance("Mehmet Demir");
    EXPECT_GE(grid->columnWidth("ADI"), nameWidth);
    EXPECT_LT(grid->columnWidth("ODANO"), grid->columnWidth("ADI"));
    grid->setColumnVisible("KNO", true);
    EXPECT_TRUE(grid->visibleFields().contains("KNO"));
}
