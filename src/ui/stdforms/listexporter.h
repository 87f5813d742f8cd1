#pragma once
#include "ui/stdforms/formservices.h"

// The station's list exports: the grid of the page shown to a file in the user's export folder
// (opened with the desktop's program), the workbook with its title block or its CSV form, and the
// clipboard.
class StationListExporter : public ListExporter
{
public:
    void exportList(TFStdDev &form, DataGrid *grid, const QString &kind) override;
};

// Opens files through QDesktopServices.
class DesktopFileOpener : public FileOpener
{
public:
    bool openFile(const QString &path, QString *error) override;
};
