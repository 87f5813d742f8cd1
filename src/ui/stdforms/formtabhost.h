#pragma once
#include <QPointer>
#include <QTabBar>

// The tab host "PCForms" of the main window: forms opened without waiting stay windows of their own
// and get a switcher tab here (named like the form, captioned with its caption).
class FormTabHost : public QTabBar
{
    Q_OBJECT
public:
    explicit FormTabHost(QWidget *parent = nullptr);

    // Adds the form's tab and makes it active.
    void addForm(QWidget *form);
    // Brings an open form back (restored when minimized) and makes its tab active; false when no
    // form of that name is open.
    bool bringBack(const QString &formName);
    // The open form of that name, or null.
    QWidget *form(const QString &formName) const;
    void removeForm(const QString &formName);
    // No active tab (a form lost the focus or closed).
    void clearActive();
    int indexOf(const QString &formName) const;

private:
    void onCurrentChanged(int index);
    QList<QPointer<QWidget>> m_forms;
    bool m_updating = false;
};
