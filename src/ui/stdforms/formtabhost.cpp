/*
 * Shows a bottom tab bar with one tab per form, keyed by the form's object name stored as tab
 * data. m_forms is kept index-parallel to the tabs. Choosing a tab raises its form. m_updating
 * stops the currentChanged handler from reacting while the host itself adds, removes or selects
 * tabs. A destroyed form removes its own tab.
 */
#include "ui/stdforms/formtabhost.h"

#include <QEvent>
#include <QVariant>

FormTabHost::FormTabHost(QWidget *parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("PCForms"));
    setShape(QTabBar::RoundedSouth);
    setExpanding(false);
    setFixedHeight(25);
    connect(this, &QTabBar::currentChanged, this, &FormTabHost::onCurrentChanged);
}

int FormTabHost::indexOf(const QString &formName) const
{
    for (int i = 0; i < count(); ++i)
        if (tabData(i).toString().compare(formName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QWidget *FormTabHost::form(const QString &formName) const
{
    const int i = indexOf(formName);
    // The bounds check guards the parallel list, and data() yields null for a form already
    // deleted.
    return i >= 0 && i < m_forms.size() ? m_forms.at(i).data() : nullptr;
}

void FormTabHost::addForm(QWidget *form)
{
    m_updating = true;
    const int i = addTab(form->windowTitle());
    setTabData(i, form->objectName());
    // Inserting at the tab's index keeps m_forms parallel to the tabs.
    m_forms.insert(i, form);
    // A form that goes away takes its tab with it.
    const QString name = form->objectName();
    // The name is captured now, so removal uses the name the form had when it was added.
    connect(form, &QObject::destroyed, this, [this, name]() { removeForm(name); });
    setCurrentIndex(i);
    m_updating = false;
}

bool FormTabHost::bringBack(const QString &formName)
{
    QWidget *w = form(formName);
    if (!w) {
        // A tab whose form is gone is dropped, and false tells the caller to create the form anew.
        removeForm(formName);
        return false;
    }
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
    m_updating = true;
    setCurrentIndex(indexOf(formName));
    m_updating = false;
    return true;
}

void FormTabHost::removeForm(const QString &formName)
{
    const int i = indexOf(formName);
    if (i < 0)
        return;
    m_updating = true;
    m_forms.removeAt(i);
    removeTab(i);
    m_updating = false;
}

void FormTabHost::clearActive()
{
    m_updating = true;
    setCurrentIndex(-1);
    m_updating = false;
}

void FormTabHost::onCurrentChanged(int index)
{
    // Only changes the person makes get here. Selecting a tab whose form has gone away just
    // removes that tab.
    if (m_updating || index < 0)
        return;
    const QString name = tabData(index).toString();
    if (!bringBack(name))
        return;   // the form is gone: its tab was removed
}
