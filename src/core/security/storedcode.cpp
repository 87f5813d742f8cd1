/*
 * Guards changes of stored code. TouchesStoredCode decides from a table name and the changed
 * columns whether a change reaches FSCRIPT, SCRIPTEVENTS, KOMUT or any FORMDETAY row.
 * MayChangeStoredCode checks sign-in, then the level, then the system password, stopping at the
 * first refusal, and AuditStoredCodeChange writes the log row.
 */
#include "core/security/storedcode.h"
#include "core/security/passwords.h"
#include "core/security/rights.h"
#include "core/security/signin.h"

#include "core/datamodule/auditlog.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"

bool TouchesStoredCode(const QString &table, const QStringList &columns)
{
    // "[dbo].[FORMLAR]" is FORMLAR too.
    QString t = table.trimmed().toUpper();
    t.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    // Without a dot lastIndexOf gives -1, so mid(0) keeps the whole name; "dbo.TDMENU" becomes
    // TDMENU.
    t = t.mid(t.lastIndexOf(QLatin1Char('.')) + 1);
    if (t == QLatin1String("FORMDETAY"))
        return true;
    for (const QString &c : columns) {
        const QString column = c.trimmed().toUpper();
        if ((t == QLatin1String("FORMLAR")
             && (column == QLatin1String("FSCRIPT") || column == QLatin1String("SCRIPTEVENTS")))
            || (t == QLatin1String("TDMENU") && column == QLatin1String("KOMUT")))
            return true;
    }
    return false;
}

bool MayChangeStoredCode()
{
    if (!RequireSignedIn())
        return false;
    // The level is only checked while the rights system is on; the system password is asked either
    // way.
    if (RightsSystemActive() && User().rightsLevel < StoredCodeLevel) {
        ShowInfo(QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
        return false;
    }
    return AskSystemPassword();
}

void AuditStoredCodeChange(const QString &table, const QString &recordKey, const QString &operation,
                           const QString &change)
{
    WriteLog(table, recordKey.left(25), operation, change);
}
