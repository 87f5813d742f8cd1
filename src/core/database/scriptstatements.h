#pragma once
#include <QtGlobal>

struct sqlite3;

// Stored scripts run at every station, so the statements they run are held to less than the
// station's own: while a ScriptStatementScope is open on this thread, every embedded-database
// connection of the station refuses ATTACH and DETACH (and so VACUUM and VACUUM INTO), PRAGMA
// writes, triggers, writes to the users (USER, USERD), to stored scripts, designs and menu commands
// (FORMLAR.FSCRIPT/SCRIPTEVENTS, FORMDETAY, TDMENU.KOMUT) and to the script budget's own settings,
// and stops a statement once the script's time is up. Scopes nest (a script's call that leads to
// another script).
class ScriptStatementScope
{
public:
    // maxMilliseconds: the script's time budget from now; 0 or less for none.
    explicit ScriptStatementScope(int maxMilliseconds);
    ~ScriptStatementScope();
    ScriptStatementScope(const ScriptStatementScope &) = delete;
    ScriptStatementScope &operator=(const ScriptStatementScope &) = delete;

    // Whether this thread's statements are a script's now.
    static bool active();
    // Whether the running script's time is up.
    static bool timeUp();
};

// The station's own work a script asked for (opening a form, a report): its statements are the
// station's again until the scope ends.
class StationStatementScope
{
public:
    StationStatementScope();
    ~StationStatementScope();
    StationStatementScope(const StationStatementScope &) = delete;
    StationStatementScope &operator=(const StationStatementScope &) = delete;
};

// Puts the checks on a connection; done for every embedded-database connection when it opens. Costs
// nothing while no script runs.
void GuardScriptStatements(sqlite3 *handle);
