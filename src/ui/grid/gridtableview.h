#pragma once
#include <QTableView>

// The table of the grid: Enter moves to the next cell (and an Enter on the last column is reported),
// an empty list shows its "no rows" text, and group rows (when the model is grouped) are drawn across
// the whole width with their expand mark.
class GridTableView : public QTableView
{
    Q_OBJECT
public:
    explicit GridTableView(QWidget *parent = nullptr);

    void setNoRowsText(const QString &text);
    QString noRowsText() const { return m_noRowsText; }
    void setGrouped(bool grouped);
    bool grouped() const { return m_grouped; }

    bool isEditing() const { return state() == EditingState; }

    // How wide a column's loaded cells want to be.
    int contentWidth(int column) const { return sizeHintForColumn(column); }

    // The next visible cell to the right, or the first of the next data row.
    void moveToNextCell();
    // Stores what an open cell editor holds and closes it (a save must not lose the typing).
    void commitOpenEditor();

    // The view never gets smaller than the header and this many rows (0: no such floor).
    void setMinimumVisibleRows(int rows);
    QSize minimumSizeHint() const override;

signals:
    void enterAtLastColumn();
    void groupRowToggled(int row);
    void viewportResized();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isGroupRow(int row) const;
    bool isLastVisibleColumn(int logical) const;
    int firstVisibleColumn() const;

    QString m_noRowsText;
    bool m_grouped = false;
    int m_minimumRows = 0;
    QMetaObject::Connection m_headerWatch;
};
