/*
 * Implements FtpSession on top of one CurlTransfer that every call reuses. Each public call first
 * checks its remote path with remoteUrl, then calls prepare to reset the handle and set the login,
 * TLS and proxy options, then sets its own options and waits in CurlTransfer::run. State carries
 * from one call to the next: connect records the login folder (m_entryPath) that rename needs, and
 * list records in m_mlsd whether the server refused MLSD. The file callbacks report a local read
 * or write failure through failLocally, so that run fails with the file's message instead of
 * libcurl's.
 */
#include "core/net/ftpsession.h"
#include "core/net/curltransfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <utility>

namespace {

// A line break or NUL in a name would end the FTP command and start another.
bool isSafeFtpText(const QString &text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
}

// Frees the command list when the scope ends, so a list given to libcurl must stay in scope until
// run has returned; curl_slist_append copies each command string.
struct SlistOwner {
    struct curl_slist *list = nullptr;
    ~SlistOwner() { curl_slist_free_all(list); }
    void append(const QString &command) { list = curl_slist_append(list, command.toUtf8().constData()); }
};

// target is the pair built in download. Returning fewer bytes than libcurl handed over makes
// libcurl stop the transfer with a write error.
size_t writeToFile(char *data, size_t size, size_t count, void *target)
{
    auto *out = static_cast<std::pair<QSaveFile *, CurlTransfer *> *>(target);
    const qint64 n = qint64(size * count);
    if (out->first->write(data, n) != n) {
        out->second->failLocally(QStringLiteral("%1 could not be written (%2).")
                                     .arg(QDir::toNativeSeparators(out->first->fileName()), out->first->errorString()));
        return 0;
    }
    return size_t(n);
}

// A return of 0 at the end of the local file tells libcurl the upload is complete;
// CURL_READFUNC_ABORT stops it.
size_t readFromFile(char *data, size_t size, size_t count, void *source)
{
    auto *in = static_cast<std::pair<QFile *, CurlTransfer *> *>(source);
    const qint64 n = in->first->read(data, qint64(size * count));
    if (n < 0) {
        in->second->failLocally(QStringLiteral("%1 could not be read (%2).")
                                    .arg(QDir::toNativeSeparators(in->first->fileName()), in->first->errorString()));
        return CURL_READFUNC_ABORT;
    }
    return size_t(n);
}

}   // namespace

FtpSession::FtpSession(const FtpServer &server, const NetOptions &options)
    : m_server(server), m_options(options), m_curl(new CurlTransfer)
{
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(server.host, QUrl::StrictMode);
    if (server.port > 0 && server.port < 65536)
        url.setPort(server.port);
    // The host is checked first, so a bad host and a bad port together report only the host.
    if (server.host.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty())
        m_hostError = QStringLiteral("\"%1\" is not a server name.").arg(server.host);
    else if (server.port <= 0 || server.port > 65535)
        m_hostError = QStringLiteral("%1 is not a port.").arg(server.port);
    m_base = url.toEncoded();
    // libcurl's messages never hold it, but a password must not show even if one did. A very short
    // one would only scramble the message's words.
    if (server.password.size() >= 4)
        m_curl->addSecret(server.password);
}

FtpSession::~FtpSession() = default;

QString FtpSession::server() const
{
    return serverName(m_server.host, m_server.port);
}

// Each segment is percent-encoded and empty segments are dropped. For example, "a b//c.txt" as a
// file gives m_base + "/a%20b/c.txt", and "/pub" as a folder gives m_base + "/%2Fpub/". An empty
// path is accepted only as a folder, which is the login folder (m_base + "/").
bool FtpSession::remoteUrl(const QString &path, bool folder, QByteArray *url, NetError *error) const
{
    if (!m_hostError.isEmpty()) {
        *error = NetError::failed(NetFailure::InvalidRequest, m_hostError);
        return false;
    }
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool valid = isSafeFtpText(path) && (folder || !parts.isEmpty());
    for (const QString &part : parts)
        valid = valid && part != QLatin1String(".") && part != QLatin1String("..");
    if (!valid) {
        *error = NetError::failed(NetFailure::InvalidRequest, QStringLiteral("\"%1\" is not a remote path.").arg(path));
        return false;
    }
    QByteArray u = m_base + '/';
    // "%2F" first: from the server's root, not from the login folder.
    if (path.startsWith(QLatin1Char('/')))
        u += "%2F";
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            u += '/';
        // Encodes characters such as "#", "?", "%" and blanks, so that a name cannot change how
        // libcurl splits the URL.
        u += QUrl::toPercentEncoding(parts.at(i));
    }
    // The trailing "/" makes libcurl treat the last segment as a folder to change into or list,
    // not as a file.
    if (folder && !parts.isEmpty())
        u += '/';
    *url = u;
    return true;
}

// Must come before every request's own options, because CurlTransfer::prepare forgets all options
// of the previous request. CURLUSESSL_ALL makes libcurl fail rather than continue when the server
// refuses TLS.
void FtpSession::prepare(const ProgressFunction &progress, bool upload)
{
    m_curl->prepare(m_options, "ftp", progress, upload);
    CURL *curl = m_curl->handle();
    // libcurl copies string options, so the temporary UTF-8 bytes may be freed at the end of the
    // statement.
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_server.user.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_server.password.toUtf8().constData());
    if (m_server.tls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // Through a proxy the session stays FTP (a tunnel), not an HTTP request in its place.
    curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
}

// For example, with m_entryPath "/home/u", "in/a.txt" becomes "/home/u/in/a.txt", while "/x" is
// left as it is. Before connect has recorded the login folder, a relative path stays relative.
QString FtpSession::fromLoginFolder(const QString &path) const
{
    if (path.startsWith(QLatin1Char('/')) || m_entryPath.isEmpty())
        return path;
    return m_entryPath.endsWith(QLatin1Char('/')) ? m_entryPath + path : m_entryPath + QLatin1Char('/') + path;
}

// Asks for the login folder with no body. This logs in, or reuses the open connection, without
// transferring anything.
NetError FtpSession::connect()
{
    QByteArray url;
    NetError e;
    if (!remoteUrl(QString(), true, &url, &e))
        return e;
    prepare(ProgressFunction(), false);
    curl_easy_setopt(m_curl->handle(), CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl->handle(), CURLOPT_NOBODY, 1L);
    e = m_curl->run(server());
    if (e.ok()) {
        char *entry = nullptr;
        // The folder the server reported after login. It stays empty if libcurl did not learn it.
        curl_easy_getinfo(m_curl->handle(), CURLINFO_FTP_ENTRY_PATH, &entry);
        m_entryPath = entry ? QString::fromUtf8(entry) : QString();
    }
    return e;
}

// The steps run in this order: transfer, then beforeReplace, then commit. Any failure along the
// way reaches cancelWriting, so the temporary file is dropped and localPath is never replaced.
NetError FtpSession::download(const QString &remotePath, const QString &localPath, const ProgressFunction &progress,
                              const std::function<bool(QString *)> &beforeReplace)
{
    QByteArray url;
    NetError e;
    if (!remoteUrl(remotePath, false, &url, &e))
        return e;
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        return NetError::failed(NetFailure::LocalFile,
                                QStringLiteral("%1 could not be written (%2).")
                                    .arg(QDir::toNativeSeparators(localPath), file.errorString()));
    prepare(progress, false);
    // Lives on this stack frame as the write callback's data. It is valid because run returns
    // before the function does.
    std::pair<QSaveFile *, CurlTransfer *> target(&file, m_curl.get());
    curl_easy_setopt(m_curl->handle(), CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl->handle(), CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(m_curl->handle(), CURLOPT_WRITEDATA, &target);
    qCDebug(lcNet).noquote() << "download" << remotePath << "from" << server();
    e = m_curl->run(server());
    // Replaces libcurl's generic not-found text with one that names the file.
    if (e.failure == NetFailure::NotFound)
        e.message = QStringLiteral("%1 is not on %2.").arg(remotePath, server());
    if (e.ok() && beforeReplace) {
        QString why;
        if (!beforeReplace(&why))
            e = NetError::failed(NetFailure::LocalFile, why);
    }
    if (e.ok() && !file.commit())
        e = NetError::failed(NetFailure::LocalFile,
                             QStringLiteral("%1 could not be written (%2).")
                                 .arg(QDir::toNativeSeparators(localPath), file.errorString()));
    if (!e.ok())
        file.cancelWriting();
    return e;
}

// url is first built from remotePath only to check it, then built again for the ".part" name,
// which is the name actually uploaded. A remotePath ending in "/" gives an empty name and is
// refused. keepOldAs must be a bare name in the same folder; an empty keepOldAs means no backup.
NetError FtpSession::upload(const QString &localPath, const QString &remotePath, const QString &keepOldAs,
                            const ProgressFunction &progress)
{
    QByteArray url;
    NetError e;
    const QString name = remotePath.section(QLatin1Char('/'), -1);
    const QString part = name + QStringLiteral(".part");
    if (!remoteUrl(remotePath, false, &url, &e))
        return e;
    if (name.isEmpty() || !remoteUrl(remotePath + QStringLiteral(".part"), false, &url, &e))
        return NetError::failed(NetFailure::InvalidRequest,
                                QStringLiteral("\"%1\" is not a remote file.").arg(remotePath));
    if (!isSafeFtpText(keepOldAs) || keepOldAs.contains(QLatin1Char('/')) || keepOldAs == QLatin1String(".")
        || keepOldAs == QLatin1String(".."))
        return NetError::failed(NetFailure::InvalidRequest,
                                QStringLiteral("\"%1\" is not a file name.").arg(keepOldAs));
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return NetError::failed(
            NetFailure::LocalFile,
            QStringLiteral("%1 could not be read (%2).").arg(QDir::toNativeSeparators(localPath), file.errorString()));
    prepare(progress, true);
    CURL *curl = m_curl->handle();
    std::pair<QFile *, CurlTransfer *> source(&file, m_curl.get());
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, &source);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    // Missing folders are created with MKD. The change of folder is tried again if MKD fails, for
    // example when the folder already exists.
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    // After the transfer, in the file's folder: the old file aside (when there is one), the new one
    // under its name.
    SlistOwner after;
    // libcurl ignores the failure of a command starting with "*", so a missing old file does not
    // fail the upload. For example, "site/index.html" with keepOldAs "index.old" sends "*RNFR
    // index.html", "*RNTO index.old", "RNFR index.html.part", "RNTO index.html".
    if (!keepOldAs.isEmpty()) {
        after.append(QStringLiteral("*RNFR ") + name);
        after.append(QStringLiteral("*RNTO ") + keepOldAs);
    }
    after.append(QStringLiteral("RNFR ") + part);
    after.append(QStringLiteral("RNTO ") + name);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, after.list);
    qCDebug(lcNet).noquote() << "upload" << remotePath << "to" << server();
    // after is destroyed only once run has returned, so the list libcurl holds stays valid for the
    // whole transfer.
    return m_curl->run(server());
}

// The loop runs at most twice: MLSD first, then LIST once MLSD is refused. m_mlsd stays false
// afterwards, so later calls go straight to LIST.
FtpListResult FtpSession::list(const QString &remoteFolder)
{
    FtpListResult r;
    QByteArray url;
    if (!remoteUrl(remoteFolder, true, &url, &r.error))
        return r;
    for (;;) {
        prepare(ProgressFunction(), false);
        QByteArray listing;
        // This is set again on each pass, because prepare cleared it. A fresh buffer each pass
        // keeps the refused MLSD's output out of the LIST result.
        m_curl->collectInto(&listing);
        curl_easy_setopt(m_curl->handle(), CURLOPT_URL, url.constData());
        if (m_mlsd)
            curl_easy_setopt(m_curl->handle(), CURLOPT_CUSTOMREQUEST, "MLSD");
        r.error = m_curl->run(server());
        // 500-504: the server does not know the machine listing; ask again with LIST.
        if (m_mlsd && r.error.failure == NetFailure::Protocol && r.error.serverReply >= 500
            && r.error.serverReply <= 504) {
            m_mlsd = false;
            continue;
        }
        if (r.error.failure == NetFailure::NotFound)
            r.error.message = QStringLiteral("The folder %1 is not on %2.").arg(remoteFolder, server());
        // Parses in the format of the command sent on this pass. That format is known from m_mlsd,
        // which has not changed since the request was sent.
        if (r.ok())
            r.entries = parseFtpListing(listing, m_mlsd ? FtpListingFormat::Mlsd : FtpListingFormat::List);
        return r;
    }
}

// Both paths are checked first; url is overwritten on each check and then reset to the login
// folder. Example: with m_entryPath "/home/u", renaming "a.txt" to "old/a.txt" sends "RNFR
// /home/u/a.txt" and "RNTO /home/u/old/a.txt".
NetError FtpSession::rename(const QString &from, const QString &to)
{
    QByteArray url;
    NetError e;
    if (!remoteUrl(from, false, &url, &e) || !remoteUrl(to, false, &url, &e))
        return e;
    // The commands run before any change of folder, maybe in the folder of the previous transfer:
    // both names are made absolute from the login folder.
    if (m_entryPath.isEmpty()) {
        e = connect();
        if (!e.ok())
            return e;
    }
    if (!remoteUrl(QString(), true, &url, &e))
        return e;
    prepare(ProgressFunction(), false);
    SlistOwner commands;
    commands.append(QStringLiteral("RNFR ") + fromLoginFolder(from));
    commands.append(QStringLiteral("RNTO ") + fromLoginFolder(to));
    curl_easy_setopt(m_curl->handle(), CURLOPT_URL, url.constData());
    // With no body, only the login, the change of folder and the two commands are sent.
    curl_easy_setopt(m_curl->handle(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_curl->handle(), CURLOPT_QUOTE, commands.list);
    e = m_curl->run(server());
    // 550 is the FTP reply for a file that cannot be found or used; it is reported as NotFound.
    if (!e.ok() && e.serverReply == 550)
        e = NetError::failed(NetFailure::NotFound, QStringLiteral("%1 is not on %2.").arg(from, server()));
    return e;
}
