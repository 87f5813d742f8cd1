#pragma once
#include <QString>

// Writes one operation row into LOG on the main connection (the program date's creation, a
// statement run from the report designer). Every value is quoted.
void WriteLog(const QString &table, const QString &recordKey, const QString &operation, const QString &change);
