#pragma once
#include <QFlags>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class QSqlQuery;
class TKorvaneDB;

// The query-building dataset. Composes its SELECT from its published properties (or runs a given
// command text), reads rows on demand and keeps a current row.
class TDDSet
{
public:
    enum FilterOption { foNotUseFilter = 1, foNotUseUserFilter = 2, foNotUseSubeFilter = 4 };
    Q_DECLARE_FLAGS(FilterOptions, FilterOption)
    enum UpdateKind { ukModify = 1, ukInsert = 2, ukDelete = 4 };
    Q_DECLARE_FLAGS(UpdateKinds, UpdateKind)

    explicit TDDSet(TKorvaneDB *connection = nullptr, const QString &name = QString());
    virtual ~TDDSet();
    TDDSet(const TDDSet &) = delete;
    TDDSet &operator=(const TDDSet &) = delete;

    QString name() const { return m_name; }

    // Published properties.
    QString eTableName;
    FilterOptions eFilterOptions;
    QString eFilter;
    QString eFilterUser;
    QString eFilterSube;
    QString eOrder;
    QString eTop;
    QString eColumns;
    bool eNotClrCT = false;
    bool eDistinct = false;
    bool eSubeZorunlu = false;
    bool eNotSetNumFZero = false;
    bool eDontExc = false;
    UpdateKinds eAllowedUpdateKinds = UpdateKinds(ukModify | ukInsert | ukDelete);

    QString CommandText;
    int CommandTimeout = 30;
    bool ParamCheck = true;

    // The connection; null means the central data module's main connection at open time.
    TKorvaneDB *Connection() const { return m_connection; }
    void setConnection(TKorvaneDB *connection) { m_connection = connection; }

    // Opens (composing the command text when none is given); false with the error text.
    bool Open(QString *error = nullptr);
    void Close();
    bool Active() const { return m_active; }

    // The SELECT composed from the properties, in the connection's dialect.
    QString ComposeSelect() const;
    // eTableName, or the name after "FROM " in the command text.
    QString TableNameFind() const;

    // Navigation over the result.
    bool IsEmpty();
    bool Eof();
    bool Bof() const { return m_bof; }
    void First();
    void Next();
    // Moves to a row (0-based); false when there is no such row.
    bool MoveTo(int row);
    int RecNo() const { return m_row; }
    // All rows (reads the rest of the result).
    int RecordCount();

    int FieldCount() const { return m_fields.count(); }
    QString FieldName(int index) const { return m_fields.fieldName(index); }
    int FieldIndex(const QString &name) const { return m_fields.indexOf(name); }
    QSqlRecord Fields() const { return m_fields; }
    // The current row's value; invalid when closed or past the end.
    QVariant Value(int index);
    QVariant FieldByName(const QString &name);
    QString AsString(const QString &name) { return FieldByName(name).toString(); }

protected:
    virtual void DoBeforeOpen() {}
    virtual void DoAfterClose() {}
    bool fetchTo(int row);

    TKorvaneDB *resolvedConnection() const;

    QString m_name;
    TKorvaneDB *m_connection = nullptr;
    std::unique_ptr<QSqlQuery> m_query;
    QSqlRecord m_fields;
    QVector<QVector<QVariant>> m_rows;
    bool m_active = false;
    bool m_exhausted = false;
    bool m_bof = true;
    int m_row = -1;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDDSet::FilterOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDDSet::UpdateKinds)

// Closes and opens the dataset again, recomposing it when it has a table and a filter and does not
// keep its command text. True when it is open afterwards.
bool ReopenDataSet(TDDSet &dataset);
