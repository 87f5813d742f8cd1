#pragma once
#include <QString>

class SqlDialect;
class TKorvaneDB;

// The counters of SAYACLAR: numbers handed out once each.

// The statements of the counter, in a dialect.
struct CounterStatements {
    QString update;   // advances the counter (an empty SIRANO counts as 0)
    QString insert;   // makes a new counter that has handed out 1
    QString select;   // reads SIRANO
};
// The three statements of the counter called name, its name quoted.
CounterStatements CounterStatementsFor(const SqlDialect &dialect, const QString &name);

// The next number of a counter of SAYACLAR (on the main connection unless one is given); hands out
// each number once, also with several stations. When the counter cannot be read the failure is
// reported and the day number of today comes back, with "ok" false: that number was handed out by
// nobody and is no counter value.
qint64 NextCounter(const QString &name, TKorvaneDB *connection = nullptr, bool *ok = nullptr);
