#pragma once
#include "core/dataset/tddset.h"

#include <QAbstractTableModel>
#include <QStringList>

// An item model over a TDDSet for the grids: one column per field, rows read from the dataset a page
// at a time as the view scrolls (canFetchMore / fetchMore), so a list of any length opens at once.
// Edits go through the dataset: setData edits the row and posts it, insertRows inserts and
// removeRows deletes, each with the dataset's rules, refusals and audit rows. A model whose dataset
// is destroyed becomes empty.
class TDDSetModel : public QAbstractTableModel, private TDDSetObserver
{
    Q_OBJECT
public:
    // The dataset reads through its connection's reading cursor from its next open on.
    explicit TDDSetModel(TDDSet *dataset, QObject *parent = nullptr);
    ~TDDSetModel() override;

    TDDSet *dataSet() const { return m_dataset; }
    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }
    int pageSize() const { return m_pageSize; }
    // Post every edit made through setData at once (the default); otherwise the row is posted when
    // the dataset leaves it.
    void setAutoPost(bool on) { m_autoPost = on; }
    // Keep the last columns (without rows) while the dataset is closed, so that a view over a list
    // that is closed and opened again by a re-query keeps its columns' settings.
    void setKeepColumnsWhileClosed(bool on) { m_keepColumns = on; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;

signals:
    // The database refused a change made through the model (the dataset's error text).
    void changeFailed(const QString &message);

private:
    void dataSetOpened(TDDSet &) override;
    void dataSetClosed(TDDSet &) override;
    void rowChanged(TDDSet &, int row) override;
    void rowInserted(TDDSet &, int row) override;
    void rowRemoved(TDDSet &, int row) override;
    void rowsFetched(TDDSet &) override;
    // Shows the rows read so far, up to what the view asked for.
    void showFetched();
    void dataSetDestroyed(TDDSet &) override;
    void reset();

    TDDSet *m_dataset;
    int m_shown = 0;   // rows the view knows of
    int m_asked = 0;   // rows the view asked for; more are shown as they are read
    int m_columns = 0;
    int m_pageSize = 128;
    bool m_autoPost = true;
    bool m_keepColumns = false;
    QStringList m_names;   // the columns' names, kept while the dataset is closed
};
