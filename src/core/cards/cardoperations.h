#pragma once
#include "core/cards/encoderlibrary.h"
#include "core/cards/guestrow.h"
#include "core/cards/keyjournal.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// What the console's card write takes from its controls.
struct CardWriteRequest {
    enum class Page { Oto, Manual };
    Page page = Page::Oto;
    GuestRow guest;   // the current guest row (page "OTO")
    QString manualRoom;   // edtOdano (page "MANUAL")
    QDateTime manualStart;   // dtCin
    QDateTime manualEnd;   // dtCout
    bool deadBolt = false;   // cbDeadBolt
    bool publicDoor = false;   // cbPublicDoor
    int priority = 5;   // index of the cbDai entry, -1 when none is selected
};

// A time as the encoder takes it: YYMMDDHHMM.
QString CardTimeText(const QDateTime &value);
// A typed YYMMDDHHMM (years 2000-2099); invalid when it is not one.
QDateTime ParseCardTime(const QString &text);

// What an operation tells the list of guests showing it: nothing, read the shown rows again (a card
// read), or read the list again (a card written, a card number cleared).
enum class GuestListAfter { Keep, Refresh, Reopen };

// The result of a card operation: whether it did its work, and what the guest list must do now.
struct CardOutcome {
    CardOutcome(bool done = false, GuestListAfter after = GuestListAfter::Keep) : ok(done), list(after) {}
    bool ok;
    GuestListAfter list;
    explicit operator bool() const { return ok; }
};

// The card operations of the key-card console, on the encoder library. The console binds its buttons
// and menu items to them; kartbasctl and the tests call them directly. Messages go through the dialog
// interface; SQL through the data module's routines.
class CardOperations
{
public:
    static constexpr std::uint8_t DeviceNumber = 1;
    // The lock number column's width: a longer lock number cannot be a lock of this hotel.
    static constexpr int LockNumberWidth = 10;

    // The encoder named by the settings. When it cannot be loaded the station goes on without one and
    // every card operation shows why.
    CardOperations();
    // A given encoder; a null one acts as an encoder that could not be loaded, with that message.
    explicit CardOperations(std::unique_ptr<EncoderLibrary> library, const QString &libraryError = QString());
    ~CardOperations();
    CardOperations(const CardOperations &) = delete;
    CardOperations &operator=(const CardOperations &) = delete;

    EncoderLibrary *library() const { return m_library.get(); }
    QString libraryError() const { return m_libraryError; }
    bool ready() const { return m_ready; }
    std::int32_t coId() const { return m_coId; }
    // The card data text of the last read.
    QByteArray cardData() const { return m_cardData; }

    void InitializeEncoder();
    // True when a valid card lies on the encoder; its data is then in cardData().
    bool ReadValidCard();
    // The CoID carried by the card read last (0 for a card numbered FFFFFFFF); nothing, with the
    // conversion error, when its CoID fields are not hexadecimal.
    std::optional<std::int32_t> CardCompanyId(QString *error = nullptr) const;

    // The console's first showing: encoder initialised, CoID settled. False when no valid card lay on
    // the encoder or its CoID could not be read.
    bool startupCheck();
    // "Kart Yaz". True when the card was written (and the key recorded).
    CardOutcome writeGuestCard(const CardWriteRequest &request);
    // "Kart Oku". True when both decoders read the card.
    CardOutcome readCardDetails();
    // "Kart Sil". True when the card was erased.
    bool eraseCard();
    // "Yetkilendirme Kartını Oku": stores the card's CoID as "SomKart CoID" (the CoID in use changes
    // at the next initialisation).
    bool readAuthorisationCard();
    // "Kart No Sil": empties the guest's card number. True when it was cleared or there was none.
    CardOutcome clearCardNumber(const GuestRow &guest);

    // The database side of a card write.
    struct LockLookup {
        bool defined = false;   // the room has a lock room row with a lock-room number
        QString lockNumber;
    };
    // The lock room of a room number (capital "S" letters removed before the look-up).
    LockLookup lookupLock(const QString &room) const;
    // The statements that record the key written on a card: ANAHTARLOG, and for page "OTO" the guest's
    // card number and the reservation's key count.
    QStringList keyStatements(const CardWriteRequest &request, const QString &cardNumber) const;
    // The journal of keys (Actions/KayitsizAnahtarlar.log in the home, see KeyJournal).
    static QString unrecordedKeysFile();
    // Records the keys of the journal (at start and after each write); true when none is left. A journal
    // that cannot be read is left as it is (the error log says why).
    bool recordJournalledKeys();

private:
    KeyJournalEntry journalEntry(const CardWriteRequest &request, const QString &cardNumber,
                                 const QStringList &statements) const;
    std::unique_ptr<EncoderLibrary> m_library;
    QString m_libraryError;
    bool m_ready = false;
    std::int32_t m_coId = 0;
    QByteArray m_cardData;
};
