#include "stdformhooks.h"

#include "dialogs/userdialogs.h"

StdFormHooks &StdFormHooksInstance()
{
    static StdFormHooks hooks;
    return hooks;
}

void SendSqlToReportDesigner(const QString &sql)
{
    if (StdFormHooksInstance().openReportDesigner) {
        StdFormHooksInstance().openReportDesigner(sql);
        return;
    }
    // No designer in this build: the statement it would receive is shown.
    Dialogs().showMessage(sql);
}
