#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// A small SQL lexer by SQL Server's rules, for the fuzz programs' checks: 'text' with '' inside,
// "name" with "" inside, [name] with ]] inside, -- and /* */ comments (nested, as SQL Server has them).
struct SqlToken {
    enum Kind { Space, Word, Number, String, QuotedName, BracketName, LineComment, BlockComment, Symbol };
    Kind kind = Symbol;
    int position = 0;
    QString text;   // as written
    QString value;   // strings and names without their quotes and escapes
    bool terminated = true;   // false: a string, name or block comment the text ends inside
};

QVector<SqlToken> LexSql(const QString &sql);

// The values of the complete string literals, in order.
QStringList SqlStringLiterals(const QVector<SqlToken> &tokens);

// The tokens as a readable list (for failure reports).
QString DescribeTokens(const QVector<SqlToken> &tokens);
