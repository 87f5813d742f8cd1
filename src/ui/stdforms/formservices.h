#pragma once
#include <QString>

class DataGrid;
class TFStdDev;

// What a standard form's actions hand over to other subsystems, one service each (registered with
// Services by the subsystem that provides it). A form hides the actions of a service nobody
// provides, so no button ever does nothing.

// The report chooser of a form (Yazdır).
class ReportChooser
{
public:
    virtual ~ReportChooser() = default;
    virtual void chooseReport(TFStdDev &form) = 0;
};

// The SQL report designer, modally, with the SQL added to its design text.
class ReportDesigner
{
public:
    virtual ~ReportDesigner() = default;
    virtual void designWithSql(const QString &sql) = 0;
};

// List exports of a grid: "excel", "text", "html", "xml", "korvane-excel", "clipboard", and
// "detail-excel" for the detail dataset.
class ListExporter
{
public:
    virtual ~ListExporter() = default;
    virtual void exportList(TFStdDev &form, DataGrid *grid, const QString &kind) = 0;
};

// The rights definition form on its list page, modally, with the extra filter.
class RightsForm
{
public:
    virtual ~RightsForm() = default;
    virtual void openRights(TFStdDev &form, const QString &extraFilter) = 0;
};

// The history of a list's record in the log form, modally over the form: the audit rows of one
// record of a table, or the deleted records of the table. Refused (with the message) without the
// right to list the log. Returns how many records were put back, which the form then shows.
class RecordHistory
{
public:
    virtual ~RecordHistory() = default;
    virtual int openRecordHistory(TFStdDev &form, const QString &table, const QString &recordKey) = 0;
    virtual int openDeletedRecords(TFStdDev &form, const QString &table) = 0;
};

// Re-creates a form's stored controls (its design) on its record page while the form is created,
// before its stored script binds to them; returns how many it placed.
class FormDesignLoader
{
public:
    virtual ~FormDesignLoader() = default;
    virtual int loadDesign(TFStdDev &form) = 0;
};

// The form list on the form's own row (modally, record page).
class FormListOpener
{
public:
    virtual ~FormListOpener() = default;
    virtual void openFormRow(TFStdDev &form, const QString &formName) = 0;
};

// The menu designer of a form; true when it changed the menu.
class MenuDesigner
{
public:
    virtual ~MenuDesigner() = default;
    virtual bool designMenu(TFStdDev &form) = 0;
};

// The runtime designer: starts design mode on a form.
class RuntimeDesigner
{
public:
    virtual ~RuntimeDesigner() = default;
    virtual void startDesign(TFStdDev &form) = 0;
};

// A generated menu item was clicked: its command text (blank commands never arrive).
class MenuCommandRunner
{
public:
    virtual ~MenuCommandRunner() = default;
    virtual void runCommand(TFStdDev &form, const QString &command) = 0;
};

// "SQL Rapor Tasarıma Gönder" of the log list and "Rapor Tasarım": hands the statement to the report
// designer, or shows the statement while no designer is provided.
void SendSqlToReportDesigner(const QString &sql);

// Opens a file with the desktop's program for its type; false with the reason when it cannot.
class FileOpener
{
public:
    virtual ~FileOpener() = default;
    virtual bool openFile(const QString &path, QString *error) = 0;
};
