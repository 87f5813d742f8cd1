#pragma once
#include <QString>
#include <cstdint>
#include <memory>

// The door-lock encoder library's seven calls, with the vendor's argument order and widths. Texts are
// NUL-terminated 8-bit strings. Two implementations: a binding to the vendor's shared library and a
// simulated encoder whose card lies in a file under the home.
class EncoderLibrary
{
public:
    // Card data buffers: ReadCard fills one, GuestCard and CardErase write their output into one.
    static constexpr int CardDataSize = 129;
    // The decoders' output buffers (lock number, expiry).
    static constexpr int ShortOutputSize = 17;

    virtual ~EncoderLibrary() = default;

    // 0: the encoder is ready.
    virtual std::int32_t initializeUSB(std::uint8_t device) = 0;
    // 0: a card was read; cardData (CardDataSize characters) holds its data text.
    virtual std::int32_t ReadCard(std::uint8_t device, char *cardData) = 0;
    // 0: the guest card was written. startTime/endTime are 10-digit texts (YYMMDDHHMM).
    virtual std::int32_t GuestCard(std::uint8_t device, std::int32_t coId, std::uint8_t cardNumber,
                                   std::int32_t priority, std::uint8_t deadBolt, std::uint8_t publicDoor,
                                   const char *startTime, const char *endTime, const char *lockNumber,
                                   char *cardDataOut) = 0;
    // 0: the card was erased.
    virtual std::int32_t CardErase(std::uint8_t device, std::int32_t coId, char *cardDataOut) = 0;
    virtual void Buzzer(std::uint8_t device, std::int32_t duration) = 0;
    // 0: lockNumberOut (ShortOutputSize characters) holds the card's lock number.
    virtual std::int16_t GetGuestLockNoByCardDataStr(std::int32_t coId, const char *cardData, char *lockNumberOut) = 0;
    // 0: expiryOut (ShortOutputSize characters) holds YYMMDDHHMM; 1 invalid data; 2 card of another
    // hotel; 3 not a guest card; anything else unrecognised.
    virtual std::int16_t GetGuestETimeByCardDataStr(std::int32_t coId, const char *cardData, char *expiryOut) = 0;
};

// The encoder named by the computer parameter "KapiKart" / "Encoder Kutuphanesi": empty means the
// simulated encoder in the home's "Encoder" folder, anything else the vendor library at that path
// (relative paths are taken from the home). Null with the message when the library cannot be used.
std::unique_ptr<EncoderLibrary> OpenEncoderLibrary(QString *error);

// The text of a NUL-terminated buffer of at most "size" characters (8-bit).
QByteArray BufferText(const char *buffer, int size);
