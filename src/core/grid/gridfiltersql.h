#pragma once
#include "core/grid/gridfilter.h"

class SqlDialect;

struct GridFilterSqlOptions {
    // The dialect of the list's connection; null: the main connection's kind (SqlDate and friends).
    const SqlDialect *dialect = nullptr;
    QChar wildcard = QLatin1Char('%');
    QStringList dateFormats;   // empty: DefaultGridDateFormats()
};

struct GridFilterSqlResult {
    QString sql;   // the condition; empty when there is none
    QString error;   // a value or field that cannot be written; sql is then empty
    bool ok() const { return error.isEmpty(); }
};

// The grid filter as an SQL condition (the form's GridFilterSql). Every value is a literal (quoted,
// or a checked number), every column a known field of "fields"; a value that does not fit its field
// (a date typed in a wrong form, a word in a number column) or an unknown field gives an error and no
// condition, so the list is not re-queried with a different meaning.
GridFilterSqlResult GridFilterToSql(const GridFilterList &root, const GridFieldSet &fields,
                                    const GridFilterSqlOptions &options = GridFilterSqlOptions());

// The ORDER BY text of the sorted columns: data fields only, in sort order, "," between them and
// " DESC" after descending ones. Empty when no sorted column is a data field (the caller then keeps
// its previous order).
QString GridSortToSql(const GridSortColumns &sort, const GridFieldSet &fields);
