// The grid filter written as SQL: whatever the values (quotes, semicolons, comment marks, brackets,
// Turkish letters) and the field names, the condition is one expression in which every value is a
// quoted literal. The input is the filter tree as text:
//
//   sqlite and                   first line: the dialect (sqlite, sqlserver), the root's operator
//                                (and, or, notand, notor) and "inactive" for a switched-off filter
//   field float TUTAR2           more fields: kind and name (the standard ones are always there)
//   lookup ACENTA2 ACENTAID dbo.ACENTA ACENTAID KODU
//   ( or                         a nested list and its operator, up to ")"
//   ADI<TAB>=<TAB>O'Brien        an item: field, operator, values separated by TABs
//   row<TAB>KNO<TAB>>=9001       an item as typed in the filter row's cell of the field
//   )
//
// Operators: = <> < <= > >= like notlike between notbetween in notin isnull isnotnull. A value is a
// typed text, or \N (null), \i123, \f1.5, \b1, \d2026-03-05, \t2026-03-05T14:00, \h14:30.
#include "fuzzsupport.h"
#include "sqllexer.h"

#include "core/database/sqldialect.h"
#include "core/grid/gridfiltersql.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <optional>

namespace {

// Caps the parse stack at 32 lists, counting the root. A "(" line past that depth is ignored, so
// its matching ")" closes the enclosing list early instead.
constexpr int MaxDepth = 32;

// Sets only the name, the kind and the display format; every other member of GridField keeps its
// default.
GridField field(const QString &name, GridFieldKind kind, const QString &format = QString())
{
    GridField f;
    f.name = name;
    f.kind = kind;
    f.displayFormat = format;
    return f;
}

// Every input starts from this set: one field of each kind, a name with a space, a name with a
// Turkish letter, a lookup field with a schema-qualified table, and a field marked calculated.
// Input lines can only add fields to it.
GridFieldSet standardFields()
{
    GridFieldSet set;
    set.add(field(QStringLiteral("ADI"), GridFieldKind::Text));
    set.add(field(QStringLiteral("KNO"), GridFieldKind::Integer));
    set.add(field(QStringLiteral("TUTAR"), GridFieldKind::Float));
    set.add(field(QStringLiteral("KUR"), GridFieldKind::Currency));
    set.add(field(QStringLiteral("CI"), GridFieldKind::Boolean));
    set.add(field(QStringLiteral("CITARIHI"), GridFieldKind::Date));
    set.add(field(QStringLiteral("COUTTARIHI"), GridFieldKind::DateTime));
    set.add(field(QStringLiteral("KAYITTARIH"), GridFieldKind::Timestamp));
    set.add(field(QStringLiteral("CISAATI"), GridFieldKind::DateTime, QStringLiteral("HH:MM")));
    set.add(field(QStringLiteral("NOTLAR"), GridFieldKind::Other));
    set.add(field(QStringLiteral("Oda No"), GridFieldKind::Text));
    set.add(field(QStringLiteral("ŞUBEADI"), GridFieldKind::Text));
    GridField lookup = field(QStringLiteral("ACENTA"), GridFieldKind::Text);
    lookup.lookup = {QStringLiteral("ACENTAID"), QStringLiteral("dbo.ACENTA"), QStringLiteral("ACENTAID"),
                     QStringLiteral("KODU")};
    set.add(lookup);
    GridField calculated = field(QStringLiteral("BAKIYE"), GridFieldKind::Float);
    calculated.calculated = true;
    set.add(calculated);
    return set;
}

// Maps the kind word of a "field" line. "time" gives DateTime, and parse also gives it the "HH:MM"
// format, as CISAATI has. An unknown word gives nullopt, and the line is skipped.
std::optional<GridFieldKind> kindNamed(const QString &name)
{
    static const QHash<QString, GridFieldKind> kinds = {
        {QStringLiteral("text"), GridFieldKind::Text},         {QStringLiteral("integer"), GridFieldKind::Integer},
        {QStringLiteral("boolean"), GridFieldKind::Boolean},   {QStringLiteral("float"), GridFieldKind::Float},
        {QStringLiteral("currency"), GridFieldKind::Currency}, {QStringLiteral("date"), GridFieldKind::Date},
        {QStringLiteral("datetime"), GridFieldKind::DateTime}, {QStringLiteral("timestamp"), GridFieldKind::Timestamp},
        {QStringLiteral("time"), GridFieldKind::DateTime},     {QStringLiteral("other"), GridFieldKind::Other}};
    const auto it = kinds.constFind(name);
    return it == kinds.constEnd() ? std::nullopt : std::optional<GridFieldKind>(*it);
}

// A missing or unknown name gives nullopt; every caller then falls back to And.
std::optional<GridBoolOperator> boolOperator(const QString &name)
{
    if (name == QLatin1String("and"))
        return GridBoolOperator::And;
    if (name == QLatin1String("or"))
        return GridBoolOperator::Or;
    if (name == QLatin1String("notand"))
        return GridBoolOperator::NotAnd;
    if (name == QLatin1String("notor"))
        return GridBoolOperator::NotOr;
    return std::nullopt;
}

// An unknown operator word gives nullopt, and parse drops that item line entirely.
std::optional<GridFilterOperator> itemOperator(const QString &name)
{
    using Op = GridFilterOperator;
    static const QHash<QString, Op> ops = {
        {QStringLiteral("="), Op::Equal},         {QStringLiteral("<>"), Op::NotEqual},
        {QStringLiteral("<"), Op::Less},          {QStringLiteral("<="), Op::LessEqual},
        {QStringLiteral(">"), Op::Greater},       {QStringLiteral(">="), Op::GreaterEqual},
        {QStringLiteral("like"), Op::Like},       {QStringLiteral("notlike"), Op::NotLike},
        {QStringLiteral("between"), Op::Between}, {QStringLiteral("notbetween"), Op::NotBetween},
        {QStringLiteral("in"), Op::InList},       {QStringLiteral("notin"), Op::NotInList},
        {QStringLiteral("isnull"), Op::IsNull},   {QStringLiteral("isnotnull"), Op::IsNotNull}};
    const auto it = ops.constFind(name);
    return it == ops.constEnd() ? std::nullopt : std::optional<Op>(*it);
}

QVariant valueOf(const QString &text)
{
    if (!text.startsWith(QLatin1Char('\\')) || text.size() < 2)
        return text;
    const QString rest = text.mid(2);
    switch (text.at(1).unicode()) {
    case 'N':
        return QVariant();
    case 'i':
        return rest.toLongLong();
    case 'f':
        return rest.toDouble();
    case 'b':
        return rest == QLatin1String("1");
    case 'd':
        return QDate::fromString(rest, Qt::ISODate);
    case 't':
        return QDateTime::fromString(rest, Qt::ISODate);
    case 'h':
        return QTime::fromString(rest, QStringLiteral("HH:mm"));
    default:
        return text;
    }
}

// The parsed test case. items holds every item added anywhere in the tree, in input order, so that
// checkCondition can look for their typed texts in the SQL.
struct Input {
    const SqlDialect *dialect = nullptr;
    GridFilterList root;
    GridFieldSet fields = standardFields();
    QVector<GridFilterItem> items;
};

// The first line sets the dialect (anything but "sqlserver" means SQLite), the root operator and
// whether the root is active. An empty input still yields one empty head line, hence SQLite, And
// and active.
Input parse(const QString &text)
{
    Input in;
    QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList head = lines.takeFirst().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    in.dialect = &SqlDialect::forKind(head.value(0) == QLatin1String("sqlserver") ? DatabaseKind::SqlServer
                                                                                  : DatabaseKind::SQLite);
    // A missing second word gives And; any third word other than "inactive" leaves the filter
    // active.
    in.root.op = boolOperator(head.value(1)).value_or(GridBoolOperator::And);
    in.root.active = head.value(2) != QLatin1String("inactive");

    // Nested lists are built on a stack and added to their parent when closed.
    QVector<GridFilterList> stack{in.root};
    // Lines match in this order: field, lookup, "(", ")", "row\t…", then any line with a TAB. A
    // line that fits none of them is ignored.
    for (const QString &line : lines) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.value(0) == QLatin1String("field") && words.size() >= 3) {
            if (const std::optional<GridFieldKind> kind = kindNamed(words.at(1)))
                in.fields.add(field(words.mid(2).join(QLatin1Char(' ')), *kind,
                                    words.at(1) == QLatin1String("time") ? QStringLiteral("HH:MM") : QString()));
        } else if (words.value(0) == QLatin1String("lookup") && words.size() == 6) {
            // Only lines of exactly six words are accepted. Words two to five fill the lookup in
            // the order used by the standard ACENTA field.
            GridField f = field(words.at(1), GridFieldKind::Text);
            f.lookup = {words.at(2), words.at(3), words.at(4), words.at(5)};
            in.fields.add(f);
        } else if (words.value(0) == QLatin1String("(") && stack.size() < MaxDepth) {
            // Past MaxDepth the "(" is ignored; its items then go into the current list.
            stack.append(GridFilterList(boolOperator(words.value(1)).value_or(GridBoolOperator::And)));
        } else if (line == QLatin1String(")") && stack.size() > 1) {
            // At root level a ")" is ignored, so extra closers cannot pop the root.
            const GridFilterList done = stack.takeLast();
            stack.last().add(done);
        } else if (line.startsWith(QLatin1String("row\t"))) {
            // The text after the field name is rejoined with TABs and parsed as a filter-row cell
            // would be, for example "row\tKNO\t>=9001". An unknown field or a refused text drops
            // the line.
            const QStringList parts = line.split(QLatin1Char('\t'));
            const GridField *f = in.fields.find(parts.value(1));
            GridFilterItem item;
            QString error;
            if (f && ParseFilterRowText(parts.mid(2).join(QLatin1Char('\t')), *f, &item, &error)) {
                stack.last().add(item);
                in.items << item;
            }
        } else if (line.contains(QLatin1Char('\t'))) {
            // The item's field name is not checked against the set, so unknown names reach
            // GridFilterToSql. "ADI\tbetween\tA\tM" gives value A, value2 M and values [A, M];
            // every word from the third one on goes into values.
            const QStringList parts = line.split(QLatin1Char('\t'));
            const std::optional<GridFilterOperator> op = itemOperator(parts.value(1));
            if (!op)
                continue;
            GridFilterItem item = GridFilterItem::make(parts.at(0), *op);
            if (parts.size() > 2)
                item.value = valueOf(parts.at(2));
            if (parts.size() > 3)
                item.value2 = valueOf(parts.at(3));
            for (const QString &v : parts.mid(2))
                item.values << valueOf(v);
            stack.last().add(item);
            in.items << item;
        }
    }
    // Lists still open at the end of input are closed innermost first, so a missing ")" loses no
    // items.
    while (stack.size() > 1) {
        const GridFilterList done = stack.takeLast();
        stack.last().add(done);
    }
    in.root = stack.first();
    return in;
}

// The names the condition may write: the fields, their lookups' fields and tables.
QSet<QString> knownNames(const GridFieldSet &fields)
{
    // The lookup table is split at dots, so "dbo.ACENTA" permits both "dbo" and "ACENTA" as words
    // in the SQL.
    QSet<QString> names;
    for (const GridField &f : fields.fields()) {
        names << f.name;
        if (f.isLookup()) {
            names << f.lookup.keyField << f.lookup.lookupKeyField << f.lookup.resultField;
            for (const QString &part : f.lookup.lookupTable.split(QLatin1Char('.')))
                names << part;
        }
    }
    return names;
}

// Lexes the SQL and lets through only whitespace, string literals, keywords, known names, plain
// numbers and the listed symbols; anything else fails the run. It then looks for each typed text
// among the literals.
void checkCondition(const Input &in, const QString &sql)
{
    static const QSet<QString> keywords = {
        QStringLiteral("AND"),     QStringLiteral("OR"),      QStringLiteral("NOT"),       QStringLiteral("IN"),
        QStringLiteral("LIKE"),    QStringLiteral("BETWEEN"), QStringLiteral("IS"),        QStringLiteral("NULL"),
        QStringLiteral("ESCAPE"),  QStringLiteral("SELECT"),  QStringLiteral("FROM"),      QStringLiteral("WHERE"),
        QStringLiteral("SUBSTR"),  QStringLiteral("TIME"),    QStringLiteral("SUBSTRING"), QStringLiteral("CONVERT"),
        QStringLiteral("NVARCHAR")};
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    static const QSet<QString> symbols = {QStringLiteral("("),  QStringLiteral(")"),  QStringLiteral(","),
                                          QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                          QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                          QStringLiteral("."),  QStringLiteral("-")};
    const QSet<QString> names = knownNames(in.fields);
    const QVector<SqlToken> tokens = LexSql(sql);
    // The SQL and its token list are attached to every failure message, so a kept input can be
    // read without rerunning it.
    const QString report = sql + QStringLiteral("\n") + DescribeTokens(tokens);
    int depth = 0;
    for (const SqlToken &t : tokens) {
        // Checked for every token, string literals included: an unclosed quote would swallow the
        // rest of the condition.
        FUZZ_CHECK(t.terminated, QStringLiteral("an open quote: ") + report);
        switch (t.kind) {
        case SqlToken::Space:
        case SqlToken::String:
            break;
        case SqlToken::Word:
            // Keywords match in any case, but field and table names only exactly as given.
            FUZZ_CHECK(keywords.contains(t.text.toUpper()) || names.contains(t.text),
                       QStringLiteral("a word outside the literals: ") + t.text + QLatin1Char('\n') + report);
            break;
        case SqlToken::BracketName:
            // A bracketed name is judged by what stands between the brackets, so [Oda No] passes.
            FUZZ_CHECK(names.contains(t.value),
                       QStringLiteral("an unknown name: ") + t.text + QLatin1Char('\n') + report);
            break;
        case SqlToken::Number:
            FUZZ_CHECK(number.match(t.text).hasMatch(),
                       QStringLiteral("not a number: ") + t.text + QLatin1Char('\n') + report);
            break;
        case SqlToken::Symbol:
            FUZZ_CHECK(symbols.contains(t.text),
                       QStringLiteral("a stray symbol: ") + t.text + QLatin1Char('\n') + report);
            // depth counts open parentheses; it must never drop below zero and must end at zero
            // after the loop.
            depth += t.text == QLatin1String("(") ? 1 : t.text == QLatin1String(")") ? -1 : 0;
            FUZZ_CHECK(depth >= 0, QStringLiteral("a parenthesis closed too often: ") + report);
            break;
        default:
            FUZZ_CHECK(false, QStringLiteral("a comment or a quoted name: ") + report);
        }
    }
    FUZZ_CHECK(depth == 0, QStringLiteral("unbalanced parentheses: ") + report);

    // A typed text of a text field stands in a literal as it was typed (a search adds the wildcard);
    // texts with the characters a pattern escapes are left out here.
    const QStringList literals = SqlStringLiterals(tokens);
    for (const GridFilterItem &item : in.items) {
        const GridField *f = in.fields.find(item.field);
        // Only Text and Other fields keep the typed text verbatim. Null tests carry no value, and
        // items whose field is missing from the set are skipped.
        if (!f || (f->kind != GridFieldKind::Text && f->kind != GridFieldKind::Other) || IsNullTest(item.op))
            continue;
        QVariantList values;
        if (IsListOperator(item.op))
            values = item.values;
        else if (IsRangeOperator(item.op))
            values = {item.value, item.value2};
        else
            values = {item.value};
        // search is true only for =, <>, like and notlike, since null tests were already skipped.
        // For these the literal must be the typed text followed by "%"; ADI = O'Brien expects
        // O'Brien%.
        const bool search = !IsListOperator(item.op) && !IsRangeOperator(item.op) && item.op != GridFilterOperator::Less
            && item.op != GridFilterOperator::LessEqual && item.op != GridFilterOperator::Greater
            && item.op != GridFilterOperator::GreaterEqual;
        for (const QVariant &v : values) {
            // Values given as \i, \f, \d and the like are not strings, so they are not looked for.
            if (v.userType() != QMetaType::QString)
                continue;
            const QString typed = v.toString();
            if (typed.contains(QRegularExpression(QStringLiteral("[_\\[\\\\%]"))))
                continue;
            // An empty typed text gets no "%" and must appear as an empty literal.
            const QString expected = search && !typed.isEmpty() ? typed + QLatin1Char('%') : typed;
            FUZZ_CHECK(literals.contains(expected),
                       QStringLiteral("the value ") + typed + QStringLiteral(" is not a literal: ") + report);
        }
    }
}

}   // namespace

// libFuzzer calls this once before any input, so the application and registry exist for every run.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Invalid UTF-8 is converted with replacement characters, so any bytes parse into some tree.
    const Input in = parse(QString::fromUtf8(FuzzBytes(data, size)));
    GridFilterSqlOptions options;
    options.dialect = in.dialect;
    const GridFilterSqlResult result = GridFilterToSql(in.root, in.fields, options);
    // The textual form is built only so that it runs on the same tree; its result is not checked.
    GridFilterText(in.root, in.fields);
    if (!result.ok()) {
        // A refused filter must leave no partial SQL behind.
        FUZZ_CHECK(result.sql.isEmpty(), result.error + QStringLiteral(" with ") + result.sql);
        return 0;
    }
    if (!in.root.active) {
        // A switched-off root yields no condition at all, whatever items it holds.
        FUZZ_CHECK(result.sql.isEmpty(), result.sql);
        return 0;
    }
    // Only a successful, active conversion reaches the token and literal checks.
    checkCondition(in, result.sql);
    return 0;
}
