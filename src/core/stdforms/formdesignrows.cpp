/*
 * Reads, counts, deletes and rewrites the FORMDETAY rows of one form, keyed by FORMADI. A read
 * maps each row to a DesignedControl through controlOf, and a write binds each field back, storing
 * empty texts and unset numbers as NULL. A change first passes MayChangeStoredCode and is audited
 * through AuditStoredCodeChange only after it succeeds. ReplaceDesignRows runs its delete and its
 * inserts in a transaction of its own, unless the caller already has one open.
 */
#include "core/stdforms/formdesignrows.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/security/storedcode.h"

#include <QVariant>

namespace {

// The column is read as text and then parsed, so an empty value or "12.5" gives nullopt and "42"
// gives 42.
std::optional<int> numberOf(TDDSet &row, const char *column)
{
    bool ok = false;
    const int v = row.AsString(QLatin1String(column)).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

DesignedControl controlOf(TDDSet &row)
{
    const auto text = [&row](const char *column) { return row.AsString(QLatin1String(column)); };
    DesignedControl c;
    // A row whose id does not parse gets 0.
    c.id = numberOf(row, "FORMDETAYID").value_or(0);
    c.name = text("OBJEADI");
    c.className = text("CLASSNAME");
    c.parent = text("PARENT");
    c.caption = text("CAPTION");
    c.dataSource = text("TABLOADI");
    c.field = text("ALANADI");
    c.fieldType = text("ALANTIPI");
    c.fieldLength = numberOf(row, "ALANUZUNLUK");
    c.fieldLabel = text("ALANETIKETI");
    c.labelDistance = numberOf(row, "ETIKETUZAKLIGI");
    c.items = text("SECIMLISTESI");
    c.lookupSql = text("LTABLOSQL");
    c.lookupListFields = text("LLISTEALANI");
    c.lookupKeyField = text("LKEYALANI");
    c.lookupSource = text("LVERIKAYNAGI");
    c.owner = text("SAHIBI");
    // Position and tab order fall back to 0, while width and height stay unset so the control
    // keeps its own size.
    c.left = numberOf(row, "SOL").value_or(0);
    c.top = numberOf(row, "UST").value_or(0);
    c.width = numberOf(row, "GENISLIK");
    c.height = numberOf(row, "YUKSEKLIK");
    const QString visible = text("GORUNUR");
    // "0", "false" or any other text hides the control.
    c.visible = visible.isEmpty() || visible == QLatin1String("1")
        || visible.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    c.tabOrder = numberOf(row, "SIRALAMA").value_or(0);
    return c;
}

QVariant textValue(const QString &s)
{
    // An empty text is bound as a NULL of string type, not as an empty string.
    return s.isEmpty() ? QVariant(QVariant::String) : QVariant(s);
}

QVariant numberValue(const std::optional<int> &n)
{
    // An unset number is bound as a NULL of integer type.
    return n ? QVariant(*n) : QVariant(QVariant::Int);
}

QString deleteStatement(const QString &formName)
{
    return QStringLiteral("DELETE FROM FORMDETAY WHERE FORMADI=") + SqlQuote(formName);
}

}   // namespace

bool ReadDesignRows(const QString &formName, QVector<DesignedControl> *controls)
{
    // The list is emptied first, so every false return leaves it empty.
    controls->clear();
    TFSDM *dm = TFSDM::instance();
    if (!dm || !dm->DB) {
        ShowError(QStringLiteral("Connection not defined."));
        return false;
    }
    std::unique_ptr<TDDSet> rows;
    if (!OpenNewQuery(rows,
                      QStringLiteral("SELECT * FROM FORMDETAY WHERE FORMDETAY.FORMADI = ") + SqlQuote(formName)
                          + QStringLiteral(" ORDER BY FORMDETAYID")))
        return rows && rows->Active();   // open and empty: a form without a design
    // The rows come in FORMDETAYID order, as the statement asks.
    for (rows->First(); !rows->Eof(); rows->Next())
        controls->append(controlOf(*rows));
    return true;
}

bool HasDesignRows(const QString &formName)
{
    // Any count above zero means the form has a design.
    return SqlLookup(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY WHERE FORMADI=") + SqlQuote(formName)).toInt() > 0;
}

QString DesignRowsTable()
{
    return QStringLiteral("FORMDETAY");
}

QString DesignRowsFilter(const QString &formName)
{
    return QStringLiteral("FORMADI=") + SqlQuote(formName);
}

bool DeleteDesignRows(const QString &formName)
{
    TFSDM *dm = TFSDM::instance();
    // The preset text is what gets reported when there is no data module; a failing Execute
    // replaces it with the database's reason.
    QString error = QStringLiteral("No connection");
    if (dm && dm->DB->Execute(deleteStatement(formName), &error))
        return true;
    ReportError(error);
    return false;
}

bool DeleteDesignedFields(const QString &formName)
{
    // A form without stored controls returns true before the password is asked, so nothing is
    // prompted.
    if (!HasDesignRows(formName))
        return true;
    if (!MayChangeStoredCode())
        return false;
    // The audit is written only after the rows are really gone.
    if (!DeleteDesignRows(formName))
        return false;
    AuditStoredCodeChange(DesignRowsTable(), formName, QStringLiteral("SIL"),
                          QStringLiteral("Tasarlanan alanlar silindi"));
    return true;
}

bool ReplaceDesignRows(const QString &formName, const QVector<DesignedControl> &controls, QString *error)
{
    // The error is cleared so that a refusal by MayChangeStoredCode comes back as false with an
    // empty error, as the header promises.
    error->clear();
    TFSDM *dm = TFSDM::instance();
    if (!dm || !dm->DB) {
        *error = QStringLiteral("No connection");
        return false;
    }
    if (!MayChangeStoredCode())
        return false;   // the refusal has been shown
    TKorvaneDB &db = *dm->DB;
    // The old rows go only when every new one is stored.
    const bool own = !db.InTransaction();
    if (own && !db.BeginTrans(error))
        return false;
    const QString insert = QStringLiteral(
        "INSERT INTO FORMDETAY (FORMADI, OBJEADI, CLASSNAME, PARENT, CAPTION, TABLOADI, ALANADI, ALANTIPI, "
        "ALANUZUNLUK, ALANETIKETI, ETIKETUZAKLIGI, SECIMLISTESI, LTABLOSQL, LLISTEALANI, LKEYALANI, LVERIKAYNAGI, "
        "SAHIBI, SOL, UST, GENISLIK, YUKSEKLIK, GORUNUR, SIRALAMA) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Each insert runs only while ok holds, so the first failing statement stops the loop.
    bool ok = db.Execute(deleteStatement(formName), error);
    for (int i = 0; ok && i < controls.size(); ++i) {
        const DesignedControl &c = controls.at(i);
        // 23 values in the column order of the statement; left, top and tab order are always
        // numbers, and visible is stored as 1 or 0.
        ok = db.ExecuteBound(insert,
                             {formName,
                              textValue(c.name),
                              textValue(c.className),
                              textValue(c.parent),
                              textValue(c.caption),
                              textValue(c.dataSource),
                              textValue(c.field),
                              textValue(c.fieldType),
                              numberValue(c.fieldLength),
                              textValue(c.fieldLabel),
                              numberValue(c.labelDistance),
                              textValue(c.items),
                              textValue(c.lookupSql),
                              textValue(c.lookupListFields),
                              textValue(c.lookupKeyField),
                              textValue(c.lookupSource),
                              textValue(c.owner),
                              c.left,
                              c.top,
                              numberValue(c.width),
                              numberValue(c.height),
                              c.visible ? 1 : 0,
                              c.tabOrder},
                             error);
    }
    if (!ok) {
        // Rolling back brings the deleted rows back.
        if (own)
            db.RollbackTrans();
        return false;
    }
    if (own && !db.CommitTrans(error)) {
        db.RollbackTrans();
        return false;
    }
    // The audit text carries the count, e.g. "Tasarım kaydedildi: 5 alan" for five controls.
    AuditStoredCodeChange(DesignRowsTable(), formName, QStringLiteral("YENILE"),
                          QStringLiteral("Tasarım kaydedildi: %1 alan").arg(controls.size()));
    return true;
}
