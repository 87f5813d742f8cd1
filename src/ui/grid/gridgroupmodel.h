#pragma once
#include "ui/grid/gridcolumn.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <QVector>

// The rows of a model grouped by the values of some of its columns, as one flat table: a group row
// before each group's rows, and a group footer row with the group's summaries after them. The rows
// keep the model's order inside a group; groups are ordered by their values.
class GridGroupModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum RowKind { DataRow = 0, GroupRow = 1, FooterRow = 2 };
    enum Role { RowKindRole = Qt::UserRole + 0x4B00, GroupLevelRole, GroupTextRole, GroupExpandedRole };

    explicit GridGroupModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source);
    QAbstractItemModel *sourceModel() const { return m_source; }
    // Outermost first; "descending" per grouping column.
    void setGrouping(const QVector<int> &columns, const QVector<bool> &descending);
    QVector<int> grouping() const { return m_groupColumns; }
    void setColumns(const QVector<GridColumn> &columns);
    void setFootersVisible(bool visible);
    bool footersVisible() const { return m_footers; }

    int sourceRow(int row) const;   // -1 for group and footer rows
    int rowForSource(int sourceRow) const;   // -1 when the row is in a collapsed group
    RowKind rowKind(int row) const;
    bool isExpanded(int row) const;
    void setExpanded(int row, bool expanded);
    void setAllExpanded(bool expanded);
    int groupCount() const { return m_groups.size(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

public slots:
    void rebuild();

private:
    struct Group {
        int parent = -1;
        int level = 0;
        QVariant key;
        QString path;
        QVector<int> children;   // subgroups (all but the innermost level)
        QVector<int> rows;   // model rows (innermost level)
        int count = 0;
        QVector<QVariant> summaries;
    };
    struct Entry {
        RowKind kind;
        int ref;   // model row, or group index
    };

    void build();
    QVector<int> buildLevel(const QVector<int> &rows, int level, int parent, const QString &parentPath);
    void computeSummaries();
    void flatten();
    void appendGroup(int g);
    void scheduleRebuild();
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);
    QString groupText(const Group &g) const;
    void collectRows(int g, QVector<int> *rows) const;

    QPointer<QAbstractItemModel> m_source;
    QVector<int> m_groupColumns;
    QVector<bool> m_descending;
    QVector<GridColumn> m_columns;
    bool m_footers = true;
    QVector<Group> m_groups;
    QVector<int> m_top;
    QVector<Entry> m_entries;
    QVector<int> m_rowOfSource;
    QSet<QString> m_collapsed;
    bool m_rebuildPending = false;
    QVector<QMetaObject::Connection> m_connections;
};
