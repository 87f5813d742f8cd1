/*
 * Gives report templates one way to read rows, whether they come from an open station dataset or
 * from tab-separated text held in memory. Both subclasses supply field names, kinds and a cursor
 * (first, atEnd, next, value). The base class adds a case-insensitive name lookup and the plain
 * text form of a value, both built on those virtuals. TableReportRows::fromText parses the typed
 * header and the rows once, and its cursor is only a row index.
 */
#include "core/reports/reportrows.h"

#include "core/dataset/tddset.h"

#include <QDateTime>

int ReportRows::indexOf(const QString &name) const
{
    // Linear search; when two fields differ only in letter case, the first one is returned.
    for (int i = 0; i < fieldCount(); ++i)
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ReportRows::text(int index)
{
    const QVariant v = value(index);
    if (v.isNull())
        return QString();
    switch (v.type()) {
    // A date-time at exactly midnight prints as a date only, so date columns stored as date-times
    // show no " 00:00:00".
    case QVariant::DateTime: {
        const QDateTime at = v.toDateTime();
        return at.time() == QTime(0, 0) ? at.date().toString(QStringLiteral("dd.MM.yyyy"))
                                        : at.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case QVariant::Date:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QVariant::Double:
        // Up to 15 significant digits in the shortest form: 0.1 gives "0.1" and 1e20 gives
        // "1e+20".
        return QString::number(v.toDouble(), 'g', 15);
    case QVariant::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

int DataSetReportRows::fieldCount() const
{
    return m_dataSet.FieldCount();
}

QString DataSetReportRows::fieldName(int index) const
{
    return m_dataSet.Field(index)->FieldName;
}

ReportValueKind DataSetReportRows::fieldKind(int index) const
{
    // Time fields count as dates, so isNumeric treats them as text and they are never summed.
    switch (m_dataSet.Field(index)->DataType) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
        return ReportValueKind::Integer;
    case FieldType::Float:
    case FieldType::BCD:
        return ReportValueKind::Float;
    case FieldType::Currency:
        return ReportValueKind::Currency;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return ReportValueKind::Date;
    default:
        return ReportValueKind::Text;
    }
}

void DataSetReportRows::first()
{
    m_dataSet.First();
}

bool DataSetReportRows::atEnd()
{
    return m_dataSet.Eof();
}

void DataSetReportRows::next()
{
    m_dataSet.Next();
}

QVariant DataSetReportRows::value(int index)
{
    // Past the last row the value is null, as the base class requires.
    return m_dataSet.Eof() ? QVariant() : m_dataSet.Field(index)->Value();
}

TableReportRows TableReportRows::fromText(const QString &text)
{
    // CR LF and LF line ends both work. Trailing empty lines are dropped, but an empty line
    // between rows becomes a row of nulls.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QVector<Column> columns;
    if (lines.isEmpty())
        return TableReportRows();
    // Each header cell is split at its first colon. A kind is matched in any letter case, and a
    // missing or unknown kind leaves the column as text, so "TUTAR:Float" is a float column and
    // "ADI" is text.
    for (const QString &cell : lines.takeFirst().split(QLatin1Char('\t'))) {
        Column c;
        const int colon = cell.indexOf(QLatin1Char(':'));
        c.name = colon < 0 ? cell : cell.left(colon);
        const QString kind = colon < 0 ? QString() : cell.mid(colon + 1).toLower();
        if (kind == QLatin1String("int"))
            c.kind = ReportValueKind::Integer;
        else if (kind == QLatin1String("float"))
            c.kind = ReportValueKind::Float;
        else if (kind == QLatin1String("currency"))
            c.kind = ReportValueKind::Currency;
        else if (kind == QLatin1String("date"))
            c.kind = ReportValueKind::Date;
        columns.append(c);
    }
    QVector<QVariantList> rows;
    for (const QString &line : lines) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i) {
            // Cells beyond the last column are ignored, and missing or empty cells are null.
            const QString cell = i < cells.size() ? cells.at(i) : QString();
            if (cell.isEmpty()) {
                row.append(QVariant());
                continue;
            }
            switch (columns.at(i).kind) {
            case ReportValueKind::Integer:
                // A number that does not parse becomes 0, not null.
                row.append(cell.toLongLong());
                break;
            case ReportValueKind::Float:
            case ReportValueKind::Currency:
                row.append(cell.toDouble());
                break;
            case ReportValueKind::Date:
                // A ten-character cell is taken as a date and completed to midnight before the ISO
                // parse.
                row.append(QDateTime::fromString(cell.length() == 10 ? cell + QStringLiteral("T00:00:00") : cell,
                                                 Qt::ISODate));
                break;
            case ReportValueKind::Text:
                row.append(cell);
                break;
            }
        }
        rows.append(row);
    }
    return TableReportRows(columns, rows);
}

QVariant TableReportRows::value(int index)
{
    // Covers both the cursor past the end and an index outside the columns.
    if (m_row < 0 || m_row >= m_rows.size() || index < 0 || index >= m_columns.size())
        return QVariant();
    return m_rows.at(m_row).at(index);
}
