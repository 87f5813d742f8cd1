#pragma once
#include "dataset/tfield.h"

#include <QString>
#include <QStringList>

class TDDSet;

// Schema upkeep: make sure of a view, table or column once per database, recorded by a flag in
// CONFIG. Works on both kinds: SQL Server with the front office's own statements, the SQLite file
// with their equivalents.

// (Re)creates a view once per version.
void EnsureView(const QString &version, const QString &name, const QString &select, bool dropFirst, bool reportErrors);
// On the embedded database: makes the view again when its stored text is not the one given (a file
// made by an older station). Nothing on SQL Server, where the views are the front office's.
void RenewEmbeddedView(const QString &name, const QString &select);
// Creates a table once when missing, with primary key and unique index on the key field. The column
// list is SQL Server's ("… ) ON [PRIMARY]"); on SQLite it is turned into the equivalent.
void EnsureTable(const QString &table, const QString &keyField, const QString &columns);
// Adds a column once when missing.
void EnsureField(const QString &table, const QString &field, const QString &type);

// The designed columns of a table the station makes (the list EnsureTable takes, which registers
// them itself): a table that goes missing later is made again from them.
void RegisterTableDesign(const QString &table, const QString &keyField, const QString &columns);

// Creates the dataset's table when neither a table nor a view of its eTableName exists: with the
// single key column <name>ID when the dataset declares fields, else from the table's designed
// columns; adds the columns of its persistent fields that the table lacks, then opens the dataset.
// False when a column could not be added (error in *error) or the dataset does not open.
bool CreateMissingTable(TDDSet &dataset, QString *error = nullptr);
// Adds the columns of the dataset's persistent fields that its table lacks, then opens the dataset.
// Always false; a statement that fails stops it with the error in *error.
bool AddMissingFields(TDDSet &dataset, QString *error = nullptr);

// The access table ERISIM, the hotel table OTEL with its later columns and USER.USERID, once per
// database (flag "ERISIM Tablosu 1Yaratildi").
void EnsureAccessTables();

// The statement texts of the routines above, per kind.
namespace SchemaSql {
// The column type of a field (empty when the kind has none): SQL Server "NVarChar (40)", "NText",
// "IMAGE", "INTEGER", "FLOAT", "DATETIME", "BIT"; the SQLite file the same kinds in its form.
QString fieldType(FieldType type, int size, DatabaseKind kind);
QStringList ensureView(DatabaseKind kind, const QString &name, const QString &select, bool dropFirst);
// SQL Server: the guarded CREATE TABLE and the key statement; SQLite: CREATE TABLE (with the key as
// primary key) and the unique index.
QStringList ensureTable(DatabaseKind kind, const QString &table, const QString &keyField, const QString &columns);
QString ensureField(DatabaseKind kind, const QString &table, const QString &field, const QString &type);
QStringList createMissingTable(DatabaseKind kind, const QString &name);
// Tests for a view and for a user table of that name (SQL Server: two queries; SQLite: one).
QStringList tableOrViewExists(DatabaseKind kind, const QString &name);
// A column definition written for SQL Server ("[nvarchar] (50) NULL", "int IDENTITY (1, 1) NOT NULL")
// in SQLite's form.
QString sqliteColumnType(const QString &sqlServerType);
}   // namespace SchemaSql
