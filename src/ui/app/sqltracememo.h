#pragma once
#include "core/datamodule/sqltrace.h"

#include <QPointer>
#include <QWidget>

// Sends the SQL trace of users above rights level 5 into the memo named "mmoSQL" on the main form:
// the newest statement on top, the memo emptied once it holds more than 200 lines, nothing written
// while it is hidden. Without such a memo the trace goes to the status bar.
class SqlTraceMemo : public SqlTraceView
{
public:
    explicit SqlTraceMemo(QWidget *mainForm) : m_form(mainForm) {}
    bool showStatement(const QString &timeText, const QString &statement) override;

private:
    QPointer<QWidget> m_form;
};
