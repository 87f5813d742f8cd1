/*
 * Checks the month and year bounds of dates, including month end in February of a common year, a
 * leap year and the century leap year 2000, a date already on the month's last day, and December.
 */
#include "testhome.h"

#include "core/util/calendar.h"

TEST(Calendar, MonthAndYearBounds)
{
    EXPECT_EQ(MonthStart(QDate(2026, 3, 17)), QDate(2026, 3, 1));
    EXPECT_EQ(YearStart(QDate(2026, 3, 17)), QDate(2026, 1, 1));
    EXPECT_EQ(YearEnd(QDate(2026, 3, 17)), QDate(2026, 12, 31));
    EXPECT_EQ(MonthEnd(QDate(2026, 2, 3)), QDate(2026, 2, 28));
    EXPECT_EQ(MonthEnd(QDate(2024, 2, 3)), QDate(2024, 2, 29));
    EXPECT_EQ(MonthEnd(QDate(2000, 2, 1)), QDate(2000, 2, 29));
    EXPECT_EQ(MonthEnd(QDate(2026, 4, 30)), QDate(2026, 4, 30));
    EXPECT_EQ(MonthEnd(QDate(2026, 12, 1)), QDate(2026, 12, 31));
}
