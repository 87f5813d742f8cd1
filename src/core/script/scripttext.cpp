// The library's text, number and date routines beyond the first set: Format, StringReplace,
// SameText/CompareText (Turkish rules), StrToDate/StrToDateTime in the station's format (dd.mm.yyyy),
// IncMonth, Power, Random, Write, Null and TStringList's flags.
#include "core/script/scriptlists.h"

#include <QRandomGenerator>
#include <cmath>

namespace script {

namespace {

using Args = ScriptArgs;

// Raises the error as an EConvertError so a script's handler sees a conversion failure; being
// noreturn, each failed check in format and parseStationDate ends that path, and the code after it
// can rely on the check having passed.
[[noreturn]] void badConversion(const QString &message, const Node &at)
{
    at.failAs(QStringLiteral("EConvertError"), message);
}

// The values of an array argument ([a, b]); a single value counts as an array of one.
QVector<ScriptValue> items(const ScriptValue &v)
{
    // An ArrayObject gives a copy of its items, a Null gives an empty list and any other value
    // becomes a list of one; so Format('%d', 5) works like Format('%d', [5]).
    if (v.type == ScriptValue::Type::Object)
        if (auto *a = dynamic_cast<ArrayObject *>(v.o.get()))
            return QVector<ScriptValue>(a->items.begin(), a->items.end());
    if (v.isNull())
        return {};
    return {v};
}

// Format('%-8s|%5d|%.2f|%x|%%', [...]): %d %u %s %f %n %e %g %x with flags "-", a width and a precision.
ScriptValue format(Context &, Args &a, const Node &at)
{
    // The format is read once from left to right: plain characters are copied, and each specifier
    // takes the next argument in order through next; arguments left over at the end are ignored.
    const QString f = toStr(a.at(0), at);
    const QVector<ScriptValue> args = items(a.at(1));
    QString out;
    int next = 0;
    for (int k = 0; k < f.size(); ++k) {
        const QChar c = f.at(k);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // "%%" gives one literal percent sign and takes no argument.
        if (k + 1 < f.size() && f.at(k + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++k;
            continue;
        }
        ++k;
        bool left = false;
        if (k < f.size() && f.at(k) == QLatin1Char('-')) {
            left = true;
            ++k;
        }
        // A precision of -1 means none was given; a width of 0 means no padding.
        qint64 width = 0, precision = -1;
        while (k < f.size() && f.at(k).isDigit())
            width = qMin<qint64>(width * 10 + f.at(k++).digitValue(), 1 << 24);
        if (k < f.size() && f.at(k) == QLatin1Char('.')) {
            precision = 0;
            ++k;
            while (k < f.size() && f.at(k).isDigit())
                precision = qMin<qint64>(precision * 10 + f.at(k++).digitValue(), 1 << 24);
        }
        // A format ending in "%", "%-" or "%5." has no type letter left to read.
        if (k >= f.size())
            badConversion(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(f), at);
        // The letter is lower-cased, so "%D" works like "%d" and "%X" like "%x"; hexadecimal
        // output is always upper-case.
        const QChar type = f.at(k).toLower();
        // The argument is taken before its type is checked, so a mismatch reports the format, not
        // the argument's position.
        if (next >= args.size())
            badConversion(QStringLiteral("Format '%1': too few arguments").arg(f), at);
        const ScriptValue &v = args.at(next++);
        QString piece;
        const auto mismatch = [&] {
            badConversion(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(f), at);
        };
        if (type == QLatin1Char('d') || type == QLatin1Char('u')) {
            if (v.type != ScriptValue::Type::Int)
                mismatch();
            // A precision pads with zeros to that many characters: 42 with "%.5d" gives "00042".
            piece = QString::number(v.i);
            if (precision > piece.size())
                piece = piece.rightJustified(int(precision), QLatin1Char('0'));
        } else if (type == QLatin1Char('x')) {
            if (v.type != ScriptValue::Type::Int)
                mismatch();
            // The value is shown as its unsigned 64-bit pattern: -1 gives FFFFFFFFFFFFFFFF.
            piece = QString::number(quint64(v.i), 16).toUpper();
            if (precision > piece.size())
                piece = piece.rightJustified(int(precision), QLatin1Char('0'));
        } else if (type == QLatin1Char('s')) {
            // %s accepts any type through toText, and a precision truncates: "%.3s" of "abcdef"
            // gives "abc".
            piece = v.toText();
            if (precision >= 0)
                piece.truncate(int(precision));
        } else if (type == QLatin1Char('f') || type == QLatin1Char('n') || type == QLatin1Char('e')
                   || type == QLatin1Char('g')) {
            if (!v.isNumber())
                mismatch();
            // Without a precision %f and %n show 2 decimals; any precision is capped at 18. %e and
            // %g without one use 15 digits, and %g gets at least 1.
            const double x = v.type == ScriptValue::Type::Int ? double(v.i) : v.d;
            const int digits = int(qMin<qint64>(precision < 0 ? 2 : precision, 18));
            if (type == QLatin1Char('e'))
                piece = QString::number(x, 'E', precision < 0 ? 15 : digits);
            else if (type == QLatin1Char('g'))
                piece = QString::number(x, 'g', precision < 0 ? 15 : qMax(1, digits));
            else
                piece = QString::number(x, 'f', digits);
            if (type == QLatin1Char('n')) {
                // Thousands separated by commas, the decimal point kept.
                const int point = piece.indexOf(QLatin1Char('.'));
                // Commas go in from the decimal point leftwards, so earlier positions stay valid:
                // "1234567.50" gets a comma at 4, then at 1, giving "1,234,567.50". For "-1234.00"
                // first is 1, so no comma follows the sign: "-1,234.00".
                int end = point < 0 ? piece.size() : point;
                const int first = piece.startsWith(QLatin1Char('-')) ? 1 : 0;
                for (int p = end - 3; p > first; p -= 3)
                    piece.insert(p, QLatin1Char(','));
            }
        } else {
            mismatch();
        }
        // The check uses the padded length before any padding is built, so a width such as
        // "%16777216s" fails instead of allocating.
        checkStringSize(qMax<qint64>(width, piece.size()) + out.size(), at);
        // Spaces go on the left, or on the right with "-": "%5d" of 42 gives "   42", "%-5d" gives
        // "42   ".
        if (piece.size() < width)
            piece = left ? piece.leftJustified(int(width)) : piece.rightJustified(int(width));
        out += piece;
    }
    return ScriptValue::fromString(out);
}

// The numbers rfReplaceAll and rfIgnoreCase return; stringReplace compares each flag against them.
constexpr qint64 ReplaceAll = 0, IgnoreCase = 1;

// StringReplace(s, old, new, [rfReplaceAll, rfIgnoreCase]); case is ignored by the Turkish rules.
ScriptValue stringReplace(Context &, Args &a, const Node &at)
{
    const QString s = toStr(a.at(0), at), from = toStr(a.at(1), at), to = toStr(a.at(2), at);
    bool all = false, ignoreCase = false;
    // Any other integer is ignored, and Null means no flags, so then only the first match is
    // replaced, with case kept.
    for (const ScriptValue &flag : items(a.at(3))) {
        const qint64 k = toInt(flag, at);
        all = all || k == ReplaceAll;
        ignoreCase = ignoreCase || k == IgnoreCase;
    }
    // An empty old text would match at every place, so s comes back unchanged.
    if (from.isEmpty())
        return ScriptValue::fromString(s);
    // Lower-casing by the Turkish rules keeps each letter one character, so places match.
    const QString hay = ignoreCase ? turkishLower(s) : s;
    const QString needle = ignoreCase ? turkishLower(from) : from;
    QString out;
    int k = 0;
    for (;;) {
        // Places are found in the lowered copy but the text is copied from s; should lowering
        // change the length, no place is searched and s comes back whole.
        const int found = hay.size() == s.size() ? hay.indexOf(needle, k) : -1;
        if (found < 0)
            break;
        // Checked before each append, so out stays within the string limit while it grows.
        checkStringSize(qint64(out.size()) + (found - k) + to.size(), at);
        out += s.midRef(k, found - k);
        out += to;
        // The search goes on after the match, so new text is never searched again: replacing "a"
        // with "aa" in "aa" with rfReplaceAll gives "aaaa".
        k = found + needle.size();
        if (!all)
            break;
    }
    // The rest after the last match, or all of s when nothing matched, is appended.
    out += s.midRef(k);
    checkStringSize(out.size(), at);
    return ScriptValue::fromString(out);
}

ScriptValue sameText(Context &, Args &a, const Node &at)
{
    return ScriptValue::fromBool(compareTextTurkish(toStr(a.at(0), at), toStr(a.at(1), at)) == 0);
}

ScriptValue compareText(Context &, Args &a, const Node &at)
{
    const int c = compareTextTurkish(toStr(a.at(0), at), toStr(a.at(1), at));
    // The result is folded to -1, 0 or 1, so a script never depends on the size of
    // compareTextTurkish's result.
    return ScriptValue::fromInt(c < 0 ? -1 : c > 0 ? 1 : 0);
}

// dd.mm.yyyy, with an optional time hh:nn[:ss]; a text that is no such date is an EConvertError.
QDateTime parseStationDate(const QString &text, bool withTime, const Node &at)
{
    // The first space splits the date from the time; days and months may have one digit, the year
    // needs four.
    const QString t = text.trimmed();
    const QString datePart = t.section(QLatin1Char(' '), 0, 0);
    const QString timePart = t.section(QLatin1Char(' '), 1).trimmed();
    const QDate d = QDate::fromString(datePart, QStringLiteral("d.M.yyyy"));
    QTime time(0, 0);
    // StrToDate refuses any time part; StrToDateTime takes a missing one as midnight.
    bool ok = d.isValid() && (withTime || timePart.isEmpty());
    if (ok && !timePart.isEmpty()) {
        // Seconds are optional: H:m:s is tried first, then H:m.
        time = QTime::fromString(timePart, QStringLiteral("H:m:s"));
        if (!time.isValid())
            time = QTime::fromString(timePart, QStringLiteral("H:m"));
        ok = time.isValid();
    }
    if (!ok)
        badConversion(
            QStringLiteral("'%1' is not a valid date%2").arg(text, withTime ? QStringLiteral(" and time") : QString()),
            at);
    return QDateTime(d, time);
}

ScriptValue strToDate(Context &, Args &a, const Node &at)
{
    return ScriptValue::fromDouble(fromDateTime(parseStationDate(toStr(a.at(0), at), false, at)));
}

ScriptValue strToDateTime(Context &, Args &a, const Node &at)
{
    return ScriptValue::fromDouble(fromDateTime(parseStationDate(toStr(a.at(0), at), true, at)));
}

ScriptValue incMonth(Context &, Args &a, const Node &at)
{
    // The count defaults to 1; the bound of 120000 months keeps it well inside int, so the cast
    // below cannot wrap. QDate::addMonths moves a day that the new month lacks to its last day,
    // and the time of day is kept.
    const qint64 n = a.size() > 1 ? toInt(a.at(1), at) : 1;
    if (n > 120000 || n < -120000)
        at.fail(QStringLiteral("IncMonth: %1 months is out of range").arg(n));
    const QDateTime dt = toDateTime(toDouble(a.at(0), at));
    return ScriptValue::fromDouble(fromDateTime(QDateTime(dt.date().addMonths(int(n)), dt.time())));
}

ScriptValue power(Context &, Args &a, const Node &at)
{
    const double r = std::pow(toDouble(a.at(0), at), toDouble(a.at(1), at));
    // A NaN result, such as Power(-8, 1/3), is an EInvalidOp; infinities are returned as values.
    if (std::isnan(r))
        at.failAs(QStringLiteral("EInvalidOp"), QStringLiteral("Invalid floating point operation"));
    return ScriptValue::fromDouble(r);
}

// Random: a number in [0, 1); Random(n): an integer in [0, n).
ScriptValue random(Context &, Args &a, const Node &at)
{
    if (a.isEmpty())
        return ScriptValue::fromDouble(QRandomGenerator::global()->generateDouble());
    const qint64 n = toInt(a.at(0), at);
    // A bound of zero or below gives 0 and raises no error; otherwise the 64-bit draw is reduced
    // modulo n.
    if (n <= 0)
        return ScriptValue::fromInt(0);
    return ScriptValue::fromInt(qint64(QRandomGenerator::global()->generate64() % quint64(n)));
}

ScriptValue randomize(Context &, Args &, const Node &)
{
    return ScriptValue();   // the generator is seeded already
}

ScriptValue write(Context &ctx, Args &a, const Node &at)
{
    // Text is added to the context's pending output; the whole buffer is checked, so many short
    // Writes fail too once the total is too long.
    for (const ScriptValue &v : a)
        ctx.pendingWrite += v.toText();
    checkStringSize(ctx.pendingWrite.size(), at);
    return ScriptValue();
}

ScriptValue null(Context &, Args &, const Node &)
{
    return ScriptValue();
}

ScriptValue replaceAllFlag(Context &, Args &, const Node &)
{
    return ScriptValue::fromInt(ReplaceAll);
}

ScriptValue ignoreCaseFlag(Context &, Args &, const Node &)
{
    return ScriptValue::fromInt(IgnoreCase);
}

}   // namespace

void addTextLibrary(QHash<QString, BuiltinInfo> &library)
{
    library.insert(QStringLiteral("format"), {format, 2, 2, true});
    library.insert(QStringLiteral("stringreplace"), {stringReplace, 4, 4, true});
    library.insert(QStringLiteral("sametext"), {sameText, 2, 2, true});
    // The Ansi names share the same routines, so both spellings compare by the Turkish rules.
    library.insert(QStringLiteral("ansisametext"), {sameText, 2, 2, true});
    library.insert(QStringLiteral("comparetext"), {compareText, 2, 2, true});
    library.insert(QStringLiteral("ansicomparetext"), {compareText, 2, 2, true});
    library.insert(QStringLiteral("strtodate"), {strToDate, 1, 1, true});
    library.insert(QStringLiteral("strtodatetime"), {strToDateTime, 1, 1, true});
    library.insert(QStringLiteral("incmonth"), {incMonth, 1, 2, true});
    library.insert(QStringLiteral("power"), {power, 2, 2, true});
    library.insert(QStringLiteral("random"), {random, 0, 1, true});
    library.insert(QStringLiteral("randomize"), {randomize, 0, 0, false});
    library.insert(QStringLiteral("write"), {write, 0, 64, false});
    library.insert(QStringLiteral("null"), {null, 0, 0, true});
    // The flags are routines with no arguments that return the numbers stringReplace checks for.
    library.insert(QStringLiteral("rfreplaceall"), {replaceAllFlag, 0, 0, true});
    library.insert(QStringLiteral("rfignorecase"), {ignoreCaseFlag, 0, 0, true});
}

}   // namespace script
