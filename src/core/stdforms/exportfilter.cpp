/*
 * Checks a typed export filter in one left-to-right pass without parsing it. String literals and
 * numbers are skipped. Each name must be a keyword, a listed function followed by "(", or a known
 * non-secret column not followed by "(". Any other character must be a plain operator. Parenthesis
 * depth is counted so the condition ends balanced. The first thing that fails stops the check with
 * a Turkish reason through refuse.
 */
#include "core/stdforms/exportfilter.h"
#include "core/stdforms/listexport.h"

#include <QSet>

namespace {

const QSet<QString> &keywords()
{
    static const QSet<QString> words = {QStringLiteral("AND"),  QStringLiteral("OR"),      QStringLiteral("NOT"),
                                        QStringLiteral("LIKE"), QStringLiteral("IN"),      QStringLiteral("IS"),
                                        QStringLiteral("NULL"), QStringLiteral("BETWEEN"), QStringLiteral("ESCAPE"),
                                        QStringLiteral("TRUE"), QStringLiteral("FALSE")};
    return words;
}

// Functions of one row's values only.
const QSet<QString> &functions()
{
    static const QSet<QString> names = {
        QStringLiteral("UPPER"),    QStringLiteral("LOWER"),     QStringLiteral("LEN"),   QStringLiteral("LENGTH"),
        QStringLiteral("SUBSTR"),   QStringLiteral("SUBSTRING"), QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),
        QStringLiteral("TRIM"),     QStringLiteral("LTRIM"),     QStringLiteral("RTRIM"), QStringLiteral("ISNULL"),
        QStringLiteral("IFNULL"),   QStringLiteral("COALESCE"),  QStringLiteral("ABS"),   QStringLiteral("ROUND"),
        QStringLiteral("YEAR"),     QStringLiteral("MONTH"),     QStringLiteral("DAY"),   QStringLiteral("DATEADD"),
        QStringLiteral("DATEDIFF"), QStringLiteral("GETDATE"),   QStringLiteral("DATE")};
    return names;
}

bool refuse(QString *error, const QString &why)
{
    if (error)
        *error = QStringLiteral("Filtre kabul edilmedi: ") + why;
    return false;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

}   // namespace

bool CheckExportFilter(const QString &filter, const QStringList &columns, QString *error)
{
    // Column names are upper-cased here and names are upper-cased below, so "kodu" matches KODU.
    QSet<QString> known;
    for (const QString &c : columns)
        known.insert(c.toUpper());
    const int n = filter.size();
    int depth = 0;
    for (int i = 0; i < n;) {
        const QChar c = filter.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A string literal, with doubled quotes inside.
        if (c == QLatin1Char('\'')) {
            // 'O''Brien': at the quote after O the next character is also a quote, so both are
            // stepped over, and the scan stops only at the last quote.
            int j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return refuse(error, QStringLiteral("kapanmamış tırnak"));
                if (filter.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && filter.at(j + 1) == QLatin1Char('\'')) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            i = j + 1;
            continue;
        }
        // "1.5" is read as one number; "12AB" is refused, reported with up to 20 characters from
        // A.
        if (c.isDigit()) {
            while (i < n && (filter.at(i).isDigit() || filter.at(i) == QLatin1Char('.')))
                ++i;
            if (i < n && isNameStart(filter.at(i)))
                return refuse(error, filter.mid(i, 20));
            continue;
        }
        // A name: bare, or in brackets or double quotes.
        QString name;
        bool quotedName = false;
        // "[KODU]" gives KODU as a quoted name; "[]" gives an empty quoted name that is still
        // checked below and refused as "boş ad".
        if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            const int end = filter.indexOf(close, i + 1);
            if (end < 0)
                return refuse(error, QStringLiteral("kapanmamış ad"));
            name = filter.mid(i + 1, end - i - 1);
            quotedName = true;
            i = end + 1;
        } else if (isNameStart(c)) {
            // A bare name runs over letters, digits and "_" only, so in "A.B" the "." is left over
            // and refused.
            int j = i;
            while (j < n && (filter.at(j).isLetterOrNumber() || filter.at(j) == QLatin1Char('_')))
                ++j;
            name = filter.mid(i, j - i);
            i = j;
        }
        // Neither branch above set a name, so the character is handled as an operator further
        // down.
        if (!name.isEmpty() || quotedName) {
            const QString upper = name.toUpper();
            int k = i;
            while (k < n && filter.at(k).isSpace())
                ++k;
            // Spaces are skipped before looking for "(", so "UPPER (KODU)" still counts as a call.
            const bool call = k < n && filter.at(k) == QLatin1Char('(');
            // A bracketed or quoted name is never a function or keyword: "[AND]" must be a column.
            if (!quotedName && call && functions().contains(upper))
                continue;
            if (!quotedName && keywords().contains(upper))
                continue;
            // A known column followed by "(" is refused, so a column name cannot pass as a
            // function.
            if (!call && known.contains(upper)) {
                if (IsSecretField(name))
                    return refuse(error, name);
                continue;
            }
            // Unknown names, unlisted functions, and columns used as calls all end here.
            return refuse(error, name.isEmpty() ? QStringLiteral("boş ad") : name);
        }
        // Operators and punctuation of a condition; everything else ('.', ';', comments …) is refused.
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // A ")" before its "(" is refused at once: ")(" fails at the first character.
            if (--depth < 0)
                return refuse(error, QStringLiteral(")"));
        } else if (c == QLatin1Char('-') && i + 1 < n && filter.at(i + 1) == QLatin1Char('-')) {
            return refuse(error, QStringLiteral("--"));
        } else if (c == QLatin1Char('/') && i + 1 < n && filter.at(i + 1) == QLatin1Char('*')) {
            return refuse(error, QStringLiteral("/*"));
        } else if (!QStringLiteral("=<>!,+-*/%|").contains(c)) {
            return refuse(error, QString(c));
        }
        // Only one character is consumed, so "<=" passes as "<" and "=" in two steps.
        ++i;
    }
    // "(KODU=1" ends with depth 1 and is refused.
    if (depth != 0)
        return refuse(error, QStringLiteral("("));
    return true;
}
