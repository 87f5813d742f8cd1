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
// Runs a statement on q; a failure is reported (error box and log as the switches say).
void ExecSql(const QString &sql);
// Runs a statement on q; a failure only reaches the status bar.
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
// True when the main connection has a user table of that name.
bool TableExists(const QString &name);
// Runs a script file of batches separated by lines beginning with "GO".
void RunScriptFile(const QString &fileName, TKorvaneDB *connection = nullptr, bool showErrors = false);
// The batches of a script: each line beginning with "GO" closes one; lines after the last "GO" are
// dropped. "lineOfGo" receives the 1-based line number of each closing "GO".
QStringList SplitScriptBatches(const QStringList &lines, QVector<int> *lineOfGo = nullptr);

// Literals in the dialect of the main connection's kind.
// A text between single quotes, its quotes doubled.
QString SqlQuote(const QString &text);
// A date (its day only), a date with its time, and a time in the caller's Delphi-style format.
QString SqlDate(const QDate &date);
inline QString SqlDate(const QDateTime &value)
{
    return SqlDate(value.date());
}
QString SqlDateTime(const QDateTime &value);
QString SqlTime(const QString &format, const QDateTime &value);
// The program date as a date literal.
QString SqlProgramDate();
// A number with a point for its decimals, whatever the locale.
QString SqlFloat(double value);

// The hotel's program date: from its table when the settings say so, else today.
QDate ProgramDate();
// The first and last day of a date's month and year.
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
// The three statements of the counter called name, its name quoted.
CounterStatements CounterStatementsFor(const SqlDialect &dialect, const QString &name);

// The next number of a counter of SAYACLAR; hands out each number once, also with several stations.
// When the counter cannot be read the failure is reported and the day number of today comes back, with
// "ok" false: that number was handed out by nobody and is no counter value.
qint64 NextCounter(const QString &name, TKorvaneDB *connection = nullptr, bool *ok = nullptr);

// The condition on SUBEID for the branches of a comma-separated code list, each code quoted; " 1=1 " for none.
QString BranchFilter(const QString &branchList);
// The rows whose comma-bracketed code column holds one of the codes, or is empty.
QString LikeList(const QString &codeList, const QString &column);
// "column LIKE 'text%' ESCAPE '\'": the rows whose column begins with text, a "%", "_" or "[" in the
// text meaning itself (both kinds read the escape).
QString SqlStartsWith(const QString &column, const QString &text);
// Lets the person tick branches (their own, or all when they have none); the new comma list.
QString PickBranches(const QString &currentList);
// Lets the person tick rows of a query ("code name"); the new comma list of codes, or the old one.
QString PickFromList(const QString &sql, const QString &currentList);

// An amount in Turkish words, as on a cheque: "…TL-…KR".
QString CurrencyText(double amount);
// A whole number in Turkish words (empty for zero and below).
QString TurkishNumberWords(double value);
// The text with Turkish letters replaced by their plain ASCII neighbours (ş → s, İ → I …).
QString AsciiTurkish(const QString &text);

// User messages through the dialogs service: information, a confirmation, a warning, an error, a
// yes/no question, and a line in a panel of the status bar.
void ShowInfo(const QString &message);
bool AskConfirm(const QString &message);
void ShowWarning(const QString &message);
void ShowError(const QString &message);
bool AskYesNo(const QString &message);
// The question before a deletion (No is the default answer); every deletion asks through it.
bool ConfirmDeletion(const QString &message);
void ShowStatus(const QString &text, int panel = 0);

// An error: shown and written to the error log as the error switches say.
void ReportError(const QString &message);
// Appends a message to Errors/ErrorLog.Txt under the day's section.
void WriteErrorLog(const QString &message);
// Appends a line to a log file in Actions/ (KartOku.log …); a name that is not a plain file name writes nothing.
void WriteActionLog(const QString &fileName, const QString &text);

// The statement-recording switch (on only while the report query form is shown).
void SetStatementRecording(bool on);
bool StatementRecording();

// The workstation's short date text, as the error log's sections and file names use it, and the
// time text of its lines.
QString ShortDateText(const QDate &date);
QString TimeText(const QTime &time);
