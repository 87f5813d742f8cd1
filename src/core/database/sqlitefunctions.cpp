// SQL Server functions for the embedded SQLite database, so that SQL written for the front office
// mostly runs unchanged. Dates are ISO text ("yyyy-MM-dd hh:mm:ss").
#include "core/database/sqldialect.h"
#include "core/database/scriptstatements.h"
#include "core/util/clock.h"
#include "core/util/systemnames.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVarLengthArray>
#include <QVariant>
#include <optional>
#include <vector>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Reads an argument as UTF-8 text. An SQL NULL has a null text pointer and gives a null QString,
// so callers that must tell NULL from empty check sqlite3_value_type first.
QString argText(sqlite3_value *v)
{
    const unsigned char *t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString();
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the QByteArray dies when
// this returns.
void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// The form every date result here takes, the same as the stored ISO text. Milliseconds are
// dropped.
QString isoText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// GETDATE is declared deterministic: SQLite then reads it once when a statement starts, so every row
// of a statement sees the same time, as SQL Server's GETDATE does, and a list of a million rows asks
// the clock once instead of once a row.
void fnGetDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, isoText(Clock::now()));
}

// Maps SQL Server's date-part names and abbreviations to one full name, so later code compares one
// spelling only. Surrounding blanks, letter case and one pair of quotes are removed first, so "
// 'MM' " gives "month". Note that "y" and "dy" give "day". An unknown part passes through
// lowercased, so "weekday" stays "weekday", which addPart and fnDatePart accept.
QString normalisedPart(QString part)
{
    part = part.trimmed().toLower();
    if (part.startsWith(QLatin1Char('\'')))
        part = part.mid(1, part.size() - 2);
    if (part == QLatin1String("dd") || part == QLatin1String("d") || part == QLatin1String("dy")
        || part == QLatin1String("dayofyear") || part == QLatin1String("y"))
        return QStringLiteral("day");
    if (part == QLatin1String("mm") || part == QLatin1String("m"))
        return QStringLiteral("month");
    if (part == QLatin1String("yy") || part == QLatin1String("yyyy"))
        return QStringLiteral("year");
    if (part == QLatin1String("hh"))
        return QStringLiteral("hour");
    if (part == QLatin1String("mi") || part == QLatin1String("n"))
        return QStringLiteral("minute");
    if (part == QLatin1String("ss") || part == QLatin1String("s"))
        return QStringLiteral("second");
    if (part == QLatin1String("wk") || part == QLatin1String("ww"))
        return QStringLiteral("week");
    if (part == QLatin1String("qq") || part == QLatin1String("q"))
        return QStringLiteral("quarter");
    return part;
}

// An unknown part gives an invalid QDateTime, which fnDateAdd reports as an SQL error. Counts of
// years, quarters and months are cut to int.
QDateTime addPart(const QDateTime &dt, const QString &part, qint64 n)
{
    // QDate::addMonths clamps to the month's last day, as SQL Server does.
    if (part == QLatin1String("year"))
        return dt.addYears(int(n));
    if (part == QLatin1String("quarter"))
        return dt.addMonths(int(n * 3));
    if (part == QLatin1String("month"))
        return dt.addMonths(int(n));
    if (part == QLatin1String("week"))
        return dt.addDays(n * 7);
    if (part == QLatin1String("day") || part == QLatin1String("weekday"))
        return dt.addDays(n);
    if (part == QLatin1String("hour"))
        return dt.addSecs(n * 3600);
    if (part == QLatin1String("minute"))
        return dt.addSecs(n * 60);
    if (part == QLatin1String("second"))
        return dt.addSecs(n);
    return QDateTime();
}

// Two digits at p, or -1.
int twoDigits(const unsigned char *p)
{
    // Example: "07" gives 7, and "7:" gives -1. A -1 makes the QTime or QDate built from it
    // invalid, so callers need no extra test.
    return p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9' ? (p[0] - '0') * 10 + (p[1] - '0') : -1;
}

// The stored forms read straight from the text: "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss" (or with "T",
// with ".zzz"), "hh:mm:ss". Invalid when the text is none of them.
QDateTime isoDateTime(const unsigned char *t, int n)
{
    // Blanks on both sides are trimmed first, so a padded value reads like the bare form.
    while (n > 0 && t[n - 1] == ' ')
        --n;
    while (n > 0 && t[0] == ' ') {
        ++t;
        --n;
    }
    // A time of day alone is put on 30 December 1899, the zero of the day-number form read in
    // argDateTime, so a time and a numeric date agree.
    if (n == 8 && t[2] == ':' && t[5] == ':') {
        const QTime time(twoDigits(t), twoDigits(t + 3), twoDigits(t + 6));
        return time.isValid() ? QDateTime(QDate(1899, 12, 30), time, Qt::UTC) : QDateTime();
    }
    if (n < 10 || t[4] != '-' || t[7] != '-')
        return QDateTime();
    // The year is read as two pairs of digits, hi * 100 + lo, so "20" and "24" give 2024. The
    // month and day go through twoDigits, which leaves the QDate invalid when they are not digits.
    const int hi = twoDigits(t), lo = twoDigits(t + 2);
    if (hi < 0 || lo < 0)
        return QDateTime();
    const QDate date(hi * 100 + lo, twoDigits(t + 5), twoDigits(t + 8));
    if (!date.isValid())
        return QDateTime();
    if (n == 10)
        return QDateTime(date, QTime(0, 0), Qt::UTC);
    // A blank or "T" must sit at place 10, and colons at 13 and 16, the fixed places in
    // "yyyy-MM-dd hh:mm:ss".
    if (n < 19 || (t[10] != ' ' && t[10] != 'T') || t[13] != ':' || t[16] != ':')
        return QDateTime();
    int msec = 0;
    // After a point at place 19 there may be one to three digits, since n is at most 23. They are
    // weighted 100, 10 and 1, so ".5" gives 500 ms and ".05" gives 50 ms.
    if (n > 19) {
        if (t[19] != '.' || n > 23)
            return QDateTime();
        int scale = 100;
        for (int i = 20; i < n; ++i, scale /= 10) {
            if (t[i] < '0' || t[i] > '9')
                return QDateTime();
            msec += (t[i] - '0') * scale;
        }
    }
    const QTime time(twoDigits(t + 11), twoDigits(t + 14), twoDigits(t + 17), msec);
    return time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

// A date argument as a wall-clock date and time (kept in UTC so that no arithmetic on it ever asks
// the system's time zone: SQL Server's datetime has no zone, and a local QDateTime makes glibc look
// at /etc/localtime on every conversion when TZ is not set).
QDateTime argDateTime(sqlite3_value *v)
{
    // A NULL gives an invalid value, and each caller here turns an invalid date into a NULL
    // result.
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return QDateTime();
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) {
        // A day number since 30 December 1899, as SQL Server's float form of a date.
        const double d = sqlite3_value_double(v);
        const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
        return base.addMSecs(qint64(d * 86400000.0));
    }
    // The common stored forms are read straight from SQLite's bytes, without building a QString.
    const QDateTime iso = isoDateTime(sqlite3_value_text(v), sqlite3_value_bytes(v));
    if (iso.isValid())
        return iso;
    // Other forms (the SQL Server literal "mm.dd.yyyy" …) through the general reader.
    const QDateTime any = ParseSqlDateTime(argText(v));
    // The general reader's date and time are rebuilt as UTC wall-clock values, with no zone
    // conversion.
    return any.isValid() ? QDateTime(any.date(), any.time(), Qt::UTC) : QDateTime();
}

// DATEADD(part, n, date): a NULL or unreadable date, or a NULL count, gives NULL, but an unknown
// part is an error. The count is read as a 64-bit integer, so a fractional count is cut.
void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString part = normalisedPart(argText(argv[0]));
    const QDateTime dt = argDateTime(argv[2]);
    if (!dt.isValid() || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDateTime r = addPart(dt, part, sqlite3_value_int64(argv[1]));
    if (!r.isValid()) {
        sqlite3_result_error(ctx, "DATEADD: unknown date part", -1);
        return;
    }
    resultText(ctx, isoText(r));
}

void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString part = normalisedPart(argText(argv[0]));
    const QDateTime a = argDateTime(argv[1]);
    const QDateTime b = argDateTime(argv[2]);
    if (!a.isValid() || !b.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    // Year compares year numbers only, and month compares year*12+month, so the last day of one
    // month to the first of the next counts 1. Week adds a's weekday mod 7, where Sunday is 0,
    // before dividing, so weeks start on Sunday. For example, Saturday to the next Sunday gives
    // (1+6)/7 = 1, and Sunday to Saturday gives 6/7 = 0. Hour and minute drop the smaller fields
    // first, so 10:59 to 11:00 counts one hour.
    qint64 r = 0;
    // SQL Server counts boundaries crossed, not elapsed units.
    if (part == QLatin1String("year"))
        r = b.date().year() - a.date().year();
    else if (part == QLatin1String("quarter"))
        r = (b.date().year() * 4 + (b.date().month() - 1) / 3) - (a.date().year() * 4 + (a.date().month() - 1) / 3);
    else if (part == QLatin1String("month"))
        r = (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
    else if (part == QLatin1String("day"))
        r = a.date().daysTo(b.date());
    else if (part == QLatin1String("week"))
        r = (a.date().daysTo(b.date()) + a.date().dayOfWeek() % 7) / 7;
    else if (part == QLatin1String("hour"))
        r = QDateTime(a.date(), QTime(a.time().hour(), 0), Qt::UTC)
                .secsTo(QDateTime(b.date(), QTime(b.time().hour(), 0), Qt::UTC))
            / 3600;
    else if (part == QLatin1String("minute"))
        r = QDateTime(a.date(), QTime(a.time().hour(), a.time().minute()), Qt::UTC)
                .secsTo(QDateTime(b.date(), QTime(b.time().hour(), b.time().minute()), Qt::UTC))
            / 60;
    else if (part == QLatin1String("second"))
        r = a.secsTo(b);
    else {
        sqlite3_result_error(ctx, "DATEDIFF: unknown date part", -1);
        return;
    }
    sqlite3_result_int64(ctx, r);
}

// DATEPART: weekday is dayOfWeek % 7 + 1, so Sunday gives 1, Monday 2 and Saturday 7. Quarter maps
// months 1-3 to 1. "week" is not handled here and gives the unknown-part error.
void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString part = normalisedPart(argText(argv[0]));
    const QDateTime d = argDateTime(argv[1]);
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 r = 0;
    if (part == QLatin1String("year"))
        r = d.date().year();
    else if (part == QLatin1String("quarter"))
        r = (d.date().month() - 1) / 3 + 1;
    else if (part == QLatin1String("month"))
        r = d.date().month();
    else if (part == QLatin1String("day"))
        r = d.date().day();
    else if (part == QLatin1String("weekday"))
        r = d.date().dayOfWeek() % 7 + 1;
    else if (part == QLatin1String("hour"))
        r = d.time().hour();
    else if (part == QLatin1String("minute"))
        r = d.time().minute();
    else if (part == QLatin1String("second"))
        r = d.time().second();
    else {
        sqlite3_result_error(ctx, "DATEPART: unknown date part", -1);
        return;
    }
    sqlite3_result_int64(ctx, r);
}

// YEAR, MONTH and DAY read through argDateTime, so they accept ISO text, day numbers and the other
// readable forms; an unreadable value gives NULL.
void fnYear(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime d = argDateTime(argv[0]);
    d.isValid() ? sqlite3_result_int(ctx, d.date().year()) : sqlite3_result_null(ctx);
}
void fnMonth(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime d = argDateTime(argv[0]);
    d.isValid() ? sqlite3_result_int(ctx, d.date().month()) : sqlite3_result_null(ctx);
}
void fnDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime d = argDateTime(argv[0]);
    d.isValid() ? sqlite3_result_int(ctx, d.date().day()) : sqlite3_result_null(ctx);
}

// CHARINDEX(needle, haystack[, start]): start is 1-based and raised to at least 1. indexOf gives
// -1 when the needle is absent, so the +1 returns 0 then, and otherwise a 1-based place;
// CHARINDEX('b','abc') gives 2.
void fnCharIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString needle = argText(argv[0]);
    const QString hay = argText(argv[1]);
    int from = argc > 2 ? qMax(1, sqlite3_value_int(argv[2])) - 1 : 0;
    // SQL Server compares with the database collation, case-insensitively as a rule.
    sqlite3_result_int(ctx, hay.indexOf(needle, from, Qt::CaseInsensitive) + 1);
}

// REVERSE: NULL in gives NULL out; otherwise the text's units are turned end to end.
void fnReverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = argText(argv[0]);
    std::reverse(s.begin(), s.end());
    resultText(ctx, s);
}

// Works on the text form of the argument, so the number 12.5 counts 4 characters.
void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // LEN ignores trailing blanks.
    QString s = argText(argv[0]);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    sqlite3_result_int(ctx, s.size());
}

// LEFT: a negative length is raised to 0 and gives empty text; a length beyond the text gives all
// of it.
void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, argText(argv[0]).left(qMax(0, sqlite3_value_int(argv[1]))));
}

// RIGHT follows LEFT's rules from the other end.
void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, argText(argv[0]).right(qMax(0, sqlite3_value_int(argv[1]))));
}

// SPACE: the count is bounded to 0..8000. A NULL count reads as 0, so the result is empty text,
// not NULL.
void fnSpace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultText(ctx, QString(qBound(0, sqlite3_value_int(argv[0]), 8000), QLatin1Char(' ')));
}

// HOST_ID gives this process's id as text; it is registered as non-deterministic below.
void fnHostId(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QString::number(::getpid()));
}

void fnHostName(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, SystemNames::computerName());
}

// sqlite3_result_value copies both value and type, so ISNULL returns an integer, text or blob as
// it came in.
void fnIsNull(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

// DATEVALUE keeps the date and sets the time to midnight, in the stored ISO form.
void fnDateValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime d = argDateTime(argv[0]);
    d.isValid() ? resultText(ctx, d.date().toString(QStringLiteral("yyyy-MM-dd 00:00:00"))) : sqlite3_result_null(ctx);
}

// LIKE that ignores letter case the way a Turkish reader does (SQL Server's Turkish collation on the
// front office's own database): SQLite's built-in LIKE folds ASCII letters only, so "şük" would not
// find "Şükrü". Replaces like(pattern, text[, escape]) on the connection; "%" and "_" as usual.
char32_t foldCodePoint(char32_t c)
{
    // ASCII is folded by hand, skipping the Unicode table lookup for the most common letters.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    if (c == 0x0130 || c == 0x0131)   // İ, ı: the four i's are one letter here
        return U'i';
    return QChar::toLower(uint(c));
}

// Decodes UTF-8 (a stray byte stands for itself) into folded code points.
template <typename Out> void foldedCodePoints(const unsigned char *text, int size, Out &out)
{
    // The high bits of the lead byte give the count of continuation bytes. Every continuation byte
    // must look like 10xxxxxx and lie within size, or the lead byte is emitted alone. Example: C5
    // 9F gives (0x05 << 6) | 0x1F = 0x15F, which is ş.
    for (int i = 0; i < size;) {
        const unsigned char b = text[i];
        char32_t c = b;
        int extra = 0;
        if (b >= 0xF0 && b < 0xF8) {
            c = b & 0x07;
            extra = 3;
        } else if (b >= 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if (b >= 0xC0) {
            c = b & 0x1F;
            extra = 1;
        }
        if (extra) {
            bool ok = i + extra < size;
            for (int k = 1; k <= extra && ok; ++k)
                ok = (text[i + k] & 0xC0) == 0x80;
            if (ok) {
                for (int k = 1; k <= extra; ++k)
                    c = (c << 6) | (text[i + k] & 0x3F);
                i += extra + 1;
                out.push_back(foldCodePoint(c));
                continue;
            }
        }
        out.push_back(foldCodePoint(b));
        ++i;
    }
}

// Letter carries a folded code point to compare. AnyOne stands for "_" and AnyMany for "%"; their
// c is 0 and unused.
struct LikeToken {
    enum Kind : unsigned char { Letter, AnyOne, AnyMany } kind;
    char32_t c;
};
// Keeps the escape it was compiled with, so fnLike reuses a cached pattern only for the same
// escape.
struct LikePattern {
    std::vector<LikeToken> tokens;
    std::optional<char32_t> escape;
};

// The pattern is folded before it is split into tokens, so likeMatches compares code points for
// plain equality. An escape makes the next point a literal letter, while an escape at the very end
// stays a letter itself. For example, with escape '\' the pattern a\%% gives Letter a, Letter %,
// AnyMany.
LikePattern compileLike(const unsigned char *pattern, int size, std::optional<char32_t> escape)
{
    std::vector<char32_t> points;
    foldedCodePoints(pattern, size, points);
    LikePattern compiled;
    compiled.escape = escape;
    std::vector<LikeToken> &tokens = compiled.tokens;
    tokens.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        if (escape && c == *escape && i + 1 < points.size())
            tokens.push_back({LikeToken::Letter, points[++i]});
        else if (c == U'%')
            tokens.push_back({LikeToken::AnyMany, 0});
        else if (c == U'_')
            tokens.push_back({LikeToken::AnyOne, 0});
        else
            tokens.push_back({LikeToken::Letter, c});
    }
    return compiled;
}

// Greedy matching with one backtrack point. On a mismatch it goes back to the last "%" and lets it
// swallow one more character of s. Trailing "%" tokens match an empty rest, so "ab%" matches "ab".
template <typename Text> bool likeMatches(const std::vector<LikeToken> &p, const Text &s)
{
    const size_t m = p.size(), n = s.size();
    size_t pi = 0, si = 0, starP = SIZE_MAX, starS = 0;
    while (si < n) {
        if (pi < m && (p[pi].kind == LikeToken::AnyOne || (p[pi].kind == LikeToken::Letter && p[pi].c == s[si]))) {
            ++pi;
            ++si;
        } else if (pi < m && p[pi].kind == LikeToken::AnyMany) {
            starP = pi++;
            starS = si;
        } else if (starP != SIZE_MAX) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < m && p[pi].kind == LikeToken::AnyMany)
        ++pi;
    return pi == m;
}

// Any NULL argument gives NULL, as the LIKE operator does. An ESCAPE must fold to exactly one code
// point, or the call is an error.
void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    std::optional<char32_t> escape;
    if (argc == 3) {
        std::vector<char32_t> e;
        foldedCodePoints(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]), e);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.front();
    }
    // The pattern is the same for every row of a statement: compiled once and kept with it.
    const auto *cached = static_cast<const LikePattern *>(sqlite3_get_auxdata(ctx, 0));
    LikePattern local;
    const LikePattern *pattern = cached;
    // Auxdata stays attached only while argument 0 keeps its value, so the escape is checked too.
    // pattern points at local and not at the heap copy, because SQLite may call the deleter on the
    // copy at once.
    if (!pattern || pattern->escape != escape) {
        local = compileLike(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), escape);
        pattern = &local;
        sqlite3_set_auxdata(ctx, 0, new LikePattern(local), [](void *p) { delete static_cast<LikePattern *>(p); });
    }
    // Up to 256 code points stay on the stack; longer texts allocate.
    QVarLengthArray<char32_t, 256> text;
    foldedCodePoints(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), text);
    sqlite3_result_int(ctx, likeMatches(pattern->tokens, text) ? 1 : 0);
}

// A table entry: the SQL name, its argument count (one name may appear with two counts) and
// whether SQLite may treat calls with equal arguments as equal.
struct Fn {
    const char *name;
    int args;
    bool deterministic;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};

// CHARINDEX and LIKE are each registered for two arities of one function, which reads argc.
// Registering LIKE replaces SQLite's like(), so the LIKE operator uses the Turkish folding.
const Fn functions[] = {
    {"GETDATE", 0, true, fnGetDate},
    {"DATEADD", 3, true, fnDateAdd},
    {"DATEDIFF", 3, true, fnDateDiff},
    {"DATEPART", 2, true, fnDatePart},
    {"YEAR", 1, true, fnYear},
    {"MONTH", 1, true, fnMonth},
    {"DAY", 1, true, fnDay},
    {"CHARINDEX", 2, true, fnCharIndex},
    {"CHARINDEX", 3, true, fnCharIndex},
    {"REVERSE", 1, true, fnReverse},
    {"LEN", 1, true, fnLen},
    {"LEFT", 2, true, fnLeft},
    {"RIGHT", 2, true, fnRight},
    {"SPACE", 1, true, fnSpace},
    {"HOST_ID", 0, false, fnHostId},
    {"HOST_NAME", 0, false, fnHostName},
    {"ISNULL", 2, true, fnIsNull},
    {"DATEVALUE", 1, true, fnDateValue},
    {"LIKE", 2, true, fnLike},
    {"LIKE", 3, true, fnLike},
};

}   // namespace

// Returns false for any driver other than QSQLITE, or when there is no handle. Every function is
// attempted even after a failure, and the result is true only when all of them were registered.
// GuardScriptStatements runs in either case.
bool RegisterSqlServerFunctions(QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return false;
    // The QVariant holds a sqlite3 pointer, as its type name checked above says; it is null while
    // the connection is not open.
    sqlite3 *handle = *static_cast<sqlite3 *const *>(v.data());
    if (!handle)
        return false;
    bool ok = true;
    for (const Fn &f : functions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        ok = sqlite3_create_function_v2(handle, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr)
                == SQLITE_OK
            && ok;
    }
    GuardScriptStatements(handle);
    return ok;
}
