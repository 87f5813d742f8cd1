/*
 * Builds three strips that sit around a table view: a group-by frame that takes column drags and
 * shows one removable button per grouped field, a filter frame with a clear button, an on/off
 * checkbox and a plain-text label, and a footer that paints summary texts under the table's header
 * sections. The group box both accepts and starts drags through MakeColumnMime and ReadColumnMime,
 * keyed by the owner given to setOwner. It only reports drops and button clicks by signal; the
 * caller decides the grouping and hands it back through setGroups. The footer keeps no positions
 * of its own: it repaints when the table's header resizes, moves or changes geometry, and reads
 * section positions at paint time.
 */
#include "ui/grid/gridbars.h"
#include "ui/grid/gridcolumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QTableView>
#include <QToolButton>

GridGroupBox::GridGroupBox(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("groupByBox"));
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    // The background is the palette's Mid colour made 50% lighter, so the box stands apart from
    // the table.
    p.setColor(QPalette::Window, p.color(QPalette::Mid).lighter(150));
    setPalette(p);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(6, 4, 6, 4);
    m_text = new QLabel(this);
    m_layout->addWidget(m_text);
    m_layout->addStretch(1);
    // Room for one line of text plus margins; with a 16 px font the box is at least 32 px high.
    setMinimumHeight(fontMetrics().height() + 16);
}

void GridGroupBox::setText(const QString &text)
{
    m_text->setText(text);
}

QString GridGroupBox::text() const
{
    return m_text->text();
}

void GridGroupBox::setGroups(const QVector<QPair<QString, QString>> &groups)
{
    // Every call rebuilds the buttons from scratch: the old ones are deleted, which also takes
    // them out of the layout.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < groups.size(); ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("group_") + groups.at(i).first);
        // The "field" property is how groupButton and the drag filter find a button's field again.
        b->setProperty("field", groups.at(i).first);
        // The caption is followed by two spaces and a multiplication sign, which marks the button
        // as a remover.
        b->setText(groups.at(i).second + QStringLiteral("  \u00D7"));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The box filters the button's mouse events so that it can start a drag from a button.
        b->installEventFilter(this);
        const QString field = groups.at(i).first;
        // The field is captured by value, so each button reports its own field after the groups
        // vector is gone.
        connect(b, &QToolButton::clicked, this, [this, field] { emit groupRemoveRequested(field); });
        // Inserting at i puts buttons 0..n-1 in order before the label and the stretch.
        m_layout->insertWidget(i, b);
        m_buttons << b;
    }
    // The hint label shows only while nothing is grouped.
    m_text->setVisible(groups.isEmpty());
}

QToolButton *GridGroupBox::groupButton(const QString &field) const
{
    for (QToolButton *b : m_buttons)
        if (b->property("field").toString() == field)
            return b;
    return nullptr;
}

void GridGroupBox::dragEnterEvent(QDragEnterEvent *event)
{
    QString field;
    // Only drags whose payload carries this box's owner are accepted, so columns from another grid
    // and foreign drags are refused.
    if (ReadColumnMime(event->mimeData(), m_owner, &field))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GridGroupBox::dragMoveEvent(QDragMoveEvent *event)
{
    QString field;
    // The check is repeated on every move, so the cursor keeps showing whether a drop is allowed.
    if (ReadColumnMime(event->mimeData(), m_owner, &field))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GridGroupBox::dropEvent(QDropEvent *event)
{
    QString field;
    if (!ReadColumnMime(event->mimeData(), m_owner, &field)) {
        event->ignore();
        return;
    }
    // The drop position counts the buttons whose centre lies left of the cursor. With centres at
    // x=40 and x=120, a drop at x=90 gives 1 (between them), and a drop left of all of them gives
    // 0.
    int position = 0;
    for (QToolButton *b : m_buttons)
        if (b->geometry().center().x() < event->pos().x())
            ++position;
    event->acceptProposedAction();
    // The box does not regroup by itself; a handler of this signal is expected to change the
    // grouping and call setGroups.
    emit columnDropped(field, position);
}

bool GridGroupBox::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QToolButton *>(watched);
    // Events on anything but a button pass through untouched.
    if (!button)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // The press point is only remembered, for the distance test; the press still reaches the
        // button.
        m_pressPos = static_cast<QMouseEvent *>(event)->pos();
    } else if (event->type() == QEvent::MouseMove) {
        auto *move = static_cast<QMouseEvent *>(event);
        // A drag starts only while the left button is held and the pointer has moved at least the
        // platform drag distance in Manhattan length. With a distance of 10, moving 6 right and 4
        // down is enough.
        if ((move->buttons() & Qt::LeftButton)
            && (move->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // Lifting the pressed state keeps the release that ends the drag from counting as a
            // click, which would request removal of the group.
            button->setDown(false);
            auto *drag = new QDrag(this);
            drag->setMimeData(MakeColumnMime(m_owner, button->property("field").toString()));
            drag->setPixmap(button->grab());
            // exec blocks until the drag ends. The move event is then consumed so the button does
            // not process it.
            drag->exec(Qt::MoveAction);
            return true;
        }
    }
    return false;
}

GridFilterBox::GridFilterBox(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("filterBox"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_clear = new QToolButton(this);
    m_clear->setText(QStringLiteral("\u00D7"));
    m_clear->setAutoRaise(true);
    m_active = new QCheckBox(this);
    m_text = new QLabel(this);
    // Plain text format, so characters such as < or & in a filter show literally instead of being
    // read as markup.
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_clear);
    layout->addWidget(m_active);
    layout->addWidget(m_text, 1);
    connect(m_clear, &QToolButton::clicked, this, &GridFilterBox::clearClicked);
    connect(m_active, &QCheckBox::toggled, this, &GridFilterBox::activeToggled);
}

void GridFilterBox::setFilterText(const QString &text, bool active)
{
    // The blocker keeps setChecked from emitting toggled (and so activeToggled) while the grid
    // pushes its state in. It is released at the end of the scope.
    QSignalBlocker block(m_active);
    m_active->setChecked(active);
    // With empty text, both the switch and the clear button are disabled.
    m_active->setEnabled(!text.isEmpty());
    m_clear->setEnabled(!text.isEmpty());
    m_text->setText(text);
}

QString GridFilterBox::filterText() const
{
    return m_text->text();
}

GridFooter::GridFooter(QTableView *table, QWidget *parent) : QWidget(parent), m_table(table)
{
    setObjectName(QStringLiteral("footer"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
    // The footer repaints whenever a header section changes size or place, or the header's
    // geometry changes, so each text stays under its column.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(table->horizontalHeader(), &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(table->horizontalHeader(), &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
}

void GridFooter::setTexts(const QVector<QString> &texts, const QVector<bool> &rightAligned)
{
    m_texts = texts;
    m_right = rightAligned;
    update();
}

QSize GridFooter::sizeHint() const
{
    // The width is nominal; only the height matters: one text line plus 10 px.
    return QSize(100, fontMetrics().height() + 10);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    const QHeaderView *h = m_table->horizontalHeader();
    // dx is the horizontal gap between the table's viewport and this widget, both mapped to window
    // coordinates, so viewport section positions land under the right columns. With the viewport
    // at 42 and the footer at 10, dx is 32.
    const int dx = m_table->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    // i is a logical column. The loop stops at the shorter of the texts and the header sections,
    // so extra texts are ignored.
    for (int i = 0; i < m_texts.size() && i < h->count(); ++i) {
        // Columns with no summary, and hidden sections, draw nothing at all, not even a frame.
        if (m_texts.at(i).isEmpty() || h->isSectionHidden(i))
            continue;
        const QRect cell(dx + h->sectionViewportPosition(i), 3, h->sectionSize(i), height() - 6);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(cell.adjusted(1, 0, -2, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        // value(i) yields false past the end of m_right, so missing alignment entries mean
        // left-aligned text.
        p.drawText(cell.adjusted(5, 0, -6, 0), (m_right.value(i) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   m_texts.at(i));
    }
}
