#pragma once
#include <QString>
#include <QStringList>

// A filter typed for a headless export is one condition on the listed table's own columns: column
// names, literals, comparisons, AND/OR/NOT, LIKE, IN, BETWEEN, IS NULL and a few plain functions.
// Anything that could read elsewhere (a sub-query, another table, a qualified name, an unknown
// function, a statement separator, a comment) is refused, as is a secret column, so that the number
// of rows or an error cannot tell what the list does not show. False with the reason.
bool CheckExportFilter(const QString &filter, const QStringList &columns, QString *error);
