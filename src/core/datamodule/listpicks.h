#pragma once
#include <QString>

// Ticking codes in a check list: the answer is a comma-framed list of codes (",A,B,").

// Lets the person tick branches (their own, or all when they have none); the new comma list.
QString PickBranches(const QString &currentList);
// Lets the person tick rows of a query ("code name"); the new comma list of codes, or the old one.
QString PickFromList(const QString &sql, const QString &currentList);
