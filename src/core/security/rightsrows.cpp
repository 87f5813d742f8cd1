#include "rightsrows.h"
#include "rights.h"

#include "database/tkorvanedb.h"
#include "datamodule/paramstore.h"
#include "datamodule/sqlroutines.h"
#include "datamodule/tfsdm.h"
#include "dataset/tddset.h"
#include "dialogs/userdialogs.h"
#include "translation/translate.h"
#include "util/programfolder.h"

#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

const QString rightColumns = QStringLiteral("LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,DETAY,RAPOR");

// Runs "work" in one transaction of the main connection; rolled back when it fails.
RightsRowsResult inTransaction(const std::function<bool(QSqlDatabase &, RightsRowsResult &)> &work)
{
    RightsRowsResult result;
    TFSDM *dm = TFSDM::instance();
    TKorvaneDB *db = dm ? dm->DB : nullptr;
    QSqlDatabase sql = db ? db->database(&result.error) : QSqlDatabase();
    if (!sql.isOpen()) {
        result.ok = false;
        return result;
    }
    const bool own = !db->InTransaction();
    if (own && !db->BeginTrans()) {
        result.ok = false;
        result.error = QStringLiteral("işlem başlatılamadı");
        return result;
    }
    if (work(sql, result) && (!own || db->CommitTrans()))
        return result;
    if (own)
        db->RollbackTrans();
    result.ok = false;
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

}   // namespace

RightsRowsResult AddMissingRightsRows(const QString &form, bool groups)
{
    return inTransaction([&](QSqlDatabase &db, RightsRowsResult &result) {
        // NOT EXISTS: one NULL code in USERD would make NOT IN add nothing at all.
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO USERD (KODU,FORM,") + rightColumns
                  + QStringLiteral(") SELECT U.KODU, :form, 1,1,1,1,1,1,1,1,1 FROM [USER] U WHERE ")
                  + (groups ? QStringLiteral("U.YGRUBU<>0") : QStringLiteral("(U.YGRUBU=0 OR U.YGRUBU IS NULL)"))
                  + QStringLiteral(" AND U.KODU IS NOT NULL AND U.KODU<>'' AND NOT EXISTS (SELECT 1 FROM USERD D "
                                   "WHERE D.KODU=U.KODU AND D.FORM=:form2)"));
        q.bindValue(QStringLiteral(":form"), form);
        q.bindValue(QStringLiteral(":form2"), form);
        if (!run(q, result))
            return false;
        result.added = q.numRowsAffected();
        return true;
    });
}

RightsRowsResult AddAllModules(const QString &groupCode, int groupLevel)
{
    QFile file(ProgramFolder::resolve(QStringLiteral("Users.Cfg")));
    if (!file.open(QIODevice::ReadOnly)) {
        RightsRowsResult missing;
        missing.ok = false;
        missing.error = Translate(
            QStringLiteral("Modül Tanımlama Dosyası Users.Cfg Bulunamıyor, Çalışma Parametrelerinden Form Adı "
                           "Kaydet Modunu Aktif hale getiriniz."));
        return missing;
    }
    QStringList forms;
    QSet<QString> seen;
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
    return inTransaction([&](QSqlDatabase &db, RightsRowsResult &result) {
        QSqlQuery exists(db), insert(db);
        exists.prepare(QStringLiteral("SELECT 1 FROM USERD WHERE KODU=:kodu AND FORM=:form"));
        insert.prepare(
            QStringLiteral("INSERT INTO USERD (KODU,FORM,") + rightColumns
            + QStringLiteral(") VALUES (:kodu,:form,:liste,:ekle,:yenile,:sil,:sec,:cogalt,:yazdir,:detay,:rapor)"));
        const auto add = [&](const QString &form, const QVariantList &rights) {
            insert.bindValue(QStringLiteral(":kodu"), groupCode);
            insert.bindValue(QStringLiteral(":form"), form);
            const QStringList names = rightColumns.toLower().split(QLatin1Char(','));
            for (int i = 0; i < names.size(); ++i)
                insert.bindValue(QLatin1Char(':') + names.at(i), rights.at(i));
            if (insert.exec())
                ++result.added;
            else
                ++result.skipped;
        };
        for (const QString &form : qAsConst(forms)) {
            exists.bindValue(QStringLiteral(":kodu"), groupCode);
            exists.bindValue(QStringLiteral(":form"), form);
            if (!run(exists, result))
                return false;
            const bool has = exists.next();
            exists.finish();
            if (has)
                continue;
            QVariantList rights;
            if (prefill)
                rights = {
                    int(groupLevel > 0), int(groupLevel > 1), int(groupLevel > 2), int(groupLevel > 3), 1, 1, 1, 1, 1};
            else
                for (int i = 0; i < 9; ++i)
                    rights << QVariant();
            add(form, rights);
            add(form + QStringLiteral(" Menu"), {1, 1, 1, 1, 1, 1, 1, 1, 1});
        }
        return true;
    });
}

bool SetAllRights(qint64 userdId, bool granted, QString *error)
{
    const RightsRowsResult r = inTransaction([&](QSqlDatabase &db, RightsRowsResult &result) {
        QSqlQuery q(db);
        QStringList sets;
        for (const QString &c : rightColumns.split(QLatin1Char(',')))
            sets << c + QStringLiteral("=:v");
        q.prepare(QStringLiteral("UPDATE USERD SET ") + sets.join(QLatin1Char(','))
                  + QStringLiteral(" WHERE USERDID=:id"));
        q.bindValue(QStringLiteral(":v"), granted ? 1 : 0);
        q.bindValue(QStringLiteral(":id"), userdId);
        return run(q, result);
    });
    if (!r.ok && error)
        *error = r.error;
    return r.ok;
}

bool DeleteUserWithRights(TDDSet &users, QString *error)
{
    const QString userCode = users.AsString(QStringLiteral("KODU"));
    if (!ConfirmUserDelete(error))
        return false;
    const RightsRowsResult r = inTransaction([&](QSqlDatabase &db, RightsRowsResult &result) {
        QSqlQuery rights(db);
        rights.prepare(QStringLiteral("DELETE FROM USERD WHERE KODU=:kodu"));
        rights.bindValue(QStringLiteral(":kodu"), userCode);
        if (!run(rights, result))
            return false;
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
    return page != 0 ? CanEdit(code, form) : CanList(code, form);
}
