#pragma once
#include "core/dataset/tddset.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The list re-query of the standard form without its widgets: the form filter, the date and branch
// conditions, the row cap and the re-open only when a condition changed.

// The form filter: the grid's, the date bar's and the tab's conditions, the non-empty ones joined by
// " AND ".
QString ComposeFormFilter(const QString &gridFilterSql, const QString &dateRangeSql, const QString &tabFilterSql);

// "(" + field + " BETWEEN " + first + " AND " + last + ")" with the date literals of the main
// connection; empty when the field is empty or a date is missing.
QString DateRangeCondition(const QString &dateField, const QDate &first, const QDate &last);

// The branch condition of a list whose dataset has the columns "fields". The columns KSKODU and SKODU
// hold code lists (LikeList), SUBEKODU and SUBEID a branch (BranchFilter; SUBEID only with
// subeZorunlu). The box's codes apply while the box is shown; the user's own list always narrows the
// result (joined by AND, the earlier part bracketed so that its ORs cannot widen it).
struct BranchConditionInput {
    QStringList fields;
    bool subeZorunlu = false;
    bool boxVisible = false;
    QString boxCodes;
    QString userCodes;
};
QString BranchCondition(const BranchConditionInput &input);

// The column names the branch condition looks at: the dataset's fields when it has any, otherwise the
// columns of its table as the database reports them.
QStringList ListColumnNames(TDDSet &dataset);

// Steps of the re-query after the conditions are known: the row cap (lifted by any filter), storing
// the conditions and re-opening only when they changed, and opening a closed dataset.
struct ListRefreshOutcome {
    bool reopened = false;   // the conditions changed and the dataset was re-opened
    bool opened = false;   // the dataset was closed and has been opened
    bool failed = false;   // it is not open afterwards
    QString error;   // the dataset's error text when it failed
};
ListRefreshOutcome RefreshListDataSet(TDDSet &dataset, const QString &formFilter, const QString &branchCondition,
                                      const QString &maxRecords);
