/*
 * A horizontal header view that can show two extra rows below the captions: a row of filter line
 * edits, one per column, and a clickable new-item row. The extra rows sit in a bottom viewport
 * margin reserved by updateGeometries, and layoutEditors places each editor under its section
 * whenever sections are added, resized or moved. filterEdited is emitted when Enter is pressed or
 * editing finishes, and only when the text differs from the last applied value held in m_applied;
 * Escape restores that value. A click on a section emits sortClicked, dragging a section starts a
 * column drag, and a drop of column data emits columnDropped with a visual index.
 */
#include "ui/grid/gridheader.h"
#include "ui/grid/gridcolumn.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(false);   // moved by our own drag, which can also leave the header
    setHighlightSections(false);
    setAcceptDrops(true);
    // Drops arrive on the viewport, so it must accept them as well.
    viewport()->setAcceptDrops(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Laid over the filter row and shown by updateHint while no editor has text or focus; mouse
    // events pass through it to the editors beneath.
    m_hint = new QLabel(this);
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint->setAutoFillBackground(true);
    m_hint->setIndent(4);
    QPalette hp = m_hint->palette();
    hp.setColor(QPalette::Window, hp.color(QPalette::Base));
    // Grey italic text on the base colour, so the hint reads as a placeholder.
    hp.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
    m_hint->setPalette(hp);
    QFont hf = m_hint->font();
    hf.setItalic(true);
    m_hint->setFont(hf);

    m_newItem = new QLabel(this);
    m_newItem->setObjectName(QStringLiteral("newItemRow"));
    m_newItem->setAutoFillBackground(true);
    m_newItem->setIndent(4);
    // The event filter turns a mouse press on this label into newItemRowClicked.
    m_newItem->installEventFilter(this);
    m_newItem->hide();

    // Added or removed sections create or delete filter editors; resized or moved sections only
    // place them again.
    connect(this, &QHeaderView::sectionCountChanged, this, &GridHeader::syncEditors);
    connect(this, &QHeaderView::sectionResized, this, &GridHeader::layoutEditors);
    connect(this, &QHeaderView::sectionMoved, this, &GridHeader::layoutEditors);
}

int GridHeader::extraHeight() const
{
    // Each extra row is one text line plus 8 pixels. For example, a 16-pixel font with both rows
    // shown gives 48.
    const int row = fontMetrics().height() + 8;
    return (m_filterRow ? row : 0) + (m_newItemRow ? row : 0);
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // The caption row is made at least as tall as one extra row, and the extra rows are then added
    // below it.
    if (s.height() < fontMetrics().height() + 8)
        s.setHeight(fontMetrics().height() + 8);
    s.setHeight(s.height() + extraHeight());
    return s;
}

void GridHeader::setFilterRowVisible(bool visible)
{
    if (m_filterRow == visible)
        return;
    m_filterRow = visible;
    // updateGeometries resizes the bottom margin, and geometriesChanged lets the view lay itself
    // out again for the new height.
    updateGeometries();
    emit geometriesChanged();
}

void GridHeader::setNewItemRowVisible(bool visible)
{
    if (m_newItemRow == visible)
        return;
    m_newItemRow = visible;
    updateGeometries();
    emit geometriesChanged();
}

void GridHeader::setFilterHint(const QString &text)
{
    m_hint->setText(text);
}

QString GridHeader::filterHint() const
{
    return m_hint->text();
}

bool GridHeader::filterHintShown() const
{
    return m_hint->isVisible();
}

void GridHeader::setNewItemText(const QString &text)
{
    m_newItem->setText(text);
}

QWidget *GridHeader::newItemRow() const
{
    return m_newItem;
}

QLineEdit *GridHeader::filterEditor(int logical) const
{
    return logical >= 0 && logical < m_editors.size() ? m_editors.at(logical).data() : nullptr;
}

QString GridHeader::filterText(int logical) const
{
    QLineEdit *e = filterEditor(logical);
    return e ? e->text() : QString();
}

void GridHeader::setFilterText(int logical, const QString &text)
{
    QLineEdit *e = filterEditor(logical);
    if (!e)
        return;
    e->setText(text);
    // Text set from code counts as already applied, so a later editingFinished does not report it
    // through filterEdited.
    m_applied[logical] = text;
    updateHint();
}

void GridHeader::setFilterError(int logical, const QString &error)
{
    QLineEdit *e = filterEditor(logical);
    if (!e)
        return;
    // Starts from the header's palette each time, so an empty error restores the normal
    // background. A non-empty error paints it pale red and shows the message as the tooltip.
    QPalette p = palette();
    if (!error.isEmpty())
        p.setColor(QPalette::Base, QColor(0xFF, 0xD0, 0xD0));
    e->setPalette(p);
    e->setToolTip(error);
}

void GridHeader::setFilterMasked(int logical, bool masked)
{
    if (QLineEdit *e = filterEditor(logical))
        e->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void GridHeader::setSortMarks(const QVector<QPair<int, bool>> &marks)
{
    // Each mark pairs a logical section with a flag that selects the down arrow. A mark's place in
    // the list is its sort priority, drawn as a number when there is more than one mark.
    m_sortMarks = marks;
    viewport()->update();
}

void GridHeader::syncEditors()
{
    const int n = count();
    // Editors are indexed by logical section and kept equal in number to count(). Extras are
    // removed from the end, and new editors start with an empty applied value.
    while (m_editors.size() > n) {
        delete m_editors.takeLast();
        m_applied.removeLast();
    }
    while (m_editors.size() < n) {
        const int logical = m_editors.size();
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("filter%1").arg(logical));
        e->setFrame(false);
        // Click focus only, so Tab does not move into the filter row.
        e->setFocusPolicy(Qt::ClickFocus);
        e->setMaxLength(4000);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, &GridHeader::updateHint);
        // Looks the editor up again by its captured index, so nothing happens once that editor is
        // gone. It emits only when the text differs from what was last applied.
        connect(e, &QLineEdit::editingFinished, this, [this, logical] {
            QLineEdit *ed = filterEditor(logical);
            if (ed && ed->text() != m_applied.at(logical)) {
                m_applied[logical] = ed->text();
                emit filterEdited(logical, ed->text());
            }
        });
        m_editors.append(e);
        m_applied.append(QString());
    }
    layoutEditors();
}

void GridHeader::layoutEditors()
{
    // Editors sit in the margin just below the viewport, one row high and lined up under their
    // sections.
    const int rowHeight = fontMetrics().height() + 8;
    const QRect vp = viewport()->geometry();
    const int top = vp.bottom() + 1;
    for (int i = 0; i < m_editors.size(); ++i) {
        QLineEdit *e = m_editors.at(i);
        if (!e)
            continue;
        // Without a filter row, or for a hidden section, the editor is hidden instead of placed.
        if (!m_filterRow || isSectionHidden(i)) {
            e->hide();
            continue;
        }
        // One pixel apart, so the row reads as cells.
        e->setGeometry(vp.x() + sectionViewportPosition(i), top, qMax(0, sectionSize(i) - 1), rowHeight - 1);
        e->show();
    }
    m_hint->setGeometry(vp.x(), top, vp.width(), rowHeight - 1);
    // The new-item row goes below the filter row when that row is shown, and directly under the
    // captions otherwise.
    m_newItem->setGeometry(vp.x(), top + (m_filterRow ? rowHeight : 0), vp.width(), rowHeight - 1);
    m_newItem->setVisible(m_newItemRow);
    updateHint();
}

void GridHeader::updateHint()
{
    bool empty = true;
    for (const QPointer<QLineEdit> &e : m_editors)
        if (e && (!e->text().isEmpty() || e->hasFocus()))
            empty = false;
    m_hint->setVisible(m_filterRow && empty && !m_hint->text().isEmpty());
    if (m_hint->isVisible())
        m_hint->raise();
}

void GridHeader::updateGeometries()
{
    const int extra = extraHeight();
    // Keeps the bottom margin equal to the height of the extra rows before the base class lays out
    // the sections.
    if (viewportMargins().bottom() != extra)
        setViewportMargins(0, 0, 0, extra);
    QHeaderView::updateGeometries();
    layoutEditors();
}

void GridHeader::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    viewport()->update();
}

QString GridHeader::caption(int logical) const
{
    // Captions set from code take precedence; other sections fall back to the model's header text.
    if (logical >= 0 && logical < m_captions.size())
        return m_captions.at(logical);
    return model() ? model()->headerData(logical, Qt::Horizontal).toString() : QString();
}

int GridHeader::captionWidth(int logical) const
{
    // Text advance plus 34 pixels; a caption 50 pixels wide gives 84.
    return fontMetrics().horizontalAdvance(caption(logical)) + 34;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logical) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader header;
    initStyleOption(&header);
    header.rect = rect;
    header.section = logical;
    header.text = caption(logical);
    header.textAlignment = defaultAlignment();
    header.state |= QStyle::State_Enabled | QStyle::State_Raised;
    if (window()->isActiveWindow())
        header.state |= QStyle::State_Active;
    // The first and last visible visual indexes decide how the style draws this section's edges;
    // when only one section is visible, it draws as OnlyOneSection.
    int first = -1, last = -1;
    for (int v = 0; v < count(); ++v)
        if (!isSectionHidden(logicalIndex(v))) {
            if (first < 0)
                first = v;
            last = v;
        }
    const int visual = visualIndex(logical);
    header.position = first == last ? QStyleOptionHeader::OnlyOneSection
        : visual == first           ? QStyleOptionHeader::Beginning
        : visual == last            ? QStyleOptionHeader::End
                                    : QStyleOptionHeader::Middle;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &header, painter, this);
    painter->restore();
    // Each mark for this section clears a strip at the right edge and draws the arrow in it. With
    // several marks, the strip is wider and also shows the priority k + 1.
    for (int k = 0; k < m_sortMarks.size(); ++k) {
        if (m_sortMarks.at(k).first != logical)
            continue;
        const bool several = m_sortMarks.size() > 1;
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = QRect(rect.right() - 14, rect.center().y() - 4, 9, 8);
        opt.sortIndicator = m_sortMarks.at(k).second ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
        painter->save();
        painter->fillRect(
            QRect(rect.right() - (several ? 26 : 17), rect.top() + 2, several ? 24 : 15, rect.height() - 4),
            palette().button());
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &opt, painter, this);
        if (several) {
            QFont f = font();
            f.setPointSizeF(f.pointSizeF() * 0.8);
            painter->setFont(f);
            painter->drawText(QRect(rect.right() - 26, rect.top(), 11, rect.height()), Qt::AlignCenter,
                              QString::number(k + 1));
        }
        painter->restore();
    }
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->pos();
    m_pressModifiers = event->modifiers();
    // Only left presses track a section for clicking or dragging.
    m_pressedSection = event->button() == Qt::LeftButton ? logicalIndexAt(event->pos()) : -1;
    m_overHandle = false;
    if (m_pressedSection >= 0) {
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        const int start = sectionViewportPosition(m_pressedSection);
        const int end = start + sectionSize(m_pressedSection);
        // A press within the grip margin of the right edge, or of the left edge on any section but
        // the first visual one, is a resize and so neither a click nor a drag.
        m_overHandle =
            (event->pos().x() < start + grip && visualIndex(m_pressedSection) > 0) || event->pos().x() > end - grip;
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent *event)
{
    // A drag starts once the pointer has moved the platform's drag distance from the press point.
    if ((event->buttons() & Qt::LeftButton) && m_pressedSection >= 0 && !m_overHandle
        && (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const int logical = m_pressedSection;
        // Cleared first, so the release after the drag does not emit sortClicked.
        m_pressedSection = -1;
        startColumnDrag(logical);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // A click counts only when the left button is released over the section that was pressed.
    if (event->button() == Qt::LeftButton && m_pressedSection >= 0 && !m_overHandle
        && logicalIndexAt(event->pos()) == m_pressedSection)
        emit sortClicked(m_pressedSection, m_pressModifiers);
    m_pressedSection = -1;
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::startColumnDrag(int logical)
{
    // Only sections that have a field name can be dragged.
    if (logical >= m_fieldNames.size())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(MakeColumnMime(m_dragOwner, m_fieldNames.at(logical)));
    drag->setPixmap(
        viewport()->grab(QRect(sectionViewportPosition(logical), 0, sectionSize(logical), viewport()->height())));
    drag->exec(Qt::MoveAction);
    // The drag took the release: end the header's pressed state without a click.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-10000, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QHeaderView::mouseReleaseEvent(&release);
}

bool GridHeader::acceptsDrag(const QMimeData *mime) const
{
    QString field;
    return ReadColumnMime(mime, m_dragOwner, &field);
}

void GridHeader::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GridHeader::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GridHeader::dropEvent(QDropEvent *event)
{
    QString field;
    if (!ReadColumnMime(event->mimeData(), m_dragOwner, &field)) {
        event->ignore();
        return;
    }
    const int x = event->pos().x();
    // Drops outside the sections go to an end: x below 0 gives visual index 0, and a point past
    // the last section gives count() - 1.
    int visual = visualIndexAt(x);
    if (visual < 0)
        visual = x < 0 ? 0 : count() - 1;
    event->acceptProposedAction();
    emit columnDropped(field, visual);
}

void GridHeader::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu itself is left to whoever handles contextMenuWanted.
    emit contextMenuWanted(event->globalPos());
}

bool GridHeader::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the new-item row is consumed here, and its other events pass on.
    if (watched == m_newItem) {
        if (event->type() == QEvent::MouseButtonPress) {
            emit newItemRowClicked();
            return true;
        }
        return false;
    }
    auto *editor = qobject_cast<QLineEdit *>(watched);
    // Objects that are not filter editors are passed on untouched.
    const int logical = m_editors.indexOf(editor);
    if (logical < 0)
        return false;
    // Focus moving into or out of an editor can show or hide the hint.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        updateHint();
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Applied here and kept from the grid, whose Enter moves between cells.
            if (editor->text() != m_applied.at(logical)) {
                m_applied[logical] = editor->text();
                emit filterEdited(logical, editor->text());
            }
            return true;
        }
        // Escape puts back the last applied text without emitting filterEdited, and keeps the key
        // from reaching the grid.
        if (key->key() == Qt::Key_Escape) {
            editor->setText(m_applied.at(logical));
            return true;
        }
    }
    return false;
}
