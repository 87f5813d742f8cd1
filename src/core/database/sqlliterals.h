#pragma once
#include <QString>

class SqlDialect;

// Literals and conditions pasted into statements; a value never changes what the statement does.

// A text between single quotes, its quotes doubled.
QString SqlQuote(const QString &text);
// A number with a point for its decimals, whatever the locale.
QString SqlFloat(double value);
// "column LIKE 'text%' ESCAPE '\'": the rows whose column begins with text, a "%", "_" or "[" in the
// text meaning itself (both kinds read the escape).
QString SqlStartsWith(const QString &column, const QString &text);
// The condition on SUBEID for the branches of a comma-separated code list, each code quoted; " 1=1 " for none.
QString BranchFilter(const QString &branchList);
// The rows whose comma-bracketed code column holds one of the codes, or is empty, in a dialect.
QString LikeList(const SqlDialect &dialect, const QString &codeList, const QString &column);
