#pragma once
#include "core/reports/templateinterpreter.h"

#include <QString>
#include <QStringList>

// The run-wide values of text reports. The output kind starts from the workstation's
// "Listeden Çıktı Türü" setting; the settings dialog and the query form change it for the run.
struct ReportRunValues {
    int outputKind = -1;   // -1: not set yet (the start setting applies)
    QString conditionsText;   // " Koşullar : …", set by the query form
    QString queryCondition;   // the query form's condition, for a template's own statement
    QString reportTitle;   // the query form's title line
    // The page header lines of the last print (the viewer's raw print repeats them).
    QString header1, header2;
};
ReportRunValues &ReportRun();
int OutputKind();
void SetOutputKind(int kind);

// Where a template's lines go.
enum class ReportOutput { None, Viewer, DesignedList, Spreadsheet, File, Xml, DesignedReport, Chart, RawPrint };
// The output of a template for an output kind (after the ".RPF" adjustment); the folio setting
// ("Folyo ve Fatura Çıktısı", 0–4) decides for TCIN.RPF, FFATURA.RPF and OZFAT.RPF.
ReportOutput RouteReport(const QString &templateName, int kind, int folioSetting);

struct PrintRequest {
    QString templateName;   // a file of Tsr/
    ReportRows *master = nullptr;
    ReportRows *detail = nullptr;
    QString printerName;   // preselects the raw printer
    QString outputFile;   // the file of kind 3; asked for when empty
};

// PrintTemplate: fills the template of Tsr/ and sends the lines where the output kind says. True
// when the output was made or the person cancelled; false with the message otherwise (shown through
// the dialogs when "error" is null).
bool PrintTemplate(const PrintRequest &request, QString *error = nullptr);
// The finished lines without any output (tests, kartbasctl's checks); false with the message.
bool FillTemplateFile(const QString &templateName, ReportRows *master, ReportRows *detail, TemplateResult *result,
                      QString *error);
// Tsr/ + the name, found without regard to letter case; empty for a name that is not a plain file name.
QString TemplatePath(const QString &templateName);
