/*
 * Splits SQL text into tokens by SQL Server's quoting and comment rules, so the fuzz checks can
 * compare string literals before and after a rewrite. LexSql walks the text once and picks a token
 * kind from the current character and the one after it; each branch then finds where its token
 * ends. Each token starts where the previous one ended, so the tokens' texts joined give the input
 * back. The three quoted forms share quotedEnd, which builds the unescaped value and records
 * whether a closing quote was found. SqlStringLiterals keeps the values of closed strings, and
 * DescribeTokens renders tokens for failure messages.
 */
#include "sqllexer.h"

namespace {

// A word may begin with a letter, underscore, @ or #, so @name and #name are single words; a
// leading digit starts a Number instead.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#');
}

// Inside a word, digits, combining marks and $ are also allowed, so a1$ is one word while a $ at
// the start becomes a Symbol.
bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#')
        || c == QLatin1Char('$');
}

// A quoted part from "open" at i: the closing character doubled stands for itself.
int quotedEnd(const QString &s, int i, QChar close, QString *value, bool *terminated)
{
    const int n = s.size();
    int j = i + 1;
    while (j < n) {
        if (s.at(j) == close) {
            // A doubled closing character adds one copy to the value and skips both, so 'it''s'
            // gives the value it's and the scan goes on.
            if (j + 1 < n && s.at(j + 1) == close) {
                *value += close;
                j += 2;
                continue;
            }
            *terminated = true;
            return j + 1;
        }
        *value += s.at(j);
        ++j;
    }
    *terminated = false;
    // No closing character was found, so the token runs to the end of the text and keeps whatever
    // value was read.
    return n;
}

}   // namespace

QVector<SqlToken> LexSql(const QString &s)
{
    QVector<SqlToken> out;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        SqlToken t;
        t.position = i;
        const QChar c = s.at(i);
        // At the end of the text, next is a null QChar, which matches none of the two-character
        // tests below.
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        int end = i + 1;
        if (c.isSpace()) {
            t.kind = SqlToken::Space;
            while (end < n && s.at(end).isSpace())
                ++end;
        } else if (c == QLatin1Char('\'')) {
            t.kind = SqlToken::String;
            end = quotedEnd(s, i, c, &t.value, &t.terminated);
        } else if (c == QLatin1Char('"')) {
            t.kind = SqlToken::QuotedName;
            end = quotedEnd(s, i, c, &t.value, &t.terminated);
        } else if (c == QLatin1Char('[')) {
            t.kind = SqlToken::BracketName;
            end = quotedEnd(s, i, QLatin1Char(']'), &t.value, &t.terminated);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            t.kind = SqlToken::LineComment;
            // The comment stops before the newline, which then starts a Space token; without a
            // newline it runs to the end.
            end = s.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                end = n;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            t.kind = SqlToken::BlockComment;
            int depth = 0;
            int j = i;
            t.terminated = false;
            while (j < n) {
                if (s.midRef(j, 2) == QLatin1String("/*")) {
                    ++depth;
                    j += 2;
                } else if (s.midRef(j, 2) == QLatin1String("*/")) {
                    j += 2;
                    if (--depth == 0) {
                        t.terminated = true;
                        break;
                    }
                } else {
                    ++j;
                }
            }
            end = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            // Digits and a decimal point, then an exponent only when digits follow it ("1e5", "1e+300").
            t.kind = SqlToken::Number;
            while (end < n && (s.at(end).isDigit() || s.at(end) == QLatin1Char('.')))
                ++end;
            // Only an e followed by digits (after an optional sign) joins the number; in 1e+ the
            // scan stops before e, which then lexes as a Word.
            if (end < n && (s.at(end) == QLatin1Char('e') || s.at(end) == QLatin1Char('E'))) {
                int digits = end + 1;
                if (digits < n && (s.at(digits) == QLatin1Char('+') || s.at(digits) == QLatin1Char('-')))
                    ++digits;
                if (digits < n && s.at(digits).isDigit()) {
                    end = digits;
                    while (end < n && s.at(end).isDigit())
                        ++end;
                }
            }
        } else if (isWordStart(c)) {
            t.kind = SqlToken::Word;
            while (end < n && isWordPart(s.at(end)))
                ++end;
        } else {
            t.kind = SqlToken::Symbol;
            // Only these pairs stay together, so <= is one token while =< is two; every other
            // character is a one-character Symbol.
            static const char *const pairs[] = {"<=", ">=", "<>", "!=", "||"};
            for (const char *p : pairs)
                if (s.midRef(i, 2) == QLatin1String(p))
                    end = i + 2;
        }
        t.text = s.mid(i, end - i);
        out << t;
        i = end;
    }
    return out;
}

// A string the text ends inside is left out, because its value lacks whatever followed the cut.
QStringList SqlStringLiterals(const QVector<SqlToken> &tokens)
{
    QStringList out;
    for (const SqlToken &t : tokens)
        if (t.kind == SqlToken::String && t.terminated)
            out << t.value;
    return out;
}

QString DescribeTokens(const QVector<SqlToken> &tokens)
{
    // These names are indexed by Kind, so they must follow the enum's order.
    static const char *const kinds[] = {"space",   "word",         "number",        "string", "quoted",
                                        "bracket", "line-comment", "block-comment", "symbol"};
    QStringList parts;
    for (const SqlToken &t : tokens)
        if (t.kind != SqlToken::Space)
            parts << QString::fromLatin1(kinds[t.kind]) + (t.terminated ? QString() : QStringLiteral("(open)"))
                    + QLatin1Char(':') + t.text;
    return parts.join(QStringLiteral(" · "));
}
