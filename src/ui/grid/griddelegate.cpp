/*
 * GridShared holds the column list and the hook settings that both delegates read. rebuildIndex
 * must run after the columns change, or columnOf answers from the old list. GridDelegate adjusts
 * Qt's standard cell painting per column, handles the group and footer rows of GridGroupModel, and
 * maps grouped rows back to source rows before asking the style hook. GridCardDelegate paints each
 * source row itself as a rounded card that lists cardFields. Both get fonts through cellFont,
 * where the hook's font wins over rowFont, and rowFont wins over the view's font.
 */
#include "ui/grid/griddelegate.h"
#include "ui/grid/gridgroupmodel.h"

#include <QLineEdit>
#include <QPainter>

int GridShared::columnOf(const QString &field) const
{
    // Keys are upper-cased, so lookups ignore case; an unknown field gives -1.
    return m_byField.value(field.toUpper(), -1);
}

void GridShared::rebuildIndex()
{
    m_byField.clear();
    // If two names differ only in case, the later column wins the key.
    for (int i = 0; i < columns.size(); ++i)
        m_byField.insert(columns.at(i).field.name.toUpper(), i);
}

QString GridShared::cellText(int row, int column) const
{
    // A missing source or an out-of-range column gives an empty string.
    if (!source || column < 0 || column >= columns.size())
        return QString();
    const GridColumn &c = columns.at(column);
    const QString text = GridDisplayText(c.field, source->index(row, column).data(Qt::DisplayRole));
    // Masking happens after formatting, one '*' per shown character: a formatted "1,234" becomes
    // five asterisks.
    return c.masked ? QString(text.size(), QLatin1Char('*')) : text;
}

GridCellStyle GridShared::cellStyle(int row, int column) const
{
    GridCellStyle style;
    // Without a hook, or for a bad row or column, the style stays unset: invalid colours and no
    // font.
    if (styler && source && row >= 0 && column >= 0 && column < columns.size()) {
        // The lambda lets the hook read other fields of the same row by name. It captures this, so
        // the info is only valid during the call.
        const GridCellInfo info(source, row, column, columns.at(column).field.name,
                                [this](const QString &f) { return columnOf(f); });
        styler(info, style);
    }
    return style;
}

QFont GridShared::cellFont(const GridCellStyle &style, const QFont &base) const
{
    if (style.font)
        return *style.font;
    return rowFont ? *rowFont : base;
}

static bool isNumeric(GridFieldKind kind)
{
    return kind == GridFieldKind::Integer || kind == GridFieldKind::Float || kind == GridFieldKind::Currency;
}

GridDelegate::GridDelegate(const GridShared *shared, QObject *parent) : QStyledItemDelegate(parent), m_shared(shared) {}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base class fills in text, palette and font first; everything below overrides its
    // choices.
    QStyledItemDelegate::initStyleOption(option, index);
    const int column = index.column();
    if (column < 0 || column >= m_shared->columns.size())
        return;
    const GridColumn &c = m_shared->columns.at(column);
    int sourceRow = index.row();
    // While grouped, the index belongs to the group model, whose rows include group headers and
    // footers besides data rows.
    if (m_shared->groups) {
        const int kind = index.data(GridGroupModel::RowKindRole).toInt();
        if (kind == GridGroupModel::FooterRow) {
            option->font.setBold(true);
            // The metrics are refreshed after the font change, so the bold text is measured and
            // elided correctly.
            option->fontMetrics = QFontMetrics(option->font);
            option->backgroundBrush = option->palette.color(QPalette::AlternateBase).darker(104);
            // Count summaries are right-aligned even on text columns, since their value is a
            // number.
            if (isNumeric(c.field.kind) || c.summary == GridSummaryKind::Count)
                option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
            return;
        }
        if (kind == GridGroupModel::GroupRow) {
            // Group rows show no cell text through this delegate.
            option->text.clear();
            return;
        }
        // The hook is asked about model rows, so a grouped row is translated back to its source
        // row.
        sourceRow = m_shared->groups->sourceRow(index.row());
    }
    // Text columns keep the text Qt already put in; other kinds are formatted by the column's
    // field.
    if (c.field.kind != GridFieldKind::Text)
        option->text = GridDisplayText(c.field, index.data(Qt::DisplayRole));
    if (c.masked)
        option->text = QString(option->text.size(), QLatin1Char('*'));
    if (isNumeric(c.field.kind))
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    else if (c.field.kind == GridFieldKind::Boolean)
        option->displayAlignment = Qt::AlignCenter;
    const GridCellStyle style = m_shared->styler ? m_shared->cellStyle(sourceRow, column) : GridCellStyle();
    if (style.background.isValid())
        option->backgroundBrush = style.background;
    if (style.foreground.isValid())
        option->palette.setColor(QPalette::Text, style.foreground);
    // The font is replaced only when the hook or rowFont supplies one; otherwise the view's font
    // stays.
    if (style.font || m_shared->rowFont) {
        option->font = m_shared->cellFont(style, option->font);
        option->fontMetrics = QFontMetrics(option->font);
    }
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int column = index.column();
    if (column >= 0 && column < m_shared->columns.size()) {
        const GridColumn &c = m_shared->columns.at(column);
        // Returning no editor makes read-only cells uneditable.
        if (c.readOnly)
            return nullptr;
        if (c.masked) {
            auto *e = new QLineEdit(parent);
            // Password echo keeps a masked value hidden while it is typed.
            e->setEchoMode(QLineEdit::Password);
            e->setFrame(false);
            if (m_shared->rowFont)
                e->setFont(*m_shared->rowFont);
            return e;
        }
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Editors from the default factory also get the rows' font, so edited text matches the shown
    // text.
    if (editor && m_shared->rowFont)
        editor->setFont(*m_shared->rowFont);
    return editor;
}

GridCardDelegate::GridCardDelegate(const GridShared *shared, QObject *parent)
    : QStyledItemDelegate(parent), m_shared(shared)
{}

QSize GridCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Each card line is the font height plus 4 px; a 16 px font gives 20.
    const int line = QFontMetrics(m_shared->cellFont(GridCellStyle(), option.font)).height() + 4;
    // Height is lines times line height plus 12, with at least one line. Three fields at 20 px
    // give 72. Every card has the fixed cardWidth.
    return QSize(m_shared->cardWidth, qMax(1, m_shared->cardFields.size()) * line + 12);
}

void GridCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    // The 3 px inset leaves a gap between neighbouring cards.
    const QRect card = option.rect.adjusted(3, 3, -3, -3);
    const bool selected = option.state & QStyle::State_Selected;
    const int line = QFontMetrics(m_shared->cellFont(GridCellStyle(), option.font)).height() + 4;

    QVector<int> columns;
    // An unknown field maps to -1. Its line is skipped below but still takes its vertical space.
    for (const QString &f : m_shared->cardFields)
        columns << m_shared->columnOf(f);
    // The row's colour comes from the hook's answer for the card's first field.
    const GridCellStyle first = m_shared->cellStyle(row, columns.value(0, -1));

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(first.background.isValid() ? first.background : option.palette.color(QPalette::Base));
    // A selected card gets a 3 px border in the highlight colour; others get a 1 px Mid border.
    painter->setPen(QPen(selected ? option.palette.color(QPalette::Highlight) : option.palette.color(QPalette::Mid),
                         selected ? 3 : 1));
    painter->drawRoundedRect(card, 4, 4);
    // The chosen card stands out whatever its colour: its first line on the selection colour.
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(option.palette.color(QPalette::Highlight));
        painter->drawRect(QRect(card.left() + 2, card.top() + 2, card.width() - 3, line + 3));
    }

    int y = card.top() + 4;
    for (int i = 0; i < columns.size(); ++i, y += line) {
        const int column = columns.at(i);
        if (column < 0)
            continue;
        // The first field's style is reused instead of calling the hook twice.
        const GridCellStyle style = i == 0 ? first : m_shared->cellStyle(row, column);
        QString text = m_shared->cellText(row, column);
        if (m_shared->cardCaptions)
            text = m_shared->columns.at(column).field.displayCaption() + QStringLiteral(": ") + text;
        QFont font = m_shared->cellFont(style, option.font);
        if (i == 0)
            font.setBold(true);
        painter->setFont(font);
        if (i == 0 && selected)
            painter->setPen(option.palette.color(QPalette::HighlightedText));
        else
            painter->setPen(style.foreground.isValid() ? style.foreground : option.palette.color(QPalette::Text));
        const QRect r(card.left() + 8, y, card.width() - 16, line);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width()));
    }
    // The painter is restored to the state saved above, so the view's later painting is
    // unaffected.
    painter->restore();
}
