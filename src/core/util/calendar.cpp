/*
 * Computes first and last days of months and years, and formats dates as dd.MM.yyyy and times as
 * HH:mm:ss.
 */
#include "core/util/calendar.h"

QDate MonthStart(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}
QDate YearStart(const QDate &date)
{
    return QDate(date.year(), 1, 1);
}
QDate YearEnd(const QDate &date)
{
    return QDate(date.year(), 12, 31);
}

QDate MonthEnd(const QDate &date)
{
    // Indexed by month minus one; February is raised to 29 in leap years.
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int days = lengths[date.month() - 1];
    if (date.month() == 2 && QDate::isLeapYear(date.year()))
        days = 29;
    return QDate(date.year(), date.month(), days);
}

QString ShortDateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}
QString TimeText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}
