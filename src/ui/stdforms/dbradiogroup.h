#pragma once
#include <QGroupBox>
#include <QVariant>

class QButtonGroup;
class QRadioButton;

// A titled group of radio buttons, each standing for a stored value (a data-aware radio group). A
// value that no button stands for (an empty field, or one no longer offered) checks none, and
// stays as it is until the person picks a button.
class DBRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit DBRadioGroup(const QString &title, QWidget *parent = nullptr);

    QRadioButton *addItem(const QString &caption, const QVariant &value);
    QRadioButton *button(int index) const;
    int count() const;

    // The value of the checked button; invalid when none is checked.
    QVariant value() const;
    // Checks the button of that value, or none.
    void setValue(const QVariant &value);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

signals:
    // The person picked a button.
    void valueEdited();

private:
    QButtonGroup *m_group;
    QVector<QVariant> m_values;
    bool m_readOnly = false;
};
