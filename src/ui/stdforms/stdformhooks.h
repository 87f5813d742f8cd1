#pragma once
#include <QString>
#include <functional>

class DataGrid;
class TDDSet;
class TFStdDev;

// Where the standard form hands over to subsystems that are not part of it (the rights form, the
// report designer and chooser, list exports, the form list, the menu and form designers). Each hook
// is installed by its subsystem; until then the form does the least it can: nothing, or for the
// report designer it shows the SQL it would hand over.
struct StdFormHooks {
    // The rights definition form on its list page, modally, with the extra filter.
    std::function<void(TFStdDev &form, const QString &extraFilter)> openRightsForm;
    // The SQL report designer, modally, with the SQL added to its design text.
    std::function<void(const QString &sql)> openReportDesigner;
    // The report chooser of a form (the print action).
    std::function<void(TFStdDev &form)> openReportChooser;
    // A list export of a grid: "excel", "text", "html", "xml", "korvane-excel", "clipboard", "paste",
    // and "detail-excel" for the detail dataset.
    std::function<void(TFStdDev &form, DataGrid *grid, const QString &kind)> exportList;
    // The form list on the form's own row (modally, record page).
    std::function<void(TFStdDev &form, const QString &formName)> openFormListRow;
    // The menu designer of the form; true when it changed the menu.
    std::function<bool(TFStdDev &form)> runMenuDesigner;
    // The runtime designer: starts in design mode on the form.
    std::function<void(TFStdDev &form)> startDesigner;
    // A generated menu item was clicked: its command text (blank commands never arrive).
    std::function<void(TFStdDev &form, const QString &command)> runMenuCommand;
    // The translation table and the form's language ("EN", "TR", "de", "ru").
    std::function<void(TFStdDev &form)> openTranslationTable;
    std::function<void(TFStdDev &form, const QString &language)> changeFormLanguage;
};

StdFormHooks &StdFormHooksInstance();

// "SQL Rapor Tasarıma Gönder" of the log list: hands the statement to the report designer through
// openReportDesigner, or shows the statement while no designer is installed.
void SendSqlToReportDesigner(const QString &sql);
