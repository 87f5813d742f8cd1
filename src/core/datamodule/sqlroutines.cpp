/*
 * Shared routines of the TFSDM data module, built on its connection DB and its datasets q, q2, q3,
 * qL and the report datasets. Statements pass through runStatement, which executes commands on DB
 * or opens queries on a dataset and reports failures through ReportError. ReportError writes to
 * the error log, and the command recorder writes to the action log. ProgramDate uses OpenCheck3
 * and ExecSql on the PTARIH table. SQL literals and conditions come from the dialect of the open
 * connection, or of the connection settings before one exists. The file also holds counters in
 * SAYACLAR, branch and code filters, a check-list picker, Turkish number words and message
 * wrappers.
 */
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/auditlog.h"
#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/database/tkorvanedb.h"
#include "core/dialogs/userdialogs.h"
#include "core/services/translate.h"
#include "core/util/clock.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cmath>

// Read only by recordStatement; off by default.
static bool g_statementRecording = false;

void SetStatementRecording(bool on)
{
    g_statementRecording = on;
}
bool StatementRecording()
{
    return g_statementRecording;
}

// This text names the daily section of the error log and part of the SQL action log name.
QString ShortDateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}
QString TimeText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

// Before DB exists, the dialect comes from the kind in the connection settings, so literals can be
// built ahead of connecting.
static const SqlDialect &currentDialect()
{
    TFSDM *dm = TFSDM::instance();
    return dm && dm->DB
        ? dm->DB->dialect()
        : SqlDialect::forKind(CurrentConnectionSettings().kind);
}

// "  SELECT" (at 2) is a query; "INSERT ... SELECT" or lower-case "select" is run as a command.
bool IsQueryStatement(const QString &sql)
{
    const int at = sql.indexOf(QLatin1String("SELECT"));
    return at >= 0 && at <= 2;
}

static int queryTimeout()
{
    return ParamToInt(
        ReadParam(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"), QStringLiteral("300")), 300);
}

// The log name is the program folder, "SQL" and the program date text; WriteActionLog strips the
// folder again.
static void recordStatement(const QString &sql)
{
    if (!g_statementRecording)
        return;
    WriteActionLog(ProgramFolder::path() + QStringLiteral("SQL") + ShortDateText(ProgramDate()),
                   QStringLiteral(" Program : ") + QCoreApplication::applicationFilePath()
                       + QStringLiteral(" Kullanıcı : ") + User().userCode + QStringLiteral(" \"") + sql
                       + QStringLiteral(" \""));
}

static bool isConnectionFailure(const QString &error)
{
    return error.contains(QStringLiteral("Bağlantı "));
}

// Step 5 of the statement routine: a failing query.
static void reportQueryFailure(TFSDM *dm, const QString &error)
{
    if (isConnectionFailure(error))
        dm->DB->Close();
    else
        ReportError(Translate(QStringLiteral("Query Calismadi")) + QStringLiteral(" : ") + error);
    ReportError(error);
}

namespace {
// Report shows the error with its statement, Status only reaches the status bar, Raise leaves the
// text to the caller; Ignore closes the query dataset.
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
    // dm is used without a check: callers must make sure the data module exists.
    TFSDM *dm = TFSDM::instance();
    ds.Close();
    CursorGuard cursor(UserDialogs::Cursor::SqlWait);
    const int timeout = v.setTimeout ? queryTimeout() : 0;
    ds.setConnection(dm->DB);
    ds.CommandText = sql;
    if (v.setTimeout)
        ds.CommandTimeout = timeout;
    QString err;
    // Commands are recorded and executed on DB itself; the dataset only keeps the text.
    if (!IsQueryStatement(sql)) {
        recordStatement(sql);
        if (v.setTimeout)
            dm->DB->CommandTimeout = timeout;
        if (dm->DB->Execute(sql, &err))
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
        reportQueryFailure(dm, err);
        break;
    case QueryFailure::Ignore:
        ds.Close();
        break;
    case QueryFailure::Info:
        ShowInfo(Translate(QStringLiteral("Query Calismadi")) + QStringLiteral(" : ") + err);
        break;
    }
    // A failed query still returns true; only commands give false.
    return true;
}
}   // namespace

void ExecSql(const QString &sql)
{
    if (TFSDM *dm = TFSDM::instance())
        runStatement(*dm->q, sql, {true, CommandFailure::Report, QueryFailure::Report});
}

void ExecSqlQuiet(const QString &sql)
{
    if (TFSDM *dm = TFSDM::instance())
        runStatement(*dm->q, sql, {false, CommandFailure::Status, QueryFailure::Ignore});
}

bool ExecSqlAlt(const QString &sql, int which, QString *commandError)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return false;
    // Any which other than 3 picks q2.
    return runStatement(which == 3 ? *dm->q3 : *dm->q2, sql, {true, CommandFailure::Raise, QueryFailure::Info},
                        commandError);
}

// With statusOnly every error goes only to the status bar and the connection stays open. True only
// when the open succeeded and there is at least one row.
static bool openCheck(TDDSet &ds, const QString &sql, bool statusOnly)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return false;
    ds.Close();
    ds.setConnection(dm->DB);
    ds.CommandText = sql;
    QString err;
    if (!ds.Open(&err)) {
        if (statusOnly)
            ShowStatus(err, 0);
        else if (isConnectionFailure(err))
            dm->DB->Close();
        else
            ReportError(Translate(QStringLiteral("Query Calismadi")) + QStringLiteral(" : ") + err);
        return false;
    }
    return !ds.IsEmpty();
}

bool OpenCheck(const QString &sql)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return false;
    // Only this member clears ParamCheck; OpenCheck4 uses qRapor as it is.
    dm->qRapor->ParamCheck = false;
    return openCheck(*dm->qRapor, sql, false);
}

bool OpenCheck2(const QString &sql)
{
    TFSDM *dm = TFSDM::instance();
    return dm && openCheck(*dm->qRapor2, sql, false);
}

bool OpenCheck3(const QString &sql)
{
    TFSDM *dm = TFSDM::instance();
    return dm && openCheck(*dm->qRaporTarih, sql, false);
}

bool OpenCheck4(const QString &sql)
{
    TFSDM *dm = TFSDM::instance();
    return dm && openCheck(*dm->qRapor, sql, true);
}

// The dataset is replaced even on failure; an empty result also gives false. A failed open closes
// the connection.
bool OpenNewQuery(std::unique_ptr<TDDSet> &dataset, const QString &sql, TKorvaneDB *connection)
{
    TFSDM *dm = TFSDM::instance();
    TKorvaneDB *db = connection ? connection : (dm ? dm->DB : nullptr);
    dataset.reset(new TDDSet(db));
    dataset->eDontExc = true;
    dataset->CommandTimeout = dm ? queryTimeout() : 300;
    dataset->CommandText = sql;
    QString err;
    if (!db || !dataset->Open(&err)) {
        if (db)
            db->Close();
        ReportError(err.isEmpty() ? QStringLiteral("No Database Selected") : err);
        return false;
    }
    return !dataset->IsEmpty();
}

QString SqlLookup(const QString &sql)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return QString();
    // qL is closed around the lookup, so it never stays open; a command gives an empty text.
    TDDSet &qL = *dm->qL;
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

QStringList SplitScriptBatches(const QStringList &lines, QVector<int> *lineOfGo)
{
    QStringList batches;
    QStringList current;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("GO"))) {
            batches << current.join(QStringLiteral("\r\n"));
            if (lineOfGo)
                lineOfGo->append(i + 1);
            current.clear();
        } else {
            current << lines.at(i);
        }
    }
    return batches;
}

// UTF-8, CRs dropped, and the empty element of a final newline removed.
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

void RunScriptFile(const QString &fileName, TKorvaneDB *connection, bool showErrors)
{
    TFSDM *dm = TFSDM::instance();
    TKorvaneDB *db = connection ? connection : (dm ? dm->DB : nullptr);
    if (!db)
        return;
    // A name starting with '/' is kept; any other is resolved in the program folder. A failing
    // batch does not stop the rest.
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

// Each single quote is doubled inside the quotes: O'Neil gives 'O''Neil'.
QString SqlQuote(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString SqlDate(const QDate &date)
{
    return currentDialect().dateLiteral(date);
}
QString SqlDateTime(const QDateTime &value)
{
    return currentDialect().dateTimeLiteral(value);
}
QString SqlTime(const QString &format, const QDateTime &value)
{
    return currentDialect().timeLiteral(format, value);
}
QString SqlProgramDate()
{
    return SqlDate(ProgramDate());
}

// Up to 15 significant digits, with a comma turned into a dot: 0.1 gives "0.1", 1e20 gives
// "1e+20".
QString SqlFloat(double value)
{
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

QDate MonthStart(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}
QDate YearStart(const QDate &date)
{
    return QDate(date.year(), 1, 1);
}
QDate YearEnd(const QDate &date)
{
    return QDate(date.year(), 12, 31);
}

// February of a leap year gets 29 days, otherwise 28.
QDate MonthEnd(const QDate &date)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int days = lengths[date.month() - 1];
    if (date.month() == 2 && QDate::isLeapYear(date.year()))
        days = 29;
    return QDate(date.year(), date.month(), days);
}

// With programKind above 32, or the setting off, the clock's day is used and PTARIH is not read.
// Otherwise a missing or unreadable row is replaced by today and logged.
QDate ProgramDate()
{
    const QDate today = Clock::today();
    if (Run().programKind > 32 || !CurrentConnectionSettings().programDateFollowsTable)
        return today;
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return today;
    if (OpenCheck3(QStringLiteral("SELECT TARIH FROM PTARIH"))) {
        const QDateTime dt = ParseSqlDateTime(dm->qRaporTarih->FieldByName(QStringLiteral("TARIH")));
        dm->qRaporTarih->Close();
        if (dt.isValid())
            return dt.date();
    }
    // The table is emptied before today's row is inserted, so the next call finds exactly that
    // row.
    dm->qRaporTarih->Close();
    ExecSql(QStringLiteral("DELETE FROM  PTARIH "));
    ExecSql(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES(") + SqlDate(today) + QLatin1Char(')'));
    WriteLog(QStringLiteral("PTARIH"), QStringLiteral("0"), QStringLiteral("SETPROGDATE"), SqlDate(today));
    return today;
}

// ISNULL-style wrapping makes a NULL SIRANO count as 0. The first insert stores 2 while
// NextCounter hands out 1, so the stored value always stays one above the last number given.
CounterStatements CounterStatementsFor(const SqlDialect &dialect, const QString &name)
{
    const QString quoted = SqlQuote(name);
    CounterStatements s;
    s.update = QStringLiteral("UPDATE SAYACLAR SET SIRANO = ")
        + dialect.isNull(QStringLiteral("SIRANO"), QStringLiteral("0")) + QStringLiteral(" + 1 WHERE [TABLENAME] = ")
        + quoted;
    s.insert = QStringLiteral("INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES(") + quoted + QStringLiteral(",2)");
    s.select = QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = ") + quoted;
    return s;
}

// Each failure is reported and returns the day count from the code's fixed base date to today,
// with *ok false. Example: a stored 3 is advanced to 4, read, and 3 is returned.
qint64 NextCounter(const QString &name, TKorvaneDB *connection, bool *ok)
{
    if (ok)
        *ok = false;
    const qint64 fallback = QDate(1899, 12, 30).daysTo(Clock::today());
    TFSDM *dm = TFSDM::instance();
    TKorvaneDB *db = connection ? connection : (dm ? dm->DB : nullptr);
    if (!db) {
        ReportError(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(No connection)"));
        return fallback;
    }
    const CounterStatements statements = CounterStatementsFor(db->dialect(), name);
    const QString &update = statements.update, &insert = statements.insert, &select = statements.select;
    QString err;
    // Advancing first inside a transaction holds the row (SQL Server) or the file (SQLite) until the
    // number is read, so no two stations get the same number.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A failing begin, update or select gives up at once; only a failing insert or commit
        // tries again, at most five times in all.
        if (!db->BeginTrans(&err))
            break;
        int affected = 0;
        if (!db->Execute(update, &err, &affected)) {
            db->RollbackTrans();
            break;
        }
        if (affected == 0) {
            if (db->Execute(insert, &err) && db->CommitTrans(&err)) {
                if (ok)
                    *ok = true;
                return 1;
            }
            db->RollbackTrans();
            continue;   // another station made the row at the same moment
        }
        QSqlQuery q(db->database());
        if (!db->RunQuery(q, select, &err) || !q.next()) {
            db->RollbackTrans();
            break;
        }
        const qint64 next = q.value(0).toLongLong();
        q.finish();
        if (!db->CommitTrans(&err)) {
            db->RollbackTrans();
            continue;
        }
        if (ok)
            *ok = true;
        // After the update the row holds one above the number handed out.
        return next - 1;
    }
    // The reason always goes with it: the connection's last error when no step named one.
    if (err.isEmpty())
        err = db->lastOpenError().isEmpty() ? SqlErrorText(db->database().lastError()) : db->lastOpenError();
    if (err.trimmed().isEmpty())
        err = QStringLiteral("SAYACLAR: no row for ") + name;
    ReportError(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(") + err
                + QLatin1Char(')'));
    return fallback;
}

// Empty pieces are dropped: ",A,,B," gives ["A", "B"].
static QStringList codesOf(const QString &list)
{
    QStringList out;
    for (const QString &c : list.split(QLatin1Char(',')))
        if (!c.isEmpty())
            out << c;
    return out;
}

// One comma is stripped at each end, so ",01,02," gives SUBEKODU IN ('01','02'). An empty list
// gives " 1=1 ", which every row meets.
QString BranchFilter(const QString &branchList)
{
    QString list = branchList;
    if (list.startsWith(QLatin1Char(',')))
        list.remove(0, 1);
    if (list.endsWith(QLatin1Char(',')))
        list.chop(1);
    if (list.isEmpty())
        return QStringLiteral(" 1=1 ");
    // Each code quoted on its own, so a code cannot change the statement.
    QStringList quoted;
    for (const QString &c : list.split(QLatin1Char(',')))
        quoted << SqlQuote(c);
    return QStringLiteral(" (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN (") + quoted.join(QLatin1Char(','))
        + QStringLiteral(") )) ");
}

// Backslash, %, _ and [ are escaped, so "A_1" becomes column LIKE 'A\_1%' ESCAPE '\' and matches
// only that prefix.
QString SqlStartsWith(const QString &column, const QString &text)
{
    QString pattern;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return column + QStringLiteral(" LIKE ") + SqlQuote(pattern + QLatin1Char('%')) + QStringLiteral(" ESCAPE '\\'");
}

// "A,B" gives (c LIKE '%,A,%') OR (c LIKE '%,B,%') OR ISNULL(c,'')='', so rows with an empty
// column always match. A list of only commas leaves just the empty-column test.
QString LikeList(const QString &codeList, const QString &column)
{
    if (codeList.isEmpty())
        return QString();
    QStringList conditions;
    for (const QString &code : codesOf(codeList))
        conditions << QLatin1Char('(') + column + QStringLiteral(" LIKE ")
                + SqlQuote(QStringLiteral("%,") + code + QStringLiteral(",%")) + QLatin1Char(')');
    QString out = conditions.join(QStringLiteral(" OR "));
    if (!out.isEmpty())
        out += QStringLiteral(" OR ");
    out += QLatin1Char(' ') + currentDialect().isNull(column, QStringLiteral("''")) + QStringLiteral("=''");
    return out;
}

// Each item reads "code name". A user with a branch list sees only branches whose ",code," occurs
// in that list.
QString PickBranches(const QString &currentList)
{
    const SqlDialect &d = currentDialect();
    const QString item = d.concat({QStringLiteral("SUBEKODU"), QStringLiteral("' '"), QStringLiteral("SUBEADI")});
    QString sql;
    const QString own = User().branchList;
    if (!own.isEmpty()) {
        sql = QStringLiteral("SELECT ") + item + QStringLiteral(" FROM SUBELER WHERE CHARINDEX(")
            + d.concat({SqlQuote(QStringLiteral(",")), QStringLiteral("SUBEKODU"), SqlQuote(QStringLiteral(","))})
            + QLatin1Char(',') + SqlQuote(own) + QStringLiteral(")>0");
    } else {
        sql = QStringLiteral("SELECT ") + item + QStringLiteral(" FROM SUBELER ");
    }
    return PickFromList(sql, currentList);
}

// The text up to the first blank is the code, and it starts checked when ",code," is in
// currentList. Cancel returns currentList unchanged; otherwise ",A,B," or an empty text when
// nothing is checked.
QString PickFromList(const QString &sql, const QString &currentList)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return currentList;
    ExecSql(sql);
    QStringList items;
    QStringList codes;
    QVector<bool> checked;
    TDDSet &q = *dm->q;
    if (q.Active()) {
        for (q.First(); !q.Eof(); q.Next()) {
            const QString text = q.Value(0).toString();
            const int blank = text.indexOf(QLatin1Char(' '));
            const QString code = blank < 0 ? text : text.left(blank);
            items << text;
            codes << code;
            checked << currentList.contains(QLatin1Char(',') + code + QLatin1Char(','));
        }
    }
    q.Close();
    // The picker changes the checked flags in place; they are read back by index below.
    if (!Dialogs().pickFromCheckList(Translate(QStringLiteral("Liste")),
                                     Translate(QStringLiteral("Listeden Seçip Aktar Tuşuna Basınız...")), items,
                                     checked))
        return currentList;
    QString result;
    for (int i = 0; i < codes.size(); ++i)
        if (checked.at(i))
            result += QLatin1Char(',') + codes.at(i);
    if (!result.isEmpty())
        result += QLatin1Char(',');
    return result;
}

// n lies in 0..999. A hundreds digit of 1 gives "Yüz", not "BirYüz": 215 gives "İkiYüzOnBeş", 100
// gives "Yüz", 0 gives "".
static QString groupWords(int n)
{
    static const char *const ones[] = {"", "Bir", "İki", "Üç", "Dört", "Beş", "Altı", "Yedi", "Sekiz", "Dokuz"};
    static const char *const tens[] = {"",     "On",     "Yirmi",  "Otuz",   "Kırk",
                                       "Elli", "Altmış", "Yetmiş", "Seksen", "Doksan"};
    const int a = n / 100, b = (n / 10) % 10, c = n % 10;
    QString s;
    if (a == 1)
        s += QStringLiteral("Yüz");
    else if (a > 1)
        s += QString::fromUtf8(ones[a]) + QStringLiteral("Yüz");
    s += QString::fromUtf8(tens[b]);
    s += QString::fromUtf8(ones[c]);
    return s;
}

// Zero, negative and NaN give an empty text. The rounded value is padded to 15 digits and cut into
// five groups, from trillions down to units. Words are joined without spaces: 1250 gives groups
// 0,0,0,1,250 and "BinİkiYüzElli", since one thousand is "Bin" alone.
QString TurkishNumberWords(double value)
{
    if (!(value > 0))
        return QString();
    const double rounded = std::nearbyint(value);
    if (rounded <= 0)
        return QString();
    QString digits = QString::number(rounded, 'f', 0);
    digits = digits.rightJustified(15, QLatin1Char('0')).right(15);
    int groups[5];
    for (int i = 0; i < 5; ++i)
        groups[i] = digits.midRef(i * 3, 3).toInt();
    QString out = groupWords(groups[4]);
    if (groups[3] == 1)
        out.prepend(QStringLiteral("Bin"));
    else if (groups[3] > 1)
        out.prepend(groupWords(groups[3]) + QStringLiteral("Bin"));
    if (groups[2] > 0)
        out.prepend(groupWords(groups[2]) + QStringLiteral("Milyon"));
    if (groups[1] > 0)
        out.prepend(groupWords(groups[1]) + QStringLiteral("Milyar"));
    if (groups[0] > 0)
        out.prepend(groupWords(groups[0]) + QStringLiteral("Trilyon"));
    return out;
}

// 12.50 gives "OnİkiTL-ElliKR". 0.999 rounds its kuruş to 100, which carries into the whole part:
// "BirTL-KR", because zero kuruş has no words.
QString CurrencyText(double amount)
{
    double whole = std::trunc(amount);
    // Halves to the even neighbour, as the default rounding mode does.
    double kurus = std::nearbyint((amount - whole) * 100.0);
    if (kurus == 100) {
        whole += 1;
        kurus = 0;
    }
    return TurkishNumberWords(whole) + QStringLiteral("TL-") + TurkishNumberWords(kurus) + QStringLiteral("KR");
}

// Letters map by position between the two strings, so "Işık" becomes "Isik". Other characters are
// kept.
QString AsciiTurkish(const QString &text)
{
    static const QString from = QStringLiteral("çÇşŞıİğĞüÜöÖ");
    static const QString to = QStringLiteral("cCsSiIgGuUoO");
    QString s = text;
    for (int i = 0; i < s.size(); ++i) {
        const int at = from.indexOf(s.at(i));
        if (at >= 0)
            s[i] = to.at(at);
    }
    return s;
}

// These wrappers translate the message before it reaches the dialog.
void ShowInfo(const QString &message)
{
    Dialogs().showInfo(TranslateMessage(message));
}
bool AskConfirm(const QString &message)
{
    return Dialogs().askConfirm(TranslateMessage(message));
}
void ShowWarning(const QString &message)
{
    Dialogs().showWarning(TranslateMessage(message));
}
void ShowError(const QString &message)
{
    Dialogs().showError(TranslateMessage(message));
}
bool AskYesNo(const QString &message)
{
    return Dialogs().askYesNo(TranslateMessage(message));
}
bool ConfirmDeletion(const QString &message)
{
    return Dialogs().askDelete(TranslateMessage(message));
}

// While Translation::active(), the text of panel 0 is replaced by an empty one; other panels
// always show theirs.
void ShowStatus(const QString &text, int panel)
{
    Dialogs().showStatus(panel == 0 && Translation::active() ? QString() : text, panel);
}

void ReportError(const QString &message)
{
    // Only a switch read as "0" silences the report: a database that cannot be read (the very case
    // being reported, often) leaves both on.
    if (ReadParam(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Goster"), QStringLiteral("1"))
        != QLatin1String("0"))
        ShowError(message);
    if (ReadParam(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Kaydet"), QStringLiteral("1"))
        != QLatin1String("0"))
        WriteErrorLog(message);
}

// Two messages in the same second keep both lines: the key gets a counter instead of overwriting.
static QString uniqueKey(const IniFile &ini, const QString &section, const QString &key)
{
    // The second clash gives "key (2)", the next "key (3)", and so on until a free name is found.
    if (!ini.contains(section, key))
        return key;
    for (int n = 2;; ++n) {
        const QString k = key + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        if (!ini.contains(section, k))
            return k;
    }
}

// One section per day and one key of time and user code per message. When the file cannot be
// loaded or saved, it is renamed into the Errors folder under a name beginning with the day's
// text, so the next message starts a new file.
void WriteErrorLog(const QString &message)
{
    const QString folder = ProgramFolder::ensureFolder(QStringLiteral("Errors"));
    if (folder.isEmpty())
        return;
    const QString path = ProgramFolder::resolve(QStringLiteral("Errors/ErrorLog.Txt"));
    const QDateTime now = Clock::now();
    IniFile ini(path);
    const QString section = ShortDateText(now.date());
    bool ok = ini.load();
    if (ok) {
        ini.setValue(section, uniqueKey(ini, section, TimeText(now.time()) + QStringLiteral(" : ") + User().userCode),
                     message);
        ok = ini.save();
    }
    if (!ok)
        QFile::rename(path, folder + ShortDateText(now.date()) + QStringLiteral("ErrorLog.Txt"));
}

// The name is cut to what follows the program folder and the last backslash, and slashes become
// dots. It must then pass isPlainFileName, or nothing is written. The text goes into section
// "Liste" of that file in the Actions folder.
void WriteActionLog(const QString &fileName, const QString &text)
{
    QString name = fileName;
    const QString home = ProgramFolder::path();
    if (name.startsWith(home))
        name = name.mid(home.size());
    const int backslash = name.lastIndexOf(QLatin1Char('\\'));
    if (backslash >= 0)
        name = name.mid(backslash + 1);
    name.replace(QLatin1Char('/'), QLatin1Char('.'));
    if (!ProgramFolder::isPlainFileName(name))
        return;
    const QString folder = ProgramFolder::ensureFolder(QStringLiteral("Actions"));
    if (folder.isEmpty())
        return;
    IniFile ini(ProgramFolder::resolve(QStringLiteral("Actions/") + name));
    if (!ini.load())
        return;
    // A key already taken in this second would overwrite its line: another random number is drawn.
    const QString stamp = Clock::now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    const QStringList taken = ini.keys(QStringLiteral("Liste"));
    QString key;
    // bounded(10, 99) draws 10 to 98, so after 200 clashing draws the "(99-n)" keys below cannot
    // meet a random key.
    for (int attempt = 0; attempt < 200 && (key.isEmpty() || taken.contains(key)); ++attempt)
        key = stamp + QStringLiteral(" (") + QString::number(QRandomGenerator::global()->bounded(10, 99))
            + QLatin1Char(')');
    for (int n = 2; taken.contains(key); ++n)
        key = stamp + QStringLiteral(" (99-") + QString::number(n) + QLatin1Char(')');
    ini.setValue(QStringLiteral("Liste"), key, text);
    ini.save();
}
