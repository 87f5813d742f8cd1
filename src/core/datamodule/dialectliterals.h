#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

class SqlDialect;

// Literals in the dialect of the main connection's kind (the settings' kind while no data module is
// loaded).
const SqlDialect &currentDialect();

// A date (its day only), a date with its time, and a time in the caller's Delphi-style format.
QString SqlDate(const QDate &date);
inline QString SqlDate(const QDateTime &value)
{
    return SqlDate(value.date());
}
QString SqlDateTime(const QDateTime &value);
QString SqlTime(const QString &format, const QDateTime &value);
// The rows whose comma-bracketed code column holds one of the codes, or is empty.
QString LikeList(const QString &codeList, const QString &column);
