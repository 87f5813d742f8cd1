#include "tddset.h"
#include "tkorvanedb.h"
#include "datamodule/auditlog.h"
#include "datamodule/tfsdm.h"
#include "dialogs/userdialogs.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlField>
#include <QTimer>
#include <QSqlQuery>
#include <QSqlResult>
#include <algorithm>
#include <climits>
#include <sqlite3.h>

TDDSet::TDDSet(TKorvaneDB *connection, const QString &name) : m_name(name), m_connection(connection) {}

TDDSet::~TDDSet()
{
    m_query.reset();
    notify([this](TDDSetObserver *o) { o->dataSetDestroyed(*this); });
}

TKorvaneDB *TDDSet::resolvedConnection() const
{
    if (m_connection)
        return m_connection;
    TFSDM *dm = TFSDM::instance();
    return dm ? dm->DB : nullptr;
}

bool TDDSet::attachConnection()
{
    if (m_connection)
        return true;
    TFSDM *dm = TFSDM::instance();
    if (!dm || !dm->DB) {
        Dialogs().showMessage(QStringLiteral("FSDM.DB bulunamadı"));
        return false;
    }
    m_connection = dm->DB;
    return true;
}

QString TDDSet::ComposeSelect() const
{
    const QString table = eTableName.size() <= 30 ? QLatin1Char('[') + eTableName + QLatin1Char(']') : eTableName;
    const QString head = eDistinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    QString rest;
    if (!eColumns.isEmpty())
        rest = eColumns + QStringLiteral(" FROM ") + table;
    else
        rest = QStringLiteral(" * FROM ") + table;

    QString w;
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
    if (!eOrder.isEmpty())
        rest += QStringLiteral(" ORDER BY ") + eOrder + QLatin1Char(' ');

    const TKorvaneDB *db = resolvedConnection();
    const SqlDialect &dialect = db ? db->dialect() : SqlDialect::forKind(DatabaseKind::SqlServer);
    // With no column list SQL Server's text reads "SELECT TOP n  * FROM"; the blank before "*" stays.
    return dialect.limitSelect(head, eTop, rest);
}

QString TDDSet::TableNameFind() const
{
    if (!eTableName.isEmpty())
        return eTableName;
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
    s.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return s;
}

QString QuoteTableName(const QString &name)
{
    const QString plain = StripBrackets(name);
    if (plain.isEmpty())
        return QString();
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
    if (Active())
        return nullptr;
    clearDynamicFields();
    m_fieldList.emplace_back(new TField(this, fieldName, type, size, kind));
    TField *f = m_fieldList.back().get();
    f->Persistent = true;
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
    m_fieldList.erase(std::remove_if(m_fieldList.begin(), m_fieldList.end(), [](const auto &f) { return !f->Persistent; }),
                      m_fieldList.end());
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
        QVariant::String,   QVariant::String,    QVariant::String, QVariant::String,   QVariant::String,
        QVariant::Int,      QVariant::Int,       QVariant::Int,    QVariant::Int,      QVariant::LongLong,
        QVariant::Double,   QVariant::Double,    QVariant::Double, QVariant::Bool,     QVariant::DateTime,
        QVariant::DateTime, QVariant::DateTime,  QVariant::ByteArray};
    QSqlRecord record;
    for (const auto &f : m_fieldList)
        record.append(QSqlField(f->FieldName, variantOf[int(f->DataType)]));
    return record;
}

bool TDDSet::buildFields(QString *error)
{
    const QSqlRecord record = m_query->record();
    sqlite3_stmt *stmt = nullptr;
    if (const QSqlResult *result = m_query->result()) {
        const QVariant handle = result->handle();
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
            if (table && origin
                && sqlite3_table_column_metadata(sqlite3_db_handle(stmt), sqlite3_column_database_name(stmt, column),
                                                 table, origin, nullptr, nullptr, nullptr, &pk, &autoinc)
                       == SQLITE_OK)
                *autoInc = autoinc != 0;
        } else {
            *autoInc = record.field(column).isAutoValue();
        }
        if (type == FieldType::Unknown) {
            const QSqlField f = record.field(column);
            type = FieldTypeFromVariant(f.type(), f.length());
            *size = f.length() > 0 && f.length() <= 8000 ? f.length() : 0;
        }
        if (*autoInc && IsIntegerType(type))
            type = FieldType::AutoInc;
        return type;
    };

    m_columnOf.clear();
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
    if (Active())
        return true;
    m_lastError.clear();
    const auto fail = [&](const QString &text) {
        m_lastError = text;
        if (error)
            *error = text;
        return false;
    };
    if (BeforeOpen && !BeforeOpen(*this))
        return fail(QString());
    DoBeforeOpen();
    if (!attachConnection())
        return fail(QStringLiteral("No connection"));
    TKorvaneDB *db = m_connection;
    if (CommandText.isEmpty()) {
        if (eTableName.isEmpty())
            return fail(QStringLiteral("CommandText does not return a result set"));
        CommandText = ComposeSelect();
    }
    QString err;
    QSqlDatabase qdb = m_pagedRead ? db->readDatabase(&err) : db->database(&err);
    if (!qdb.isOpen())
        return fail(err);
    m_query.reset(new QSqlQuery(qdb));
    m_query->setForwardOnly(true);
    if (!db->RunQuery(*m_query, CommandText, &err) || !buildFields(&err)) {
        m_query.reset();
        if (!eNotClrCT)
            CommandText.clear();
        return fail(err);
    }
    m_rows.clear();
    m_exhausted = !m_query->isSelect();
    m_state = State::Browse;
    m_tableInfoLoaded = false;
    m_row = -1;
    if (m_pagedRead)
        scheduleIdleFetch();
    else
        fetchTo(INT_MAX - 1);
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
    if (m_state == State::Edit || m_state == State::Insert)
        Cancel();
    m_query.reset();
    m_rows.clear();
    m_buffer.clear();
    m_set.clear();
    m_columnOf.clear();
    m_state = State::Inactive;
    m_openTicket.reset();
    m_exhausted = false;
    m_row = -1;
    m_bof = true;
    m_tableInfoLoaded = false;
    clearDynamicFields();
    if (!eNotClrCT)
        CommandText.clear();
    if (wasActive) {
        DoAfterClose();
        if (AfterClose)
            AfterClose(*this);
        notify([this](TDDSetObserver *o) { o->dataSetClosed(*this); });
    }
}

// --- navigation -----------------------------------------------------------------------------

void TDDSet::scheduleIdleFetch()
{
    if (m_exhausted || !QCoreApplication::instance())
        return;
    if (!m_openTicket)
        m_openTicket = std::make_shared<int>(0);
    const std::weak_ptr<int> ticket = m_openTicket;
    QTimer::singleShot(0, [this, ticket] {
        if (ticket.expired())
            return;
        fetchTo(m_rows.size() + 1999);
        scheduleIdleFetch();
    });
}

bool TDDSet::fetchTo(int row)
{
    while (row >= m_rows.size() && !m_exhausted && m_query) {
        if (!m_query->next()) {
            m_exhausted = true;
            // Let go of the statement so no read snapshot stays open.
            m_query->finish();
            break;
        }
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
    if (m_state == State::Edit || m_state == State::Insert)
        return Post();
    return true;
}

bool TDDSet::IsEmpty()
{
    return !Active() || !fetchTo(0);
}

bool TDDSet::Eof()
{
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
    m_bof = row == 0;
    return true;
}

int TDDSet::RecordCount()
{
    if (!Active())
        return 0;
    fetchTo(INT_MAX - 1);
    return m_rows.size();
}

// --- values ---------------------------------------------------------------------------------

QVariant TDDSet::fieldValue(int index) const
{
    const TField *f = Field(index);
    if (!f || !Active() || m_row < 0 || m_row >= m_rows.size())
        return QVariant();
    if (editing() && m_set.value(index))
        return m_buffer.at(index);
    return ToFieldValue(f->DataType, m_rows.at(m_row).at(index));
}

QVariant TDDSet::fieldOldValue(int index) const
{
    const TField *f = Field(index);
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
    if (editing() && row == m_row && m_set.value(index))
        return m_buffer.at(index);
    return ToFieldValue(f->DataType, m_rows.at(row).at(index));
}

QVariant TDDSet::Value(int index)
{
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
    if (!f || f->ReadOnly || !editing())
        return false;
    QVariant typed;
    if (!value.isNull()) {
        bool ok = true;
        // Checked through the stored form, so text that is no number or date is refused here.
        ToStoredValue(f->DataType, value, DatabaseKind::SqlServer, &ok);
        if (!ok)
            return false;
        typed = ToFieldValue(f->DataType, value);
    }
    setBuffer(index, typed);
    if (m_row >= 0)
        notify([this](TDDSetObserver *o) { o->rowChanged(*this, m_row); });
    return true;
}

bool TDDSet::SetValue(const QString &fieldName, const QVariant &value)
{
    return setFieldValue(FieldIndex(fieldName), value);
}

// --- editing --------------------------------------------------------------------------------

bool TDDSet::DoBeforeEdit()
{
    if (!eAllowedUpdateKinds.testFlag(ukModify))
        return false;
    return !BeforeEdit || BeforeEdit(*this);
}

bool TDDSet::DoBeforeInsert()
{
    if (!eAllowedUpdateKinds.testFlag(ukInsert))
        return false;
    return !BeforeInsert || BeforeInsert(*this);
}

bool TDDSet::DoBeforeDelete()
{
    if (!eAllowedUpdateKinds.testFlag(ukDelete))
        return false;
    if (BeforeDelete && !BeforeDelete(*this))
        return false;
    attachConnection();
    if (m_connection && !m_connection->eUserCode.isEmpty())
        WriteAuditRow(*this, AuditKind::Delete);
    return true;
}

bool TDDSet::Edit()
{
    if (!Active())
        return false;
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    if (IsEmpty())
        return Insert();
    if (!fetchTo(m_row) || !DoBeforeEdit())
        return false;
    m_buffer = QVector<QVariant>(FieldCount());
    m_set = QVector<bool>(FieldCount(), false);
    m_state = State::Edit;
    if (AfterEdit)
        AfterEdit(*this);
    return true;
}

bool TDDSet::Insert()
{
    if (!Active() || !checkBrowse() || !DoBeforeInsert())
        return false;
    // A new row goes before the current one (at the end when past the last row).
    fetchTo(m_row);
    const int at = qBound(0, m_row, m_rows.size());
    const int n = FieldCount();
    m_rows.insert(at, QVector<QVariant>(n));
    m_row = at;
    m_buffer = QVector<QVariant>(n);
    m_set = QVector<bool>(n, false);
    m_state = State::Insert;
    notify([this, at](TDDSetObserver *o) { o->rowInserted(*this, at); });
    DoOnNewRecord();
    if (AfterInsert)
        AfterInsert(*this);
    return true;
}

bool TDDSet::Append()
{
    if (!Active() || !checkBrowse())
        return false;
    fetchTo(INT_MAX - 1);
    m_row = m_rows.size();
    return Insert();
}

void TDDSet::DoOnNewRecord()
{
    if (OnNewRecord)
        OnNewRecord(*this);
    if (!m_fieldList.empty()) {
        TField *first = m_fieldList.front().get();
        const QString upper = first->FieldName.toUpper();
        const int at = upper.indexOf(QLatin1String("ID"));
        if (first->IsData() && !first->IsAutoInc() && IsIntegerType(first->DataType) && at >= 0
            && at == upper.size() - 2)
            setBuffer(0, ToFieldValue(first->DataType, NextId()));
    }
    if (eSubeZorunlu) {
        const int sube = FieldIndex(QStringLiteral("SUBEID"));
        TKorvaneDB *db = resolvedConnection();
        if (sube >= 0 && db && !db->eSUBEID.isEmpty())
            setBuffer(sube, ToFieldValue(m_fieldList[size_t(sube)]->DataType, db->eSUBEID));
    }
}

bool TDDSet::DoBeforePost()
{
    if (!eNotSetNumFZero) {
        for (const auto &f : m_fieldList) {
            // The database numbers auto-increment fields itself; they keep their empty value.
            if (!f->IsData() || f->IsAutoInc() || !IsNumericType(f->DataType) || f->FieldName.contains(QLatin1String("ID"))
                || !fieldValue(f->m_index).isNull())
                continue;
            setBuffer(f->m_index, ToFieldValue(f->DataType, 0));
        }
    }
    attachConnection();
    if (eSubeZorunlu && m_connection && !m_connection->eSUBEID.isEmpty()) {
        const int sube = FieldIndex(QStringLiteral("SUBEID"));
        if (sube >= 0 && fieldValue(sube).toLongLong() == 0)
            setBuffer(sube, ToFieldValue(m_fieldList[size_t(sube)]->DataType, m_connection->eSUBEID));
    }
    if (BeforePost && !BeforePost(*this))
        return false;
    if (m_connection && !m_connection->eUserCode.isEmpty())
        WriteAuditRow(*this, m_state == State::Insert ? AuditKind::Insert : AuditKind::Edit);
    return true;
}

void TDDSet::loadTableInfo()
{
    if (m_tableInfoLoaded)
        return;
    m_tableInfoLoaded = true;
    m_keyFields.clear();
    TKorvaneDB *db = resolvedConnection();
    const QString table = UpdateTableName();
    if (db && !table.isEmpty()) {
        for (const QString &column : db->primaryKeyColumns(table)) {
            const int index = FieldIndex(column);
            if (index < 0) {
                m_keyFields.clear();
                break;
            }
            m_keyFields.append(index);
        }
    }
    if (m_keyFields.isEmpty() && !m_fieldList.empty())
        m_keyFields.append(0);
}

QVector<int> TDDSet::KeyFields()
{
    loadTableInfo();
    return m_keyFields;
}

// The WHERE part that finds the current row by its key, with the stored key values.
static QString keyCondition(TDDSet &ds, const QVector<QVariant> &stored, QVariantList *values)
{
    QStringList parts;
    for (int index : ds.KeyFields()) {
        const QString column = QLatin1Char('[') + ds.FieldName(index) + QLatin1Char(']');
        if (stored.at(index).isNull()) {
            parts << column + QStringLiteral(" IS NULL");
        } else {
            parts << column + QStringLiteral("=?");
            values->append(stored.at(index));
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

bool TDDSet::writeRow(QString *error)
{
    TKorvaneDB *db = m_connection;
    const QString table = QuoteTableName(UpdateTableName());
    if (!db || table.isEmpty()) {
        *error = db ? QStringLiteral("Table name not found") : QStringLiteral("No connection");
        return false;
    }
    const DatabaseKind kind = db->kind();
    QVariantList values;
    if (m_state == State::Insert) {
        QStringList columns, marks;
        int autoIncField = -1;
        for (const auto &f : m_fieldList) {
            if (!f->IsData())
                continue;
            const QVariant v = fieldValue(f->m_index);
            if (f->IsAutoInc() && v.isNull())
                autoIncField = f->m_index;
            if (v.isNull())
                continue;
            columns << QLatin1Char('[') + f->FieldName + QLatin1Char(']');
            marks << QStringLiteral("?");
            values << ToStoredValue(f->DataType, v, kind);
        }
        const QString sql = columns.isEmpty()
                                ? QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES")
                                : QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
                                      + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        QVariant newId;
        if (!db->ExecuteBound(sql, values, error, nullptr, &newId))
            return false;
        if (autoIncField >= 0) {
            if (!newId.isValid() && kind == DatabaseKind::SqlServer) {
                QSqlQuery q(db->database());
                if (q.exec(QStringLiteral("SELECT @@IDENTITY")) && q.next())
                    newId = q.value(0);
            }
            setBuffer(autoIncField, ToFieldValue(m_fieldList[size_t(autoIncField)]->DataType, newId));
        }
        return true;
    }
    // Edit: only the changed fields, found by the row's key as it was read.
    QStringList sets;
    for (const auto &f : m_fieldList) {
        if (!f->IsData() || !fieldChanged(f->m_index))
            continue;
        sets << QLatin1Char('[') + f->FieldName + QStringLiteral("]=?");
        values << ToStoredValue(f->DataType, m_buffer.at(f->m_index), kind);
    }
    if (sets.isEmpty())
        return true;
    const QString where = keyCondition(*this, m_rows.at(m_row), &values);
    int affected = 0;
    if (!db->ExecuteBound(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QLatin1Char(','))
                              + QStringLiteral(" WHERE ") + where,
                          values, error, &affected))
        return false;
    if (affected == 0) {
        *error = QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read.");
        return false;
    }
    return true;
}

bool TDDSet::deleteRow(QString *error)
{
    TKorvaneDB *db = m_connection;
    const QString table = QuoteTableName(UpdateTableName());
    if (!db || table.isEmpty()) {
        *error = db ? QStringLiteral("Table name not found") : QStringLiteral("No connection");
        return false;
    }
    QVariantList values;
    const QString where = keyCondition(*this, m_rows.at(m_row), &values);
    int affected = 0;
    if (!db->ExecuteBound(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where, values, error, &affected))
        return false;
    if (affected == 0) {
        *error = QStringLiteral("Row cannot be located for deleting. Some values may have been changed since it was last read.");
        return false;
    }
    return true;
}

void TDDSet::leaveEdit()
{
    m_state = State::Browse;
    m_buffer.clear();
    m_set.clear();
}

bool TDDSet::Post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return true;
    m_lastError.clear();
    if (!DoBeforePost())
        return false;
    QString error;
    if (!writeRow(&error)) {
        m_lastError = error;
        return false;
    }
    const int row = m_row;
    // The row keeps what is stored now: the values written, in their stored form.
    const DatabaseKind kind = m_connection->kind();
    for (int i = 0; i < m_set.size(); ++i)
        if (m_set.at(i) && (m_state == State::Insert || fieldChanged(i)))
            m_rows[row][i] = ToStoredValue(m_fieldList[size_t(i)]->DataType, m_buffer.at(i), kind);
    leaveEdit();
    notify([this, row](TDDSetObserver *o) { o->rowChanged(*this, row); });
    if (AfterPost)
        AfterPost(*this);
    return true;
}

void TDDSet::Cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool inserting = m_state == State::Insert;
    const int row = m_row;
    leaveEdit();
    if (inserting) {
        m_rows.remove(row);
        notify([this, row](TDDSetObserver *o) { o->rowRemoved(*this, row); });
        if (!fetchTo(m_row) && m_row > 0)
            --m_row;
    } else {
        notify([this, row](TDDSetObserver *o) { o->rowChanged(*this, row); });
    }
    if (AfterCancel)
        AfterCancel(*this);
}

bool TDDSet::Delete()
{
    if (!Active())
        return false;
    if (m_state == State::Insert) {
        Cancel();
        return true;
    }
    if (IsEmpty() || !fetchTo(m_row))
        return false;
    if (m_state == State::Edit)
        Cancel();
    m_lastError.clear();
    if (!DoBeforeDelete())
        return false;
    QString error;
    if (!deleteRow(&error)) {
        m_lastError = error;
        return false;
    }
    const int row = m_row;
    m_rows.remove(row);
    notify([this, row](TDDSetObserver *o) { o->rowRemoved(*this, row); });
    if (!fetchTo(m_row) && m_row > 0)
        --m_row;
    if (AfterDelete)
        AfterDelete(*this);
    return true;
}

// --- counter --------------------------------------------------------------------------------

qint64 TDDSet::NextId()
{
    TKorvaneDB *db = resolvedConnection();
    QString err = QStringLiteral("No connection");
    if (db && !m_fieldList.empty()) {
        const QString name = TableNameFind();
        const QString quoted = QStringLiteral("'") + QString(name).replace(QLatin1Char('\''), QStringLiteral("''"))
                               + QLatin1Char('\'');
        const QString update = QStringLiteral("UPDATE SAYACLAR SET SIRANO = ")
                               + db->dialect().isNull(QStringLiteral("SIRANO"), QStringLiteral("0"))
                               + QStringLiteral(" + 1 WHERE [TABLENAME] = ") + quoted;
        const QString select = QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = ") + quoted;
        const QString maxOf = QStringLiteral("SELECT MAX(") + m_fieldList.front()->FieldName + QStringLiteral(") FROM ") + name;
        // Advancing first inside a transaction holds the counter row (the file on SQLite) until the
        // number is read, so two stations never get the same number.
        const bool ownTransaction = !db->InTransaction();
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (ownTransaction && !db->BeginTrans()) {
                err = db->lastOpenError().isEmpty() ? SqlErrorText(db->database().lastError()) : db->lastOpenError();
                break;
            }
            const auto undo = [&] {
                if (ownTransaction)
                    db->RollbackTrans();
            };
            int affected = 0;
            if (!db->Execute(update, &err, &affected)) {
                undo();
                break;
            }
            qint64 result = 0;
            if (affected == 0) {
                // A new counter starts above the table's highest number.
                QSqlQuery q(db->database());
                if (!db->RunQuery(q, maxOf, &err) || !q.next()) {
                    undo();
                    break;
                }
                result = q.value(0).isNull() ? 1 : q.value(0).toLongLong() + 1;
                q.finish();
                if (!db->Execute(QStringLiteral("INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES(") + quoted
                                     + QLatin1Char(',') + QString::number(result + 1) + QLatin1Char(')'),
                                 &err)) {
                    undo();
                    continue;   // another station made the row at the same moment
                }
            } else {
                QSqlQuery q(db->database());
                if (!db->RunQuery(q, select, &err) || !q.next()) {
                    undo();
                    break;
                }
                result = q.value(0).toLongLong() - 1;
                q.finish();
            }
            if (ownTransaction && !db->CommitTrans()) {
                err = SqlErrorText(db->database().lastError());
                db->RollbackTrans();
                continue;
            }
            return result;
        }
    }
    Dialogs().showMessage(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(") + err
                          + QLatin1Char(')'));
    return 0;
}

// --- observers ------------------------------------------------------------------------------

void TDDSet::addObserver(TDDSetObserver *observer)
{
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TDDSet::removeObserver(TDDSetObserver *observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void TDDSet::notify(const std::function<void(TDDSetObserver *)> &call)
{
    const auto observers = m_observers;
    for (TDDSetObserver *o : observers)
        call(o);
}

bool ReopenDataSet(TDDSet &dataset)
{
    dataset.Close();
    if (!dataset.eFilter.isEmpty() && !dataset.eTableName.isEmpty() && !dataset.eNotClrCT)
        dataset.CommandText.clear();
    dataset.Open();
    return dataset.Active();
}
