/*
 * Turns a form's list grid into exports: files in several formats, a titled workbook or its CSV
 * form, the clipboard, and clipboard lines pasted back in as new records. GridExportSource adapts
 * a DataGrid to the ExportSource interface that ExportText and WriteExport read, leaving out
 * secret fields, and RowsExportSource narrows such a source to chosen rows by remapping row
 * indexes. StationListExporter::exportList picks one of the helpers by the kind string, and an
 * unknown kind does nothing. Each file export finds or makes its folder, writes under a SqlWait
 * cursor, reports a failure through Dialogs and then hands the path to the FileOpener service,
 * which DesktopFileOpener implements with QDesktopServices.
 */
#include "ui/stdforms/listexporter.h"
#include "ui/stdforms/tfstddev.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/tfsdm.h"
#include "core/dialogs/userdialogs.h"
#include "ui/grid/datagrid.h"
#include "core/services/services.h"
#include "core/stdforms/listexport.h"
#include "core/stdforms/listpaste.h"
#include "core/services/translate.h"
#include "core/util/clock.h"
#include "core/util/programfolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMimeData>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace {

// The grid's visible columns in the order shown, each cell as the grid shows it.
class GridExportSource : public ExportSource
{
public:
    // Secret fields are dropped once, here, so from then on every column index refers to m_fields
    // and not to the grid's visible list; caption, text and background all look up
    // m_fields.at(column).
    explicit GridExportSource(DataGrid &grid) : m_grid(grid)
    {
        for (const QString &field : grid.visibleFields())
            if (!IsSecretField(field))
                m_fields << field;
    }
    int columnCount() const override { return m_fields.size(); }
    QString fieldName(int column) const override { return m_fields.at(column); }
    QString caption(int column) const override { return m_grid.column(m_fields.at(column)).field.displayCaption(); }
    int rowCount() override
    {
        // fetchAll is called before the count is read, so the count is taken after the grid has
        // fetched its rows.
        m_grid.fetchAll();
        return m_grid.rowCount();
    }
    QString text(int row, int column) override { return m_grid.cellText(row, m_fields.at(column)); }
    // A row the list colours (a guest with a card on the console) keeps its colour in the workbook.
    int background(int row, int column) override
    {
        const QColor c = m_grid.cellBackground(row, m_fields.at(column));
        // The alpha byte is masked off and only the 24 RGB bits are kept; for example opaque red
        // 0xFFFF0000 gives 0xFF0000 (16711680). -1 stands for a cell without a background of its
        // own.
        return c.isValid() ? int(c.rgb() & 0xFFFFFF) : -1;
    }

private:
    DataGrid &m_grid;
    QStringList m_fields;
};

// Only the chosen rows of a grid source.
class RowsExportSource : public ExportSource
{
public:
    // m_all is held by reference, so it must outlive this source; in copySelection both are locals
    // of the same scope. Row r reads grid row m_rows[r]: with rows {2, 5}, row 1 reads grid row 5.
    RowsExportSource(ExportSource &all, const QVector<int> &rows) : m_all(all), m_rows(rows) {}
    int columnCount() const override { return m_all.columnCount(); }
    QString fieldName(int column) const override { return m_all.fieldName(column); }
    QString caption(int column) const override { return m_all.caption(column); }
    int rowCount() override { return m_rows.size(); }
    QString text(int row, int column) override { return m_all.text(m_rows.at(row), column); }

private:
    ExportSource &m_all;
    QVector<int> m_rows;
};

// "Seçili Olanları Clipboarda Kopyala": the selected rows of the list grid with their column titles,
// as tab-separated text and as an HTML table.
void copySelection(TFStdDev &form)
{
    DataGrid *grid = form.listGrid();
    if (!grid)
        return;
    QVector<int> rows = grid->selectedRows();
    // The rows are sorted so the copied lines follow the grid's order, whatever order selectedRows
    // returns them in.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty())
        return;
    GridExportSource all(*grid);
    RowsExportSource chosen(all, rows);
    // setMimeData hands ownership of this object to the clipboard, so it is not deleted here.
    auto *mime = new QMimeData;
    mime->setText(ExportText(chosen, ExportFormat::Text));
    // Only the HTML form gets the window title as its third argument.
    mime->setHtml(ExportText(chosen, ExportFormat::Html, form.windowTitle()));
    QApplication::clipboard()->setMimeData(mime);
}

// "Clipboarddaki bilgileri yapıştır": with the form's add and edit rights and after the transfer
// code, the clipboard's lines as new records of the list, all or none.
void pasteClipboard(TFStdDev &form)
{
    TDDSet *ds = form.listDataSet();
    DataGrid *grid = form.listGrid();
    if (!ds || !grid)
        return;
    // A non-empty refusal text means the rights do not allow pasting; it is shown and nothing else
    // happens.
    if (const QString refusal = PasteRefusal(form.RightAdd, form.RightEdit); !refusal.isEmpty()) {
        Dialogs().showInfo(refusal);
        return;
    }
    QString code;
    // A cancelled prompt and a wrong code both end the paste with no message.
    if (!Dialogs().passwordPrompt(QStringLiteral("Zeltu"), Translate(QStringLiteral("excelden bilgi aktarma şifresi")),
                                  code)
        || code != PasteTransferCode())
        return;
    const bool headers = Dialogs().askYesNo(Translate(QStringLiteral("İlk satırda kolon başlıkları var mı?")));
    QStringList fields, captions;
    // Every visible field is taken, secret ones included, paired index by index with its caption.
    for (const QString &field : grid->visibleFields()) {
        fields << field;
        captions << grid->column(field).field.displayCaption();
    }
    // Any open cell edit is committed before PasteLines starts working on the dataset.
    grid->commitEditor();
    PasteResult result;
    {
        // The guard's scope ends before the result is checked, so the wait cursor is gone before
        // an error dialog opens.
        CursorGuard busy(UserDialogs::Cursor::SqlWait);
        result = PasteLines(*ds, ParseTabSeparated(QApplication::clipboard()->text()), headers, fields, captions);
    }
    if (!result.ok)
        Dialogs().showError(result.error);
}

// The signed-in user's export folder, made when missing; empty when it cannot be.
QString userExportFolder(QString *error)
{
    const QString code = User().userCode;
    // The user code becomes a folder name under Users/, so it is checked with isPlainFileName
    // before it is used.
    if (!ProgramFolder::isPlainFileName(code)) {
        *error = QStringLiteral("Kullanıcı kodu bir klasör adı olamaz: %1").arg(code);
        return QString();
    }
    // ensureFolder returns an empty string when it cannot make the folder; error is set on both
    // failing paths, so a caller with an empty folder always has a text to show.
    const QString folder = ProgramFolder::ensureFolder(QStringLiteral("Users/") + code + QLatin1Char('/'));
    if (folder.isEmpty())
        *error = QStringLiteral("Users/%1 klasörü açılamıyor").arg(code);
    return folder;
}

// Without a FileOpener service the file is still written and only its path is reported; with one,
// a failure shows the opener's error text.
void openExported(const QString &path)
{
    FileOpener *opener = service<FileOpener>();
    QString error;
    if (!opener)
        Dialogs().showInfo(Translate(QStringLiteral("Dosya yazıldı: ")) + path);
    else if (!opener->openFile(path, &error))
        Dialogs().showError(path + Translate(QStringLiteral(" açılamadı: ")) + error);
}

void exportGrid(TFStdDev &form, DataGrid *grid, ExportFormat format)
{
    if (!grid)
        return;
    QString error;
    const QString folder = userExportFolder(&error);
    if (folder.isEmpty()) {
        Dialogs().showError(error);
        return;
    }
    // The file goes to the user's folder, named from the window title and the format's extension.
    const QString path = folder + ExportFileName(form.windowTitle(), ExportExtension(format));
    GridExportSource source(*grid);
    // The title block stays off here; only the title and the background colours are passed on.
    WorkbookTitle title;
    title.title = form.windowTitle();
    // Without a TFSDM instance the background colours are left at their defaults.
    if (TFSDM *dm = TFSDM::instance())
        title.backgrounds = dm->settings.excelBackgroundColours;
    bool ok = false;
    {
        CursorGuard busy(UserDialogs::Cursor::SqlWait);
        ok = WriteExport(source, format, path, &error, title);
    }
    if (!ok) {
        Dialogs().showError(error);
        return;
    }
    openExported(path);
}

// Reads a computer parameter of the "Excel" section with "0" as its default; any stored value
// other than the text 0 counts as on, so a key that was never set stays off.
bool excelSwitch(const char *key)
{
    return ReadComputerParam(QStringLiteral("Excel"), QString::fromUtf8(key), QStringLiteral("0"))
        != QLatin1String("0");
}

// "Korvane Excele Aktarym" and the detail's "Excel": the workbook with its title block, or its CSV
// form into EXPORT/. Nothing of the grid is changed, so there is nothing to put back after an error.
void exportWorkbook(TFStdDev &form, DataGrid *grid)
{
    if (!grid)
        return;
    // The window title goes through ExportName and then SheetName; the result names both the CSV
    // and the workbook file.
    const QString exportName = SheetName(ExportName(form.windowTitle()));
    GridExportSource source(*grid);
    QString error;
    // The CSV switch is checked first and its branch returns, so the other switches have no effect
    // while it is on.
    if (excelSwitch("CSV formatinda kaydet")) {
        // CSV output always goes to EXPORT/, never to the user's folder.
        const QString folder = ProgramFolder::ensureFolder(QStringLiteral("EXPORT/"));
        if (folder.isEmpty()) {
            Dialogs().showError(Translate(QStringLiteral("EXPORT klasörü açılamıyor")));
            return;
        }
        const QString path = folder + CsvFileName(exportName);
        bool ok = false;
        {
            CursorGuard busy(UserDialogs::Cursor::SqlWait);
            ok = WriteExport(source, ExportFormat::Csv, path, &error);
        }
        if (!ok)
            Dialogs().showError(error);
        else if (excelSwitch("CSV formatini Open Office ile ac"))
            openExported(path);
        return;
    }
    // Saved without opening: one fixed file in EXPORT/, as the workstation's scripts expect it.
    const bool hidden = excelSwitch("Exceli acmadan kaydet");
    // The hidden save uses EXPORT/ and the fixed name TEST.xlsx, so every such save writes the
    // same path; otherwise the user's folder and a name from the title are used.
    const QString folder = hidden ? ProgramFolder::ensureFolder(QStringLiteral("EXPORT/")) : userExportFolder(&error);
    if (folder.isEmpty()) {
        // ensureFolder sets no error text, so an empty error here means the EXPORT/ folder failed
        // and its own message is shown.
        Dialogs().showError(error.isEmpty() ? Translate(QStringLiteral("EXPORT klasörü açılamıyor")) : error);
        return;
    }
    const QString path =
        folder + (hidden ? QStringLiteral("TEST.xlsx") : ExportFileName(exportName, QStringLiteral("xlsx")));
    // Only this export enables the title block, with the company name and the current clock time
    // besides the title.
    WorkbookTitle title;
    title.enabled = true;
    title.title = form.windowTitle();
    title.now = Clock::now();
    if (TFSDM *dm = TFSDM::instance()) {
        title.company = dm->hotelName;
        title.backgrounds = dm->settings.excelBackgroundColours;
    }
    bool ok = false;
    {
        CursorGuard busy(UserDialogs::Cursor::SqlWait);
        ok = WriteExport(source, ExportFormat::Workbook, path, &error, title);
    }
    if (!ok)
        Dialogs().showError(error);
    else if (!hidden)
        openExported(path);
}

}   // namespace

void StationListExporter::exportList(TFStdDev &form, DataGrid *grid, const QString &kind)
{
    // Kinds are matched exactly and are case-sensitive. "korvane-excel" and "detail-excel" share
    // exportWorkbook and differ only in the grid passed in, while "clipboard" and "paste" ignore
    // that grid and use the form's list grid.
    if (kind == QLatin1String("excel"))
        exportGrid(form, grid, ExportFormat::Workbook);
    else if (kind == QLatin1String("text"))
        exportGrid(form, grid, ExportFormat::Text);
    else if (kind == QLatin1String("html"))
        exportGrid(form, grid, ExportFormat::Html);
    else if (kind == QLatin1String("xml"))
        exportGrid(form, grid, ExportFormat::Xml);
    else if (kind == QLatin1String("korvane-excel") || kind == QLatin1String("detail-excel"))
        exportWorkbook(form, grid);
    else if (kind == QLatin1String("clipboard"))
        copySelection(form);
    else if (kind == QLatin1String("paste"))
        pasteClipboard(form);
}

bool DesktopFileOpener::openFile(const QString &path, QString *error)
{
    // A missing path is reported by its own message before the desktop is asked; a false openUrl
    // means no program took the file.
    if (!QFileInfo(path).isFile()) {
        *error = Translate(QStringLiteral("dosya yok"));
        return false;
    }
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    *error = Translate(QStringLiteral("masaüstünde bu dosya türünü açan bir program yok"));
    return false;
}
