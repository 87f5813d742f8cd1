/*
 * Each button's id is its position in m_values, so addItem, value and setValue map ids to stored
 * values by index. valueEdited is emitted only for clicks while the group is not read-only.
 */
#include "ui/stdforms/dbradiogroup.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

DBRadioGroup::DBRadioGroup(const QString &title, QWidget *parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this))
{
    new QHBoxLayout(this);
    // idClicked comes from clicks only, not from setChecked, so setValue emits no valueEdited.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int) {
        if (!m_readOnly)
            emit valueEdited();
    });
}

QRadioButton *DBRadioGroup::addItem(const QString &caption, const QVariant &value)
{
    auto *b = new QRadioButton(caption, this);
    // The id is the value's index, appended right after.
    m_group->addButton(b, m_values.size());
    m_values.append(value);
    layout()->addWidget(b);
    return b;
}

QRadioButton *DBRadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

int DBRadioGroup::count() const
{
    return m_values.size();
}

QVariant DBRadioGroup::value() const
{
    const int id = m_group->checkedId();
    return id >= 0 ? m_values.value(id) : QVariant();
}

void DBRadioGroup::setValue(const QVariant &value)
{
    int at = -1;
    // Values are compared as strings, so 1 and "1" match; if values repeat, the last match wins.
    if (!value.isNull())
        for (int i = 0; i < m_values.size(); ++i)
            if (m_values.at(i).toString() == value.toString())
                at = i;
    // An exclusive group cannot uncheck its last button by itself.
    m_group->setExclusive(false);
    for (int i = 0; i < m_values.size(); ++i)
        m_group->button(i)->setChecked(i == at);
    m_group->setExclusive(true);
}

void DBRadioGroup::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Disabling the buttons keeps them from being clicked while read-only.
    for (QAbstractButton *b : m_group->buttons())
        b->setEnabled(!readOnly);
}
