#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TDDSet;

// How a report treats a column's values: numbers are summed (integers print as they are, floats and
// currency with thousands separators), everything else is text.
enum class ReportValueKind { Text, Integer, Float, Currency, Date };

// The rows a template is filled from: the master for header lines, the detail for the repeated line.
// A dataset of the station (DataSetReportRows) or rows held in memory (TableReportRows).
class ReportRows
{
public:
    virtual ~ReportRows() = default;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int index) const = 0;
    virtual ReportValueKind fieldKind(int index) const = 0;
    virtual void first() = 0;
    virtual bool atEnd() = 0;
    virtual void next() = 0;
    // The current row's value; null on no row.
    virtual QVariant value(int index) = 0;

    // The column of that name (letter case ignored, as the datasets find fields), or -1.
    int indexOf(const QString &name) const;
    bool isNumeric(int index) const
    {
        return fieldKind(index) != ReportValueKind::Text && fieldKind(index) != ReportValueKind::Date;
    }
    // The value as a report shows it unformatted: dates "dd.MM.yyyy" (with " HH:mm:ss" when there is
    // a time of day), numbers in their general form.
    QString text(int index);
};

// A station dataset, read from its current state (the caller has opened it).
class DataSetReportRows : public ReportRows
{
public:
    explicit DataSetReportRows(TDDSet &dataSet) : m_dataSet(dataSet) {}
    int fieldCount() const override;
    QString fieldName(int index) const override;
    ReportValueKind fieldKind(int index) const override;
    void first() override;
    bool atEnd() override;
    void next() override;
    QVariant value(int index) override;
    TDDSet &dataSet() const { return m_dataSet; }

private:
    TDDSet &m_dataSet;
};

// Rows held in memory.
class TableReportRows : public ReportRows
{
public:
    struct Column {
        QString name;
        ReportValueKind kind = ReportValueKind::Text;
    };
    TableReportRows() = default;
    TableReportRows(QVector<Column> columns, QVector<QVariantList> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    {}
    // Tab-separated text: the first line names the columns, each "NAME" or "NAME:kind" with kind one
    // of text, int, float, currency, date; every further line is a row (an empty cell is null; a date
    // is written "yyyy-MM-dd" or "yyyy-MM-ddTHH:mm:ss"). Short rows are filled with nulls.
    static TableReportRows fromText(const QString &text);

    int fieldCount() const override { return m_columns.size(); }
    QString fieldName(int index) const override { return m_columns.at(index).name; }
    ReportValueKind fieldKind(int index) const override { return m_columns.at(index).kind; }
    void first() override { m_row = 0; }
    bool atEnd() override { return m_row >= m_rows.size(); }
    void next() override { ++m_row; }
    QVariant value(int index) override;
    int rowCount() const { return m_rows.size(); }

private:
    QVector<Column> m_columns;
    QVector<QVariantList> m_rows;
    int m_row = 0;
};
