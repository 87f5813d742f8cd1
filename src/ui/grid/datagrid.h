#pragma once
#include "ui/grid/gridcolumn.h"
#include "ui/grid/griddelegate.h"
#include "core/grid/gridfilter.h"

#include <QPointer>
#include <QWidget>

class GridCardDelegate;
class GridDelegate;
class GridFilterBox;
class GridFooter;
class GridGroupBox;
class GridGroupModel;
class GridHeader;
class GridTableView;
class IniFile;
class QAbstractItemModel;
class QItemSelectionModel;
class QListView;
class QStackedWidget;

enum class GridViewMode { Table, Cards };
enum class GridFilterBoxMode { Never, WhenNotEmpty, Always };

// The list grid of the standard forms, over any item model. The model is read as the view scrolls
// (canFetchMore/fetchMore), except while footers or grouping need every row. Filtering and sorting
// are never done here: the grid reports the filter criteria and the sorted columns, and the form
// re-queries the database (GridFilterToSql, GridSortToSql). Columns are found by field name.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Model and columns. setModel makes one column per model column, named by the model's header
    // (a query model's field names) and typed by its values; the form then adjusts them and calls
    // markDesigned() so that resetLayout() and a corrupt layout file come back to that state.
    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_source; }
    // The model rows loaded so far (none once the model is gone).
    int rowCount() const;
    int columnCount() const { return m_shared.columns.size(); }
    int columnOf(const QString &field) const { return m_shared.columnOf(field); }
    // The field of a column by its place among the columns (model order).
    QString columnField(int index) const { return m_shared.columns.at(index).field.name; }
    GridColumn column(const QString &field) const;
    void setColumnCaption(const QString &field, const QString &caption);
    void setColumnKind(const QString &field, GridFieldKind kind, const QString &displayFormat = QString());
    void setColumnLookup(const QString &field, const GridLookup &lookup, bool calculated = false);
    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;
    void setColumnWidth(const QString &field, int width);
    int columnWidth(const QString &field) const;
    void setColumnMasked(const QString &field, bool masked);
    void setColumnReadOnly(const QString &field, bool readOnly);
    void setColumnSummary(const QString &field, GridSummaryKind kind);
    QStringList visibleFields() const;   // in the order shown
    GridFieldSet fieldSet() const;   // for GridFilterToSql / GridSortToSql
    // A cell's text as the grid shows it (formatted by kind, masked columns as "*").
    QString cellText(int row, const QString &field) const;
    // The font a data cell is drawn with (the custom-draw hook's, else the rows').
    QFont cellFont(int row, const QString &field) const;
    // The background the custom-draw hook gives a data cell; invalid when it gives none.
    QColor cellBackground(int row, const QString &field) const;
    // The data rows' font (both views); the rows are as high as it needs.
    void setRowFont(const QFont &font);
    // The table keeps room for this many rows below its header, however small its window.
    void setMinimumVisibleRows(int rows);
    void markDesigned();
    void resetLayout();

    // Filter row, filter box and the criteria.
    GridFilterList filter() const { return m_filter; }
    void setFilter(const GridFilterList &filter, bool notify = false);
    void clearFilter();
    void setFilterRowVisible(bool visible);
    bool filterRowVisible() const;
    void setFilterRowHint(const QString &text);
    void setFilterBoxMode(GridFilterBoxMode mode);
    GridFilterBoxMode filterBoxMode() const { return m_filterBoxMode; }
    QString filterText() const;   // as the filter box shows it
    // Puts the keyboard into a column's filter-row cell (the first visible column when empty).
    void focusFilterRow(const QString &field = QString());

    // Sorting (reported, the database sorts). Click: sort by that column (again: reverse);
    // Shift+click: add it or reverse it; Ctrl+click: remove it.
    GridSortColumns sortColumns() const { return m_sort; }
    void setSortColumns(const GridSortColumns &sort, bool notify = false);

    // Selection and the current row, as model rows.
    QVector<int> selectedRows() const;
    int currentRow() const;
    void setCurrentRow(int row);
    // The field of the table's current cell (empty without one, or in the card view).
    QString currentField() const;
    void selectAll();
    void clearSelection();
    // No row is current or selected in either view (a list reopened without the row the user chose).
    void clearCurrentRow();
    // Stores the value of an open cell editor into the model and closes the editor.
    void commitEditor();

    // Texts the grid shows.
    void setNoRowsText(const QString &text);
    void setNewItemRowText(const QString &text);
    void setGroupByBoxText(const QString &text);

    // Grouping and footers. Both load every row while they are on.
    void setGroupByBoxVisible(bool visible);   // switching it off ends all grouping
    bool groupByBoxVisible() const;
    void setGroupFields(const QStringList &fields);
    QStringList groupFields() const { return m_groupFields; }
    void setGroupFootersVisible(bool visible);
    bool groupFootersVisible() const { return m_groupFooters; }
    void setAllGroupsExpanded(bool expanded);
    void setFooterVisible(bool visible);
    bool footerVisible() const { return m_footerVisible; }
    QString footerText(const QString &field) const;

    // Widths and visibility.
    void setAutoWidth(bool on);   // columns fill the grid's width
    bool autoWidth() const { return m_autoWidth; }
    void bestFit();   // every visible column as wide as its content

    // Editing in the grid; inserting shows the new-item row.
    void setEditingAllowed(bool allowed);
    bool editingAllowed() const { return m_editing; }
    void setInsertingAllowed(bool allowed);
    bool insertingAllowed() const { return m_inserting; }
    // Starts editing a cell (the first visible one when field is empty).
    void editCell(int row, const QString &field = QString());

    // Custom drawing of cells (both views): the hook sees the model row and may set colours and font.
    void setCellStyler(const GridCellStyler &styler);

    // Table or card view ("rack"): one read-only card per row with the card fields one under another.
    void setViewMode(GridViewMode mode);
    GridViewMode viewMode() const { return m_mode; }
    void setCardFields(const QStringList &fields);
    void setCardCaptionsVisible(bool visible);
    void setCardWidth(int width);

    // Column layout (order, widths, visibility, sort, grouping, auto-width) in an INI-form file,
    // under the view's name as section. A missing section leaves the columns alone; a section that
    // cannot be read brings back the designed columns (error says why).
    bool saveLayout(IniFile &ini, const QString &viewName) const;
    bool restoreLayout(const IniFile &ini, const QString &viewName, QString *error = nullptr);
    bool saveLayoutFile(const QString &path, const QString &viewName) const;
    bool restoreLayoutFile(const QString &path, const QString &viewName, QString *error = nullptr);

    // What dragged columns of this grid carry, so that no other grid takes them.
    QByteArray dragOwner() const;

    // Loads every row of the model.
    void fetchAll();

    // The parts, for forms that need more (printing, tests).
    GridTableView *tableView() const { return m_table; }
    QListView *cardView() const { return m_cards; }
    GridHeader *header() const { return m_header; }
    GridGroupBox *groupByBox() const { return m_groupBox; }
    GridFilterBox *filterBox() const { return m_filterBox; }
    GridFooter *footer() const { return m_footer; }

signals:
    void filterChanged(const GridFilterList &filter);
    // A filter-row cell that cannot be read (a wrong date, a word in a number column).
    void filterError(const QString &message);
    void sortChanged(const GridSortColumns &sort);
    void groupingChanged(const QStringList &fields);
    void currentRowChanged(int row);
    void selectionChanged();
    void rowDoubleClicked(int row);
    void enterAtLastColumn();
    // The new-item row was clicked. Without a receiver the grid inserts a row into the model itself.
    void insertRequested();

private:
    struct Designed {
        QVector<int> order;   // logical by visual
        QVector<int> widths;
        QVector<bool> visible;
        bool autoWidth = true;
        QStringList groups;
    };

    GridColumn *columnPtr(const QString &field);
    QString modelFieldName(int column) const;
    void guessKinds();
    void applyColumnsToHeader();
    void updateHiddenColumns();
    void columnsChanged();
    void connectSelection();
    void applyGrouping();
    void useViewModel(QAbstractItemModel *model);
    void updateSortMarks();
    void updateFilterBox();
    void updateFooter();
    void scheduleFooterUpdate();
    void fitColumns(int fixedLogical = -1);
    void onFilterEdited();
    void onSortClicked(int logical, Qt::KeyboardModifiers modifiers);
    void onNewItemRow();
    void onSourceReset();
    void onSourceDestroyed();
    void onColumnDroppedOnHeader(const QString &field, int visual);
    void showColumnMenu(const QPoint &globalPos);
    int viewRowOf(int sourceRow) const;
    int sourceRowOf(int viewRow) const;
    QItemSelectionModel *activeSelection() const;

    GridShared m_shared;
    QPointer<QAbstractItemModel> m_source;
    GridGroupModel *m_groupModel = nullptr;
    GridHeader *m_header = nullptr;
    GridTableView *m_table = nullptr;
    QListView *m_cards = nullptr;
    QStackedWidget *m_stack = nullptr;
    GridGroupBox *m_groupBox = nullptr;
    GridFilterBox *m_filterBox = nullptr;
    GridFooter *m_footer = nullptr;
    GridDelegate *m_delegate = nullptr;
    GridCardDelegate *m_cardDelegate = nullptr;

    GridFilterList m_filter;
    QVector<GridFilterNode> m_extraFilter;   // set by setFilter, not shown in the filter row
    GridFilterBoxMode m_filterBoxMode = GridFilterBoxMode::WhenNotEmpty;
    GridSortColumns m_sort;
    QStringList m_groupFields;
    bool m_groupFooters = true;
    bool m_footerVisible = false;
    bool m_footerPending = false;
    bool m_autoWidth = true;
    bool m_fitting = false;
    bool m_fitPending = false;
    bool m_editing = false;
    bool m_inserting = false;
    GridViewMode m_mode = GridViewMode::Table;
    Designed m_designed;
    QVector<QMetaObject::Connection> m_sourceConnections;
    QVector<QMetaObject::Connection> m_selectionConnections;
};

// A form's designed column: its caption (translated when shown) and whether it is shown.
struct GridColumnDesign {
    const char *field;
    const char *caption;
    bool visible;
};
// Gives the grid's columns their designed captions and visibility; fields the grid lacks are skipped.
void ApplyColumnDesign(DataGrid &grid, const QVector<GridColumnDesign> &columns);
