#pragma once
#include <QHeaderView>
#include <QPointer>
#include <QVector>

class QLabel;
class QLineEdit;

// The grid's column header: captions with sort arrows (several sorted columns numbered), below them
// the filter row (one editor per column, the hint text across the row while it is empty) and the
// new-item row. Columns are moved by dragging them along the header, and dragged out to the
// group-by box. Clicks are reported, never sorted here: the list is sorted by the database.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    void setFilterRowVisible(bool visible);
    bool filterRowVisible() const { return m_filterRow; }
    void setFilterHint(const QString &text);
    QString filterHint() const;
    bool filterHintShown() const;
    QString filterText(int logical) const;
    void setFilterText(int logical, const QString &text);
    // Marks a cell whose text cannot be read (empty error clears the mark).
    void setFilterError(int logical, const QString &error);
    void setFilterMasked(int logical, bool masked);
    QLineEdit *filterEditor(int logical) const;

    void setNewItemRowVisible(bool visible);
    bool newItemRowVisible() const { return m_newItemRow; }
    void setNewItemText(const QString &text);
    QWidget *newItemRow() const;

    // Sorted columns in sort order with their direction, for the arrows.
    void setSortMarks(const QVector<QPair<int, bool>> &marks);

    // The identity written into dragged columns, so only this grid takes them.
    void setDragOwner(const QByteArray &owner) { m_dragOwner = owner; }
    // The field of every model column, for dragged columns.
    void setFieldNames(const QStringList &names) { m_fieldNames = names; }
    // The captions shown (the model's own header texts are left alone).
    void setCaptions(const QStringList &captions);
    QString caption(int logical) const;
    int captionWidth(int logical) const;

    QSize sizeHint() const override;
    int extraHeight() const;
    void layoutEditors();

signals:
    void filterEdited(int logical, const QString &text);
    void sortClicked(int logical, Qt::KeyboardModifiers modifiers);
    void newItemRowClicked();
    // A column dropped on the header at a visual position (moved along it, or back from the group box).
    void columnDropped(const QString &field, int visualIndex);
    void contextMenuWanted(const QPoint &globalPos);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncEditors();
    void updateHint();
    void startColumnDrag(int logical);
    bool acceptsDrag(const QMimeData *mime) const;

    bool m_filterRow = true;
    bool m_newItemRow = false;
    QVector<QPointer<QLineEdit>> m_editors;
    QVector<QString> m_applied;
    QLabel *m_hint = nullptr;
    QLabel *m_newItem = nullptr;
    QVector<QPair<int, bool>> m_sortMarks;
    int m_pressedSection = -1;
    QPoint m_pressPos;
    Qt::KeyboardModifiers m_pressModifiers;
    bool m_overHandle = false;
    QByteArray m_dragOwner;
    QStringList m_fieldNames;
    QStringList m_captions;
};
