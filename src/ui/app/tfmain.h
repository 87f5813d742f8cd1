#pragma once
#include "ui/stdforms/tfstddev.h"

#include "core/cards/cardoperations.h"
#include "core/console/guestlist.h"
#include "core/console/reservationrequests.h"
#include "core/services/services.h"

class FormTabHost;
class SqlTraceView;

#include <functional>
#include <memory>

class CardPanel;
class QLabel;
class QMenu;
class QTimer;
class QPlainTextEdit;
class FormTabHost;

// The guest card console, the station's main window ("FMain", "Korvane Kapı Kart Bas"): the guests of
// reservations and in-house stays, the card operations on the selected guest, the station's
// settings, the lock room table and the key log, and the reservation requests of other programs.
class TFMain : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFMain(QWidget *parent = nullptr);
    ~TFMain() override;

    CardPanel *Cards = nullptr;
    QPlainTextEdit *mmoSQL = nullptr;   // the SQL trace of high rights levels
    QMenu *mnuAyarlar = nullptr;   // "Ayarlar"
    QAction *almaParametreleri1 = nullptr, *BilgisayarParametreleri1 = nullptr, *YetkilendirmeKartnOku1 = nullptr,
            *KaleKilitOdaNo1 = nullptr, *AnahtarLogKayt1 = nullptr, *KullaniciTanimlari1 = nullptr,
            *SistemSifresi1 = nullptr, *GuvenlikSistemi1 = nullptr;
    FormTabHost *PCForms = nullptr;   // the switcher of forms opened without waiting
    QLabel *lblSistemSifresi = nullptr;   // the status line's notice while the system password is empty

    CardOperations &cardOperations() { return *m_cards; }
    // Replaces the encoder (tests, or a vendor library chosen by the settings).
    void setCardOperations(std::unique_ptr<CardOperations> operations);

    // The sign-in of the first showing; true when a user signed in. The default shows TFLogin.
    std::function<bool()> signIn;
    // Ends the program when the sign-in is cancelled.
    std::function<void()> endProgram;

    // Listens for reservation requests of this home; false when another station listens (this one
    // then takes the requests over when that one ends).
    bool listenForRequests(QString *error = nullptr);
    // A request to show reservation n: the in-house box follows its status, the list reopens, the
    // window comes to the front and the first guest row of the reservation is selected.
    void showReservation(qint64 reservationNumber);
    // A request of another program: shown at once, or, while a question or message of the console is
    // open, kept and shown when it has closed (in the order received).
    void requestReservation(qint64 reservationNumber);
    // Requests waiting for the console's question or message to close.
    int waitingRequests() const { return m_waitingRequests.size(); }

    // The guest row the card operations act on: the row the operator sees selected, in the table or
    // the rack view; not present when no row is selected.
    GuestRow currentGuest();
    // True when the sign-in of the first showing was cancelled: the program ends, nothing may run.
    bool endRequested() const { return m_endRequested; }

    // Handlers of the console.
    void SpeedButton1Click();   // "Kart Yaz"
    void SpeedButton2Click();   // "Kart Oku"
    void SpeedButton3Click();   // "Kart Sil"
    void cxButton1Click();   // "Kart No Sil"
    void almaParametreleri1Click();
    void BilgisayarParametreleri1Click();
    void YetkilendirmeKartnOku1Click();
    void KaleKilitOdaNo1Click();
    void AnahtarLogKayt1Click();
    void KullaniciTanimlari1Click();   // "Kullanıcı Tanımları"
    void SistemSifresi1Click();   // "Sistem Şifresi": the old, the new and the repeated password
    void GuvenlikSistemi1Click();   // "Güvenlik Sistemi Devrede": the rights switch, after the system password
    void cbRackClick(bool rack);
    void reopenGuestList();

    void FormCreate() override;
    void tDBGBeforeOpen() override;
    // "Kapa&t" closes the station (after the closing question).
    void KapatExecute() override;
    void ColumnsCreated(DataGrid *grid) override;
    // Every re-query keeps the guest the operator chose, or leaves no guest selected.
    void RefreshList() override;
    // F5: the guest list read again, the chosen guest kept (or none selected when it is gone).
    void AListeyiYenileExecute() override { reopenGuestList(); }

protected:
    void formShow() override;
    // The console is the main window: closing it ends the station, after a question.
    bool FormCloseQuery() override;

private:
    struct GuestKey {
        qint64 kno = 0, sira = 0;
        bool valid = false;
        bool operator==(const GuestKey &o) const { return valid == o.valid && kno == o.kno && sira == o.sira; }
    };
    // The status line says so while the system password is empty.
    void showSystemPasswordNotice();
    void setUpGuestColumns();
    void showCurrentGuest();
    GuestKey selectedKey();
    // Selects the chosen guest's row again after a re-query; no row is selected when it is gone.
    void restoreChosenGuest();
    // Re-reads the list (reopened first when asked) and selects the chosen guest again.
    void requery(bool reopen);
    // What a card operation's outcome asks of the list.
    void followCardOperation(const CardOutcome &outcome);
    std::unique_ptr<CardOperations> m_cards;
    // The console provides the trace memo and the form tabs while it lives.
    std::unique_ptr<ScopedService<SqlTraceView>> m_traceMemo;
    std::unique_ptr<ScopedService<FormTabHost>> m_tabHost;
    ReservationRequestServer m_requests;
    GuestKey m_chosen;
    // A reservation asked for beyond the rows the list reads: the list starts at its place until the
    // status boxes, the grid filter or the order change.
    GuestList::Place m_start;
    QString m_startUserFilter;
    bool m_restoring = false;
    bool m_endRequested = false;

    // While a handler of the console runs (and may ask or tell something) the list must not move
    // under the clerk: requests wait until it has ended.
    class Busy
    {
    public:
        explicit Busy(TFMain *form);
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        TFMain *m_form;
    };
    bool canShowRequests() const;
    void showWaitingRequests();
    int m_busy = 0;
    QList<qint64> m_waitingRequests;
    QTimer *m_requestRetry = nullptr;
};
