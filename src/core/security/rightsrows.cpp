/*
 * Bulk writes of USERD rights rows: missing rows for one form, rows for every form listed in
 * Users.Cfg, all rights of one row, and a user deleted together with its rights. Each write runs
 * inside inTransaction, which first demands the rights-administration level. It then opens, or
 * joins, a transaction on the data module's main connection. Rows change only through a TDDSet
 * opened on USERD with a filter; plain queries only read which rows already exist.
 */
#include "core/security/rightsrows.h"
#include "core/security/rights.h"
#include "core/security/rightsadmin.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/dialogs/userdialogs.h"
#include "core/services/translate.h"
#include "core/util/programfolder.h"

#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The order in which appendRow and SetAllRights write the rights. DETAY comes before RAPOR here,
// so every rights list passed to appendRow follows this order.
const QStringList rightColumns = {QStringLiteral("LISTE"),  QStringLiteral("EKLE"),  QStringLiteral("YENILE"),
                                  QStringLiteral("SIL"),    QStringLiteral("SEC"),   QStringLiteral("COGALT"),
                                  QStringLiteral("YAZDIR"), QStringLiteral("DETAY"), QStringLiteral("RAPOR")};

RightsRowsResult refused(const QString &why)
{
    RightsRowsResult result;
    result.ok = false;
    result.error = why;
    return result;
}

// Runs "work" in one transaction of the main connection, for a rights administrator only; rolled
// back when it fails.
RightsRowsResult inTransaction(const std::function<bool(TKorvaneDB &, RightsRowsResult &)> &work)
{
    if (const QString refusal = RightsChangeRefusal(); !refusal.isEmpty())
        return refused(refusal);
    RightsRowsResult result;
    TFSDM *dm = TFSDM::instance();
    TKorvaneDB *db = dm ? dm->DB : nullptr;
    QSqlDatabase sql = db ? db->database(&result.error) : QSqlDatabase();
    if (!sql.isOpen()) {
        result.ok = false;
        return result;
    }
    // When a transaction is already running, the work joins it: this function commits or rolls
    // back nothing, and the caller that began it decides.
    const bool own = !db->InTransaction();
    if (own && !db->BeginTrans())
        return refused(QStringLiteral("işlem başlatılamadı"));
    // A failure in the work or in the commit both lead to the rollback path below.
    if (work(*db, result) && (!own || db->CommitTrans()))
        return result;
    if (own)
        db->RollbackTrans();
    result.ok = false;
    // added is reset so a failed run reports no additions.
    result.added = 0;
    if (result.error.isEmpty())
        result.error = QStringLiteral("değişiklik kaydedilemedi");
    return result;
}

bool run(QSqlQuery &q, RightsRowsResult &result)
{
    if (q.exec())
        return true;
    result.error = q.lastError().text();
    return false;
}

// The rights rows of a condition, written through the dataset: every change passes the connection's
// write guard and leaves its audit row, as an edit in a rights form does. Empty rights stay empty.
bool openRights(TDDSet &rows, const QString &filter, RightsRowsResult &result)
{
    rows.eTableName = QStringLiteral("USERD");
    rows.eFilter = filter;
    rows.eNotSetNumFZero = true;
    return rows.Open(&result.error);
}

bool appendRow(TDDSet &rows, const QString &code, const QString &form, const QVariantList &rights, QString *error)
{
    // Each step runs only if the previous one succeeded. On any failure the pending row is
    // cancelled, so the dataset can take the next append.
    bool ok =
        rows.Append() && rows.SetValue(QStringLiteral("KODU"), code) && rows.SetValue(QStringLiteral("FORM"), form);
    for (int i = 0; ok && i < rightColumns.size(); ++i)
        ok = rows.SetValue(rightColumns.at(i), rights.at(i));
    if (ok && rows.Post())
        return true;
    *error = rows.LastError().isEmpty() ? QStringLiteral("yetki satırı eklenemedi") : rows.LastError();
    rows.Cancel();
    return false;
}

// Every right granted; used for rows added by AddMissingRightsRows and for the " Menu" rows of
// AddAllModules.
const QVariantList allRights = {1, 1, 1, 1, 1, 1, 1, 1, 1};

}   // namespace

RightsRowsResult AddMissingRightsRows(const QString &form, bool groups)
{
    return inTransaction([&](TKorvaneDB &db, RightsRowsResult &result) {
        // NOT EXISTS: one NULL code in USERD would make NOT IN add nothing at all.
        QSqlQuery q(db.database());
        // With groups set, this selects USER rows whose YGRUBU is non-zero; otherwise rows where
        // it is 0 or NULL. Rows with a NULL or empty code are skipped.
        q.prepare(QStringLiteral("SELECT U.KODU FROM [USER] U WHERE ")
                  + (groups ? QStringLiteral("U.YGRUBU<>0") : QStringLiteral("(U.YGRUBU=0 OR U.YGRUBU IS NULL)"))
                  + QStringLiteral(" AND U.KODU IS NOT NULL AND U.KODU<>'' AND NOT EXISTS (SELECT 1 FROM USERD D "
                                   "WHERE D.KODU=U.KODU AND D.FORM=:form) ORDER BY U.KODU"));
        q.bindValue(QStringLiteral(":form"), form);
        if (!run(q, result))
            return false;
        // All codes are read and the query finished before any row is appended.
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        q.finish();
        TDDSet rows(&db);
        // The filter 1=0 opens USERD with no rows, only to append to.
        if (!openRights(rows, QStringLiteral("1=0"), result))
            return false;
        for (const QString &code : qAsConst(codes)) {
            // The first failed append returns false, so inTransaction discards the whole run.
            if (!appendRow(rows, code, form, allRights, &result.error))
                return false;
            ++result.added;
        }
        return true;
    });
}

RightsRowsResult AddAllModules(const QString &groupCode, int groupLevel)
{
    QFile file(ProgramFolder::resolve(QStringLiteral("Users.Cfg")));
    if (!file.open(QIODevice::ReadOnly))
        return refused(Translate(
            QStringLiteral("Modül Tanımlama Dosyası Users.Cfg Bulunamıyor, Çalışma Parametrelerinden Form Adı "
                           "Kaydet Modunu Aktif hale getiriniz.")));
    QStringList forms;
    QSet<QString> seen;
    // Names are deduplicated case-insensitively, keeping the first spelling; blank lines are
    // dropped.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString form = line.trimmed();
        if (!form.isEmpty() && !seen.contains(form.toLower())) {
            seen.insert(form.toLower());
            forms << form;
        }
    }
    const bool prefill = ReadParam(QStringLiteral("Yetkilendirme"),
                                   QStringLiteral("Hakların Sil haric hepsi TRUE gelsin"), QStringLiteral("1"))
        == QLatin1String("1");
    return inTransaction([&](TKorvaneDB &db, RightsRowsResult &result) {
        QSqlQuery exists(db.database());
        exists.prepare(QStringLiteral("SELECT 1 FROM USERD WHERE KODU=:kodu AND FORM=:form"));
        TDDSet rows(&db);
        if (!openRights(rows, QStringLiteral("1=0"), result))
            return false;
        // A failed append counts as skipped and its error is dropped, so the loop goes on with the
        // next form.
        const auto add = [&](const QString &form, const QVariantList &rights) {
            QString ignored;
            if (appendRow(rows, groupCode, form, rights, &ignored))
                ++result.added;
            else
                ++result.skipped;
        };
        for (const QString &form : qAsConst(forms)) {
            exists.bindValue(QStringLiteral(":kodu"), groupCode);
            exists.bindValue(QStringLiteral(":form"), form);
            if (!run(exists, result))
                return false;
            // A form the group already has a row for is skipped entirely, " Menu" row included.
            const bool has = exists.next();
            exists.finish();
            if (has)
                continue;
            QVariantList rights;
            // With prefill, the first four rights follow the level: groupLevel 2 gives LISTE 1,
            // EKLE 1, YENILE 0, SIL 0, and the other five rights 1. Without prefill, all nine stay
            // NULL.
            if (prefill)
                rights = {
                    int(groupLevel > 0), int(groupLevel > 1), int(groupLevel > 2), int(groupLevel > 3), 1, 1, 1, 1, 1};
            else
                for (int i = 0; i < 9; ++i)
                    rights << QVariant();
            add(form, rights);
            add(form + QStringLiteral(" Menu"), allRights);
        }
        return true;
    });
}

bool SetAllRights(qint64 userdId, bool granted, QString *error)
{
    const RightsRowsResult r = inTransaction([&](TKorvaneDB &db, RightsRowsResult &result) {
        TDDSet row(&db);
        if (!openRights(row, QStringLiteral("USERDID=") + QString::number(userdId), result))
            return false;
        // A USERDID with no row counts as success, with nothing changed.
        if (row.IsEmpty())
            return true;
        bool ok = row.Edit();
        for (int i = 0; ok && i < rightColumns.size(); ++i)
            ok = row.SetValue(rightColumns.at(i), granted ? 1 : 0);
        if (ok && row.Post())
            return true;
        result.error = row.LastError();
        row.Cancel();
        return false;
    });
    if (!r.ok && error)
        *error = r.error;
    return r.ok;
}

bool DeleteUserWithRights(TDDSet &users, QString *error)
{
    const QString userCode = users.AsString(QStringLiteral("KODU"));
    // Refused before the question: a user who may not do it is not asked whether to.
    QString refusal = RightsChangeRefusal();
    // Uses the row's effective level, so a user in a group above the caller's level is refused as
    // well.
    if (refusal.isEmpty())
        refusal = UserLevelRefusal(
            UserRowLevel(users.FieldByName(QStringLiteral("YETKISI")), users.AsString(QStringLiteral("GRUBU"))));
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    if (!ConfirmUserDelete(error))
        return false;
    const RightsRowsResult r = inTransaction([&](TKorvaneDB &db, RightsRowsResult &result) {
        TDDSet rights(&db);
        if (!openRights(rights, QStringLiteral("KODU=") + SqlQuote(userCode), result))
            return false;
        // Each pass deletes the first remaining row until the filtered dataset is empty; a failed
        // delete stops the work.
        while (!rights.IsEmpty()) {
            rights.First();
            if (!rights.Delete()) {
                result.error = rights.LastError();
                return false;
            }
        }
        // The user row is deleted last, in the same transaction, so if it fails the rights rows
        // deleted above are rolled back when inTransaction owns the transaction.
        if (users.Delete())
            return true;
        result.error = users.LastError();
        return false;
    });
    if (!r.ok && error)
        *error = r.error;
    return r.ok;
}

bool CanOpenAsDialog(const QString &code, const QString &form, int page)
{
    if (!RightsSystemActive())
        return true;
    // Page 0 needs the list right and any other page the edit right; with the rights system off,
    // every page opens.
    return page != 0 ? CanEdit(code, form) : CanList(code, form);
}
