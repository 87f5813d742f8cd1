/*
 * Rules for changing users, groups and rights rows. The signed-in user needs level 5, and may not
 * store or remove a user or group whose effective level (its own or its group's, whichever is
 * higher) exceeds their own. RightsWriteGuard applies these rules when a dataset writes USER or
 * USERD. It checks the stored values on updates and deletes, and the new values on updates and
 * inserts.
 */
#include "core/security/rightsadmin.h"
#include "core/security/rights.h"

#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"
#include "core/services/translate.h"

int RightsAdministrationLevel()
{
    return 5;
}

QString RightsChangeRefusal()
{
    // Checked before the level, so a session with nobody signed in gets the sign-in message.
    if (User().userCode.isEmpty())
        return Translate(QStringLiteral("Önce Sisteme Giriş Yapınız !"));
    if (User().rightsLevel < RightsAdministrationLevel())
        return Translate(QStringLiteral("Yetki Seviyeniz 4 ten büyük olmalıdır"));
    return QString();
}

QString UserLevelRefusal(int level)
{
    // An equal level passes. For example, level 6 against an own level of 5 is refused with " (6 >
    // 5)".
    if (level <= User().rightsLevel)
        return QString();
    return Translate(QStringLiteral("Kendi yetki seviyenizden yüksek bir kullanıcı veya grup değiştirilemez"))
        + QStringLiteral(" (%1 > %2)").arg(level).arg(User().rightsLevel);
}

int UserRowLevel(const QVariant &ownLevel, const QString &groupCode)
{
    int level = ownLevel.toInt();
    // For example, own level 3 in a group stored at 5 gives 5; a blank group keeps the own level.
    if (!groupCode.trimmed().isEmpty())
        level = qMax(level,
                     SqlLookup(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU=") + SqlQuote(groupCode.trimmed()))
                         .toInt());
    return level;
}

int DefaultNewUserLevel()
{
    const int level = NewUserRightsLevel();
    // While someone is signed in, the default is capped at their level; a level 5 administrator
    // gets 5, not 7.
    return User().userCode.isEmpty() ? level : qMin(level, User().rightsLevel);
}

namespace {
// The level of the row as stored (old) or as it is about to be stored.
int rowLevel(TDDSet &ds, bool old)
{
    const auto value = [&](const char *field) {
        const int i = ds.FieldIndex(QLatin1String(field));
        // A missing field gives an invalid QVariant, which toInt turns into level 0.
        return i < 0 ? QVariant() : old ? ds.fieldOldValue(i) : ds.fieldValue(i);
    };
    return UserRowLevel(value("YETKISI"), value("GRUBU").toString());
}
}   // namespace

bool RightsWriteGuard::allowChange(TDDSet &ds, AuditKind kind, QString *why)
{
    // Only the part after the last dot is compared, so "dbo.USER" matches; any other table passes
    // unchecked.
    const QString table = ds.UpdateTableName().section(QLatin1Char('.'), -1);
    const bool users = table.compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0;
    if (!users && table.compare(QLatin1String("USERD"), Qt::CaseInsensitive) != 0)
        return true;
    QString refusal = RightsChangeRefusal();
    // A more powerful account is neither changed nor removed, and none is made.
    if (refusal.isEmpty() && users && kind != AuditKind::Insert)
        refusal = UserLevelRefusal(rowLevel(ds, true));
    if (refusal.isEmpty() && users && kind != AuditKind::Delete)
        refusal = UserLevelRefusal(rowLevel(ds, false));
    if (why)
        *why = refusal;
    return refusal.isEmpty();
}
