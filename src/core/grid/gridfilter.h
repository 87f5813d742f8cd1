#pragma once
#include "core/grid/gridfield.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// The grid's filter criteria: a root list of items and nested lists joined by a boolean operator.
// The grid never filters rows itself; the form translates the tree into SQL (gridfiltersql.h).

enum class GridFilterOperator {
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Like,
    NotLike,
    Between,
    NotBetween,
    InList,
    NotInList,
    IsNull,
    IsNotNull
};

// The operator's filter text: "=", "<>", "<", "<=", ">", ">=", "LIKE", "NOT LIKE", "BETWEEN",
// "NOT BETWEEN", "IN", "NOT IN"; the null tests are "=" and "<>".
QString GridOperatorText(GridFilterOperator op);
bool IsNullTest(GridFilterOperator op);
bool IsRangeOperator(GridFilterOperator op);
bool IsListOperator(GridFilterOperator op);

enum class GridBoolOperator { And, Or, NotAnd, NotOr };

struct GridFilterItem {
    QString field;
    GridFilterOperator op = GridFilterOperator::Equal;
    QVariant value;   // a single value, or the range start
    QVariant value2;   // the range end
    QVariantList values;   // the values of IN / NOT IN

    static GridFilterItem make(const QString &field, GridFilterOperator op, const QVariant &value = QVariant(),
                               const QVariant &value2 = QVariant());
    bool operator==(const GridFilterItem &o) const;
    bool operator!=(const GridFilterItem &o) const { return !(*this == o); }
};

struct GridFilterList;

// One entry of a list: an item, or (when list is set) a nested list.
struct GridFilterNode {
    GridFilterItem item;
    std::shared_ptr<const GridFilterList> list;
    bool isList() const { return bool(list); }
};

struct GridFilterList {
    GridBoolOperator op = GridBoolOperator::And;
    QVector<GridFilterNode> nodes;
    bool active = true;   // the root's switch: an inactive filter gives no condition

    GridFilterList() = default;
    explicit GridFilterList(GridBoolOperator o) : op(o) {}
    GridFilterList &add(const GridFilterItem &item);
    GridFilterList &add(const GridFilterList &list);
    // No items anywhere below.
    bool isEmpty() const;
    bool operator==(const GridFilterList &o) const;
    bool operator!=(const GridFilterList &o) const { return !(*this == o); }
};

struct GridSortColumn {
    QString field;
    bool descending = false;
    bool operator==(const GridSortColumn &o) const { return field == o.field && descending == o.descending; }
};
using GridSortColumns = QVector<GridSortColumn>;

Q_DECLARE_METATYPE(GridFilterList)
Q_DECLARE_METATYPE(GridSortColumns)

// The longest filter value accepted (longer texts cannot match any column of the station).
constexpr int MaxGridFilterValueLength = 4000;

// Dates a person may type: the day first with "." or "/", or ISO.
QStringList DefaultGridDateFormats();

// Converts a value (often the text a person typed) to the field's kind: texts stay texts, integers
// become qlonglong, floats double (either "," or "." as decimal mark), booleans bool, dates QDate,
// times of day ("HH:MM" fields) QTime. A null value stays null. False with the conversion error.
bool ConvertGridValue(const QVariant &value, const GridField &field, QVariant *out, QString *error,
                      const QStringList &dateFormats = QStringList());

// Parses a filter-row cell. The forms (blanks around operators are allowed):
//   abc          "=" abc (a text becomes a prefix search)
//   =abc  <>abc  <abc  <=abc  >abc  >=abc
//   a..b         BETWEEN a AND b
//   like a%b     LIKE
//   =            is blank (null);  <>  is not blank
// Values are checked against the field's kind. Empty text gives no item (false, empty error).
bool ParseFilterRowText(const QString &text, const GridField &field, GridFilterItem *item, QString *error,
                        const QStringList &dateFormats = QStringList());

// What the filter row shows for an item (the inverse of ParseFilterRowText for its forms).
QString FilterRowTextOf(const GridFilterItem &item);

// The tree as a person reads it in the filter box, with column captions, e.g.
// "Misafir Adı like 'abc' and (Oda No = 5 or Oda No is blank)". Empty for an empty tree.
QString GridFilterText(const GridFilterList &root, const GridFieldSet &fields);
