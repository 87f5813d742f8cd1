/*
 * Reads and writes CONFIG rows of the running program on the main connection, keyed by program
 * name, section and key. StoreSetting is the single write path: it reads the old value, replaces
 * the row and inserts the audit row built by settingAuditRow, all in one transaction that it opens
 * only when none is running, then clears the parameter cache. ChangeSystemPassword and
 * SetRightsSystemActive ask RightsChangeRefusal first and then write through StoreSetting, while
 * SystemPasswordNotice reads through ReadParam.
 */
#include "core/security/systemsettings.h"
#include "core/security/rightsadmin.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/auditlog.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/secretsettings.h"
#include "core/datamodule/tfsdm.h"
#include "core/services/translate.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const char kSystemSection[] = "Sistem";
const char kSystemPasswordKey[] = "Sistem Şifresi";
const char kRightsSection[] = "Yetkilendirme";
const char kRightsSwitchKey[] = "Güvenlik Sistemi Devrede";
// VALUESTR's width.
constexpr int kMaxValueLength = 200;

// The section and key names hold non-ASCII letters, so the UTF-8 literals are converted here.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Only this function sets the error to "Veri tabanı açık değil", when there is no data module or
// no DB.
TKorvaneDB *mainConnection(QString *error)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm || !dm->DB) {
        if (error)
            *error = QStringLiteral("Veri tabanı açık değil");
        return nullptr;
    }
    return dm->DB;
}

// The audit row of a setting's change, as the dataset writes one for a CONFIG row.
AuditRow settingAuditRow(const QString &section, const QString &key, QString before, QString after)
{
    // Both values are masked before they reach the change text or the content, so a secret
    // setting's plain value never goes into LOG.
    if (IsSecretSettingKey(key)) {
        before = MaskedSecret(before);
        after = MaskedSecret(after);
    }
    AuditRow row;
    row.operation = QStringLiteral("YENILE");
    row.table = QStringLiteral("CONFIG");
    row.recordKey = key.left(25);
    // Cut to 100 characters; e.g. switching rights on gives "BP : VALUESTR:0->1 / ".
    row.change =
        (QStringLiteral("BP : VALUESTR:") + before + QStringLiteral("->") + after + QStringLiteral(" / ")).left(100);
    // Each content line pads the field name to 12 characters, e.g. "KEYNAME     : " plus the
    // encoded value and a CR.
    const auto line = [](const char *name, const QString &value) {
        return QString::fromLatin1(name).leftJustified(12, QLatin1Char(' ')) + QStringLiteral(": ")
            + EncodeAuditValue(value) + QLatin1Char('\r');
    };
    row.content = line("PROGNAME", Run().programName) + line("SECTIONSTR", section) + line("KEYNAME", key)
        + line("VALUESTR", before == after ? after : before + QStringLiteral("\t--> ") + after);
    return row;
}

// False both when the query fails (error set) and when there is no row (error untouched); callers
// tell the two apart by the error text.
bool lookUp(TKorvaneDB &db, const QString &section, const QString &key, QString *value, QString *error)
{
    QSqlQuery q(db.database());
    q.prepare(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME=? AND SECTIONSTR=? AND KEYNAME=?"));
    q.addBindValue(Run().programName);
    q.addBindValue(section);
    q.addBindValue(key);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (!q.next())
        return false;
    if (value)
        *value = q.value(0).toString();
    return true;
}

}   // namespace

bool ReadStoredSetting(const QString &section, const QString &key, QString *value)
{
    TKorvaneDB *db = mainConnection(nullptr);
    return db && lookUp(*db, section, key, value, nullptr);
}

bool StoreSetting(const QString &section, const QString &key, const QString &value, QString *error)
{
    TKorvaneDB *db = mainConnection(error);
    if (!db)
        return false;
    if (value.size() > kMaxValueLength) {
        if (error)
            *error = Translate(QStringLiteral("Değer en çok 200 karakter olabilir"));
        return false;
    }
    // Inside the caller's transaction this joins it and leaves commit and rollback to the caller,
    // so a failure here rolls nothing back itself.
    const bool own = !db->InTransaction();
    if (own && !db->BeginTrans()) {
        if (error)
            *error = QStringLiteral("işlem başlatılamadı");
        return false;
    }
    QString before;
    QString failure;
    // The result is ignored: a missing row leaves before empty and the change is logged as
    // "->value"; only a query error, noted in failure, stops the write.
    lookUp(*db, section, key, &before, &failure);
    const QString prog = Run().programName;
    // Delete and insert replace any existing row; the chain stops at the first failed statement
    // with its text in failure. The audit row names the connection's eUserCode when set, else the
    // signed-in user.
    const bool stored = failure.isEmpty() && db->Execute(ParamStatements::remove(prog, section, key), &failure)
        && db->Execute(ParamStatements::write(prog, section, key, value), &failure)
        && db->Execute(AuditInsertStatement(settingAuditRow(section, key, before, value), *db,
                                            db->eUserCode.isEmpty() ? User().userCode : db->eUserCode),
                       &failure);
    // A failed commit is rolled back as well.
    if (!stored || (own && !db->CommitTrans())) {
        if (own)
            db->RollbackTrans();
        if (error)
            *error = failure.isEmpty() ? QStringLiteral("ayar kaydedilemedi") : failure;
        return false;
    }
    // Every cached value goes: the next read sees the stored one.
    ClearParameterCache();
    return true;
}

bool ChangeSystemPassword(const QString &oldPassword, const QString &newPassword, const QString &repeated,
                          QString *error)
{
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The refusal is checked before the old password is compared.
    if (const QString refusal = RightsChangeRefusal(); !refusal.isEmpty())
        return refuse(refusal);
    QString stored;
    // With no stored row, stored stays empty, so the old password must be empty: the first
    // password is set with an empty old one.
    ReadStoredSetting(text(kSystemSection), text(kSystemPasswordKey), &stored);
    if (oldPassword != stored)
        return refuse(Translate(QStringLiteral("Eski sistem şifresi yanlış")));
    if (newPassword != repeated)
        return refuse(Translate(QStringLiteral("Yeni şifre ile tekrarı aynı değil")));
    return StoreSetting(text(kSystemSection), text(kSystemPasswordKey), newPassword, error);
}

bool SetRightsSystemActive(bool on, QString *error)
{
    if (const QString refusal = RightsChangeRefusal(); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    return StoreSetting(text(kRightsSection), text(kRightsSwitchKey), on ? QStringLiteral("1") : QStringLiteral("0"),
                        error);
}

QString SystemPasswordNotice()
{
    // Empty as soon as the setting holds any non-empty value.
    if (!ReadParam(text(kSystemSection), text(kSystemPasswordKey), QString()).isEmpty())
        return QString();
    return Translate(QStringLiteral("Sistem şifresi boş: Ayarlar menüsünden bir sistem şifresi veriniz"));
}
