#pragma once
#include <QString>
#include <functional>

class TKorvaneDB;

// The statement hooks of the connections: the SQL trace for users above rights level 5 and the
// long-statement log.

// Where the trace goes (a service). The front end provides one that writes into the main form's memo
// "mmoSQL" and answers true; when none takes a line (none provided, or it answers false) the line
// goes to the status bar, panel 0, as "time : statement".
class SqlTraceView
{
public:
    virtual ~SqlTraceView() = default;
    virtual bool showStatement(const QString &timeText, const QString &statement) = 0;
};

// Installs the will-execute and execute-complete handlers on a connection (DB, DBSetup).
void InstallStatementHooks(TKorvaneDB &connection);
void SqlWillExecute(TKorvaneDB &connection, const QString &sql);
void SqlExecuteComplete(TKorvaneDB &connection, const QString &sql);

// The statement with the literals of password columns and keys (SIFRESI, PASSWORD, PWD …) shown as
// '***', as trace lines and long-statement rows show it.
QString MaskPasswordLiterals(const QString &sql);

// The long-statement row for a statement that took "seconds" seconds.
QString LongStatementInsert(const TKorvaneDB &connection, const QString &user, double seconds, const QString &sql);
