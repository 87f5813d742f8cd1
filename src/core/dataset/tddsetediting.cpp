// Editing of the query-building dataset: edit, insert, post, cancel and delete by key, the counter
// for new records, and the steps the framework runs around them.
#include "core/dataset/tddset.h"
#include "core/database/tkorvanedb.h"
#include "core/dataset/datasetaudit.h"
#include "core/dataset/datasetwriteguard.h"
#include "core/dialogs/userdialogs.h"

#include <QSqlError>
#include <QSqlQuery>
#include <climits>

// --- editing --------------------------------------------------------------------------------

namespace {
// Whether the connection's write guard lets the change be stored; else *why says why not.
bool writeAllowed(TDDSet &ds, TKorvaneDB *db, AuditKind kind, QString *why)
{
    // No connection or no write guard means the change is allowed. Otherwise the guard decides and
    // may fill *why, which the callers copy into LastError().
    return !db || !db->writeGuard || db->writeGuard->allowChange(ds, kind, why);
}
}   // namespace

// A read-only dataset, or one whose allowed kinds lack ukModify, refuses before the BeforeEdit
// handler is ever called. A refused kind and a cancelling handler look the same to the caller:
// false with nothing shown.
bool TDDSet::DoBeforeEdit()
{
    if (ReadOnly || !eAllowedUpdateKinds.testFlag(ukModify))
        return false;
    return !BeforeEdit || BeforeEdit(*this);
}

bool TDDSet::DoBeforeInsert()
{
    if (ReadOnly || !eAllowedUpdateKinds.testFlag(ukInsert))
        return false;
    return !BeforeInsert || BeforeInsert(*this);
}

// Same rule as editing: ReadOnly or a missing ukDelete refuses before BeforeDelete runs.
bool TDDSet::DoBeforeDelete()
{
    if (ReadOnly || !eAllowedUpdateKinds.testFlag(ukDelete))
        return false;
    if (BeforeDelete && !BeforeDelete(*this))
        return false;
    return true;
}

bool TDDSet::mayStore(AuditKind kind)
{
    // Attaching first lets a dataset with no connection of its own use the main connection's
    // audit.
    attachConnection();
    // A missing connection or audit counts as permission. Only an audit that answers no sets the
    // fixed refusal text in LastError().
    if (!m_connection || !m_connection->audit || m_connection->audit->mayStore(*this, kind))
        return true;
    m_lastError = QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !");
    return false;
}

void TDDSet::writeAudit(AuditKind kind)
{
    // Only a change the database stored is written to the audit log.
    attachConnection();
    // Callers run this only after the database has stored the change. An empty user code writes no
    // audit row even when an audit is attached.
    if (m_connection && m_connection->audit && !m_connection->eUserCode.isEmpty())
        m_connection->audit->recordChange(*this, kind);
}

bool TDDSet::Edit()
{
    if (!Active())
        return false;
    // Already editing or inserting: returns true without running BeforeEdit again, and the edit
    // buffer is kept.
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    // On an empty result, Edit turns into Insert, so its rules (ukInsert, BeforeInsert) apply
    // instead.
    if (IsEmpty())
        return Insert();
    // fetchTo fails when the current row is past the end of the result, so there is no row to
    // edit.
    if (!fetchTo(m_row) || !DoBeforeEdit())
        return false;
    m_buffer = QVector<QVariant>(FieldCount());
    // No field is marked set yet. Until one is, fieldValue and fieldOldValue read the stored row.
    m_set = QVector<bool>(FieldCount(), false);
    m_state = State::Edit;
    m_modified = false;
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
    // Example: with 7 rows read and m_row 10, the row goes in at 7. m_row -1 (before the first
    // row) gives 0.
    const int at = qBound(0, m_row, m_rows.size());
    const int n = FieldCount();
    m_rows.insert(at, QVector<QVariant>(n));
    // Tracks rows this dataset added, to adjust the background count; Cancel and Delete undo it.
    ++m_rowDelta;
    m_row = at;
    m_buffer = QVector<QVariant>(n);
    m_set = QVector<bool>(n, false);
    m_state = State::Insert;
    // Observers learn of the row before the new-record step fills values into it.
    notify([this, at](TDDSetObserver *o) { o->rowInserted(*this, at); });
    DoOnNewRecord();
    // Reset after DoOnNewRecord, so values the new-record step filled in do not make the row count
    // as Modified().
    m_modified = false;
    if (AfterInsert)
        AfterInsert(*this);
    return true;
}

bool TDDSet::Append()
{
    if (!Active() || !checkBrowse())
        return false;
    // Reads the whole result so the new row lands after the true last row, not after the last row
    // read so far.
    fetchTo(INT_MAX - 1);
    m_row = m_rows.size();
    return Insert();
}

void TDDSet::DoOnNewRecord()
{
    // The handler runs first. Numbering and the branch value below override whatever it set in
    // those fields.
    if (OnNewRecord)
        OnNewRecord(*this);
    if (!m_fieldList.empty()) {
        TField *first = m_fieldList.front().get();
        const QString upper = first->FieldName.toUpper();
        const int at = upper.indexOf(QLatin1String("ID"));
        // The first field is numbered only when its upper-cased name ends in "ID" and that is the
        // first "ID" in it. "FISID" gives 3 == 5-2, so it is numbered; "IDNO" gives 0 != 2, so it
        // is not. Auto-increment fields are left for the database.
        if (first->IsData() && !first->IsAutoInc() && IsIntegerType(first->DataType) && at >= 0
            && at == upper.size() - 2)
            setBuffer(0, ToFieldValue(first->DataType, NextId()));
    }
    if (eSubeZorunlu) {
        const int sube = FieldIndex(QStringLiteral("SUBEID"));
        TKorvaneDB *db = resolvedConnection();
        // The branch is filled only if the dataset has a SUBEID field and the connection carries a
        // branch value.
        if (sube >= 0 && db && !db->eSUBEID.isEmpty())
            setBuffer(sube, ToFieldValue(m_fieldList[size_t(sube)]->DataType, db->eSUBEID));
    }
}

bool TDDSet::DoBeforePost()
{
    // Zeroes empty numeric data fields unless eNotSetNumFZero is set. Names containing "ID" are
    // skipped (case-sensitive match), so keys and references stay NULL. Example: an inserted row
    // with an empty TUTAR numeric field posts 0.
    if (!eNotSetNumFZero) {
        for (const auto &f : m_fieldList) {
            // The database numbers auto-increment fields itself; they keep their empty value. An edit
            // leaves the fields it did not touch as they are stored, NULL included.
            if (!f->IsData() || f->IsAutoInc() || !IsNumericType(f->DataType)
                || f->FieldName.contains(QLatin1String("ID")) || !fieldValue(f->m_index).isNull()
                || (m_state == State::Edit && !m_set.value(f->m_index)))
                continue;
            setBuffer(f->m_index, ToFieldValue(f->DataType, 0));
        }
    }
    attachConnection();
    if (eSubeZorunlu && m_connection && !m_connection->eSUBEID.isEmpty()) {
        const int sube = FieldIndex(QStringLiteral("SUBEID"));
        // toLongLong of a NULL is 0, so an empty branch and a zero branch are both replaced.
        if (sube >= 0 && fieldValue(sube).toLongLong() == 0)
            setBuffer(sube, ToFieldValue(m_fieldList[size_t(sube)]->DataType, m_connection->eSUBEID));
    }
    // The handler runs last, so it sees the filled values and can still cancel the post.
    if (BeforePost && !BeforePost(*this))
        return false;
    return true;
}

void TDDSet::loadTableInfo()
{
    if (m_tableInfoLoaded)
        return;
    // Set before the lookup, so a lookup that finds nothing is not repeated on later calls.
    m_tableInfoLoaded = true;
    m_keyFields.clear();
    TKorvaneDB *db = resolvedConnection();
    const QString table = UpdateTableName();
    if (db && !table.isEmpty()) {
        for (const QString &column : db->primaryKeyColumns(table)) {
            const int index = FieldIndex(column);
            if (index < 0) {
                // A key column with no matching field makes the whole key unusable. Example: key
                // (A,B) with only A among the fields falls back to field 0.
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
        // "=?" never matches NULL, so a NULL key value is matched with IS NULL and binds no value.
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
    // Uses m_connection without attaching. Post and Delete attach earlier through mayStore, and a
    // dataset still without one gets "No connection".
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
            // NULL values are left out of the column list so database defaults apply. A row with
            // every value NULL uses DEFAULT VALUES.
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
            const QString identity = db->dialect().lastIdentityQuery();
            // The dialect's identity query is used only when the execute call itself gave no new
            // id.
            if (!newId.isValid() && !identity.isEmpty()) {
                QSqlQuery q(db->database());
                if (q.exec(identity) && q.next())
                    newId = q.value(0);
            }
            // Puts the database's number into the buffer, so Post copies it into the row.
            setBuffer(autoIncField, ToFieldValue(m_fieldList[size_t(autoIncField)]->DataType, newId));
        }
        return true;
    }
    // Edit: only the changed fields, found by the row's key as it was read.
    QStringList sets;
    for (const auto &f : m_fieldList) {
        // Only fields whose value differs from the stored one are written. An edit that changed
        // nothing issues no statement and succeeds.
        if (!f->IsData() || !fieldChanged(f->m_index))
            continue;
        sets << QLatin1Char('[') + f->FieldName + QStringLiteral("]=?");
        values << ToStoredValue(f->DataType, m_buffer.at(f->m_index), kind);
    }
    if (sets.isEmpty())
        return true;
    // The key values are taken from the row as read, so changing a key field still finds the row.
    // They are appended after the SET values, matching the order of the placeholders.
    const QString where = keyCondition(*this, m_rows.at(m_row), &values);
    int affected = 0;
    if (!db->ExecuteBound(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QLatin1Char(','))
                              + QStringLiteral(" WHERE ") + where,
                          values, error, &affected))
        return false;
    // No row matched: another station changed the key or deleted the row since it was read.
    if (affected == 0) {
        *error = QStringLiteral(
            "Row cannot be located for updating. Some values may have been changed since it was last read.");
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
    if (!db->ExecuteBound(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where, values, error,
                          &affected))
        return false;
    if (affected == 0) {
        *error = QStringLiteral(
            "Row cannot be located for deleting. Some values may have been changed since it was last read.");
        return false;
    }
    return true;
}

void TDDSet::leaveEdit()
{
    // Drops the buffer, so values read afterwards come from the stored row.
    m_state = State::Browse;
    m_modified = false;
    m_buffer.clear();
    m_set.clear();
}

bool TDDSet::Post()
{
    // Not editing: there is nothing to post, and that counts as success.
    if (m_state != State::Edit && m_state != State::Insert)
        return true;
    m_lastError.clear();
    // Order matters: the before-post step fills values, then audit permission, then the write
    // guard, then the write, and the audit row only after a successful write. On any failure the
    // state stays Edit or Insert, so the user can correct or cancel.
    if (!DoBeforePost() || !mayStore(m_state == State::Insert ? AuditKind::Insert : AuditKind::Edit))
        return false;
    QString error;
    if (!writeAllowed(*this, m_connection, m_state == State::Insert ? AuditKind::Insert : AuditKind::Edit, &error)) {
        m_lastError = error;
        return false;
    }
    if (!writeRow(&error)) {
        m_lastError = error;
        return false;
    }
    writeAudit(m_state == State::Insert ? AuditKind::Insert : AuditKind::Edit);
    const int row = m_row;
    // The row keeps what is stored now: the values written, in their stored form.
    const DatabaseKind kind = m_connection->kind();
    for (int i = 0; i < m_set.size(); ++i)
        if (m_set.at(i) && (m_state == State::Insert || fieldChanged(i)))
            m_rows[row][i] = ToStoredValue(m_fieldList[size_t(i)]->DataType, m_buffer.at(i), kind);
    // Left before notifying, so observers and AfterPost see Browse state and the stored values.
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
        // The unsaved row exists only in memory, so it is just removed; no statement is run.
        m_rows.remove(row);
        --m_rowDelta;
        notify([this, row](TDDSetObserver *o) { o->rowRemoved(*this, row); });
        // Steps back when the removed row was the last. Example: a row inserted at 5 after 5 rows
        // leaves m_row 5; when fetchTo(5) fails it becomes 4.
        if (!fetchTo(m_row) && m_row > 0)
            --m_row;
    } else {
        // An edit only drops its buffer; the stored row is unchanged, so the view redraws it.
        notify([this, row](TDDSetObserver *o) { o->rowChanged(*this, row); });
    }
    if (AfterCancel)
        AfterCancel(*this);
}

bool TDDSet::Delete()
{
    if (!Active())
        return false;
    // Deleting an unsaved new row is a cancel and reports success.
    if (m_state == State::Insert) {
        Cancel();
        return true;
    }
    if (IsEmpty() || !fetchTo(m_row))
        return false;
    // Pending edits are thrown away, not posted, before the row is deleted.
    if (m_state == State::Edit)
        Cancel();
    m_lastError.clear();
    if (!DoBeforeDelete() || !mayStore(AuditKind::Delete))
        return false;
    QString error;
    attachConnection();
    if (!writeAllowed(*this, m_connection, AuditKind::Delete, &error)) {
        m_lastError = error;
        return false;
    }
    if (!deleteRow(&error)) {
        m_lastError = error;
        return false;
    }
    writeAudit(AuditKind::Delete);
    const int row = m_row;
    m_rows.remove(row);
    --m_rowDelta;
    notify([this, row](TDDSetObserver *o) { o->rowRemoved(*this, row); });
    // Same step back as Cancel when the deleted row was the last one.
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
    // Stays the message text when there is no connection or no fields.
    QString err = QStringLiteral("No connection");
    if (db && !m_fieldList.empty()) {
        const QString name = TableNameFind();
        const QString quoted =
            QStringLiteral("'") + QString(name).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        // Increments the counter first, treating NULL as 0, so the row is locked before it is
        // read.
        const QString update = QStringLiteral("UPDATE SAYACLAR SET SIRANO = ")
            + db->dialect().isNull(QStringLiteral("SIRANO"), QStringLiteral("0"))
            + QStringLiteral(" + 1 WHERE [TABLENAME] = ") + quoted;
        const QString select = QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = ") + quoted;
        const QString maxOf =
            QStringLiteral("SELECT MAX(") + m_fieldList.front()->FieldName + QStringLiteral(") FROM ") + name;
        // Advancing first inside a transaction holds the counter row (the file on SQLite) until the
        // number is read, so two stations never get the same number.
        const bool ownTransaction = !db->InTransaction();
        // Up to five attempts, retried when a new counter row clashes or a commit fails.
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
                // Example: a highest number of 100 returns 101 and stores 102 as the next number.
                // An empty table returns 1 and stores 2.
                result = q.value(0).isNull() ? 1 : q.value(0).toLongLong() + 1;
                // Releases the statement before the next execute, so no read stays open on the
                // connection.
                q.finish();
                if (!db->Execute(QStringLiteral("INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES(") + quoted
                                     + QLatin1Char(',') + QString::number(result + 1) + QLatin1Char(')'),
                                 &err)) {
                    undo();
                    // On the next attempt the update finds the row the other station made.
                    continue;   // another station made the row at the same moment
                }
            } else {
                QSqlQuery q(db->database());
                if (!db->RunQuery(q, select, &err) || !q.next()) {
                    undo();
                    break;
                }
                // The counter holds the next free number. Example: 41 is advanced to 42, read
                // back, and 41 is returned.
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
    // Reached only when no attempt succeeded; the last error is shown in the message and 0 is
    // returned.
    Dialogs().showMessage(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(") + err
                          + QLatin1Char(')'));
    return 0;
}
