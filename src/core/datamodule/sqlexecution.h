#pragma once
#include <QString>
#include <memory>

class TDDSet;
class TKorvaneDB;

// Statements over the main connection and the shared datasets of the data module. They never raise to
// their callers (except ExecSqlAlt's command path), report through ReportError and return a neutral
// result; without a data module they do nothing. A query leaves its dataset open on its first row for
// the caller to read.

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

// The statement-recording switch (on only while the report query form is shown): every command then
// goes to the action log "SQL" + the program date.
void SetStatementRecording(bool on);
bool StatementRecording();
