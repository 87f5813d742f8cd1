#pragma once
#include <QFrame>
#include <QPair>
#include <QVector>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QTableView;
class QToolButton;

// The group-by box above the grid: takes columns dragged from the header; each grouped column shows
// as a button (a click ends that grouping; it can also be dragged back onto the header).
class GridGroupBox : public QFrame
{
    Q_OBJECT
public:
    explicit GridGroupBox(QWidget *parent = nullptr);
    void setOwner(const QByteArray &owner) { m_owner = owner; }
    void setText(const QString &text);
    QString text() const;
    // Field and caption of every grouped column, outermost first.
    void setGroups(const QVector<QPair<QString, QString>> &groups);
    QToolButton *groupButton(const QString &field) const;

signals:
    void columnDropped(const QString &field, int position);
    void groupRemoveRequested(const QString &field);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QByteArray m_owner;
    QLabel *m_text;
    QHBoxLayout *m_layout;
    QVector<QToolButton *> m_buttons;
    QPoint m_pressPos;
};

// The filter box below the grid: the filter as text, a switch that turns it off and on, and a button
// that clears it.
class GridFilterBox : public QFrame
{
    Q_OBJECT
public:
    explicit GridFilterBox(QWidget *parent = nullptr);
    void setFilterText(const QString &text, bool active);
    QString filterText() const;
    QCheckBox *activeBox() const { return m_active; }
    QToolButton *clearButton() const { return m_clear; }

signals:
    void activeToggled(bool active);
    void clearClicked();

private:
    QCheckBox *m_active;
    QLabel *m_text;
    QToolButton *m_clear;
};

// The footer below the grid: a summary under each column that has one, kept under its column as the
// columns move, resize and scroll.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(QTableView *table, QWidget *parent = nullptr);
    // Texts by model column; "rightAligned" for numbers.
    void setTexts(const QVector<QString> &texts, const QVector<bool> &rightAligned);
    QString text(int column) const { return m_texts.value(column); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_table;
    QVector<QString> m_texts;
    QVector<bool> m_right;
};
