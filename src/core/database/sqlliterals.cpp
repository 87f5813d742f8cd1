#include "core/database/sqlliterals.h"
#include "core/database/sqldialect.h"

#include <QStringList>

// Example: it's becomes 'it''s'. An empty text gives '' and never NULL.
QString SqlQuote(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString SqlFloat(double value)
{
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

// Example: text 10_% gives the pattern 10\_\%% and so matches only texts that begin with those
// three characters. The backslash is escaped as well, so the escape character itself stays
// literal. "[" is escaped for SQL Server's bracket classes.
QString SqlStartsWith(const QString &column, const QString &text)
{
    QString pattern;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return column + QStringLiteral(" LIKE ") + SqlQuote(pattern + QLatin1Char('%')) + QStringLiteral(" ESCAPE '\\'");
}

// A leading and a trailing comma are dropped, so ",A,B," gives 'A','B'. A list that is empty after
// this gives an always-true condition, which means no branch filter.
QString BranchFilter(const QString &branchList)
{
    QString list = branchList;
    if (list.startsWith(QLatin1Char(',')))
        list.remove(0, 1);
    if (list.endsWith(QLatin1Char(',')))
        list.chop(1);
    if (list.isEmpty())
        return QStringLiteral(" 1=1 ");
    // Each code quoted on its own, so a code cannot change the statement.
    QStringList quoted;
    for (const QString &c : list.split(QLatin1Char(',')))
        quoted << SqlQuote(c);
    return QStringLiteral(" (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN (") + quoted.join(QLatin1Char(','))
        + QStringLiteral(") )) ");
}

// Each code becomes column LIKE '%,code,%', which needs the column to hold its codes between
// commas, such as ",01,02,". The final fallback='' test also admits rows whose column is NULL or
// empty. An empty list gives an empty string and no condition.
QString LikeList(const SqlDialect &dialect, const QString &codeList, const QString &column)
{
    if (codeList.isEmpty())
        return QString();
    QStringList conditions;
    for (const QString &code : codeList.split(QLatin1Char(','), Qt::SkipEmptyParts))
        conditions << QLatin1Char('(') + column + QStringLiteral(" LIKE ")
                + SqlQuote(QStringLiteral("%,") + code + QStringLiteral(",%")) + QLatin1Char(')');
    QString out = conditions.join(QStringLiteral(" OR "));
    if (!out.isEmpty())
        out += QStringLiteral(" OR ");
    out += QLatin1Char(' ') + dialect.isNull(column, QStringLiteral("''")) + QStringLiteral("=''");
    return out;
}
