/*
 * Masks password values in SQL text and hooks connections so each statement can be traced and,
 * when slow, logged. InstallStatementHooks sets SqlWillExecute and SqlExecuteComplete on a
 * connection. SqlWillExecute shows the masked statement to users above rights level 5 and, when
 * the long-statement log is on, stores the statement and its start in the one shared slot.
 * SqlExecuteComplete reads that slot to time the statement and writes a LOG row built by
 * LongStatementInsert. MaskPasswordLiterals chains regular-expression rewrites with a small INSERT
 * list parser built on the quote and list scanners.
 */
#include "core/datamodule/sqltrace.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/secretsettings.h"
#include "core/database/sqlliterals.h"
#include "core/dialogs/usermessages.h"
#include "core/util/calendar.h"
#include "core/datamodule/tfsdm.h"
#include "core/database/tkorvanedb.h"
#include "core/dialogs/userdialogs.h"
#include "core/services/services.h"
#include "core/services/translate.h"
#include "core/util/clock.h"

#include <QRegularExpression>
#include <QVector>

namespace {

// The statement that started last and when (one slot for the whole run).
struct TimingSlot {
    // Set only by SqlWillExecute while the long-statement log is on; an invalid value means no
    // statement has been timed yet.
    QDateTime start;
    // Compared with the completed statement's text, so a statement that started after this one
    // makes this one untimed.
    QString statement;
} g_slot;

// Password words in Turkish and English, with or without dotted and undotted I; matched
// case-insensitively anywhere in a name, so SIFRESI and USERPASSWORD both count.
const QString kPasswordWords = QStringLiteral("[SŞ][Iİı]FRE|PASSWORD|PASSWD|PAROLA|PWD");

bool isPasswordName(const QString &name)
{
    static const QRegularExpression re(kPasswordWords, QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

// Skips a quoted literal or bracketed name starting at i; returns the index after it.
int skipQuoted(const QString &s, int i)
{
    // The opening character picks the closer: "[" closes with "]", while a quote closes with the
    // same quote.
    const QChar open = s.at(i);
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    ++i;
    while (i < s.size()) {
        if (s.at(i) == close) {
            // A doubled quote inside '…' or "…" is part of the literal, e.g. in 'it''s' the pair
            // at 3 is skipped and the scan returns 7; inside […] the first "]" always ends the
            // name.
            if (close != QLatin1Char(']') && i + 1 < s.size() && s.at(i + 1) == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unterminated literal runs to the end of the text, so the result is s.size().
    return i;
}

// The top-level items of a parenthesised list whose "(" is just before "start". Returns the index of
// the closing ")", or -1.
int scanList(const QString &s, int start, QVector<QPair<int, int>> *items)
{
    // Only parentheses outside literals change the depth, so commas inside f(b,c) or 'x,y' do not
    // split items.
    int depth = 0;
    int itemStart = start;
    int i = start;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            i = skipQuoted(s, i);
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (depth == 0) {
                // Items are half-open [start, end) pairs holding their surrounding blanks, e.g.
                // "a, f(b,c))" gives "a" and " f(b,c)".
                items->append({itemStart, i});
                return i;
            }
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            items->append({itemStart, i});
            itemStart = i + 1;
        }
        ++i;
    }
    // Unbalanced text: any items already found stay in the vector, but callers stop on -1.
    return -1;
}

// INSERT INTO t (…, SIFRESI, …) VALUES (…, 'secret', …): the values at password columns (and at
// "valueColumn", when given).
QString maskInsertValues(const QString &sql, const QString &valueColumn = QString())
{
    // Stops at the first "(" after the table name, so INSERT INTO t SELECT … has no column list
    // and is returned unchanged.
    static const QRegularExpression head(QStringLiteral("INSERT\\s+INTO\\s+[^(]+\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sql);
    if (!m.hasMatch())
        return sql;
    QVector<QPair<int, int>> columns;
    const int columnsEnd = scanList(sql, m.capturedEnd(), &columns);
    if (columnsEnd < 0)
        return sql;
    QVector<int> secret;
    for (int i = 0; i < columns.size(); ++i) {
        const QString name = sql.mid(columns[i].first, columns[i].second - columns[i].first).trimmed();
        // Column positions become the item positions to mask, e.g. (KOD, SIFRESI) gives {1}.
        if (isPasswordName(name) || (!valueColumn.isEmpty() && name.compare(valueColumn, Qt::CaseInsensitive) == 0))
            secret << i;
    }
    if (secret.isEmpty())
        return sql;
    static const QRegularExpression values(QStringLiteral("\\G\\s*VALUES\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    int at = columnsEnd + 1;
    // \G anchors VALUES right after the column list's ")", so anything else between them leaves
    // the statement as it was.
    QRegularExpressionMatch v = values.match(out, at);
    if (!v.hasMatch())
        return sql;
    at = v.capturedEnd();
    // Each row of values, last item first so the earlier positions stay valid.
    static const QRegularExpression nextRow(QStringLiteral("\\G\\s*,\\s*\\("));
    while (true) {
        QVector<QPair<int, int>> items;
        const int end = scanList(out, at, &items);
        if (end < 0)
            break;
        // Masking changes item lengths; shift carries the total change so the next item and the
        // next row's start are found in the edited text.
        int shift = 0;
        for (int i = 0; i < items.size(); ++i) {
            if (!secret.contains(i))
                continue;
            const int from = items[i].first + shift;
            const int length = items[i].second - items[i].first;
            const QString item = out.mid(from, length);
            // The blanks around the value stay as they were.
            const int lead = item.size() - QString(item).remove(QRegularExpression(QStringLiteral("^\\s+"))).size();
            // An empty item is kept; otherwise its leading blanks plus '***' replace it, e.g. "
            // 'p'" becomes " '***'".
            const QString masked = item.trimmed().isEmpty() ? item : item.left(lead) + QStringLiteral("'***'");
            out.replace(from, length, masked);
            shift += masked.size() - length;
        }
        // Further rows follow as ", (" right after this row's ")"; multi-row inserts are masked
        // row by row.
        const QRegularExpressionMatch r = nextRow.match(out, end + shift + 1);
        if (!r.hasMatch())
            break;
        at = r.capturedEnd();
    }
    return out;
}

}   // namespace

QString MaskPasswordLiterals(const QString &sql)
{
    // Text with no password word anywhere returns at once, so none of the rewrites below run for
    // it.
    static const QRegularExpression quick(kPasswordWords, QRegularExpression::CaseInsensitiveOption);
    if (!quick.match(sql).hasMatch())
        return sql;
    QString out = sql;
    // name = 'literal', name <> 'literal', name LIKE 'literal' (also PASSWORD = '…' of logins).
    static const QRegularExpression assign(
        QStringLiteral(
            "((?:\\[[^\\]]*(?:%1)[^\\]]*\\]|[\\w.]*(?:%1)\\w*)\\s*(?:=|<>|!=|\\bLIKE\\b)\\s*N?)'(?:[^']|'')*'")
            .arg(kPasswordWords),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Keeps the name, operator and optional N prefix from group 1, e.g. SIFRESI = N'abc' becomes
    // SIFRESI = N'***'.
    out.replace(assign, QStringLiteral("\\1'***'"));
    // Password=…; and PWD=…; inside connection strings.
    static const QRegularExpression keyValue(QStringLiteral("\\b(Password|PWD)\\s*=\\s*(?!'\\*\\*\\*')([^;'\\s]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // E.g. "Password=abc;" becomes "Password=***;"; a value containing a quote, blank or semicolon
    // is not matched.
    out.replace(keyValue, QStringLiteral("\\1=***"));
    out = maskInsertValues(out);
    // A password setting's row of CONFIG: its value (the key names it, in a literal).
    static const QRegularExpression configTable(QStringLiteral("\\bCONFIG\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression literal(QStringLiteral("'((?:[^']|'')*)'"));
    // A CONFIG statement is masked only when one of its literals is a key that IsSecretSettingKey
    // reports as secret; then both VALUESTR comparisons and INSERT values under VALUESTR are
    // masked.
    if (configTable.match(out).hasMatch()) {
        bool secretKey = false;
        for (auto it = literal.globalMatch(out); it.hasNext() && !secretKey;)
            secretKey = IsSecretSettingKey(it.next().captured(1));
        if (secretKey) {
            static const QRegularExpression value(QStringLiteral("(VALUESTR\\s*(?:=|<>|!=)\\s*N?)'(?:[^']|'')*'"),
                                                  QRegularExpression::CaseInsensitiveOption);
            out.replace(value, QStringLiteral("\\1'***'"));
            out = maskInsertValues(out, QStringLiteral("VALUESTR"));
        }
    }
    // sp_password 'old', 'new', 'login': every literal after it.
    static const QRegularExpression spPassword(QStringLiteral("\\bsp_password\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch sp = spPassword.match(out);
    if (sp.hasMatch()) {
        static const QRegularExpression anyLiteral(QStringLiteral("N?'(?:[^']|'')*'"));
        // Text up to and including sp_password is kept; after it every literal, N-prefixed or not,
        // becomes '***'.
        out = out.left(sp.capturedEnd()) + out.mid(sp.capturedEnd()).replace(anyLiteral, QStringLiteral("'***'"));
    }
    return out;
}

void InstallStatementHooks(TKorvaneDB &connection)
{
    // Only these two handlers are set; any BeforeConnect or other handler on the connection is
    // left as it is.
    connection.OnWillExecute = SqlWillExecute;
    connection.OnExecuteComplete = SqlExecuteComplete;
}

void SqlWillExecute(TKorvaneDB &, const QString &sql)
{
    // The instance may be null before the data module exists or after it ends; then nothing is
    // timed.
    TFSDM *dm = TFSDM::instance();
    if (dm && dm->settings.longSqlLog) {
        g_slot.start = Clock::now();
        g_slot.statement = sql;
    }
    // Tracing depends on the user's rights only, not on the long-statement setting.
    if (User().rightsLevel > 5) {
        const QString time = TimeText(Clock::now().time());
        const QString line = MaskPasswordLiterals(sql);
        SqlTraceView *view = service<SqlTraceView>();
        // The status bar is used when no trace view service exists or the view declines the line.
        if (!(view && view->showStatement(time, line)))
            ShowStatus(time + QStringLiteral(" : ") + line, 0);
    }
}

QString LongStatementInsert(const TKorvaneDB &connection, const QString &user, double seconds, const QString &sql)
{
    QString statement = MaskPasswordLiterals(sql);
    // Single quotes become double quotes before SqlQuote, e.g. A='b' is stored as A="b".
    statement.replace(QLatin1Char('\''), QLatin1Char('"'));
    // The user code is cut to 15 characters; the duration is printed with up to 15 significant
    // digits.
    return QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES (")
        + connection.dialect().dateLiteral(Clock::today()) + QLatin1Char(',') + SqlQuote(TimeText(Clock::now().time()))
        + QLatin1Char(',') + SqlQuote(user.left(15)) + QLatin1Char(',') + SqlQuote(QStringLiteral("SQLTEST"))
        + QLatin1Char(',') + SqlQuote(QStringLiteral("UZUNZAMAN")) + QStringLiteral(",0,")
        + SqlQuote(QStringLiteral("Sure (sn): ") + QString::number(seconds, 'g', 15)) + QLatin1Char(',')
        + SqlQuote(statement) + QLatin1Char(')');
}

void SqlExecuteComplete(TKorvaneDB &, const QString &sql)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm || !dm->settings.longSqlLog)
        return;
    // The log's own rows are never timed.
    if (sql.contains(QLatin1String("INSERT INTO LOG")))
        return;
    // No start was ever recorded, e.g. the log was switched on after the last will-execute.
    if (!g_slot.start.isValid())
        return;
    // E.g. a start at 10:00:00.000 and a completion at 10:00:04.500 give 4.5 seconds, logged
    // against a threshold of 3.
    const double seconds = g_slot.start.msecsTo(Clock::now()) / 1000.0;
    // Strictly greater: a threshold of 3 does not log a statement of exactly 3.000 seconds.
    if (!(seconds > dm->settings.longSqlThreshold))
        return;
    // Another statement started in between: this one is not timed.
    if (g_slot.statement != sql)
        return;
    // LOG lives in the hotel database, so slow statements of the setup connection are logged there too.
    const QString insert = LongStatementInsert(*dm->DB, dm->DB->eUserCode, seconds, sql);
    QString error;
    // A failed insert is reported in a message with the insert text and the database error.
    if (!dm->DB->Execute(insert, &error))
        Dialogs().showMessage(Translate(QStringLiteral("SQL Loga Kaydedilemedi")) + QStringLiteral("; ") + insert
                              + QLatin1Char('\r') + error);
}
