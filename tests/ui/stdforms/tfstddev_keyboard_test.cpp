// The standard form worked from the keyboard: the captions' letters run their actions from anywhere,
// the grid can be left with Tab, and F5 reads the list again without losing the row.
#include "stdformtest.h"

#include "dataset/tddset.h"
#include "grid/datagrid.h"
#include "grid/gridtableview.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

TEST(StdFormKeyboard, CaptionLettersRunTheirActionsEvenFromTheFilterRow)
{
    StdFormHome home;
    home.makePeople(5);
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("KISI"));
    ShowForm(*form);
    form->listGrid()->focusFilterRow(QStringLiteral("AD"));
    auto *filter = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(filter);
    QTest::keyClick(filter, Qt::Key_E, Qt::AltModifier);   // "&Ekle"
    Settle();
    EXPECT_TRUE(filter->text().isEmpty()) << "no letter typed into the filter";
    EXPECT_EQ(form->listDataSet()->state(), TDDSet::State::Insert);
    form->listDataSet()->Cancel();
    // "Kapa&t" closes the form.
    form->listGrid()->tableView()->setFocus();
    QTest::keyClick(form->listGrid()->tableView(), Qt::Key_T, Qt::AltModifier);
    Settle();
    EXPECT_FALSE(form->isVisible());
}

TEST(StdFormKeyboard, TabLeavesTheGridFromItsLastColumnAndCtrlTabFromAnywhere)
{
    StdFormHome home;
    home.makePeople(5);
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("KISI"));
    ShowForm(*form);
    GridTableView *table = form->listGrid()->tableView();
    const QStringList visible = form->listGrid()->visibleFields();
    const auto inGrid = [&] {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == table)
                return true;
        return false;
    };
    struct Case {
        const char *name;
        QString field;
        Qt::KeyboardModifiers modifiers;
        bool leaves;
    } cases[] = {
        {"Tab between cells stays", visible.first(), Qt::NoModifier, false},
        {"Tab on the last column leaves", visible.last(), Qt::NoModifier, true},
        {"Ctrl+Tab leaves from the first column", visible.first(), Qt::ControlModifier, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        table->setFocus();
        table->setCurrentIndex(table->model()->index(1, form->listGrid()->columnOf(c.field)));
        ASSERT_TRUE(inGrid());
        QTest::keyClick(table, Qt::Key_Tab, c.modifiers);
        Settle();
        EXPECT_EQ(!inGrid(), c.leaves);
    }
}

TEST(StdFormKeyboard, F5ReadsTheListAgainAndKeepsTheRow)
{
    StdFormHome home;
    home.makePeople(12);
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("KISI"));
    ShowForm(*form);
    form->listGrid()->setCurrentRow(5);
    Settle();
    const QString id = form->listGrid()->cellText(5, "ID");
    // Another station changes a row and adds one before it.
    home.exec("UPDATE KISI SET AD='Yeni Ad' WHERE ID=" + id);
    home.exec("INSERT INTO KISI (ID, AD) VALUES (0, 'Önce')");
    form->listGrid()->tableView()->setFocus();
    QTest::keyClick(form->listGrid()->tableView(), Qt::Key_F5);
    Settle();
    const int row = form->listGrid()->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(form->listGrid()->cellText(row, "ID"), id) << "the same record stays current";
    EXPECT_EQ(form->listGrid()->cellText(row, "AD"), "Yeni Ad");
    EXPECT_EQ(form->listDataSet()->AsString("ID"), id);
    EXPECT_EQ(form->listDataSet()->RecordCount(), 13);
}
