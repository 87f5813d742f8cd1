// The library routines scripts call (IntToStr, Copy, Now, FormatDateTime …). Numbers are written and
// read with a decimal point whatever the desk's locale, so a script gives the same text everywhere.
#include "core/script/scriptexec.h"
#include "core/script/scriptlists.h"

#include "core/util/clock.h"

#include <QLocale>
#include <cfenv>

namespace script {

namespace {

using Args = ScriptArgs;

const QDate &dayZero()
{
    // Script day numbers count whole days from this day, with the time of day as the fraction.
    static const QDate zero(1899, 12, 30);
    return zero;
}

}   // namespace

double fromDateTime(const QDateTime &dt)
{
    // Date and time are taken as dt reports them; noon on the day after day zero gives 1.5.
    return double(dayZero().daysTo(dt.date())) + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime toDateTime(double value)
{
    // Uses floor rather than truncation, so a negative value still has a fraction in [0, 1): -0.25
    // gives day -1 at 18:00. A fraction just under 1 can round to 86400000 ms, which addMSecs
    // carries into the next day.
    const double days = std::floor(value);
    const qint64 ms = qint64(std::llround((value - days) * 86400000.0));
    return QDateTime(dayZero().addDays(qint64(days)), QTime(0, 0)).addMSecs(ms);
}

namespace {

QString text(const Args &a, int k, const Node &at)
{
    // Converts argument k with toStr, handing it the call's node for any error it reports.
    return toStr(a.at(k), at);
}

ScriptValue integerOf(const QString &s, bool *ok)
{
    // Surrounding whitespace is ignored, and a '$' prefix reads hex as the lexer does: " $1F "
    // gives 31. On failure ok is false and the value is 0.
    const QString t = s.trimmed();
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(ok, 16);
    else
        v = t.toLongLong(ok);
    return ScriptValue::fromInt(v);
}

double doubleOf(const QString &s, bool *ok)
{
    QString t = s.trimmed();
    // A comma counts as the decimal point only when no point is present: "3,5" gives 3.5, while
    // "1,2,3" becomes "1.2.3" and fails.
    if (!t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble(ok);
}

QString floatText(double v)
{
    return ScriptValue::fromDouble(v).toText();
}

// FormatFloat('#,##0.00', x): digits after the point, thousands groups, leading zeros.
QString formatFloat(const QString &format, double value)
{
    // Only the part before the first ';' is used. decimals counts the 0 and # places after the
    // point, and the number is rounded to that many. required counts only the 0 places, which are
    // kept even when zero. A comma anywhere in the whole part turns on groups of three, and its 0s
    // set the least number of whole digits. Any other characters are not copied.
    const QString f = format.section(QLatin1Char(';'), 0, 0);
    const int point = f.indexOf(QLatin1Char('.'));
    const QString whole = point >= 0 ? f.left(point) : f;
    const QString frac = point >= 0 ? f.mid(point + 1) : QString();
    int decimals = 0;
    for (QChar c : frac)
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            ++decimals;
    int required = 0;
    for (QChar c : frac)
        if (c == QLatin1Char('0'))
            ++required;
    const bool groups = whole.contains(QLatin1Char(','));
    const int minWhole = whole.count(QLatin1Char('0'));
    // Example: '#,##0.00' with -1234.5 gives out "1234.50". Both fraction digits stay, grouping
    // makes "1,234", and the result is "-1,234.50". With '#.##' and 0.25, the lone "0" is dropped
    // and the result is ".25".
    QString out = QString::number(std::fabs(value), 'f', decimals);
    QString intPart = out.section(QLatin1Char('.'), 0, 0);
    QString fracPart = out.section(QLatin1Char('.'), 1);
    while (fracPart.size() > required && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    if (intPart == QLatin1String("0") && minWhole == 0)
        intPart.clear();
    while (intPart.size() < minWhole)
        intPart.prepend(QLatin1Char('0'));
    if (groups)
        for (int k = intPart.size() - 3; k > 0; k -= 3)
            intPart.insert(k, QLatin1Char(','));
    QString result = intPart + (fracPart.isEmpty() ? QString() : QLatin1Char('.') + fracPart);
    // Reached when both parts are empty: '#' with 0.2 rounds to "0", which the missing 0 place
    // clears.
    if (result.isEmpty())
        result = QStringLiteral("0");
    // The sign follows the rounded text, so -0.001 with '0.00' prints "0.00" rather than "-0.00".
    const bool zero =
        QString::number(std::fabs(value), 'f', decimals).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty();
    return value < 0 && !zero ? QLatin1Char('-') + result : result;
}

// FormatDateTime: yyyy yy mmmm mmm mm m dddd ddd dd d hh h nn n ss s zzz, "quoted" or 'quoted' text;
// m right after h is minutes.
QString formatDateTime(const QString &format, const QDateTime &dt)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // Qt's Turkish locale supplies the month and day names; every number is formatted directly.
    QString out;
    bool afterHour = false;
    const int n = format.size();
    for (int i = 0; i < n;) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Text between matching quotes is copied without them; a quote never closed takes the
            // rest of the format.
            const int end = format.indexOf(c, i + 1);
            out += format.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const QChar l = c.toLower();
        // Runs group letters regardless of case, so "YYYY" equals "yyyy" and "hhh" prints one
        // two-digit hour.
        int run = 1;
        while (i + run < n && format.at(i + run).toLower() == l)
            ++run;
        switch (l.toLatin1()) {
        case 'y':
            // One or two y give the two-digit year, three or more the full year.
            out += run <= 2 ? QStringLiteral("%1").arg(dt.date().year() % 100, 2, 10, QLatin1Char('0'))
                            : QString::number(dt.date().year());
            break;
        case 'm':
            // Three or more m still give month names, even after an hour.
            if (afterHour && run <= 2) {
                out += run == 2 ? QStringLiteral("%1").arg(dt.time().minute(), 2, 10, QLatin1Char('0'))
                                : QString::number(dt.time().minute());
            } else if (run >= 4) {
                out += turkish.monthName(dt.date().month(), QLocale::LongFormat);
            } else if (run == 3) {
                out += turkish.monthName(dt.date().month(), QLocale::ShortFormat);
            } else {
                out += run == 2 ? QStringLiteral("%1").arg(dt.date().month(), 2, 10, QLatin1Char('0'))
                                : QString::number(dt.date().month());
            }
            break;
        case 'd':
            if (run >= 4)
                out += turkish.dayName(dt.date().dayOfWeek(), QLocale::LongFormat);
            else if (run == 3)
                out += turkish.dayName(dt.date().dayOfWeek(), QLocale::ShortFormat);
            else
                out += run == 2 ? QStringLiteral("%1").arg(dt.date().day(), 2, 10, QLatin1Char('0'))
                                : QString::number(dt.date().day());
            break;
        case 'h':
            out += run >= 2 ? QStringLiteral("%1").arg(dt.time().hour(), 2, 10, QLatin1Char('0'))
                            : QString::number(dt.time().hour());
            break;
        case 'n':
            out += run >= 2 ? QStringLiteral("%1").arg(dt.time().minute(), 2, 10, QLatin1Char('0'))
                            : QString::number(dt.time().minute());
            break;
        case 's':
            out += run >= 2 ? QStringLiteral("%1").arg(dt.time().second(), 2, 10, QLatin1Char('0'))
                            : QString::number(dt.time().second());
            break;
        case 'z':
            // Any run of z prints the milliseconds once, as three digits.
            out += QStringLiteral("%1").arg(dt.time().msec(), 3, 10, QLatin1Char('0'));
            break;
        default:
            // Other characters, letters such as t included, are copied as written.
            out += format.mid(i, run);
            break;
        }
        // Spaces, colons and points leave afterHour unchanged, so the m run in "hh:mm" and "hh mm"
        // is minutes, while "dd.mm" stays the month. Quoted text skips this update too.
        if (l != QLatin1Char(' ') && l != QLatin1Char(':') && l != QLatin1Char('.'))
            afterHour = l == QLatin1Char('h');
        i += run;
    }
    return out;
}

ScriptValue writeLn(Context &ctx, Args &a, const Node &)
{
    // Text waiting in ctx.pendingWrite goes first and is cleared, so it is emitted only once;
    // without a host it is dropped as well.
    QString line = std::move(ctx.pendingWrite);
    ctx.pendingWrite.clear();
    for (const ScriptValue &v : a)
        line += v.toText();
    if (ctx.host)
        ctx.host->writeLine(line);
    return ScriptValue();
}

ScriptValue showMessage(Context &ctx, Args &a, const Node &)
{
    if (ctx.host)
        ctx.host->showMessage(a.at(0).toText());
    return ScriptValue();
}

ScriptValue confirm(Context &ctx, Args &a, const Node &)
{
    // Without a host the answer is false.
    return ScriptValue::fromBool(ctx.host && ctx.host->confirm(a.at(0).toText()));
}

ScriptValue intToStr(Context &, Args &a, const Node &at)
{
    return ScriptValue::fromString(QString::number(toInt(a.at(0), at)));
}

ScriptValue strToInt(Context &, Args &a, const Node &at)
{
    bool ok = false;
    const ScriptValue v = integerOf(text(a, 0, at), &ok);
    if (!ok)
        at.failAs(QStringLiteral("EConvertError"), QStringLiteral("'%1' is not a valid integer value").arg(a.at(0).s));
    return v;
}

ScriptValue strToIntDef(Context &, Args &a, const Node &at)
{
    bool ok = false;
    const ScriptValue v = integerOf(text(a, 0, at), &ok);
    // The default is read only when the text fails to parse.
    return ok ? v : ScriptValue::fromInt(toInt(a.at(1), at));
}

ScriptValue floatToStr(Context &, Args &a, const Node &at)
{
    return ScriptValue::fromString(floatText(toDouble(a.at(0), at)));
}

ScriptValue strToFloat(Context &, Args &a, const Node &at)
{
    bool ok = false;
    const double v = doubleOf(text(a, 0, at), &ok);
    if (!ok)
        at.failAs(QStringLiteral("EConvertError"),
                  QStringLiteral("'%1' is not a valid floating point value").arg(a.at(0).s));
    return ScriptValue::fromDouble(v);
}

ScriptValue formatFloatFn(Context &, Args &a, const Node &at)
{
    return ScriptValue::fromString(formatFloat(text(a, 0, at), toDouble(a.at(1), at)));
}

ScriptValue intToHex(Context &, Args &a, const Node &at)
{
    // The width is the script's: held to the string limit before it becomes an int.
    const qint64 wanted = a.size() > 1 ? qMax<qint64>(0, toInt(a.at(1), at)) : 0;
    checkStringSize(wanted, at);
    const int digits = int(wanted);
    // The value prints as unsigned, so -1 gives sixteen F. The width only pads with zeros and
    // never cuts: IntToHex(255, 4) gives "00FF", and IntToHex(4096, 2) gives "1000".
    return ScriptValue::fromString(
        QStringLiteral("%1").arg(quint64(toInt(a.at(0), at)), digits, 16, QLatin1Char('0')).toUpper());
}

ScriptValue copy(Context &, Args &a, const Node &at)
{
    const QString s = text(a, 0, at);
    qint64 from = toInt(a.at(1), at);
    qint64 count = a.size() > 2 ? toInt(a.at(2), at) : qint64(s.size());
    // Positions are 1-based, and a start below 1 counts as 1. The count is held to the string's
    // length: Copy('abcdef', 0, 2) gives "ab", Copy('abc', 3) gives "c", and a start past the end
    // gives ''.
    if (from < 1)
        from = 1;
    if (count < 0 || from > s.size())
        return ScriptValue::fromString(QString());
    return ScriptValue::fromString(s.mid(int(from - 1), int(qMin<qint64>(count, s.size()))));
}

ScriptValue pos(Context &, Args &a, const Node &at)
{
    const QString sub = text(a, 0, at);
    // An empty needle gives 0. Otherwise indexOf's -1 for no match becomes 0 and a match at the
    // start becomes 1; the search is case-sensitive.
    if (sub.isEmpty())
        return ScriptValue::fromInt(0);
    return ScriptValue::fromInt(text(a, 1, at).indexOf(sub) + 1);
}

ScriptValue trim(Context &, Args &a, const Node &at)
{
    // QString::trimmed strips Unicode whitespace, such as a no-break space. TrimLeft and TrimRight
    // instead strip each code up to the space, so they drop control characters but keep a no-break
    // space.
    return ScriptValue::fromString(text(a, 0, at).trimmed());
}

ScriptValue trimLeft(Context &, Args &a, const Node &at)
{
    QString s = text(a, 0, at);
    int k = 0;
    while (k < s.size() && s.at(k).unicode() <= ' ')
        ++k;
    return ScriptValue::fromString(s.mid(k));
}

ScriptValue trimRight(Context &, Args &a, const Node &at)
{
    QString s = text(a, 0, at);
    while (!s.isEmpty() && s.back().unicode() <= ' ')
        s.chop(1);
    return ScriptValue::fromString(s);
}

// UpperCase/LowerCase change only a–z, as in the original language; the Ansi forms change every
// letter, Turkish ones by the Turkish rules (i → İ, ı → I).
ScriptValue upperCase(Context &, Args &a, const Node &at)
{
    QString s = text(a, 0, at);
    for (QChar &c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return ScriptValue::fromString(s);
}

ScriptValue lowerCase(Context &, Args &a, const Node &at)
{
    QString s = text(a, 0, at);
    for (QChar &c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return ScriptValue::fromString(s);
}

ScriptValue ansiUpperCase(Context &, Args &a, const Node &at)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return ScriptValue::fromString(turkish.toUpper(text(a, 0, at)));
}

ScriptValue ansiLowerCase(Context &, Args &a, const Node &at)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return ScriptValue::fromString(turkish.toLower(text(a, 0, at)));
}

ScriptValue quotedStr(Context &, Args &a, const Node &at)
{
    QString s = text(a, 0, at);
    // Doubles each quote and wraps the result, the form the lexer reads back: it's becomes
    // 'it''s'.
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return ScriptValue::fromString(QLatin1Char('\'') + s + QLatin1Char('\''));
}

ScriptValue stringOfChar(Context &, Args &a, const Node &at)
{
    const QString c = text(a, 0, at);
    const qint64 n = toInt(a.at(1), at);
    if (c.size() != 1)
        at.fail(QStringLiteral("StringOfChar needs one character"));
    checkStringSize(n, at);
    // A count of 0 or less gives '' once the character and the size limit have been checked.
    return ScriptValue::fromString(n > 0 ? QString(int(n), c.at(0)) : QString());
}

ScriptValue now(Context &, Args &, const Node &)
{
    // Now, Date and Time each read the clock separately: Date is the whole day number, Time only
    // the fraction.
    return ScriptValue::fromDouble(fromDateTime(Clock::now()));
}

ScriptValue date(Context &, Args &, const Node &)
{
    return ScriptValue::fromDouble(double(dayZero().daysTo(Clock::now().date())));
}

ScriptValue time(Context &, Args &, const Node &)
{
    return ScriptValue::fromDouble(double(Clock::now().time().msecsSinceStartOfDay()) / 86400000.0);
}

ScriptValue formatDateTimeFn(Context &, Args &a, const Node &at)
{
    return ScriptValue::fromString(formatDateTime(text(a, 0, at), toDateTime(toDouble(a.at(1), at))));
}

ScriptValue dateToStr(Context &, Args &a, const Node &at)
{
    // Fixed day.month.year and 24-hour forms, independent of the desk's locale.
    return ScriptValue::fromString(formatDateTime(QStringLiteral("dd.mm.yyyy"), toDateTime(toDouble(a.at(0), at))));
}

ScriptValue timeToStr(Context &, Args &a, const Node &at)
{
    return ScriptValue::fromString(formatDateTime(QStringLiteral("hh:nn:ss"), toDateTime(toDouble(a.at(0), at))));
}

ScriptValue dateTimeToStr(Context &, Args &a, const Node &at)
{
    return ScriptValue::fromString(
        formatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), toDateTime(toDouble(a.at(0), at))));
}

ScriptValue encodeDate(Context &, Args &a, const Node &at)
{
    // QDate rejects impossible parts such as month 13 or day 0; a valid date gives a day count
    // with no fraction.
    const QDate d(int(toInt(a.at(0), at)), int(toInt(a.at(1), at)), int(toInt(a.at(2), at)));
    if (!d.isValid())
        at.failAs(QStringLiteral("EConvertError"), QStringLiteral("Invalid argument to date encode"));
    return ScriptValue::fromDouble(double(dayZero().daysTo(d)));
}

ScriptValue incDay(Context &, Args &a, const Node &at)
{
    // Whole days are added, so the value's time fraction is kept; with no count, one day is added.
    const qint64 n = a.size() > 1 ? toInt(a.at(1), at) : 1;
    return ScriptValue::fromDouble(toDouble(a.at(0), at) + double(n));
}

ScriptValue yearOf(Context &, Args &a, const Node &at)
{
    return ScriptValue::fromInt(toDateTime(toDouble(a.at(0), at)).date().year());
}

ScriptValue monthOf(Context &, Args &a, const Node &at)
{
    return ScriptValue::fromInt(toDateTime(toDouble(a.at(0), at)).date().month());
}

ScriptValue dayOf(Context &, Args &a, const Node &at)
{
    return ScriptValue::fromInt(toDateTime(toDouble(a.at(0), at)).date().day());
}

ScriptValue ord(Context &, Args &a, const Node &at)
{
    const ScriptValue &v = a.at(0);
    // Bools give 0 or 1 and integers come back unchanged; anything else must become a
    // one-character string, whose UTF-16 code is returned.
    if (v.type == ScriptValue::Type::Bool)
        return ScriptValue::fromInt(v.b ? 1 : 0);
    if (v.type == ScriptValue::Type::Int)
        return v;
    const QString s = toStr(v, at);
    if (s.size() != 1)
        at.fail(QStringLiteral("Ord needs one character"));
    return ScriptValue::fromInt(s.at(0).unicode());
}

ScriptValue chr(Context &, Args &a, const Node &at)
{
    const qint64 n = toInt(a.at(0), at);
    // One QChar holds codes 0 to 0xFFFF, the same range the lexer's # codes accept.
    if (n < 0 || n > 0xFFFF)
        at.fail(QStringLiteral("Character code %1 out of range").arg(n));
    return ScriptValue::fromString(QString(QChar(ushort(n))));
}

ScriptValue varIsNull(Context &, Args &a, const Node &)
{
    return ScriptValue::fromBool(a.at(0).isNull());
}

ScriptValue varToStr(Context &, Args &a, const Node &)
{
    return ScriptValue::fromString(a.at(0).toText());
}

ScriptValue assigned(Context &, Args &a, const Node &)
{
    // The exact opposite of VarIsNull.
    return ScriptValue::fromBool(!a.at(0).isNull());
}

ScriptValue abs(Context &, Args &a, const Node &at)
{
    if (a.at(0).type == ScriptValue::Type::Int)
        return ScriptValue::fromInt(a.at(0).i < 0 ? wrapSub(0, a.at(0).i) : a.at(0).i);
    return ScriptValue::fromDouble(std::fabs(toDouble(a.at(0), at)));
}

ScriptValue checkedInteger(double v, const Node &at)
{
    // 2^63 itself lies outside qint64 while -2^63 lies inside, hence >= above and < below; NaN and
    // infinities fail too.
    if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18)
        at.failAs(QStringLiteral("EInvalidOp"), QStringLiteral("Invalid floating point operation"));
    return ScriptValue::fromInt(qint64(v));
}

ScriptValue round(Context &, Args &a, const Node &at)
{
    // Halves to the even neighbour, as the original language rounds.
    const int mode = std::fegetround();
    // The mode is changed only around nearbyint and then restored: 2.5 gives 2, 3.5 gives 4, -2.5
    // gives -2.
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(toDouble(a.at(0), at));
    std::fesetround(mode);
    return checkedInteger(r, at);
}

ScriptValue trunc(Context &, Args &a, const Node &at)
{
    // Toward zero: -2.7 gives -2.
    return checkedInteger(std::trunc(toDouble(a.at(0), at)), at);
}

ScriptValue frac(Context &, Args &a, const Node &at)
{
    const double v = toDouble(a.at(0), at);
    // The sign is kept: -2.75 gives -0.75.
    return ScriptValue::fromDouble(v - std::trunc(v));
}

ScriptValue sqrt(Context &, Args &a, const Node &at)
{
    const double v = toDouble(a.at(0), at);
    // Negative input fails here rather than yielding NaN.
    if (v < 0)
        at.failAs(QStringLiteral("EInvalidOp"), QStringLiteral("Invalid floating point operation"));
    return ScriptValue::fromDouble(std::sqrt(v));
}

ScriptValue odd(Context &, Args &a, const Node &at)
{
    // Works for negatives too: the low bit of -3 is set in two's complement.
    return ScriptValue::fromBool((toInt(a.at(0), at) & 1) != 0);
}

ScriptValue maxOf(Context &, Args &a, const Node &at)
{
    // Two integers give an Integer. If either is a Float, both are compared as doubles, so Max(1,
    // 2.0) gives the Float 2.
    if (a.at(0).type == ScriptValue::Type::Int && a.at(1).type == ScriptValue::Type::Int)
        return ScriptValue::fromInt(qMax(a.at(0).i, a.at(1).i));
    return ScriptValue::fromDouble(qMax(toDouble(a.at(0), at), toDouble(a.at(1), at)));
}

ScriptValue minOf(Context &, Args &a, const Node &at)
{
    if (a.at(0).type == ScriptValue::Type::Int && a.at(1).type == ScriptValue::Type::Int)
        return ScriptValue::fromInt(qMin(a.at(0).i, a.at(1).i));
    return ScriptValue::fromDouble(qMin(toDouble(a.at(0), at), toDouble(a.at(1), at)));
}

ScriptValue boolToStr(Context &, Args &a, const Node &at)
{
    // Any value truth accepts prints as True or False.
    return ScriptValue::fromString(truth(a.at(0), at) ? QStringLiteral("True") : QStringLiteral("False"));
}

}   // namespace

const QHash<QString, BuiltinInfo> &library()
{
    // Built on the first call and shared afterwards; all keys are lower case. The two numbers in
    // each entry span the argument counts its routine handles, such as 2 to 3 for copy, whose
    // count is optional.
    static const QHash<QString, BuiltinInfo> routines = [] {
        QHash<QString, BuiltinInfo> h = {
            {QStringLiteral("writeln"), {writeLn, 0, 64, false}},
            {QStringLiteral("showmessage"), {showMessage, 1, 1, false}},
            {QStringLiteral("confirm"), {confirm, 1, 1, true}},
            {QStringLiteral("inttostr"), {intToStr, 1, 1, true}},
            {QStringLiteral("strtoint"), {strToInt, 1, 1, true}},
            {QStringLiteral("strtointdef"), {strToIntDef, 2, 2, true}},
            {QStringLiteral("floattostr"), {floatToStr, 1, 1, true}},
            {QStringLiteral("strtofloat"), {strToFloat, 1, 1, true}},
            {QStringLiteral("formatfloat"), {formatFloatFn, 2, 2, true}},
            {QStringLiteral("inttohex"), {intToHex, 1, 2, true}},
            {QStringLiteral("copy"), {copy, 2, 3, true}},
            {QStringLiteral("pos"), {pos, 2, 2, true}},
            {QStringLiteral("length"), {lengthOf, 1, 1, true}},
            {QStringLiteral("high"), {highOf, 1, 1, true}},
            {QStringLiteral("low"), {lowOf, 1, 1, true}},
            {QStringLiteral("trim"), {trim, 1, 1, true}},
            {QStringLiteral("trimleft"), {trimLeft, 1, 1, true}},
            {QStringLiteral("trimright"), {trimRight, 1, 1, true}},
            {QStringLiteral("uppercase"), {upperCase, 1, 1, true}},
            {QStringLiteral("lowercase"), {lowerCase, 1, 1, true}},
            {QStringLiteral("ansiuppercase"), {ansiUpperCase, 1, 1, true}},
            {QStringLiteral("ansilowercase"), {ansiLowerCase, 1, 1, true}},
            {QStringLiteral("quotedstr"), {quotedStr, 1, 1, true}},
            {QStringLiteral("stringofchar"), {stringOfChar, 2, 2, true}},
            {QStringLiteral("now"), {now, 0, 0, true}},
            {QStringLiteral("date"), {date, 0, 0, true}},
            {QStringLiteral("time"), {time, 0, 0, true}},
            {QStringLiteral("formatdatetime"), {formatDateTimeFn, 2, 2, true}},
            {QStringLiteral("datetostr"), {dateToStr, 1, 1, true}},
            {QStringLiteral("timetostr"), {timeToStr, 1, 1, true}},
            {QStringLiteral("datetimetostr"), {dateTimeToStr, 1, 1, true}},
            {QStringLiteral("encodedate"), {encodeDate, 3, 3, true}},
            {QStringLiteral("incday"), {incDay, 1, 2, true}},
            {QStringLiteral("yearof"), {yearOf, 1, 1, true}},
            {QStringLiteral("monthof"), {monthOf, 1, 1, true}},
            {QStringLiteral("dayof"), {dayOf, 1, 1, true}},
            {QStringLiteral("ord"), {ord, 1, 1, true}},
            {QStringLiteral("chr"), {chr, 1, 1, true}},
            {QStringLiteral("varisnull"), {varIsNull, 1, 1, true}},
            {QStringLiteral("vartostr"), {varToStr, 1, 1, true}},
            {QStringLiteral("assigned"), {assigned, 1, 1, true}},
            {QStringLiteral("abs"), {abs, 1, 1, true}},
            {QStringLiteral("round"), {round, 1, 1, true}},
            {QStringLiteral("trunc"), {trunc, 1, 1, true}},
            {QStringLiteral("frac"), {frac, 1, 1, true}},
            {QStringLiteral("sqrt"), {sqrt, 1, 1, true}},
            {QStringLiteral("odd"), {odd, 1, 1, true}},
            {QStringLiteral("max"), {maxOf, 2, 2, true}},
            {QStringLiteral("min"), {minOf, 2, 2, true}},
            {QStringLiteral("booltostr"), {boolToStr, 1, 1, true}},
        };
        // The text routines join the same table after these entries.
        addTextLibrary(h);
        return h;
    }();
    return routines;
}

}   // namespace script
