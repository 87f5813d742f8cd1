/*
 * Writes a list out as CSV, tab-separated text, HTML, XML or an xlsx workbook, and holds the text
 * helpers these formats share. WriteExport picks the writer for the format, streams rows from an
 * ExportSource through a buffered ExportFile, and commits the file only when the writer succeeds.
 * ExportText runs the text and HTML writers into a string instead of a file. DataSetExportSource
 * adapts a dataset to ExportSource, leaving out the secret column and masking secret setting
 * values. The remaining functions derive names for files and sheets, parse tab-separated text back
 * into cells, and check filters and table names.
 */
#include "core/stdforms/listexport.h"

#include "core/datamodule/secretsettings.h"
#include "core/dataset/tddset.h"
#include "core/dataset/tfield.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString csvCell(const QString &value)
{
    // Each cell goes through SpreadsheetSafeText, has its quotes doubled and is closed with ";".
    // For example, a"b becomes "a""b"; and the last cell of a line also ends with ";".
    QString quoted = SpreadsheetSafeText(value);
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QStringLiteral("\";");
}

// XML 1.0 cannot carry most control characters at all, not even escaped.
QString xmlSafe(const QString &value)
{
    QString out;
    out.reserve(value.size());
    // Characters below 0x20 other than tab, newline and carriage return are dropped, not escaped,
    // so a value "a", U+0001, "b" becomes "ab".
    for (const QChar c : value)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            out.append(c);
    return out;
}

QString htmlCell(const QString &tag, const QString &value)
{
    // Control characters are stripped before HTML escaping, so HTML and XML output drop the same
    // characters.
    return QLatin1Char('<') + tag + QLatin1Char('>') + xmlSafe(value).toHtmlEscaped() + QStringLiteral("</") + tag
        + QLatin1Char('>');
}

// Collects output in memory and hands it to a QSaveFile, which replaces the target only on commit.
// An export that is never committed leaves any earlier file at the path as it was.
class ExportFile
{
public:
    explicit ExportFile(const QString &path) : m_file(path) {}
    bool open(QString *error)
    {
        if (m_file.open(QIODevice::WriteOnly))
            return true;
        setError(error, QStringLiteral("%1 yazılamıyor: %2").arg(m_file.fileName(), m_file.errorString()));
        return false;
    }
    void write(const QString &text)
    {
        m_buffer += text.toUtf8();
        // The buffer is written out once it passes 64 KiB (1 << 16 bytes), which keeps memory
        // bounded for long lists.
        if (m_buffer.size() > (1 << 16))
            flush();
    }
    bool commit(QString *error)
    {
        flush();
        // The rest of the buffer is flushed first. QSaveFile's commit fails when an earlier write
        // failed, so write errors show up here.
        if (m_file.commit())
            return true;
        setError(error, QStringLiteral("%1 yazılamıyor: %2").arg(m_file.fileName(), m_file.errorString()));
        return false;
    }
    // The XML writer uses the device directly and bypasses the buffer. Nothing is written through
    // write for XML, so no buffered text can land after its output.
    QIODevice *device() { return &m_file; }

private:
    void flush()
    {
        m_file.write(m_buffer);
        m_buffer.clear();
    }
    QSaveFile m_file;
    QByteArray m_buffer;
};

bool writeCsv(ExportSource &source, ExportFile &file)
{
    // Excel and Calc take a marked file for UTF-8 (Turkish letters) without asking.
    file.write(QString(QChar(0xFEFF)));
    // The CSV header uses field names, while the text and HTML writers use captions. Every line
    // ends with CR LF.
    const int columns = source.columnCount();
    QString line;
    for (int c = 0; c < columns; ++c)
        line += csvCell(source.fieldName(c));
    file.write(line + QStringLiteral("\r\n"));
    const int rows = source.rowCount();
    for (int r = 0; r < rows; ++r) {
        line.clear();
        for (int c = 0; c < columns; ++c)
            line += csvCell(source.text(r, c));
        file.write(line + QStringLiteral("\r\n"));
    }
    return true;
}

// Lets the templated writers fill a string for ExportText with the same code that fills a file.
struct StringSink {
    QString text;
    void write(const QString &part) { text += part; }
};

template <class Sink> bool writeText(ExportSource &source, Sink &file, bool forSpreadsheet)
{
    const int columns = source.columnCount();
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << source.caption(c);
    file.write(TabSeparatedLine(cells) + QStringLiteral("\r\n"));
    const int rows = source.rowCount();
    for (int r = 0; r < rows; ++r) {
        cells.clear();
        // Only file output, where forSpreadsheet is true, passes cells through
        // SpreadsheetSafeText. ExportText keeps the values unchanged.
        for (int c = 0; c < columns; ++c)
            cells << (forSpreadsheet ? SpreadsheetSafeText(source.text(r, c)) : source.text(r, c));
        file.write(TabSeparatedLine(cells) + QStringLiteral("\r\n"));
    }
    return true;
}

template <class Sink> bool writeHtml(ExportSource &source, Sink &file, const QString &title)
{
    // The title is stripped of control characters and HTML-escaped like every cell. The pre-wrap
    // style keeps line breaks inside cells visible.
    file.write(QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
               + xmlSafe(title).toHtmlEscaped()
               + QStringLiteral("</title>\n<style>td{white-space:pre-wrap}</style>\n</head>\n<body>\n"
                                "<table border=\"1\">\n<thead><tr>"));
    const int columns = source.columnCount();
    for (int c = 0; c < columns; ++c)
        file.write(htmlCell(QStringLiteral("th"), source.caption(c)));
    file.write(QStringLiteral("</tr></thead>\n<tbody>\n"));
    const int rows = source.rowCount();
    QString line;
    for (int r = 0; r < rows; ++r) {
        line = QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c)
            line += htmlCell(QStringLiteral("td"), source.text(r, c));
        file.write(line + QStringLiteral("</tr>\n"));
    }
    file.write(QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n"));
    return true;
}

bool writeXml(ExportSource &source, ExportFile &file, const QString &title)
{
    // Written straight to the file: the writer escapes and declares UTF-8.
    QXmlStreamWriter xml(file.device());
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("list"));
    // Field names are written as attributes on each column and cell, so a reader can match cells
    // to fields by name instead of by position.
    xml.writeAttribute(QStringLiteral("caption"), xmlSafe(title));
    const int columns = source.columnCount();
    xml.writeStartElement(QStringLiteral("columns"));
    for (int c = 0; c < columns; ++c) {
        xml.writeStartElement(QStringLiteral("column"));
        xml.writeAttribute(QStringLiteral("field"), xmlSafe(source.fieldName(c)));
        xml.writeCharacters(xmlSafe(source.caption(c)));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    const int rows = source.rowCount();
    for (int r = 0; r < rows; ++r) {
        xml.writeStartElement(QStringLiteral("row"));
        for (int c = 0; c < columns; ++c) {
            xml.writeStartElement(QStringLiteral("cell"));
            xml.writeAttribute(QStringLiteral("field"), xmlSafe(source.fieldName(c)));
            xml.writeCharacters(xmlSafe(source.text(r, c)));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    // Only the writer's own error state decides the result here; device write failures surface
    // later, at commit.
    return !xml.hasError();
}

}   // namespace

QString SpreadsheetSafeText(const QString &value)
{
    // Only values starting with "=", "+", "-", "@", a tab or a carriage return can be changed.
    // They get a leading apostrophe so spreadsheet programs show them as text.
    if (value.isEmpty())
        return value;
    const QChar first = value.at(0);
    const bool formulaStart = first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
        || first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r');
    if (!formulaStart)
        return value;
    // A plain number (-12.5, +3) is no formula and stays a number.
    bool number = false;
    // "-12.5" parses as a number and stays as it is, while "=A1" or "-A1" becomes "'=A1" or
    // "'-A1". A value starting with a tab or carriage return is always prefixed, even when it
    // parses as a number.
    value.toDouble(&number);
    if (number && first != QLatin1Char('\t') && first != QLatin1Char('\r'))
        return value;
    return QLatin1Char('\'') + value;
}

// Html gives HTML, and every other format, CSV and XML included, gives tab-separated text without
// the spreadsheet prefixing.
QString ExportText(ExportSource &source, ExportFormat format, const QString &title)
{
    StringSink sink;
    if (format == ExportFormat::Html)
        writeHtml(source, sink, title);
    else
        writeText(source, sink, false);
    return sink.text;
}

bool ExportFormatFromName(const QString &name, ExportFormat *format)
{
    // Names are compared in lower case, so "CSV" and "Xlsx" are accepted. An unknown name returns
    // false and leaves *format untouched.
    const QString n = name.toLower();
    if (n == QLatin1String("csv"))
        *format = ExportFormat::Csv;
    else if (n == QLatin1String("txt") || n == QLatin1String("text"))
        *format = ExportFormat::Text;
    else if (n == QLatin1String("html"))
        *format = ExportFormat::Html;
    else if (n == QLatin1String("xml"))
        *format = ExportFormat::Xml;
    else if (n == QLatin1String("xlsx"))
        *format = ExportFormat::Workbook;
    else
        return false;
    return true;
}

QString ExportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Html:
        return QStringLiteral("html");
    case ExportFormat::Xml:
        return QStringLiteral("xml");
    case ExportFormat::Workbook:
        return QStringLiteral("xlsx");
    }
    // Reached only for a value that is none of the enumerators.
    return QString();
}

bool WriteExport(ExportSource &source, ExportFormat format, const QString &path, QString *error,
                 const WorkbookTitle &title)
{
    // The workbook is written by WriteWorkbook itself without an ExportFile, which is why the
    // Workbook case in the switch below does nothing.
    if (format == ExportFormat::Workbook)
        return WriteWorkbook(source, path, title, error);
    ExportFile file(path);
    if (!file.open(error))
        return false;
    bool ok = false;
    switch (format) {
    case ExportFormat::Csv:
        ok = writeCsv(source, file);
        break;
    case ExportFormat::Text:
        ok = writeText(source, file, true);
        break;
    case ExportFormat::Html:
        ok = writeHtml(source, file, title.title);
        break;
    case ExportFormat::Xml:
        ok = writeXml(source, file, title.title);
        break;
    case ExportFormat::Workbook:
        break;
    }
    // On a writer failure the file is not committed, so the target path keeps what it held. Among
    // the writers here only writeXml can report failure.
    if (!ok) {
        setError(error, QStringLiteral("%1 yazılamadı").arg(path));
        return false;
    }
    return file.commit(error);
}

bool IsSecretField(const QString &field)
{
    // Only this exact field name counts, letter case aside.
    return field.compare(QLatin1String("SIFRESI"), Qt::CaseInsensitive) == 0;
}

QString ExportName(const QString &caption)
{
    // Every character of the set is removed and the result is cut to 30 characters, so "Stock: A/B
    // (2)" becomes "Stock AB 2".
    static const QString removed = QStringLiteral(",\\/*[]?():\"'");
    QString name;
    for (const QChar c : caption)
        if (!removed.contains(c))
            name.append(c);
    return name.left(30);
}

QString SheetName(const QString &exportName)
{
    // A name that is empty or holds only blanks falls back to "Sheet1"; any other name is returned
    // untrimmed.
    return exportName.trimmed().isEmpty() ? QStringLiteral("Sheet1") : exportName;
}

QString ColumnLetters(int number)
{
    // Numbers are 1-based. Values below 1 give "A", and values above 702 are capped at 702, which
    // is "ZZ". For 28 the first letter is 'A' + 27/26 - 1 = 'A' and the second is 'A' + 27%26 =
    // 'B', giving "AB".
    if (number <= 0)
        return QStringLiteral("A");
    if (number > 702)
        number = 702;
    QString letters;
    if (number > 26)
        letters += QChar(QLatin1Char('A').unicode() + (number - 1) / 26 - 1);
    letters += QChar(QLatin1Char('A').unicode() + (number - 1) % 26);
    return letters;
}

QString ExportFileName(const QString &caption, const QString &extension)
{
    QString name;
    // Slashes and control characters become "_", leading dots are removed, then blanks are
    // trimmed, and an empty result becomes "Liste". For example, "a/b" with "csv" gives "a_b.csv".
    // Dots are removed before trimming, so " .x" still ends as ".x".
    for (const QChar c : caption)
        name.append(c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ? QLatin1Char('_') : c);
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Liste");
    return name + QLatin1Char('.') + extension;
}

QString CsvFileName(const QString &name)
{
    // The whole name is upper-cased, and ".XLS" and ".RPR" are removed wherever they occur, so
    // "rapor.xls" gives "RAPOR.csv".
    QString upper = name.toUpper();
    upper.remove(QStringLiteral(".XLS"));
    upper.remove(QStringLiteral(".RPR"));
    return upper + QStringLiteral(".csv");
}

QString TabSeparatedLine(const QStringList &cells)
{
    QString line;
    for (int i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += QLatin1Char('\t');
        const QString &cell = cells.at(i);
        // A cell holding a tab, quote, newline or carriage return is wrapped in quotes with its
        // inner quotes doubled, so a"b is written as "a""b". Other cells are written as they are.
        if (cell.contains(QLatin1Char('\t')) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n'))
            || cell.contains(QLatin1Char('\r'))) {
            QString quoted = cell;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            line += QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            line += cell;
        }
    }
    return line;
}

// Reverses TabSeparatedLine. A quote opens a quoted cell only at the cell's start; inside it, a
// doubled quote stands for one quote. LF, CR and CR LF each end a line.
QVector<QStringList> ParseTabSeparated(const QString &text)
{
    QVector<QStringList> lines;
    QStringList cells;
    QString cell;
    bool quoted = false, cellStarted = false;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        // A quote in the middle of a cell is plain text. After a closing quote, further characters
        // are appended to the same cell.
        if (c == QLatin1Char('"') && !cellStarted && cell.isEmpty()) {
            quoted = cellStarted = true;
        } else if (c == QLatin1Char('\t')) {
            cells << cell;
            cell.clear();
            cellStarted = false;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            cells << cell;
            lines << cells;
            cells.clear();
            cell.clear();
            cellStarted = false;
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    // A last line without a line break is still kept, but a trailing line break adds no empty
    // line. For example, "a\tb\n" gives one line [a, b], and an empty text gives no lines; a lone
    // "" is kept as one empty cell because cellStarted is set.
    if (!cell.isEmpty() || !cells.isEmpty() || cellStarted) {
        cells << cell;
        lines << cells;
    }
    return lines;
}

bool IsOneCondition(const QString &filter)
{
    int depth = 0;
    QChar quote;   // the open quote: ' or " or [
    const int n = filter.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = filter.at(i);
        if (!quote.isNull()) {
            // A bracket closes with "]" and never doubles, while a quote closes with itself.
            const QChar close = quote == QLatin1Char('[') ? QLatin1Char(']') : quote;
            if (c == close) {
                if (close != QLatin1Char(']') && i + 1 < n && filter.at(i + 1) == close)
                    ++i;   // a doubled quote inside the value
                else
                    quote = QChar();
            }
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('['))
            quote = c;
        else if (c == QLatin1Char(';') || c == QLatin1Char(']'))
            return false;
        else if (c == QLatin1Char('-') && i + 1 < n && filter.at(i + 1) == QLatin1Char('-'))
            return false;
        else if (c == QLatin1Char('/') && i + 1 < n && filter.at(i + 1) == QLatin1Char('*'))
            return false;
        else if (c == QLatin1Char('*') && i + 1 < n && filter.at(i + 1) == QLatin1Char('/'))
            return false;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            return false;
    }
    return quote.isNull() && depth == 0;
}

bool IsPlainTableName(const QString &name)
{
    // The name must be 1 to 128 characters of letters, digits and "_". isLetterOrNumber also
    // accepts non-ASCII letters such as "Ş".
    if (name.isEmpty() || name.size() > 128)
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

DataSetExportSource::DataSetExportSource(TDDSet &dataSet, const QVector<Column> &columns) : m_dataSet(dataSet)
{
    // An empty column list means every field of the dataset, each with its field name as caption.
    QVector<Column> wanted = columns;
    if (wanted.isEmpty())
        for (int i = 0; i < dataSet.FieldCount(); ++i)
            wanted.append({dataSet.FieldName(i), dataSet.FieldName(i)});
    for (const Column &c : qAsConst(wanted)) {
        const int index = dataSet.FieldIndex(c.field);
        // Missing fields and the secret field are left out, so a column number in this source can
        // differ from the dataset's field number; m_index maps one to the other.
        if (index < 0 || IsSecretField(c.field))
            continue;
        m_columns.append(c);
        m_index.append(index);
        // m_settingValue remembers the position, in this source, of the VALUESTR column.
        if (c.field.compare(QLatin1String("VALUESTR"), Qt::CaseInsensitive) == 0)
            m_settingValue = m_index.size() - 1;
    }
    m_keyName = dataSet.FieldIndex(QStringLiteral("KEYNAME"));
    // VALUESTR is treated as a setting value only when the dataset has KEYNAME or its table is
    // CONFIG.
    if (m_keyName < 0 && dataSet.eTableName.compare(QLatin1String("CONFIG"), Qt::CaseInsensitive) != 0)
        m_settingValue = -1;   // a VALUESTR column of another kind of table
}

int DataSetExportSource::rowCount()
{
    return m_dataSet.RecordCount();
}

QString DataSetExportSource::text(int row, int column)
{
    // column is a position in this source and is mapped to the dataset's field index.
    const int index = m_index.at(column);
    const TField *field = m_dataSet.Field(index);
    // The field's type decides how the value is formatted; a field that cannot be found is
    // formatted as a string.
    const QString value = FieldValueText(field ? field->DataType : FieldType::String, m_dataSet.ValueAt(row, index));
    if (column == m_settingValue) {
        // Without the key at hand every value of the settings table counts as a secret.
        if (m_keyName < 0 || IsSecretSettingKey(m_dataSet.ValueAt(row, m_keyName).toString()))
            return MaskedSecret(value);
    }
    return value;
}
