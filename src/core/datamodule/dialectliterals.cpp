/*
 * Renders dates, times and code-list filters as SQL text in the dialect of the current database,
 * forwarding each call to the SqlDialect chosen by currentDialect.
 */
#include "core/datamodule/dialectliterals.h"
#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/routinedatasets.h"
#include "core/database/sqldialect.h"
#include "core/database/sqlliterals.h"
#include "core/database/tkorvanedb.h"

const SqlDialect &currentDialect()
{
    const SqlRoutineDatasets *main = SqlRoutineDatasets::current();
    // Prefers the live connection's dialect. With no routine datasets, or no DB on them, the
    // dialect comes from the kind in the connection settings.
    return main && main->DB ? main->DB->dialect() : SqlDialect::forKind(CurrentConnectionSettings().kind);
}

QString SqlDate(const QDate &date)
{
    return currentDialect().dateLiteral(date);
}
QString SqlDateTime(const QDateTime &value)
{
    return currentDialect().dateTimeLiteral(value);
}
QString SqlTime(const QString &format, const QDateTime &value)
{
    return currentDialect().timeLiteral(format, value);
}

QString LikeList(const QString &codeList, const QString &column)
{
    return LikeList(currentDialect(), codeList, column);
}
