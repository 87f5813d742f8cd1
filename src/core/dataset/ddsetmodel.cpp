/*
 * Presents a TDDSet to Qt views as a flat table and keeps the view in step through the dataset's
 * observer calls. The model tracks the rows the view knows (m_shown) and the rows it has asked for
 * (m_asked). fetchMore raises the ask by a page and reads for at most one time slice; later rows
 * arrive through rowsFetched and are revealed by showFetched. Edits, inserts and deletes go
 * through the dataset's own navigation and edit calls, and refusals come back as changeFailed. A
 * destroyed dataset leaves the model empty with a null dataset, which every method checks.
 */
#include "core/dataset/ddsetmodel.h"

TDDSetModel::TDDSetModel(TDDSet *dataset, QObject *parent) : QAbstractTableModel(parent), m_dataset(dataset)
{
    // Paged reading is set before the first reset; the dataset applies it when it next opens.
    m_dataset->setPagedRead(true);
    m_dataset->addObserver(this);
    reset();
}

TDDSetModel::~TDDSetModel()
{
    if (m_dataset)
        m_dataset->removeObserver(this);
}

void TDDSetModel::dataSetDestroyed(TDDSet &)
{
    // After this the destructor skips removeObserver, because the dataset no longer exists to hold
    // the observer.
    beginResetModel();
    m_dataset = nullptr;
    m_shown = 0;
    m_columns = 0;
    m_names.clear();
    endResetModel();
}

void TDDSetModel::reset()
{
    beginResetModel();
    const bool open = m_dataset && m_dataset->Active();
    if (open) {
        m_names.clear();
        for (int i = 0; i < m_dataset->FieldCount(); ++i)
            m_names << m_dataset->FieldName(i);
    } else if (!m_keepColumns || !m_dataset) {
        m_names.clear();
    }
    m_columns = m_names.size();
    m_shown = 0;
    m_asked = 0;
    if (open) {
        // The first screen is read at once unless the rows are slow to come (a filter that matches
        // little of a large list); what is missing then arrives while the program is idle.
        m_asked = m_pageSize;
        // With the default page of 128: Want(127) marks rows up to index 127 for idle reading, and
        // FetchWithin reads what one slice allows. m_shown is then what actually arrived, which
        // may be fewer than 128.
        m_dataset->Want(m_asked - 1);
        m_dataset->FetchWithin(m_asked - 1, TDDSet::ReadSliceMs);
        m_shown = qMin(m_asked, m_dataset->FetchedCount());
    }
    endResetModel();
}

int TDDSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int TDDSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant TDDSetModel::data(const QModelIndex &index, int role) const
{
    // Rows past m_shown may already be read, but they stay hidden until showFetched announces them
    // in an insert block.
    if (!m_dataset || !index.isValid() || index.row() >= m_shown || index.column() >= m_columns)
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    return m_dataset->ValueAt(index.row(), index.column());
}

QVariant TDDSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_dataset && section < m_columns ? QVariant(m_names.value(section)) : QVariant();
    // Vertical headers number the rows from 1.
    return section + 1;
}

Qt::ItemFlags TDDSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const TField *field = m_dataset && index.isValid() ? m_dataset->Field(index.column()) : nullptr;
    // A cell is editable only for a data field that is not read-only, in a dataset that is not
    // read-only and allows ukModify.
    if (field && field->IsData() && !field->ReadOnly && !m_dataset->ReadOnly
        && m_dataset->eAllowedUpdateKinds.testFlag(TDDSet::ukModify))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDDSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_dataset || !index.isValid() || role != Qt::EditRole || index.row() >= m_shown)
        return false;
    TDDSet &ds = *m_dataset;
    // MoveTo posts any pending edit of another row first; if that fails, nothing here changes.
    if (!ds.MoveTo(index.row()) || !ds.Edit())
        return false;
    TField *field = ds.Field(index.column());
    if (!field || !field->SetValue(value)) {
        // With auto-post off, the open edit is left as it is, so values already set in the row are
        // kept.
        if (m_autoPost)
            ds.Cancel();
        return false;
    }
    if (m_autoPost && !ds.Post()) {
        // The message is taken before Cancel, so the text reported is that of the failed Post.
        const QString message = ds.LastError();
        ds.Cancel();
        if (!message.isEmpty())
            emit changeFailed(message);
        return false;
    }
    return true;
}

bool TDDSetModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // Only single-row inserts are accepted. row may equal m_shown, meaning just after the last
    // shown row.
    if (!m_dataset || parent.isValid() || count != 1 || row < 0 || row > m_shown)
        return false;
    TDDSet &ds = *m_dataset;
    // Inside the read part the new row goes before the given one; at or past the end it is
    // appended.
    if (row < ds.FetchedCount())
        return ds.MoveTo(row) && ds.Insert();
    return ds.Append();
}

bool TDDSetModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (!m_dataset || parent.isValid() || row < 0 || count < 1 || row + count > m_shown)
        return false;
    TDDSet &ds = *m_dataset;
    for (int i = 0; i < count; ++i) {
        // Each pass moves to index row and deletes there, count times in all. The bound check
        // above keeps row + count within the shown rows.
        if (!ds.MoveTo(row) || !ds.Delete()) {
            if (!ds.LastError().isEmpty())
                emit changeFailed(ds.LastError());
            return false;
        }
    }
    return true;
}

bool TDDSetModel::canFetchMore(const QModelIndex &parent) const
{
    if (!m_dataset || parent.isValid() || !m_dataset->Active())
        return false;
    // There is more to fetch while read rows are still hidden or the query is not yet exhausted.
    return m_shown < m_dataset->FetchedCount() || !m_dataset->AllFetched();
}

void TDDSetModel::fetchMore(const QModelIndex &parent)
{
    if (!m_dataset || parent.isValid() || !m_dataset->Active())
        return;
    // The ask grows by a page from what is shown and never shrinks: with 128 shown and a page of
    // 128, it becomes 256.
    m_asked = qMax(m_asked, m_shown + m_pageSize);
    m_dataset->Want(m_asked - 1);
    m_dataset->FetchWithin(m_asked - 1, TDDSet::ReadSliceMs);
    showFetched();
}

void TDDSetModel::showFetched()
{
    const int available = qMin(m_asked, m_dataset->FetchedCount());
    if (available <= m_shown)
        return;
    // Only the newly visible range, m_shown to available − 1, is announced.
    beginInsertRows(QModelIndex(), m_shown, available - 1);
    m_shown = available;
    endInsertRows();
}

void TDDSetModel::rowsFetched(TDDSet &)
{
    showFetched();
}

void TDDSetModel::dataSetOpened(TDDSet &)
{
    reset();
}

void TDDSetModel::dataSetClosed(TDDSet &)
{
    reset();
}

void TDDSetModel::rowChanged(TDDSet &, int row)
{
    if (row < m_shown)
        emit dataChanged(index(row, 0), index(row, qMax(0, m_columns - 1)));
}

void TDDSetModel::rowInserted(TDDSet &, int row)
{
    // A row inserted inside the part the view knows of (or just after it) becomes visible.
    if (row > m_shown)
        return;
    beginInsertRows(QModelIndex(), row, row);
    ++m_shown;
    endInsertRows();
}

void TDDSetModel::rowRemoved(TDDSet &, int row)
{
    // Rows beyond m_shown are unknown to the view, so there is nothing to remove from it.
    if (row >= m_shown)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    --m_shown;
    endRemoveRows();
}
