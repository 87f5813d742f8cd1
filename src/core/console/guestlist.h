#pragma once
#include <QString>

class TDDSet;

// The console's guest list: the view, its columns, order and the status filter of the two boxes.
namespace GuestList {
QString table();   // "VWFO_REZKISI"
QString columns();
QString order();   // reservations before in-house stays, then by room
// Whether an order text is that default order (blanks and letter case aside).
bool isDefaultOrder(const QString &orderText);
// " DURUM IN('Z'[,'R'][,'I']) AND …": 'Z' keeps the list non-empty and matches no row. Not
// statusIndexed: "+DURUM", which keeps SQLite from reading the list through the status index.
QString filter(bool reservations, bool inHouse, bool statusIndexed = true);
// Sets a dataset's properties for the next opening (the order only when it has none).
void configure(TDDSet &dataset, bool reservations, bool inHouse);

// Where a reservation's first guest row stands in a list of the guest view in its default order:
// its status and room. Not found when the list's statement (its filters included) holds no row of
// the reservation. On the embedded database a list can start at the reservation itself; on SQL
// Server at its room, whose rows come in no fixed order, so the reservation is among the first
// searchRows rows.
struct Place {
    bool found = false;
    QString status;
    QString room;
    qint64 reservation = 0;
    bool fromReservation = false;
    int searchRows = 0;
};
Place placeOf(const TDDSet &list, qint64 reservationNumber);
// The condition that starts a list in the default order at a place: the rows of its status from
// the place on, and every row of a later status (in-house stays after reservations, when listed).
QString startFilter(const Place &place, bool inHouseListed);

// The reservation's status for a request: "I" checks "Konaklayanlar".
bool isInHouse(qint64 reservationNumber);
// Why a request to show a reservation is refused: empty when RES has it.
QString requestRefusal(qint64 reservationNumber);

// The parameter form's filters: the station's card and lock settings, and this computer's settings.
QString workingSettingsFilter();
QString computerSettingsFilter();
}   // namespace GuestList
