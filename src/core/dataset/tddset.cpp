/*
 * Implements TDDSet, a forward-only dataset over a TKorvaneDB connection. It composes or takes an
 * SQL text, runs it, and caches each read row as a vector of raw values in field order. Rows are
 * read on demand by fetchTo; in paged mode the rest come in timed slices on idle timer ticks,
 * while a background thread may count the whole result. An edit buffer (m_buffer with its m_set
 * flags) overlays the current row until posted. Observers hear of opens, closes, fetched rows,
 * changed rows and destruction through notify. Idle reads and counts carry a ticket that Close
 * drops, so stale work finds it expired.
 */
#include "core/dataset/tddset.h"
#include "core/database/sqldialect.h"
#include "core/database/tkorvanedb.h"
#include "core/services/services.h"
#include "core/dialogs/userdialogs.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlResult>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <sqlite3.h>

TDDSet::TDDSet(TKorvaneDB *connection, const QString &name) : m_name(name), m_connection(connection) {}

TDDSet::~TDDSet()
{
    // The count thread is stopped and joined before the query goes. Its queued delivery checks the
    // stop flag, which its capture keeps alive.
    stopCounting();
    m_query.reset();
    // Observers hear last, so a model drops its pointer while the dataset still exists.
    notify([this](TDDSetObserver *o) { o->dataSetDestroyed(*this); });
}

TKorvaneDB *TDDSet::resolvedConnection() const
{
    // An explicit connection wins. Otherwise the registered DefaultConnection service supplies
    // one; with no service registered the result is null.
    if (m_connection)
        return m_connection;
    DefaultConnection *provider = service<DefaultConnection>();
    return provider ? provider->defaultConnection() : nullptr;
}

bool TDDSet::attachConnection()
{
    // Once attached, the default connection stays with the dataset even if the provider later
    // changes.
    if (m_connection)
        return true;
    TKorvaneDB *db = resolvedConnection();
    if (!db) {
        // Without any connection the user is shown a message and the open fails.
        Dialogs().showMessage(QStringLiteral("FSDM.DB bulunamadı"));
        return false;
    }
    m_connection = db;
    return true;
}

QString TDDSet::composeTableAndWhere() const
{
    // Names of up to 30 characters are bracketed; longer text is used as written.
    QString rest = eTableName.size() <= 30 ? QLatin1Char('[') + eTableName + QLatin1Char(']') : eTableName;
    QString w;
    // eFilter, the user filter and the branch filter are each parenthesised and joined by AND, and
    // an option flag switches off each one. eFilter "A=1" with user filter "B=2" gives "[T] WHERE
    // ( (A=1)  AND  (B=2) )".
    if (!eFilter.trimmed().isEmpty() && !eFilterOptions.testFlag(foNotUseFilter))
        w = QStringLiteral(" (") + eFilter + QStringLiteral(") ");
    const auto add = [&w](const QString &text, bool off) {
        if (text.trimmed().isEmpty() || off)
            return;
        if (!w.isEmpty())
            w += QStringLiteral(" AND ");
        w += QStringLiteral(" (") + text + QStringLiteral(") ");
    };
    add(eFilterUser, eFilterOptions.testFlag(foNotUseUserFilter));
    add(eFilterSube, eFilterOptions.testFlag(foNotUseSubeFilter));
    if (!w.trimmed().isEmpty())
        rest += QStringLiteral(" WHERE (") + w + QLatin1Char(')');
    return rest;
}

QString TDDSet::ComposeSelect() const
{
    const QString head = eDistinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    QString rest = (eColumns.isEmpty() ? QStringLiteral(" * FROM ") : eColumns + QStringLiteral(" FROM "))
        + composeTableAndWhere();
    if (!eOrder.isEmpty())
        rest += QStringLiteral(" ORDER BY ") + eOrder + QLatin1Char(' ');

    const TKorvaneDB *db = resolvedConnection();
    // Without a connection, the SQL Server dialect applies the row limit from eTop.
    const SqlDialect &dialect = db ? db->dialect() : SqlDialect::forKind(DatabaseKind::SqlServer);
    // With no column list SQL Server's text reads "SELECT TOP n  * FROM"; the blank before "*" stays.
    return dialect.limitSelect(head, eTop, rest);
}

QString TDDSet::ComposeCount() const
{
    // A DISTINCT select is counted as a subquery; a plain COUNT(*) would also count the duplicate
    // rows. ORDER BY and eTop play no part in the count text.
    if (!eDistinct)
        return QStringLiteral("SELECT COUNT(*) FROM ") + composeTableAndWhere();
    const QString columns = eColumns.isEmpty() ? QStringLiteral("*") : eColumns;
    return QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT ") + columns + QStringLiteral(" FROM ")
        + composeTableAndWhere() + QStringLiteral(") AS C");
}

QString TDDSet::TableNameFind() const
{
    if (!eTableName.isEmpty())
        return eTableName;
    // The fallback is the first word after the first "FROM " in CommandText. "select a from T
    // where x" gives "T"; a text without "FROM " gives an empty name.
    const int at = CommandText.toUpper().indexOf(QLatin1String("FROM "));
    if (at < 0)
        return QString();
    const QString after = CommandText.mid(at + 5);
    const int blank = after.indexOf(QLatin1Char(' '));
    return (blank < 0 ? after : after.left(blank)).left(1000);
}

QString StripBrackets(const QString &name)
{
    QString s = name.trimmed();
    // Every bracket is removed, even inside the name: "[dbo].[T]" becomes "dbo.T".
    s.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return s;
}

QString QuoteTableName(const QString &name)
{
    const QString plain = StripBrackets(name);
    if (plain.isEmpty())
        return QString();
    // Each dotted part is bracketed, so "dbo.T" becomes "[dbo].[T]". An empty part, as in "a..b",
    // or a control character, ';' or quote character anywhere gives an empty result.
    QStringList parts;
    for (const QString &part : plain.split(QLatin1Char('.'))) {
        if (part.trimmed().isEmpty())
            return QString();
        for (const QChar c : part)
            if (c.unicode() < 32 || c == QLatin1Char(';') || c == QLatin1Char('\'') || c == QLatin1Char('"'))
                return QString();
        parts << QLatin1Char('[') + part + QLatin1Char(']');
    }
    return parts.join(QLatin1Char('.'));
}

QString TDDSet::UpdateTableName() const
{
    return StripBrackets(TableNameFind());
}

// --- fields ---------------------------------------------------------------------------------

TField *TDDSet::AddField(const QString &fieldName, FieldType type, int size, FieldKind kind)
{
    // Fields can only be added while the dataset is closed; otherwise the result is null.
    if (Active())
        return nullptr;
    // Adding a persistent field drops the dynamic fields of the last open, so the new field's
    // index is its position among the persistent ones.
    clearDynamicFields();
    m_fieldList.emplace_back(new TField(this, fieldName, type, size, kind));
    TField *f = m_fieldList.back().get();
    f->Persistent = true;
    // Auto-increment fields start read-only.
    f->ReadOnly = type == FieldType::AutoInc;
    f->m_index = int(m_fieldList.size()) - 1;
    return f;
}

bool TDDSet::HasPersistentFields() const
{
    return std::any_of(m_fieldList.begin(), m_fieldList.end(), [](const auto &f) { return f->Persistent; });
}

void TDDSet::clearDynamicFields()
{
    m_fieldList.erase(
        std::remove_if(m_fieldList.begin(), m_fieldList.end(), [](const auto &f) { return !f->Persistent; }),
        m_fieldList.end());
    // Indexes are renumbered so that m_index equals the position that Field and m_columnOf rely
    // on.
    for (size_t i = 0; i < m_fieldList.size(); ++i)
        m_fieldList[i]->m_index = int(i);
}

TField *TDDSet::Field(int index) const
{
    return index >= 0 && index < int(m_fieldList.size()) ? m_fieldList[size_t(index)].get() : nullptr;
}

TField *TDDSet::FindField(const QString &fieldName) const
{
    return Field(FieldIndex(fieldName));
}

int TDDSet::FieldIndex(const QString &fieldName) const
{
    for (size_t i = 0; i < m_fieldList.size(); ++i)
        if (m_fieldList[i]->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString TDDSet::FieldName(int index) const
{
    const TField *f = Field(index);
    return f ? f->FieldName : QString();
}

QSqlRecord TDDSet::Fields() const
{
    static const QVariant::Type variantOf[] = {
        QVariant::String,   QVariant::String,   QVariant::String,   QVariant::String, QVariant::String,
        QVariant::Int,      QVariant::Int,      QVariant::Int,      QVariant::Int,    QVariant::LongLong,
        QVariant::Double,   QVariant::Double,   QVariant::Double,   QVariant::Bool,   QVariant::DateTime,
        QVariant::DateTime, QVariant::DateTime, QVariant::ByteArray};
    QSqlRecord record;
    for (const auto &f : m_fieldList)
        record.append(QSqlField(f->FieldName, variantOf[int(f->DataType)]));
    return record;
}

bool TDDSet::buildFields(QString *error)
{
    // For SQLite, the native statement handle gives declared types and column origins. Other
    // drivers fall back to what QSqlRecord reports.
    const QSqlRecord record = m_query->record();
    sqlite3_stmt *stmt = nullptr;
    if (const QSqlResult *result = m_query->result()) {
        const QVariant handle = result->handle();
        // The handle is cast only when its type name says it is a SQLite statement.
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<sqlite3_stmt *const *>(handle.constData());
    }
    const int columns = record.count();
    const auto typeOf = [&](int column, int *size, bool *autoInc) {
        *autoInc = false;
        FieldType type = FieldType::Unknown;
        if (stmt) {
            type = FieldTypeFromDeclared(QString::fromUtf8(sqlite3_column_decltype(stmt, column)), size);
            const char *table = sqlite3_column_table_name(stmt, column);
            const char *origin = sqlite3_column_origin_name(stmt, column);
            int pk = 0, autoinc = 0;
            // Auto-increment is known only for a column that comes straight from a table column;
            // an expression leaves it false.
            if (table && origin
                && sqlite3_table_column_metadata(sqlite3_db_handle(stmt), sqlite3_column_database_name(stmt, column),
                                                 table, origin, nullptr, nullptr, nullptr, &pk, &autoinc)
                    == SQLITE_OK)
                *autoInc = autoinc != 0;
        } else {
            *autoInc = record.field(column).isAutoValue();
        }
        // Without a usable declared type, the variant type decides. Its length is kept as the size
        // only from 1 to 8000, and is 0 otherwise.
        if (type == FieldType::Unknown) {
            const QSqlField f = record.field(column);
            type = FieldTypeFromVariant(f.type(), f.length());
            *size = f.length() > 0 && f.length() <= 8000 ? f.length() : 0;
        }
        // An auto-increment integer column becomes an AutoInc field.
        if (*autoInc && IsIntegerType(type))
            type = FieldType::AutoInc;
        return type;
    };

    m_columnOf.clear();
    // With persistent fields the result is matched by name, and m_columnOf maps each field to its
    // column. A non-data field gets −1 and stays null in every row. A data field missing from the
    // result fails the open, e.g. "Cust: Field 'NAME' not found".
    if (HasPersistentFields()) {
        for (const auto &f : m_fieldList) {
            const int column = record.indexOf(f->FieldName);
            if (column < 0 && f->IsData()) {
                if (error)
                    *error = (m_name.isEmpty() ? QString() : m_name + QStringLiteral(": "))
                        + QStringLiteral("Field '%1' not found").arg(f->FieldName);
                return false;
            }
            m_columnOf.append(f->IsData() ? column : -1);
        }
        return true;
    }
    // Without persistent fields there is one dynamic field per result column, in the result's
    // order.
    clearDynamicFields();
    for (int i = 0; i < columns; ++i) {
        int size = 0;
        bool autoInc = false;
        const FieldType type = typeOf(i, &size, &autoInc);
        m_fieldList.emplace_back(new TField(this, record.fieldName(i), type, size, FieldKind::Data));
        TField *f = m_fieldList.back().get();
        f->ReadOnly = type == FieldType::AutoInc;
        f->m_index = i;
        m_columnOf.append(i);
    }
    return true;
}

// --- open and close ---------------------------------------------------------------------------

bool TDDSet::Open(QString *error)
{
    // A dataset that is already open runs no hooks and returns at once.
    if (Active())
        return true;
    m_lastError.clear();
    const auto fail = [&](const QString &text) {
        m_lastError = text;
        if (error)
            *error = text;
        return false;
    };
    // A BeforeOpen hook that returns false ends the open with an empty message.
    if (BeforeOpen && !BeforeOpen(*this))
        return fail(QString());
    DoBeforeOpen();
    if (!attachConnection())
        return fail(QStringLiteral("No connection"));
    TKorvaneDB *db = m_connection;
    m_composed = false;
    // An empty CommandText with a table name is composed from the e* properties. m_composed marks
    // that case, and only a composed select is counted in the background.
    if (CommandText.isEmpty()) {
        if (eTableName.isEmpty())
            return fail(QStringLiteral("CommandText does not return a result set"));
        CommandText = ComposeSelect();
        m_composed = true;
    }
    QString err;
    // Paged datasets read through the connection's reading database; others use the main one.
    QSqlDatabase qdb = m_pagedRead ? db->readDatabase(&err) : db->database(&err);
    if (!qdb.isOpen())
        return fail(err);
    m_query.reset(new QSqlQuery(qdb));
    // Forward-only is enough because read rows are kept in m_rows and the query never scrolls
    // back.
    m_query->setForwardOnly(true);
    if (!db->RunQuery(*m_query, CommandText, &err) || !buildFields(&err)) {
        m_query.reset();
        // On failure the text is cleared unless eNotClrCT is set, so the next Open composes it
        // afresh.
        if (!eNotClrCT)
            CommandText.clear();
        return fail(err);
    }
    m_rows.clear();
    // A statement that is no select has no rows and counts as exhausted from the start.
    m_exhausted = !m_query->isSelect();
    m_state = State::Browse;
    m_tableInfoLoaded = false;
    m_row = -1;
    // Unpaged datasets read every row before Open returns.
    if (m_pagedRead)
        // The read-ahead waits a moment, so that a list's first screen is painted before it is read.
        scheduleIdleFetch(50);
    else
        fetchTo(INT_MAX - 1);
    // First positions on row 0 and reads it if it exists.
    First();
    DoAfterOpen();
    if (AfterOpen)
        AfterOpen(*this);
    notify([this](TDDSetObserver *o) { o->dataSetOpened(*this); });
    return true;
}

void TDDSet::Close()
{
    const bool wasActive = Active();
    // An open edit or insert is cancelled, not posted.
    if (m_state == State::Edit || m_state == State::Insert)
        Cancel();
    stopCounting();
    m_query.reset();
    m_rows.clear();
    m_buffer.clear();
    m_set.clear();
    m_columnOf.clear();
    m_state = State::Inactive;
    // Dropping the ticket makes every pending idle read and count delivery of this open do
    // nothing.
    m_openTicket.reset();
    m_idleFetchPending = false;
    m_wanted = -1;
    m_exhausted = false;
    m_row = -1;
    m_bof = true;
    m_tableInfoLoaded = false;
    clearDynamicFields();
    // With the text cleared, a table-based dataset composes its select again on the next open;
    // eNotClrCT keeps a hand-set text.
    if (!eNotClrCT)
        CommandText.clear();
    // Hooks and observers run only when the dataset was open.
    if (wasActive) {
        DoAfterClose();
        if (AfterClose)
            AfterClose(*this);
        notify([this](TDDSetObserver *o) { o->dataSetClosed(*this); });
    }
}

// --- navigation -----------------------------------------------------------------------------

void TDDSet::scheduleIdleFetch(int delayMs)
{
    // At most one idle read is pending at a time; none is scheduled once the result has ended or
    // without a Qt application.
    if (m_exhausted || m_idleFetchPending || !QCoreApplication::instance())
        return;
    if (!m_openTicket)
        m_openTicket = std::make_shared<int>(0);
    const std::weak_ptr<int> ticket = m_openTicket;
    m_idleFetchPending = true;
    QTimer::singleShot(delayMs, [this, ticket] {
        // A dataset closed or opened again since has a new ticket (or none): this read is not its.
        if (ticket.expired())
            return;
        m_idleFetchPending = false;
        idleFetch();
    });
}

void TDDSet::idleFetch()
{
    const int before = m_rows.size();
    // Reads up to index ReadAheadRows past the furthest wanted row, but never to less than
    // IdleReadRows.
    const int goal = qMax(m_wanted + ReadAheadRows, IdleReadRows);
    FetchWithin(goal, ReadSliceMs);
    if (m_rows.size() > before)
        notify([this](TDDSetObserver *o) { o->rowsFetched(*this); });
    // Stops at the read-ahead; Want starts it again. A result that goes on is counted meanwhile.
    if (Active() && m_rows.size() <= goal)
        scheduleIdleFetch();
    else if (Active() && !m_exhausted)
        startCounting();
}

int TDDSet::KnownCount() const
{
    if (!Active())
        return 0;
    // Once the result has ended, the count is exact.
    if (m_exhausted)
        return m_rows.size();
    // The value is −1 until the background count arrives. After that it is the count adjusted by
    // m_rowDelta, never below the rows read: counted 1000, delta +2 and 1500 read give 1500.
    return m_counted < 0 ? -1 : qMax(m_rows.size(), m_counted + m_rowDelta);
}

void TDDSet::startCounting()
{
    // A count starts only for a composed select, once per open, and only while none is running or
    // known.
    if (m_counter || !m_composed || m_counted >= 0 || !m_connection || !QCoreApplication::instance())
        return;
    QString sql = ComposeCount();
    const QSqlDatabase main = m_connection->database();
    if (!main.isOpen())
        return;
    sql = m_connection->driverSql(sql);
    // A numeric eTop caps the count to match the limited select; other text gives 0, which means
    // no cap.
    const int cap = eTop.trimmed().toInt();
    // A connection of the worker's own: Qt connections belong to the thread that opened them.
    const QString driver = main.driverName(), database = main.databaseName(), options = main.connectOptions(),
                  host = main.hostName(), user = main.userName(), password = main.password();
    const int port = main.port();
    const std::weak_ptr<int> ticket = m_openTicket;
    auto stop = std::make_shared<std::atomic_bool>(false);
    m_stopCount = stop;
    static std::atomic_int serial{0};
    // Each thread gets a fresh connection name from the shared serial.
    const QString name = QStringLiteral("kartbas-count-%1").arg(++serial);
    m_counter.reset(new std::thread([=] {
        int counted = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
            db.setDatabaseName(database);
            db.setConnectOptions(options);
            db.setHostName(host);
            db.setUserName(user);
            db.setPassword(password);
            db.setPort(port);
            if (db.open()) {
                if (driver == QLatin1String("QSQLITE")) {
                    RegisterSqlServerFunctions(db);
                    // Mapped, as the list's own reader: a count walks the pages of a million rows.
                    QSqlQuery(db).exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
                    const QVariant v = db.driver()->handle();
                    // The progress handler checks the stop flag every 1000 SQLite steps, and a set
                    // flag interrupts the query. Only SQLite counts can be cut short this way;
                    // other drivers run their query to the end.
                    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
                        if (sqlite3 *handle = *static_cast<sqlite3 *const *>(v.data()))
                            sqlite3_progress_handler(
                                handle, 1000,
                                [](void *flag) { return static_cast<std::atomic_bool *>(flag)->load() ? 1 : 0; },
                                stop.get());
                }
                QSqlQuery q(db);
                // A stop that arrived during the query discards its result.
                if (q.exec(sql) && q.next() && !stop->load()) {
                    counted = q.value(0).toInt();
                    if (cap > 0)
                        counted = qMin(counted, cap);
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        if (counted < 0 || stop->load())
            return;
        // The result reaches the main thread as a queued call on the application object, so
        // m_counted is written only there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, ticket, stop, counted] {
                // The dataset closed or opened again meanwhile: the count is not of its result.
                if (ticket.expired() || stop->load())
                    return;
                m_counted = counted;
                notify([this](TDDSetObserver *o) { o->rowsFetched(*this); });
            },
            Qt::QueuedConnection);
    }));
}

void TDDSet::stopCounting()
{
    if (m_stopCount)
        m_stopCount->store(true);
    // The join waits for the thread's query to end or be interrupted.
    if (m_counter && m_counter->joinable())
        m_counter->join();
    m_counter.reset();
    m_stopCount.reset();
    // The count state is reset for the next open.
    m_counted = -1;
    m_rowDelta = 0;
}

void TDDSet::Want(int row)
{
    // Only a higher mark counts; a lower or equal row does nothing.
    if (!m_pagedRead || !Active() || row <= m_wanted)
        return;
    m_wanted = row;
    // Idle reading is scheduled only while the cache has not yet gone past the read-ahead for the
    // new mark.
    if (m_rows.size() <= qMax(row + ReadAheadRows, IdleReadRows))
        scheduleIdleFetch();
}

bool TDDSet::FetchWithin(int row, int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    // The clock is looked at after every row: under a sparse filter one row may take milliseconds
    // to find, and a few of them would overrun the slice.
    while (row >= m_rows.size() && !m_exhausted && m_query) {
        fetchTo(m_rows.size());
        if (clock.elapsed() >= budgetMs)
            break;
    }
    // True when the row is cached. False when time ran out first or the result has fewer rows. At
    // least one row is read whenever any is missing.
    return row >= 0 && row < m_rows.size();
}

bool TDDSet::fetchTo(int row)
{
    // Unlike FetchWithin, this reads with no time limit until the row is cached or the result
    // ends.
    while (row >= m_rows.size() && !m_exhausted && m_query) {
        if (!m_query->next()) {
            m_exhausted = true;
            // Let go of the statement so no read snapshot stays open.
            m_query->finish();
            break;
        }
        // A cached row has one entry per field, in field order rather than column order; unmapped
        // fields stay null.
        const int n = m_columnOf.size();
        QVector<QVariant> values(n);
        for (int i = 0; i < n; ++i) {
            const int column = m_columnOf.at(i);
            if (column >= 0)
                values[i] = m_query->value(column);
        }
        m_rows.append(values);
    }
    return row >= 0 && row < m_rows.size();
}

bool TDDSet::checkBrowse()
{
    // Leaving an edited row posts it, and a failed Post stops the navigation.
    if (m_state == State::Edit || m_state == State::Insert)
        return Post();
    return true;
}

bool TDDSet::IsEmpty()
{
    // Reads the first row if it is not yet cached.
    return !Active() || !fetchTo(0);
}

bool TDDSet::Eof()
{
    // Before First, m_row is −1, so Eof is true; past the last row the read fails and Eof is true
    // too.
    return !Active() || !fetchTo(m_row);
}

void TDDSet::First()
{
    if (!checkBrowse())
        return;
    m_row = 0;
    m_bof = true;
    fetchTo(0);
}

void TDDSet::Next()
{
    // Next may step one past the last row, where Eof then holds.
    if (Eof() || !checkBrowse())
        return;
    ++m_row;
    m_bof = false;
    fetchTo(m_row);
}

bool TDDSet::MoveTo(int row)
{
    if (row < 0 || !Active() || !fetchTo(row))
        return false;
    if (row != m_row && !checkBrowse())
        return false;
    m_row = row;
    // Bof is set only at row 0.
    m_bof = row == 0;
    return true;
}

int TDDSet::RecordCount()
{
    if (!Active())
        return 0;
    // Reads the whole remaining result synchronously, paged or not.
    fetchTo(INT_MAX - 1);
    return m_rows.size();
}

// --- values ---------------------------------------------------------------------------------

QVariant TDDSet::fieldValue(int index) const
{
    const TField *f = Field(index);
    if (!f || !Active() || m_row < 0 || m_row >= m_rows.size())
        return QVariant();
    // While editing, fields set in the buffer give their new value; the others give the stored
    // row.
    if (editing() && m_set.value(index))
        return m_buffer.at(index);
    return ToFieldValue(f->DataType, m_rows.at(m_row).at(index));
}

QVariant TDDSet::fieldOldValue(int index) const
{
    const TField *f = Field(index);
    // An inserted row has no old value.
    if (!f || !Active() || m_row < 0 || m_row >= m_rows.size() || m_state == State::Insert)
        return QVariant();
    return ToFieldValue(f->DataType, m_rows.at(m_row).at(index));
}

QString TDDSet::fieldText(int index, bool old) const
{
    const TField *f = Field(index);
    if (!f || !Active() || m_row < 0 || m_row >= m_rows.size() || (old && m_state == State::Insert))
        return QString();
    if (!old && editing() && m_set.value(index))
        return FieldValueText(f->DataType, m_buffer.at(index));
    // Formatted straight from the stored value, without making a typed value first.
    return FieldValueText(f->DataType, m_rows.at(m_row).at(index));
}

bool TDDSet::fieldChanged(int index) const
{
    if (!editing() || !m_set.value(index))
        return false;
    const QVariant old = m_state == State::Insert ? QVariant() : fieldOldValue(index);
    const QVariant now = m_buffer.at(index);
    // Null against non-null counts as a change; two nulls do not.
    if (old.isNull() || now.isNull())
        return old.isNull() != now.isNull();
    return old != now;
}

void TDDSet::setBuffer(int index, const QVariant &typed)
{
    m_buffer[index] = typed;
    m_set[index] = true;
}

QVariant TDDSet::ValueAt(int row, int index) const
{
    const TField *f = Field(index);
    if (!f || row < 0 || row >= m_rows.size())
        return QVariant();
    // Reads any cached row without moving; buffered values show only on the current row.
    if (editing() && row == m_row && m_set.value(index))
        return m_buffer.at(index);
    return ToFieldValue(f->DataType, m_rows.at(row).at(index));
}

QVariant TDDSet::Value(int index)
{
    // The current row is read first if it is not yet cached.
    if (!Active() || !Field(index) || !fetchTo(m_row))
        return QVariant();
    return fieldValue(index);
}

QVariant TDDSet::FieldByName(const QString &fieldName)
{
    return Value(FieldIndex(fieldName));
}

QString TDDSet::AsString(const QString &fieldName)
{
    const TField *f = FindField(fieldName);
    return f ? FieldValueText(f->DataType, FieldByName(fieldName)) : QString();
}

bool TDDSet::setFieldValue(int index, const QVariant &value)
{
    TField *f = Field(index);
    // Read-only fields, and any field when not in edit or insert state, refuse the value.
    if (!f || f->ReadOnly || !editing())
        return false;
    QVariant typed;
    if (!value.isNull()) {
        bool ok = true;
        // Checked through the stored form, so text that is no number or date is refused here.
        ToStoredValue(f->DataType, value, DatabaseKind::SqlServer, &ok);
        if (!ok)
            return false;
        // A null value clears the field without any check.
        typed = ToFieldValue(f->DataType, value);
    }
    setBuffer(index, typed);
    m_modified = true;
    // Observers hear of the change only when the dataset is on a row.
    if (m_row >= 0)
        notify([this](TDDSetObserver *o) { o->rowChanged(*this, m_row); });
    return true;
}

bool TDDSet::SetValue(const QString &fieldName, const QVariant &value)
{
    return setFieldValue(FieldIndex(fieldName), value);
}

// --- observers ------------------------------------------------------------------------------

void TDDSet::addObserver(TDDSetObserver *observer)
{
    // An observer added twice is kept once.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TDDSet::removeObserver(TDDSetObserver *observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void TDDSet::notify(const std::function<void(TDDSetObserver *)> &call)
{
    // A copy is walked, so an observer may remove itself during the call.
    const auto observers = m_observers;
    for (TDDSetObserver *o : observers)
        call(o);
}

int TDDSet::FindRow(const QVector<int> &fields, const QVariantList &values, int limit)
{
    // Empty or mismatched lists give −1.
    if (fields.isEmpty() || fields.size() != values.size())
        return -1;
    // Reads rows as needed, up to limit. It compares through ValueAt, so a pending edit on the
    // current row takes part in the match.
    for (int row = 0; row < limit && fetchTo(row); ++row) {
        bool same = true;
        for (int i = 0; i < fields.size() && same; ++i)
            same = ValueAt(row, fields.at(i)) == values.at(i);
        if (same)
            return row;
    }
    return -1;
}

bool ReopenDataSet(TDDSet &dataset)
{
    dataset.Close();
    // For a table with a filter, the select is composed afresh from the table and filter unless
    // eNotClrCT is set.
    if (!dataset.eFilter.isEmpty() && !dataset.eTableName.isEmpty() && !dataset.eNotClrCT)
        dataset.CommandText.clear();
    dataset.Open();
    // Open's error text is not passed on; only whether the dataset ended up open.
    return dataset.Active();
}
