#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>

class TDDSet;
class TKorvaneDB;

// The SQL helper routines of the central data module. They run on the main connection unless a
// connection is passed, never raise to their callers (except ExecSqlAlt's command path), report
// through ReportError and return a neutral result.

// Statements. A query leaves its dataset open on its first row for the caller to read.
void ExecSql(const QString &sql);
void ExecSqlQuiet(const QString &sql);
// ExecSqlAlt on q2 (which = 2) or q3 (which = 3). A failing command is returned as an error text
// (the caller must handle it); query failures are shown.
bool ExecSqlAlt(const QString &sql, int which = 2, QString *commandError = nullptr);

// True when the statement is a query: "SELECT" begins at character 1, 2 or 3 (case-sensitive).
bool IsQueryStatement(const QString &sql);

// The OpenCheck family (member 1..4); true when the query returned at least one row.
bool OpenCheck(const QString &sql);
bool OpenCheck2(const QString &sql);
bool OpenCheck3(const QString &sql);
bool OpenCheck4(const QString &sql);

// A new dataset owned by the caller (handed out even on failure).
bool OpenNewQuery(std::unique_ptr<TDDSet> &dataset, const QString &sql, TKorvaneDB *connection = nullptr);

// The first column of the first row as text, or empty.
QString SqlLookup(const QString &sql);
bool TableExists(const QString &name);
// Runs a script file of batches separated by lines beginning with "GO".
void RunScriptFile(const QString &fileName, TKorvaneDB *connection = nullptr, bool showErrors = false);
// The batches of a script: each line beginning with "GO" closes one; lines after the last "GO" are
// dropped. "lineOfGo" receives the 1-based line number of each closing "GO".
QStringList SplitScriptBatches(const QStringList &lines, QVector<int> *lineOfGo = nullptr);

// Literals in the dialect of the main connection's kind.
QString SqlQuote(const QString &text);
QString SqlDate(const QDate &date);
inline QString SqlDate(const QDateTime &value) { return SqlDate(value.date()); }
QString SqlDateTime(const QDateTime &value);
QString SqlTime(const QString &format, const QDateTime &value);
QString SqlProgramDate();
QString SqlFloat(double value);

QDate ProgramDate();
QDate MonthStart(const QDate &date);
QDate MonthEnd(const QDate &date);
QDate YearStart(const QDate &date);
QDate YearEnd(const QDate &date);

// The statements of the counter, in a dialect.
struct CounterStatements {
    QString update;   // advances the counter (an empty SIRANO counts as 0)
    QString insert;   // makes a new counter that has handed out 1
    QString select;   // reads SIRANO
};
class SqlDialect;
CounterStatements CounterStatementsFor(const SqlDialect &dialect, const QString &name);

// The next number of a counter of SAYACLAR; hands out each number once, also with several stations.
qint64 NextCounter(const QString &name, TKorvaneDB *connection = nullptr);

QString BranchFilter(const QString &branchList);
QString LikeList(const QString &codeList, const QString &column);
// "column LIKE 'text%' ESCAPE '\'": the rows whose column begins with text, a "%", "_" or "[" in the
// text meaning itself (both kinds read the escape).
QString SqlStartsWith(const QString &column, const QString &text);
QString PickBranches(const QString &currentList);
QString PickFromList(const QString &sql, const QString &currentList);

QString CurrencyText(double amount);
QString TurkishNumberWords(double value);
QString AsciiTurkish(const QString &text);

// User messages.
void ShowInfo(const QString &message);
bool AskConfirm(const QString &message);
void ShowWarning(const QString &message);
void ShowError(const QString &message);
bool AskYesNo(const QString &message);
void ShowStatus(const QString &text, int panel = 0);

void ReportError(const QString &message);
void WriteErrorLog(const QString &message);
void WriteActionLog(const QString &fileName, const QString &text);

// The statement-recording switch (on only while the report query form is shown).
void SetStatementRecording(bool on);
bool StatementRecording();

// The workstation's short date text, as the error log's sections and file names use it.
QString ShortDateText(const QDate &date);
QString TimeText(const QTime &time);
