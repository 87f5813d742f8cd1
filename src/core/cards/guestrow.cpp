/*
 * Reads one guest's row of the console's guest list. OpenGuestRow reopens a dataset on
 * VWFO_REZKISI limited to one reservation guest, and GuestRowOf copies the current row's columns
 * by name. Every column GuestRowOf reads must stay in GuestListColumns.
 */
#include "core/cards/guestrow.h"
#include "core/database/sqldialect.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"

QString GuestListColumns()
{
    // The server computes CITARIHI2 (arrival date less one day) and SAAT (its own time less 30
    // minutes) when the list opens.
    return QStringLiteral("KNO,MID,ADI,ODANO,CITARIHI,COUTTARIHI,CISAATI,COSAATI,MKARTNO,SIRA,"
                          "DATEADD(DAY,-1,CITARIHI) AS CITARIHI2,DATEADD(MINUTE,-30,GETDATE()) AS SAAT,ANAHTAR");
}

GuestRow GuestRowOf(TDDSet &list)
{
    GuestRow row;
    // At the end of the dataset the row keeps its defaults: not present, KNO 0, empty MKARTNO.
    if (list.Eof())
        return row;
    row.present = true;
    row.KNO = list.FieldByName(QStringLiteral("KNO")).toLongLong();
    row.SIRA = list.FieldByName(QStringLiteral("SIRA")).toLongLong();
    row.ODANO = list.FieldByName(QStringLiteral("ODANO")).toString();
    row.ADI = list.FieldByName(QStringLiteral("ADI")).toString();
    row.CISAATI = ParseSqlDateTime(list.FieldByName(QStringLiteral("CISAATI")));
    row.COUTTARIHI = ParseSqlDateTime(list.FieldByName(QStringLiteral("COUTTARIHI")));
    row.COSAATI = ParseSqlDateTime(list.FieldByName(QStringLiteral("COSAATI")));
    row.SAAT = ParseSqlDateTime(list.FieldByName(QStringLiteral("SAAT")));
    row.MKARTNO = list.FieldByName(QStringLiteral("MKARTNO")).toString();
    row.ANAHTAR = list.FieldByName(QStringLiteral("ANAHTAR")).toInt();
    return row;
}

GuestRow OpenGuestRow(TDDSet &list, qint64 kno, qint64 sira)
{
    list.Close();
    list.CommandText.clear();
    list.eTableName = QStringLiteral("VWFO_REZKISI");
    list.eColumns = GuestListColumns();
    // For kno 42 and sira 2 the filter reads "KNO=42 AND SIRA=2".
    list.eFilter = QStringLiteral("KNO=") + QString::number(kno) + QStringLiteral(" AND SIRA=") + QString::number(sira);
    list.eOrder = QStringLiteral("DURUM DESC,ODANO");
    QString error;
    // A failed open is reported and gives a row that is not present.
    if (!list.Open(&error)) {
        ReportError(error);
        return GuestRow();
    }
    return GuestRowOf(list);
}
