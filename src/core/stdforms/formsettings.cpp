/*
 * Reads, creates and edits a form's FORMLAR row and the files tied to it. ReadFormValues is the
 * main path: it selects the row, inserts one built by NewFormRowStatement when that select fails,
 * maps the columns into FormSettings, and fills in TARIHALANI from the design. Label overrides
 * live in ETIKETLER as "name=text;" entries. ParseLabelOverrides splits them, SetLabelOverride
 * rewrites them, and StoreLabelOverride writes them back with bound values. A parameter guards the
 * upgrade, and the reset path checks for stored code before deleting, so the system password and
 * the audit entry apply.
 */
#include "core/stdforms/formsettings.h"
#include "core/stdforms/formdesignrows.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "core/database/tkorvanedb.h"
#include "core/datamodule/tfsdm.h"
#include "core/security/storedcode.h"
#include "core/services/translate.h"
#include "core/util/programfolder.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

void UpgradeFormsTable()
{
    // The flag is read with "0" as its default, and any other value means the upgrade already ran.
    // It is written as "1" at the end even when no statement was executed, so a database that
    // needs no statements is not checked again.
    if (ReadParam(QStringLiteral("Guncelleme"), QStringLiteral("Formlar Tablosu Yenilendi"), QStringLiteral("0"))
        != QLatin1String("0"))
        return;
    TFSDM *dm = TFSDM::instance();
    // The front office's table may be of any older layout. The embedded database was made with the
    // current columns; the upgrade would only empty EFILTER.
    bool olderLayout = false;
    if (dm) {
        // Only a SQL Server connection gets the statements. Without a data module none run, but
        // the flag is still set.
        switch (dm->DB->kind()) {
        case DatabaseKind::SqlServer:
            olderLayout = true;
            break;
        case DatabaseKind::SQLite:
            break;
        }
    }
    const QStringList statements = {
        QStringLiteral("ALTER TABLE FORMLAR ADD WIDTH  Integer"),
        QStringLiteral("ALTER TABLE FORMLAR ADD HEIGHT Integer"),
        QStringLiteral("ALTER TABLE FORMLAR ADD TASARIMAKTIF Integer"),
        QStringLiteral("ALTER TABLE FORMLAR ADD KAYITSAYFASIAKTIF Integer"),
        QStringLiteral("UPDATE FORMLAR SET TASARIMAKTIF=1 WHERE TASARIMAKTIF IS NULL"),
        QStringLiteral("ALTER TABLE FORMLAR DROP COLUMN EFILTER"),
        QStringLiteral("ALTER TABLE FORMLAR ADD   EFILTER [nvarchar] (150)  NULL "),
        QStringLiteral("ALTER TABLE FORMLAR ADD   DETAYTABLO [nvarchar] (30)  NULL "),
        QStringLiteral("ALTER TABLE FORMLAR ADD   DETAYKEY [nvarchar] (30)  NULL "),
        QStringLiteral("ALTER TABLE FORMLAR ADD   MASTERKEY [nvarchar] (30)  NULL "),
        QStringLiteral("ALTER TABLE FORMLAR ADD FSCRIPT [ntext] NULL "),
        QStringLiteral("ALTER TABLE FORMLAR ADD SCRIPTEVENTS [ntext] NULL "),
    };
    // Each statement runs on its own through ExecSqlQuiet, so a column that already exists fails
    // alone without stopping the rest. The DROP and re-ADD of EFILTER leave that column empty in
    // every row.
    if (olderLayout)
        for (const QString &s : statements)
            ExecSqlQuiet(s);
    WriteParam(QStringLiteral("Guncelleme"), QStringLiteral("Formlar Tablosu Yenilendi"), QStringLiteral("1"));
}

void widenFormsTabColumn()
{
    // Quietly: a failure shows on the status line only. SQLite keeps texts of any length.
    TFSDM *dm = TFSDM::instance();
    // The dialect supplies the statement that changes a column's type. An empty statement, as when
    // there is no data module, runs nothing.
    const QString sql = dm ? dm->DB->dialect().alterColumnType(QStringLiteral("FORMLAR"), QStringLiteral("TABSQL"),
                                                               QStringLiteral("NVARCHAR(250)"))
                           : QString();
    if (!sql.isEmpty())
        ExecSqlQuiet(sql);
}

QString NewFormRowStatement(const FormDesign &d)
{
    // The row limit for lists comes from the parameter "Listelerde Std Kayit Sayisi", with 1000 as
    // its default and as the value handed to ParamToInt as the fallback.
    const QString rowCount = QString::number(ParamToInt(
        ReadParam(QStringLiteral("DataSet"), QStringLiteral("Listelerde Std Kayit Sayisi"), QStringLiteral("1000")),
        1000));
    // The caption is quoted once and used four times: for CAPTION and for the list, record and
    // detail titles LBASLIK, KBASLIK and DBASLIK.
    const QString c = SqlQuote(d.caption);
    // WSTATE is "2" for a maximized form and "0" otherwise, which FormSettings::maximized reads
    // back; TASARIMAKTIF starts as 1. The filter is cut to 150 characters to match the EFILTER
    // column the upgrade adds, the columns text to 100 and the order to 15. For example, a
    // 200-character filter keeps its first 150.
    return QStringLiteral(
               "INSERT INTO FORMLAR (FORMADI, TASARIMAKTIF,CAPTION, WSTATE, MAXKAYIT, LBASLIK, KBASLIK, DBASLIK, "
               "LGIRIS, DGIRIS, ETABLENAME, EFILTER, ECOLUMNS, EORDER,WIDTH,HEIGHT,TARIHALANI )VALUES (")
        + SqlQuote(d.name) + QStringLiteral(",1,") + c + QLatin1Char(',')
        + SqlQuote(d.maximized ? QStringLiteral("2") : QStringLiteral("0")) + QLatin1Char(',') + rowCount
        + QLatin1Char(',') + c + QLatin1Char(',') + c + QLatin1Char(',') + c + QLatin1Char(',')
        + SqlQuote(d.listGridEditable ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(',')
        + SqlQuote(d.detailGridEditable ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(',')
        + SqlQuote(d.tableName) + QLatin1Char(',') + SqlQuote(d.filter.left(150)) + QLatin1Char(',')
        + SqlQuote(d.columns.left(100)) + QLatin1Char(',') + SqlQuote(d.order.left(15)) + QLatin1Char(',')
        + SqlFloat(d.width) + QLatin1Char(',') + SqlFloat(d.height) + QLatin1Char(',') + SqlQuote(d.dateBarCaption)
        + QLatin1Char(')');
}

// A field read by name, converted from its QVariant, so a null value gives an empty text.
static QString text(TDDSet &q, const char *field)
{
    return q.FieldByName(QLatin1String(field)).toString();
}

// A field read by name as an integer, so a null value gives 0.
static int number(TDDSet &q, const char *field)
{
    return q.FieldByName(QLatin1String(field)).toInt();
}

FormSettings ReadFormValues(const FormDesign &design)
{
    FormSettings s;
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return s;
    std::unique_ptr<TDDSet> row;
    const QString select = QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI=") + SqlQuote(design.name);
    // When the select fails, the row is inserted with the design's values and selected again. If
    // that second select also fails, the returned settings keep rowFound false and all their
    // defaults.
    if (!OpenNewQuery(row, select)) {
        ExecSql(NewFormRowStatement(design));
        if (!OpenNewQuery(row, QStringLiteral("SELECT  * FROM FORMLAR WHERE FORMADI=") + SqlQuote(design.name)))
            return s;
    }
    TDDSet &q = *row;
    s.rowFound = true;
    s.recordPage = number(q, "KAYITSAYFASIAKTIF") == 1;
    s.detailTable = text(q, "DETAYTABLO");
    s.detailKey = text(q, "DETAYKEY");
    s.masterKey = text(q, "MASTERKEY");
    const QVariant design1 = q.FieldByName(QStringLiteral("TASARIMAKTIF"));
    // A null TASARIMAKTIF counts as designed, the same as the upgrade's UPDATE that sets null
    // flags to 1.
    s.designFlag = design1.isNull() || design1.toInt() == 1;
    s.windowState = number(q, "WSTATE");
    s.width = number(q, "WIDTH");
    s.height = number(q, "HEIGHT");
    const QString l = text(q, "LBASLIK"), k = text(q, "KBASLIK"), d = text(q, "DBASLIK");
    s.listTitle = Translate(l);
    // A record or detail title equal to the list title reuses the list title's translation instead
    // of translating the same text again.
    s.recordTitle = k == l ? s.listTitle : Translate(k);
    s.detailTitle = d == l ? s.listTitle : Translate(d);
    s.maxRecords = text(q, "MAXKAYIT");
    s.listGridInput = number(q, "LGIRIS") == 1;
    s.detailGridInput = number(q, "DGIRIS") == 1;
    s.dateField = text(q, "TARIHALANI");
    // An empty TARIHALANI is filled from the design's date bar caption only when the list dataset
    // has a field of that name, letter case ignored. The value is written back so the next read
    // finds it in the row.
    if (s.dateField.isEmpty() && !design.dateBarCaption.isEmpty()
        && design.listFields.contains(design.dateBarCaption, Qt::CaseInsensitive)) {
        s.dateField = design.dateBarCaption;
        ExecSql(QStringLiteral("UPDATE FORMLAR SET TARIHALANI=") + SqlQuote(s.dateField)
                + QStringLiteral(" WHERE FORMADI=") + SqlQuote(design.name));
    }
    s.tabField = text(q, "TABALAN");
    s.tabWidth = number(q, "TABGENISLIK");
    s.tabSql = text(q, "TABSQL");
    s.tabs = text(q, "TABS");
    s.requiredFields = text(q, "ZORUNLUALAN");
    s.labelOverrides = text(q, "ETIKETLER");
    return s;
}

QVector<QPair<QString, QString>> ParseLabelOverrides(const QString &text)
{
    QVector<QPair<QString, QString>> out;
    QStringList pieces = text.split(QLatin1Char(';'));
    // The piece after the last ";" has no closing ";" and is ignored.
    pieces.removeLast();
    for (const QString &p : pieces) {
        // Pieces without "=" are skipped. The name is trimmed, but the text after the first "=" is
        // kept as it stands, so "A= x;" gives the pair ("A", " x").
        const int eq = p.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        out.append({p.left(eq).trimmed(), p.mid(eq + 1)});
    }
    return out;
}

bool SetLabelOverride(QString &text, const QString &control, const QString &label)
{
    // A ";" or "=" in the name or the label would split the entry on the next parse, so the call
    // refuses and leaves the text unchanged. An empty control name is refused as well.
    static const QRegularExpression separators(QStringLiteral("[;=]"));
    if (control.isEmpty() || control.contains(separators) || label.contains(separators))
        return false;
    QString out;
    // Whole entries are kept or dropped: "Label1=" must not match inside "XLabel1=".
    for (const auto &entry : ParseLabelOverrides(text))
        if (entry.first != control)
            out += entry.first + QLatin1Char('=') + entry.second + QLatin1Char(';');
    // The new entry always goes last: "A=x;B=y;" with control A and label z becomes "B=y;A=z;".
    // Pieces that ParseLabelOverrides drops, such as a trailing piece without ";", are not carried
    // over.
    text = out + control + QLatin1Char('=') + label + QLatin1Char(';');
    return true;
}

bool StoreLabelOverride(const QString &formName, const QString &control, const QString &label, QString *error)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return false;
    QSqlQuery q(dm->DB->database());
    // The current ETIKETLER is read first so that the other controls' entries survive the update.
    // A failed read returns false with the message RunQuery leaves in error.
    if (!dm->DB->RunQuery(q, QStringLiteral("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI=") + SqlQuote(formName),
                          error))
        return false;
    if (!q.next()) {
        if (error)
            *error = formName + QStringLiteral(": ") + Translate(QStringLiteral("Form kaydı yok."));
        return false;
    }
    QString text = q.value(0).toString();
    // The select is finished before the update runs on the same connection.
    q.finish();
    if (!SetLabelOverride(text, control, label)) {
        if (error)
            *error = Translate(QStringLiteral("Etikette ; ve = kullanılamaz."));
        return false;
    }
    // Bound values let the control name and label hold quotes without extra quoting.
    return dm->DB->ExecuteBound(QStringLiteral("UPDATE FORMLAR SET ETIKETLER=? WHERE FORMADI=?"), {text, formName},
                                error);
}

QString LayoutFilePath(const QString &formName)
{
    QString folder = QStringLiteral("Tnm/");
    // The per-user folder is used only while this parameter is "1", its default, and the user code
    // is a plain file name; otherwise every user shares "Tnm/". A form name that is not a plain
    // file name becomes "_". For example, form ABC of user 7 gives "Tnm/7/ABC2.tnm".
    if (ReadParam(QStringLiteral("Formlar"), QStringLiteral("Kolon Dizaynlari Kullaniciya Gore Degissin"),
                  QStringLiteral("1"))
            == QLatin1String("1")
        && ProgramFolder::isPlainFileName(User().userCode))
        folder += User().userCode + QLatin1Char('/');
    const QString dir = ProgramFolder::ensureFolder(folder);
    const QString name = ProgramFolder::isPlainFileName(formName) ? formName : QStringLiteral("_");
    // When ensureFolder returns an empty path, the file path is still built from the resolved
    // folder name.
    return (dir.isEmpty() ? ProgramFolder::resolve(folder) : dir) + name + QStringLiteral("2.tnm");
}

void SaveFormSize(const QString &formName, int width, int height)
{
    if (!AskConfirm(QStringLiteral("Form Boyutları Değiştirilecektir; Emin misiniz ?")))
        return;
    ExecSql(QStringLiteral("UPDATE FORMLAR SET WIDTH = ") + QString::number(width) + QStringLiteral(",HEIGHT = ")
            + QString::number(height) + QStringLiteral(" WHERE FORMADI=") + SqlQuote(formName));
}

namespace {
// Whether the form has designed controls, or a stored script or event bindings.
bool holdsStoredCode(const QString &formName)
{
    // Designed control rows settle the question first; otherwise a non-blank FSCRIPT or
    // SCRIPTEVENTS counts.
    if (HasDesignRows(formName))
        return true;
    const QString name = SqlQuote(formName);
    return !SqlLookup(QStringLiteral("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI=") + name).trimmed().isEmpty()
        || !SqlLookup(QStringLiteral("SELECT SCRIPTEVENTS FROM FORMLAR WHERE FORMADI=") + name).trimmed().isEmpty();
}
}   // namespace

void ResetFormDesign(const QString &formName)
{
    if (!ConfirmDeletion(QStringLiteral("Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?")))
        return;
    // The check for stored code runs before anything is deleted, since afterwards the row and the
    // design rows are gone. When the password is refused, nothing is deleted.
    const bool storedCode = holdsStoredCode(formName);
    if (storedCode && !MayChangeStoredCode())
        return;
    DeleteDesignRows(formName);
    ExecSql(QStringLiteral("DELETE FROM FORMLAR WHERE FORMADI=") + SqlQuote(formName));
    if (storedCode)
        AuditStoredCodeChange(QStringLiteral("FORMLAR"), formName, QStringLiteral("SIL"),
                              QStringLiteral("Form dizaynı ve betiği silindi"));
    // The layout file is removed only after its own confirmation, separate from the row deletion.
    if (ConfirmDeletion(QStringLiteral("Kolon Tasarımları da Silinsin mi ?")))
        QFile::remove(LayoutFilePath(formName));
    ShowInfo(QStringLiteral("Lütfen Formu Kapatıp Tekrar Açınız"));
}

QStringList RequiredFieldNames(const QString &list)
{
    QStringList names;
    // The text is split at "," and blank names are dropped: " AD , ,SOYAD" gives AD and SOYAD.
    for (const QString &piece : list.split(QLatin1Char(','))) {
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

bool ListsRequiredField(const QString &list, const QString &field)
{
    // Whole names are compared, so a list holding "SOYAD" does not name "AD".
    return RequiredFieldNames(list).contains(field.trimmed(), Qt::CaseInsensitive);
}

bool StoreRequiredFields(const QString &formName, const QStringList &fields)
{
    // The rights level is checked before anything is written, so a refused call leaves ZORUNLUALAN
    // as it was.
    if (User().rightsLevel < 5) {
        ShowError(QStringLiteral("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz."));
        return false;
    }
    QString list;
    // Every name is followed by ",", the last included, which is the form
    // FormSettings::requiredFields holds. An empty list stores an empty text, and names are not
    // trimmed here.
    for (const QString &f : fields)
        list += f + QLatin1Char(',');
    ExecSql(QStringLiteral("UPDATE FORMLAR SET ZORUNLUALAN=") + SqlQuote(list) + QStringLiteral(" WHERE FORMADI=")
            + SqlQuote(formName));
    return true;
}
