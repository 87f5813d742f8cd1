#pragma once
#include "core/dataset/tfield.h"

#include <QFlags>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QSqlQuery;
enum class AuditKind;
class TDDSet;
class TKorvaneDB;

// Told about changes of a dataset's rows, so that a view over it can follow (the item model).
class TDDSetObserver
{
public:
    virtual ~TDDSetObserver() = default;
    virtual void dataSetOpened(TDDSet &) {}
    virtual void dataSetClosed(TDDSet &) {}
    virtual void rowChanged(TDDSet &, int /*row*/) {}
    virtual void rowInserted(TDDSet &, int /*row*/) {}
    virtual void rowRemoved(TDDSet &, int /*row*/) {}
    // Rows read while the program was idle have been added at the end.
    virtual void rowsFetched(TDDSet &) {}
    // The dataset is going away; forget it.
    virtual void dataSetDestroyed(TDDSet &) {}
};

// The query-building dataset. Composes its SELECT from its published properties (or runs a given
// command text), reads rows as they are asked for, keeps a current row, and edits: inserts, changes
// and deletes rows of its table by key, numbering new records, filling the user's branch, zeroing
// empty numbers, refusing kinds of change it is not allowed, and writing an audit row before every
// change while its connection carries an audit label.
class TDDSet
{
public:
    enum FilterOption { foNotUseFilter = 1, foNotUseUserFilter = 2, foNotUseSubeFilter = 4 };
    Q_DECLARE_FLAGS(FilterOptions, FilterOption)
    enum UpdateKind { ukModify = 1, ukInsert = 2, ukDelete = 4 };
    Q_DECLARE_FLAGS(UpdateKinds, UpdateKind)
    enum class State { Inactive, Browse, Edit, Insert };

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
    // A read-only dataset refuses every change, like a refused kind.
    bool ReadOnly = false;

    QString CommandText;
    int CommandTimeout = 30;
    bool ParamCheck = true;

    // Events. A "before" handler returning false cancels the step silently.
    using CheckEvent = std::function<bool(TDDSet &)>;
    using NotifyEvent = std::function<void(TDDSet &)>;
    CheckEvent BeforeOpen, BeforeEdit, BeforeInsert, BeforePost, BeforeDelete;
    NotifyEvent AfterOpen, AfterClose, AfterEdit, AfterInsert, AfterPost, AfterCancel, AfterDelete, OnNewRecord;

    // The connection; null means the central data module's main connection, attached at open,
    // post or delete time.
    TKorvaneDB *Connection() const { return m_connection; }
    void setConnection(TKorvaneDB *connection) { m_connection = connection; }

    // How the result is read. By default every row is read when the dataset opens, so no statement
    // stays open on the connection (on the file database an open statement holds a read snapshot,
    // and once another station has written, the connection's own writes are refused). In paged
    // mode (lists that fetch rows as they scroll) rows come through the connection's reading cursor
    // as far as the list asks for them (Want) and a read-ahead beyond, read while the program is
    // idle in slices of at most ReadSliceMs. A result of up to IdleReadRows rows is read to its end
    // that way, so its snapshot is let go soon; a longer one stops at the read-ahead until more is
    // asked for and holds its snapshot until it is closed, so a list of a million rows keeps only
    // what was shown. Takes effect at the next open.
    void setPagedRead(bool on) { m_pagedRead = on; }
    bool pagedRead() const { return m_pagedRead; }
    static constexpr int IdleReadRows = 20000;
    static constexpr int ReadAheadRows = 512;
    static constexpr int ReadSliceMs = 20;
    // Paged mode: the list wants rows up to "row"; idle reading goes on to there and its read-ahead.
    void Want(int row);
    // Reads until "row" is there, the result ends or "budgetMs" have passed; whether the row is there.
    bool FetchWithin(int row, int budgetMs);

    // Opens (composing the command text when none is given); false with the error text.
    bool Open(QString *error = nullptr);
    void Close();
    bool Active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // The SELECT composed from the properties, in the connection's dialect.
    QString ComposeSelect() const;
    // The count of the rows that SELECT gives, without its order.
    QString ComposeCount() const;
    // eTableName, or the name after "FROM " in the command text.
    QString TableNameFind() const;

    // Navigation over the result. Leaving a row that is being edited posts it first.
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
    // Rows read so far, and whether the result has been read to its end.
    int FetchedCount() const { return m_rows.size(); }
    // The number of rows of the result without reading them: all rows once read to the end; for a
    // long paged result whose reading stopped at its read-ahead, a count of the composed statement
    // made on a connection of its own in the background (-1 until it is there, and for a command
    // text given by hand).
    int KnownCount() const;
    bool AllFetched() const { return m_exhausted; }
    // Reads rows until "row" is available; false when the result has fewer rows.
    bool FetchTo(int row) { return fetchTo(row); }
    // The first row whose fields hold these values (reading on as needed, at most "limit" rows: a
    // record further down counts as not found rather than reading a huge list); -1 when none.
    int FindRow(const QVector<int> &fields, const QVariantList &values, int limit = 20000);

    // Fields. Persistent fields declared before opening stay across close and open; without them
    // the fields are made from the result's columns at each open.
    TField *AddField(const QString &fieldName, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    int FieldCount() const { return int(m_fieldList.size()); }
    TField *Field(int index) const;
    // The field of that name (letter case ignored), or null.
    TField *FindField(const QString &fieldName) const;
    QString FieldName(int index) const;
    int FieldIndex(const QString &fieldName) const;
    QSqlRecord Fields() const;
    bool HasPersistentFields() const;

    // The current row's value; invalid when closed or past the end.
    QVariant Value(int index);
    QVariant FieldByName(const QString &fieldName);
    QString AsString(const QString &fieldName);
    // A value of any row read so far (the edit buffer for the row being edited).
    QVariant ValueAt(int row, int index) const;
    // Sets a value of the row being edited or inserted.
    bool SetValue(const QString &fieldName, const QVariant &value);

    // Editing. A refused kind (eAllowedUpdateKinds) or a cancelling handler returns false and
    // leaves the dataset unchanged, with nothing shown. Post and Delete return false with
    // LastError() when the database refused the change.
    bool Edit();
    bool Insert();
    bool Append();
    bool Post();
    void Cancel();
    bool Delete();
    QString LastError() const { return m_lastError; }
    // Whether a value was set since the edit or insert began (the new-record step's own values do not
    // count).
    bool Modified() const { return editing() && m_modified; }

    // The next number for the dataset's table from the counter table, seeded from the highest
    // first-field value; 0 (after a message) when the counter cannot be read.
    qint64 NextId();

    // The table changes are written to, and its key fields (the table's primary key, or the first
    // field when it has none).
    QString UpdateTableName() const;
    QVector<int> KeyFields();

    void addObserver(TDDSetObserver *observer);
    void removeObserver(TDDSetObserver *observer);

    // Field access for TField.
    QVariant fieldValue(int index) const;
    QVariant fieldOldValue(int index) const;
    QString fieldText(int index, bool old = false) const;
    bool setFieldValue(int index, const QVariant &value);
    // Whether a field of the row being edited or inserted holds a value other than its old one.
    bool fieldChanged(int index) const;

protected:
    // The overridable steps, in the order the framework calls them.
    virtual void DoAfterClose() {}
    virtual void DoAfterOpen() {}
    virtual bool DoBeforeDelete();
    virtual bool DoBeforeEdit();
    virtual bool DoBeforeInsert();
    virtual void DoBeforeOpen() {}
    virtual bool DoBeforePost();
    virtual void DoOnNewRecord();

    bool fetchTo(int row);
    // The audit row of a change just stored.
    // Whether the connection's audit lets the change be stored (a refusal leaves LastError()).
    bool mayStore(AuditKind kind);
    void writeAudit(AuditKind kind);
    TKorvaneDB *resolvedConnection() const;
    // Attaches the main connection when the dataset has none; false when there is none to attach.
    bool attachConnection();

    QString m_name;
    TKorvaneDB *m_connection = nullptr;
    std::unique_ptr<QSqlQuery> m_query;
    QVector<QVector<QVariant>> m_rows;   // as stored in the database, one value per field
    bool m_exhausted = false;
    bool m_bof = true;
    int m_row = -1;

private:
    bool buildFields(QString *error);
    void clearDynamicFields();
    bool checkBrowse();
    void leaveEdit();
    bool writeRow(QString *error);
    bool deleteRow(QString *error);
    bool editing() const { return m_state == State::Edit || m_state == State::Insert; }
    void setBuffer(int index, const QVariant &typed);
    void notify(const std::function<void(TDDSetObserver *)> &call);
    void scheduleIdleFetch(int delayMs = 0);
    void idleFetch();
    void loadTableInfo();
    QString composeTableAndWhere() const;
    void startCounting();
    void stopCounting();

    State m_state = State::Inactive;
    std::vector<std::unique_ptr<TField>> m_fieldList;
    QVector<int> m_columnOf;   // result column of each field, -1 for none
    // While editing or inserting: the typed values set so far; the others, and the old values, are
    // read from the row as stored.
    QVector<QVariant> m_buffer;
    QVector<bool> m_set;
    QString m_lastError;
    bool m_pagedRead = false;
    bool m_idleFetchPending = false;
    int m_wanted = -1;
    bool m_modified = false;
    bool m_tableInfoLoaded = false;
    QVector<int> m_keyFields;
    std::vector<TDDSetObserver *> m_observers;
    // Lets idle-time reading see whether the dataset and its open are still the same.
    std::shared_ptr<int> m_openTicket;
    bool m_composed = false;
    // The background count: its result, the rows this dataset added (+) or deleted (-) since it
    // opened, and the thread with the flag that stops it.
    int m_counted = -1;
    int m_rowDelta = 0;
    std::unique_ptr<std::thread> m_counter;
    std::shared_ptr<std::atomic_bool> m_stopCount;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDDSet::FilterOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDDSet::UpdateKinds)

// Closes and opens the dataset again, recomposing it when it has a table and a filter and does not
// keep its command text. True when it is open afterwards.
bool ReopenDataSet(TDDSet &dataset);

// A table name as an identifier for a statement: "[NAME]", each part of "dbo.NAME" bracketed;
// brackets already present are kept. Empty when the name holds characters no table name has.
QString QuoteTableName(const QString &name);
// A table name without its brackets ("[dbo].[X]" gives "dbo.X").
QString StripBrackets(const QString &name);
