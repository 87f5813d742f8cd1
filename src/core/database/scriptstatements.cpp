#include "core/database/scriptstatements.h"

#include <QDeadlineTimer>
#include <cstring>
#include <sqlite3.h>
#include <strings.h>
#include <vector>

namespace {

struct Scope {
    bool script = false;
    QDeadlineTimer deadline;
};

// Per thread: the statements of another thread (a list's background count) are never a script's.
thread_local std::vector<Scope> scopes;

// A connection's own state; freed by SQLite with the connection (the destructor of its function).
struct Guarded {
    // The budget's settings are kept by temporary triggers on CONFIG; without them (CONFIG made after
    // the connection opened) a script may not write CONFIG at all.
    bool budgetTriggers = false;
};

bool same(const char *a, const char *b)
{
    return a && ::strcasecmp(a, b) == 0;
}

bool oneOf(const char *name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (same(name, n))
            return true;
    return false;
}

// Pragmas that take an argument and only read.
bool readingPragma(const char *name)
{
    return oneOf(name,
                 {"table_info", "table_xinfo", "index_info", "index_xinfo", "index_list", "foreign_key_list",
                  "foreign_key_check", "integrity_check", "quick_check"});
}

bool usersTable(const char *table)
{
    return oneOf(table, {"USER", "USERD"});
}

// Tables whose loss or renaming would undo the checks below.
bool guardedTable(const char *table)
{
    return oneOf(table, {"USER", "USERD", "FORMLAR", "FORMDETAY", "TDMENU", "CONFIG"});
}

int authorize(void *data, int action, const char *a1, const char *a2, const char *, const char *)
{
    if (!ScriptStatementScope::active())
        return SQLITE_OK;
    const auto *guarded = static_cast<const Guarded *>(data);
    switch (action) {
    case SQLITE_ATTACH:   // VACUUM attaches its copy too
    case SQLITE_DETACH:
    case SQLITE_CREATE_TRIGGER:   // a trigger would carry the script's writes past its end
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        return a2 && !readingPragma(a1) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_INSERT:
        if (usersTable(a1) || oneOf(a1, {"FORMLAR", "FORMDETAY", "TDMENU"}))
            return SQLITE_DENY;
        break;
    case SQLITE_DELETE:
        if (usersTable(a1) || same(a1, "FORMDETAY"))
            return SQLITE_DENY;
        break;
    case SQLITE_UPDATE:
        if (usersTable(a1) || same(a1, "FORMDETAY") || (same(a1, "FORMLAR") && oneOf(a2, {"FSCRIPT", "SCRIPTEVENTS"}))
            || (same(a1, "TDMENU") && same(a2, "KOMUT")))
            return SQLITE_DENY;
        break;
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
        return guardedTable(a1) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_ALTER_TABLE:
        return guardedTable(a2) ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
    // Every other write passes; CONFIG's only where its triggers keep the budget's rows.
    if (same(a1, "CONFIG") && !(guarded && guarded->budgetTriggers))
        return SQLITE_DENY;
    return SQLITE_OK;
}

int progress(void *)
{
    return ScriptStatementScope::timeUp() ? 1 : 0;
}

void inScript(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_int(context, ScriptStatementScope::active() ? 1 : 0);
}

const char *const budgetTriggers[] = {
    "CREATE TEMP TRIGGER IF NOT EXISTS KARTBAS_SCRIPT_BUDGET_INSERT BEFORE INSERT ON main.CONFIG"
    " WHEN KARTBAS_IN_SCRIPT() AND NEW.SECTIONSTR='Tasarim'"
    " AND NEW.KEYNAME IN ('Betik Adim Siniri','Betik Sure Siniri (ms)','Betik Metin Siniri','Betik Liste Siniri')"
    " BEGIN SELECT RAISE(ABORT,'A script cannot change its own budget'); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS KARTBAS_SCRIPT_BUDGET_UPDATE BEFORE UPDATE ON main.CONFIG"
    " WHEN KARTBAS_IN_SCRIPT() AND ((OLD.SECTIONSTR='Tasarim'"
    " AND OLD.KEYNAME IN ('Betik Adim Siniri','Betik Sure Siniri (ms)','Betik Metin Siniri','Betik Liste Siniri')) OR "
    "(NEW.SECTIONSTR='Tasarim'"
    " AND NEW.KEYNAME IN ('Betik Adim Siniri','Betik Sure Siniri (ms)','Betik Metin Siniri','Betik Liste Siniri')))"
    " BEGIN SELECT RAISE(ABORT,'A script cannot change its own budget'); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS KARTBAS_SCRIPT_BUDGET_DELETE BEFORE DELETE ON main.CONFIG"
    " WHEN KARTBAS_IN_SCRIPT() AND OLD.SECTIONSTR='Tasarim'"
    " AND OLD.KEYNAME IN ('Betik Adim Siniri','Betik Sure Siniri (ms)','Betik Metin Siniri','Betik Liste Siniri')"
    " BEGIN SELECT RAISE(ABORT,'A script cannot change its own budget'); END",
};

}   // namespace

ScriptStatementScope::ScriptStatementScope(int maxMilliseconds)
{
    Scope s;
    s.script = true;
    s.deadline = maxMilliseconds > 0 ? QDeadlineTimer(maxMilliseconds) : QDeadlineTimer(QDeadlineTimer::Forever);
    // A script run inside another ends no later than the outer one.
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
        if (it->script) {
            s.deadline = qMin(s.deadline, it->deadline);
            break;
        }
    scopes.push_back(s);
}

ScriptStatementScope::~ScriptStatementScope()
{
    scopes.pop_back();
}

bool ScriptStatementScope::active()
{
    return !scopes.empty() && scopes.back().script;
}

bool ScriptStatementScope::timeUp()
{
    return active() && scopes.back().deadline.hasExpired();
}

StationStatementScope::StationStatementScope()
{
    scopes.push_back(Scope());
}

StationStatementScope::~StationStatementScope()
{
    scopes.pop_back();
}

void GuardScriptStatements(sqlite3 *handle)
{
    if (!handle)
        return;
    auto *guarded = new Guarded;
    if (sqlite3_create_function_v2(handle, "KARTBAS_IN_SCRIPT", 0, SQLITE_UTF8, guarded, inScript, nullptr, nullptr,
                                   [](void *p) { delete static_cast<Guarded *>(p); })
        != SQLITE_OK)
        return;   // the destructor has run
    bool triggers = true;
    for (const char *sql : budgetTriggers)
        triggers = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK && triggers;
    guarded->budgetTriggers = triggers;
    sqlite3_set_authorizer(handle, authorize, guarded);
    sqlite3_progress_handler(handle, 1000, progress, nullptr);
}
