#pragma once
#include "core/dataset/datasetaudit.h"

#include <QString>

class TDDSet;
class TKorvaneDB;

// Writes one operation row into LOG on the main connection (the program date's creation, a
// statement run from the report designer). Every value is quoted.
void WriteLog(const QString &table, const QString &recordKey, const QString &operation, const QString &change);

// The audit rows a dataset writes after it stored an insert, a change or a delete.

struct AuditRow {
    QString operation;   // "EKLE", "YENILE", "SIL"
    QString table;   // first 15 characters of the dataset's table
    QString recordKey;   // first 25 characters of the first field's text
    QString change;   // DEGISIKLIK
    QString content;   // ICERIK1: one line per field, each ended by a carriage return
    bool changed = true;   // false for an edit that changed nothing (no row is written)
};

// The row for the dataset's current record. The password field SIFRESI never appears in it.
AuditRow ComposeAuditRow(TDDSet &dataset, AuditKind kind);
// The INSERT INTO LOG statement of an audit row on a connection (its dialect's date literal),
// every value quoted.
QString AuditInsertStatement(const AuditRow &row, const TKorvaneDB &connection, const QString &user);
// Writes the audit row on the dataset's connection; a failure is shown and does not stop the change.
void WriteAuditRow(TDDSet &dataset, AuditKind kind);

// The audit log as the data module installs it on its connections.
class AuditLogWriter : public DataSetAudit
{
public:
    // A change of a stored script, design or menu command needs the system password.
    bool mayStore(TDDSet &dataset, AuditKind kind) override;
    void recordChange(TDDSet &dataset, AuditKind kind) override { WriteAuditRow(dataset, kind); }
};

// Field values keep their line breaks inside the one-line-per-field content: a line feed is kept as
// U+2028 and a carriage return as U+2029, and turned back when a record is restored.
QString EncodeAuditValue(const QString &value);
QString DecodeAuditValue(const QString &value);

// "Silinen Kayıdı Geri Al": puts a deleted record back into its table from its audit row (operation
// "SIL"), showing the outcome. True when the record was inserted.
bool RestoreDeletedRecord(const QString &operation, const QString &table, const QString &content);
// The same for the LOG row with that number.
bool RestoreDeletedLogRow(int logId);

// The SQL that a LOG row of operation "SQL" hands to the report designer (its double quotes turned
// back into single quotes); empty for any other row.
QString LogSqlForDesigner(const QString &operation, const QString &content);
