/*
 * Fills a report template with data. run walks the template lines in order, and the order matters:
 * a line holding fifteen ">" signs is dropped, and the line after it runs as a query whose rows
 * become the detail source for later lines; a line holding "{" and "}" is a detail block, repeated
 * once per detail record with group and subgroup headings and footers and a grand total; every
 * other line is a header line filled from the master row set. Values are read from bracketed
 * spans. The detail state lives in Interpreter members between fillRow calls: m_cur holds the
 * current record's values, and m_sub, m_group and m_grand keep running sums. Each array is indexed
 * by field number, which is the span's position in the pattern plus one.
 */
#include "core/reports/templateinterpreter.h"

#include "core/reports/querystatement.h"
#include "core/reports/templatefiles.h"
#include "core/services/translate.h"

#include <QVector>
#include <array>
#include <cmath>

namespace {

// A repeated line holds at most this many field references; the registers are numbered from 1.
constexpr int MaxFields = 200;
// Added to a footer total before it is formatted, so that a total that should be 0 is never "-0".
constexpr double ZeroGuard = 0.00000000001;

enum class Align { Left, Right, Centre };

// open is the index of the "[" and width counts both brackets, so "[AD]" at column 4 gives open 4
// and width 4.
struct Span {
    int open = 0;
    int width = 0;
    QString text;   // with its brackets
};

// The field references of a line from left to right. Once a span is filled its brackets are gone,
// so the next one is the first "[" and the "]" after it.
QVector<Span> spansOf(QString line)
{
    QVector<Span> spans;
    for (;;) {
        const int open = line.indexOf(QLatin1Char('['));
        if (open < 0)
            break;
        const int close = line.indexOf(QLatin1Char(']'), open);
        if (close < 0)
            break;
        Span s;
        s.open = open;
        s.width = close - open + 1;
        s.text = line.mid(open, s.width);
        spans.append(s);
        // The span is blanked rather than removed, so every later span keeps its offset in the
        // original line. Callers can therefore replace at span.open as long as each replacement is
        // exactly span.width long.
        line.replace(open, s.width, QString(s.width, QLatin1Char(' ')));
    }
    return spans;
}

QString fit(QString value, int width, Align align)
{
    // A value never brings brackets or control characters into the line.
    for (QChar &c : value)
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    // Too-long values are cut and not wrapped, so a right-aligned number that does not fit shows
    // its leading characters.
    value.truncate(width);
    switch (align) {
    case Align::Right:
        return value.rightJustified(width, QLatin1Char(' '));
    case Align::Centre: {
        // When the spare width is odd, the extra blank goes on the left: "AB" in width 5 gives two
        // blanks on the left and one on the right. The result is always exactly width characters.
        const int left = (width - value.size() + 1) / 2;
        return (QString(left, QLatin1Char(' ')) + value).leftJustified(width, QLatin1Char(' '));
    }
    case Align::Left:
        break;
    }
    return value.leftJustified(width, QLatin1Char(' '));
}

// Control characters of a value become blanks: only the template's own printer codes reach the printer.
QString blankControls(QString value)
{
    for (QChar &c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return value;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// What the characters of a span say besides the name.
struct FieldSpec {
    QString name;
    Align align = Align::Left;
    int decimals = -1;   // -1: not chosen
    double scale = 1;
    bool words = false;   // header "%"
    QChar sumFlag;   // '$', '+', '~', '€' or none
    // The digit right after a detail "~" or "|"; it sets the decimals, and for "~" it also sets
    // the decimals of the footer totals.
    int tildeDigit = -1;
    bool summed = false;
    bool group = false, subgroup = false;
    bool computed = false, difference = false;
    // Register numbers of a computed field's operands. 0 means the two characters were not a
    // number from 1 to MaxFields.
    int x = 0, y = 0;
    QChar op;
    // Set when "BA" appears anywhere in the span; the value then gets the mark from baMark.
    bool ba = false;
    // Set by "#" as the second character; the field shows the 1-based record count of the block.
    bool rowNumber = false;
};

// Removes ":" with the character after it, "*M" and "/M", and every blank: the name.
QString nameOf(QString rest, FieldSpec *spec)
{
    // If both "*M" and "/M" appear, the division wins because it is checked second.
    if (rest.contains(QLatin1String("*M"))) {
        spec->scale = 1000000.0;
        rest.remove(QLatin1String("*M"));
    }
    if (rest.contains(QLatin1String("/M"))) {
        spec->scale = 1.0 / 1000000.0;
        rest.remove(QLatin1String("/M"));
    }
    // Example: "AD:X SOYAD" loses ":X" and then its blank, giving "ADSOYAD". A ":" at the end
    // loses only itself.
    for (int i = rest.indexOf(QLatin1Char(':')); i >= 0; i = rest.indexOf(QLatin1Char(':')))
        rest.remove(i, 2);
    rest.remove(QLatin1Char(' '));
    return rest;
}

// Only the first character after "[" selects the format. "%" means amount in words, "$" or "€"
// means right-aligned with 2 decimals, ">" means right-aligned, "~" means right-aligned with its
// digit (default 2) as decimals, and ":" means centred.
FieldSpec headerSpec(const QString &span)
{
    FieldSpec spec;
    QString rest = span.mid(1, span.size() - 2);
    const QChar c = rest.isEmpty() ? QChar() : rest.at(0);
    if (c == QLatin1Char('%')) {
        spec.words = true;
        rest.remove(0, 1);
    } else if (c == QLatin1Char('$') || c == QChar(0x20AC)) {
        spec.align = Align::Right;
        spec.decimals = 2;
        rest.remove(0, 1);
    } else if (c == QLatin1Char('>')) {
        spec.align = Align::Right;
        rest.remove(0, 1);
    } else if (c == QLatin1Char('~')) {
        spec.align = Align::Right;
        // Example: "[~3TUTAR]" gives 3 decimals and the name "TUTAR".
        spec.decimals = rest.size() > 1 && isDigit(rest.at(1)) ? rest.at(1).digitValue() : 2;
        rest.remove(0, rest.size() > 1 ? 2 : 1);
    } else if (c == QLatin1Char(':')) {
        spec.align = Align::Centre;
        rest.remove(0, 1);
    }
    // A "$" or "€" elsewhere in the span also means 2 decimals, unless the first character already
    // chose them. All such signs are then dropped from the name.
    if (spec.decimals < 0 && (rest.contains(QLatin1Char('$')) || rest.contains(QChar(0x20AC))))
        spec.decimals = 2;
    rest.remove(QLatin1Char('$'));
    rest.remove(QChar(0x20AC));
    spec.name = nameOf(rest, &spec);
    return spec;
}

// Example: for "[~&03+05]", position 4 reads "03", giving 3, and position 7 reads "05", giving 5.
int twoDigits(const QString &span, int position)
{
    // Positions count the "[" as 1; anything that is not a number names no field.
    const QString text = span.mid(position - 1, 2);
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 && n <= MaxFields ? n : 0;
}

FieldSpec detailSpec(const QString &span)
{
    FieldSpec spec;
    QString rest = span.mid(1, span.size() - 2);
    // "^" marks the group field and "_" the subgroup field. A new heading is written whenever the
    // field's value changes.
    if (rest.startsWith(QLatin1Char('^'))) {
        spec.group = true;
        rest.remove(0, 1);
    } else if (rest.startsWith(QLatin1Char('_'))) {
        spec.subgroup = true;
        rest.remove(0, 1);
    }
    const QChar c1 = rest.isEmpty() ? QChar() : rest.at(0);
    const QChar c2 = rest.size() > 1 ? rest.at(1) : QChar();
    // "&" as the second character after any group prefix makes a computed field. "[~&03+05]" adds
    // registers 3 and 5. "[~&&03-05]" is a difference of running totals, and for it the operator
    // character is not read.
    if (c2 == QLatin1Char('&')) {
        spec.computed = true;
        spec.decimals = 2;
        spec.ba = span.contains(QLatin1String("BA"));
        if (span.size() > 3 && span.at(3) == QLatin1Char('&')) {
            spec.difference = true;
            spec.x = twoDigits(span, 5);
            spec.y = twoDigits(span, 8);
        } else {
            spec.x = twoDigits(span, 4);
            spec.op = span.size() > 5 ? span.at(5) : QChar();
            spec.y = twoDigits(span, 7);
        }
    } else if (c2 == QLatin1Char('#')) {
        spec.rowNumber = true;
    }
    bool removeTwo = false;
    // "~" and "|" both right-align, but only "~" adds the field to the totals. Example:
    // "[~2TUTAR]" gives 2 decimals and the name "TUTAR"; "[|KOD]" gives 0 decimals and the name
    // "KOD".
    if (c1 == QLatin1Char('~') || c1 == QLatin1Char('|')) {
        spec.align = Align::Right;
        spec.summed = c1 == QLatin1Char('~');
        if (spec.summed)
            spec.sumFlag = c1;
        if (isDigit(c2)) {
            spec.tildeDigit = c2.digitValue();
            removeTwo = true;
        }
        if (!spec.computed)
            spec.decimals = spec.tildeDigit >= 0 ? spec.tildeDigit : 0;
    } else if (c1 == QLatin1Char('$') || c1 == QChar(0x20AC)) {
        spec.align = Align::Right;
        spec.summed = true;
        spec.sumFlag = c1;
        spec.decimals = 2;
    } else if (c1 == QLatin1Char('+')) {
        spec.align = Align::Right;
        spec.summed = true;
        spec.sumFlag = c1;
    } else if (c1 == QLatin1Char('>')) {
        spec.align = Align::Right;
    } else if (c1 == QLatin1Char(':')) {
        spec.align = Align::Centre;
    }
    // The sign character goes with the name only when it chose an alignment or a sum; a
    // left-aligned plain span keeps its first character.
    if (!spec.computed && !spec.rowNumber) {
        if (spec.align != Align::Left || spec.summed)
            rest.remove(0, removeTwo ? 2 : 1);
        spec.name = nameOf(rest, &spec);
    }
    return spec;
}

bool nameHasTime(const QString &name)
{
    // A field whose name holds SAAT or TIME, in any letter case, is shown as hours and minutes.
    return name.contains(QLatin1String("SAAT"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("TIME"), Qt::CaseInsensitive);
}

QString timeOf(const QVariant &value, const QString &text)
{
    if (value.type() == QVariant::DateTime)
        return value.toDateTime().toString(QStringLiteral("HH:mm"));
    const int colon = text.indexOf(QLatin1Char(':'));
    // Text values keep the two characters before the first colon and three from it: "14:35:10"
    // gives "14:35", while "9:05" has its colon at 1 and gives "9:05".
    return colon >= 2 ? text.mid(colon - 2, 5) : text.left(5);
}

// The column a name selects: "3." by position, else by name; -1 when there is none.
int columnOf(ReportRows *rows, const QString &name)
{
    if (!rows)
        return -1;
    // A name containing a dot selects a column by position: "3." is column 3. A name that does not
    // give a number after its dots, such as "." or "A.B", selects no column rather than being
    // looked up by name.
    if (name.contains(QLatin1Char('.'))) {
        bool ok = false;
        const int index = QString(name).remove(QLatin1Char('.')).toInt(&ok);
        return ok && index >= 0 && index < rows->fieldCount() ? index : -1;
    }
    return rows->indexOf(name);
}

class Interpreter
{
public:
    // Only the base name decides these three modes. On templates in codeOnly, a record adds to the
    // group and grand sums only when its KODU text has exactly 3 characters, and it never adds to
    // the subgroup sums. On balance templates, the grand totals of fields 5 and 6 can be derived
    // from fields 3 and 4. YEVDEF templates use a different group heading.
    Interpreter(const TemplateSettings &settings) : m_s(settings)
    {
        const QString base = TemplateBaseName(settings.templateName);
        m_kind = TemplateKindOf(settings.templateName);
        static const QStringList codeOnly = {
            QStringLiteral("FMIZAN.LST"),     QStringLiteral("FMIZAN0.LST"),  QStringLiteral("FMIZAN1.LST"),
            QStringLiteral("FMIZANKUM0.LST"), QStringLiteral("FMIZAN2.LST"),  QStringLiteral("FMIZAN3.LST"),
            QStringLiteral("FMIZANX.LST"),    QStringLiteral("FMUHFISI.RPF"), QStringLiteral("YEVDEF.RPR")};
        static const QStringList balance = {QStringLiteral("FMIZAN.LST"), QStringLiteral("FMIZAN2.LST"),
                                            QStringLiteral("FMIZANKUM0.LST"), QStringLiteral("FMIZAN3.LST"),
                                            QStringLiteral("FMIZANX.LST")};
        m_sumsByCode = codeOnly.contains(base);
        m_balance = balance.contains(base);
        m_yevdef = base.startsWith(QLatin1String("YEVDEF"));
    }

    TemplateResult run(QStringList lines, ReportRows *master, ReportRows *detail);

private:
    // Decimals are clamped to 0..18. If the result has no digit other than 0, it loses its minus
    // sign, so a value that would read "-0.00" at 2 decimals is written "0.00".
    QString number(double value, int decimals) const
    {
        QString text = m_s.locale.toString(value, 'f', qBound(0, decimals, 18));
        bool zero = true;
        for (const QChar c : text)
            zero = zero && !(c.isDigit() && c != QLatin1Char('0'));
        const QString minus(m_s.locale.negativeSign());
        if (zero && text.startsWith(minus))
            text.remove(0, minus.size());
        return text;
    }
    // The value is rounded to the shown decimals first, so 0.004 at 2 decimals gets " (-)". A
    // positive value gets " (B)" and a negative one " (A)".
    QString baMark(double value, int decimals) const
    {
        const double p = std::pow(10.0, qBound(0, decimals, 18));
        const double rounded = std::round(value * p) / p;
        return rounded > 0 ? QStringLiteral(" (B)") : rounded < 0 ? QStringLiteral(" (A)") : QStringLiteral(" (-)");
    }
    QString headerValue(const FieldSpec &spec, ReportRows *master);
    void fillHeaderLine(QString &line, ReportRows *master);
    void runStatement(QStringList &lines, int index, ReportRows *&detail);
    int detailBlock(QStringList &lines, int index, ReportRows *detail);
    bool fillRow(ReportRows *detail, QStringList &out);
    QString totalsLine(const std::array<double, MaxFields + 1> &sums, bool footer, bool grand) const;
    void emitRow(const QString &line, QStringList &out) const;
    void groupFooter(QStringList &out);
    void subgroupFooter(QStringList &out);
    void resetGroup()
    {
        m_group = m_cur;
        m_groupCount = 0;
    }
    void resetSubgroup()
    {
        m_sub = m_cur;
        m_subCount = 0;
    }
    bool missingField(const QString &name);

    // Only a reference is kept, so the settings must outlive the interpreter; FillTemplate keeps
    // both on one stack frame.
    const TemplateSettings &m_s;
    TemplateKind m_kind;
    bool m_sumsByCode = false, m_balance = false, m_yevdef = false;
    TemplateResult m_result;

    // The detail block being written.
    QString m_pattern;
    QVector<Span> m_spans;
    QVector<FieldSpec> m_specs;
    // Resolved once per block, so each record avoids a name lookup.
    QVector<int> m_columns;   // the detail column of each plain field, -1 for none
    QVector<bool> m_timeName;
    int m_koduColumn = -1, m_fontColumn = -1;
    int m_fieldCount = 0;
    int m_cutAt = -1;   // the "é" of the pattern
    bool m_hasGroup = false, m_hasSub = false;
    std::array<double, MaxFields + 1> m_cur{}, m_sub{}, m_group{}, m_grand{};
    int m_groupCount = 0, m_subCount = 0, m_rowNumber = 0, m_record = 0;
    bool m_groupOpen = false, m_subOpen = false;
    QString m_prevGroup, m_prevSub, m_subValue;
    QStringList m_missingAsked;
    bool m_askedAny = false;
    bool m_aborted = false;
};

// Fixed names are matched first and compared exactly, except UNVAN1 and KORVANE, which ignore
// letter case. Any other name is read from the master's current row.
QString Interpreter::headerValue(const FieldSpec &spec, ReportRows *master)
{
    const QString &name = spec.name;
    if (name == QLatin1String("PYETKILI"))
        return m_s.userCode;
    if (name == QLatin1String("GTARIH"))
        return m_s.now.date().toString(QStringLiteral("dd.MM.yyyy"));
    if (name == QLatin1String("BUGUN"))
        return m_s.programDate.toString(QStringLiteral("dd.MM.yyyy"));
    if (name.startsWith(QLatin1String("BUGUN+"))) {
        bool ok = false;
        // "BUGUN+7" gives the program date plus 7 days. When the text after "+" is not a number,
        // the name falls through to the field lookup.
        const int days = name.mid(6).toInt(&ok);
        if (ok)
            return m_s.programDate.addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
    }
    if (name == QLatin1String("FILITRE"))
        return QString();
    if (name.compare(QLatin1String("UNVAN1"), Qt::CaseInsensitive) == 0)
        return m_s.title1;
    if (name == QLatin1String("UNVAN2"))
        return m_s.title2;
    if (name == QLatin1String("BUSAAT"))
        return m_s.now.time().toString(QStringLiteral("HH:mm"));
    if (name.compare(QLatin1String("KORVANE"), Qt::CaseInsensitive) == 0)
        return m_s.reportTitle;
    const int column = columnOf(master, name);
    // The column is checked first, so a null master (which gives -1) is never dereferenced.
    if (column < 0 || master->atEnd())
        return QStringLiteral("UNDEFINED");
    const QVariant value = master->value(column);
    const QString text = master->text(column);
    if (nameHasTime(name))
        return timeOf(value, text);
    const ReportValueKind kind = master->fieldKind(column);
    if (value.isNull() || !master->isNumeric(column))
        return text;
    const double amount = value.toDouble() * spec.scale;
    // Without a currencyText callback, a "%" field shows the plain text.
    if (spec.words)
        return m_s.currencyText ? m_s.currencyText(amount) : text;
    if (kind == ReportValueKind::Float || kind == ReportValueKind::Currency) {
        // Float and Currency values use the span's decimals; when the span chose none, a currency
        // gets 2 and a float 0. Other numeric kinds keep their own text unless a "*M" or "/M"
        // scale was given.
        const int decimals = spec.decimals >= 0 ? spec.decimals : kind == ReportValueKind::Currency ? 2 : 0;
        return number(amount, decimals);
    }
    return spec.scale != 1 ? number(amount, qMax(spec.decimals, 0)) : text;
}

void Interpreter::fillHeaderLine(QString &line, ReportRows *master)
{
    for (const Span &span : spansOf(line)) {
        const FieldSpec spec = headerSpec(span.text);
        line.replace(span.open, span.width, fit(headerValue(spec, master), span.width, spec.align));
    }
}

void Interpreter::runStatement(QStringList &lines, int index, ReportRows *&detail)
{
    // The statement line is taken out of the template, so it never appears in the output. Every
    // "BUGUN" in it becomes the program date literal.
    QString sql = lines.takeAt(index);
    sql.replace(QLatin1String("BUGUN"), m_s.programDateLiteral);
    if (!m_s.queryCondition.trimmed().isEmpty())
        sql = InsertConditionAfterWhere(sql, m_s.queryCondition);
    // A template is a report: its statement may read, never change anything.
    if (!IsSingleQuery(sql)) {
        if (m_s.showInfo)
            m_s.showInfo(Translate(QStringLiteral("Şablondaki SQL yalnızca bir sorgu olabilir")));
        return;
    }
    if (!m_s.runQuery)
        return;
    if (std::shared_ptr<ReportRows> rows = m_s.runQuery(sql)) {
        // The rows are held in the result, so the raw detail pointer stays valid after run
        // returns. A later statement replaces both.
        m_result.detailOwned = rows;
        detail = rows.get();
    }
}

bool Interpreter::missingField(const QString &name)
{
    // Names starting with "3", or a missing askYesNo callback, let the record continue silently
    // with the field left blank.
    if (name.startsWith(QLatin1Char('3')) || !m_s.askYesNo)
        return true;
    // On the first record, each distinct missing name is asked about once. On later records, a
    // question is asked only if none has been asked yet in this block. A "no" answer aborts the
    // whole fill.
    const bool ask = m_record == 0 ? !m_missingAsked.contains(name) : !m_askedAny;
    if (!ask)
        return true;
    m_missingAsked.append(name);
    m_askedAny = true;
    return m_s.askYesNo(name + Translate(QStringLiteral(" isimli alan hatali ; Devam Edilsin mi ?")));
}

void Interpreter::emitRow(const QString &line, QStringList &out) const
{
    // An "é" splits the line into two output lines, and the "é" itself is dropped. Only the first
    // one splits.
    const int cut = line.indexOf(QChar(0xE9));
    if (cut < 0) {
        out.append(line);
        return;
    }
    out.append(line.left(cut));
    out.append(line.mid(cut + 1));
}

QString Interpreter::totalsLine(const std::array<double, MaxFields + 1> &sums, bool footer, bool grand) const
{
    QString line = m_pattern;
    for (int k = 0; k < m_spans.size(); ++k) {
        const Span &span = m_spans.at(k);
        const FieldSpec &spec = m_specs.at(k);
        const int n = k + 1;
        const QChar f = spec.sumFlag;
        // Spans without a sum flag come out blank, and "€" fields are left out of the grand total.
        const bool shown = n <= MaxFields && !f.isNull() && !(grand && f == QChar(0x20AC));
        if (!shown) {
            line.replace(span.open, span.width, QString(span.width, QLatin1Char(' ')));
            continue;
        }
        // "$" and "€" give 2 decimals, "~" gives its digit or 2, and "+" gives 0.
        int decimals = 0;
        if (f == QLatin1Char('$') || f == QChar(0x20AC))
            decimals = 2;
        else if (f == QLatin1Char('~'))
            decimals = spec.tildeDigit >= 0 ? spec.tildeDigit : 2;
        double value = sums[n];
        // A footer is written while the next record is being filled, after the fields to the left
        // of the group field have already been added. m_cur holds exactly those amounts, because
        // the fields further right are still 0, so subtracting it leaves the finished group's
        // total. resetGroup then seeds the new group with m_cur.
        if (footer)
            value = value - m_cur[n] + ZeroGuard;
        QString text = number(value, decimals);
        if (spec.computed && spec.ba)
            text += baMark(value, decimals);
        line.replace(span.open, span.width, fit(text, span.width, Align::Right));
    }
    return line;
}

void Interpreter::groupFooter(QStringList &out)
{
    if (m_groupOpen) {
        // Example: L = 40 builds a blank and 36 underscores, then one more, giving 38 characters.
        const int L = m_cutAt >= 0 ? m_cutAt : m_pattern.size();
        QString rule = QStringLiteral(" ");
        while (rule.size() < L - 3)
            rule += QLatin1Char('_');
        out.append(rule + QLatin1Char('_'));
        // " Adet : " plus the 4-digit count is 12 characters, which take the place of the totals
        // line's first 12 columns.
        const QString count = QStringLiteral(" Adet : ") + QString::asprintf("%4d", m_groupCount);
        emitRow(count + totalsLine(m_group, true, false).mid(12), out);
        out.append(QString());
    }
    // The reset runs even when no group was open, so the first group starts from the current
    // record's amounts.
    resetGroup();
}

void Interpreter::subgroupFooter(QStringList &out)
{
    QString rule = QStringLiteral("   ");
    while (rule.size() < m_pattern.size() - 3)
        rule += QLatin1Char('.');
    out.append(rule + QLatin1Char('.'));
    // "   Adet:" plus 4 digits is also 12 characters, matching the mid(12) below.
    const QString count = QStringLiteral("   Adet:") + QString::asprintf("%4d", m_subCount);
    emitRow(count + totalsLine(m_sub, true, false).mid(12), out);
    out.append(QString());
    resetSubgroup();
}

bool Interpreter::fillRow(ReportRows *detail, QStringList &out)
{
    QString line = m_pattern;
    m_cur.fill(0);
    QStringList before;   // headings and footers, written before the record's own line
    // Read once per record; only templates in codeOnly have a KODU column here.
    const bool codeCounts = m_koduColumn >= 0 && detail->text(m_koduColumn).size() == 3;
    for (int k = 0; k < m_spans.size(); ++k) {
        const Span &span = m_spans.at(k);
        const FieldSpec &spec = m_specs.at(k);
        const int n = k + 1;
        QString text;
        QString rawValue;
        if (n > MaxFields) {
            // beyond the registers: left blank
        } else if (spec.rowNumber) {
            text = QString::number(m_rowNumber + 1);
        } else if (spec.computed) {
            double value = 0;
            if (spec.difference) {
                m_grand[n] = m_grand[spec.x] - m_grand[spec.y];
                m_group[n] = m_group[spec.x] - m_group[spec.y];
                m_sub[n] = m_sub[spec.x] - m_sub[spec.y];
                // The difference shows the innermost level the pattern has: the subgroup if there
                // is one, else the group, else the grand total.
                value = m_hasSub ? m_sub[n] : m_hasGroup ? m_group[n] : m_grand[n];
            } else {
                // m_cur is filled in span order, so an operand must sit to the left of the
                // computed field. An operand on the right still reads 0 for this record.
                const double a = m_cur[spec.x], b = m_cur[spec.y];
                if (spec.op == QLatin1Char('+'))
                    value = a + b;
                else if (spec.op == QLatin1Char('-'))
                    value = a - b;
                else if (spec.op == QLatin1Char('*'))
                    value = a * b;
                else if (spec.op == QLatin1Char('/'))
                    value = b == 0 ? 0 : a / b;
                // a field number that names no field counts as 0 (spec.x or spec.y is 0 then)
                if (spec.x == 0 || spec.y == 0)
                    value = 0;
                m_cur[n] = value;
                m_sub[n] += value;
                m_group[n] += value;
                m_grand[n] += value;
            }
            text = number(value, 2);
            if (spec.ba)
                text += baMark(value, 2);
        } else {
            const int column = m_columns.at(k);
            // A name that matched no column leaves the field blank if the user continues. If the
            // user refuses, the record and all output are dropped, because run keeps no lines once
            // aborted.
            if (column < 0) {
                if (!missingField(spec.name)) {
                    m_aborted = true;
                    return false;
                }
            } else {
                const QVariant value = detail->value(column);
                const ReportValueKind kind = detail->fieldKind(column);
                const bool numeric = !value.isNull() && detail->isNumeric(column);
                const bool formatted = kind == ReportValueKind::Float || kind == ReportValueKind::Currency
                    || spec.scale != 1 || spec.decimals > 0;
                // The plain text only where it is shown or compared: formatting numbers twice costs.
                if (!numeric || !formatted || spec.group || spec.subgroup || m_timeName.at(k))
                    text = detail->text(column);
                // For group and subgroup fields the condition above always reads the text, so
                // rawValue is the value being compared.
                rawValue = text;
                if (m_timeName.at(k)) {
                    text = timeOf(value, text);
                } else if (numeric) {
                    const double amount = value.toDouble() * spec.scale;
                    m_cur[n] = amount;
                    if (!m_sumsByCode) {
                        m_sub[n] += amount;
                        m_group[n] += amount;
                        m_grand[n] += amount;
                    } else if (codeCounts) {
                        m_group[n] += amount;
                        m_grand[n] += amount;
                    }
                    if (kind == ReportValueKind::Float || kind == ReportValueKind::Currency)
                        text = number(amount,
                                      spec.decimals >= 0                      ? spec.decimals
                                          : kind == ReportValueKind::Currency ? 2
                                                                              : 0);
                    else if (spec.scale != 1 || spec.decimals > 0)
                        text = number(amount, qMax(spec.decimals, 0));
                }
            }
        }
        line.replace(span.open, span.width, fit(text, span.width, spec.align));
        if (spec.group) {
            const QString value = blankControls(rawValue).trimmed();
            // The first record always opens a group. After that, a new group starts when the
            // trimmed value differs, and any open subgroup is closed before the group footer.
            if (!m_groupOpen || value != m_prevGroup) {
                if (m_hasSub) {
                    if (m_subOpen && m_subCount > 0)
                        subgroupFooter(before);
                    else
                        resetSubgroup();
                    // the new group opens with its own first subgroup heading
                    m_subOpen = false;
                }
                groupFooter(before);
                const int L = m_pattern.size();
                QString heading;
                if (m_yevdef) {
                    // Example: with a 40-column pattern, the value is cut to 36 characters here,
                    // and to 28 after the 8-character " Grup : " prefix below.
                    heading = QStringLiteral(" ") + value.left(qMax(0, L - 4));
                    if (m_s.boldByFontField)
                        heading = QString(QChar(27)) + QChar(m_s.boldOn) + heading + QChar(27) + QChar(m_s.boldOff);
                } else {
                    heading = QStringLiteral(" Grup : ") + value.left(qMax(0, L - 12));
                }
                before.append(heading);
                // The dotted underline is exactly as long as the heading.
                before.append(QStringLiteral(" ") + QString(qMax(0, heading.size() - 1), QLatin1Char('.')));
                m_groupOpen = true;
                m_prevGroup = value;
            }
        }
        if (spec.subgroup)
            m_subValue = blankControls(rawValue).trimmed();
    }
    if (m_hasSub && (!m_subOpen || m_subValue != m_prevSub)) {
        if (m_subOpen && m_groupCount > 0)
            subgroupFooter(before);
        else
            resetSubgroup();
        const int L = m_pattern.size();
        // The heading is padded with dots to one less than the pattern width.
        before.append((QStringLiteral("   Alt Grup : ") + m_subValue.left(qMax(0, L - 12)))
                          .leftJustified(L - 1, QLatin1Char('.')));
        m_subOpen = true;
        m_prevSub = m_subValue;
    }
    if (m_s.boldByFontField) {
        // A detail column named "Font" with value 1 wraps the whole row in the bold escape codes
        // from the settings.
        if (m_fontColumn >= 0 && detail->value(m_fontColumn).toInt() == 1)
            line = QString(QChar(27)) + QChar(m_s.boldOn) + line + QChar(27) + QChar(m_s.boldOff);
    }
    // Headings and footers go out before the record's own line. The counters rise only after the
    // record, so a footer counts the records before it.
    out += before;
    emitRow(line, out);
    ++m_rowNumber;
    ++m_groupCount;
    ++m_subCount;
    return true;
}

int Interpreter::detailBlock(QStringList &lines, int index, ReportRows *detail)
{
    QString line = lines.at(index);
    const int close = line.indexOf(QLatin1Char('}'));
    int minimumRows = 0;
    // Two digits right after "}" set the least number of rows: "{...}05" pads the output with
    // empty lines until 5 records' worth are written.
    if (line.size() - close - 1 >= 2) {
        bool ok = false;
        minimumRows = line.mid(close + 1, 2).toInt(&ok);
        if (!ok)
            minimumRows = 0;
    }
    line.truncate(close + 1);
    const int brace = line.indexOf(QLatin1Char('{'));
    // The braces become blanks rather than being removed, so the columns of the spans stay where
    // they are.
    line.replace(QLatin1Char('{'), QLatin1Char(' '));
    line.replace(QLatin1Char('}'), QLatin1Char(' '));
    m_pattern = line;
    m_cutAt = m_pattern.indexOf(QChar(0xE9));
    m_spans = spansOf(m_pattern);
    m_specs.clear();
    m_hasGroup = m_hasSub = false;
    for (const Span &span : m_spans) {
        m_specs.append(detailSpec(span.text));
        m_hasGroup = m_hasGroup || m_specs.last().group;
        m_hasSub = m_hasSub || m_specs.last().subgroup;
    }

    // The two lines above the block are handed back as the column headings.
    m_result.header1 = index >= 2 ? lines.at(index - 2) : QString();
    m_result.header2 = index >= 1 ? lines.at(index - 1) : QString();
    if (m_kind != TemplateKind::Form && !m_s.conditionsText.isEmpty()) {
        const int at = qMax(0, index - 2);
        lines.insert(at, QString());
        // For reports and lists, the condition text and an empty line go in above those two
        // heading lines, and index moves down 2 to keep pointing at the block.
        lines.insert(at, QStringLiteral(" ") + m_s.conditionsText.trimmed().left(qMax(0, m_pattern.size() - 1)));
        index += 2;
    }
    // The block line stays in the template as a blank line. The rows are inserted in front of it,
    // or nothing is inserted when there is no detail source.
    lines[index] = QStringLiteral(" ");
    if (!detail)
        return index + 1;

    m_columns.clear();
    m_timeName.clear();
    for (const FieldSpec &spec : m_specs) {
        m_columns.append(spec.computed || spec.rowNumber ? -1 : columnOf(detail, spec.name));
        m_timeName.append(nameHasTime(spec.name));
    }
    // Registers, counters and questions are reset per block, so each block has its own totals and
    // row numbers.
    m_koduColumn = m_sumsByCode ? detail->indexOf(QStringLiteral("KODU")) : -1;
    m_fontColumn = detail->indexOf(QStringLiteral("Font"));

    QStringList out;
    m_cur.fill(0);
    m_sub.fill(0);
    m_group.fill(0);
    m_grand.fill(0);
    m_groupCount = m_subCount = m_rowNumber = m_record = 0;
    m_groupOpen = m_subOpen = false;
    m_prevGroup.clear();
    m_prevSub.clear();
    m_missingAsked.clear();
    m_askedAny = false;
    for (detail->first(); !detail->atEnd(); detail->next(), ++m_record)
        if (!fillRow(detail, out))
            return index + 1;
    // With m_cur zeroed, the closing footers subtract nothing from the finished sums.
    m_cur.fill(0);
    if (m_hasSub && m_subOpen && m_subCount > 0)
        subgroupFooter(out);
    if (m_groupOpen)
        groupFooter(out);

    QString rule;
    // Example without a cut: with the "{" at 5 and a 40-column pattern, five blanks come first,
    // then "=" signs up to 38 characters, then the last one, giving 39.
    if (m_cutAt >= 0) {
        while (rule.size() < m_cutAt - 2)
            rule += QLatin1Char('=');
    } else {
        rule = QStringLiteral(" ");
        while (rule.size() < brace)
            rule += QLatin1Char(' ');
        while (rule.size() < m_pattern.size() - 2)
            rule += QLatin1Char('=');
    }
    out.append(rule + QLatin1Char('='));
    if (m_balance && m_s.balanceByDifference) {
        // Example: a debit total of 100 in field 3 and a credit total of 60 in field 4 give 40 in
        // field 5 and 0 in field 6.
        const double debit = m_grand[3], credit = m_grand[4];
        m_grand[5] = qMax(0.0, debit - credit);
        m_grand[6] = qMax(0.0, credit - debit);
    }
    emitRow(totalsLine(m_grand, false, true), out);
    for (int i = m_rowNumber; i < minimumRows; ++i)
        out.append(QString());
    if (m_s.rowCountTrailer && m_kind != TemplateKind::Form) {
        out.append(QStringLiteral(" "));
        out.append(QStringLiteral(" _______________"));
        out.append(Translate(QStringLiteral(" Listelenen")) + QString::asprintf("%5d", m_rowNumber));
    }
    // The detail rows are rewound, so a later block, or the caller through the result, reads them
    // from the start.
    detail->first();
    const int written = out.size();
    lines = lines.mid(0, index) + out + lines.mid(index);
    // The returned index skips the inserted output and the blank block line, so they are not
    // filled as header lines.
    return index + written + 1;
}

TemplateResult Interpreter::run(QStringList lines, ReportRows *master, ReportRows *detail)
{
    static const QString statementMark(15, QLatin1Char('>'));
    int index = 0;
    while (index < lines.size() && !m_aborted) {
        // The marker line is removed and index stays put, so after the statement runs, the line
        // that followed it is handled next.
        if (lines.at(index).contains(statementMark)) {
            lines.removeAt(index);
            if (index < lines.size())
                runStatement(lines, index, detail);
            continue;
        }
        QString &line = lines[index];
        if (line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'))) {
            index = detailBlock(lines, index, detail);
            continue;
        }
        // Printer commands are expanded before the fields are filled; fit then keeps values from
        // adding control characters of their own.
        line = ExpandPrinterCommands(line, m_s.showInfo);
        fillHeaderLine(line, master);
        ++index;
    }
    m_result.aborted = m_aborted;
    // An aborted fill returns no lines at all.
    if (!m_aborted)
        m_result.lines = lines;
    m_result.detail = detail;
    return m_result;
}

}   // namespace

TemplateResult FillTemplate(const QStringList &templateLines, ReportRows *master, ReportRows *detail,
                            const TemplateSettings &settings)
{
    // run takes the lines by value, so the caller's template is left as it was.
    Interpreter interpreter(settings);
    return interpreter.run(templateLines, master, detail);
}
