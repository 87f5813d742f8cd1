#include "core/cards/vendorencoder.h"

#include <QFile>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Who may change a file or folder the library is loaded from: only this user or root.
bool trustedOwnerAndMode(const struct stat &st)
{
    return (st.st_uid == 0 || st.st_uid == ::getuid()) && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

// Opens a library file this process may load: a regular file of this user or root that no one else
// can change, in folders no one else can change, found through links once and then held open, so
// that what was checked is what is loaded (a link switched between the check and the load cannot
// bring in another file). Anyone who can write CONFIG could otherwise make every station run their
// code. Returns the open descriptor, or -1 with the reason.
int openTrustedFile(const QString &path, QString *why)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), resolved)) {
        *why = QStringLiteral("dosya bulunamadı");
        return -1;
    }
    // Every folder above it, from the root down.
    QByteArray folder(resolved);
    while (true) {
        const int slash = folder.lastIndexOf('/');
        folder = slash <= 0 ? QByteArray("/") : folder.left(slash);
        struct stat st {};
        // A shared folder with the sticky bit (/tmp) lets nobody replace the entries of others.
        if (::stat(folder.constData(), &st) != 0
            || !(trustedOwnerAndMode(st) || ((st.st_uid == 0) && (st.st_mode & S_ISVTX)))) {
            *why = QStringLiteral("bulunduğu klasörü başkaları da değiştirebiliyor: ") + QString::fromLocal8Bit(folder);
            return -1;
        }
        if (folder == "/")
            break;
    }
    const int fd = ::open(resolved, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *why = QStringLiteral("dosya açılamadı");
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = QStringLiteral("bir dosya değil");
    } else if (st.st_uid != 0 && st.st_uid != ::getuid()) {
        *why = QStringLiteral("dosya başka bir kullanıcıya ait");
    } else if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        *why = QStringLiteral("dosyaya başkaları da yazabiliyor");
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}
}   // namespace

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
    const int fd = openTrustedFile(path, &why);
    if (fd < 0)
        return fail(QStringLiteral("Encoder kütüphanesi yüklenemedi: ") + path + QStringLiteral(" (") + why
                    + QLatin1Char(')'));
    // The checked file itself, by its descriptor.
    ::dlerror();
    void *handle = ::dlopen(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), RTLD_NOW | RTLD_LOCAL);
    ::close(fd);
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
        return fail(QStringLiteral("Encoder kütüphanesinde ") + missing + QStringLiteral(" fonksiyonu bulunamadı: ")
                    + path);
    return lib;
}

std::int32_t VendorEncoderLibrary::initializeUSB(std::uint8_t device)
{
    return m_initializeUsb(device);
}

std::int32_t VendorEncoderLibrary::ReadCard(std::uint8_t device, char *cardData)
{
    return m_readCard(device, cardData);
}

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

void VendorEncoderLibrary::Buzzer(std::uint8_t device, std::int32_t duration)
{
    m_buzzer(device, duration);
}

std::int16_t VendorEncoderLibrary::GetGuestLockNoByCardDataStr(std::int32_t coId, const char *cardData,
                                                               char *lockNumberOut)
{
    return m_lockNumber(coId, cardData, lockNumberOut);
}

std::int16_t VendorEncoderLibrary::GetGuestETimeByCardDataStr(std::int32_t coId, const char *cardData, char *expiryOut)
{
    return m_expiry(coId, cardData, expiryOut);
}
