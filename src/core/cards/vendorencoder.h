#pragma once
#include "core/cards/encoderlibrary.h"

// The vendor's encoder library, loaded with dlopen and used through its seven symbols.
class VendorEncoderLibrary : public EncoderLibrary
{
public:
    ~VendorEncoderLibrary() override;

    // Loads the library at "path" and resolves every symbol. Null with a message naming the library
    // (and the missing symbol) when it cannot be used. The file must belong to this user or to root
    // and be writable by no one else: the path comes from a setting in the shared database.
    static std::unique_ptr<VendorEncoderLibrary> load(const QString &path, QString *error);

    QString path() const { return m_path; }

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
    VendorEncoderLibrary() = default;

    using InitializeUsbFn = std::int32_t (*)(std::uint8_t);
    using ReadCardFn = std::int32_t (*)(std::uint8_t, char *);
    using GuestCardFn = std::int32_t (*)(std::uint8_t, std::int32_t, std::uint8_t, std::int32_t, std::uint8_t,
                                         std::uint8_t, const char *, const char *, const char *, char *);
    using CardEraseFn = std::int32_t (*)(std::uint8_t, std::int32_t, char *);
    using BuzzerFn = void (*)(std::uint8_t, std::int32_t);
    using DecoderFn = std::int16_t (*)(std::int32_t, const char *, char *);

    void *m_handle = nullptr;
    QString m_path;
    InitializeUsbFn m_initializeUsb = nullptr;
    ReadCardFn m_readCard = nullptr;
    GuestCardFn m_guestCard = nullptr;
    CardEraseFn m_cardErase = nullptr;
    BuzzerFn m_buzzer = nullptr;
    DecoderFn m_lockNumber = nullptr;
    DecoderFn m_expiry = nullptr;
};
