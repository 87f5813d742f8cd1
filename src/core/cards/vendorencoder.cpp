#include "vendorencoder.h"

#include <QFile>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A library file this process may load: a regular file of this user or root that no one else can
// change. Anyone who can write CONFIG could otherwise make every station run their code.
bool trustedFile(const QString &path, QString *why)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        *why = QStringLiteral("dosya bulunamadı");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = QStringLiteral("bir dosya değil");
        return false;
    }
    if (st.st_uid != 0 && st.st_uid != ::getuid()) {
        *why = QStringLiteral("dosya başka bir kullanıcıya ait");
        return false;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        *why = QStringLiteral("dosyaya başkaları da yazabiliyor");
        return false;
    }
    return true;
}
} // namespace

VendorEncoderLibrary::~VendorEncoderLibrary()
{
    if (m_handle)
        ::dlclose(m_handle);
}

std::unique_ptr<VendorEncoderLibrary> VendorEncoderLibrary::load(const QString &path, QString *error)
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return std::unique_ptr<VendorEncoderLibrary>();
    };
    QString why;
    if (!trustedFile(path, &why))
        return fail(QStringLiteral("Encoder kütüphanesi yüklenemedi: ") + path + QStringLiteral(" (") + why
                    + QLatin1Char(')'));
    ::dlerror();
    void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *detail = ::dlerror();
        return fail(QStringLiteral("Encoder kütüphanesi yüklenemedi: ") + path + QStringLiteral(" (")
                    + QString::fromLocal8Bit(detail ? detail : "dlopen") + QLatin1Char(')'));
    }
    std::unique_ptr<VendorEncoderLibrary> lib(new VendorEncoderLibrary());
    lib->m_handle = handle;
    lib->m_path = path;
    QString missing;
    const auto resolve = [&](const char *symbol) -> void * {
        void *p = ::dlsym(handle, symbol);
        if (!p && missing.isEmpty())
            missing = QString::fromLatin1(symbol);
        return p;
    };
    lib->m_initializeUsb = reinterpret_cast<InitializeUsbFn>(resolve("initializeUSB"));
    lib->m_readCard = reinterpret_cast<ReadCardFn>(resolve("ReadCard"));
    lib->m_guestCard = reinterpret_cast<GuestCardFn>(resolve("GuestCard"));
    lib->m_cardErase = reinterpret_cast<CardEraseFn>(resolve("CardErase"));
    lib->m_buzzer = reinterpret_cast<BuzzerFn>(resolve("Buzzer"));
    lib->m_lockNumber = reinterpret_cast<DecoderFn>(resolve("GetGuestLockNoByCardDataStr"));
    lib->m_expiry = reinterpret_cast<DecoderFn>(resolve("GetGuestETimeByCardDataStr"));
    if (!missing.isEmpty())
        return fail(QStringLiteral("Encoder kütüphanesinde ") + missing + QStringLiteral(" fonksiyonu bulunamadı: ") + path);
    return lib;
}

std::int32_t VendorEncoderLibrary::initializeUSB(std::uint8_t device) { return m_initializeUsb(device); }

std::int32_t VendorEncoderLibrary::ReadCard(std::uint8_t device, char *cardData) { return m_readCard(device, cardData); }

std::int32_t VendorEncoderLibrary::GuestCard(std::uint8_t device, std::int32_t coId, std::uint8_t cardNumber,
                                             std::int32_t priority, std::uint8_t deadBolt, std::uint8_t publicDoor,
                                             const char *startTime, const char *endTime, const char *lockNumber,
                                             char *cardDataOut)
{
    return m_guestCard(device, coId, cardNumber, priority, deadBolt, publicDoor, startTime, endTime, lockNumber,
                       cardDataOut);
}

std::int32_t VendorEncoderLibrary::CardErase(std::uint8_t device, std::int32_t coId, char *cardDataOut)
{
    return m_cardErase(device, coId, cardDataOut);
}

void VendorEncoderLibrary::Buzzer(std::uint8_t device, std::int32_t duration) { m_buzzer(device, duration); }

std::int16_t VendorEncoderLibrary::GetGuestLockNoByCardDataStr(std::int32_t coId, const char *cardData, char *lockNumberOut)
{
    return m_lockNumber(coId, cardData, lockNumberOut);
}

std::int16_t VendorEncoderLibrary::GetGuestETimeByCardDataStr(std::int32_t coId, const char *cardData, char *expiryOut)
{
    return m_expiry(coId, cardData, expiryOut);
}
