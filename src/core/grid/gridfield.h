#pragma once
#include <QLocale>
#include <QString>
#include <QVariant>
#include <QVector>

class QSqlRecord;

// What a grid column's field holds, as far as filtering, sorting and summaries care.
enum class GridFieldKind { Text, Integer, Boolean, Float, Currency, Date, DateTime, Timestamp, Other };

// A lookup field shows resultField of lookupTable for the row whose lookupKeyField equals the list's
// keyField. Only single-field keys are supported.
struct GridLookup {
    QString keyField;
    QString lookupTable;
    QString lookupKeyField;
    QString resultField;
};

// A field of the list as the grid and the SQL translation see it.
struct GridField {
    QString name;
    QString caption;   // empty: the name
    GridFieldKind kind = GridFieldKind::Text;
    QString displayFormat;   // "HH:MM" (any case) makes a date-time field a time of day
    bool calculated = false;
    GridLookup lookup;   // filled for lookup fields

    bool isLookup() const { return !lookup.resultField.isEmpty(); }
    bool isDataField() const { return !calculated && !isLookup(); }
    bool isDateKind() const;
    bool isTimeOfDay() const;   // a date kind shown as "HH:MM"
    bool isFloatKind() const { return kind == GridFieldKind::Float || kind == GridFieldKind::Currency; }
    QString displayCaption() const { return caption.isEmpty() ? name : caption; }
};

// The fields of one list, found by name without regard to letter case.
class GridFieldSet
{
public:
    GridFieldSet() = default;
    void add(const GridField &field) { m_fields.append(field); }
    const GridField *find(const QString &name) const;
    const QVector<GridField> &fields() const { return m_fields; }
    int count() const { return m_fields.count(); }

    // Fields of a query result, with kinds guessed from the driver's value types.
    static GridFieldSet fromRecord(const QSqlRecord &record);

private:
    QVector<GridField> m_fields;
};

GridFieldKind GridFieldKindOf(int metaType);

// True for a name that can stand in SQL as it is (letters, digits and "_", not starting with a digit).
bool IsPlainSqlName(const QString &name);
// The name as SQL text: plain names unchanged, anything else bracketed with "]" doubled.
QString SqlName(const QString &name);

// A cell value as the grid shows it: dates "dd.MM.yyyy", date-times "dd.MM.yyyy HH:mm" (the date
// alone at midnight), times of day "HH:mm" (also any value on day 0 of the date-time type, a time kept
// alone), currency with two decimals, booleans as check marks; other values as their text.
QString GridDisplayText(const GridField &field, const QVariant &value);

// The workstation's number format without thousands separators, as cells and footers show numbers.
QLocale GridNumberLocale();
