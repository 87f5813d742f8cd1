/*
 * Builds, for a card just written for one guest, the statements that take its number away from
 * every other REZKISI row holding it, each followed by an audit insert when a user is signed in.
 * The statements are returned, not run: keyStatements puts them into the list that writeGuestCard
 * executes inside its transaction.
 */
#include "core/cards/cardholders.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/auditlog.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"

static bool namesOneCard(const QString &cardNumber)
{
    // Trimming makes a number of blanks count as empty, and FFFFFFFF is matched in any case.
    const QString number = cardNumber.trimmed();
    return !number.isEmpty() && number.compare(QLatin1String("FFFFFFFF"), Qt::CaseInsensitive) != 0;
}

QStringList ReleaseCardStatements(TKorvaneDB &db, const QString &cardNumber, qint64 kno, qint64 sira)
{
    QStringList statements;
    if (!namesOneCard(cardNumber))
        return statements;
    const QString card = SqlQuote(cardNumber);
    TDDSet holders(&db);
    holders.eTableName = QStringLiteral("REZKISI");
    // The guest who now holds the card is left out: for KNO 12, SIRA 2 the filter reads NOT
    // (KNO=12 AND SIRA=2).
    holders.eFilter = QStringLiteral("MKARTNO=") + card + QStringLiteral(" AND NOT (KNO=") + QString::number(kno)
        + QStringLiteral(" AND SIRA=") + QString::number(sira) + QLatin1Char(')');
    holders.eOrder = QStringLiteral("KNO,SIRA");
    QString error;
    // If the holders cannot be read, the error is shown and nothing is released.
    if (!holders.Open(&error)) {
        ReportError(error);
        return statements;
    }
    const int mkartno = holders.FieldIndex(QStringLiteral("MKARTNO"));
    for (holders.First(); !holders.Eof(); holders.Next()) {
        // A row whose number changed meanwhile keeps its new one.
        statements << QStringLiteral("UPDATE REZKISI SET MKARTNO=") + SqlQuote(QString())
                + QStringLiteral(" WHERE KNO=") + holders.FieldByName(QStringLiteral("KNO")).toString()
                + QStringLiteral(" AND SIRA=") + holders.FieldByName(QStringLiteral("SIRA")).toString()
                + QStringLiteral(" AND MKARTNO=") + card;
        // The audit row is composed from an edit that is then cancelled, so the dataset itself
        // writes nothing. Rows are skipped when no user code is set or when Edit fails.
        if (db.eUserCode.isEmpty() || !holders.Edit())
            continue;
        holders.setFieldValue(mkartno, QString());
        const AuditRow row = ComposeAuditRow(holders, AuditKind::Edit);
        holders.Cancel();
        statements << AuditInsertStatement(row, db, db.eUserCode);
    }
    return statements;
}
