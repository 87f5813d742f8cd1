#include "testhome.h"

#include "core/datamodule/embeddeddatabase.h"
#include "core/dataset/ddsetmodel.h"
#include "core/database/tkorvanedb.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlQuery>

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
        ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE RES SET ADI='DIGER' WHERE KNO=1002"), &error))
            << error.toStdString();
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

// On the file database a statement left open holds a read snapshot: once another station has
// written, this connection's writes are refused and the write-ahead log cannot be folded back.
TEST(DDSetModel, OpenListsLetGoOfTheirSnapshot)
{
    TestHome home;
    QString error;
    ASSERT_EQ(AddDemoReservations(*home.dm()->DB, 5000, &error), 5000) << error.toStdString();
    TKorvaneDB other(QStringLiteral("Other"));
    other.ConnectionString = home.dm()->DB->ConnectionString;
    const auto checkpoint = [&] {
        QSqlQuery q(other.database());
        EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")));
        EXPECT_TRUE(q.next());
        return q.value(1).toInt() == q.value(2).toInt();   // every frame of the log copied back
    };

    // A dataset that is not paged has read its rows when it opens.
    TDDSet plain(home.dm()->DB);
    plain.eTableName = QStringLiteral("REZKISI");
    ASSERT_TRUE(plain.Open());
    EXPECT_TRUE(plain.AllFetched());
    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE RES SET ADI='B' WHERE KNO=1001"), &error)) << error.toStdString();
    EXPECT_TRUE(home.dm()->DB->Execute(QStringLiteral("UPDATE RES SET ADI='A' WHERE KNO=1002"), &error))
        << error.toStdString();

    // A paged list holds its snapshot only until the program is idle long enough to read the rest.
    TDDSet list(home.dm()->DB);
    list.eTableName = QStringLiteral("REZKISI");
    TDDSetModel model(&list);
    ASSERT_TRUE(list.Open());
    EXPECT_FALSE(list.AllFetched());
    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE RES SET ADI='C' WHERE KNO=1003"), &error)) << error.toStdString();
    EXPECT_FALSE(checkpoint());
    // The rest is read shortly after the open, a slice per idle moment.
    QElapsedTimer waited;
    waited.start();
    while (!list.AllFetched() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(list.AllFetched());
    EXPECT_TRUE(checkpoint());
    EXPECT_EQ(model.rowCount(), 128);   // the view still shows what it asked for
    EXPECT_TRUE(model.canFetchMore());
}
