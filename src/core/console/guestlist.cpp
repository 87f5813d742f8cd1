#include "core/console/guestlist.h"

#include "core/cards/guestrow.h"
#include "core/datamodule/runvalues.h"
#include "core/database/tkorvanedb.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/util/systemnames.h"

namespace {
// Whether the list is read through the station's own indexes of the guest view (made with it on the
// embedded database): SQLite seeks the one the list's terms point it to and gives the rows in its
// order. SQL Server's indexes are the front office's, and it gives a room's rows in no fixed order.
bool readsOwnListIndexes(const TKorvaneDB *db)
{
    if (!db)
        return false;
    switch (db->kind()) {
    case DatabaseKind::SqlServer:
        return false;
    case DatabaseKind::SQLite:
        return true;
    }
    Q_UNREACHABLE();
}
}   // namespace

QString GuestList::table()
{
    return QStringLiteral("VWFO_REZKISI");
}

QString GuestList::columns()
{
    return GuestListColumns();
}

QString GuestList::order()
{
    return QStringLiteral("DURUM DESC,ODANO");
}

bool GuestList::isDefaultOrder(const QString &orderText)
{
    const auto plain = [](const QString &text) {
        QString out;
        for (const QChar c : text)
            if (!c.isSpace())
                out += c.toUpper();
        return out;
    };
    return plain(orderText) == plain(order());
}

QString GuestList::filter(bool reservations, bool inHouse, bool statusIndexed)
{
    QString statuses = SqlQuote(QStringLiteral("Z"));
    if (reservations)
        statuses += QLatin1Char(',') + SqlQuote(QStringLiteral("R"));
    if (inHouse)
        statuses += QLatin1Char(',') + SqlQuote(QStringLiteral("I"));
    return (statusIndexed ? QStringLiteral(" DURUM IN(") : QStringLiteral(" +DURUM IN(")) + statuses
        + QStringLiteral(") AND ISNULL(ODANO,'')<>'' AND ( ODA>0 OR (ODA=0 AND SHARENO>0)) ");
}

void GuestList::configure(TDDSet &dataset, bool reservations, bool inHouse)
{
    dataset.eTableName = table();
    dataset.eColumns = columns();
    // The default order; a header sort chosen by the operator stays.
    if (dataset.eOrder.isEmpty())
        dataset.eOrder = order();
    // A header sort on the embedded database reads the list in the sorted column's index; through the
    // status index SQLite would read and sort every listed guest before the first row.
    const TKorvaneDB *db = dataset.Connection();
    if (!db && TFSDM::instance())
        db = TFSDM::instance()->DB;
    const bool sortedByIndex = readsOwnListIndexes(db) && !isDefaultOrder(dataset.eOrder);
    dataset.eFilter = filter(reservations, inHouse, !sortedByIndex);
}

GuestList::Place GuestList::placeOf(const TDDSet &list, qint64 reservationNumber)
{
    Place place;
    // The list's own statement, narrowed to the reservation: the keyed guest index finds it at once.
    TDDSet probe(list.Connection());
    probe.eTableName = list.eTableName;
    probe.eFilterUser = list.eFilterUser;
    probe.eFilterSube = list.eFilterSube;
    probe.eFilterOptions = list.eFilterOptions & ~TDDSet::FilterOptions(TDDSet::foNotUseFilter);
    const QString own = list.eFilterOptions.testFlag(TDDSet::foNotUseFilter) || list.eFilter.trimmed().isEmpty()
        ? QString()
        : QLatin1Char('(') + list.eFilter + QStringLiteral(") AND ");
    probe.eFilter = own + QStringLiteral("KNO=") + QString::number(reservationNumber);
    probe.eColumns = QStringLiteral("DURUM,ODANO");
    probe.eTop = QStringLiteral("1");
    if (!probe.Open() || probe.IsEmpty())
        return place;
    place.status = probe.FieldByName(QStringLiteral("DURUM")).toString();
    place.room = probe.FieldByName(QStringLiteral("ODANO")).toString();
    place.reservation = reservationNumber;
    probe.Close();
    const TKorvaneDB *db = list.Connection();
    if (!db && TFSDM::instance())
        db = TFSDM::instance()->DB;
    if (readsOwnListIndexes(db)) {
        // The embedded database reads a room's rows by reservation number (the list's index ends in
        // it), so the list can start at the reservation itself: its first row is the one asked for.
        place.fromReservation = true;
        place.searchRows = TDDSet::IdleReadRows;
        place.found = true;
        return place;
    }
    // SQL Server gives a room's rows in no fixed order: the reservation is among them.
    probe.eFilter =
        own + QStringLiteral("DURUM=") + SqlQuote(place.status) + QStringLiteral(" AND ODANO=") + SqlQuote(place.room);
    probe.eColumns = QStringLiteral("COUNT(*) AS N");
    probe.eTop.clear();
    if (!probe.Open() || probe.IsEmpty())
        return place;
    place.searchRows = probe.Value(0).toInt();
    place.found = place.searchRows > 0;
    return place;
}

QString GuestList::startFilter(const Place &place, bool inHouseListed)
{
    // Statuses run from the highest down ('R' before 'I'), rooms up. When no listed status follows
    // the place's, the condition is one range of the list's index, which SQLite seeks to; an OR
    // would walk every row before it.
    const QString status = SqlQuote(place.status);
    const QString fromPlace = place.fromReservation
        ? QStringLiteral("DURUM=") + status + QStringLiteral(" AND (ODANO,KNO)>=(") + SqlQuote(place.room)
            + QLatin1Char(',') + QString::number(place.reservation) + QLatin1Char(')')
        : QStringLiteral("DURUM=") + status + QStringLiteral(" AND ODANO>=") + SqlQuote(place.room);
    if (!inHouseListed || place.status <= QLatin1String("I"))
        return QLatin1Char('(') + fromPlace + QLatin1Char(')');
    return QStringLiteral("(DURUM<") + status + QStringLiteral(" OR (") + fromPlace + QStringLiteral("))");
}

bool GuestList::isInHouse(qint64 reservationNumber)
{
    return SqlLookup(QStringLiteral("SELECT DURUM FROM RES WHERE KNO=") + QString::number(reservationNumber))
        == QLatin1String("I");
}

QString GuestList::requestRefusal(qint64 reservationNumber)
{
    const QString number = QString::number(reservationNumber);
    if (SqlLookup(QStringLiteral("SELECT COUNT(*) FROM RES WHERE KNO=") + number).toInt() > 0)
        return QString();
    return QStringLiteral("reservation %1 was not found").arg(number);
}

QString GuestList::workingSettingsFilter()
{
    return QStringLiteral("(SECTIONSTR LIKE ") + SqlQuote(QStringLiteral("%KaleKilit%"))
        + QStringLiteral(" OR SECTIONSTR LIKE ") + SqlQuote(QStringLiteral("%KapiKart%"))
        + QStringLiteral(" OR  KEYNAME='Manuel Kart Sifresi') AND PROGNAME=") + SqlQuote(Run().programName);
}

QString GuestList::computerSettingsFilter()
{
    // This computer's rows of the lock system and of the encoder library, stored as "<computer>-<section>".
    const QString computer = SystemNames::computerName() + QLatin1Char('-');
    return QLatin1Char('(') + SqlStartsWith(QStringLiteral("SECTIONSTR"), computer + QStringLiteral("KaleKilit"))
        + QStringLiteral(" OR ") + SqlStartsWith(QStringLiteral("SECTIONSTR"), computer + QStringLiteral("KapiKart"))
        + QStringLiteral(") AND PROGNAME=") + SqlQuote(Run().programName);
}
