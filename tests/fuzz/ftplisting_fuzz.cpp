// Folder listings from an FTP server (any bytes; the first picks the machine listing or "ls -l"):
// reading never fails, and no entry comes back that a caller could take for the folder itself, its
// parent or a second line: no empty name, no ".", "..", line break or NUL, no size below -1.
#include "fuzzsupport.h"

#include "core/net/ftplisting.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const FtpListingFormat format = (data[0] & 1) ? FtpListingFormat::Mlsd : FtpListingFormat::List;
    const QByteArray listing = FuzzBytes(data + 1, size - 1);
    for (const FtpEntry &e : parseFtpListing(listing, format)) {
        const QString shown = QString::fromLatin1(e.name.toUtf8().toPercentEncoding());
        FUZZ_CHECK(!e.name.isEmpty(), shown);
        FUZZ_CHECK(e.name != QLatin1String(".") && e.name != QLatin1String(".."), shown);
        FUZZ_CHECK(!e.name.contains(QLatin1Char('\n')) && !e.name.contains(QLatin1Char('\r')), shown);
        FUZZ_CHECK(!e.name.contains(QChar(0)), shown);
        FUZZ_CHECK(e.size >= -1, shown);
    }
    return 0;
}
