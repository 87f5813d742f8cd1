#pragma once
#include "core/net/neterror.h"
#include "core/net/netoptions.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QStringList>
#include <curl/curl.h>

Q_DECLARE_LOGGING_CATEGORY(lcNet)

// One libcurl handle with the options every request shares, run through a multi handle of its own so
// that a request can be given up between two short waits. Connections stay open from one request to
// the next (an FTP session logs in once). Only the transport's own files use it.
class CurlTransfer
{
public:
    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer &) = delete;
    CurlTransfer &operator=(const CurlTransfer &) = delete;

    bool valid() const { return m_easy && m_multi; }
    CURL *handle() const { return m_easy; }

    // Texts that must never reach a message (a password): replaced by "***" wherever libcurl echoes them.
    void addSecret(const QString &secret);

    // Forgets the previous request's options and sets the shared ones: time-outs, proxy, TLS, the
    // protocols the request and its redirects may use ("http,https"), progress. "upload" says which
    // direction the progress counts.
    void prepare(const NetOptions &options, const char *protocols, const ProgressFunction &progress, bool upload);
    // The answer goes into "out", at most options.maxBodyBytes of it.
    void collectInto(QByteArray *out);
    // A write or read callback gave up because of the local file: the transfer fails with this text.
    void failLocally(const QString &why) { m_localFailure = why; }

    // Runs the prepared request to its end. "server" names it in messages ("host:port").
    NetError run(const QString &server);
    long lastReply() const;

private:
    static size_t collect(char *data, size_t size, size_t count, void *self);
    static int progressCallback(void *self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);
    NetError describe(CURLcode code, const QString &server) const;
    QString scrubbed(QString text) const;

    CURL *m_easy = nullptr;
    CURLM *m_multi = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    NetOptions m_options;
    ProgressFunction m_progress;
    bool m_upload = false;
    QByteArray *m_body = nullptr;
    bool m_tooLarge = false;
    bool m_stoppedByProgress = false;
    QString m_localFailure;
    qint64 m_moved = 0;   // bytes sent and received so far
    QElapsedTimer m_sinceMoved;
    QStringList m_secrets;
};

// "host:port" of an address for messages and the log: never its user name or password.
QString serverName(const QString &host, int port);
