#include "gridtestsupport.h"

#include "ui/grid/gridheader.h"
#include "ui/grid/gridtableview.h"

#include <QLineEdit>
#include <QListView>

namespace {

// When the model goes, as seen from the grid.
enum class Deleted {
    WhileShown,   // and the grid is hidden right after (a form closing)
    WhileHidden,   // and the grid is shown again
};

struct LifetimeCase {
    const char *name;
    Deleted when;
    bool grouped;
    bool footer;
    bool cards;
    bool editing;   // a cell editor open when the model goes
};

// Rows a view shows (Qt's views report no model once theirs is gone).
int viewRows(QAbstractItemView *view)
{
    return view->model() ? view->model()->rowCount() : 0;
}

class GridModelGone : public ::testing::TestWithParam<LifetimeCase>
{};

// Everything the grid has that depends on the model: filter row with typed text, sort marks,
// grouping, footers, a selection, the custom-draw hook.
void useEverything(DataGrid &grid, const LifetimeCase &c)
{
    grid.setFilterRowVisible(true);
    grid.setGroupByBoxVisible(true);
    grid.setColumnSummary("TUTAR", GridSummaryKind::Sum);
    grid.setSortColumns({{"ADI", false}});
    grid.setCellStyler([](const GridCellInfo &cell, GridCellStyle &style) {
        if (!cell.value("MKARTNO").toString().isEmpty())
            style.background = CardRowColour();
    });
    grid.setCardFields({"ADI", "ODANO"});
    if (c.grouped)
        grid.setGroupFields({"ODANO"});
    if (c.footer)
        grid.setFooterVisible(true);
    grid.setCurrentRow(2);
    grid.selectAll();
    if (c.cards)
        grid.setViewMode(GridViewMode::Cards);
    if (c.editing) {
        grid.setEditingAllowed(true);
        grid.editCell(1, "ADI");
    }
    QLineEdit *filter = grid.header()->filterEditor(grid.columnOf("ADI"));
    filter->setText("ah");
    if (!c.editing)
        filter->setFocus();
    Settle();
}

TEST_P(GridModelGone, ShowsNoRowsAndKeepsWorking)
{
    const LifetimeCase &c = GetParam();
    auto *model = MakeGuestModel().release();
    auto grid = ShowGrid(model);
    useEverything(*grid, c);
    ASSERT_EQ(grid->rowCount(), 5);

    if (c.when == Deleted::WhileHidden)
        grid->hide();
    delete model;
    if (c.when == Deleted::WhileShown)
        grid->hide();
    Settle();
    grid->show();
    Settle();
    grid->grab();   // paints both the header and the rows

    EXPECT_EQ(grid->model(), nullptr);
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(grid->columnCount(), 0);
    EXPECT_EQ(viewRows(grid->tableView()), 0);
    EXPECT_EQ(viewRows(grid->cardView()), 0);
    EXPECT_EQ(grid->header()->count(), 0);
    EXPECT_EQ(grid->header()->filterEditor(0), nullptr);
    EXPECT_TRUE(grid->groupFields().isEmpty());
    EXPECT_TRUE(grid->selectedRows().isEmpty());
    EXPECT_EQ(grid->currentRow(), -1);
    EXPECT_EQ(grid->cellText(0, "ADI"), QString());
    EXPECT_EQ(grid->footerText("TUTAR"), QString());

    // What a form may still do with it.
    grid->setCurrentRow(0);
    grid->selectAll();
    grid->fetchAll();
    grid->bestFit();
    grid->setGroupFields({"ODANO"});
    grid->setViewMode(GridViewMode::Table);
    grid->resize(500, 300);
    Settle();
    EXPECT_EQ(grid->currentRow(), -1);

    // A new model is taken as on the first day.
    auto next = MakeGuestModel();
    grid->setModel(next.get());
    Settle();
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(viewRows(grid->tableView()), 5);
    EXPECT_EQ(grid->columnCount(), 6);
    ASSERT_NE(grid->header()->filterEditor(grid->columnOf("ADI")), nullptr);
    grid->setCurrentRow(3);
    EXPECT_EQ(grid->currentRow(), 3);
    grid.reset();   // before its model this time
}

const LifetimeCase kLifetimeCases[] = {
    {"Plain", Deleted::WhileShown, false, false, false, false},
    {"PlainHidden", Deleted::WhileHidden, false, false, false, false},
    {"Grouped", Deleted::WhileShown, true, true, false, false},
    {"GroupedHidden", Deleted::WhileHidden, true, true, false, false},
    {"Footer", Deleted::WhileShown, false, true, false, false},
    {"Cards", Deleted::WhileShown, false, false, true, false},
    {"CardsGroupedHidden", Deleted::WhileHidden, true, false, true, false},
    {"Editing", Deleted::WhileShown, false, false, false, true},
    {"EditingGrouped", Deleted::WhileShown, true, false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, GridModelGone, ::testing::ValuesIn(kLifetimeCases),
                         [](const ::testing::TestParamInfo<LifetimeCase> &param) {
                             return std::string(param.param.name);
                         });

// A form that owns both, the model made first: its children go in that order while it is torn down.
TEST(GridModelGoneWithOwner, ModelOlderThanTheGrid)
{
    for (bool grouped : {false, true}) {
        auto *form = new QWidget;
        QAbstractItemModel *model = MakeGuestModel().release();
        model->setParent(form);
        auto *grid = new DataGrid(form);
        grid->setModel(model);
        form->resize(700, 400);
        form->show();
        Settle();
        useEverything(*grid, {"Owned", Deleted::WhileShown, grouped, grouped, false, false});
        ASSERT_EQ(grid->rowCount(), 5);
        delete form;
        Settle();
    }
}

// The grid goes first: its model is left as it was and keeps no tie to the grid.
TEST(GridModelGoneWithOwner, GridBeforeModel)
{
    auto model = MakeGuestModel();
    {
        auto grid = ShowGrid(model.get());
        useEverything(*grid, {"GridFirst", Deleted::WhileShown, true, true, false, false});
    }
    Settle();
    EXPECT_EQ(model->rowCount(), 5);
    model->setItem(0, 1, new QStandardItem("Changed"));   // no grid left to tell
    model->removeRow(4);
    Settle();
    EXPECT_EQ(model->rowCount(), 4);
}

}   // namespace
