/*
 * Drives a shown, active DataGrid over the five-row guest model with QTest key and mouse events to
 * check editing and navigation. activeGrid makes the grid's window active and gives the table
 * focus before any key is sent. currentField turns the table's current column back into a field
 * name through its header caption. The cases cover Enter walking the visible columns in on-screen
 * order and reporting the end of a row, the editing switch, read-only and masked columns, the
 * new-item row, and selections reported as model rows.
 */
#include "gridtestsupport.h"

#include "ui/grid/gridheader.h"
#include "ui/grid/gridtableview.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Key clicks reach the table only when its window is active and the table has focus. EXPECT is
// used rather than ASSERT because gtest's ASSERT macros can only return from functions that return
// void.
std::unique_ptr<DataGrid> activeGrid(QAbstractItemModel *model)
{
    auto grid = ShowGrid(model);
    grid->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->tableView()->setFocus();
    return grid;
}

// A column of -1 means there is no current cell and gives an empty string. The header caption is
// the key passed to grid.column, which works here because the guest model's captions are its field
// names.
QString currentField(DataGrid &grid)
{
    const int column = grid.tableView()->currentIndex().column();
    return column < 0
        ? QString()
        : grid.column(grid.tableView()->model()->headerData(column, Qt::Horizontal).toString()).field.name;
}

}   // namespace

TEST(GridEditing, EnterMovesToTheNextVisibleCellAndReportsTheLastColumn)
{
    auto model = MakeGuestModel();
    auto grid = activeGrid(model.get());
    grid->setColumnVisible("KNO", false);
    grid->header()->moveSection(grid->header()->visualIndex(grid->columnOf("TUTAR")), 2);   // ADI, TUTAR, ODANO, …
    QSignalSpy last(grid.get(), &DataGrid::enterAtLastColumn);
    GridTableView *table = grid->tableView();
    table->setCurrentIndex(model->index(0, grid->columnOf("ADI")));

    // Starting on ADI in row 0 with KNO hidden, five Enter presses visit TUTAR, ODANO, CITARIHI
    // and MKARTNO, then wrap to ADI in row 1. enterAtLastColumn fires once, when Enter leaves
    // MKARTNO.
    QStringList visited;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(table, Qt::Key_Return);
        visited << currentField(*grid) + QString::number(table->currentIndex().row());
    }
    EXPECT_EQ(visited, (QStringList{"TUTAR0", "ODANO0", "CITARIHI0", "MKARTNO0", "ADI1"}));
    EXPECT_EQ(last.count(), 1);
    EXPECT_EQ(grid->currentRow(), 1);
}

TEST(GridEditing, EditingIsSwitchedAndEnterStoresTheValue)
{
    auto model = MakeGuestModel();
    auto grid = activeGrid(model.get());
    GridTableView *table = grid->tableView();
    QSignalSpy doubled(grid.get(), &DataGrid::rowDoubleClicked);
    const QModelIndex name = model->index(1, grid->columnOf("ADI"));
    table->setCurrentIndex(name);

    // Off: typing and double clicks change nothing; the double click is reported.
    QTest::keyClicks(table, "Z");
    EXPECT_FALSE(table->isEditing());
    // QTest's double click is the second click only.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(name).center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(name).center());
    EXPECT_FALSE(table->isEditing());
    ASSERT_EQ(doubled.count(), 1);
    // The reported value is the model row, 1 here.
    EXPECT_EQ(doubled.last().at(0).toInt(), 1);

    // On: a key starts editing, Enter stores the value and moves on.
    grid->setEditingAllowed(true);
    table->setCurrentIndex(name);
    // The key that starts editing becomes the editor's first character, so typing eynep afterwards
    // gives Zeynep.
    QTest::keyClick(table, 'Z');
    ASSERT_TRUE(table->isEditing());
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClicks(editor, "eynep");
    QTest::keyClick(editor, Qt::Key_Return);
    // Settle runs pending events before the model and the current cell are read.
    Settle();
    EXPECT_EQ(model->data(name).toString(), "Zeynep");
    // After storing, Enter moves to ODANO, the next visible column after ADI in this model.
    EXPECT_EQ(table->currentIndex(), model->index(1, grid->columnOf("ODANO")));

    // Read-only columns open no editor; masked ones hide what is typed.
    grid->setColumnReadOnly("TUTAR", true);
    table->setCurrentIndex(model->index(0, grid->columnOf("TUTAR")));
    QTest::keyClick(table, Qt::Key_F2);
    EXPECT_FALSE(table->isEditing());
    grid->setColumnMasked("MKARTNO", true);
    // editCell opens an editor by row and field name and focuses it, so the focus widget is that
    // editor.
    grid->editCell(0, "MKARTNO");
    auto *masked = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->echoMode(), QLineEdit::Password);
}

TEST(GridEditing, TheNewItemRowInsertsOrAsksTheForm)
{
    auto model = MakeGuestModel();
    auto grid = activeGrid(model.get());
    QWidget *newRow = grid->header()->newItemRow();
    // The new-item row stays hidden until the grid allows both inserting and editing.
    EXPECT_FALSE(newRow->isVisible());
    grid->setInsertingAllowed(true);
    grid->setEditingAllowed(true);
    Settle();
    ASSERT_TRUE(newRow->isVisible());
    EXPECT_EQ(static_cast<QLabel *>(newRow)->text(), QString::fromUtf8("Yeni bir kayıt eklemek için buraya basınız"));
    EXPECT_GT(grid->tableView()->viewport()->y(), newRow->mapTo(grid->tableView(), QPoint(0, 0)).y())
        << "the rows start below the new-item row";

    // No slot is connected to insertRequested yet, so the click appends a sixth row, row index 5,
    // makes it current and opens an editor on it.
    QTest::mouseClick(newRow, Qt::LeftButton);
    EXPECT_EQ(model->rowCount(), 6) << "without a receiver the grid inserts into the model";
    EXPECT_TRUE(grid->tableView()->isEditing());
    EXPECT_EQ(grid->currentRow(), 5);

    // The spy connects to insertRequested, so the grid now has a receiver and leaves the insert to
    // it; the row count stays 6.
    QSignalSpy asked(grid.get(), &DataGrid::insertRequested);
    QTest::mouseClick(newRow, Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(model->rowCount(), 6) << "a form that listens inserts itself";
}

TEST(GridEditing, SelectionAndCurrentRowAreModelRows)
{
    auto model = MakeGuestModel();
    auto grid = activeGrid(model.get());
    QSignalSpy current(grid.get(), &DataGrid::currentRowChanged);
    grid->setCurrentRow(3);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(current.last().at(0).toInt(), 3);
    GridTableView *table = grid->tableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(model->index(1, 1)).center());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      table->visualRect(model->index(4, 1)).center());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      table->visualRect(model->index(2, 1)).center());
    // Ctrl-clicks add rows 4 and then 2 to row 1, and selectedRows gives model rows in ascending
    // order whatever the click order.
    EXPECT_EQ(grid->selectedRows(), (QVector<int>{1, 2, 4}));
    grid->selectAll();
    EXPECT_EQ(grid->selectedRows().size(), 5);
    grid->clearSelection();
    EXPECT_TRUE(grid->selectedRows().isEmpty());
}
