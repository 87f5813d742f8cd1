/*
 * Checks parseFtpListing on machine listings and on ls-style listings from Unix and Windows
 * servers. Each case feeds raw bytes and compares the entries it yields after described flattens
 * them to text. The expectations show which lines give no entry: the current and parent folder,
 * links, an empty name, a name holding NUL, totals and other noise. They also show a negative or
 * missing size becoming -1 and names coming back unchecked.
 */
#include "core/net/ftplisting.h"

#include <gtest/gtest.h>

namespace {

// Writes each entry as "dir" or "file", then the name and size, so a whole listing compares as one
// list.
QStringList described(const QByteArray &listing, FtpListingFormat format)
{
    QStringList out;
    for (const FtpEntry &e : parseFtpListing(listing, format))
        out << (e.folder ? "dir " : "file ") + e.name + " " + QString::number(e.size);
    return out;
}

}   // namespace

// What servers send, and what a hostile one might: the names come back as sent (checking them is the
// caller's), "." and "..", links and lines that are no entry are left out.
TEST(FtpListing, ReadsTheListingsServersSend)
{
    // The listing is a QByteArray, so line endings of CRLF or LF and any byte sequences go to the
    // parser as sent.
    const struct {
        const char *what;
        FtpListingFormat format;
        QByteArray listing;
        QStringList expected;
    } cases[] = {
        {"machine listing",
         FtpListingFormat::Mlsd,
         "type=cdir;modify=20240101120000; .\r\n"
         "type=pdir; ..\r\n"
         "modify=20240101120000;perm=radfwMT;size=6;type=file;unique=fe00g; a.txt\r\n"
         "Type=DIR;Size=4096; alt klas\xc3\xb6r\r\n"
         "type=file;size=12; name; with = signs\r\n"
         "type=OS.unix=slink:/etc; link\r\n"
         "size=3; no type\r\n"
         "no-facts-no-blank\r\n",
         {"file a.txt 6", QString::fromUtf8("dir alt klasör 4096"), "file name; with = signs 12", "file no type 3"}},
        {"hostile names are kept for the caller",
         FtpListingFormat::Mlsd,
         QByteArrayLiteral("type=file;size=1; ../../x\n"
                           "type=file;size=1; /tmp/x\n"
                           "type=file;size=1; a\\..\\..\\x\n"
                           "type=file;size=-5; negative\n"
                           "type=file;size=1; with\0nul\n"),
         {"file ../../x 1", "file /tmp/x 1", "file a\\..\\..\\x 1", "file negative -1"}},
        {"ls -l",
         FtpListingFormat::List,
         "total 12\r\n"
         "drwxr-xr-x   2 root     root         4096 Dec 15 00:10 sub\r\n"
         "-rw-r--r--   1 ftp      ftp             6 Jan  1  2024 Rapor  iki  bo\xc5\x9fluk.txt\r\n"
         "-rw-r--r--   1 owner  1234 Mar 05 14:00 no group\r\n"
         "lrwxrwxrwx   1 root     root            4 Dec 15 00:10 link -> sub\r\n"
         "drwxr-xr-x   2 root     root         4096 Dec 15 00:10 .\r\n"
         "drwxr-xr-x   2 root     root         4096 Dec 15 00:10 ..\r\n"
         "-rw-r--r--   1 root     root            6 Dec 15 00:10 \r\n",
         {"dir sub 4096", QString::fromUtf8("file Rapor  iki  boşluk.txt 6"), "file no group 1234"}},
        {"Windows servers",
         FtpListingFormat::List,
         "01-15-24  10:30AM       <DIR>          Raporlar\r\n"
         "01-15-2024  10:30PM                 1234 Rapor 1.txt\r\n"
         "12-31-99  23:59                        0 bos\r\n",
         {"dir Raporlar -1", "file Rapor 1.txt 1234", "file bos 0"}},
        {"a Turkish server's code page",
         FtpListingFormat::List,
         "-rw-r--r-- 1 a b 5 Jan 1 2024 \xde\x75\x62\x65.txt\n",
         {QString::fromUtf8("file Şube.txt 5")}},
        // Found by fuzzing: a name ending in half a UTF-8 letter came back empty.
        {"a name cut off in the middle of a letter",
         FtpListingFormat::Mlsd,
         "type=file;size=1; \xd5\n",
         {QString::fromUtf8("file Õ 1")}},
        {"a byte-order mark",
         FtpListingFormat::Mlsd,
         "type=file;size=1; \xef\xbb\xbf"
         "a\n",
         {QString::fromUtf8("file \ufeffa 1")}},
        {"nothing", FtpListingFormat::List, "", {}},
        {"noise", FtpListingFormat::List, "\n\n\r\nhello world\n-\nd\n226 Transfer complete\n", {}},
    };
    // Labels a failure with the case's description.
    for (const auto &c : cases)
        EXPECT_EQ(described(c.listing, c.format), c.expected) << c.what;
}
