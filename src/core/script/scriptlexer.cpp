/*
 * Turns script text into a flat token vector in one left-to-right pass. It tracks the current line
 * number and the index where that line starts, so each token and each error carries a 1-based line
 * and column. Whitespace and the three comment forms are skipped first. The first remaining
 * character then picks the branch (word, number, string or symbol), and that branch fills the
 * token and moves i past what it read. The vector is only appended to, ending with an End token;
 * on an error the function returns at once, leaving the tokens read so far in place.
 */
#include "core/script/scriptlexer.h"

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

}   // namespace

bool LexScript(const QString &source, QVector<ScriptToken> *tokens, QString *error, int *line, int *column)
{
    const int n = source.size();
    int i = 0;
    int ln = 1;
    int lineStart = 0;
    // Uses the line held in ln, which is still the line of position at: comments fail before
    // advancing, and strings never cross a newline before failing. The column counts from
    // lineStart, so at == lineStart gives column 1.
    const auto fail = [&](const QString &message, int at) {
        *error = message;
        *line = ln;
        *column = at - lineStart + 1;
        return false;
    };
    // Every move across text that may hold a newline goes through here, so ln and lineStart stay
    // right after multi-line comments; a comment spanning two newlines leaves ln two higher and
    // lineStart just past the last one.
    const auto advanceTo = [&](int to) {
        for (; i < to && i < n; ++i)
            if (source.at(i) == QLatin1Char('\n')) {
                ++ln;
                lineStart = i + 1;
            }
    };
    while (i < n) {
        const QChar c = source.at(i);
        if (c.isSpace()) {
            advanceTo(i + 1);
            continue;
        }
        // Comments.
        if (c == QLatin1Char('{')) {
            const int end = source.indexOf(QLatin1Char('}'), i + 1);
            if (end < 0)
                return fail(QStringLiteral("Unterminated comment"), i);
            advanceTo(end + 1);
            continue;
        }
        if (c == QLatin1Char('(') && i + 1 < n && source.at(i + 1) == QLatin1Char('*')) {
            const int end = source.indexOf(QStringLiteral("*)"), i + 2);
            if (end < 0)
                return fail(QStringLiteral("Unterminated comment"), i);
            advanceTo(end + 2);
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && source.at(i + 1) == QLatin1Char('/')) {
            // The newline itself is left for the whitespace branch, which counts it.
            while (i < n && source.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }

        ScriptToken t;
        t.line = ln;
        t.column = i - lineStart + 1;
        if (isWordStart(c)) {
            int j = i + 1;
            while (j < n && isWordChar(source.at(j)))
                ++j;
            t.kind = ScriptToken::Kind::Identifier;
            t.text = source.mid(i, j - i);
            t.lower = t.text.toLower();
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('$') && i + 1 < n && isxdigit(source.at(i + 1).toLatin1()))) {
            // A '$' opens a hex number only when a hex digit follows; a lone '$' falls to the
            // symbol branch and fails there as an unexpected character.
            int j = i;
            bool real = false;
            if (c == QLatin1Char('$')) {
                ++j;
                while (j < n && isxdigit(source.at(j).toLatin1()))
                    ++j;
                bool ok = false;
                // Parsed unsigned, then cast, so sixteen hex digits above the signed limit become
                // negative: $FFFFFFFFFFFFFFFF gives -1.
                t.integer = qint64(source.mid(i + 1, j - i - 1).toULongLong(&ok, 16));
                if (!ok)
                    return fail(QStringLiteral("Invalid number"), i);
            } else {
                while (j < n && source.at(j).isDigit())
                    ++j;
                // "1..5" is a range, not a real number.
                if (j + 1 < n && source.at(j) == QLatin1Char('.') && source.at(j + 1).isDigit()) {
                    // A point with no digit after it, as in "1.", ends the number and becomes a
                    // symbol of its own.
                    real = true;
                    ++j;
                    while (j < n && source.at(j).isDigit())
                        ++j;
                }
                // An exponent counts only when digits follow the optional sign: in "2e" the number
                // stays the Integer 2 and e starts an Identifier.
                if (j < n && (source.at(j) == QLatin1Char('e') || source.at(j) == QLatin1Char('E'))) {
                    int k = j + 1;
                    if (k < n && (source.at(k) == QLatin1Char('+') || source.at(k) == QLatin1Char('-')))
                        ++k;
                    if (k < n && source.at(k).isDigit()) {
                        real = true;
                        j = k;
                        while (j < n && source.at(j).isDigit())
                            ++j;
                    }
                }
                const QString digits = source.mid(i, j - i);
                bool ok = false;
                if (real) {
                    t.real = digits.toDouble(&ok);
                } else {
                    t.integer = digits.toLongLong(&ok);
                    if (!ok) {
                        // Beyond Int64: a real number, as the original language reads it.
                        t.real = digits.toDouble(&ok);
                        real = true;
                    }
                }
                if (!ok)
                    return fail(QStringLiteral("Invalid number"), i);
            }
            t.kind = real ? ScriptToken::Kind::Float : ScriptToken::Kind::Integer;
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            // 'it''s' #13#10 'next': one string.
            QString value;
            // Quoted pieces and # codes join only while they touch; a space between 'a' and 'b'
            // yields two String tokens.
            int j = i;
            while (j < n && (source.at(j) == QLatin1Char('\'') || source.at(j) == QLatin1Char('#'))) {
                if (source.at(j) == QLatin1Char('\'')) {
                    ++j;
                    for (;;) {
                        // The error points at the token's first character, not at the quote of the
                        // piece that stayed open.
                        if (j >= n || source.at(j) == QLatin1Char('\n'))
                            return fail(QStringLiteral("Unterminated string"), i);
                        if (source.at(j) == QLatin1Char('\'')) {
                            if (j + 1 < n && source.at(j + 1) == QLatin1Char('\'')) {
                                value += QLatin1Char('\'');
                                j += 2;
                                continue;
                            }
                            ++j;
                            break;
                        }
                        value += source.at(j++);
                    }
                } else {
                    int k = j + 1;
                    // #65 reads decimal, #$41 reads hex.
                    bool hex = k < n && source.at(k) == QLatin1Char('$');
                    if (hex)
                        ++k;
                    const int from = k;
                    while (k < n && (hex ? isxdigit(source.at(k).toLatin1()) : source.at(k).isDigit()))
                        ++k;
                    bool ok = false;
                    // Nothing after # or #$ makes toUInt fail on the empty text, and codes above
                    // 0xFFFF do not fit one QChar; both report at the '#'.
                    const uint code = source.mid(from, k - from).toUInt(&ok, hex ? 16 : 10);
                    if (!ok || code > 0xFFFF)
                        return fail(QStringLiteral("Invalid character code"), j);
                    value += QChar(ushort(code));
                    j = k;
                }
            }
            t.kind = ScriptToken::Kind::String;
            t.text = value;
            i = j;
        } else {
            static const char *const two[] = {":=", "<>", "<=", ">=", ".."};
            t.kind = ScriptToken::Kind::Symbol;
            // The two-character forms are tried first, so ":=" is one symbol rather than ":" then
            // "="; no two entries share both characters, so at most one matches.
            for (const char *s : two)
                if (i + 1 < n && source.at(i) == QLatin1Char(s[0]) && source.at(i + 1) == QLatin1Char(s[1]))
                    t.text = QLatin1String(s);
            if (t.text.isEmpty()) {
                if (!QStringLiteral("+-*/=<>()[],;:.^@").contains(c))
                    return fail(QStringLiteral("Unexpected character '%1'").arg(c), i);
                t.text = c;
            }
            i += t.text.size();
        }
        tokens->append(t);
    }
    ScriptToken end;
    end.line = ln;
    end.column = i - lineStart + 1;
    tokens->append(end);
    return true;
}
