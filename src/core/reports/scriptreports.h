#pragma once
#include "core/datamodule/scriptobjects.h"

// The scripts' RaporHazirla and FRYazdir: the query report through the QueryReportRunner service
// (version "1.0"), the designed report on the script's dataset through the DesignedReportRunner.
// Each says it is not available while nobody provides its service.
class StationScriptReports : public ScriptReports
{
public:
    bool prepareReport(const QString &file, QString *error) override;
    bool printDesigned(const QString &file, TDDSet *dataset, QString *error) override;
};
