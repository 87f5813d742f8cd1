/*
 * Builds a grid widget from several parts: a group-by box, a stack that holds either a table view
 * or a card list, a summary footer and a filter box. All of them read shared column and style
 * state from m_shared. setModel() builds one GridColumn per model column and sizes it from a few
 * sample rows. When grouping is on, the table shows a GridGroupModel, and
 * sourceRowOf()/viewRowOf() translate between view rows and source rows. The card view always
 * shows the source model. markDesigned() stores the layout that resetLayout() returns to. Signals
 * from the header, views, group box and filter box come back here to change sort, filter, grouping
 * and widths.
 */
#include "ui/grid/datagrid.h"
#include "core/services/translate.h"
#include "ui/grid/gridbars.h"
#include "ui/grid/griddelegate.h"
#include "ui/grid/gridgroupmodel.h"
#include "ui/grid/gridheader.h"
#include "ui/grid/gridtableview.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMetaMethod>
#include <QSet>
#include <QMenu>
#include <QScrollBar>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// Rows read to size the columns when a model is set.
static const int kWidthSampleRows = 10;

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    // These types are registered so they can travel in queued signals and QVariants.
    qRegisterMetaType<GridFilterList>();
    qRegisterMetaType<GridSortColumns>();
    // The header and the group box get the same owner string, the grid's address in hex, so both
    // parts carry this grid's identity in their drags.
    const QByteArray owner = dragOwner();

    m_groupBox = new GridGroupBox(this);
    m_groupBox->setOwner(owner);
    m_groupBox->setText(QStringLiteral("Drag a column header here to group by that column"));
    m_groupBox->hide();

    m_table = new GridTableView(this);
    m_table->setObjectName(QStringLiteral("gridTable"));
    m_header = new GridHeader(m_table);
    m_header->setDragOwner(owner);
    m_table->setHorizontalHeader(m_header);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setNoRowsText(QStringLiteral("<Listelenecek Kayit Yok>"));
    m_header->setFilterHint(QStringLiteral("Filtrelemek için burayi kullaniniz"));
    m_header->setNewItemText(QStringLiteral("Yeni bir kayıt eklemek için buraya basınız"));
    m_delegate = new GridDelegate(&m_shared, this);
    m_table->setItemDelegate(m_delegate);

    m_cards = new QListView(this);
    m_cards->setObjectName(QStringLiteral("gridCards"));
    m_cards->setViewMode(QListView::ListMode);
    m_cards->setFlow(QListView::LeftToRight);
    m_cards->setWrapping(true);
    m_cards->setResizeMode(QListView::Adjust);
    m_cards->setUniformItemSizes(true);
    m_cards->setSpacing(2);
    m_cards->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_cards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cardDelegate = new GridCardDelegate(&m_shared, this);
    m_cards->setItemDelegate(m_cardDelegate);

    // The table takes the focus; the filter row is reached by a click or focusFilterRow().
    setFocusProxy(m_table);

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_table);
    m_stack->addWidget(m_cards);

    m_footer = new GridFooter(m_table, this);
    m_footer->hide();
    m_filterBox = new GridFilterBox(this);
    m_filterBox->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_filterBox);

    m_groupModel = new GridGroupModel(this);

    connect(m_header, &GridHeader::filterEdited, this, &DataGrid::onFilterEdited);
    connect(m_header, &GridHeader::sortClicked, this, &DataGrid::onSortClicked);
    connect(m_header, &GridHeader::newItemRowClicked, this, &DataGrid::onNewItemRow);
    connect(m_header, &GridHeader::columnDropped, this, &DataGrid::onColumnDroppedOnHeader);
    connect(m_header, &GridHeader::contextMenuWanted, this, &DataGrid::showColumnMenu);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // A width is recorded only for a shown column and a positive size, so hiding a column,
        // which reports a size of 0, leaves its stored width alone.
        if (logical < m_shared.columns.size() && size > 0 && !m_table->isColumnHidden(logical))
            m_shared.columns[logical].width = size;
        // m_fitPending together with a zero-time timer turns a burst of resize signals into one
        // fitColumns() call after the event loop returns. A resize made while m_fitting is set
        // schedules nothing.
        if (m_autoWidth && !m_fitting && !m_fitPending) {
            // A column resized by hand: the others share what is left.
            m_fitPending = true;
            QTimer::singleShot(0, this, [this, logical] {
                m_fitPending = false;
                fitColumns(logical);
            });
        }
    });
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, m_header, &GridHeader::layoutEditors);
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_table, &GridTableView::viewportResized, this, [this] { fitColumns(); });
    connect(m_table, &GridTableView::enterAtLastColumn, this, &DataGrid::enterAtLastColumn);
    connect(m_table, &GridTableView::groupRowToggled, this, [this](int row) {
        m_groupModel->setExpanded(row, !m_groupModel->isExpanded(row));
        // Expanding or collapsing a group row keeps the current column, or uses column 0 when
        // there is none.
        m_table->setCurrentIndex(
            m_groupModel->index(row, m_table->currentIndex().column() < 0 ? 0 : m_table->currentIndex().column()));
    });
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // The view row is mapped to a source row; a row with no source row (a negative result)
        // emits nothing.
        const int row = sourceRowOf(index.row());
        if (row >= 0)
            emit rowDoubleClicked(row);
    });
    // The card view shows the source model itself, so its row numbers need no mapping.
    connect(m_cards, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowDoubleClicked(index.row()); });
    connect(m_groupBox, &GridGroupBox::columnDropped, this, [this](const QString &field, int position) {
        QStringList groups = m_groupFields;
        // Moving a grouped field first removes it from the list, which shifts later positions down
        // by one. For example, [A,B,C] with A dropped at 2: removing A leaves [B,C], the position
        // becomes 1, and the result is [B,A,C].
        const int old = groups.indexOf(field);
        if (old >= 0) {
            groups.removeAt(old);
            if (old < position)
                --position;
        }
        groups.insert(qBound(0, position, groups.size()), field);
        setGroupFields(groups);
    });
    connect(m_groupBox, &GridGroupBox::groupRemoveRequested, this, [this](const QString &field) {
        QStringList groups = m_groupFields;
        groups.removeAll(field);
        setGroupFields(groups);
    });
    connect(m_filterBox, &GridFilterBox::activeToggled, this, [this](bool active) {
        m_filter.active = active;
        updateFilterBox();
        emit filterChanged(m_filter);
    });
    connect(m_filterBox, &GridFilterBox::clearClicked, this, &DataGrid::clearFilter);
}

DataGrid::~DataGrid()
{
    // The parts outlive the members they report to (QWidget deletes children after the members are
    // gone), and a focused filter cell still reports its text while it is hidden: cut them off first.
    for (QObject *part : findChildren<QObject *>())
        disconnect(part, nullptr, this, nullptr);
    // The source model may outlive the grid, so its connections are cut as well.
    for (const QMetaObject::Connection &c : m_sourceConnections)
        disconnect(c);
    m_sourceConnections.clear();
    // The views draw through the delegates, which read the members.
    delete m_footer;
    delete m_stack;
}

// ---- model and columns ----

void DataGrid::setModel(QAbstractItemModel *model)
{
    // The old model's connections are dropped first, so its signals no longer reach this grid.
    for (const QMetaObject::Connection &c : m_sourceConnections)
        disconnect(c);
    m_sourceConnections.clear();
    m_source = model;
    m_shared.source = model;
    m_shared.columns.clear();
    // A new model starts with no grouping, which clears any group fields set before.
    m_groupFields.clear();
    if (model) {
        for (int c = 0; c < model->columnCount(); ++c) {
            GridColumn col;
            col.modelColumn = c;
            col.field.name = modelFieldName(c);
            m_shared.columns << col;
        }
        // The index is rebuilt now so that lookups by field name work while the kinds and widths
        // are worked out.
        m_shared.rebuildIndex();
        guessKinds();
        // First widths from the caption and the first few rows. Only a column's longest sample text
        // is measured: measuring every cell made most of the cost of opening a list.
        const QFontMetrics metrics(m_shared.rowFont ? *m_shared.rowFont : font());
        // Only rows already in the model are sampled, at most kWidthSampleRows of them.
        const int sample = qMin(model->rowCount(), kWidthSampleRows);
        for (GridColumn &col : m_shared.columns) {
            QString longest;
            for (int r = 0; r < sample; ++r) {
                const QString text = m_shared.cellText(r, col.modelColumn);
                if (text.size() > longest.size())
                    longest = text;
            }
            // For example, a caption 60 px wide gives 94 and a longest sample of 200 px gives 214;
            // the larger, 214, lies inside 50..300 and is kept. A 400 px sample would be cut to
            // 300.
            const int width =
                qMax(metrics.horizontalAdvance(col.field.name) + 34, metrics.horizontalAdvance(longest) + 14);
            col.width = qBound(50, width, 300);
        }
        m_sourceConnections << connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::onSourceReset);
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            m_sourceConnections << connect(model, signal, this, &DataGrid::scheduleFooterUpdate);
        m_sourceConnections << connect(model, &QAbstractItemModel::dataChanged, this, &DataGrid::scheduleFooterUpdate);
    } else {
        m_footer->setTexts({}, {});
    }
    // The index is rebuilt again here, also for the no-model path, where the column list is now
    // empty.
    m_shared.rebuildIndex();
    // The group model is detached, so the table shows the source model directly.
    m_groupModel->setSourceModel(nullptr);
    m_shared.groups = nullptr;
    m_table->setGrouped(false);
    // The card view first: useViewModel connects both views' selection models, and a card view's
    // model change replaces its selection model.
    m_cards->setModel(model);
    useViewModel(model);
    QStringList names;
    for (const GridColumn &c : m_shared.columns)
        names << c.field.name;
    m_header->setFieldNames(names);
    m_header->setCaptions(names);
    applyColumnsToHeader();
    m_groupBox->setGroups({});
    updateFilterBox();
    // The layout built for this model becomes the one resetLayout() returns to.
    markDesigned();
    fitColumns();
    // After the views, whose own handlers then run first and leave them on Qt's empty model.
    if (model)
        m_sourceConnections << connect(model, &QObject::destroyed, this, &DataGrid::onSourceDestroyed);
}

int DataGrid::rowCount() const
{
    return m_source ? m_source->rowCount() : 0;
}

QString DataGrid::modelFieldName(int column) const
{
    // For a SQL query model the field name comes from the query's record, not from the header
    // caption.
    if (auto *query = qobject_cast<QSqlQueryModel *>(m_source.data()))
        return query->record().fieldName(column);
    return m_source ? m_source->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

void DataGrid::guessKinds()
{
    // For a SQL query model the kinds come from the record's declared field types.
    if (auto *query = qobject_cast<QSqlQueryModel *>(m_source.data())) {
        const QSqlRecord record = query->record();
        for (int c = 0; c < m_shared.columns.size() && c < record.count(); ++c)
            m_shared.columns[c].field.kind = GridFieldKindOf(int(record.field(c).type()));
        return;
    }
    // Any other model is judged from its first row only; with no rows, or a null or invalid value
    // in a column, that column keeps its default kind.
    if (!m_source || m_source->rowCount() == 0)
        return;
    for (int c = 0; c < m_shared.columns.size(); ++c) {
        const QVariant v = m_source->index(0, c).data(Qt::EditRole);
        if (v.isValid() && !v.isNull())
            m_shared.columns[c].field.kind = GridFieldKindOf(v.userType());
    }
}

void DataGrid::onSourceDestroyed()
{
    // The model may go before the grid (a form deleting its models first): the grid is left with no
    // columns and no rows, exactly as without a model, and takes the next model as usual.
    setModel(nullptr);
}

void DataGrid::onSourceReset()
{
    // A re-query may bring other columns; settings of the fields that stay are kept.
    bool same = m_source && m_source->columnCount() == m_shared.columns.size();
    // The columns count as the same only if the count and every name match in order.
    for (int c = 0; same && c < m_shared.columns.size(); ++c)
        same = modelFieldName(c) == m_shared.columns.at(c).field.name;
    if (!same) {
        const QVector<GridColumn> old = m_shared.columns;
        const GridFilterList filter = m_filter;
        const GridSortColumns sort = m_sort;
        // Other columns rebuild everything, which also clears grouping. Then the settings of each
        // field that still exists are copied back, keeping its new model column. Filter and sort
        // are restored as they were.
        setModel(m_source);
        for (const GridColumn &o : old)
            if (GridColumn *c = columnPtr(o.field.name)) {
                const int modelColumn = c->modelColumn;
                *c = o;
                c->modelColumn = modelColumn;
            }
        m_shared.rebuildIndex();
        columnsChanged();
        applyColumnsToHeader();
        m_filter = filter;
        m_sort = sort;
        updateSortMarks();
        markDesigned();
    }
    // The footer totals and the groups need every row, so the rows are fetched after the reset
    // finishes.
    if (m_footerVisible || !m_groupFields.isEmpty())
        QTimer::singleShot(0, this, [this] {
            fetchAll();
            updateFooter();
        });
}

// The pointer points into m_shared.columns and is invalid after anything that rebuilds that list,
// such as setModel().
GridColumn *DataGrid::columnPtr(const QString &field)
{
    const int c = m_shared.columnOf(field);
    return c < 0 ? nullptr : &m_shared.columns[c];
}

GridColumn DataGrid::column(const QString &field) const
{
    const int c = m_shared.columnOf(field);
    return c < 0 ? GridColumn() : m_shared.columns.at(c);
}

// Pushes changed captions, kinds or summaries to the header, the group model if grouping is on,
// both viewports and the footer.
void DataGrid::columnsChanged()
{
    QStringList captions;
    for (const GridColumn &c : m_shared.columns)
        captions << c.field.displayCaption();
    m_header->setCaptions(captions);
    if (m_shared.groups)
        m_groupModel->setColumns(m_shared.columns);
    m_table->viewport()->update();
    m_cards->viewport()->update();
    updateFooter();
}

void DataGrid::setColumnCaption(const QString &field, const QString &caption)
{
    GridColumn *c = columnPtr(field);
    if (!c)
        return;
    c->field.caption = caption;
    columnsChanged();
}

void DataGrid::setColumnKind(const QString &field, GridFieldKind kind, const QString &displayFormat)
{
    if (GridColumn *c = columnPtr(field)) {
        c->field.kind = kind;
        c->field.displayFormat = displayFormat;
        columnsChanged();
    }
}

void DataGrid::setColumnLookup(const QString &field, const GridLookup &lookup, bool calculated)
{
    if (GridColumn *c = columnPtr(field)) {
        c->field.lookup = lookup;
        c->field.calculated = calculated;
    }
}

void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    if (GridColumn *c = columnPtr(field)) {
        c->visible = visible;
        updateHiddenColumns();
        fitColumns();
    }
}

bool DataGrid::isColumnVisible(const QString &field) const
{
    const int c = m_shared.columnOf(field);
    return c >= 0 && !m_table->isColumnHidden(c);
}

// The width is always stored; a hidden column's section is not resized now, and
// updateHiddenColumns() applies the stored width when the column is shown.
void DataGrid::setColumnWidth(const QString &field, int width)
{
    if (GridColumn *c = columnPtr(field)) {
        c->width = width;
        if (!m_table->isColumnHidden(c->modelColumn))
            m_header->resizeSection(c->modelColumn, width);
    }
}

// A hidden column reports its stored width, a shown one its actual section size.
int DataGrid::columnWidth(const QString &field) const
{
    const int c = m_shared.columnOf(field);
    if (c < 0)
        return 0;
    return m_table->isColumnHidden(c) ? m_shared.columns.at(c).width : m_header->sectionSize(c);
}

void DataGrid::setColumnMasked(const QString &field, bool masked)
{
    if (GridColumn *c = columnPtr(field)) {
        c->masked = masked;
        m_header->setFilterMasked(c->modelColumn, masked);
        columnsChanged();
    }
}

void DataGrid::setColumnReadOnly(const QString &field, bool readOnly)
{
    if (GridColumn *c = columnPtr(field))
        c->readOnly = readOnly;
}

void DataGrid::setColumnSummary(const QString &field, GridSummaryKind kind)
{
    if (GridColumn *c = columnPtr(field)) {
        c->summary = kind;
        columnsChanged();
    }
}

QStringList DataGrid::visibleFields() const
{
    QStringList fields;
    // Walks the header in visual order, so the fields come in the order the user sees, without
    // hidden or grouped columns.
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (!m_table->isColumnHidden(logical) && logical < m_shared.columns.size())
            fields << m_shared.columns.at(logical).field.name;
    }
    return fields;
}

GridFieldSet DataGrid::fieldSet() const
{
    GridFieldSet set;
    for (const GridColumn &c : m_shared.columns)
        set.add(c.field);
    return set;
}

QString DataGrid::cellText(int row, const QString &field) const
{
    return m_shared.cellText(row, m_shared.columnOf(field));
}

QFont DataGrid::cellFont(int row, const QString &field) const
{
    return m_shared.cellFont(m_shared.cellStyle(row, m_shared.columnOf(field)), m_table->font());
}

QColor DataGrid::cellBackground(int row, const QString &field) const
{
    // Returns an invalid QColor when no styler is set.
    if (!m_shared.styler)
        return QColor();
    return m_shared.cellStyle(row, m_shared.columnOf(field)).background;
}

void DataGrid::setRowFont(const QFont &font)
{
    m_shared.rowFont = font;
    // Rows are the font's height plus 6 pixels: a 16 px font gives 22 px rows.
    m_table->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    m_table->updateGeometry();
    m_table->viewport()->update();
    m_cards->doItemsLayout();
}

void DataGrid::setMinimumVisibleRows(int rows)
{
    m_table->setMinimumVisibleRows(rows);
}

QByteArray DataGrid::dragOwner() const
{
    // Gives the grid's address as a hex string, unique among the grids alive at the same time.
    return QByteArray::number(quintptr(this), 16);
}

void DataGrid::applyColumnsToHeader()
{
    for (const GridColumn &c : m_shared.columns) {
        m_header->resizeSection(c.modelColumn, c.width);
        m_header->setFilterMasked(c.modelColumn, c.masked);
    }
    updateHiddenColumns();
}

void DataGrid::updateHiddenColumns()
{
    for (const GridColumn &c : m_shared.columns) {
        // Grouped-by columns are hidden like unchecked ones; the match ignores case.
        const bool hidden = !c.visible || m_groupFields.contains(c.field.name, Qt::CaseInsensitive);
        if (m_table->isColumnHidden(c.modelColumn) != hidden) {
            // Shown again, the header would bring back its own old width.
            const int width = c.width;
            m_table->setColumnHidden(c.modelColumn, hidden);
            if (!hidden)
                m_header->resizeSection(c.modelColumn, width);
        }
    }
    m_header->layoutEditors();
    m_footer->update();
}

// Stores the visual order, per-column widths and visibility, the auto-width flag and the groups.
void DataGrid::markDesigned()
{
    m_designed = Designed();
    for (int v = 0; v < m_header->count(); ++v)
        m_designed.order << m_header->logicalIndex(v);
    for (const GridColumn &c : m_shared.columns) {
        m_designed.widths << c.width;
        m_designed.visible << c.visible;
    }
    m_designed.autoWidth = m_autoWidth;
    m_designed.groups = m_groupFields;
}

void DataGrid::resetLayout()
{
    // Moving each stored logical column to its visual slot in turn, from slot 0 up, rebuilds the
    // whole stored order.
    for (int v = 0; v < m_designed.order.size(); ++v) {
        const int logical = m_designed.order.at(v);
        if (logical < m_header->count())
            m_header->moveSection(m_header->visualIndex(logical), v);
    }
    // Only columns present both now and in the stored layout are restored.
    for (int c = 0; c < m_shared.columns.size() && c < m_designed.widths.size(); ++c) {
        m_shared.columns[c].width = m_designed.widths.at(c);
        m_shared.columns[c].visible = m_designed.visible.at(c);
    }
    m_groupFields = m_designed.groups;
    applyGrouping();
    applyColumnsToHeader();
    m_autoWidth = m_designed.autoWidth;
    fitColumns();
}

// ---- views and selection ----

void DataGrid::useViewModel(QAbstractItemModel *model)
{
    // Swapping between the source and the group model keeps the header's order and widths, but
    // only when both have the same column count.
    if (m_table->model() == model)
        return;
    const QByteArray state = m_header->saveState();
    const bool sameColumns = m_table->model() && model && m_table->model()->columnCount() == model->columnCount();
    m_table->setModel(model);
    if (sameColumns)
        m_header->restoreState(state);
    // Setting a model replaces the view's selection model, so the selection signals are connected
    // again.
    connectSelection();
}

void DataGrid::connectSelection()
{
    for (const QMetaObject::Connection &c : m_selectionConnections)
        disconnect(c);
    m_selectionConnections.clear();
    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(m_table), static_cast<QAbstractItemView *>(m_cards)}) {
        QItemSelectionModel *s = view->selectionModel();
        if (!s)
            continue;
        const bool table = view == m_table;
        m_selectionConnections << connect(
            s, &QItemSelectionModel::currentRowChanged, this, [this, table](const QModelIndex &current) {
                // Only the view of the current mode reports its row, so the hidden view's changes
                // emit nothing.
                if (table == (m_mode == GridViewMode::Table))
                    emit currentRowChanged(table ? sourceRowOf(current.row()) : current.row());
            });
        m_selectionConnections << connect(s, &QItemSelectionModel::selectionChanged, this, &DataGrid::selectionChanged);
    }
}

int DataGrid::sourceRowOf(int viewRow) const
{
    if (viewRow < 0)
        return -1;
    // Without grouping, view rows and source rows are the same.
    return m_shared.groups ? m_groupModel->sourceRow(viewRow) : viewRow;
}

int DataGrid::viewRowOf(int sourceRow) const
{
    if (sourceRow < 0)
        return -1;
    return m_shared.groups ? m_groupModel->rowForSource(sourceRow) : sourceRow;
}

QItemSelectionModel *DataGrid::activeSelection() const
{
    return m_mode == GridViewMode::Table ? m_table->selectionModel() : m_cards->selectionModel();
}

QVector<int> DataGrid::selectedRows() const
{
    QVector<int> rows;
    QItemSelectionModel *s = activeSelection();
    if (!s)
        return rows;
    // Group rows, which have no source row, are skipped. Rows reached through more than one range
    // are listed once, and the result is sorted in ascending order.
    for (const QItemSelectionRange &range : s->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) {
            const int source = m_mode == GridViewMode::Table ? sourceRowOf(r) : r;
            if (source >= 0 && !rows.contains(source))
                rows << source;
        }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int DataGrid::currentRow() const
{
    if (m_mode == GridViewMode::Cards)
        return m_cards->currentIndex().row();
    return sourceRowOf(m_table->currentIndex().row());
}

QString DataGrid::currentField() const
{
    const int column = m_table->currentIndex().column();
    if (m_mode != GridViewMode::Table || column < 0 || column >= m_shared.columns.size())
        return QString();
    // The table's logical column indexes the column list because setModel() builds it in model
    // order.
    return m_shared.columns.at(column).field.name;
}

void DataGrid::setCurrentRow(int row)
{
    if (!m_source || row < 0)
        return;
    // Rows not yet loaded are fetched until the wanted row exists or the model has no more.
    while (row >= m_source->rowCount() && m_source->canFetchMore(QModelIndex()))
        m_source->fetchMore(QModelIndex());
    if (row >= m_source->rowCount())
        return;
    if (m_mode == GridViewMode::Cards) {
        m_cards->setCurrentIndex(m_source->index(row, m_cards->modelColumn()));
        m_cards->scrollTo(m_cards->currentIndex());
        return;
    }
    const int viewRow = viewRowOf(row);
    if (viewRow < 0)
        return;
    const QStringList visible = visibleFields();
    // The table's current cell goes to the first visible field in visual order, or to column 0
    // when none is visible.
    const int column = visible.isEmpty() ? 0 : m_shared.columnOf(visible.first());
    m_table->setCurrentIndex(m_table->model()->index(viewRow, column));
    m_table->scrollTo(m_table->currentIndex());
}

void DataGrid::commitEditor()
{
    m_table->commitOpenEditor();
}

void DataGrid::clearCurrentRow()
{
    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(m_table), static_cast<QAbstractItemView *>(m_cards)})
        if (QItemSelectionModel *s = view->selectionModel())
            s->clear();
}

void DataGrid::selectAll()
{
    if (!m_source)
        return;
    if (m_mode == GridViewMode::Table)
        m_table->selectAll();
    else
        m_cards->selectAll();
}

void DataGrid::clearSelection()
{
    if (QItemSelectionModel *s = activeSelection())
        s->clearSelection();
}

// ---- texts ----

void DataGrid::setNoRowsText(const QString &text)
{
    m_table->setNoRowsText(text);
}

void DataGrid::setNewItemRowText(const QString &text)
{
    m_header->setNewItemText(text);
}

void DataGrid::setGroupByBoxText(const QString &text)
{
    m_groupBox->setText(text);
}

void DataGrid::setFilterRowHint(const QString &text)
{
    m_header->setFilterHint(text);
}

// ---- editing ----

void DataGrid::setEditingAllowed(bool allowed)
{
    m_editing = allowed;
    m_table->setEditTriggers(allowed ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

void DataGrid::setInsertingAllowed(bool allowed)
{
    m_inserting = allowed;
    m_header->setNewItemRowVisible(allowed);
}

// A connected insertRequested takes over the new-row action entirely. Otherwise a row is appended
// to the source model after all rows have been fetched, so it lands at the real end, and its first
// cell is opened for editing.
void DataGrid::onNewItemRow()
{
    if (!m_inserting)
        return;
    if (isSignalConnected(QMetaMethod::fromSignal(&DataGrid::insertRequested))) {
        emit insertRequested();
        return;
    }
    if (!m_source)
        return;
    fetchAll();
    const int row = m_source->rowCount();
    if (m_source->insertRows(row, 1))
        editCell(row);
}

void DataGrid::editCell(int row, const QString &field)
{
    setCurrentRow(row);
    const int viewRow = viewRowOf(row);
    // In card mode, or for a row with no view row, only the current row changes and no editor
    // opens.
    if (viewRow < 0 || m_mode != GridViewMode::Table)
        return;
    const QStringList visible = visibleFields();
    const int column =
        field.isEmpty() ? (visible.isEmpty() ? 0 : m_shared.columnOf(visible.first())) : m_shared.columnOf(field);
    const QModelIndex index = m_table->model()->index(viewRow, column);
    m_table->setCurrentIndex(index);
    m_table->edit(index);
}

// ---- custom draw and cards ----

void DataGrid::setCellStyler(const GridCellStyler &styler)
{
    m_shared.styler = styler;
    m_table->viewport()->update();
    m_cards->viewport()->update();
}

void DataGrid::setViewMode(GridViewMode mode)
{
    if (m_mode == mode)
        return;
    // The current source row is carried over to the other view.
    const int row = currentRow();
    m_mode = mode;
    m_stack->setCurrentWidget(mode == GridViewMode::Table ? static_cast<QWidget *>(m_table) : m_cards);
    // The footer shows only in table mode, and only when it is switched on.
    m_footer->setVisible(m_footerVisible && mode == GridViewMode::Table);
    if (row >= 0)
        setCurrentRow(row);
}

void DataGrid::setCardFields(const QStringList &fields)
{
    m_shared.cardFields.clear();
    // Names the model does not have are dropped. The first remaining field becomes the card list's
    // model column, the one whose index each card stands for.
    for (const QString &f : fields)
        if (m_shared.columnOf(f) >= 0)
            m_shared.cardFields << f;
    if (!m_shared.cardFields.isEmpty())
        m_cards->setModelColumn(m_shared.columnOf(m_shared.cardFields.first()));
    m_cards->doItemsLayout();
}

void DataGrid::setCardCaptionsVisible(bool visible)
{
    m_shared.cardCaptions = visible;
    m_cards->viewport()->update();
}

void DataGrid::setCardWidth(int width)
{
    m_shared.cardWidth = width;
    m_cards->doItemsLayout();
}

// ---- column menu and drops ----

void DataGrid::onColumnDroppedOnHeader(const QString &field, int visual)
{
    const int logical = m_shared.columnOf(field);
    if (logical < 0)
        return;
    // Dropping a grouped column back on the header ungroups it before it is moved.
    if (m_groupFields.contains(field, Qt::CaseInsensitive)) {
        QStringList groups = m_groupFields;
        groups.removeAll(m_shared.columns.at(logical).field.name);
        setGroupFields(groups);
    }
    // The target slot is clamped to the header's range, so a drop past the end lands in the last
    // slot.
    m_header->moveSection(m_header->visualIndex(logical), qBound(0, visual, m_header->count() - 1));
    m_header->layoutEditors();
}

void DataGrid::showColumnMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    for (const GridColumn &c : m_shared.columns) {
        // Grouped columns are left out of the menu because grouping already hides them.
        if (m_groupFields.contains(c.field.name))
            continue;
        QAction *a = menu.addAction(c.field.displayCaption());
        a->setCheckable(true);
        a->setChecked(c.visible);
        const QString field = c.field.name;
        connect(a, &QAction::toggled, this, [this, field](bool on) { setColumnVisible(field, on); });
    }
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Otomatik Kolon Genişliği Ver")), &QAction::triggered, this,
            &DataGrid::bestFit);
    QAction *fit = menu.addAction(QStringLiteral("Tüm Kolonları Ekrana Sığdır"));
    fit->setCheckable(true);
    fit->setChecked(m_autoWidth);
    connect(fit, &QAction::toggled, this, &DataGrid::setAutoWidth);
    // The menu runs modally here; its actions change visibility, best fit or auto width while it
    // is open.
    menu.exec(globalPos);
}

void ApplyColumnDesign(DataGrid &grid, const QVector<GridColumnDesign> &columns)
{
    // Fields the grid does not have are skipped. Each caption is decoded as UTF-8 and passed
    // through Translate before it is set.
    for (const GridColumnDesign &c : columns) {
        const QString field = QLatin1String(c.field);
        if (grid.columnOf(field) < 0)
            continue;
        grid.setColumnCaption(field, Translate(QString::fromUtf8(c.caption)));
        grid.setColumnVisible(field, c.visible);
    }
}
