// Grouping, footers and column widths of the grid.
#include "ui/grid/datagrid.h"
#include "ui/grid/gridbars.h"
#include "ui/grid/gridgroupmodel.h"
#include "ui/grid/gridheader.h"
#include "ui/grid/gridtableview.h"

#include <QTimer>

// ---- grouping and footers ----

void DataGrid::setGroupByBoxVisible(bool visible)
{
    m_groupBox->setVisible(visible);
    // Hiding the box also ends any grouping, since the box is the only place to undo it.
    if (!visible && !m_groupFields.isEmpty())
        setGroupFields({});
}

bool DataGrid::groupByBoxVisible() const
{
    // isHidden reports the box's own flag, so the answer holds even before the grid itself is
    // shown.
    return !m_groupBox->isHidden();
}

void DataGrid::setGroupFields(const QStringList &fields)
{
    QStringList known;
    for (const QString &f : fields) {
        const int c = m_shared.columnOf(f);
        // Unknown fields are dropped and duplicates are kept once, in the column's own spelling:
        // ["city", "CITY", "nope"] becomes ["City"] if a column is named City.
        if (c >= 0 && !known.contains(m_shared.columns.at(c).field.name))
            known << m_shared.columns.at(c).field.name;
    }
    // The same list causes no rebuild and no signal.
    if (known == m_groupFields)
        return;
    m_groupFields = known;
    applyGrouping();
    emit groupingChanged(m_groupFields);
}

void DataGrid::applyGrouping()
{
    // The view's model changes under the selection: the current row is taken along, so the row the
    // form acts on stays the one shown selected.
    const int current = m_mode == GridViewMode::Table ? currentRow() : -1;
    QVector<QPair<QString, QString>> chips;
    if (m_groupFields.isEmpty()) {
        // The groups pointer is cleared first, so the delegate stops treating rows as group rows.
        m_shared.groups = nullptr;
        m_table->setGrouped(false);
        useViewModel(m_source);
        // Detached, the group model does no work while the list pages.
        m_groupModel->setSourceModel(nullptr);
    } else {
        // Groups need every row, so all pending pages are fetched first.
        fetchAll();
        QVector<int> columns;
        QVector<bool> descending;
        for (const QString &f : m_groupFields) {
            const int c = m_shared.columnOf(f);
            columns << c;
            // Each group's direction comes from the sort list; a field that is not sorted groups
            // ascending.
            bool desc = false;
            for (const GridSortColumn &s : m_sort)
                if (s.field.compare(f, Qt::CaseInsensitive) == 0)
                    desc = s.descending;
            descending << desc;
            chips.append({f, m_shared.columns.at(c).field.displayCaption()});
        }
        // Set up detached, then built once over the rows; the table looks at the plain rows meanwhile
        // so its columns keep their order and widths.
        useViewModel(m_source);
        m_groupModel->setSourceModel(nullptr);
        m_groupModel->setColumns(m_shared.columns);
        m_groupModel->setFootersVisible(m_groupFooters);
        m_groupModel->setGrouping(columns, descending);
        // Attaching the source last makes the group model build once, with all settings in place.
        m_groupModel->setSourceModel(m_source);
        // groups is set before the view switches, so the delegate maps rows as soon as the grouped
        // view paints.
        m_shared.groups = m_groupModel;
        m_table->setGrouped(true);
        useViewModel(m_groupModel);
    }
    // When ungrouped, the chip list is empty, which brings the hint label back.
    m_groupBox->setGroups(chips);
    updateHiddenColumns();
    fitColumns();
    // In card mode current is -1, so no row is restored.
    if (current >= 0)
        setCurrentRow(current);
}

void DataGrid::setGroupFootersVisible(bool visible)
{
    m_groupFooters = visible;
    // The group model takes the setting even while detached, so the next grouping uses it.
    m_groupModel->setFootersVisible(visible);
}

void DataGrid::setAllGroupsExpanded(bool expanded)
{
    m_groupModel->setAllExpanded(expanded);
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    // The footer is shown only in table mode, although the flag is kept in any mode.
    m_footer->setVisible(visible && m_mode == GridViewMode::Table);
    if (visible) {
        // Summaries cover every row, so all pages are fetched first.
        fetchAll();
        updateFooter();
    }
}

void DataGrid::scheduleFooterUpdate()
{
    // The pending flag collapses many requests in one event-loop pass into a single update.
    if (!m_footerVisible || m_footerPending)
        return;
    m_footerPending = true;
    // With this as the context object, the update is dropped if the grid is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_footerPending = false;
        updateFooter();
    });
}

void DataGrid::updateFooter()
{
    if (!m_footerVisible || !m_source)
        return;
    QVector<QString> texts(m_shared.columns.size());
    QVector<bool> right(m_shared.columns.size());
    // Summaries run over the source rows, not over the group view.
    const int rows = m_source->rowCount();
    for (int c = 0; c < m_shared.columns.size(); ++c) {
        const GridColumn &col = m_shared.columns.at(c);
        if (col.summary == GridSummaryKind::None)
            continue;
        GridSummaryAccumulator acc(col.summary);
        for (int r = 0; r < rows; ++r)
            acc.add(m_source->index(r, c).data(Qt::DisplayRole));
        texts[c] = GridSummaryText(col.summary, acc.result());
        // Counts, integers and floats are right-aligned.
        right[c] = col.summary == GridSummaryKind::Count || col.field.kind == GridFieldKind::Integer
            || col.field.isFloatKind();
    }
    m_footer->setTexts(texts, right);
}

QString DataGrid::footerText(const QString &field) const
{
    // An unknown field gives -1, which the footer answers with an empty text.
    return m_footer->text(m_shared.columnOf(field));
}

void DataGrid::fetchAll()
{
    if (!m_source)
        return;
    // Fetching repeats until the model reports nothing more to fetch.
    while (m_source->canFetchMore(QModelIndex()))
        m_source->fetchMore(QModelIndex());
}

// ---- widths ----

void DataGrid::setAutoWidth(bool on)
{
    m_autoWidth = on;
    // With auto width on, the columns fill the viewport, so no horizontal scrollbar is needed.
    m_table->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    fitColumns();
}

void DataGrid::fitColumns(int fixedLogical)
{
    // m_fitting stops re-entry when resizeSection triggers this method again through header
    // signals.
    if (!m_autoWidth || m_fitting || !m_source)
        return;
    const int available = m_table->viewport()->width();
    QVector<int> visible;
    int total = 0;
    // Columns are walked in visual order. fixedLogical keeps its width and is left out of the
    // scaling.
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (m_table->isColumnHidden(logical) || logical == fixedLogical)
            continue;
        visible << logical;
        total += m_header->sectionSize(logical);
    }
    const int room = available
        - (fixedLogical >= 0 && !m_table->isColumnHidden(fixedLogical) ? m_header->sectionSize(fixedLogical) : 0);
    // Fitting is skipped unless every scaled column can get at least 20 px.
    if (visible.isEmpty() || total <= 0 || room < visible.size() * 20)
        return;
    m_fitting = true;
    int left = room;
    for (int i = 0; i < visible.size(); ++i) {
        const int logical = visible.at(i);
        // Widths scale in proportion, with 64-bit arithmetic against overflow, and the last column
        // takes what is left so rounding is absorbed. With widths 100, 150 and 250 and 600 px of
        // room, the result is 120, 180 and 300.
        const int width =
            i + 1 == visible.size() ? left : qMax(20, int(qint64(m_header->sectionSize(logical)) * room / total));
        m_header->resizeSection(logical, qMax(20, width));
        left -= width;
    }
    m_fitting = false;
}

void DataGrid::bestFit()
{
    for (int c = 0; c < m_shared.columns.size(); ++c) {
        if (m_table->isColumnHidden(c))
            continue;
        // The target is the wider of content and caption plus 8 px, kept between 30 and 600; a 700
        // px content gives 600.
        const int content = qMax(m_table->contentWidth(c), m_header->captionWidth(c));
        // The guard keeps each resize from triggering a fit; a single fit runs after the loop.
        m_fitting = true;
        m_header->resizeSection(c, qBound(30, content + 8, 600));
        m_fitting = false;
    }
    fitColumns();
}
