#pragma once
#include "ui/grid/gridcolumn.h"

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>

class GridGroupModel;

// What the grid's parts share: the columns, the custom-draw hook and the card layout.
struct GridShared {
    QVector<GridColumn> columns;   // by model column
    GridCellStyler styler;
    std::optional<QFont> rowFont;   // the data rows' font; unset: the view's
    QPointer<QAbstractItemModel> source;
    QPointer<GridGroupModel> groups;   // set while the table shows groups
    QStringList cardFields;
    bool cardCaptions = false;
    int cardWidth = 230;

    int columnOf(const QString &field) const;
    void rebuildIndex();
    // The text of a model cell as the grid shows it (formatted and masked).
    QString cellText(int row, int column) const;
    // The hook's style of a model cell (nothing set without a hook).
    GridCellStyle cellStyle(int row, int column) const;
    // The font a data cell is drawn with: the hook's, else the rows', else the view's (base).
    QFont cellFont(const GridCellStyle &style, const QFont &base) const;

private:
    QHash<QString, int> m_byField;   // upper-case field name
};

// Cells of the table: text by the column's kind, masks, numbers to the right, the custom-draw hook,
// group footers in bold.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    GridDelegate(const GridShared *shared, QObject *parent = nullptr);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const GridShared *m_shared;
};

// One card per row: the card fields one under another, optionally with their captions.
class GridCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    GridCardDelegate(const GridShared *shared, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const GridShared *m_shared;
};
