/*
 * Builds the SQL of a query report from its stored statement, the person's condition rows, an
 * extra condition and a group or order field. It also reads which fields a template offers for
 * conditions and their type marks. BuildQueryReportStatement rewrites the statement and turns each
 * condition row into a comparison shaped by the template's ":N" or ":D" mark. It then replaces any
 * ORDER BY and inserts the combined condition after every WHERE. walkOutsideQuotes and keywordEnds
 * let these edits skip quoted texts and bracketed names. The statement is refused with a message
 * when it names refused tables or holds a ';' batch, checked before and after the edits.
 */
#include "core/reports/querystatement.h"

#include "core/dataset/tfield.h"
#include "core/reports/templatefiles.h"
#include "core/services/translate.h"

#include <QRegularExpression>

namespace {

// Calls "visit" for every character outside quoted texts and names, with its position.
template <class Visit> void walkOutsideQuotes(const QString &sql, Visit visit)
{
    // inside holds the closing character awaited: the opening quote itself, or ']' after '['. A
    // null QChar means the walk is outside. A doubled quote, as in 'it''s', just closes and
    // reopens, so no character inside it is visited.
    QChar inside;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!inside.isNull()) {
            if (c == inside)
                inside = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            inside = c;
            continue;
        }
        if (c == QLatin1Char('[')) {
            inside = QLatin1Char(']');
            continue;
        }
        // The visitor returns false to stop the walk early; HasStatementBatch does that at the
        // first ';'.
        if (!visit(i))
            return;
    }
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Positions just after each keyword outside quotes and names.
QVector<int> keywordEnds(const QString &sql, const QString &word)
{
    QVector<int> ends;
    walkOutsideQuotes(sql, [&](int i) {
        // Only whole words match, in any letter case. "WHERE" inside "NOWHERE" or "WHERE_X" is
        // skipped because a word character touches it.
        if (sql.midRef(i, word.size()).compare(word, Qt::CaseInsensitive) == 0 && (i == 0 || !isWordChar(sql.at(i - 1)))
            && (i + word.size() >= sql.size() || !isWordChar(sql.at(i + word.size()))))
            ends.append(i + word.size());
        return true;
    });
    return ends;
}

bool isPlainName(const QString &name)
{
    // A name used bare in SQL must start with a letter (Turkish ones included) or '_', then hold
    // only letters, digits, '_' and '.'. For example, "S.ADI" passes while "ADI;X", "A B" and "1X"
    // do not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_ÇĞİÖŞÜçğıöşü][A-Za-z0-9_.ÇĞİÖŞÜçğıöşü]*$"));
    return plain.match(name).hasMatch();
}

bool namesRefusedTables(const QString &sql)
{
    // The whole upper-cased text is searched, quoted parts and longer words included, so
    // "USERNAME" or a quoted 'config' also refuses the statement.
    const QString upper = sql.toUpper();
    return upper.contains(QLatin1String("USER")) || upper.contains(QLatin1String("CONFIG"));
}

// The expression the statement names F by ("… expr AS F"), blanks removed; F itself otherwise.
QString resolveAlias(const QString &statement, const QString &field)
{
    // Example: in "SELECT A.KOD, SUM(B.TUTAR) AS TOPLAM FROM T" with field "TOPLAM", the text runs
    // from the last comma before AS up to AS, giving "SUM(B.TUTAR)". For the first column, as in
    // "SELECT X + 1 AS Y", there is no comma, so the text starts just after SELECT and gives
    // "X+1".
    const QString upper = statement.toUpper();
    const QRegularExpression as(QStringLiteral("\\bAS\\s+") + QRegularExpression::escape(field.toUpper())
                                + QStringLiteral("\\b"));
    const QRegularExpressionMatch m = as.match(upper);
    if (!m.hasMatch())
        return field;
    const int end = m.capturedStart();
    int start = upper.lastIndexOf(QLatin1Char(','), end);
    const int select = upper.lastIndexOf(QLatin1String("SELECT"), end);
    if (select >= 0 && select + 6 > start)
        start = select + 6;
    else
        start += 1;
    QString expression = statement.mid(start, end - start);
    expression.remove(QLatin1Char(' '));
    return expression.isEmpty() ? field : expression;
}

QDate parseDate(const QString &text)
{
    // The formats are tried in this order and the first valid one wins, so dotted and slashed
    // texts are read day first. An invalid QDate means none of them fit.
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return QDate();
}

}   // namespace

// The condition goes after every WHERE outside quotes, sub-queries included. It works from the
// last WHERE back so earlier positions stay valid. One following blank is stepped over, and a
// blank is added when there is none: "WHERE X=1" becomes "WHERE c AND X=1", and "WHERE(X=1)"
// becomes "WHERE c AND (X=1)". A statement with no WHERE comes back as it was.
QString InsertConditionAfterWhere(const QString &sql, const QString &condition)
{
    const QVector<int> ends = keywordEnds(sql, QStringLiteral("WHERE"));
    QString result = sql;
    for (int k = ends.size() - 1; k >= 0; --k) {
        int at = ends.at(k);
        if (at < result.size() && result.at(at).isSpace())
            ++at;
        result.insert(at, (at == ends.at(k) ? QStringLiteral(" ") : QString()) + condition + QStringLiteral(" AND "));
    }
    return result;
}

// True at the first ';' outside quotes and names. A ';' inside '...' or [...] does not count.
bool HasStatementBatch(const QString &sql)
{
    bool batch = false;
    walkOutsideQuotes(sql, [&](int i) {
        batch = sql.at(i) == QLatin1Char(';');
        return !batch;
    });
    return batch;
}

// Leading blanks are trimmed and only the start is checked, in any letter case. A SELECT or
// TRANSFORM followed by a ';' batch is not a single query.
bool IsSingleQuery(const QString &sql)
{
    const QString head = sql.trimmed().toUpper();
    return (head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("TRANSFORM")))
        && !HasStatementBatch(sql);
}

// The file's first line is the statement, the second the output kind, and the rest are template
// lines. The kind has its blanks removed, and a missing or non-numeric kind gives 0. A missing or
// empty file gets the "not found" message, since ReadTemplateFile is given no error to fill.
bool ReadQueryReportFile(const QString &path, QueryReportFile *file, QString *error)
{
    QStringList lines;
    if (!ReadTemplateFile(path, &lines, nullptr) || lines.isEmpty()) {
        *error = path + QLatin1Char(' ') + Translate(QStringLiteral("Rapor Dosyasi Bulunamadi"));
        return false;
    }
    file->statement = lines.takeFirst();
    QString kind = lines.isEmpty() ? QString() : lines.takeFirst();
    kind.remove(QLatin1Char(' '));
    file->outputKind = kind.toInt();
    file->templateLines = lines;
    return true;
}

static QStringList tokensOf(const QString &line)
{
    QStringList tokens;
    // Takes the text between each pair of square brackets, in order. Brackets do not nest, so
    // "[a[b]" yields "a[b".
    static const QRegularExpression span(QStringLiteral("\\[([^\\]]*)\\]"));
    for (auto it = span.globalMatch(line); it.hasNext();)
        tokens.append(it.next().captured(1));
    return tokens;
}

// Example: "~2 TUTAR:N" loses "~2" (decimals) and the blank, then ":N" with its mark, leaving
// "TUTAR". Each ':' removes itself and the character after it. The remaining flag characters,
// brackets and blanks are then removed from anywhere in the token.
static QString tokenField(QString token)
{
    // Leading flags (a digit after "~" or "|" is the decimals), then ":" with its type mark.
    static const QString flags = QStringLiteral("~>+^_|$:") + QChar(0x20AC);
    while (!token.isEmpty() && (flags.contains(token.at(0)) || token.at(0) == QLatin1Char(' '))) {
        const bool decimals = token.at(0) == QLatin1Char('~') || token.at(0) == QLatin1Char('|');
        token.remove(0, decimals && token.size() > 1 && token.at(1).isDigit() ? 2 : 1);
    }
    for (int colon = token.indexOf(QLatin1Char(':')); colon >= 0; colon = token.indexOf(QLatin1Char(':')))
        token.remove(colon, 2);
    static const QRegularExpression decoration(QStringLiteral("[~>+^\\[\\] ]"));
    token.remove(decoration);
    return token;
}

// Without everyLine, only lines holding both '{' and '}' are read. Tokens with '#' or '&' are
// skipped, and each field is listed once, in order of first appearance.
QStringList OfferedFields(const QStringList &templateLines, bool everyLine)
{
    QStringList fields;
    for (const QString &line : templateLines) {
        if (!everyLine && !(line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'))))
            continue;
        for (const QString &token : tokensOf(line)) {
            if (token.contains(QLatin1Char('#')) || token.contains(QLatin1Char('&')))
                continue;
            const QString field = tokenField(token);
            if (!field.isEmpty() && !fields.contains(field))
                fields.append(field);
        }
    }
    return fields;
}

// The first token of that field with N or D (any case) right after its ':' decides. Without one,
// the result is a null QChar, and the builder then quotes the values as text.
QChar FieldTypeMark(const QStringList &templateLines, const QString &field)
{
    for (const QString &line : templateLines)
        for (const QString &token : tokensOf(line)) {
            const int colon = token.indexOf(QLatin1Char(':'));
            if (colon < 0 || colon + 1 >= token.size() || tokenField(token) != field)
                continue;
            const QChar mark = token.at(colon + 1).toUpper();
            if (mark == QLatin1Char('N') || mark == QLatin1Char('D'))
                return mark;
        }
    return QChar();
}

QueryReportStatement BuildQueryReportStatement(const QueryReportRequest &request)
{
    QueryReportStatement out;
    out.templateLines = request.templateLines;
    // Returns out as built so far, so the condition text and edited template lines made before the
    // refusal come back along with the error.
    const auto refuse = [&](const QString &message) {
        out.ok = false;
        out.error = message;
        return out;
    };
    const QString refusedTables = Translate(QStringLiteral("Bu tablolarla rapor alinamaz"));
    // Checked here on the stored statement and again on the finished SQL, since the replacements
    // and conditions could bring these words in.
    if (namesRefusedTables(request.statement))
        return refuse(refusedTables);
    if (HasStatementBatch(request.statement))
        return refuse(Translate(QStringLiteral("Raporun SQL'i tek bir komut olmalıdır")));

    // The statement's own replacements first, so that no value typed in a condition is touched.
    QString sql = request.statement;
    // Every BUGUN (upper case, also inside longer words) becomes the program date literal. Outside
    // SQL Server, "DATEDIFF(d" gets its interval quoted. Then every double quote becomes a single
    // one, and a '*' before a closing quote becomes '%'. For example, LIKE "AB*" ends as LIKE
    // 'AB%'.
    sql.replace(QLatin1String("BUGUN"), request.programDateLiteral);
    if (!request.sqlServer)
        sql.replace(QLatin1String("DATEDIFF(d"), QLatin1String("DATEDIFF(\"d\""));
    sql.replace(QLatin1Char('"'), QLatin1Char('\''));
    sql.replace(QLatin1String("*'"), QLatin1String("%'"));

    // The default quoting wraps the text in single quotes and doubles the ones inside, so O'NEIL
    // becomes 'O''NEIL'. A request.quote callback replaces this.
    const auto quote = [&](const QString &text) {
        if (request.quote)
            return request.quote(text);
        return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    };
    QString c;
    for (const ReportCondition &row : request.conditions) {
        const QString from = row.from.trimmed(), to = row.to.trimmed();
        if (row.field.isEmpty() || (from.isEmpty() && to.isEmpty()))
            continue;
        if (!isPlainName(row.field))
            return refuse(Translate(QStringLiteral("Koşul alanı geçersiz: ")) + row.field);
        // Both ends give BETWEEN, only the from end gives >=, and only the to end gives <=. Rows
        // with no field or with both ends blank after trimming are skipped.
        const QString op = !from.isEmpty() && !to.isEmpty() ? QStringLiteral(" BETWEEN ")
            : !from.isEmpty()                               ? QStringLiteral(" >= ")
                                                            : QStringLiteral(" <= ");
        // A row is joined with OR when its own orJoin is set, and with AND otherwise. No
        // parentheses are added, so SQL's precedence of AND over OR applies across rows.
        if (!c.isEmpty())
            c += row.orJoin ? QStringLiteral("  OR  ") : QStringLiteral("  AND  ");
        if (out.conditionsText.isEmpty())
            out.conditionsText = QStringLiteral(" Koşullar : ");
        out.conditionsText +=
            row.field + QStringLiteral(": ") + row.from + QStringLiteral(" .. ") + row.to + QStringLiteral(", ");
        const QChar mark = FieldTypeMark(request.templateLines, row.field);
        QStringList values;
        // Each given end is converted by the field's mark. N goes through ParseNumberText and is
        // written with up to 15 significant digits. D takes BUGUN in any case, or a parsed date
        // given by request.dateLiteral or as a quoted yyyy-MM-dd text. Any other mark quotes the
        // text. For example, TUTAR marked N with from "100" adds "TUTAR   >= 100  ".
        for (const QString &value : {from, to}) {
            if (value.isEmpty())
                continue;
            if (mark == QLatin1Char('N')) {
                double number = 0;
                if (!ParseNumberText(value, &number))
                    return refuse(value + Translate(QStringLiteral(" geçerli bir sayı değil")));
                values.append(QString::number(number, 'g', 15));
            } else if (mark == QLatin1Char('D')) {
                if (value.compare(QLatin1String("BUGUN"), Qt::CaseInsensitive) == 0) {
                    values.append(request.programDateLiteral);
                    continue;
                }
                const QDate date = parseDate(value);
                if (!date.isValid())
                    return refuse(value + Translate(QStringLiteral(" geçerli bir tarih değil")));
                values.append(request.dateLiteral ? request.dateLiteral(date)
                                                  : quote(date.toString(QStringLiteral("yyyy-MM-dd"))));
            } else {
                values.append(quote(value));
            }
        }
        // The field goes in as the expression its select alias stands for, because a WHERE cannot
        // use a select alias.
        c += resolveAlias(request.statement, row.field) + QStringLiteral("  ") + op
            + values.join(QStringLiteral(" AND ")) + QStringLiteral("  ");
    }
    // The extra condition is appended after the rows' comparisons as given; it is refused only
    // when it holds a ';' batch.
    if (!request.extraCondition.trimmed().isEmpty()) {
        if (HasStatementBatch(request.extraCondition))
            return refuse(Translate(QStringLiteral("Raporun SQL'i tek bir komut olmalıdır")));
        c += request.extraCondition;
    }
    out.condition = c;

    QString order = request.orderField;
    if (!request.groupField.isEmpty()) {
        if (!isPlainName(request.groupField))
            return refuse(Translate(QStringLiteral("Koşul alanı geçersiz: ")) + request.groupField);
        // The group marker moves to the group field on the last detail line.
        for (int i = out.templateLines.size() - 1; i >= 0; --i) {
            QString &line = out.templateLines[i];
            if (!(line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'))))
                continue;
            // Any "[^" already on that line loses its marker first, so only the group field ends
            // up marked.
            line.replace(QLatin1String("[^"), QLatin1String("[ "));
            static const QRegularExpression span(QStringLiteral("\\[([^\\]]*)\\]"));
            for (auto it = span.globalMatch(line); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (tokenField(m.captured(1)) != request.groupField)
                    continue;
                QString token = m.captured(0);
                // The marker goes right after '['. The token's last blank, when past the first two
                // characters, is dropped to keep the token's width: "[ADI  ]" becomes "[^ADI ]".
                // Only the first matching token on the last detail line changes.
                token.insert(1, QLatin1Char('^'));
                const int blank = token.lastIndexOf(QLatin1Char(' '));
                if (blank > 1)
                    token.remove(blank, 1);
                line.replace(m.capturedStart(), m.capturedLength(), token);
                break;
            }
            break;
        }
        // The group field always comes first in the order, e.g. group SUBE with order ADI gives
        // "SUBE,ADI".
        if (order.isEmpty())
            order = request.groupField;
        else if (order != request.groupField)
            order = request.groupField + QLatin1Char(',') + order;
    }
    if (!order.isEmpty()) {
        for (const QString &part : order.split(QLatin1Char(',')))
            if (!isPlainName(part.trimmed()))
                return refuse(Translate(QStringLiteral("Koşul alanı geçersiz: ")) + part);
        // The last ORDER outside quotes starts 5 characters before its end, and the statement is
        // cut there, so the old ORDER BY and anything after it are dropped before the new one is
        // added.
        const QVector<int> orders = keywordEnds(sql, QStringLiteral("ORDER"));
        if (!orders.isEmpty())
            sql.truncate(orders.last() - 5);
        QStringList resolved;
        for (const QString &part : order.split(QLatin1Char(',')))
            resolved.append(resolveAlias(request.statement, part.trimmed()));
        sql = sql.trimmed() + QStringLiteral(" ORDER BY ") + resolved.join(QLatin1Char(','));
    }
    // The condition is inserted after the order is rebuilt; InsertConditionAfterWhere only touches
    // WHERE, so the new ORDER BY is not affected.
    if (!c.isEmpty())
        sql = InsertConditionAfterWhere(sql, c);
    if (namesRefusedTables(sql))
        return refuse(refusedTables);
    if (HasStatementBatch(sql))
        return refuse(Translate(QStringLiteral("Raporun SQL'i tek bir komut olmalıdır")));
    out.sql = sql;
    const QString head = sql.trimmed().toUpper();
    // isQuery tells the caller whether the finished SQL is a SELECT or TRANSFORM. Other statements
    // still come back ok.
    out.isQuery = head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("TRANSFORM"));
    out.ok = true;
    return out;
}

// Splits "FIELD=FROM..TO" at the first '=' and the first "..". Without "..", both ends get the
// whole value, so "KOD=5" becomes 5..5, a BETWEEN. A missing '=' or one at the start sets ok to
// false. The ends are not trimmed here; the builder trims them.
ReportCondition ParseConditionOption(const QString &option, bool *ok)
{
    ReportCondition row;
    const int eq = option.indexOf(QLatin1Char('='));
    *ok = eq > 0;
    if (!*ok)
        return row;
    row.field = option.left(eq).trimmed();
    const QString range = option.mid(eq + 1);
    const int dots = range.indexOf(QLatin1String(".."));
    if (dots < 0) {
        row.from = row.to = range;
    } else {
        row.from = range.left(dots);
        row.to = range.mid(dots + 2);
    }
    return row;
}
