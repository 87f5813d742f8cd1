#pragma once
#include <QDateTime>
#include <QString>

class TDDSet;

// The columns of the console's current guest row that the card operations read.
struct GuestRow {
    bool present = false;   // false: the guest list has no current row
    qint64 KNO = 0;   // reservation
    qint64 SIRA = 0;   // guest within the reservation
    QString ODANO;
    QString ADI;   // the guest's name, as the list shows it
    QDateTime CISAATI;   // arrival time of day
    QDateTime COUTTARIHI;   // departure date
    QDateTime COSAATI;   // departure time of day
    QDateTime SAAT;   // the server's time less 30 minutes, when the list was opened
    QString MKARTNO;
    int ANAHTAR = 0;   // keys of the reservation
};

// The guest list's columns, as the console's list dataset selects them from VWFO_REZKISI.
QString GuestListColumns();
// The current row of a dataset opened with those columns (not present at its end).
GuestRow GuestRowOf(TDDSet &list);
// Opens "list" on VWFO_REZKISI with the guest list's columns, limited to one guest, and returns that
// guest's row (not present when there is none or the query failed, which is reported).
GuestRow OpenGuestRow(TDDSet &list, qint64 kno, qint64 sira);
