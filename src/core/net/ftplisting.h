#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// One entry of a remote folder.
struct FtpEntry {
    // As the server sent it (UTF-8, or Windows-1254 when it is not UTF-8) and not checked: a hostile
    // server may send "../x", "/etc/x" or a name with "\". Whoever turns it into a path checks it.
    QString name;
    bool folder = false;
    qint64 size = -1;   // -1 when the server did not say
};

enum class FtpListingFormat {
    Mlsd,   // the machine listing: "type=file;size=6; name"
    List,   // what "ls -l" prints, or the DOS form of Windows servers
};

// The files and folders of a listing. The folder itself and its parent (".", ".."), links, devices,
// names with a NUL or a carriage return and lines that are no entry are left out.
QList<FtpEntry> parseFtpListing(const QByteArray &listing, FtpListingFormat format);
