/*
 * Passes the scripts' report calls to whichever service is registered. When none is, false is
 * returned with a message naming the script function.
 */
#include "core/reports/scriptreports.h"

#include "core/reports/reportrows.h"
#include "core/reports/reportservices.h"
#include "core/services/services.h"

bool StationScriptReports::prepareReport(const QString &file, QString *error)
{
    QueryReportRunner *runner = service<QueryReportRunner>();
    if (!runner) {
        *error = QStringLiteral("RaporHazirla is not available here");
        return false;
    }
    return runner->runQueryReport(file, QStringLiteral("1.0"), error);
}

bool StationScriptReports::printDesigned(const QString &file, TDDSet *dataset, QString *error)
{
    DesignedReportRunner *runner = service<DesignedReportRunner>();
    if (!runner) {
        *error = QStringLiteral("FRYazdir is not available here");
        return false;
    }
    // rows refers to the script's dataset and lives only for this call, so the runner may not keep
    // the pointer.
    DataSetReportRows rows(*dataset);
    return runner->runDesignedReport(file, &rows, error);
}
