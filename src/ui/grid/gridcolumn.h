#pragma once
#include "core/grid/gridfield.h"
#include "core/grid/gridsummary.h"

#include <QColor>
#include <QFont>
#include <QModelIndex>
#include <QString>
#include <functional>
#include <optional>

class QAbstractItemModel;

// One column of the grid, bound to a column of the model.
struct GridColumn {
    GridField field;   // name, caption, kind, display format, lookup
    int modelColumn = -1;
    int width = 100;   // the width it has, or had before it was hidden
    bool visible = true;   // as the person or the layout wants it (grouping also hides)
    bool masked = false;   // shown as one "*" per character
    bool readOnly = false;
    GridSummaryKind summary = GridSummaryKind::None;
};

// What a custom-draw hook may change for one cell; unset parts keep the view's styles.
struct GridCellStyle {
    QColor background;
    QColor foreground;
    std::optional<QFont> font;
};

// The cell being drawn, with its row's other values at hand.
class GridCellInfo
{
public:
    GridCellInfo(const QAbstractItemModel *model, int row, int column, const QString &field,
                 std::function<int(const QString &)> columnOf)
        : m_model(model), m_row(row), m_column(column), m_field(field), m_columnOf(std::move(columnOf))
    {}
    int row() const { return m_row; }   // the model row
    int column() const { return m_column; }   // the model column
    QString field() const { return m_field; }
    QVariant value() const;
    QVariant value(const QString &field) const;

private:
    const QAbstractItemModel *m_model;
    int m_row, m_column;
    QString m_field;
    std::function<int(const QString &)> m_columnOf;
};

using GridCellStyler = std::function<void(const GridCellInfo &cell, GridCellStyle &style)>;

// A Windows colour value (0x00BBGGRR), as stored settings and designed forms give colours.
QColor ColorFromWindows(int bgr);

// The model-column drag between the header, the group-by box and back.
extern const char *const GridColumnMimeType;

class QMimeData;
// A dragged column: the owner keeps drags between two grids apart.
QMimeData *MakeColumnMime(const QByteArray &owner, const QString &field);
bool ReadColumnMime(const QMimeData *mime, const QByteArray &owner, QString *field);
