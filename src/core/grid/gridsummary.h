#pragma once
#include "core/grid/gridfield.h"

#include <QString>
#include <QVariant>

// Footer and group-footer summaries of a column.
enum class GridSummaryKind { None, Sum, Count, Min, Max, Average };

// Orders two cell values: nulls first, numbers by value, dates and times by time, texts by the
// locale's collation. Negative, zero or positive.
int CompareGridValues(const QVariant &a, const QVariant &b);

// Collects the values of one column and gives its summary.
class GridSummaryAccumulator
{
public:
    explicit GridSummaryAccumulator(GridSummaryKind kind = GridSummaryKind::None) : m_kind(kind) {}
    void add(const QVariant &value);
    // Null when nothing was counted (Count gives 0).
    QVariant result() const;
    GridSummaryKind kind() const { return m_kind; }

private:
    GridSummaryKind m_kind;
    int m_count = 0;
    double m_sum = 0;
    bool m_allIntegers = true;
    QVariant m_min, m_max;
};

// The summary as the footer shows it: counts and integer sums without decimals, other sums and
// averages with two, minimum and maximum as the value reads (dates "dd.MM.yyyy").
QString GridSummaryText(GridSummaryKind kind, const QVariant &result);
