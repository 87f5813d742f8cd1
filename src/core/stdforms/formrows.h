#pragma once
#include <QString>

// Registry rows of FORMLAR that the form openers read.
namespace FormRows {
// True when FORMLAR has a row for the form.
bool exists(const QString &formName);
// The class that opens a registry name: CLASSNAME, or "T" + FORMADI when it is empty; empty when
// the name has no row.
QString classOf(const QString &formName);
// The statement of classOf in the dialect of the main connection.
QString classStatement(const QString &formName);
// The list dataset of a plain form from the row (ETABLENAME, EFILTER, ECOLUMNS, EORDER).
struct ListSource {
    bool found = false;
    QString tableName, filter, columns, order;
};
ListSource listSource(const QString &formName);
}   // namespace FormRows
