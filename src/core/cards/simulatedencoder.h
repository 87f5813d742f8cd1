#pragma once
#include "core/cards/encoderlibrary.h"
#include "core/cards/simulatedcard.h"

#include <QString>

// The simulated encoder, the station's default. Its reader is a folder (the home's "Encoder/"):
//
//   Card.txt    the card on the reader: the file's bytes are the card's data text exactly as
//               ReadCard returns it (a final line break is ignored). No file: no card.
//   Serial.txt  the last serial handed to a new blank card (decimal), so serials repeat exactly
//               from one fresh reader to the next.
//   Buzzer.log  one line per buzzer call: the time and the duration.
//
// A reader folder that does not exist yet is made by initializeUSB with a blank card of
// SimulatedCard::DefaultHotelCoId on it, as a new encoder comes with a card to start with.
// Cards follow the layout of SimulatedCard. Results:
//   ReadCard, GuestCard, CardErase: 0 done; 1 no card on the reader; 2 card of another hotel;
//     3 not a guest or blank card; 4 bad argument (time not YYMMDDHHMM, lock number over 16
//     characters); 5 unreadable card.
//   the two decoders: 0 done; 1 invalid card data; 2 card of another hotel; 3 blank or
//     authorisation card; 4 unknown card type; 5 (lock number only) no lock number on the card.
//   initializeUSB: 0, or 1 when the reader's folder cannot be made.
class SimulatedEncoder : public EncoderLibrary
{
public:
    // The card file is read only when it is a plain file of at most this size.
    static constexpr qint64 MaxCardFileSize = 4096;
    enum Result { Done = 0, NoCard = 1, OtherHotel = 2, NotGuestCard = 3, BadArgument = 4, Unreadable = 5 };
    enum DecoderResult {
        Decoded = 0,
        InvalidData = 1,
        DecoderOtherHotel = 2,
        NotGuest = 3,
        UnknownType = 4,
        NoLockNumber = 5
    };

    // folder: the reader's folder, with or without a trailing "/".
    explicit SimulatedEncoder(const QString &folder);
    // The home's reader folder.
    static QString defaultFolder();

    QString folder() const { return m_folder; }
    QString cardFile() const;

    bool hasCard() const;
    // The card's data as stored (may be anything a test or a person placed there).
    QByteArray cardData() const;
    bool placeCard(const QByteArray &data, QString *error = nullptr);
    bool removeCard();
    // The serial for a new blank card: 00000001, 00000002, … per reader. Empty, with the reason, when the
    // serial file is no plain file of a sane size or cannot be written.
    QByteArray nextSerial(QString *error = nullptr);
    // Buzzer calls of this object, and the reader's log of all of them.
    int buzzCount() const { return m_buzzes; }
    QStringList buzzerLog() const;

    std::int32_t initializeUSB(std::uint8_t device) override;
    std::int32_t ReadCard(std::uint8_t device, char *cardData) override;
    std::int32_t GuestCard(std::uint8_t device, std::int32_t coId, std::uint8_t cardNumber, std::int32_t priority,
                           std::uint8_t deadBolt, std::uint8_t publicDoor, const char *startTime, const char *endTime,
                           const char *lockNumber, char *cardDataOut) override;
    std::int32_t CardErase(std::uint8_t device, std::int32_t coId, char *cardDataOut) override;
    void Buzzer(std::uint8_t device, std::int32_t duration) override;
    std::int16_t GetGuestLockNoByCardDataStr(std::int32_t coId, const char *cardData, char *lockNumberOut) override;
    std::int16_t GetGuestETimeByCardDataStr(std::int32_t coId, const char *cardData, char *expiryOut) override;

private:
    // The card on the reader for a write: Done with the card, or the result to return.
    Result cardForWrite(std::int32_t coId, SimulatedCard *card) const;
    std::int16_t decode(std::int32_t coId, const char *cardData, SimulatedCard *card) const;

    QString m_folder;
    int m_buzzes = 0;
};
