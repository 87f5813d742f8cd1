#pragma once
#include "core/net/ftplisting.h"
#include "core/net/neterror.h"
#include "core/net/netoptions.h"

#include <QString>
#include <functional>
#include <memory>

struct FtpServer {
    QString host;
    int port = 21;
    QString user;
    QString password;   // handed to libcurl only: never logged, never in a message
    // FTPS: the control and data connections are encrypted after AUTH TLS; a server that cannot do it
    // fails the session instead of talking in the clear.
    bool tls = false;
};

struct FtpListResult {
    NetError error;
    QList<FtpEntry> entries;
    bool ok() const { return error.ok(); }
};

class CurlTransfer;

// A session with one FTP server: it logs in at the first request and keeps the connection for the
// next ones; transfers are passive and binary. Remote paths are relative to the folder the login
// lands in, with "/" between folders; a leading "/" starts at the server's root. Each call waits for
// its end on the caller's thread.
class FtpSession
{
public:
    FtpSession(const FtpServer &server, const NetOptions &options);
    ~FtpSession();

    // Logs in (or checks the open connection): a wrong password shows before any transfer.
    NetError connect();

    // Downloads into a temporary file beside localPath that takes localPath's name only once the whole
    // file is there: a failed or cancelled download leaves localPath as it was and no temporary file.
    // beforeReplace runs just before the rename (to keep a backup of the old file); answering false
    // with a reason keeps the old file and fails the download.
    NetError download(const QString &remotePath, const QString &localPath,
                      const ProgressFunction &progress = ProgressFunction(),
                      const std::function<bool(QString *why)> &beforeReplace = std::function<bool(QString *)>());

    // Uploads under remotePath + ".part", making missing remote folders, and renames it to remotePath
    // once complete; a failed upload leaves remotePath as it was. With keepOldAs (a name in the same
    // folder), a file already at remotePath is renamed to it first; that it was there is not needed.
    NetError upload(const QString &localPath, const QString &remotePath, const QString &keepOldAs = QString(),
                    const ProgressFunction &progress = ProgressFunction());

    // The files and subfolders of a remote folder (the machine listing, or "ls -l" where the server
    // has none). The names are the server's: see FtpEntry.
    FtpListResult list(const QString &remoteFolder);

    NetError rename(const QString &from, const QString &to);

    // "host:port", for messages.
    QString server() const;

private:
    bool remoteUrl(const QString &path, bool folder, QByteArray *url, NetError *error) const;
    void prepare(const ProgressFunction &progress, bool upload);
    QString fromLoginFolder(const QString &path) const;

    FtpServer m_server;
    NetOptions m_options;
    std::unique_ptr<CurlTransfer> m_curl;
    QByteArray m_base;   // "ftp://host:port"
    QString m_hostError;
    QString m_entryPath;   // where the login landed, once known
    bool m_mlsd = true;   // the server understands the machine listing, as far as we know
};
