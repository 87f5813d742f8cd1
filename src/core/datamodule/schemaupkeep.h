#pragma once
#include <QString>

// Schema upkeep: make sure of a view, table or column once per database, recorded by a flag in CONFIG.

// (Re)creates a view once per version.
void EnsureView(const QString &version, const QString &name, const QString &select, bool dropFirst, bool reportErrors);
// Creates a table once when missing, with primary key and unique index on the key field. The column
// list is SQL Server's ("… ) ON [PRIMARY]"); on SQLite the table comes with the creation script.
void EnsureTable(const QString &table, const QString &keyField, const QString &columns);
// Adds a column once when missing.
void EnsureField(const QString &table, const QString &field, const QString &type);
