/*
 * Tests that a DataGrid writes its layout into a named section of an ini-style file and reads it
 * back. layoutOf folds the visible columns with their widths, the sort order, the group fields and
 * auto-width into one string, so a whole layout compares in one EXPECT_EQ. designedGrid builds the
 * starting grid that every test restores onto. Two views saved into one file must keep two
 * sections. A missing file or section changes nothing and reports no error, while a malformed
 * section falls back to the designed layout and reports one.
 */
#include "gridtestsupport.h"

#include "ui/grid/gridheader.h"
#include "core/util/inifile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// The state a layout file keeps, as one comparable text.
QString layoutOf(DataGrid &grid)
{
    // Only visible fields are listed, in the order visibleFields gives them, so a hidden column
    // drops out and a moved one shows in its new place.
    QStringList parts;
    for (const QString &f : grid.visibleFields())
        parts << f + ":" + QString::number(grid.columnWidth(f));
    // A descending column gets " DESC" and an ascending one stands bare, e.g. {ODANO desc, ADI
    // asc} gives "ODANO DESC,ADI".
    QStringList sort;
    for (const GridSortColumn &s : grid.sortColumns())
        sort << s.field + (s.descending ? " DESC" : "");
    // Empty sort or group lists keep their " | " separators, which is why an empty group shows as
    // "|  |" in the expected strings below.
    return parts.join(' ') + " | " + sort.join(',') + " | " + grid.groupFields().join(',') + " | "
        + (grid.autoWidth() ? "auto" : "fixed");
}

std::unique_ptr<DataGrid> designedGrid(QAbstractItemModel *model)
{
    // Auto-width goes off first so the widths set below stay as given instead of being stretched
    // to the viewport; KNO is hidden but still gets 90, so showing it later gives 90.
    auto grid = ShowGrid(model);
    grid->setAutoWidth(false);
    grid->setColumnVisible("KNO", false);
    for (const char *f : {"KNO", "ADI", "ODANO", "CITARIHI", "TUTAR", "MKARTNO"})
        grid->setColumnWidth(f, 90);
    // Every column change above must come before this call, since the designed state is what
    // resetLayout and a failed restore return to.
    grid->markDesigned();
    return grid;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // ASSERT_TRUE in a void helper only returns from the helper; the calling test keeps running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

}   // namespace

TEST(GridLayout, SavedViewsComeBackUnderTheirNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("FMain2.tnm");
    auto model = MakeGuestModel();
    {
        auto list = designedGrid(model.get());
        // TUTAR's section moves to visual position 1, right after KNO once KNO is shown again, as
        // the expected string confirms.
        list->header()->moveSection(list->header()->visualIndex(list->columnOf("TUTAR")), 1);
        list->setColumnWidth("ADI", 250);
        list->setColumnVisible("MKARTNO", false);
        list->setColumnVisible("KNO", true);
        list->setSortColumns({{"ODANO", true}, {"ADI", false}});
        list->setGroupByBoxVisible(true);
        // Grouping by CITARIHI takes it out of the visible fields, which is why the expected
        // string lacks it.
        list->setGroupFields({"CITARIHI"});
        ASSERT_TRUE(list->saveLayoutFile(path, "DBG"));
        auto detail = designedGrid(model.get());
        detail->setColumnWidth("ODANO", 40);
        // A second view saved under DBD must add its own section without touching DBG.
        ASSERT_TRUE(detail->saveLayoutFile(path, "DBD"));
        EXPECT_EQ(layoutOf(*list), "KNO:90 TUTAR:90 ADI:250 ODANO:90 | ODANO DESC,ADI | CITARIHI | fixed");
    }
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    // Sections keep the order in which they were first written.
    EXPECT_EQ(ini.sections(), (QStringList{"DBG", "DBD"}));

    auto again = designedGrid(model.get());
    // The spy is attached before the restore so the single sortChanged the restore emits is
    // counted.
    QSignalSpy sorted(again.get(), &DataGrid::sortChanged);
    QString error;
    ASSERT_TRUE(again->restoreLayoutFile(path, "DBG", &error)) << error.toStdString();
    EXPECT_EQ(layoutOf(*again), "KNO:90 TUTAR:90 ADI:250 ODANO:90 | ODANO DESC,ADI | CITARIHI | fixed");
    EXPECT_EQ(sorted.count(), 1) << "the restored order goes to the form, which re-queries";
    auto detail = designedGrid(model.get());
    ASSERT_TRUE(detail->restoreLayoutFile(path, "DBD"));
    EXPECT_EQ(detail->columnWidth("ODANO"), 40);

    // Saving again replaces the view's section and leaves the other one.
    again->setColumnVisible("KNO", false);
    // Only DBG is rewritten; DBD's ODANO width of 40 must survive, which the DBD restore below
    // checks.
    ASSERT_TRUE(again->saveLayoutFile(path, "DBG"));
    auto third = designedGrid(model.get());
    ASSERT_TRUE(third->restoreLayoutFile(path, "DBG"));
    EXPECT_FALSE(third->isColumnVisible("KNO"));
    ASSERT_TRUE(third->restoreLayoutFile(path, "DBD"));
    EXPECT_EQ(third->columnWidth("ODANO"), 40);
}

TEST(GridLayout, MissingViewsLeaveTheColumnsAndUnknownFieldsAreSkipped)
{
    QTemporaryDir dir;
    auto model = MakeGuestModel();
    auto grid = designedGrid(model.get());
    const QString designed = layoutOf(*grid);
    // Starts non-empty so the check below shows the restore clears it rather than leaving it
    // untouched.
    QString error = "x";
    EXPECT_FALSE(grid->restoreLayoutFile(dir.filePath("none.tnm"), "DBG", &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(layoutOf(*grid), designed);

    const QString path = dir.filePath("old.tnm");
    // Of the three listed columns only ODANO and ADI exist in the model, so SILINDI is skipped in
    // the columns, sort and group. Designed columns the file doesn't list follow at their designed
    // width, and KNO, designed hidden, stays out.
    writeFile(
        path,
        "[DBG]\r\nVersion=1\r\nColumnCount=3\r\nColumn0=SILINDI,80,1\r\nColumn1=ODANO,70,1\r\nColumn2=ADI,120,1\r\n"
        "Sort=SILINDI:A;ADI:D\r\nGroup=SILINDI\r\nAutoWidth=0\r\n");
    // The section is asked for as "dbg" while the file says "[DBG]", so section names match
    // regardless of case.
    ASSERT_TRUE(grid->restoreLayoutFile(path, "dbg", &error)) << error.toStdString();
    EXPECT_EQ(layoutOf(*grid), "ODANO:70 ADI:120 CITARIHI:90 TUTAR:90 MKARTNO:90 | ADI DESC |  | fixed");
}

TEST(GridLayout, ACorruptLayoutFallsBackToTheDesignedColumns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("FMain2.tnm");
    auto model = MakeGuestModel();
    auto grid = designedGrid(model.get());
    const QString designed = layoutOf(*grid);
    const QByteArray head = "[DBG]\r\nVersion=1\r\nColumnCount=2\r\n";
    // Each case breaks one rule: a non-numeric width, a column entry without its flag, a flag that
    // isn't a digit, a negative width, a repeated field, an unknown sort direction, a non-boolean
    // AutoWidth, fewer Column entries than ColumnCount, a non-numeric count, a Version the reader
    // refuses, an oversized count, and unreadable bytes.
    const QByteArray cases[] = {
        head + "Column0=ADI,abc,1\r\nColumn1=ODANO,80,1\r\n",
        head + "Column0=ADI,100\r\nColumn1=ODANO,80,1\r\n",
        head + "Column0=ADI,100,yes\r\nColumn1=ODANO,80,1\r\n",
        head + "Column0=ADI,-5,1\r\nColumn1=ODANO,80,1\r\n",
        head + "Column0=ADI,100,1\r\nColumn1=ADI,90,1\r\n",
        head + "Column0=ADI,100,1\r\nColumn1=ODANO,80,1\r\nSort=ADI:X\r\n",
        head + "Column0=ADI,100,1\r\nColumn1=ODANO,80,1\r\nAutoWidth=maybe\r\n",
        head + "Column0=ADI,100,1\r\n",
        "[DBG]\r\nVersion=1\r\nColumnCount=many\r\n",
        "[DBG]\r\nVersion=9\r\nColumnCount=0\r\n",
        "[DBG]\r\nColumnCount=99999999\r\n",
        QByteArray("[DBG]\r\n\x00\xff\xfe garbage\r\nColumnCount=1\r\nColumn0=\x01\x02,1e9,1", 52),
    };
    for (const QByteArray &content : cases) {
        SCOPED_TRACE(content.toStdString());
        // Before each restore the grid is disturbed, so returning to the designed layout takes an
        // active reset rather than just leaving things as they are.
        grid->header()->moveSection(grid->header()->visualIndex(grid->columnOf("MKARTNO")), 0);
        grid->setColumnVisible("ADI", false);
        grid->setColumnWidth("ODANO", 33);
        writeFile(path, content);
        QString error;
        EXPECT_FALSE(grid->restoreLayoutFile(path, "DBG", &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(layoutOf(*grid), designed);
    }
    // Binary garbage without the view's section is a missing layout: nothing changes.
    writeFile(path, QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16));
    QString error;
    EXPECT_FALSE(grid->restoreLayoutFile(path, "DBG", &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(layoutOf(*grid), designed);

    // resetLayout alone, with no file at all, must also undo the hide.
    grid->setColumnVisible("ADI", false);
    grid->resetLayout();
    EXPECT_EQ(layoutOf(*grid), designed);
}

// A layout file that repeats a group field thousands of times groups by it once.
TEST(GridLayout, RepeatedGroupEntriesCountOnce)
{
    auto model = MakeGuestModel();
    auto grid = designedGrid(model.get());
    QTemporaryDir dir;
    const QString path = dir.filePath("x2.tnm");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray groups;
    // Each entry ends in ";", so the list ends in a separator; the restore still succeeds with
    // ColumnCount=0 and no Column entries.
    for (int i = 0; i < 10000; ++i)
        groups += "ODANO;";
    f.write("[DBG]\r\nVersion=1\r\nColumnCount=0\r\nGroup=" + groups + "\r\n");
    f.close();
    QString error;
    EXPECT_TRUE(grid->restoreLayoutFile(path, "DBG", &error)) << error.toStdString();
    EXPECT_EQ(grid->groupFields(), QStringList{"ODANO"});
}
