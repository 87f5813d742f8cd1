/*
 * Describes the user and group list forms, both over the USER table, and fills their pick lists.
 * The two designs differ by the YGRUBU filter: users are rows with YGRUBU null or 0, groups rows
 * with it non-zero. UserLookups owns two read-only datasets, groups and stores, while the branch
 * and language lists use the data module's shared datasets; choicesOf turns any open dataset into
 * key and text pairs. The free functions set defaults of new rows and turn a picked group key back
 * into its code.
 */
#include "core/security/userforms.h"
#include "core/security/rights.h"
#include "core/security/rightsadmin.h"

#include "core/database/sqldialect.h"
#include "core/database/tkorvanedb.h"
#include "core/datamodule/schemaupkeep.h"
#include "core/datamodule/setupdatabase.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"

#include <QSet>

namespace {

// Empty when the dataset is closed or any field is missing; the texts are joined with a space,
// e.g. SUBEKODU "01" and SUBEADI "Merkez" give "01 Merkez".
QVector<LookupChoice> choicesOf(TDDSet &ds, const QString &keyField, const QStringList &textFields)
{
    QVector<LookupChoice> out;
    if (!ds.Active())
        return out;
    const int key = ds.FieldIndex(keyField);
    QVector<int> texts;
    for (const QString &f : textFields)
        texts << ds.FieldIndex(f);
    if (key < 0 || texts.contains(-1))
        return out;
    const int rows = ds.RecordCount();
    for (int r = 0; r < rows; ++r) {
        QStringList parts;
        for (int t : qAsConst(texts))
            parts << ds.ValueAt(r, t).toString();
        out.append({ds.ValueAt(r, key), parts.join(QLatin1Char(' '))});
    }
    return out;
}

}   // namespace

DesignedList UserListDesign()
{
    DesignedList d;
    d.formName = QStringLiteral("FUser");
    d.caption = QStringLiteral("Kullanıcı Tanımları");
    d.table = QStringLiteral("USER");
    // YGRUBU<>0 on the groups form excludes NULL in SQL, so a row with a NULL YGRUBU shows only on
    // the users form.
    d.filter = QStringLiteral("(YGRUBU IS NULL OR YGRUBU=0)");
    d.order = QStringLiteral("KODU");
    d.columns = {{QStringLiteral("KODU"), QStringLiteral("Kodu")},
                 {QStringLiteral("ADI"), QStringLiteral("Adı")},
                 {QStringLiteral("GOREVI"), QStringLiteral("Görevi")},
                 {QStringLiteral("DEPT"), QStringLiteral("Departman")},
                 {QStringLiteral("YETKISI"), QStringLiteral("Yetkisi")},
                 {QStringLiteral("DIL"), QStringLiteral("Dil")},
                 {QStringLiteral("GRUBU"), QStringLiteral("Yetki Grubu")},
                 {QStringLiteral("SKODU"), QStringLiteral("Çalışabildiği Şubeler")},
                 {QStringLiteral("YGRUBU"), QStringLiteral("Grup Kartı")},
                 {QStringLiteral("SUBEID"), QStringLiteral("Varsayılan Şube")}};
    d.withModuleColumns = true;
    return d;
}

DesignedList GroupListDesign()
{
    DesignedList d;
    d.formName = QStringLiteral("FUserGrup");
    d.caption = QStringLiteral("Grup Tanımları");
    d.table = QStringLiteral("USER");
    d.filter = QStringLiteral("YGRUBU<>0");
    d.columns = {{QStringLiteral("KODU"), QStringLiteral("Grup Kodu")},
                 {QStringLiteral("ADI"), QStringLiteral("Grup Adı")},
                 {QStringLiteral("YETKISI"), QStringLiteral("Yetki Seviyesi")},
                 {QStringLiteral("YGRUBU"), QStringLiteral("Yetki Grubudur")}};
    d.withModuleColumns = true;
    return d;
}

QVector<DesignedList> DesignedListsOfTable(const QString &table)
{
    QVector<DesignedList> out;
    // The match ignores case, so "user" returns both designs and any other table none.
    for (const DesignedList &d : {UserListDesign(), GroupListDesign()})
        if (d.table.compare(table, Qt::CaseInsensitive) == 0)
            out << d;
    return out;
}

// Returns, in the given spelling and order, every column outside the fixed set (compared
// upper-case), e.g. KODU, ADI, MUHASEBE give MUHASEBE.
QStringList ModulePermissionColumns(const QStringList &tableColumns)
{
    static const QSet<QString> defined = {
        QStringLiteral("USERID"), QStringLiteral("KODU"),    QStringLiteral("ADI"),     QStringLiteral("GOREVI"),
        QStringLiteral("DEPT"),   QStringLiteral("SIFRESI"), QStringLiteral("YETKISI"), QStringLiteral("DIL"),
        QStringLiteral("GRUBU"),  QStringLiteral("SKODU"),   QStringLiteral("SUBEID"),  QStringLiteral("YGRUBU"),
        QStringLiteral("DEPOID")};
    QStringList out;
    for (const QString &c : tableColumns)
        if (!defined.contains(c.toUpper()))
            out << c;
    return out;
}

// The groups dataset has a fixed statement; the stores dataset gets only its table here and its
// columns on the first filterStores.
UserLookups::UserLookups()
    : m_groups(new TDDSet(nullptr, QStringLiteral("qGrup"))), m_stores(new TDDSet(nullptr, QStringLiteral("tDepo")))
{
    m_groups->eNotClrCT = true;
    m_groups->CommandText = QStringLiteral("SELECT  * FROM [USER] WHERE ( (YGRUBU<>0) ) ORDER BY KODU ");
    m_groups->ReadOnly = true;
    m_stores->eTableName = QStringLiteral("DEPO");
    m_stores->ReadOnly = true;
}

UserLookups::~UserLookups() = default;

// Reopens the groups, then opens the stores unfiltered; false at the first failure.
bool UserLookups::open(QString *error)
{
    m_groups->Close();
    if (!m_groups->Open(error))
        return false;
    return filterStores(QString(), error);
}

bool UserLookups::filterStores(const QString &branchList, QString *error)
{
    m_stores->Close();
    // The columns are decided once: the probe's 1=0 filter reads no rows, only the field list, and
    // ADI is aliased to DEPOADI so storeChoices can always read DEPOADI.
    if (m_stores->eColumns.isEmpty()) {
        // The front office names the store DEPOADI; the embedded database calls it ADI.
        TDDSet probe(nullptr);
        probe.eTableName = QStringLiteral("DEPO");
        probe.eFilter = QStringLiteral("1=0");
        if (!probe.Open(error))
            return false;
        const bool named = probe.FieldIndex(QStringLiteral("DEPOADI")) >= 0;
        probe.Close();
        m_stores->eColumns =
            named ? QStringLiteral("DEPOID, DEPOADI, SUBEID") : QStringLiteral("DEPOID, ADI AS DEPOADI, SUBEID");
    }
    // A blank branch list removes the filter; clearing CommandText lets the dataset build its
    // statement from table, columns and filter.
    m_stores->eFilter = branchList.trimmed().isEmpty() ? QString() : BranchFilter(branchList);
    m_stores->CommandText.clear();
    return m_stores->Open(error);
}

QVector<LookupChoice> UserLookups::groupChoices()
{
    return choicesOf(*m_groups, QStringLiteral("KODU"), {QStringLiteral("KODU")});
}

// A case-insensitive scan of the open groups; empty for an empty or unknown code.
QString UserLookups::groupName(const QString &groupCode)
{
    if (groupCode.isEmpty())
        return QString();
    for (const LookupChoice &c : choicesOf(*m_groups, QStringLiteral("KODU"), {QStringLiteral("ADI")}))
        if (c.key.toString().compare(groupCode, Qt::CaseInsensitive) == 0)
            return c.text;
    return QString();
}

QVector<LookupChoice> UserLookups::storeChoices()
{
    return choicesOf(*m_stores, QStringLiteral("DEPOID"), {QStringLiteral("DEPOADI")});
}

// Uses tSube only when it is already open; OpenBranchDataSet opens it.
QVector<LookupChoice> UserLookups::branchChoices()
{
    TFSDM *dm = TFSDM::instance();
    if (!dm || !dm->tSube->Active())
        return {};
    return choicesOf(*dm->tSube, QStringLiteral("SUBEID"), {QStringLiteral("SUBEKODU"), QStringLiteral("SUBEADI")});
}

// Ids are compared as 64-bit numbers; a null id gives an empty code.
QString UserLookups::branchCode(const QVariant &subeId)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm || !dm->tSube->Active() || subeId.isNull())
        return QString();
    for (const LookupChoice &c : choicesOf(*dm->tSube, QStringLiteral("SUBEID"), {QStringLiteral("SUBEKODU")}))
        if (c.key.toLongLong() == subeId.toLongLong())
            return c.text;
    return QString();
}

QVector<LookupChoice> UserLookups::languageChoices()
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return {};
    TDDSet &lang = *dm->tLangCode;
    // When the dataset is closed and will not open, the setup database is made and one more open
    // is tried; if that fails too, choicesOf returns nothing.
    if (!lang.Active() && !lang.Open()) {
        // A setup database made later than the hotel's: make it, then read again.
        EnsureSetupDatabase();
        lang.Open();
    }
    return choicesOf(lang, QStringLiteral("LANGCODE"), {QStringLiteral("LANGNAME")});
}

bool OpenBranchDataSet(QString *error)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return false;
    TDDSet &branches = *dm->tSube;
    branches.Close();
    if (branches.Open(error))
        return true;
    // When the reopen fails, AddMissingFields is run and the result is whether that left the
    // dataset active.
    AddMissingFields(branches, error);
    return branches.Active();
}

QString UserBranchPickStatement()
{
    TFSDM *dm = TFSDM::instance();
    // Without an open database the SQLite dialect builds the concatenation.
    const SqlDialect &dialect = dm && dm->DB ? dm->DB->dialect() : SqlDialect::forKind(DatabaseKind::SQLite);
    return QStringLiteral("SELECT ")
        + dialect.concat({QStringLiteral("SUBEKODU"), QStringLiteral("' '"), QStringLiteral("SUBEADI")})
        + QStringLiteral(" FROM SUBELER ");
}

void SetNewUserValues(TDDSet &users)
{
    users.SetValue(QStringLiteral("YGRUBU"), false);
    users.SetValue(QStringLiteral("YETKISI"), DefaultNewUserLevel());
}

void SetNewGroupValues(TDDSet &groups)
{
    groups.SetValue(QStringLiteral("YGRUBU"), true);
}

// The key is tried first as a group code, then, if numeric, as a USERID, both restricted to
// groups, so a user's code or id gives an empty result; e.g. "12" that is no group code is looked
// up as USERID 12.
QString PickedGroupCode(const QString &selectedKey)
{
    if (selectedKey.isEmpty())
        return QString();
    const QString code =
        SqlLookup(QStringLiteral("SELECT KODU FROM [USER] WHERE YGRUBU<>0 AND KODU=") + SqlQuote(selectedKey));
    if (!code.isEmpty())
        return code;
    bool number = false;
    const qint64 id = selectedKey.toLongLong(&number);
    if (!number)
        return QString();
    return SqlLookup(QStringLiteral("SELECT KODU FROM [USER] WHERE YGRUBU<>0 AND USERID=") + QString::number(id));
}
