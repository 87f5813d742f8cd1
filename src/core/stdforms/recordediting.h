#pragma once
#include "core/database/databasekind.h"
#include "core/dataset/tddset.h"

#include <QString>
#include <QVariant>
#include <QVector>

class TKorvaneDB;

// Record editing rules of the standard form that need no widget.

// The clone buffer: the current record's values, at most 256 of them (fields after the 256th are
// not copied).
constexpr int CloneBufferSize = 256;
QVector<QVariant> CopyCloneBuffer(TDDSet &dataset);
// Whether a cloned value is left out of the new record: calculated and lookup fields, null values,
// the field "ID", names containing "OTOID", auto-increment fields, and a first field whose name
// contains "ID".
bool CloneSkipsField(const TField &field, int position, const QVariant &value);
// Writes the buffer into the new record (the dataset is inserting); returns the fields written.
int ApplyCloneBuffer(TDDSet &dataset, const QVector<QVariant> &buffer);

// The current record's values as they are now (a new record's, right after it was added), to tell
// later whether anyone typed into it.
QVector<QVariant> RecordValues(TDDSet &dataset);
// Whether the current record still holds those values. An empty text where there was no value is no
// change: an editor left without typing hands its empty text to its field.
bool RecordUntouched(TDDSet &dataset, const QVector<QVariant> &values);

// The first field of the required-field list ("AD,SOYAD,") whose value is null or empty; names the
// dataset lacks are skipped. Empty when every required field holds a value.
QString FirstMissingRequiredField(TDDSet &dataset, const QString &requiredFields);
// The message for a missing required field (translated).
QString RequiredFieldMessage(const QString &displayLabel);

// The delete question for a number of selected rows (translated).
QString DeleteQuestion(int count);

// The message a failed delete shows. On SQL Server a conflict with a foreign key ("DELETE statement
// conflicted with COLUMN REFERENCE constraint") names the related table taken from the error text;
// on the file database a failed foreign key names the related table when "relatedTable" is known.
// Any other error keeps the database's text.
QString DeleteErrorText(DatabaseKind kind, const QString &error, const QString &relatedTable = QString());
// The message a failed delete of the dataset's current row shows, the related table looked up where
// the error does not name it.
QString deleteFailureText(TDDSet &dataset, const QString &error);
// True for the file database's foreign key failure.
bool IsSqliteForeignKeyError(const QString &error);
// The table whose rows still refer to the row with those key values of "table" (file database);
// empty when none can be found.
QString SqliteReferencingTable(TKorvaneDB &db, const QString &table, TDDSet &dataset);
