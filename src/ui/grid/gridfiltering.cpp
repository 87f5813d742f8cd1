// The grid's filter row, filter box and sorting: what a person types or clicks becomes the criteria
// tree and the sort columns the form turns into SQL.
#include "ui/grid/datagrid.h"
#include "ui/grid/gridbars.h"
#include "ui/grid/gridheader.h"

#include <QLineEdit>
#include <QSet>

// ---- filter ----

void DataGrid::setFilterRowVisible(bool visible)
{
    m_header->setFilterRowVisible(visible);
}

bool DataGrid::filterRowVisible() const
{
    return m_header->filterRowVisible();
}

void DataGrid::onFilterEdited()
{
    // The whole filter is rebuilt from every filter-row cell on each edit.
    GridFilterList filter;
    for (const GridColumn &c : m_shared.columns) {
        const QString text = m_header->filterText(c.modelColumn);
        GridFilterItem item;
        QString error;
        // A parse that succeeds gives an item. A failure with an error message marks the cell. A
        // failure without a message means the cell holds no criterion.
        if (ParseFilterRowText(text, c.field, &item, &error)) {
            m_header->setFilterError(c.modelColumn, QString());
            filter.add(item);
        } else if (!error.isEmpty()) {
            m_header->setFilterError(c.modelColumn, error);
            emit filterError(error);
            // Returning here leaves m_filter unchanged, so the previous filter stays in force
            // until the error is corrected.
            return;
        } else {
            m_header->setFilterError(c.modelColumn, QString());
        }
    }
    // Criteria that cannot be shown in the row are appended, so editing the row does not lose
    // them.
    for (const GridFilterNode &n : m_extraFilter)
        filter.nodes << n;
    // An unchanged filter emits nothing, so the same query is not run twice.
    if (filter == m_filter)
        return;
    m_filter = filter;
    updateFilterBox();
    emit filterChanged(m_filter);
}

void DataGrid::setFilter(const GridFilterList &filter, bool notify)
{
    // Every cell and error mark is cleared before the new filter is spread out.
    for (const GridColumn &c : m_shared.columns) {
        m_header->setFilterText(c.modelColumn, QString());
        m_header->setFilterError(c.modelColumn, QString());
    }
    m_extraFilter.clear();
    // Only an And list can be split into per-column cells; any other operator is kept whole.
    if (filter.op == GridBoolOperator::And) {
        // Plain items go to their column's filter-row cell; the rest stays beside the row.
        QSet<int> used;
        for (const GridFilterNode &n : filter.nodes) {
            const int column = n.isList() ? -1 : m_shared.columnOf(n.item.field);
            const QString text = column < 0 ? QString() : FilterRowTextOf(n.item);
            // Only the first criterion per column goes into a cell. With two criteria on the same
            // field, the second stays beside the row, as do items whose row text is empty.
            if (column >= 0 && !text.isEmpty() && !used.contains(column)) {
                used.insert(column);
                m_header->setFilterText(column, text);
            } else {
                m_extraFilter << n;
            }
        }
    } else if (!filter.isEmpty()) {
        GridFilterNode whole;
        whole.list = std::make_shared<const GridFilterList>(filter);
        m_extraFilter << whole;
    }
    m_filter = filter;
    updateFilterBox();
    // Passing notify as false lets a caller restore a filter without triggering a requery.
    if (notify)
        emit filterChanged(m_filter);
}

void DataGrid::clearFilter()
{
    const bool wasEmpty = m_filter.isEmpty();
    setFilter(GridFilterList());
    // The signal is emitted only when something was set, so clearing an empty filter stays silent.
    if (!wasEmpty)
        emit filterChanged(m_filter);
}

void DataGrid::setFilterBoxMode(GridFilterBoxMode mode)
{
    m_filterBoxMode = mode;
    updateFilterBox();
}

QString DataGrid::filterText() const
{
    return GridFilterText(m_filter, fieldSet());
}

void DataGrid::updateFilterBox()
{
    const QString text = filterText();
    m_filterBox->setFilterText(text, m_filter.active);
    // The box shows in Always mode, or in WhenNotEmpty mode while there is filter text; any other
    // mode hides it.
    const bool show = m_filterBoxMode == GridFilterBoxMode::Always
        || (m_filterBoxMode == GridFilterBoxMode::WhenNotEmpty && !text.isEmpty());
    m_filterBox->setVisible(show);
}

// ---- sort ----

void DataGrid::onSortClicked(int logical, Qt::KeyboardModifiers modifiers)
{
    if (logical < 0 || logical >= m_shared.columns.size())
        return;
    const QString field = m_shared.columns.at(logical).field.name;
    int at = -1;
    // Fields are compared without regard to case; if there are several matches, the last one wins.
    for (int i = 0; i < m_sort.size(); ++i)
        if (m_sort.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            at = i;
    GridSortColumns sort = m_sort;
    // Ctrl removes the column from the sort; on a column that is not sorted it does nothing.
    if (modifiers & Qt::ControlModifier) {
        if (at < 0)
            return;
        sort.removeAt(at);
    } else if (modifiers & Qt::ShiftModifier) {
        if (at >= 0)
            sort[at].descending = !sort.at(at).descending;
        else
            sort.append({field, false});
    } else {
        // A plain click sorts by this column alone. A column that was ascending becomes
        // descending; a descending or unsorted column becomes ascending.
        const bool descending = at >= 0 && !m_sort.at(at).descending;
        sort = {{field, descending}};
    }
    setSortColumns(sort, true);
}

void DataGrid::setSortColumns(const GridSortColumns &sort, bool notify)
{
    m_sort = sort;
    updateSortMarks();
    // Grouping is rebuilt because applyGrouping takes each group's direction from m_sort.
    if (!m_groupFields.isEmpty())
        applyGrouping();
    if (notify)
        emit sortChanged(m_sort);
}

void DataGrid::updateSortMarks()
{
    QVector<QPair<int, bool>> marks;
    for (const GridSortColumn &s : m_sort) {
        const int c = m_shared.columnOf(s.field);
        // Sort fields that match no column get no mark.
        if (c >= 0)
            marks.append({c, s.descending});
    }
    m_header->setSortMarks(marks);
}

void DataGrid::focusFilterRow(const QString &field)
{
    const QStringList visible = visibleFields();
    // An empty field means the first visible field.
    const QString target = field.isEmpty() ? visible.value(0) : field;
    if (QLineEdit *e = m_header->filterEditor(m_shared.columnOf(target)))
        e->setFocus(Qt::OtherFocusReason);
}
