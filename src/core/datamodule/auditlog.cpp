/*
 * Builds LOG rows: plain operation rows written on the data module's main connection, and audit
 * rows that datasets compose from their current record after an insert, edit or delete. Field
 * values go into a one-line-per-field content text whose line breaks are swapped for marks, so
 * that RestoreDeletedRecord can split a delete row's content back into fields, turn each value
 * into a literal of its column's type, and insert it again. Changes touching stored scripts,
 * designs or menu commands pass through TouchesStoredCode and MayChangeStoredCode, both when they
 * are stored and when they are put back.
 */
#include "core/datamodule/auditlog.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/secretsettings.h"
#include "core/database/sqlliterals.h"
#include "core/datamodule/dialectliterals.h"
#include "core/datamodule/errorlog.h"
#include "core/datamodule/sqlexecution.h"
#include "core/dialogs/usermessages.h"
#include "core/util/calendar.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/database/tkorvanedb.h"
#include "core/dialogs/userdialogs.h"
#include "core/security/storedcode.h"
#include "core/services/translate.h"
#include "core/util/clock.h"
#include "core/util/systemnames.h"

#include <QHash>
#include <QRegularExpression>

// Does nothing when no data module exists. The user label is the first 5 characters of the user
// code and the first 8 of the computer name, e.g. "ADMIN(STATION1)". A failed insert is only
// shown, never returned.
void WriteLog(const QString &table, const QString &recordKey, const QString &operation, const QString &change)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return;
    QString text = change;
    // Quotes are removed before the text is cut to 100 characters, so the stored text keeps up to
    // 100 characters of what remains.
    text.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    const QString user =
        User().userCode.left(5) + QLatin1Char('(') + SystemNames::computerName().left(8) + QLatin1Char(')');
    const QString sql = QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK) VALUES  (")
        + SqlDate(Clock::today()) + QLatin1Char(',') + SqlQuote(TimeText(Clock::now().time())) + QLatin1Char(',')
        + SqlQuote(table) + QLatin1Char(',') + SqlQuote(user) + QLatin1Char(',') + SqlQuote(operation.left(25))
        + QLatin1Char(',') + SqlQuote(recordKey) + QLatin1Char(',') + SqlQuote(text.left(100)) + QLatin1Char(')');
    QString error;
    if (!dm->DB->Execute(sql, &error))
        Dialogs().showMessage(error);
}

// --- audit rows -----------------------------------------------------------------------------

static const QChar kLineFeedMark(0x2028);
static const QChar kReturnMark(0x2029);

// A value without line breaks comes back unchanged. Otherwise each "\n" becomes U+2028 and each
// "\r" becomes U+2029, so one field stays on one content line.
QString EncodeAuditValue(const QString &value)
{
    if (!value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')))
        return value;
    QString s = value;
    s.replace(QLatin1Char('\n'), kLineFeedMark);
    s.replace(QLatin1Char('\r'), kReturnMark);
    return s;
}

// Always replaces both marks; a value without marks comes back as given.
QString DecodeAuditValue(const QString &value)
{
    QString s = value;
    s.replace(kLineFeedMark, QLatin1Char('\n'));
    s.replace(kReturnMark, QLatin1Char('\r'));
    return s;
}

static bool isPasswordField(const TField &f)
{
    return f.FieldName.compare(QLatin1String("SIFRESI"), Qt::CaseInsensitive) == 0;
}

// Pads to 12 characters and adds a colon, e.g. "ADI" gives "ADI         :". A name of 12 or more
// characters is not cut.
static QString paddedName(const QString &name)
{
    return name.leftJustified(12, QLatin1Char(' ')) + QLatin1Char(':');
}

// A CONFIG row of a password setting: its value is shown masked.
static bool holdsSecretSetting(TDDSet &ds)
{
    // The key is tested in both its current text and its old text, so a row whose KEYNAME moves to
    // or from a secret key is still masked.
    if (StripBrackets(ds.TableNameFind()).compare(QLatin1String("CONFIG"), Qt::CaseInsensitive) != 0)
        return false;
    const int key = ds.FieldIndex(QStringLiteral("KEYNAME"));
    return key >= 0 && (IsSecretSettingKey(ds.fieldText(key)) || IsSecretSettingKey(ds.fieldText(key, true)));
}

static bool isSettingValue(const TField &f)
{
    return f.FieldName.compare(QLatin1String("VALUESTR"), Qt::CaseInsensitive) == 0;
}

// A delete lists every data field except SIFRESI, binary fields included, and always counts as
// changed. An insert or edit skips binary blob fields.
AuditRow ComposeAuditRow(TDDSet &ds, AuditKind kind)
{
    AuditRow row;
    const bool secretSetting = holdsSecretSetting(ds);
    row.operation = kind == AuditKind::Insert ? QStringLiteral("EKLE")
        : kind == AuditKind::Edit             ? QStringLiteral("YENILE")
                                              : QStringLiteral("SIL");
    row.table = ds.TableNameFind().left(15);
    if (TField *first = ds.Field(0))
        row.recordKey = EncodeAuditValue(first->AsString()).left(25);

    QString content;
    if (kind == AuditKind::Delete) {
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TField &f = *ds.Field(i);
            if (!f.IsData() || isPasswordField(f))
                continue;
            const QString value = secretSetting && isSettingValue(f) ? MaskedSecret(f.AsString()) : f.AsString();
            content += paddedName(f.FieldName) + QLatin1Char(' ') + EncodeAuditValue(value) + QLatin1Char('\r');
        }
        row.content = content;
        row.change = QStringLiteral("BD");
        return row;
    }

    // Only differing fields are added after "BP : ". The whole text is cut to 100 characters at
    // the end, so later fields can fall off.
    QString change = QStringLiteral("BP : ");
    bool anyChange = false;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField &f = *ds.Field(i);
        if (!f.IsData() || IsBinaryBlobType(f.DataType))
            continue;
        QString now = EncodeAuditValue(f.AsString());
        // Only a field given a new value can differ from its old one.
        QString before = kind == AuditKind::Edit && ds.fieldChanged(i) ? EncodeAuditValue(ds.fieldText(i, true)) : now;
        const bool differs = before != now;
        // Masking comes after the comparison, so a changed secret is still detected even when both
        // masked texts look alike.
        if (secretSetting && isSettingValue(f)) {
            now = MaskedSecret(now);
            before = MaskedSecret(before);
        }
        // The password field is counted before it is skipped, so an edit that changes only SIFRESI
        // still writes a row, without its value.
        anyChange = anyChange || differs;
        if (isPasswordField(f))
            continue;
        if (differs)
            change += f.FieldName + QLatin1Char(':') + before + QStringLiteral("->") + now + QStringLiteral(" / ");
        QString line = paddedName(f.FieldName);
        // The old value of exact decimals is not shown.
        if (differs && f.DataType != FieldType::BCD)
            line += QLatin1Char(' ') + before + QStringLiteral("\t-->");
        line += QLatin1Char(' ') + now;
        // A line of 1000 characters or more is left out entirely, not shortened.
        if (line.size() < 1000)
            content += line + QLatin1Char('\r');
    }
    row.changed = kind == AuditKind::Insert || anyChange;
    row.change = change.left(100);
    row.content = content;
    return row;
}

// The date literal comes from the connection's dialect, and the user text is cut to 15 characters.
// Each value goes through SqlQuote.
QString AuditInsertStatement(const AuditRow &row, const TKorvaneDB &connection, const QString &user)
{
    const QDateTime now = Clock::now();
    return QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES (")
        + connection.dialect().dateLiteral(now.date()) + QLatin1Char(',') + SqlQuote(TimeText(now.time()))
        + QLatin1Char(',') + SqlQuote(user.left(15)) + QLatin1Char(',') + SqlQuote(row.operation) + QStringLiteral(", ")
        + SqlQuote(row.table) + QLatin1Char(',') + SqlQuote(row.recordKey) + QLatin1Char(',') + SqlQuote(row.change)
        + QLatin1Char(',') + SqlQuote(row.content) + QLatin1Char(')');
}

// An edit counts only columns whose old text differs from the new one; an insert or delete counts
// every non-empty column. With no such column, or none of them stored code, the store is allowed
// without asking.
bool AuditLogWriter::mayStore(TDDSet &ds, AuditKind kind)
{
    // The columns the change gives a value: those changed by an edit, those filled by an insert, those
    // a delete takes away.
    QStringList columns;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField &f = *ds.Field(i);
        if (!f.IsData())
            continue;
        if (kind == AuditKind::Edit ? ds.fieldChanged(i) && ds.fieldText(i, true) != f.AsString()
                                    : !f.AsString().isEmpty())
            columns << f.FieldName;
    }
    if (columns.isEmpty())
        return true;
    return !TouchesStoredCode(ds.UpdateTableName(), columns) || MayChangeStoredCode();
}

// Nothing is written when the dataset has no connection, when no user is signed in on it (empty
// eUserCode), or when an edit changed nothing. A failed insert is shown, and the change itself
// stands.
void WriteAuditRow(TDDSet &ds, AuditKind kind)
{
    TKorvaneDB *db = ds.Connection();
    if (!db || db->eUserCode.isEmpty())
        return;
    const AuditRow row = ComposeAuditRow(ds, kind);
    if (!row.changed)
        return;
    QString error;
    if (!db->Execute(AuditInsertStatement(row, *db, db->eUserCode), &error))
        Dialogs().showMessage(QStringLiteral("Log Kaydedilemedi; ") + error);
}

// --- restore --------------------------------------------------------------------------------

bool RestoreDeletedRecord(const QString &operation, const QString &table, const QString &content)
{
    // Returns false without a message when there is no data module. Only rows of operation "SIL"
    // are accepted.
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return false;
    if (operation != QLatin1String("SIL")) {
        ShowError(QStringLiteral("Sadece Silinen LOG kayıtları için kullanılabilir."));
        return false;
    }
    // The table name comes from the log row: only a plain name is used, in brackets.
    const QString target = QuoteTableName(table);
    if (target.isEmpty()) {
        ReportError(QStringLiteral("Invalid table name: ") + table);
        return false;
    }
    // A log row names any table: putting back a designed control or a script is storing one.
    const bool storedCode =
        TouchesStoredCode(table, {QStringLiteral("FSCRIPT"), QStringLiteral("SCRIPTEVENTS"), QStringLiteral("KOMUT")});
    // Refused silently when the table holds stored code and the system password is not given.
    if (storedCode && !MayChangeStoredCode())
        return false;
    std::unique_ptr<TDDSet> ds;
    // TOP 0 opens no rows; the dataset is used only to look up each column's type and
    // auto-increment flag.
    OpenNewQuery(ds, QStringLiteral("SELECT TOP 0 * FROM ") + target);
    if (!ds || !ds->Active())
        return false;

    QString columns, values;
    QHash<QString, QString> literals;   // by upper-case field name
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // Content lines are split on any line break. A line with no colon is skipped, and the name is
    // taken up to the first colon.
    for (const QString &line : content.split(lineBreak)) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = line.left(colon).trimmed();
        // The content writes one blank after ":"; the rest is the value as it was.
        QString value = line.mid(colon + 1);
        if (value.startsWith(QLatin1Char(' ')))
            value.remove(0, 1);
        value = value.left(1000);
        const TField *field = ds->FindField(name);
        // In a date/time value the text "30.12.1899" is removed, so a time stored on that base
        // date keeps only its time.
        if (field && IsDateTimeType(field->DataType))
            value = value.remove(QStringLiteral("30.12.1899")).trimmed();
        // Blank values, names that are not columns of the table, and auto-increment columns are
        // left out of the insert.
        if (value.trimmed().isEmpty() || !field || field->IsAutoInc())
            continue;
        const FieldType type = field->DataType;
        QString literal;
        // A number that fails to parse is written as 0 rather than stopping the restore.
        if (IsNumericType(type) && type != FieldType::Boolean) {
            double number = 0;
            if (!ParseNumberText(value, &number))
                number = 0;
            literal = SqlFloat(number);
        } else if (type == FieldType::Boolean) {
            const QString t = value.trimmed();
            if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
                literal = QStringLiteral("1");
            else if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
                literal = QStringLiteral("0");
            else
                literal = SqlQuote(t);
        } else if (IsDateTimeType(type)) {
            // A value with a colon as its third character, e.g. "14:30:00", is time text and is
            // quoted unchanged.
            if (value.size() >= 3 && value.at(2) == QLatin1Char(':')) {
                literal = SqlQuote(value);
            } else {
                const QDateTime when = ParseDateText(value);
                // An unreadable date stops the whole restore, and nothing is inserted.
                if (!when.isValid()) {
                    ShowError(QStringLiteral("'%1' is not a valid date").arg(value));
                    return false;
                }
                // A date with a time of day keeps its time.
                literal = when.time() == QTime(0, 0) ? SqlDate(when.date()) : SqlDateTime(when);
            }
        } else if (IsBinaryBlobType(type) && value.startsWith(QLatin1String("0x"))) {
            // Written into the statement as it stands: only an even run of hexadecimal digits is a value.
            static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2})*$"));
            const QString digits = value.mid(2).trimmed();
            if (!hex.match(digits).hasMatch()) {
                ShowError(QStringLiteral("'%1' is not a valid binary value").arg(field->FieldName));
                return false;
            }
            literal = dm->DB->dialect().binaryLiteral(digits);
        } else {
            // Text values get their line breaks back from the marks before quoting.
            literal = SqlQuote(DecodeAuditValue(value));
        }
        columns += QLatin1Char('[') + field->FieldName + QStringLiteral("],");
        values += literal + QLatin1Char(',');
        // Kept by upper-case name so that primary key names match whatever case the table reports.
        literals.insert(field->FieldName.toUpper(), literal);
    }
    columns.chop(1);
    values.chop(1);
    // A record whose key is in the table again (put back already, or a new record took the key) is
    // not inserted a second time; tables without a primary key are keyed by their first field.
    QStringList keys = dm->DB->primaryKeyColumns(StripBrackets(table));
    if (keys.isEmpty() && ds->FieldCount() > 0)
        keys << ds->FieldName(0);
    QStringList keyTerms, keyTexts;
    for (const QString &k : keys) {
        // If any key column has no value in the content, the whole duplicate check is dropped and
        // the insert is tried anyway.
        const QString literal = literals.value(k.toUpper());
        if (literal.isEmpty()) {
            keyTerms.clear();
            break;
        }
        keyTerms << QLatin1Char('[') + k + QStringLiteral("]=") + literal;
        keyTexts << k + QLatin1Char('=') + literal;
    }
    // The structure query is released before the lookup and the insert run on the same connection.
    ds.reset();
    if (!keyTerms.isEmpty()
        && SqlLookup(QStringLiteral("SELECT COUNT(*) FROM ") + target + QStringLiteral(" WHERE ")
                     + keyTerms.join(QStringLiteral(" AND ")))
                .toInt()
            > 0) {
        Dialogs().showInfo(Translate(QStringLiteral("Silinen kayıt tabloya tekrar eklenemedi. Nedeni : "))
                           + Translate(QStringLiteral("Bu anahtarla bir kayıt tabloda zaten var"))
                           + QStringLiteral(" (") + keyTexts.join(QStringLiteral(", ")) + QLatin1Char(')'));
        return false;
    }
    const QString sql = QStringLiteral(" INSERT INTO ") + target + QLatin1Char('(') + columns + QLatin1Char(')')
        + QStringLiteral(" VALUES (") + values + QStringLiteral(") ");
    QString error;
    if (dm->DB->Execute(sql, &error)) {
        // A restored stored-code record is also recorded through AuditStoredCodeChange, with the
        // key texts as its record.
        if (storedCode)
            AuditStoredCodeChange(StripBrackets(table), keyTexts.join(QStringLiteral(", ")), QStringLiteral("GERI AL"),
                                  QStringLiteral("Silinen kayıt geri alındı"));
        ShowInfo(QStringLiteral("Silinen kayıt tabloya tekrar eklendi."));
        return true;
    }
    Dialogs().showInfo(Translate(QStringLiteral("Silinen kayıt tabloya tekrar eklenemedi. Nedeni : ")) + error);
    return false;
}

// Reads the row's operation, table and content, then hands them to RestoreDeletedRecord. False
// when the LOG row cannot be opened.
bool RestoreDeletedLogRow(int logId)
{
    std::unique_ptr<TDDSet> row;
    if (!OpenNewQuery(row,
                      QStringLiteral("SELECT ISLEM,[TABLE],ICERIK1 FROM [LOG] WHERE LOGID=") + QString::number(logId)))
        return false;
    const QString operation = row->FieldByName(QStringLiteral("ISLEM")).toString();
    const QString table = row->FieldByName(QStringLiteral("TABLE")).toString();
    const QString content = row->FieldByName(QStringLiteral("ICERIK1")).toString();
    row.reset();
    return RestoreDeletedRecord(operation, table, content);
}

// Every double quote becomes a single quote; nothing else in the content changes.
QString LogSqlForDesigner(const QString &operation, const QString &content)
{
    if (operation != QLatin1String("SQL"))
        return QString();
    QString sql = content;
    sql.replace(QLatin1Char('"'), QLatin1Char('\''));
    return sql;
}
