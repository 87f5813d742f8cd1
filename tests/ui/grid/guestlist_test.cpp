// The grid over the demo hotel's guests as the console shows them: the filter row and the header
// drive real queries, and pictures of the list, the grouped list and the rack go to the build folder.
#include "gridtestsupport.h"
#include "testhome.h"

#include "core/database/tkorvanedb.h"
#include "ui/grid/gridbars.h"
#include "core/grid/gridfiltersql.h"
#include "ui/grid/gridheader.h"
#include "ui/grid/gridtableview.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

namespace {

// Selects guests joined to their reservations with DURUM R or I, where ADI joins AD and SOYAD with
// a space. requery and count wrap this as a subquery so WHERE and ORDER BY can name output columns
// such as ADI.
const char *const kGuests =
    "SELECT K.KNO, K.MID, K.AD || ' ' || K.SOYAD AS ADI, R.ODANO, R.CITARIHI, R.COUTTARIHI, R.CISAATI, R.COSAATI, "
    "K.MKARTNO, K.SIRA, R.ANAHTAR FROM REZKISI K JOIN RES R ON R.KNO = K.KNO WHERE R.DURUM IN ('R','I')";

class GuestList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Gives every guest whose REZKISIID divides by 3 a card number: 5515 followed by 10000
        // plus the id, so id 3 gets 551510003. These are the rows the cell styler colours.
        home.exec("UPDATE REZKISI SET MKARTNO = '5515' || (10000 + REZKISIID) WHERE REZKISIID % 3 = 0");
        // The first query has no WHERE and is ordered by ODANO; requery records that order in
        // m_order.
        requery(QString(), QStringLiteral("ODANO"));
        grid.reset(new DataGrid);
        grid->setModel(&model);
        const char *const captions[][2] = {{"KNO", "KNo"},
                                           {"MID", "Misafir Id"},
                                           {"ADI", "Misafir Adı"},
                                           {"ODANO", "Oda No"},
                                           {"CITARIHI", "Geliş Tarihi"},
                                           {"COUTTARIHI", "Ayrılış Tarihi"},
                                           {"CISAATI", "Geliş Saati"},
                                           {"COSAATI", "Ayrılış Saati"},
                                           {"MKARTNO", "Kart No"},
                                           {"SIRA", "Sıra No"},
                                           {"ANAHTAR", "Anahtar Sayısı"}};
        for (const auto &c : captions)
            grid->setColumnCaption(c[0], QString::fromUtf8(c[1]));
        grid->setColumnKind("CITARIHI", GridFieldKind::Date);
        grid->setColumnKind("COUTTARIHI", GridFieldKind::Date);
        grid->setColumnKind("CISAATI", GridFieldKind::DateTime, "HH:MM");
        grid->setColumnKind("COSAATI", GridFieldKind::DateTime, "HH:MM");
        grid->setColumnVisible("KNO", false);
        grid->setColumnVisible("MID", false);
        grid->setColumnMasked("MKARTNO", true);
        grid->setColumnSummary("ADI", GridSummaryKind::Count);
        // A cell gets the card colour when the MKARTNO value it reads is neither null nor empty.
        grid->setCellStyler([](const GridCellInfo &cell, GridCellStyle &style) {
            const QVariant card = cell.value("MKARTNO");
            if (!card.isNull() && !card.toString().isEmpty())
                style.background = CardRowColour();
        });
        grid->setCardFields({"ODANO", "SIRA", "CITARIHI", "COUTTARIHI", "ADI", "MKARTNO"});
        grid->markDesigned();
        grid->resize(900, 480);
        grid->show();
        Settle();
        grid->bestFit();
        connect();
    }

    // What the form does: the grid's criteria and sort become the statement's WHERE and ORDER BY.
    void requery(const QString &where, const QString &order)
    {
        QString sql = QStringLiteral("SELECT * FROM (") + QLatin1String(kGuests) + QLatin1Char(')');
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order;
        model.setQuery(sql, home.dm()->DB->database());
        // A failing statement stops the test with the driver's error text and leaves m_order
        // unchanged.
        ASSERT_FALSE(model.lastError().isValid()) << model.lastError().text().toStdString();
        m_order = order;
    }

    void connect()
    {
        // A filter the converter cannot turn into SQL is ignored; otherwise the current sort is
        // kept in the new statement.
        QObject::connect(grid.get(), &DataGrid::filterChanged, [this](const GridFilterList &filter) {
            const GridFilterSqlResult r = GridFilterToSql(filter, grid->fieldSet());
            if (r.ok())
                requery(r.sql, m_order);
        });
        QObject::connect(grid.get(), &DataGrid::sortChanged, [this](const GridSortColumns &sort) {
            const QString order = GridSortToSql(sort, grid->fieldSet());
            // The WHERE is rebuilt from the grid's filter only when the running statement has one.
            // An empty sort leaves the statement as it is.
            if (!order.isEmpty())
                requery(model.query().lastQuery().contains(" WHERE ") ? currentWhere() : QString(), order);
        });
    }

    QString currentWhere() { return GridFilterToSql(grid->filter(), grid->fieldSet()).sql; }

    // Counts the rows matching where straight from the database, giving an expected value that
    // does not pass through the grid.
    int count(const QString &where)
    {
        return home
            .scalar(QStringLiteral("SELECT COUNT(*) FROM (") + QLatin1String(kGuests) + QStringLiteral(") WHERE ")
                    + where)
            .toInt();
    }

    void type(const QString &field, const QString &text)
    {
        QLineEdit *e = grid->header()->filterEditor(grid->columnOf(field));
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        // Settle lets the re-query started by Return reach the grid before the caller reads it.
        Settle();
    }

    TestHome home;
    QSqlQueryModel model;
    std::unique_ptr<DataGrid> grid;
    QString m_order;
};

}   // namespace

TEST_F(GuestList, TheFilterRowAndTheHeaderReQueryTheDatabase)
{
    const int all = home.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + QLatin1String(kGuests) + ")").toInt();
    ASSERT_GT(all, 10);
    type("ADI", "a");
    // fetchAll makes the model load every row, since QSqlQueryModel fetches rows in batches and
    // rowCount counts only those fetched.
    grid->fetchAll();
    EXPECT_EQ(model.rowCount(), count("ADI LIKE 'a%'"));
    EXPECT_GT(model.rowCount(), 0);
    for (int r = 0; r < model.rowCount(); ++r)
        EXPECT_TRUE(grid->cellText(r, "ADI").startsWith('A', Qt::CaseInsensitive))
            << grid->cellText(r, "ADI").toStdString();
    EXPECT_EQ(grid->column("ADI").field.caption, QString::fromUtf8("Misafir Adı")) << "a re-query keeps the columns";

    // Two plain clicks on ODANO sort it ascending and then descending; the slot re-queries with
    // the filter still applied.
    QTest::mouseClick(grid->header()->viewport(), Qt::LeftButton, Qt::NoModifier, HeaderPoint(*grid, "ODANO"));
    QTest::mouseClick(grid->header()->viewport(), Qt::LeftButton, Qt::NoModifier, HeaderPoint(*grid, "ODANO"));
    grid->fetchAll();
    ASSERT_GT(model.rowCount(), 1);
    // Room numbers are compared here as text.
    EXPECT_GE(model.index(0, grid->columnOf("ODANO")).data().toString(),
              model.index(model.rowCount() - 1, grid->columnOf("ODANO")).data().toString())
        << "descending by room";
    EXPECT_TRUE(model.query().lastQuery().endsWith(" ORDER BY ODANO DESC"));

    // Typing nothing removes the ADI item, so the tree is empty and the next statement has no
    // WHERE.
    type("ADI", "");
    EXPECT_EQ(grid->filter().nodes.size(), 0);
    grid->fetchAll();
    EXPECT_EQ(model.rowCount(), all);
}

TEST_F(GuestList, PicturesOfTheListTheGroupsAndTheRack)
{
    grid->setFilterBoxMode(GridFilterBoxMode::Always);
    grid->setFooterVisible(true);
    Settle();
    const QString list = SaveScreenshot(grid.get(), "grid-list.png");
    EXPECT_TRUE(QFileInfo(list).size() > 1000);
    // With the Count summary set in SetUp, the ADI footer shows the number of rows loaded.
    EXPECT_EQ(grid->footerText("ADI"), QString::number(model.rowCount()));

    // The room filter 10 narrows the rows before they are grouped by ODANO.
    type("ODANO", "10");
    grid->setGroupByBoxVisible(true);
    grid->setColumnSummary("ANAHTAR", GridSummaryKind::Sum);
    grid->setGroupFields({"ODANO"});
    grid->setAutoWidth(true);
    Settle();
    EXPECT_TRUE(grid->tableView()->grouped());
    SaveScreenshot(grid.get(), "grid-grouped.png");

    grid->setGroupByBoxVisible(false);
    grid->setFooterVisible(false);
    grid->setViewMode(GridViewMode::Cards);
    Settle();
    SaveScreenshot(grid.get(), "grid-cards.png");
}
