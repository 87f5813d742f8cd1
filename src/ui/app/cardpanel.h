#pragma once
#include "core/cards/cardoperations.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The console's upper panel: the card buttons, the reservation status boxes, the OTO/MANUAL pages,
// the rack switch and the card options. It shows the current guest and builds the write request;
// the console runs the card operations.
class CardPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CardPanel(QWidget *parent = nullptr);

    QPushButton *SpeedButton1 = nullptr;   // "Kart Yaz"
    QPushButton *SpeedButton2 = nullptr;   // "Kart Oku"
    QPushButton *SpeedButton3 = nullptr;   // "Kart Sil"
    QGroupBox *GBDurum = nullptr;   // "Rezervasyon Durumu"
    QCheckBox *cbRez = nullptr;   // "Rezervasyonlar"
    QCheckBox *cbCin = nullptr;   // "Konaklayanlar"
    QTabWidget *PCKartYaz = nullptr;
    QWidget *tbMisafir = nullptr;   // "OTO"
    QWidget *tb2 = nullptr;   // "MANUAL"
    QLabel *lblGuest = nullptr;   // room, name, arrival, departure, "/" and the guest number
    QLineEdit *edtKartNo = nullptr;   // card number, masked, read-only
    QPushButton *cxButton1 = nullptr;   // "Kart No Sil"
    QLineEdit *edtOdano = nullptr;
    QDateTimeEdit *dtCin = nullptr;
    QDateTimeEdit *dtCout = nullptr;
    QCheckBox *cbRack = nullptr;   // "Rack Halinde"
    QGroupBox *GBSecenekler = nullptr;   // "Seçenekler"
    QCheckBox *cbDeadBolt = nullptr;
    QCheckBox *cbPublicDoor = nullptr;
    QComboBox *cbDai = nullptr;   // "Öncelik", 0 … 10
    QCheckBox *cbMaster = nullptr;   // hidden, no effect
    QCheckBox *cbKlima = nullptr;   // hidden, no effect

    // Shows the focused guest on the "OTO" page (name and dates as the list shows them).
    void showGuest(const GuestRow &guest, const QString &name, const QDateTime &arrival);
    GuestRow guest() const { return m_guest; }
    // The request for "Kart Yaz" from the page shown and the options.
    CardWriteRequest request() const;

signals:
    void writeCard();
    void readCard();
    void eraseCard();
    void clearCardNumber();
    void statusChanged();   // a status box changed
    void rackChanged(bool rack);

private:
    void PCKartYazChange(int index);
    GuestRow m_guest;
};
