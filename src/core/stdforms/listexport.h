#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

class TDDSet;

// A list as it leaves the station: the columns shown, in their order, with their captions, and each
// row's cells as the list shows them (masked columns masked). Secret fields are never offered.
class ExportSource
{
public:
    virtual ~ExportSource() = default;
    virtual int columnCount() const = 0;
    virtual QString fieldName(int column) const = 0;
    virtual QString caption(int column) const = 0;
    // Reads the whole list (a paged list to its end) and says how many rows it has.
    virtual int rowCount() = 0;
    virtual QString text(int row, int column) = 0;
    // A cell's background as 0xRRGGBB, or -1 when the list draws none.
    virtual int background(int /*row*/, int /*column*/) { return -1; }
};

enum class ExportFormat { Csv, Text, Html, Xml, Workbook };

// A cell of a CSV or text file that a spreadsheet would take for a formula (beginning with = + - @, a
// tab or a carriage return, other than a plain number) gets a leading apostrophe: a spreadsheet then
// shows it as text and never runs it.
QString SpreadsheetSafeText(const QString &value);

// "csv", "txt"/"text", "html", "xml", "xlsx"; false for anything else.
bool ExportFormatFromName(const QString &name, ExportFormat *format);
QString ExportExtension(ExportFormat format);

// The workbook's title block (rows 1–3) above the column titles of row 5; without it the titles go
// to row 1 and the data follows.
struct WorkbookTitle {
    bool enabled = false;
    QString title;   // merged and centred over row 3
    QString company;   // A2
    QDateTime now;   // date in L1, time in L2
    // "Excelde Background Renkleri Kullan": titles and data on their colours (a cell the list colours
    // keeps its own); off, everything on white with black titles.
    bool backgrounds = true;
};

// Writes the list to "path" in the format: the file appears whole or not at all. False with the
// reason in "error".
bool WriteExport(ExportSource &source, ExportFormat format, const QString &path, QString *error,
                 const WorkbookTitle &title = WorkbookTitle());

// The text or HTML form as one text, for the clipboard (any other format gives the text form).
QString ExportText(ExportSource &source, ExportFormat format, const QString &title = QString());

// The workbook form alone (WriteExport calls it for ExportFormat::Workbook).
bool WriteWorkbook(ExportSource &source, const QString &path, const WorkbookTitle &title, QString *error);

// Fields whose values never leave the station (the sign-in password).
bool IsSecretField(const QString &field);

// The workbook/CSV export name: the caption without , \ / * [ ] ? ( ) : " ' and cut to 30 characters.
QString ExportName(const QString &caption);
// A sheet needs a name: an empty export name becomes "Sheet1".
QString SheetName(const QString &exportName);
// Column letters: up to 0 "A", 1–26 "A"–"Z", 27 "AA" … 702 "ZZ", 703 and above "ZZ".
QString ColumnLetters(int number);
// A caption as a plain file name inside its folder: separators and control characters become "_",
// leading dots go, and an empty name becomes "Liste".
QString ExportFileName(const QString &caption, const QString &extension);
// The CSV file name of the workbook's CSV form: ".XLS" and ".RPR" removed from the upper-cased name,
// ".csv" appended.
QString CsvFileName(const QString &name);

// Cells of one line of tab-separated text (the clipboard's form): a cell holding a tab, a quote or a
// line break is quoted with inner quotes doubled.
QString TabSeparatedLine(const QStringList &cells);
// Reads tab-separated text back into lines of cells (quoted cells may hold tabs and line breaks).
QVector<QStringList> ParseTabSeparated(const QString &text);

// A filter typed outside the station is one condition: no ";" or comment outside its quoted values,
// balanced quotes, brackets and parentheses. Anything else could make the statement do more.
bool IsOneCondition(const QString &filter);
// A table or view name as kartbasctl takes it: letters, digits and "_" only.
bool IsPlainTableName(const QString &name);

// The columns of a dataset for export: the given fields with their captions (every field by its name
// when none are given); secret fields are left out.
class DataSetExportSource : public ExportSource
{
public:
    struct Column {
        QString field;
        QString caption;
    };
    explicit DataSetExportSource(TDDSet &dataSet, const QVector<Column> &columns = {});
    int columnCount() const override { return m_columns.size(); }
    QString fieldName(int column) const override { return m_columns.at(column).field; }
    QString caption(int column) const override { return m_columns.at(column).caption; }
    int rowCount() override;
    QString text(int row, int column) override;

private:
    TDDSet &m_dataSet;
    QVector<Column> m_columns;
    QVector<int> m_index;
    // A settings list (KEYNAME, VALUESTR): the values of password settings are masked.
    int m_keyName = -1;
    int m_settingValue = -1;
};
