#include "testhome.h"

#include "datamodule/embeddeddatabase.h"
#include "dataset/ddsetmodel.h"
#include "dataset/tkorvanedb.h"

#include <QSignalSpy>

// The list model reads a page at a time and edits through the dataset.
TEST(DDSetModel, ReadsAPageAtATimeAndEditsThroughTheDataset)
{
    TestHome home;
    QString error;
    ASSERT_EQ(AddDemoReservations(*home.dm()->DB, 3000, &error), 3000) << error.toStdString();
    TDDSet ds(home.dm()->DB);
    ds.eTableName = QStringLiteral("RES");
    ds.eOrder = QStringLiteral("KNO");
    TDDSetModel model(&ds);
    model.setPageSize(100);
    ASSERT_TRUE(ds.Open());

    // Opening shows one page and reads no more than that from the database.
    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_LE(ds.FetchedCount(), 100);
    EXPECT_EQ(model.columnCount(), ds.FieldCount());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("KNO"));
    EXPECT_TRUE(model.canFetchMore());
    model.fetchMore();
    EXPECT_EQ(model.rowCount(), 200);
    EXPECT_LE(ds.FetchedCount(), 200);
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 1001);
    const int adi = ds.FieldIndex(QStringLiteral("ADI"));
    const int cin = ds.FieldIndex(QStringLiteral("CITARIHI"));
    EXPECT_EQ(model.data(model.index(0, cin)).type(), QVariant::DateTime);

    // Another station writes while this list stays open on its reading cursor: our edits still go in.
    {
        TKorvaneDB other(QStringLiteral("Other"));
        other.ConnectionString = home.dm()->DB->ConnectionString;
        ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE RES SET ADI='DIGER' WHERE KNO=1002"), &error)) << error.toStdString();
    }
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(model.setData(model.index(2, adi), QStringLiteral("YENİ 'AD'")));
    EXPECT_EQ(changed.count(), 2);   // the edit buffer, then the posted row
    EXPECT_EQ(model.data(model.index(2, adi)).toString(), QStringLiteral("YENİ 'AD'"));
    EXPECT_EQ(home.scalar("SELECT ADI FROM RES WHERE KNO=1003"), QStringLiteral("YENİ 'AD'"));
    EXPECT_EQ(int(ds.state()), int(TDDSet::State::Browse));

    // Editing is offered only while the dataset accepts changes.
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    ds.eAllowedUpdateKinds = TDDSet::ukInsert | TDDSet::ukDelete;
    EXPECT_FALSE(model.flags(model.index(0, adi)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.setData(model.index(3, adi), QStringLiteral("X")));
    ds.eAllowedUpdateKinds = TDDSet::ukModify | TDDSet::ukInsert | TDDSet::ukDelete;

    // A value the field cannot take is refused and nothing is posted.
    const int kisi = ds.FieldIndex(QStringLiteral("KISI"));
    EXPECT_FALSE(model.setData(model.index(3, kisi), QStringLiteral("iki")));
    EXPECT_EQ(int(ds.state()), int(TDDSet::State::Browse));

    // Removing and inserting rows go through the dataset and move the rows the view knows.
    ASSERT_TRUE(model.removeRows(0, 1));
    EXPECT_EQ(model.rowCount(), 199);
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM RES WHERE KNO=1001"), QStringLiteral("0"));
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 1002);
    ASSERT_TRUE(model.insertRows(0, 1));
    EXPECT_EQ(model.rowCount(), 200);
    ASSERT_TRUE(ds.SetValue("KNO", 99999));
    ASSERT_TRUE(ds.Post()) << ds.LastError().toStdString();
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 99999);

    // Scrolling to the end reads the rest; then there is no more.
    while (model.canFetchMore())
        model.fetchMore();
    EXPECT_EQ(model.rowCount(), 3030);
    EXPECT_TRUE(ds.AllFetched());

    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST(DDSetModel, OutlivesItsDataset)
{
    TestHome home;
    auto ds = std::make_unique<TDDSet>(home.dm()->DB);
    ds->eTableName = QStringLiteral("ODALAR");
    TDDSetModel model(ds.get());
    ASSERT_TRUE(ds->Open());
    EXPECT_EQ(model.rowCount(), 40);
    EXPECT_FALSE(model.canFetchMore());
    ds.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_FALSE(model.setData(model.index(0, 0), 1));
}
