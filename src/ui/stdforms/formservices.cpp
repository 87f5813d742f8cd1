#include "ui/stdforms/formservices.h"

#include "core/dialogs/userdialogs.h"
#include "core/services/services.h"

void SendSqlToReportDesigner(const QString &sql)
{
    if (ReportDesigner *designer = service<ReportDesigner>()) {
        designer->designWithSql(sql);
        return;
    }
    // No designer in this build: the statement it would receive is shown.
    Dialogs().showMessage(sql);
}
