/*
 * Presents a source table model as one flat table of group rows, data rows and optional footer
 * rows. build sorts the source row numbers by the grouping columns' display values. buildLevel
 * then turns each run of equal keys into a Group, recursing once per grouping column, and
 * appendGroup walks that tree into m_entries, skipping the contents of groups whose path is in
 * m_collapsed. Each Entry points either at a source row or at an index in m_groups, and
 * m_rowOfSource maps the other way. Collapsed state is keyed by path strings, so it lasts across
 * rebuilds for as long as the key texts stay the same.
 */
#include "ui/grid/gridgroupmodel.h"

#include <QFont>
#include <algorithm>

GridGroupModel::GridGroupModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridGroupModel::setSourceModel(QAbstractItemModel *source)
{
    // The reset begins before the old connections go, so views see a single reset covering the
    // whole swap; build and endResetModel close it at the end.
    beginResetModel();
    for (const QMetaObject::Connection &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        // A source reset is mirrored as a reset here, with the groups rebuilt between the two
        // signals.
        m_connections << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        m_connections << connect(source, &QAbstractItemModel::modelReset, this, [this] {
            build();
            endResetModel();
        });
        // Insertions, removals, moves and layout changes can all change group membership or order,
        // so each of them leads to one queued full rebuild.
        m_connections << connect(source, &QAbstractItemModel::rowsInserted, this, &GridGroupModel::scheduleRebuild);
        m_connections << connect(source, &QAbstractItemModel::rowsRemoved, this, &GridGroupModel::scheduleRebuild);
        m_connections << connect(source, &QAbstractItemModel::rowsMoved, this, &GridGroupModel::scheduleRebuild);
        m_connections << connect(source, &QAbstractItemModel::layoutChanged, this, &GridGroupModel::scheduleRebuild);
        // Cell edits go through sourceDataChanged, which chooses between a rebuild and a summary
        // refresh.
        m_connections << connect(source, &QAbstractItemModel::dataChanged, this, &GridGroupModel::sourceDataChanged);
        // Forwarded as is, because headerData below answers straight from the source.
        m_connections << connect(source, &QAbstractItemModel::headerDataChanged, this,
                                 &QAbstractItemModel::headerDataChanged);
        // Its rows and groups would otherwise outlive it.
        m_connections << connect(source, &QObject::destroyed, this, [this] { setSourceModel(nullptr); });
    }
    build();
    endResetModel();
}

void GridGroupModel::setGrouping(const QVector<int> &columns, const QVector<bool> &descending)
{
    m_groupColumns = columns;
    m_descending = descending;
    // Pads with false, or cuts, to one flag per grouping column, because the sort in build reads
    // m_descending.at(k) for every level.
    m_descending.resize(columns.size());
    rebuild();
}

void GridGroupModel::setColumns(const QVector<GridColumn> &columns)
{
    m_columns = columns;
    rebuild();
}

void GridGroupModel::setFootersVisible(bool visible)
{
    // Skipped when unchanged, since every change costs a full model reset.
    if (m_footers == visible)
        return;
    m_footers = visible;
    rebuild();
}

void GridGroupModel::rebuild()
{
    // Cleared first, so a source change that arrives after this point can queue another rebuild.
    m_rebuildPending = false;
    beginResetModel();
    build();
    endResetModel();
}

void GridGroupModel::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // Queued, so several source signals in one event-loop pass, such as three rowsInserted, lead
    // to a single rebuild; the flag stops further calls from queuing more.
    QMetaObject::invokeMethod(this, &GridGroupModel::rebuild, Qt::QueuedConnection);
}

void GridGroupModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &)
{
    // A change that touches a grouping column can move rows between groups. For example, with
    // grouping on column 2, a change spanning columns 1 to 3 schedules a rebuild.
    for (int c : m_groupColumns)
        if (c >= topLeft.column() && c <= bottomRight.column()) {
            scheduleRebuild();
            return;
        }
    // Otherwise only the summaries can be stale. They are recomputed for every group, and the
    // whole table is reported as changed, since any footer may depend on the edited cells.
    computeSummaries();
    if (!m_entries.isEmpty())
        emit dataChanged(index(0, 0), index(m_entries.size() - 1, columnCount() - 1));
}

void GridGroupModel::build()
{
    // Derived state is cleared before the null check, so with no source the model is empty.
    m_groups.clear();
    m_top.clear();
    m_entries.clear();
    m_rowOfSource.clear();
    if (!m_source)
        return;
    const int n = m_source->rowCount();
    QVector<int> rows(n);
    for (int i = 0; i < n; ++i)
        rows[i] = i;
    // With no grouping, the table is simply the source rows in their own order, with no groups,
    // summaries or footers.
    if (m_groupColumns.isEmpty()) {
        m_entries.reserve(n);
        for (int r : rows)
            m_entries.append({DataRow, r});
    } else {
        // The keys of every row once, then a stable sort so rows keep the model's order in a group.
        QVector<QVector<QVariant>> keys(m_groupColumns.size());
        for (int k = 0; k < m_groupColumns.size(); ++k) {
            keys[k].resize(n);
            for (int r = 0; r < n; ++r)
                keys[k][r] = m_source->index(r, m_groupColumns.at(k)).data(Qt::DisplayRole);
        }
        // Keys are compared level by level, and the first unequal level decides, flipped when that
        // level is descending. Rows equal on every level return false, so stable_sort keeps them
        // in source order.
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            for (int k = 0; k < keys.size(); ++k) {
                const int c = CompareGridValues(keys[k][a], keys[k][b]);
                if (c != 0)
                    return m_descending.at(k) ? c > 0 : c < 0;
            }
            return false;
        });
        m_top = buildLevel(rows, 0, -1, QString());
        // Summaries are computed once the whole group tree exists, since collectRows walks it.
        computeSummaries();
        for (int g : m_top)
            appendGroup(g);
    }
    // Source rows hidden inside collapsed groups keep -1.
    m_rowOfSource.fill(-1, n);
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).kind == DataRow)
            m_rowOfSource[m_entries.at(i).ref] = i;
}

// Expects rows to be sorted already, so that equal keys in this column lie next to each other;
// each maximal run becomes one group. Groups are appended to m_groups parent first, and the
// returned list holds the indices of the groups made at this level. For example, rows 4, 7, 2 with
// keys A, A, B give two groups, with rows {4, 7} and {2}.
QVector<int> GridGroupModel::buildLevel(const QVector<int> &rows, int level, int parent, const QString &parentPath)
{
    QVector<int> made;
    const int column = m_groupColumns.at(level);
    int start = 0;
    while (start < rows.size()) {
        const QVariant key = m_source->index(rows.at(start), column).data(Qt::DisplayRole);
        int end = start + 1;
        while (end < rows.size()
               && CompareGridValues(m_source->index(rows.at(end), column).data(Qt::DisplayRole), key) == 0)
            ++end;
        const QVector<int> run = rows.mid(start, end - start);
        Group g;
        g.parent = parent;
        g.level = level;
        g.key = key;
        // The path chains every key from the outermost level down, with a separator character
        // between keys; it identifies the group in m_collapsed.
        g.path = parentPath + QChar(0x1F) + key.toString();
        g.count = run.size();
        // g is copied into m_groups, so the children or rows are later written into the stored
        // element at this index.
        const int index = m_groups.size();
        m_groups.append(g);
        if (level + 1 < m_groupColumns.size()) {
            const QVector<int> children = buildLevel(run, level + 1, index, g.path);
            m_groups[index].children = children;
        } else {
            m_groups[index].rows = run;
        }
        made << index;
        start = end;
    }
    return made;
}

// Appends the group's own rows (innermost level only), then recursively the rows of each subgroup,
// in tree order.
void GridGroupModel::collectRows(int g, QVector<int> *rows) const
{
    const Group &group = m_groups.at(g);
    *rows += group.rows;
    for (int c : group.children)
        collectRows(c, rows);
}

// For each group, every column whose summary kind is not None gets an accumulator fed the display
// values of all source rows under that group; the other columns stay null. Source column c is read
// for m_columns[c], and outer groups collect their rows again, so the work grows with grouping
// depth.
void GridGroupModel::computeSummaries()
{
    if (!m_source)
        return;
    for (int g = 0; g < m_groups.size(); ++g) {
        QVector<int> rows;
        collectRows(g, &rows);
        QVector<QVariant> summaries(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c) {
            if (m_columns.at(c).summary == GridSummaryKind::None)
                continue;
            GridSummaryAccumulator acc(m_columns.at(c).summary);
            for (int r : rows)
                acc.add(m_source->index(r, c).data(Qt::DisplayRole));
            summaries[c] = acc.result();
        }
        m_groups[g].summaries = summaries;
    }
}

// Appends the group row, then, only if expanded, its data rows and subgroups, and last its footer
// when footers are on.
void GridGroupModel::appendGroup(int g)
{
    m_entries.append({GroupRow, g});
    const Group &group = m_groups.at(g);
    if (!m_collapsed.contains(group.path)) {
        for (int r : group.rows)
            m_entries.append({DataRow, r});
        for (int c : group.children)
            appendGroup(c);
    }
    // Group footers stay visible when their group is collapsed.
    if (m_footers)
        m_entries.append({FooterRow, g});
}

int GridGroupModel::sourceRow(int row) const
{
    if (row < 0 || row >= m_entries.size() || m_entries.at(row).kind != DataRow)
        return -1;
    return m_entries.at(row).ref;
}

int GridGroupModel::rowForSource(int sourceRow) const
{
    return sourceRow >= 0 && sourceRow < m_rowOfSource.size() ? m_rowOfSource.at(sourceRow) : -1;
}

GridGroupModel::RowKind GridGroupModel::rowKind(int row) const
{
    // Out-of-range rows report DataRow, so isExpanded and setExpanded ignore them.
    return row >= 0 && row < m_entries.size() ? m_entries.at(row).kind : DataRow;
}

bool GridGroupModel::isExpanded(int row) const
{
    if (rowKind(row) != GroupRow)
        return false;
    return !m_collapsed.contains(m_groups.at(m_entries.at(row).ref).path);
}

// Only the flat list and the reverse map are rebuilt here; the groups and their summaries stay as
// they are.
void GridGroupModel::setExpanded(int row, bool expanded)
{
    if (rowKind(row) != GroupRow || isExpanded(row) == expanded)
        return;
    const QString path = m_groups.at(m_entries.at(row).ref).path;
    if (expanded)
        m_collapsed.remove(path);
    else
        m_collapsed.insert(path);
    beginResetModel();
    m_entries.clear();
    for (int g : m_top)
        appendGroup(g);
    // fill without a size keeps one slot per source row from the last build.
    m_rowOfSource.fill(-1);
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).kind == DataRow)
            m_rowOfSource[m_entries.at(i).ref] = i;
    endResetModel();
}

void GridGroupModel::setAllExpanded(bool expanded)
{
    // Collapsing all stores the path of every group at every level; expanding all just clears the
    // set.
    m_collapsed.clear();
    if (!expanded)
        for (const Group &g : m_groups)
            m_collapsed.insert(g.path);
    rebuild();
}

int GridGroupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_entries.size();
}

int GridGroupModel::columnCount(const QModelIndex &parent) const
{
    // The column count follows the source, not m_columns.
    return parent.isValid() || !m_source ? 0 : m_source->columnCount();
}

// Builds text such as "City : Paris (12)", where 12 is the number of source rows in the group.
// When m_columns covers the grouping column, it uses that column's caption and display text and
// replaces each character of a masked value with '*'. Otherwise it uses the source header and the
// raw key text.
QString GridGroupModel::groupText(const Group &g) const
{
    const int column = m_groupColumns.at(g.level);
    QString caption, value;
    if (column < m_columns.size()) {
        const GridColumn &c = m_columns.at(column);
        caption = c.field.displayCaption();
        value = GridDisplayText(c.field, g.key);
        if (c.masked)
            value = QString(value.size(), QLatin1Char('*'));
    } else {
        caption = m_source->headerData(column, Qt::Horizontal).toString();
        value = g.key.toString();
    }
    return caption + QStringLiteral(" : ") + value + QStringLiteral(" (") + QString::number(g.count) + QLatin1Char(')');
}

QVariant GridGroupModel::data(const QModelIndex &index, int role) const
{
    if (!m_source || !index.isValid() || index.row() >= m_entries.size())
        return QVariant();
    const Entry &e = m_entries.at(index.row());
    if (role == RowKindRole)
        return int(e.kind);
    switch (e.kind) {
    case DataRow:
        // The source may have shrunk before the queued rebuild runs, so such rows answer with
        // nothing.
        if (e.ref >= m_source->rowCount())
            return QVariant();
        return m_source->index(e.ref, index.column()).data(role);
    case GroupRow: {
        const Group &g = m_groups.at(e.ref);
        if (role == GroupLevelRole)
            return g.level;
        if (role == GroupTextRole)
            return groupText(g);
        if (role == GroupExpandedRole)
            return !m_collapsed.contains(g.path);
        // Group rows give their text only through GroupTextRole, so they are empty under
        // DisplayRole.
        return QVariant();
    }
    case FooterRow: {
        const Group &g = m_groups.at(e.ref);
        if (role == GroupLevelRole)
            return g.level;
        // Footer cells show text only where both the summaries and m_columns reach the column.
        if (role == Qt::DisplayRole && index.column() < g.summaries.size() && index.column() < m_columns.size())
            return GridSummaryText(m_columns.at(index.column()).summary, g.summaries.at(index.column()));
        return QVariant();
    }
    }
    return QVariant();
}

bool GridGroupModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only data rows pass edits through; group and footer rows refuse them.
    const int source = sourceRow(index.row());
    if (!m_source || source < 0)
        return false;
    return m_source->setData(m_source->index(source, index.column()), value, role);
}

Qt::ItemFlags GridGroupModel::flags(const QModelIndex &index) const
{
    if (!m_source || !index.isValid())
        return Qt::NoItemFlags;
    const Entry &e = m_entries.at(index.row());
    if (e.kind == DataRow)
        return m_source->index(e.ref, index.column()).flags();
    // Group rows can be selected but not edited, and footer rows are only enabled.
    if (e.kind == GroupRow)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}

QVariant GridGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers give nothing.
    if (!m_source || orientation != Qt::Horizontal)
        return QVariant();
    return m_source->headerData(section, orientation, role);
}
