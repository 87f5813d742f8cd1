#include "auditlog.h"
#include "runvalues.h"
#include "sqlroutines.h"
#include "tfsdm.h"
#include "dialogs/userdialogs.h"
#include "util/clock.h"
#include "util/systemnames.h"

void WriteLog(const QString &table, const QString &recordKey, const QString &operation, const QString &change)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return;
    QString text = change;
    text.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    const QString user = User().userCode.left(5) + QLatin1Char('(') + SystemNames::computerName().left(8) + QLatin1Char(')');
    const QString sql = QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK) VALUES  (")
                        + SqlDate(Clock::today()) + QLatin1Char(',') + SqlQuote(TimeText(Clock::now().time()))
                        + QLatin1Char(',') + SqlQuote(table) + QLatin1Char(',') + SqlQuote(user) + QLatin1Char(',')
                        + SqlQuote(operation.left(25)) + QLatin1Char(',') + SqlQuote(recordKey) + QLatin1Char(',')
                        + SqlQuote(text.left(100)) + QLatin1Char(')');
    QString error;
    if (!dm->DB->Execute(sql, &error))
        Dialogs().showMessage(error);
}
