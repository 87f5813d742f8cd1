/*
 * Produces SQL text for two database kinds, SQL Server and SQLite, behind one SqlDialect
 * interface; forKind hands out one static instance per kind. Each dialect writes literals,
 * functions, row limits and table-design statements in its own syntax. The SQLite dialect also
 * rewrites statements composed in SQL Server syntax (ISNULL, DATEADD and kin, N'…' prefixes, the
 * dbo schema, UPDATE…FROM, TOP) into SQLite's. The rewrite and several helpers share opaqueEnd,
 * which skips quoted values, quoted or bracketed names and comments, so that only code is changed.
 * ParseSqlDateTime reads back the date-time values either database returns.
 */
#include "core/database/sqldialect.h"

#include <QRegularExpression>
#include <QVariant>

// A Delphi date-time format ("HH:MM:SS", "hh:nn", "dd.mm.yyyy") in Qt's notation: "mm" right after an
// hour means minutes, "nn" is always minutes.
QString DelphiFormatToQt(const QString &format)
{
    QString out;
    // Set by an hour run so that a following "m" run reads as minutes; separators such as ':' and
    // seconds leave it set, so "hh:mm:ss" gives "HH:mm:ss" while "dd.mm.yyyy" gives "dd.MM.yyyy".
    bool afterHour = false;
    int i = 0;
    while (i < format.size()) {
        // Letters are compared in lower case and a whole run of one letter is handled at once, so
        // "Hh" counts as one two-letter run.
        const QChar c = format.at(i).toLower();
        int run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c)
            ++run;
        const QString token(run, c);
        if (c == QLatin1Char('h')) {
            // Any hour run of two or more gives "HH": "hhh" also becomes "HH".
            out += run >= 2 ? QStringLiteral("HH") : QStringLiteral("H");
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            out += run >= 2 ? QStringLiteral("mm") : QStringLiteral("m");
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            // Month runs keep their length in upper case ("mmm" gives "MMM"); minute runs shrink
            // to "mm" or "m".
            out += afterHour ? (run >= 2 ? QStringLiteral("mm") : QStringLiteral("m"))
                             : (run >= 2 ? QString(run, QLatin1Char('M')) : QStringLiteral("M"));
            afterHour = false;
        } else if (c == QLatin1Char('s') || c == QLatin1Char('d') || c == QLatin1Char('y') || c == QLatin1Char('z')) {
            // The lower-cased run is copied at full length, so "DD" becomes "dd".
            out += token;
            if (c != QLatin1Char('s'))
                afterHour = false;
        } else {
            // Separators and any other characters are copied unchanged, in their original case.
            out += format.mid(i, run);
        }
        i += run;
    }
    return out;
}

namespace {

// A text value as a literal.
QString quoted(const QString &text)
{
    // Each apostrophe is doubled before the value is wrapped, so it's becomes 'it''s'; no other
    // character is changed.
    QString s = text;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// The column types both kinds write alike.
QString commonColumnType(ColumnType type)
{
    // Text, Memo and Binary give empty text, so each dialect must handle those three itself before
    // falling back here.
    switch (type) {
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::Float:
        return QStringLiteral("FLOAT");
    case ColumnType::DateTime:
        return QStringLiteral("DATETIME");
    case ColumnType::Bit:
        return QStringLiteral("BIT");
    case ColumnType::Text:
    case ColumnType::Memo:
    case ColumnType::Binary:
        break;
    }
    return QString();
}

// Writes values, functions and table-design statements in SQL Server's syntax.
class SqlServerDialect : public SqlDialect
{
public:
    DatabaseKind kind() const override { return DatabaseKind::SqlServer; }
    QString dateLiteral(const QDate &date) const override
    {
        // Month first with dots, in quotes: the same "MM.dd.yyyy" order that ParseSqlDateTime
        // tries before the day-first form.
        return QLatin1Char('\'') + date.toString(QStringLiteral("MM.dd.yyyy")) + QLatin1Char('\'');
    }
    QString dateTimeLiteral(const QDateTime &value) const override
    {
        return QLatin1Char('\'') + value.toString(QStringLiteral("MM.dd.yyyy HH:mm:ss")) + QLatin1Char('\'');
    }
    QString timeLiteral(const QString &format, const QDateTime &value) const override
    {
        // The literal follows the caller's Delphi display format, converted by DelphiFormatToQt:
        // "hh:nn" gives a quoted "HH:mm" text.
        return QLatin1Char('\'') + value.toString(DelphiFormatToQt(format)) + QLatin1Char('\'');
    }
    QString isNull(const QString &expr, const QString &fallback) const override
    {
        return QStringLiteral("ISNULL(") + expr + QLatin1Char(',') + fallback + QLatin1Char(')');
    }
    QString concat(const QStringList &parts) const override { return parts.join(QLatin1Char('+')); }
    QString now() const override { return QStringLiteral("GETDATE()"); }
    // selectHead is expected to end where TOP belongs: "SELECT " + "TOP 10 " + "a FROM t". An
    // empty top returns head and rest joined unchanged.
    QString limitSelect(const QString &selectHead, const QString &top, const QString &rest) const override
    {
        if (top.isEmpty())
            return selectHead + rest;
        return selectHead + QStringLiteral("TOP ") + top + QLatin1Char(' ') + rest;
    }
    QString tableExistsQuery(const QString &quotedName) const override
    {
        // quotedName is appended as written, so the caller passes it already quoted.
        return QStringLiteral("SELECT * FROM SYSOBJECTS WHERE XTYPE='U' AND [name]=") + quotedName;
    }

    QString binaryLiteral(const QString &hex) const override { return QStringLiteral("0x") + hex; }
    // True is written as the text '-1', false as '0'.
    QString booleanLiteral(bool on) const override { return on ? QStringLiteral("'-1'") : QStringLiteral("'0'"); }
    // '[' and '_' are wrapped in brackets so they match themselves; '%' stays a wildcard. '[' is
    // replaced first, otherwise the brackets added for '_' would be escaped again: "a_b[c" gives
    // 'a[_]b[[]c'.
    QString likeLiteral(const QString &pattern) const override
    {
        QString text = pattern;
        text.replace(QLatin1Char('['), QStringLiteral("[[]"));
        text.replace(QLatin1Char('_'), QStringLiteral("[_]"));
        return quoted(text);
    }
    bool likeSeeksIndex() const override { return true; }
    QString hourMinute(const QString &expr) const override
    {
        // CONVERT style 8 gives hh:mi:ss; the first five characters keep hours and minutes.
        return QStringLiteral("SUBSTRING(CONVERT(NVARCHAR(10),") + expr + QStringLiteral(",8),1,5)");
    }
    // Both stored values go out unchanged inside the QVariant.
    QVariant storedBool(bool value) const override { return value; }
    QVariant storedDateTime(const QDateTime &value, DateTimePart) const override { return value; }
    QString lastIdentityQuery() const override { return QStringLiteral("SELECT @@IDENTITY"); }

    QString columnType(ColumnType type, int size) const override
    {
        switch (type) {
        case ColumnType::Text:
            // Only Text uses size, e.g. size 50 gives "NVarChar (50)".
            return QStringLiteral("NVarChar (") + QString::number(size) + QLatin1Char(')');
        case ColumnType::Memo:
            return QStringLiteral("NText");
        case ColumnType::Binary:
            return QStringLiteral("IMAGE");
        case ColumnType::Integer:
        case ColumnType::Float:
        case ColumnType::DateTime:
        case ColumnType::Bit:
            break;
        }
        return commonColumnType(type);
    }
    QString dropView(const QString &name) const override { return QStringLiteral(" DROP VIEW ") + name; }
    QString createView(const QString &name, const QString &select) const override
    {
        // The select goes in as written, after a CRLF.
        return QStringLiteral(" CREATE VIEW ") + name + QStringLiteral(" AS \r\n") + select;
    }
    // Two statements: the first creates the table only when no user table of that name exists, and
    // columns must bring its own closing parenthesis since only " ( " is added; the second adds a
    // clustered primary key and a unique nonclustered constraint on keyField, named PK_ and IX_
    // plus the table name.
    QStringList ensureTable(const QString &table, const QString &keyField, const QString &columns) const override
    {
        return {QStringLiteral("if not exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[") + table
                    + QStringLiteral("]') and OBJECTPROPERTY(id, N'IsUserTable') = 1)")
                    + QStringLiteral(" CREATE TABLE [dbo].") + table + QStringLiteral(" ( ") + columns,
                QStringLiteral("ALTER TABLE [dbo].[") + table + QStringLiteral("] WITH NOCHECK ADD CONSTRAINT [PK_")
                    + table + QStringLiteral("] PRIMARY KEY  CLUSTERED \t( [") + keyField
                    + QStringLiteral("] )  ON [PRIMARY] ,\tCONSTRAINT [IX_") + table
                    + QStringLiteral("] UNIQUE  NONCLUSTERED \t(\t\t[") + keyField
                    + QStringLiteral("] \t)  ON [PRIMARY] ")};
    }
    QString ensureColumn(const QString &table, const QString &field, const QString &type) const override
    {
        // The check finds the column by its name and its table's name in the system catalogs;
        // field and table appear quoted in the check and bare in the ALTER.
        return QStringLiteral("IF NOT EXISTS (SELECT * FROM SYSCOLUMNS INNER JOIN SYSOBJECTS ON SYSOBJECTS.id = "
                              "SYSCOLUMNS.id  WHERE SYSCOLUMNS.NAME = ")
            + quoted(field) + QStringLiteral(" AND SYSOBJECTS.name = ") + quoted(table) + QStringLiteral(") ")
            + QStringLiteral(" ALTER TABLE [") + table + QStringLiteral("] ADD ") + field + QLatin1Char(' ') + type;
    }
    QStringList createKeyTable(const QString &name) const override
    {
        // A table with one int column called the table name plus "ID" ("Seq" gives [SeqID]), made
        // the clustered primary key by the second statement.
        return {QStringLiteral("CREATE TABLE [dbo].[") + name + QStringLiteral("] ( [") + name
                    + QStringLiteral("ID] [int] NOT NULL ) ON [PRIMARY]"),
                QStringLiteral("ALTER TABLE [dbo].[") + name + QStringLiteral("] WITH NOCHECK ADD CONSTRAINT [PK_")
                    + name + QStringLiteral("] PRIMARY KEY CLUSTERED ([") + name
                    + QStringLiteral("ID])  ON [PRIMARY]")};
    }
    QStringList tableOrViewExists(const QString &name) const override
    {
        // Two queries, the first for a view of that name, the second for a user table.
        return {QStringLiteral("select * from dbo.sysobjects where id = object_id(N'[dbo].[") + name
                    + QStringLiteral("]') and OBJECTPROPERTY(id, N'IsView') = 1"),
                QStringLiteral("select * from dbo.sysobjects where id = object_id(N'[dbo].[") + name
                    + QStringLiteral("]') and OBJECTPROPERTY(id, N'IsUserTable') = 1")};
    }
    QString createTableIfMissing(const QString &table, const QString &columns) const override
    {
        return QStringLiteral("IF OBJECT_ID('") + table + QStringLiteral("') IS NULL CREATE TABLE ") + table
            + QStringLiteral(" (") + columns + QLatin1Char(')');
    }
    QString addIdentityColumn(const QString &table, const QString &column) const override
    {
        // An int column numbered from 1 in steps of 1.
        return QStringLiteral("ALTER TABLE dbo.[") + table + QStringLiteral("] ADD ") + column
            + QStringLiteral(" int NOT NULL IDENTITY (1, 1)");
    }
    QString alterColumnType(const QString &table, const QString &column, const QString &type) const override
    {
        return QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ALTER COLUMN ") + column + QLatin1Char(' ')
            + type;
    }
};

// The end (one past) of the quoted value, quoted name, bracketed name or comment that starts at
// position i, or -1 when none starts there. SQL Server's rules: a doubled closing quote (or "]]")
// stands for itself, "--" runs to the end of the line, "/* */" may nest. Apostrophes in comments and
// names ("-- the guest's list", [it's]) do not open a value. An unclosed one runs to the end.
int opaqueEnd(const QString &sql, int i)
{
    const int n = sql.size();
    const QChar c = sql.at(i);
    const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
    // Quotes close on the same character, a bracket on ']'. A doubled closer skips both: for
    // 'it''s' the closer at index 3 is followed by another, so the scan goes on and returns 7, one
    // past the final quote.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
        const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        for (int j = i + 1; j < n; ++j) {
            if (sql.at(j) != close)
                continue;
            if (j + 1 < n && sql.at(j + 1) == close) {
                ++j;
                continue;
            }
            return j + 1;
        }
        return n;
    }
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        // The newline itself is not part of the comment, so it stays code.
        const int eol = sql.indexOf(QLatin1Char('\n'), i);
        return eol < 0 ? n : eol;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        int depth = 0;
        for (int j = i; j + 1 < n; ++j) {
            if (sql.at(j) == QLatin1Char('/') && sql.at(j + 1) == QLatin1Char('*')) {
                ++depth;
                ++j;
            } else if (sql.at(j) == QLatin1Char('*') && sql.at(j + 1) == QLatin1Char('/')) {
                ++j;
                if (--depth == 0)
                    return j + 1;
            }
        }
        return n;
    }
    // A lone '-' or '/', and every other character, starts nothing opaque.
    return -1;
}

// Whether two characters that come to stand side by side read as one token: a doubled quote or
// bracket (an escape), or the start of a comment.
bool joins(QChar left, QChar right)
{
    // Only ']' is listed for brackets because "[[" is no escape, while "]]" is.
    return (left == right
            && (left == QLatin1Char('\'') || left == QLatin1Char('"') || left == QLatin1Char(']')
                || left == QLatin1Char('-')))
        || (left == QLatin1Char('/') && right == QLatin1Char('*'));
}

// Applies a rewrite to the parts of a statement outside quoted strings, names and comments; "next"
// is the character that follows the part (its quote), or none at the end.
template <typename F> QString outsideLiterals(const QString &sql, F &&rewriteCode)
{
    // code gathers the characters between opaque spans; each gathered part is rewritten when an
    // opaque span or the end is reached, and each span is copied verbatim.
    QString out;
    QString code;
    out.reserve(sql.size() + 16);
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        const int end = opaqueEnd(sql, i);
        if (end >= 0) {
            QString part = rewriteCode(code, sql.at(i));
            // Whatever the rewrite drops, what stood on either side must not become one token:
            // 'a'N'b' would read as one value.
            const QChar last = !part.isEmpty() ? part.back() : !out.isEmpty() ? out.back() : QChar();
            if (joins(last, sql.at(i)))
                part += QLatin1Char(' ');
            out += part;
            code.clear();
            out += sql.midRef(i, end - i);
            i = end;
            continue;
        }
        code += sql.at(i);
        ++i;
    }
    // The code after the last span is rewritten with a null character as "next".
    out += rewriteCode(code, QChar());
    return out;
}

// Writes SQLite's forms and converts statements composed in SQL Server syntax through rewrite.
class SqliteDialect : public SqlDialect
{
public:
    DatabaseKind kind() const override { return DatabaseKind::SQLite; }
    QString dateLiteral(const QDate &date) const override
    {
        // A date is written with a midnight time, the same text storedDateTime writes for a Date
        // part.
        return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00'");
    }
    QString dateTimeLiteral(const QDateTime &value) const override
    {
        return QLatin1Char('\'') + value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
    }
    QString timeLiteral(const QString &format, const QDateTime &value) const override
    {
        // The stored form does not depend on the caller's display format: a format with a date part
        // gives a date and time, otherwise a time of day.
        const bool hasDate =
            format.contains(QLatin1Char('y'), Qt::CaseInsensitive) || format.contains(QLatin1Char('d'));
        return QLatin1Char('\'')
            + value.toString(hasDate ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("HH:mm:ss"))
            + QLatin1Char('\'');
    }
    QString isNull(const QString &expr, const QString &fallback) const override
    {
        return QStringLiteral("IFNULL(") + expr + QLatin1Char(',') + fallback + QLatin1Char(')');
    }
    QString concat(const QStringList &parts) const override { return parts.join(QStringLiteral("||")); }
    QString now() const override { return QStringLiteral("GETDATE()"); }
    // LIMIT goes after rest; one trailing blank of rest moves after it: head "SELECT ", top "5",
    // rest "a FROM t " gives "SELECT a FROM t LIMIT 5 ".
    QString limitSelect(const QString &selectHead, const QString &top, const QString &rest) const override
    {
        if (top.isEmpty())
            return selectHead + rest;
        QString r = rest;
        // Keep a trailing blank where the composed text has one.
        const bool blank = r.endsWith(QLatin1Char(' '));
        if (blank)
            r.chop(1);
        return selectHead + r + QStringLiteral(" LIMIT ") + top + (blank ? QStringLiteral(" ") : QString());
    }
    QString tableExistsQuery(const QString &quotedName) const override
    {
        // The name is compared without regard to case.
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=") + quotedName
            + QStringLiteral(" COLLATE NOCASE");
    }
    QString rewrite(const QString &sql) const override;

    QString binaryLiteral(const QString &hex) const override { return QStringLiteral("X'") + hex + QLatin1Char('\''); }
    QString booleanLiteral(bool on) const override { return on ? QStringLiteral("'1'") : QStringLiteral("'0'"); }
    QString likeLiteral(const QString &pattern) const override;
    bool likeSeeksIndex() const override { return false; }
    QString hourMinute(const QString &expr) const override
    {
        return QStringLiteral("SUBSTR(TIME(") + expr + QStringLiteral("),1,5)");
    }
    // True and false are stored as the integers 1 and 0.
    QVariant storedBool(bool value) const override { return value ? 1 : 0; }
    QVariant storedDateTime(const QDateTime &value, DateTimePart part) const override;
    // The driver reports the new row's id.
    QString lastIdentityQuery() const override { return QString(); }

    QString columnType(ColumnType type, int size) const override;
    QString dropView(const QString &name) const override { return QStringLiteral(" DROP VIEW IF EXISTS ") + name; }
    QString createView(const QString &name, const QString &select) const override
    {
        // The select passes through rewrite, so a view body written in SQL Server syntax is
        // converted.
        return QStringLiteral(" CREATE VIEW ") + name + QStringLiteral(" AS \r\n") + rewrite(select);
    }
    QStringList ensureTable(const QString &table, const QString &keyField, const QString &columns) const override;
    QString ensureColumn(const QString &table, const QString &field, const QString &type) const override;
    QStringList createKeyTable(const QString &name) const override
    {
        // One statement; the key constraint sits inside the table definition.
        return {QStringLiteral("CREATE TABLE [") + name + QStringLiteral("] ( [") + name
                + QStringLiteral("ID] INT NOT NULL , CONSTRAINT [PK_") + name + QStringLiteral("] PRIMARY KEY ([")
                + name + QStringLiteral("ID]) )")};
    }
    QStringList tableOrViewExists(const QString &name) const override
    {
        // One query covers both tables and views; the name is quoted here.
        return {QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name=") + quoted(name)
                + QStringLiteral(" COLLATE NOCASE")};
    }
    QString createTableIfMissing(const QString &table, const QString &columns) const override
    {
        return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table + QStringLiteral(" (") + columns
            + QLatin1Char(')');
    }
    // SQLite adds no generated column to a table that exists.
    QString addIdentityColumn(const QString &, const QString &) const override { return QString(); }
    // Gives empty text, like addIdentityColumn.
    QString alterColumnType(const QString &, const QString &, const QString &) const override { return QString(); }
};

// SQL Server's "UPDATE t SET … FROM t WHERE …" names the target again in FROM; SQLite would join the
// table with itself (ambiguous columns). Drops that top-level "FROM t".
static QString dropSelfFrom(const QString &sql)
{
    // The name is either bracketed (group 1) or plain (group 2); only one group is filled, so
    // joining them gives the name.
    static const QRegularExpression head(QStringLiteral("^\\s*UPDATE\\s+(?:\\[(\\w+)\\]|(\\w+))\\s+SET\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sql);
    if (!m.hasMatch())
        return sql;
    // A bracket opened before the name must close right after it: "[t WHERE …" is one long name.
    static const QRegularExpression from(QStringLiteral("(\\s+)FROM\\s+(?:\\[(\\w+)\\]|(\\w+))(?=\\s+WHERE\\b|\\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString table = m.captured(1) + m.captured(2);
    int depth = 0;
    // The scan starts after SET, jumps over opaque spans and counts parentheses, so a FROM inside
    // a subquery or a quoted value is never taken.
    for (int i = m.capturedEnd(); i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const int end = opaqueEnd(sql, i);
        if (end >= 0) {
            i = end - 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && c.isSpace()) {
            const QRegularExpressionMatch f =
                from.match(sql, i, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
            // Only a FROM naming the updated table (in any case) is dropped; one naming another
            // table stays.
            if (f.hasMatch() && (f.captured(2) + f.captured(3)).compare(table, Qt::CaseInsensitive) == 0) {
                // A line break before FROM may end a comment: it stays.
                const QString gap = f.captured(1);
                // "UPDATE t SET a=1 FROM t WHERE b=2" gives "UPDATE t SET a=1 WHERE b=2". Only the
                // first match is dropped.
                return sql.left(i) + (gap.contains(QLatin1Char('\n')) ? gap : QString()) + sql.mid(f.capturedEnd());
            }
        }
    }
    // Unchanged text, including its size, which rewrite uses to tell that nothing was dropped.
    return sql;
}

// Whether position pos of a statement lies inside a quoted value, a quoted or bracketed name or a
// comment.
static bool insideQuoted(const QString &sql, int pos)
{
    // Each opaque span that starts before pos is jumped over; pos is inside when it falls before
    // that span's end. "'(SELECT TOP'" with pos 1 is inside; a span starting exactly at pos is
    // not.
    for (int i = 0; i < pos && i < sql.size(); ++i) {
        const int end = opaqueEnd(sql, i);
        if (end < 0)
            continue;
        if (pos < end)
            return true;
        i = end - 1;
    }
    return false;
}

// Drops the bracketed schema "[dbo]." before names; quoted values, other names and comments keep
// their text.
static QString dropBracketedDbo(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    for (int i = 0; i < sql.size();) {
        // Checked before opaqueEnd, since '[' would otherwise open a bracketed name covering
        // "[dbo]". The match is case-insensitive.
        if (sql.midRef(i, 6).compare(QLatin1String("[dbo]."), Qt::CaseInsensitive) == 0) {
            i += 6;
            // What stood on either side must not become one token ('a'[dbo].'b' is not one value).
            if (i < sql.size() && !out.isEmpty() && joins(out.back(), sql.at(i)))
                out += QLatin1Char(' ');
            continue;
        }
        const int end = opaqueEnd(sql, i);
        // Quoted values, names and comments are copied whole, so a "[dbo]." inside them stays.
        if (end >= 0) {
            out += sql.midRef(i, end - i);
            i = end;
            continue;
        }
        out += sql.at(i);
        ++i;
    }
    return out;
}

// The LIMIT clause of "SELECT [DISTINCT] TOP n [PERCENT] body". PERCENT takes that share of the rows
// the statement gives, rounded up as SQL Server does: the statement is counted in a sub-select.
static QString topLimit(const QString &selectHead, const QString &body, const QString &count, bool percent)
{
    if (!percent)
        return QStringLiteral(" LIMIT ") + count;
    // The statement without TOP (head plus body) is counted; TOP_ROWS is that count times n/100.
    // Truncating and adding 1 when a fraction remains rounds up: 7 rows at 50 PERCENT give 3.5,
    // CAST gives 3, 3.5 > 3 adds 1, LIMIT 4.
    return QStringLiteral(" LIMIT (SELECT CAST(TOP_ROWS AS INTEGER) + (TOP_ROWS > CAST(TOP_ROWS AS INTEGER)) FROM "
                          "(SELECT COUNT(*) * ")
        + count + QStringLiteral(" / 100.0 AS TOP_ROWS FROM (") + selectHead + body + QStringLiteral(")))");
}

// A cheap first look: only statements that hold one of these words can need a rewrite.
static bool mayNeedRewrite(const QString &sql)
{
    // Every pattern of the later checks contains one of these words, so a statement without them
    // is returned at once; a hit only leads to the closer checks.
    static const char *const words[] = {"ISNULL", "TOP", "DATE", "N'", "DBO", "UPDATE"};
    for (const char *w : words)
        if (sql.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

QString SqliteDialect::rewrite(const QString &sql) const
{
    if (!mayNeedRewrite(sql))
        return sql;
    static const QRegularExpression update(QStringLiteral("^\\s*UPDATE\\s"), QRegularExpression::CaseInsensitiveOption);
    // An UPDATE with a self FROM is shortened and rewritten again; each pass makes the text
    // shorter, so the recursion ends.
    if (update.match(sql).hasMatch()) {
        const QString plain = dropSelfFrom(sql);
        if (plain.size() != sql.size())
            return rewrite(plain);
    }
    // Quick exit: nothing SQLite cannot parse.
    static const QRegularExpression needs(
        QStringLiteral("ISNULL\\s*\\(|\\bTOP\\s|DATE(ADD|DIFF|PART|NAME)\\s*\\(|\\bN'|\\bdbo\\.|\\[dbo\\]\\."),
        QRegularExpression::CaseInsensitiveOption);
    // Matches inside quoted text too; it only decides whether the passes below run.
    if (!needs.match(sql).hasMatch())
        return sql;

    static const QRegularExpression isnull(QStringLiteral("\\bISNULL\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    // Only the first argument becomes a quoted string: "DATEDIFF(dd, a, b)" gives "DATEDIFF('dd',
    // a, b)".
    static const QRegularExpression datepart(
        QStringLiteral("\\b(DATEADD|DATEDIFF|DATEPART|DATENAME)\\s*\\(\\s*([A-Za-z]+)\\s*,"),
        QRegularExpression::CaseInsensitiveOption);
    // "dbo." at the end of a code part stands before a quoted or bracketed name in the next span.
    // "[dbo]." never reaches a code part whole, because '[' opens an opaque span; dropBracketedDbo
    // handles it below.
    static const QRegularExpression dbo(QStringLiteral("\\bdbo\\.$|\\bdbo\\.(?=\\w)|\\[dbo\\]\\."),
                                        QRegularExpression::CaseInsensitiveOption);

    QString out = outsideLiterals(sql, [&](QString code, QChar next) {
        code.replace(isnull, QStringLiteral("IFNULL("));
        code.replace(datepart, QStringLiteral("\\1('\\2',"));
        code.replace(dbo, QString());
        // N'text': the N stands directly before the quote that follows this code part.
        if (next == QLatin1Char('\'') && code.endsWith(QLatin1Char('N'))
            && (code.size() == 1 || !code.at(code.size() - 2).isLetterOrNumber()))
            code.chop(1);
        return code;
    });
    // "[dbo]." is a bracketed name followed by "."; drop it here (never inside a quoted value).
    out = dropBracketedDbo(out);

    // "(SELECT [DISTINCT] TOP n [PERCENT] …)" in a subquery: LIMIT n goes before the closing parenthesis.
    static const QRegularExpression subTop(
        QStringLiteral("\\(\\s*(SELECT\\s+(?:DISTINCT\\s+)?)TOP\\s+(\\d+(?:\\.\\d+)?)(\\s+PERCENT\\b)?\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    int from = 0;
    // from only moves past matches inside quoted text; a rewritten match no longer holds TOP, so
    // searching again from the same place finds the next one. Outer subqueries are found first.
    for (QRegularExpressionMatch sm = subTop.match(out); sm.hasMatch(); sm = subTop.match(out, from)) {
        // A "(SELECT TOP" written inside a quoted value is text, not a subquery.
        if (insideQuoted(out, sm.capturedStart())) {
            from = sm.capturedEnd();
            continue;
        }
        // Depth starts at 1 for the parenthesis before SELECT; opaque spans are jumped over while
        // the matching ')' is sought.
        int depth = 1;
        int close = -1;
        for (int i = sm.capturedEnd(); i < out.size(); ++i) {
            const QChar c = out.at(i);
            const int end = opaqueEnd(out, i);
            if (end >= 0) {
                i = end - 1;
            } else if (c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char(')') && --depth == 0) {
                close = i;
                break;
            }
        }
        // An unclosed parenthesis ends this pass; remaining TOPs stay as written.
        if (close < 0)
            break;
        const QString body = out.mid(sm.capturedEnd(), close - sm.capturedEnd());
        // "(SELECT TOP 3 b FROM u)" becomes "(SELECT b FROM u LIMIT 3)"; out.mid(close) starts
        // with the closing parenthesis.
        out = out.left(sm.capturedStart()) + QLatin1Char('(') + sm.captured(1) + body
            + topLimit(sm.captured(1), body, sm.captured(2), !sm.captured(3).isEmpty()) + out.mid(close);
    }

    // SELECT [DISTINCT] TOP n … → SELECT [DISTINCT] … LIMIT n (outermost statement only).
    static const QRegularExpression top(
        QStringLiteral("^(\\s*SELECT\\s+(?:DISTINCT\\s+)?)TOP\\s+(\\d+(?:\\.\\d+)?)(\\s+PERCENT\\b)?\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    // Anchored at the start, so only a statement that itself begins with SELECT TOP is changed
    // here.
    const QRegularExpressionMatch m = top.match(out);
    if (m.hasMatch()) {
        QString rest = out.mid(m.capturedEnd());
        // LIMIT goes after the statement's last word: before a final ";", blanks and comments (a
        // LIMIT after "-- …" would be part of the comment).
        int codeEnd = 0;
        // codeEnd is the end of the last code character that is neither blank nor ';', counting
        // quoted values and names but not comments.
        for (int i = 0; i < rest.size();) {
            const QChar c = rest.at(i);
            const int end = opaqueEnd(rest, i);
            if (end >= 0) {
                // Spans that open with '-' or '/' are comments, since opaqueEnd only returns a
                // span for those characters when a comment starts.
                if (c != QLatin1Char('-') && c != QLatin1Char('/'))
                    codeEnd = end;
                i = end;
                continue;
            }
            if (!c.isSpace() && c != QLatin1Char(';'))
                codeEnd = i + 1;
            ++i;
        }
        // "SELECT TOP 5 a FROM t; -- x" gives rest "a FROM t", tail "; -- x" and "SELECT a FROM t
        // LIMIT 5; -- x".
        const QString tail = rest.mid(codeEnd);
        rest.truncate(codeEnd);
        out = m.captured(1) + rest + topLimit(m.captured(1), rest, m.captured(2), !m.captured(3).isEmpty()) + tail;
    }
    return out;
}

}   // namespace

const SqlDialect &SqlDialect::forKind(DatabaseKind kind)
{
    // Each dialect is built on the first call and lives until the program ends; callers hold a
    // reference to it.
    static const SqlServerDialect sqlServer;
    static const SqliteDialect sqlite;
    switch (kind) {
    case DatabaseKind::SqlServer:
        return sqlServer;
    case DatabaseKind::SQLite:
        return sqlite;
    }
    Q_UNREACHABLE();
}

QDateTime ParseSqlDateTime(const QVariant &value)
{
    // Invalid, null and (below) blank values give a null QDateTime.
    if (!value.isValid() || value.isNull())
        return QDateTime();
    if (value.type() == QVariant::DateTime)
        return value.toDateTime();
    if (value.type() == QVariant::Date)
        return QDateTime(value.toDate(), QTime(0, 0));
    // A time alone gets the fixed base day that storedDateTime also treats as "time of day only".
    if (value.type() == QVariant::Time)
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    QString s = value.toString().trimmed();
    if (s.isEmpty())
        return QDateTime();
    // Every 'T' becomes a space, so "yyyy-MM-ddTHH:mm:ss" reads as the space form.
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    // The forms SQLite stores, read directly: the general parser is slow and converts local times
    // many times over.
    const auto number = [&s](int at, int length) { return s.midRef(at, length).toInt(); };
    const auto digitsAt = [&s](std::initializer_list<int> positions) {
        for (int i : positions)
            if (!s.at(i).isDigit())
                return false;
        return true;
    };
    // Fast path for the 10- and 19-character forms storedDateTime and dateLiteral write: each
    // digit position is checked before number reads it.
    if ((s.size() == 19 || s.size() == 10) && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')
        && digitsAt({0, 1, 2, 3, 5, 6, 8, 9})) {
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        if (s.size() == 10 && date.isValid())
            return QDateTime(date, QTime(0, 0));
        // A date alone that is no date (2026-02-30) has no time part to read.
        if (s.size() == 19 && s.at(10) == QLatin1Char(' ') && s.at(13) == QLatin1Char(':')
            && s.at(16) == QLatin1Char(':') && digitsAt({11, 12, 14, 15, 17, 18})) {
            // An out-of-range field gives an invalid QTime, and the value then goes on to the
            // general formats.
            const QTime time(number(11, 2), number(14, 2), number(17, 2));
            if (date.isValid() && time.isValid())
                return QDateTime(date, time);
        }
    }
    // The 8-character time form that storedDateTime writes for a time of day.
    if (s.size() == 8 && s.at(2) == QLatin1Char(':') && s.at(5) == QLatin1Char(':') && digitsAt({0, 1, 3, 4, 6, 7})) {
        const QTime time(number(0, 2), number(3, 2), number(6, 2));
        if (time.isValid())
            return QDateTime(QDate(1899, 12, 30), time);
    }
    // Tried in order, first valid wins: a dotted value whose first two numbers are both 12 or less
    // is read month first.
    static const char *const formats[] = {
        "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",    "yyyy-MM-dd",
        "MM.dd.yyyy HH:mm:ss",     "MM.dd.yyyy",          "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy"};
    for (const char *f : formats) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    // Time-only texts get the same base day as typed times.
    for (const char *f : {"HH:mm:ss", "HH:mm:ss.zzz", "HH:mm"}) {
        const QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid())
            return QDateTime(QDate(1899, 12, 30), t);
    }
    return QDateTime();
}

// --- the embedded database's forms of values and table designs --------------------------------

QString SqliteDialect::likeLiteral(const QString &pattern) const
{
    // Without '_' the pattern is quoted unchanged. Otherwise backslashes are doubled first, so
    // existing ones stay literal, then '_' is escaped: "a_b" gives 'a\_b' ESCAPE '\'.
    if (!pattern.contains(QLatin1Char('_')))
        return quoted(pattern);
    QString text = pattern;
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return quoted(text) + QStringLiteral(" ESCAPE '\\'");
}

QVariant SqliteDialect::storedDateTime(const QDateTime &value, DateTimePart part) const
{
    // The results are the 8-, 10-with-midnight and 19-character forms that ParseSqlDateTime's fast
    // paths read. A DateAndTime on the base day is stored as a time only.
    if (part == DateTimePart::TimeOfDay || (part == DateTimePart::DateAndTime && value.date() == QDate(1899, 12, 30)))
        return value.time().toString(QStringLiteral("HH:mm:ss"));
    if (part == DateTimePart::Date)
        return value.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString SqliteDialect::columnType(ColumnType type, int size) const
{
    switch (type) {
    case ColumnType::Text:
        // Only Text uses size, e.g. size 50 gives "NVARCHAR(50)".
        return QStringLiteral("NVARCHAR(") + QString::number(size) + QLatin1Char(')');
    case ColumnType::Memo:
        return QStringLiteral("NTEXT");
    case ColumnType::Binary:
        return QStringLiteral("BLOB");
    case ColumnType::Integer:
    case ColumnType::Float:
    case ColumnType::DateTime:
    case ColumnType::Bit:
        break;
    }
    return commonColumnType(type);
}

// A column definition written for SQL Server ("[nvarchar] (50) NULL", "int IDENTITY (1, 1) NOT NULL")
// in SQLite's form.
static QString sqliteColumnType(const QString &sqlServerType)
{
    QString t = sqlServerType;
    static const QRegularExpression bracketed(QStringLiteral("\\[(\\w+)\\]"));
    static const QRegularExpression identity(QStringLiteral("\\bIDENTITY\\s*\\(\\s*\\d+\\s*,\\s*\\d+\\s*\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression collate(QStringLiteral("\\bCOLLATE\\s+\\w+"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sizeGap(QStringLiteral("\\s+\\("));
    // Brackets go first so "[int]" becomes "int". "[nvarchar] (50) NULL" gives "nvarchar(50)
    // NULL"; "int IDENTITY (1, 1) NOT NULL" gives "int NOT NULL" after simplified.
    t.replace(bracketed, QStringLiteral("\\1"));
    t.remove(identity);
    t.remove(collate);
    t.replace(sizeGap, QStringLiteral("("));
    return t.simplified();
}

// Splits "a , b (1, 2) , c" at the commas outside parentheses.
static QStringList topLevelItems(const QString &text)
{
    QStringList items;
    int depth = 0, start = 0;
    // Quotes are not considered; only parentheses raise the depth. Empty items are dropped: "a , b
    // (1, 2) , c" gives "a", "b (1, 2)" and "c".
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            items << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    items << text.mid(start).trimmed();
    items.removeAll(QString());
    return items;
}

QStringList SqliteDialect::ensureTable(const QString &table, const QString &keyField, const QString &columns) const
{
    // The SQL Server list without its storage clauses and closing parenthesis, one definition a column.
    QString body = columns;
    static const QRegularExpression storage(QStringLiteral("\\b(TEXTIMAGE_ON|ON)\\s+\\[PRIMARY\\]"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Storage clauses ("ON [PRIMARY]", "TEXTIMAGE_ON [PRIMARY]") and CLUSTERED or NONCLUSTERED
    // words are removed first.
    body.remove(storage);
    static const QRegularExpression clustering(QStringLiteral("\\b(NON)?CLUSTERED\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    body.remove(clustering);
    body = body.trimmed();
    // The SQL Server list closes the parenthesis the statement opens; it is removed here because
    // the statement below adds its own.
    if (body.endsWith(QLatin1Char(')')))
        body.chop(1);
    static const QRegularExpression identity(QStringLiteral("\\bIDENTITY\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression notNull(QStringLiteral("\\bNOT\\s+NULL\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList definitions;
    bool keyDone = false;
    for (const QString &item : topLevelItems(body)) {
        // A bracketed name ends at ']', a plain one at the first space. Items with no such end,
        // and CONSTRAINT items, are kept as written.
        const int nameEnd =
            item.startsWith(QLatin1Char('[')) ? item.indexOf(QLatin1Char(']')) : item.indexOf(QLatin1Char(' '));
        if (nameEnd < 0 || item.startsWith(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive)) {
            definitions << item;
            continue;
        }
        const QString name = item.startsWith(QLatin1Char('[')) ? item.mid(1, nameEnd - 1) : item.left(nameEnd);
        QString rest = item.mid(nameEnd + 1);
        const bool isIdentity = identity.match(rest).hasMatch();
        rest = sqliteColumnType(rest);
        // "[ID] [int] IDENTITY (1, 1) NOT NULL" with keyField "id" gives "[ID] INTEGER PRIMARY KEY
        // AUTOINCREMENT"; the rest of its definition is dropped.
        if (isIdentity && name.compare(keyField, Qt::CaseInsensitive) == 0) {
            definitions << QLatin1Char('[') + name + QStringLiteral("] INTEGER PRIMARY KEY AUTOINCREMENT");
            keyDone = true;
            continue;
        }
        // An identity column that is not the key loses NOT NULL, so rows that give it no value are
        // accepted.
        if (isIdentity)
            rest.remove(notNull);
        definitions << QLatin1Char('[') + name + QStringLiteral("] ") + rest.simplified();
    }
    // A list that declares its own primary key keeps it; SQLite allows one.
    static const QRegularExpression ownKey(QStringLiteral("\\bPRIMARY\\s+KEY\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The autoincrement key or a CONSTRAINT item naming PRIMARY KEY counts, so no second key is
    // added.
    for (const QString &d : definitions)
        if (ownKey.match(d).hasMatch())
            keyDone = true;
    if (!keyDone)
        definitions << QStringLiteral("CONSTRAINT [PK_") + table + QStringLiteral("] PRIMARY KEY ([") + keyField
                + QStringLiteral("])");
    // Both statements use IF NOT EXISTS, so the pair can be run against a database that already
    // has the table and index.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS [") + table + QStringLiteral("] ( ")
                + definitions.join(QStringLiteral(" , ")) + QStringLiteral(" )"),
            QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS [IX_") + table + QStringLiteral("] ON [") + table
                + QStringLiteral("] ([") + keyField + QStringLiteral("])")};
}

QString SqliteDialect::ensureColumn(const QString &table, const QString &field, const QString &type) const
{
    // One ALTER TABLE … ADD statement; the SQL Server type text passes through sqliteColumnType,
    // so "[nvarchar] (50) NULL" gives "nvarchar(50) NULL".
    return QStringLiteral("ALTER TABLE [") + table + QStringLiteral("] ADD ") + field + QLatin1Char(' ')
        + sqliteColumnType(type);
}
