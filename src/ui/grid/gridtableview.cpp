/*
 * A QTableView for the grid with row selection, fixed row heights, keyboard moves suited to data
 * entry and group rows painted across the full width. Group rows are recognised through the
 * model's RowKindRole, and only while setGrouped(true) is in force. The view does not expand or
 * collapse groups itself: it emits groupRowToggled and leaves that to the receiver. Enter on the
 * last visible column emits enterAtLastColumn before the cursor wraps, so the owner can act first.
 * Tab inside an editor moves on only when the owner keeps the new current cell.
 */
#include "ui/grid/gridtableview.h"
#include "ui/grid/gridgroupmodel.h"

#include <QHeaderView>
#include <QPointer>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

GridTableView::GridTableView(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 6 pixels. minimumSizeHint uses this same
    // default section size when it computes the floor.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void GridTableView::setNoRowsText(const QString &text)
{
    m_noRowsText = text;
    viewport()->update();
}

void GridTableView::setGrouped(bool grouped)
{
    m_grouped = grouped;
    viewport()->update();
}

bool GridTableView::isGroupRow(int row) const
{
    return m_grouped && model()
        && model()->index(row, 0).data(GridGroupModel::RowKindRole).toInt() == GridGroupModel::GroupRow;
}

// Columns are checked in visual order, so a column the user dragged to the front wins. The result
// is a logical index, or -1 when every column is hidden.
int GridTableView::firstVisibleColumn() const
{
    for (int v = 0; v < horizontalHeader()->count(); ++v) {
        const int logical = horizontalHeader()->logicalIndex(v);
        if (!isColumnHidden(logical))
            return logical;
    }
    return -1;
}

// With no current cell, it goes to row 0 at the first visible column. Otherwise it looks for the
// next visible column to the right in visual order.
void GridTableView::moveToNextCell()
{
    if (!model() || model()->rowCount() == 0)
        return;
    const QHeaderView *h = horizontalHeader();
    const QModelIndex current = currentIndex();
    const int first = firstVisibleColumn();
    if (first < 0)
        return;
    if (!current.isValid()) {
        setCurrentIndex(model()->index(0, first));
        return;
    }
    for (int v = h->visualIndex(current.column()) + 1; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!isColumnHidden(logical)) {
            // NoUpdate moves only the current cell and leaves the row selection as it was.
            selectionModel()->setCurrentIndex(model()->index(current.row(), logical), QItemSelectionModel::NoUpdate);
            return;
        }
    }
    // Whoever hears this may save, reopen or replace the list (or show a box meanwhile): the position
    // is read again afterwards, never taken from before. A receiver that moved the cell itself (a new
    // row to fill in) keeps it there.
    const QPointer<QAbstractItemModel> before = model();
    const QPersistentModelIndex was(current);
    emit enterAtLastColumn();
    if (!model() || model() != before || currentIndex() != was)
        return;
    const QModelIndex now = currentIndex();
    // If the receiver cleared the current cell, from is -1 and the search starts at row 0.
    const int from = now.isValid() ? now.row() : -1;
    const int next = firstVisibleColumn();
    if (next < 0)
        return;
    // When grouped, group and footer rows are skipped. If no data row follows, the cursor stays
    // where it was.
    for (int row = from + 1; row < model()->rowCount(); ++row) {
        if (m_grouped && model()->index(row, 0).data(GridGroupModel::RowKindRole).toInt() != GridGroupModel::DataRow)
            continue;
        setCurrentIndex(model()->index(row, next));
        return;
    }
}

// Returns false for -1 or a hidden column. Otherwise it returns true only when every visual
// position to the right is hidden.
bool GridTableView::isLastVisibleColumn(int logical) const
{
    const QHeaderView *h = horizontalHeader();
    if (logical < 0 || isColumnHidden(logical))
        return false;
    for (int v = h->visualIndex(logical) + 1; v < h->count(); ++v)
        if (!isColumnHidden(h->logicalIndex(v)))
            return false;
    return true;
}

void GridTableView::commitOpenEditor()
{
    if (state() != EditingState)
        return;
    // The open editor is looked up through indexWidget on the current cell. It is committed before
    // it is closed, so the typed value reaches the model.
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GridTableView::setMinimumVisibleRows(int rows)
{
    // A negative count is clamped to 0, which turns the floor off.
    m_minimumRows = qMax(0, rows);
    // The header grows when its filter or new-item row appears: the floor follows.
    disconnect(m_headerWatch);
    m_headerWatch = connect(horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { updateGeometry(); });
    updateGeometry();
}

QSize GridTableView::minimumSizeHint() const
{
    QSize s = QTableView::minimumSizeHint();
    if (m_minimumRows == 0)
        return s;
    const int header = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    const int scrollBar =
        horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : horizontalScrollBar()->sizeHint().height();
    const int rows = m_minimumRows * verticalHeader()->defaultSectionSize();
    // Example: 5 rows of 20 px, a 50 px header, a 1 px frame and a 16 px scroll bar give 2 + 50 +
    // 100 + 16 = 168 px. The base hint is used instead when it is larger.
    s.setHeight(qMax(s.height(), 2 * frameWidth() + header + rows + scrollBar));
    return s;
}

void GridTableView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // On a group row that is not being edited, Enter, plus, minus and the left and right arrows
    // toggle the group instead of navigating.
    if (state() != EditingState && isGroupRow(currentIndex().row())
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Plus || key == Qt::Key_Minus
            || key == Qt::Key_Left || key == Qt::Key_Right)) {
        emit groupRowToggled(currentIndex().row());
        return;
    }
    // Ctrl+Tab, and Tab on the last column, leave the grid for the next control of the form (the
    // toolbar, the buttons), so the form can be worked without a mouse.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && mods & Qt::ControlModifier) {
        // Ctrl+Tab goes forward. Ctrl+Shift+Tab, or Backtab with Ctrl, goes backward.
        QWidget::focusNextPrevChild(key == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        event->accept();
        return;
    }
    // This applies to plain Tab on the last visible column only. Elsewhere Tab reaches the base
    // class, which moves within the row.
    if (key == Qt::Key_Tab && mods == Qt::NoModifier && state() != EditingState
        && isLastVisibleColumn(currentIndex().column())) {
        QWidget::focusNextPrevChild(true);
        event->accept();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && state() != EditingState) {
        moveToNextCell();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab and Shift+Tab in an editor: the next cell is edited only when the move to it was kept. The
    // owner of the rows may refuse to leave a row (a new row missing a required value) and put the
    // current cell back; an editor opened on the other row would then take the typing.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        // The editor is closed with NoHint, so the base class neither moves nor opens another
        // editor itself.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        const QModelIndex next =
            moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
        if (!next.isValid())
            return;
        const QPersistentModelIndex target(next);
        setCurrentIndex(target);
        // The persistent index follows row changes the owner makes. Editing starts only if the
        // current cell is still the target and that cell is editable.
        if (target.isValid() && currentIndex() == target && (target.flags() & Qt::ItemIsEditable))
            edit(target);
        return;
    }
    QTableView::closeEditor(editor, hint);
    // Enter in an editor stores the value and goes on to the next cell.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveToNextCell();
}

void GridTableView::mousePressEvent(QMouseEvent *event)
{
    const int row = rowAt(event->pos().y());
    if (row >= 0 && isGroupRow(row)) {
        // A click on a group row makes that row current at its first visible column, or column 0
        // if none is visible. It then toggles the group and never reaches the base class, so
        // nothing is selected or edited.
        setCurrentIndex(model()->index(row, qMax(0, firstVisibleColumn())));
        emit groupRowToggled(row);
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The signal is emitted after the base class has applied the new size, so receivers read the
    // new viewport geometry.
    emit viewportResized();
}

void GridTableView::paintEvent(QPaintEvent *event)
{
    // The overlay is drawn after the base class, so group rows cover the cell contents beneath
    // them.
    QTableView::paintEvent(event);
    if (!model())
        return;
    QPainter p(viewport());
    if (model()->rowCount() == 0) {
        if (!m_noRowsText.isEmpty()) {
            p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            // The no-rows text is centred in a band three rows high at the top of the viewport.
            p.drawText(QRect(0, 0, viewport()->width(), verticalHeader()->defaultSectionSize() * 3), Qt::AlignCenter,
                       m_noRowsText);
        }
        return;
    }
    if (!m_grouped)
        return;
    const int firstRow = qMax(0, rowAt(0));
    // rowAt returns -1 when the viewport bottom lies below the last row. The loop then ends at the
    // model's last row.
    int lastRow = rowAt(viewport()->height() - 1);
    if (lastRow < 0)
        lastRow = model()->rowCount() - 1;
    const QColor groupBack = palette().color(QPalette::Button);
    for (int row = firstRow; row <= lastRow; ++row) {
        const QModelIndex index = model()->index(row, 0);
        const int kind = index.data(GridGroupModel::RowKindRole).toInt();
        const QRect rect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
        // Footer rows only get a line along their top edge; their cells stay as the base class
        // drew them.
        if (kind == GridGroupModel::FooterRow) {
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(rect.topLeft(), rect.topRight());
            continue;
        }
        if (kind != GridGroupModel::GroupRow)
            continue;
        const int level = index.data(GridGroupModel::GroupLevelRole).toInt();
        const bool expanded = index.data(GridGroupModel::GroupExpandedRole).toBool();
        const bool current = currentIndex().row() == row;
        // The current group row is filled with a lightened highlight colour; other group rows use
        // the button colour.
        p.fillRect(rect, current ? palette().color(QPalette::Highlight).lighter(170) : groupBack);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
        p.setPen(palette().color(QPalette::ButtonText));
        // Each level indents 16 px. At level 2 the mark's 14 px box starts at x = 38 and the text
        // at x = 56.
        const int indent = 6 + level * 16;
        p.drawText(QRect(indent, rect.top(), 14, rect.height()), Qt::AlignCenter,
                   expanded ? QStringLiteral("\u25BE") : QStringLiteral("\u25B8"));
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(rect.adjusted(indent + 18, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   index.data(GridGroupModel::GroupTextRole).toString());
        // The font is reset so the next row's expand mark is not drawn in bold.
        p.setFont(font());
    }
}
