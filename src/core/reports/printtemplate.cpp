/*
 * Fills a text report template of Tsr/ with master and detail rows and sends the finished lines to
 * one output. That output depends on the run's output kind, the template's kind and, for the folio
 * templates, the folio parameter. PrintTemplate drives the flow: RouteReport picks the output,
 * FillTemplateFile reads and fills the template using StationTemplateSettings, and the private
 * helpers export rows, save lines or print raw. ReportRun holds the run-wide values that the query
 * form sets and that each print updates with its page headers. Failures come back as a message,
 * handed to the caller or shown through the dialogs.
 */
#include "core/reports/printtemplate.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dialogs/userdialogs.h"
#include "core/reports/printersettings.h"
#include "core/reports/rawprint.h"
#include "core/reports/reportservices.h"
#include "core/reports/templatefiles.h"
#include "core/services/services.h"
#include "core/services/translate.h"
#include "core/stdforms/listexport.h"
#include "core/util/clock.h"
#include "core/util/programfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Builds the message used whenever an optional service, such as the viewer, the printer chooser or
// the designed report runner, is not registered.
QString notAvailable(const QString &what)
{
    return what + Translate(QStringLiteral(" bu programda kullanılamıyor"));
}

// Rows as an export source (the spreadsheet and XML outputs of the detail rows).
class RowsExportSource : public ExportSource
{
public:
    // Copies every row's texts up front by walking the rows from first to end, then rewinds so the
    // caller finds the cursor on the first row again. The export reads this copy, not the live
    // rows.
    explicit RowsExportSource(ReportRows &rows) : m_rows(rows)
    {
        for (m_rows.first(); !m_rows.atEnd(); m_rows.next()) {
            QStringList row;
            for (int i = 0; i < m_rows.fieldCount(); ++i)
                row.append(m_rows.text(i));
            m_cells.append(row);
        }
        m_rows.first();
    }
    // Fields that IsSecretField reports are left out of the column count. The copied cells still
    // hold them, so source() maps each visible column back to its field index.
    int columnCount() const override
    {
        int n = 0;
        for (int i = 0; i < m_rows.fieldCount(); ++i)
            n += IsSecretField(m_rows.fieldName(i)) ? 0 : 1;
        return n;
    }
    QString fieldName(int column) const override { return m_rows.fieldName(source(column)); }
    QString caption(int column) const override { return fieldName(column); }
    int rowCount() override { return m_cells.size(); }
    QString text(int row, int column) override { return m_cells.at(row).at(source(column)); }

private:
    // Counts down the visible fields until column reaches zero. With fields A, secret B and C,
    // column 1 maps to index 2 (C). A column past the visible ones gives 0, the first field.
    int source(int column) const
    {
        for (int i = 0; i < m_rows.fieldCount(); ++i)
            if (!IsSecretField(m_rows.fieldName(i)) && column-- == 0)
                return i;
        return 0;
    }
    ReportRows &m_rows;
    QVector<QStringList> m_cells;
};

// The export folder is Users/<user code>/ in the program folder, made when missing. A user code
// that isPlainFileName refuses gives no folder, and the error names the folder that could not be
// opened.
QString userFolder(QString *error)
{
    const QString code = User().userCode;
    const QString folder = ProgramFolder::isPlainFileName(code)
        ? ProgramFolder::ensureFolder(QStringLiteral("Users/") + code + QLatin1Char('/'))
        : QString();
    if (folder.isEmpty())
        *error = QStringLiteral("Users/%1 klasörü açılamıyor").arg(code);
    return folder;
}

// A null detail fails before anything is written. Otherwise the rows go to the user's folder under
// the given name, titled with the run's report title, and the written path is shown to the person.
bool exportRows(ReportRows *detail, ExportFormat format, const QString &name, QString *error)
{
    if (!detail) {
        *error = Translate(QStringLiteral("Raporun verisi yok"));
        return false;
    }
    const QString folder = userFolder(error);
    if (folder.isEmpty())
        return false;
    const QString path = folder + name;
    RowsExportSource source(*detail);
    WorkbookTitle title;
    title.title = ReportRun().reportTitle;
    if (!WriteExport(source, format, path, error, title))
        return false;
    Dialogs().showInfo(Translate(QStringLiteral("Dosya yazıldı: ")) + path);
    return true;
}

// With no path, the person picks one in a save dialog; cancelling returns true with nothing
// written, and a chosen name without a suffix gets ".Txt". A relative path, given or chosen, is
// placed under Text/. The lines are encoded by WindowsTurkishText and written through QSaveFile,
// so the target is replaced only when commit succeeds.
bool saveLines(const QStringList &lines, QString path, QString *error)
{
    if (path.isEmpty()) {
        // Only makes sure Text/ exists before the dialog opens; the returned folder is not used
        // here.
        ProgramFolder::ensureFolder(QStringLiteral("Text/"));
        path = Dialogs().chooseFile(Translate(QStringLiteral("Kaydet")), QStringLiteral("Text|*.txt"), true);
        if (path.isEmpty())
            return true;   // cancelled
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".Txt");
    }
    if (QFileInfo(path).isRelative())
        path = ProgramFolder::ensureFolder(QStringLiteral("Text/")) + path;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(WindowsTurkishText(lines)) < 0 || !file.commit()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

bool rawPrint(const TemplateResult &filled, const QString &printerName, QString *error)
{
    QString listError;
    const QStringList printers = RawPrinterNames(&listError);
    // When no raw printer matches the requested name (or the name is empty), the person is asked
    // through the RawPrinterChooser service, if one is registered.
    QString chosen = MatchPrinter(printers, printerName);
    if (chosen.isEmpty()) {
        RawPrinterChooser *chooser = service<RawPrinterChooser>();
        if (!chooser) {
            *error = printerName.isEmpty() ? notAvailable(QStringLiteral("Yazici Seçimi"))
                                           : printerName + Translate(QStringLiteral(" isimli yazıcı bulunamadı"));
            return false;
        }
        // Declining the chooser, or choosing nothing, counts as a cancel and returns true, as
        // PrintTemplate's result treats a cancel as done.
        if (!chooser->choosePrinter(printers, &chosen) || chosen.isEmpty())
            return true;   // "&Vazgeç"
    }
    // The hourglass cursor stays for the whole raw print and is restored when the guard leaves
    // scope.
    const CursorGuard hourglass(UserDialogs::Cursor::HourGlass);
    return PrintRawLines(filled.lines, filled.header1, filled.header2, chosen, error);
}

// Takes the text after "Data Source=" in the database connection string, in any letter case. For
// example, "Provider=x;Data Source= SRV1 ;..." gives "SRV1". The result is empty when there is no
// data module, no database or no such part.
QString serverName()
{
    TFSDM *dm = TFSDM::instance();
    if (!dm || !dm->DB)
        return QString();
    static const QRegularExpression source(QStringLiteral("Data Source=([^;]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = source.match(dm->DB->ConnectionString);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

}   // namespace

// A function-local static gives one set of run values for the whole program, made on first use.
ReportRunValues &ReportRun()
{
    static ReportRunValues values;
    return values;
}

// While outputKind is still -1, the data module's list output kind applies, or 0 without a data
// module. That value is not stored, so the setting is read again on every call until SetOutputKind
// runs.
int OutputKind()
{
    if (ReportRun().outputKind < 0) {
        TFSDM *dm = TFSDM::instance();
        return dm ? dm->settings.listOutputKind : 0;
    }
    return ReportRun().outputKind;
}

void SetOutputKind(int kind)
{
    ReportRun().outputKind = kind;
}

// The three folio templates follow the folio setting alone, whatever the kind: 1 gives raw print,
// 3 the spreadsheet, 4 a file, and any other value the viewer. For other templates, the kind and
// the template's kind decide. For example, kind 5 gives Xml for a report, a designed report for a
// list and None for a form. Kind 8, negative kinds and kinds above 9 give None.
ReportOutput RouteReport(const QString &templateName, int kind, int folioSetting)
{
    const TemplateKind t = TemplateKindOf(templateName);
    static const QStringList folios = {QStringLiteral("TCIN.RPF"), QStringLiteral("FFATURA.RPF"),
                                       QStringLiteral("OZFAT.RPF")};
    if (folios.contains(TemplateBaseName(templateName))) {
        switch (folioSetting) {
        case 1:
            return ReportOutput::RawPrint;
        case 3:
            return ReportOutput::Spreadsheet;
        case 4:
            return ReportOutput::File;
        default:
            return ReportOutput::Viewer;
        }
    }
    switch (kind) {
    case 0:
        return ReportOutput::Viewer;
    case 1:
        return t == TemplateKind::Form ? ReportOutput::Viewer : ReportOutput::DesignedList;
    case 2:
        return ReportOutput::Spreadsheet;
    case 3:
        return ReportOutput::File;
    case 4:
        return t == TemplateKind::Form ? ReportOutput::None : ReportOutput::Chart;
    case 5:
        return t == TemplateKind::Report ? ReportOutput::Xml
            : t == TemplateKind::List    ? ReportOutput::DesignedReport
                                         : ReportOutput::None;
    case 6:
    case 7:
        return t == TemplateKind::Form ? ReportOutput::None : ReportOutput::DesignedReport;
    case 9:
        return t == TemplateKind::List ? ReportOutput::None : ReportOutput::RawPrint;
    default:
        return ReportOutput::None;
    }
}

// Only a name that isPlainFileName accepts is resolved under Tsr/. Anything else gives an empty
// path, which FillTemplateFile reports as a missing template.
QString TemplatePath(const QString &templateName)
{
    if (!ProgramFolder::isPlainFileName(templateName))
        return QString();
    return ProgramFolder::resolve(QStringLiteral("Tsr/") + templateName);
}

// Gathers from the workstation everything the interpreter needs: user, dates, titles, the query
// form's condition and the bold and trailer print parameters. The callbacks let the interpreter
// format currency, run its own statements and ask the person without knowing the data module or
// the dialogs.
TemplateSettings StationTemplateSettings(const QString &templateName)
{
    TemplateSettings s;
    s.templateName = templateName;
    s.locale = QLocale();
    s.userCode = User().userCode;
    s.programDate = ProgramDate();
    s.now = Clock::now();
    s.title1 = SqlLookup(QStringLiteral("SELECT UNVAN FROM OTEL"));
    TFSDM *dm = TFSDM::instance();
    if (dm) {
        s.title2 = dm->settings.reportTitle2;
        s.balanceByDifference = dm->settings.balanceByDifference;
    }
    const QString server = serverName();
    s.reportTitle = ReadParam(QStringLiteral("Rapor Baslik"), server, server);
    s.conditionsText = ReportRun().conditionsText;
    s.queryCondition = ReportRun().queryCondition;
    const ReportPrinterSettings printer = ReportPrinterSettings::fromParameters();
    s.rowCountTrailer = printer.rowCountTrailer;
    s.boldByFontField = printer.boldByFontField;
    s.boldOn = printer.boldOn;
    s.boldOff = printer.boldOff;
    s.currencyText = [](double amount) { return CurrencyText(amount); };
    s.programDateLiteral = SqlProgramDate();
    // A template's own statement runs on the data module's query q. The result is null when there
    // is no module or query, or when q is not active after ExecSql.
    s.runQuery = [](const QString &sql) -> std::shared_ptr<ReportRows> {
        TFSDM *module = TFSDM::instance();
        if (!module || !module->q)
            return nullptr;
        ExecSql(sql);
        if (!module->q->Active())
            return nullptr;
        return std::make_shared<DataSetReportRows>(*module->q);
    };
    s.askYesNo = [](const QString &question) { return AskYesNo(question); };
    s.showInfo = [](const QString &message) { ShowInfo(message); };
    return s;
}

bool FillTemplateFile(const QString &templateName, ReportRows *master, ReportRows *detail, TemplateResult *result,
                      QString *error)
{
    const QString path = TemplatePath(templateName);
    QStringList lines;
    // An empty path gets the "not found" message here. A read failure keeps the message that
    // ReadTemplateFile wrote.
    if (path.isEmpty() || !ReadTemplateFile(path, &lines, error)) {
        if (path.isEmpty())
            *error = templateName + QLatin1Char(' ') + Translate(QStringLiteral("Form Dosyasi Bulunamadi"));
        return false;
    }
    // The master is rewound before filling and the filled detail after it, so every output starts
    // reading from the first row.
    if (master)
        master->first();
    *result = FillTemplate(lines, master, detail, StationTemplateSettings(templateName));
    if (result->detail)
        result->detail->first();
    return true;
}

bool PrintTemplate(const PrintRequest &request, QString *error)
{
    QString message;
    // Every exit goes through done. A failure's message goes into the caller's error when one is
    // given, and is shown by the dialogs otherwise; the result is passed through unchanged.
    const auto done = [&](bool ok) {
        if (!ok && !error)
            Dialogs().showError(message);
        else if (!ok)
            *error = message;
        return ok;
    };
    const TemplateKind kind = TemplateKindOf(request.templateName);
    // A form sets the run's output kind to 0 unless kind 9 (raw print) is in force. This changes
    // ReportRun for the rest of the run, not only for this print.
    if (OutputKind() != 9 && kind == TemplateKind::Form)
        SetOutputKind(0);
    const int folio = ReportPrinterSettings::fromParameters().folioOutput;
    const ReportOutput output = RouteReport(request.templateName, OutputKind(), folio);
    const QString base = QFileInfo(request.templateName).completeBaseName();

    // A report to the spreadsheet or the designed list needs no template.
    if (kind == TemplateKind::Report && output == ReportOutput::Spreadsheet)
        return done(
            exportRows(request.detail, ExportFormat::Workbook, ExportFileName(base, QStringLiteral("xlsx")), &message));
    if (kind == TemplateKind::Report && output == ReportOutput::DesignedList) {
        DesignedReportRunner *runner = service<DesignedReportRunner>();
        if (!runner) {
            message = notAvailable(QStringLiteral("Ekran II"));
            return done(false);
        }
        return done(runner->runDesignedList(request.templateName, QStringList(), request.detail, &message));
    }

    TemplateResult filled;
    if (!FillTemplateFile(request.templateName, request.master, request.detail, &filled, &message))
        return done(false);
    // A fill the template itself aborted ends as a success with no output, like a cancel.
    if (filled.aborted)
        return done(true);
    // The headers are stored before the output runs, so they are kept even when the output then
    // fails.
    ReportRun().header1 = filled.header1;
    ReportRun().header2 = filled.header2;

    switch (output) {
    case ReportOutput::Viewer:
        if (ReportViewer *viewer = service<ReportViewer>()) {
            viewer->showReport(request.templateName, filled.lines, filled.header1, filled.header2);
            return done(true);
        }
        message = notAvailable(QStringLiteral("Rapor Çiktisi"));
        return done(false);
    case ReportOutput::DesignedList:
    case ReportOutput::DesignedReport:
    case ReportOutput::Chart: {
        DesignedReportRunner *runner = service<DesignedReportRunner>();
        if (!runner) {
            message =
                notAvailable(output == ReportOutput::Chart ? QStringLiteral("Grafik") : QStringLiteral("Fast Report"));
            return done(false);
        }
        if (output == ReportOutput::DesignedList)
            return done(runner->runDesignedList(request.templateName, filled.lines, filled.detail, &message));
        if (output == ReportOutput::Chart)
            return done(runner->drawChart(ReportRun().reportTitle, filled.detail, &message));
        // A designed report takes the template name upper-cased with ".LST" replaced by ".FR3",
        // e.g. "stok.lst" becomes "STOK.FR3". A name without ".LST" is only upper-cased.
        return done(runner->runDesignedReport(
            request.templateName.toUpper().replace(QLatin1String(".LST"), QLatin1String(".FR3")), filled.detail,
            &message));
    }
    case ReportOutput::Spreadsheet:
        return done(
            exportRows(filled.detail, ExportFormat::Workbook, ExportFileName(base, QStringLiteral("xlsx")), &message));
    case ReportOutput::File:
        return done(saveLines(filled.lines, request.outputFile, &message));
    case ReportOutput::Xml:
        // XML always uses the fixed name XMLDosya.XML in the user's folder, whatever the template.
        return done(exportRows(filled.detail, ExportFormat::Xml, QStringLiteral("XMLDosya.XML"), &message));
    case ReportOutput::RawPrint:
        return done(rawPrint(filled, request.printerName, &message));
    case ReportOutput::None:
        break;
    }
    // Reached for None. The message gives the output kind number that led here.
    message = Translate(QStringLiteral("Bu çıktı türü bu şablonla kullanılamaz: ")) + QString::number(OutputKind());
    return done(false);
}
