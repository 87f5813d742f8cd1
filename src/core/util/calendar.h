#pragma once
#include <QDate>
#include <QString>
#include <QTime>

// Days of the calendar and the workstation's date and time texts.

// The first and last day of a date's month and year.
QDate MonthStart(const QDate &date);
QDate MonthEnd(const QDate &date);
QDate YearStart(const QDate &date);
QDate YearEnd(const QDate &date);

// The workstation's short date text, as the error log's sections and file names use it, and the
// time text of its lines.
QString ShortDateText(const QDate &date);
QString TimeText(const QTime &time);
