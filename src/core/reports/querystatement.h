#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The statement of a query report: the report file's SQL with the conditions of the query form (or
// kartbasctl) put in. Values never change the statement's shape: numbers and dates must parse, text
// is quoted, and the statement's own replacements are made before any value goes in.

// The condition after each WHERE keyword of the statement (subqueries too), outside quoted texts and
// bracketed or quoted names, in any letter case: "WHERE " + condition + " AND " + the rest.
QString InsertConditionAfterWhere(const QString &sql, const QString &condition);
// One statement that only reads: it begins with SELECT (or TRANSFORM) and has no ";" outside quotes.
bool IsSingleQuery(const QString &sql);
// A ";" outside quoted texts and names: more than one statement.
bool HasStatementBatch(const QString &sql);

// A report file: line 1 the statement, line 2 the output kind, the rest the template.
struct QueryReportFile {
    QString statement;
    int outputKind = 0;
    QStringList templateLines;
};
// Reads the file (CP1254); false with its path + " Rapor Dosyasi Bulunamadi" (translated).
bool ReadQueryReportFile(const QString &path, QueryReportFile *file, QString *error);
// The fields the template offers for conditions ("[~TUTAR:N ]" offers TUTAR): those of the lines
// with "{" and "}" (every line for ".SBL" files), without decoration; tokens with "#" are none.
QStringList OfferedFields(const QStringList &templateLines, bool everyLine = false);
// The type mark of a field in the template: 'N' number, 'D' date, or none.
QChar FieldTypeMark(const QStringList &templateLines, const QString &field);

struct ReportCondition {
    QString field;
    QString from, to;   // either may be empty
    bool orJoin = false;   // the hidden "Veya" connector
};

struct QueryReportRequest {
    QString statement;
    QStringList templateLines;   // for the type marks
    QVector<ReportCondition> conditions;
    QString extraCondition;   // "Ek Koşullar" as typed (starting with its own AND)
    QString orderField;
    QString groupField;
    bool sqlServer = false;
    // Dialect literals: a date, and the program date.
    std::function<QString(const QDate &)> dateLiteral;
    QString programDateLiteral;
    QString (*quote)(const QString &) = nullptr;   // SqlQuote
};

struct QueryReportStatement {
    bool ok = false;
    QString error;   // the message when refused
    QString sql;
    QString condition;   // C, as put after each WHERE
    QString conditionsText;   // " Koşullar : F: a .. b, "
    QStringList templateLines;   // with the group marker moved when a group field was chosen
    bool isQuery = false;   // SELECT/TRANSFORM: opened; anything else would be executed
};

// Builds the final statement; refuses USER/CONFIG statements (before and after the conditions), ";"
// batches, fields that are not plain names, numbers and dates that do not parse.
QueryReportStatement BuildQueryReportStatement(const QueryReportRequest &request);

// The whole value "FROM..TO" of kartbasctl's --condition: "a..b", "a.." or "..b" (no ".." : both).
ReportCondition ParseConditionOption(const QString &option, bool *ok);
