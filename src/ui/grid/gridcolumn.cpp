/*
 * Helpers the grid's parts share: row lookups for the style hook, conversion of 0x00BBGGRR colour
 * integers, and the "owner, newline, field" payload that carries a dragged column.
 */
#include "ui/grid/gridcolumn.h"

#include <QAbstractItemModel>
#include <QMimeData>

const char *const GridColumnMimeType = "application/x-kartbas-grid-column";

QVariant GridCellInfo::value() const
{
    return m_model->index(m_row, m_column).data(Qt::DisplayRole);
}

QVariant GridCellInfo::value(const QString &field) const
{
    // An unknown field (negative column) yields an invalid QVariant rather than a cell.
    const int column = m_columnOf(field);
    return column < 0 ? QVariant() : m_model->index(m_row, column).data(Qt::DisplayRole);
}

QColor ColorFromWindows(int bgr)
{
    // The low byte is red, so 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QMimeData *MakeColumnMime(const QByteArray &owner, const QString &field)
{
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(GridColumnMimeType), owner + '\n' + field.toUtf8());
    return mime;
}

bool ReadColumnMime(const QMimeData *mime, const QByteArray &owner, QString *field)
{
    if (!mime || !mime->hasFormat(QLatin1String(GridColumnMimeType)))
        return false;
    const QByteArray data = mime->data(QLatin1String(GridColumnMimeType));
    const int nl = data.indexOf('\n');
    // The split is at the first newline, so a payload with no newline or a different owner is
    // refused, and a field that contains newlines still reads back whole.
    if (nl < 0 || data.left(nl) != owner)
        return false;
    *field = QString::fromUtf8(data.mid(nl + 1));
    return true;
}
