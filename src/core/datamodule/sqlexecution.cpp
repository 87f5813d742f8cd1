/*
 * Runs SQL over the connection and shared datasets of the current SqlRoutineDatasets, and runs
 * batch script files. Each statement goes through runStatement: IsQueryStatement decides whether
 * the text is executed on the connection as a command or opened on a dataset. A Variant picks the
 * timeout and how a failure is shown. The OpenCheck functions open one of the shared report
 * datasets and answer whether it holds a row, leaving it open for reading. A file-wide switch, off
 * by default, sends each command to an action log before it runs.
 */
#include "core/datamodule/sqlexecution.h"
#include "core/datamodule/dialectliterals.h"
#include "core/datamodule/errorlog.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/programdate.h"
#include "core/datamodule/routinedatasets.h"
#include "core/datamodule/runvalues.h"
#include "core/database/sqlbatches.h"
#include "core/database/sqldialect.h"
#include "core/database/sqlliterals.h"
#include "core/database/tkorvanedb.h"
#include "core/dataset/tddset.h"
#include "core/dialogs/userdialogs.h"
#include "core/dialogs/usermessages.h"
#include "core/services/translate.h"
#include "core/util/actionlog.h"
#include "core/util/calendar.h"
#include "core/util/programfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

// Read only by recordStatement, so commands are logged only after SetStatementRecording(true).
static bool g_statementRecording = false;

void SetStatementRecording(bool on)
{
    g_statementRecording = on;
}
bool StatementRecording()
{
    return g_statementRecording;
}

// Only the position counts: "  SELECT A" finds SELECT at 2 and is a query, "INSERT INTO T SELECT
// ..." finds it at 12 and runs as a command, and lower-case "select" gives -1 and also runs as a
// command.
bool IsQueryStatement(const QString &sql)
{
    const int at = sql.indexOf(QLatin1String("SELECT"));
    return at >= 0 && at <= 2;
}

// 300 is both the stored default of the "Raporlar" parameter and the value ParamToInt is given to
// fall back on.
static int queryTimeout()
{
    return ParamToInt(
        ReadParam(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"), QStringLiteral("300")), 300);
}

static void recordStatement(const QString &sql)
{
    // The log is named by the program date, which may keep its own row with statements of this
    // routine: those are not recorded, or naming the log would run them again without end.
    static bool naming = false;
    if (!g_statementRecording || naming)
        return;
    naming = true;
    const QString date = ShortDateText(ProgramDate());
    naming = false;
    // The log name is the program folder, "SQL" and the date text, so each program date gets its
    // own action log.
    WriteActionLog(ProgramFolder::path() + QStringLiteral("SQL") + date,
                   QStringLiteral(" Program : ") + QCoreApplication::applicationFilePath()
                       + QStringLiteral(" Kullanıcı : ") + User().userCode + QStringLiteral(" \"") + sql
                       + QStringLiteral(" \""));
}

// A lost connection is recognised only by the text "Bağlantı " inside the error message.
static bool isConnectionFailure(const QString &error)
{
    return error.contains(QStringLiteral("Bağlantı "));
}

// Step 5 of the statement routine: a failing query.
static void reportQueryFailure(TKorvaneDB *db, const QString &error)
{
    // A connection failure closes the connection instead of showing the translated box; in both
    // cases the raw error is then reported once more.
    if (isConnectionFailure(error))
        db->Close();
    else
        ReportError(Translate(QStringLiteral("Query Calismadi")) + QStringLiteral(" : ") + error);
    ReportError(error);
}

namespace {
// Report shows the error with its statement, Status writes only to the status bar, and Raise shows
// nothing so the caller gets the text; for queries, Ignore just closes the dataset.
enum class CommandFailure { Report, Status, Raise };
enum class QueryFailure { Report, Ignore, Info };
struct Variant {
    bool setTimeout;
    CommandFailure command;
    QueryFailure query;
};

// The statement routine and its variants; false when a command failed (error in *error).
bool runStatement(TDDSet &ds, const QString &sql, const Variant &v, QString *error = nullptr)
{
    // current() is dereferenced without a check, so every caller must first make sure a
    // SqlRoutineDatasets exists.
    TKorvaneDB *db = SqlRoutineDatasets::current()->DB;
    ds.Close();
    CursorGuard cursor(UserDialogs::Cursor::SqlWait);
    // The timeout is read once and given to both the dataset and the connection, so the two never
    // differ within one statement.
    const int timeout = v.setTimeout ? queryTimeout() : 0;
    ds.setConnection(db);
    ds.CommandText = sql;
    if (v.setTimeout)
        ds.CommandTimeout = timeout;
    QString err;
    // Commands bypass the dataset: they are recorded and executed on the connection itself, and
    // the dataset only keeps the text.
    if (!IsQueryStatement(sql)) {
        recordStatement(sql);
        if (v.setTimeout)
            db->CommandTimeout = timeout;
        if (db->Execute(sql, &err))
            return true;
        switch (v.command) {
        case CommandFailure::Report:
            ReportError(err + QLatin1Char(' ') + sql);
            break;
        case CommandFailure::Status:
            ShowStatus(err, 0);
            break;
        case CommandFailure::Raise:
            break;
        }
        if (error)
            *error = err;
        return false;
    }
    if (ds.Open(&err))
        return true;
    switch (v.query) {
    case QueryFailure::Report:
        reportQueryFailure(db, err);
        break;
    case QueryFailure::Ignore:
        ds.Close();
        break;
    case QueryFailure::Info:
        ShowInfo(Translate(QStringLiteral("Query Calismadi")) + QStringLiteral(" : ") + err);
        break;
    }
    // A failing query still gives true; only a failing command makes the result false.
    return true;
}
}   // namespace

void ExecSql(const QString &sql)
{
    if (SqlRoutineDatasets *main = SqlRoutineDatasets::current())
        runStatement(*main->q, sql, {true, CommandFailure::Report, QueryFailure::Report});
}

void ExecSqlQuiet(const QString &sql)
{
    if (SqlRoutineDatasets *main = SqlRoutineDatasets::current())
        runStatement(*main->q, sql, {false, CommandFailure::Status, QueryFailure::Ignore});
}

// Any value of which other than 3 selects q2, so which = 0 or 5 also runs on q2.
bool ExecSqlAlt(const QString &sql, int which, QString *commandError)
{
    SqlRoutineDatasets *main = SqlRoutineDatasets::current();
    if (!main)
        return false;
    return runStatement(which == 3 ? *main->q3 : *main->q2, sql, {true, CommandFailure::Raise, QueryFailure::Info},
                        commandError);
}

// Shared by the OpenCheck family. With statusOnly every error goes to the status bar and the
// connection stays open. The result is true only when the open succeeded and the dataset has a
// row.
static bool openCheck(TDDSet &ds, const QString &sql, bool statusOnly)
{
    SqlRoutineDatasets *main = SqlRoutineDatasets::current();
    if (!main)
        return false;
    ds.Close();
    ds.setConnection(main->DB);
    ds.CommandText = sql;
    QString err;
    if (!ds.Open(&err)) {
        if (statusOnly)
            ShowStatus(err, 0);
        else if (isConnectionFailure(err))
            main->DB->Close();
        else
            ReportError(Translate(QStringLiteral("Query Calismadi")) + QStringLiteral(" : ") + err);
        return false;
    }
    return !ds.IsEmpty();
}

bool OpenCheck(const QString &sql)
{
    SqlRoutineDatasets *main = SqlRoutineDatasets::current();
    if (!main)
        return false;
    // Only OpenCheck clears ParamCheck; OpenCheck4 opens the same qRapor with whatever setting it
    // already has.
    main->qRapor->ParamCheck = false;
    return openCheck(*main->qRapor, sql, false);
}

bool OpenCheck2(const QString &sql)
{
    SqlRoutineDatasets *main = SqlRoutineDatasets::current();
    return main && openCheck(*main->qRapor2, sql, false);
}

bool OpenCheck3(const QString &sql)
{
    SqlRoutineDatasets *main = SqlRoutineDatasets::current();
    return main && openCheck(*main->qRaporTarih, sql, false);
}

bool OpenCheck4(const QString &sql)
{
    SqlRoutineDatasets *main = SqlRoutineDatasets::current();
    return main && openCheck(*main->qRapor, sql, true);
}

// The dataset is replaced even when the open fails, so the caller always owns one. An empty result
// also gives false, so false alone does not mean an error.
bool OpenNewQuery(std::unique_ptr<TDDSet> &dataset, const QString &sql, TKorvaneDB *connection)
{
    SqlRoutineDatasets *main = SqlRoutineDatasets::current();
    TKorvaneDB *db = connection ? connection : (main ? main->DB : nullptr);
    dataset.reset(new TDDSet(db));
    dataset->eDontExc = true;
    // Without a data module no parameter is read and the timeout is 300.
    dataset->CommandTimeout = main ? queryTimeout() : 300;
    dataset->CommandText = sql;
    QString err;
    if (!db || !dataset->Open(&err)) {
        // A failed open closes the connection. Without any connection the text "No Database
        // Selected" is reported.
        if (db)
            db->Close();
        ReportError(err.isEmpty() ? QStringLiteral("No Database Selected") : err);
        return false;
    }
    return !dataset->IsEmpty();
}

// qL is closed before and after, so it never stays open between calls. A command or a failing
// query gives an empty text.
QString SqlLookup(const QString &sql)
{
    SqlRoutineDatasets *main = SqlRoutineDatasets::current();
    if (!main)
        return QString();
    TDDSet &qL = *main->qL;
    qL.Close();
    QString result;
    runStatement(qL, sql, {false, CommandFailure::Report, QueryFailure::Report});
    if (qL.Active() && !qL.IsEmpty() && qL.FieldCount() > 0)
        result = qL.Value(0).toString();
    qL.Close();
    return result;
}

bool TableExists(const QString &name)
{
    std::unique_ptr<TDDSet> ds;
    return OpenNewQuery(ds, currentDialect().tableExistsQuery(SqlQuote(name)));
}

// Reads UTF-8, drops every CR and the empty element a final newline leaves, so "A\r\nGO\r\n" gives
// ["A", "GO"].
static QStringList readLines(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A name beginning with '/' is used as is; any other name is resolved against the program folder.
// Blank batches are skipped, and a failing batch does not stop the ones after it.
void RunScriptFile(const QString &fileName, TKorvaneDB *connection, bool showErrors)
{
    SqlRoutineDatasets *main = SqlRoutineDatasets::current();
    TKorvaneDB *db = connection ? connection : (main ? main->DB : nullptr);
    if (!db)
        return;
    const QString path = fileName.startsWith(QLatin1Char('/')) ? fileName : ProgramFolder::resolve(fileName);
    bool ok = false;
    const QStringList lines = readLines(path, &ok);
    if (!ok) {
        if (showErrors)
            Dialogs().showMessage(QStringLiteral("Cannot open ") + fileName);
        return;
    }
    for (const QString &batch : SplitScriptBatches(lines)) {
        if (batch.trimmed().isEmpty())
            continue;
        QString err;
        if (!db->ExecuteBatch(batch, &err) && showErrors)
            Dialogs().showMessage(err);
    }
}
