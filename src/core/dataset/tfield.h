#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

class TDDSet;
enum class DatabaseKind;

// The kinds of value a dataset field holds. Names follow the front office's field classes.
enum class FieldType {
    Unknown,
    String,   // narrow text with a size
    WideString,   // wide text with a size
    Memo,   // narrow long text
    WideMemo,   // wide long text
    SmallInt,
    Integer,
    Word,
    AutoInc,   // integer the database numbers itself
    LargeInt,   // 64-bit integer
    Float,
    Currency,
    BCD,   // exact decimal
    Boolean,
    Date,
    Time,
    DateTime,
    Blob   // binary large object
};

// Data fields come from the table; calculated and lookup fields are filled by the program.
enum class FieldKind { Data, Calculated, Lookup };

bool IsTextType(FieldType t);   // String, WideString
bool IsMemoType(FieldType t);   // Memo, WideMemo
bool IsBinaryBlobType(FieldType t);   // Blob
// Integer fields in the narrow sense: small integer, integer, word and auto-increment (not 64-bit).
bool IsIntegerType(FieldType t);
bool IsFloatType(FieldType t);   // Float, Currency
bool IsDateTimeType(FieldType t);   // Date, Time, DateTime
// Whole-number, floating, currency, BCD, Boolean and 64-bit kinds (the ones zeroed before posting).
bool IsNumericType(FieldType t);

// The field type for a declared column type ("NVARCHAR(40)", "BIT", "DATETIME", "INTEGER" …) as the
// SQLite file stores it; size receives the text length. Unknown for an empty declaration.
FieldType FieldTypeFromDeclared(const QString &declared, int *size = nullptr);
// The field type for a value type reported by a driver (used where no declaration is known).
FieldType FieldTypeFromVariant(QVariant::Type type, int length);

// Converts a value as the database returns it into the field's value (int, qlonglong, double, bool,
// QDateTime, QString, QByteArray). Null stays null.
QVariant ToFieldValue(FieldType type, const QVariant &raw);
// Converts a field value into the form stored on the given kind (SQLite: dates as ISO text,
// Booleans as 0/1). Returns an invalid variant when the value cannot be converted.
QVariant ToStoredValue(FieldType type, const QVariant &value, DatabaseKind kind, bool *ok = nullptr);
// A value as the field's text: numbers in general form with "." as decimal point, Booleans "True" /
// "False", dates "dd.MM.yyyy" (with " HH:mm:ss" when there is a time of day), times "HH:mm:ss",
// empty for null.
QString FieldValueText(FieldType type, const QVariant &value);
// Reads a number typed by a person or stored as text: "12,50", "12.5", "1.234,5".
bool ParseNumberText(const QString &text, double *value);
// Reads a date written as FieldValueText writes it, or in ISO form.
QDateTime ParseDateText(const QString &text);

// One field of a dataset: its definition and access to the current row's value.
class TField
{
public:
    TField(TDDSet *dataSet, const QString &name, FieldType type, int size, FieldKind kind);

    QString FieldName;
    FieldType DataType;
    int Size;
    FieldKind Kind;
    bool ReadOnly = false;
    // Declared by the program (persistent) rather than made from the result columns at open.
    bool Persistent = false;

    TDDSet *DataSet() const { return m_dataSet; }
    int Index() const;
    bool IsData() const { return Kind == FieldKind::Data; }
    bool IsAutoInc() const { return DataType == FieldType::AutoInc; }

    // The current row's value (the edit buffer while editing or inserting).
    QVariant Value() const;
    // The value before the current edit (the same as Value in browse state; null while inserting).
    QVariant OldValue() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const { return Value().toInt(); }
    qint64 AsLargeInt() const { return Value().toLongLong(); }
    double AsFloat() const { return Value().toDouble(); }
    bool AsBoolean() const { return Value().toBool(); }
    QDateTime AsDateTime() const { return Value().toDateTime(); }

    // Sets the value of the row being edited or inserted; false when the dataset is not in edit or
    // insert state or the value does not fit the type.
    bool SetValue(const QVariant &value);
    bool Clear() { return SetValue(QVariant()); }

private:
    friend class TDDSet;
    TDDSet *m_dataSet;
    int m_index = -1;
};
