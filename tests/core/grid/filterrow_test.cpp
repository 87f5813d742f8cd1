/*
 * Tests the grid's filter text in both directions: ParseFilterRowText reads what is typed into a
 * filter row into one GridFilterItem according to the field's kind, and FilterRowTextOf writes it
 * back so it parses to the same item. GridFilterText renders a whole filter tree in words, using
 * captions where given. GridSummaryAccumulator gathers values for one summary kind, and
 * GridSummaryText formats the result.
 */
#include "testhome.h"

#include "core/grid/gridfilter.h"
#include "core/grid/gridsummary.h"

#include <QTime>

using Op = GridFilterOperator;

namespace {

// The kind and display format decide how text is parsed; the name is what parsed items must carry.
GridField field(GridFieldKind kind, const char *format = "")
{
    GridField f;
    f.name = "F";
    f.caption = "Alan";
    f.kind = kind;
    f.displayFormat = format;
    return f;
}

}   // namespace

TEST(FilterRowText, ParsesOperatorsRangesAndNullTestsByFieldKind)
{
    struct Case {
        GridField field;
        const char *text;
        Op op;
        // Parsed values are typed by kind: qlonglong for integers, double for floats and currency,
        // QDate for dates, QTime under an HH:MM format, and bool for booleans.
        QVariant value, value2;
        const char *error;   // null: parses
    } cases[] = {
        {field(GridFieldKind::Text), "abc", Op::Equal, "abc", {}, nullptr},
        {field(GridFieldKind::Text), "  <>abc ", Op::NotEqual, "abc", {}, nullptr},
        {field(GridFieldKind::Text), ">= b", Op::GreaterEqual, "b", {}, nullptr},
        {field(GridFieldKind::Text), "<b", Op::Less, "b", {}, nullptr},
        {field(GridFieldKind::Text), "a..c", Op::Between, "a", "c", nullptr},
        {field(GridFieldKind::Text), "LIKE a%b", Op::Like, "a%b", {}, nullptr},
        {field(GridFieldKind::Text), "not like a", Op::NotLike, "a", {}, nullptr},
        {field(GridFieldKind::Text), "=", Op::IsNull, {}, {}, nullptr},
        {field(GridFieldKind::Text), "<>", Op::IsNotNull, {}, {}, nullptr},
        {field(GridFieldKind::Text), "..x", Op::Equal, "..x", {}, nullptr},
        {field(GridFieldKind::Text), "<", Op::Equal, {}, {}, "'<' needs a value"},
        {field(GridFieldKind::Integer), "5", Op::Equal, qlonglong(5), {}, nullptr},
        {field(GridFieldKind::Integer), "1..10", Op::Between, qlonglong(1), qlonglong(10), nullptr},
        {field(GridFieldKind::Integer), "x", Op::Equal, {}, {}, "'x' is not a valid integer value"},
        {field(GridFieldKind::Float), "12,5", Op::Equal, 12.5, {}, nullptr},
        {field(GridFieldKind::Currency), ">1.234,5", Op::Greater, 1234.5, {}, nullptr},
        {field(GridFieldKind::Float), "1,5..2,5", Op::Between, 1.5, 2.5, nullptr},
        {field(GridFieldKind::Date), "01.06.2010..30.06.2010", Op::Between, QDate(2010, 6, 1), QDate(2010, 6, 30),
         nullptr},
        {field(GridFieldKind::Date), "1.6.10", Op::Equal, QDate(2010, 6, 1), {}, nullptr},
        {field(GridFieldKind::DateTime), ">2010-06-15", Op::Greater, QDate(2010, 6, 15), {}, nullptr},
        {field(GridFieldKind::Date), "31.02.2010", Op::Equal, {}, {}, "'31.02.2010' is not a valid date"},
        {field(GridFieldKind::Date), "15/06/2010", Op::Equal, QDate(2010, 6, 15), {}, nullptr},
        {field(GridFieldKind::DateTime, "HH:MM"), "14:30", Op::Equal, QTime(14, 30), {}, nullptr},
        {field(GridFieldKind::DateTime, "HH:MM"), "9:00..12:00", Op::Between, QTime(9, 0), QTime(12, 0), nullptr},
        {field(GridFieldKind::Boolean), "True", Op::Equal, true, {}, nullptr},
        {field(GridFieldKind::Boolean), "0", Op::Equal, false, {}, nullptr},
    };
    // Operators may have spaces around them. '..' splits a range, but '..x', with nothing before
    // the dots, is plain text. '=' or '<>' alone tests for null, while '<' alone is an error.
    // Numbers take a comma decimal and dot thousands, so '>1.234,5' gives 1234.5.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        GridFilterItem item;
        QString error;
        const bool ok = ParseFilterRowText(QString::fromUtf8(c.text), c.field, &item, &error);
        // For failing text only the message is checked; the case's op and values are not used.
        if (c.error) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, QString::fromUtf8(c.error));
            continue;
        }
        ASSERT_TRUE(ok) << error.toStdString();
        EXPECT_EQ(item.field, "F");
        EXPECT_EQ(int(item.op), int(c.op));
        EXPECT_EQ(item.value, c.value);
        EXPECT_EQ(item.value2, c.value2);
        // What the filter row shows for the item reads back as the same item.
        GridFilterItem again;
        // Round trip: the written text must parse back to an equal item.
        ASSERT_TRUE(ParseFilterRowText(FilterRowTextOf(item), c.field, &again, &error))
            << FilterRowTextOf(item).toStdString();
        EXPECT_EQ(again, item);
    }
    GridFilterItem item;
    QString error = "old";
    // Blank text returns false but clears error, so callers tell "no filter" from a bad one by the
    // error.
    EXPECT_FALSE(ParseFilterRowText("   ", field(GridFieldKind::Text), &item, &error));
    EXPECT_TRUE(error.isEmpty()) << "empty text is no filter, not an error";
}

TEST(FilterBoxText, ShowsTheTreeWithCaptions)
{
    GridFieldSet fields;
    GridField name = field(GridFieldKind::Text);
    name.name = "ADI";
    name.caption = QString::fromUtf8("Misafir Adı");
    fields.add(name);
    GridField room = field(GridFieldKind::Integer);
    room.name = "ODANO";
    room.caption = "Oda No";
    fields.add(room);
    GridField day = field(GridFieldKind::Date);
    day.name = "TARIH";
    // With no caption, the field name TARIH is shown.
    day.caption = "";
    fields.add(day);

    GridFilterList inner(GridBoolOperator::NotOr);
    inner.add(GridFilterItem::make("ODANO", Op::Equal, 5)).add(GridFilterItem::make("ODANO", Op::IsNull));
    GridFilterList root;
    // Equal on text renders as like with a trailing %, a NotOr list as not (… or …), IsNull as "is
    // blank", and dates day first.
    root.add(GridFilterItem::make("ADI", Op::Equal, "Ay")).add(inner);
    root.add(GridFilterItem::make("TARIH", Op::Between, QDate(2010, 6, 1), QDate(2010, 6, 30)));
    EXPECT_EQ(GridFilterText(root, fields),
              QString::fromUtf8("Misafir Adı like 'Ay%' and not (Oda No = 5 or Oda No is blank) and TARIH between "
                                "01.06.2010 and 30.06.2010"));
    // NotAnd on the root wraps the whole text in not (…).
    root.op = GridBoolOperator::NotAnd;
    EXPECT_TRUE(GridFilterText(root, fields).startsWith("not (Misafir"));
    EXPECT_EQ(GridFilterText(GridFilterList(), fields), "");
    // An empty sublist adds nothing, leaving the list empty.
    EXPECT_TRUE(GridFilterList().add(GridFilterList(GridBoolOperator::Or)).isEmpty());
}

TEST(GridSummary, SumCountMinMaxAverage)
{
    struct Case {
        GridSummaryKind kind;
        QVariantList values;
        const char *text;
    } cases[] = {
        {GridSummaryKind::Sum, {1, 2.5, QVariant(), 4}, "7.50"},
        {GridSummaryKind::Sum, {qlonglong(1), 2, 3}, "6"},
        {GridSummaryKind::Sum, {}, ""},
        {GridSummaryKind::Count, {1, QVariant(), "x"}, "2"},
        {GridSummaryKind::Count, {}, "0"},
        {GridSummaryKind::Min, {3, 1.5, QVariant(), 2}, "1.5"},
        {GridSummaryKind::Max, {3, 10, 2}, "10"},
        {GridSummaryKind::Max, {"Ali", "Zeynep", "Ayşe"}, "Zeynep"},
        {GridSummaryKind::Min, {QDate(2010, 6, 2), QDate(2010, 5, 31)}, "31.05.2010"},
        {GridSummaryKind::Average, {1, 2, QVariant(), 4}, "2.33"},
        {GridSummaryKind::Average, {"12.5", "x", 7.5}, "10.00"},
    };
    // Nulls are skipped. Sums show '7.50' or a plain '6', and an empty sum shows nothing while an
    // empty count shows 0. Average of 1, 2 and 4 is 7/3, shown as 2.33; "12.5" counts as a number
    // while "x" is skipped, giving (12.5+7.5)/2 = 10.00.
    for (const Case &c : cases) {
        GridSummaryAccumulator acc(c.kind);
        for (const QVariant &v : c.values)
            acc.add(v);
        EXPECT_EQ(GridSummaryText(c.kind, acc.result()), QString::fromUtf8(c.text)) << int(c.kind);
    }
    // A null sorts before any number, and dates compare as dates.
    EXPECT_LT(CompareGridValues(QVariant(), 0), 0);
    EXPECT_LT(CompareGridValues(9, 10), 0) << "numbers by value, not as text";
    EXPECT_GT(CompareGridValues(QDate(2010, 6, 2), QDate(2010, 5, 31)), 0);
}
