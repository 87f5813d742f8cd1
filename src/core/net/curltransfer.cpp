/*
 * Runs one libcurl transfer at a time on a reusable easy handle driven through a multi handle, so
 * the loop can check for cancellation and stalls between steps. prepare sets the options and
 * resets the per-request state, collectInto optionally attaches a body buffer, and run drives the
 * transfer and returns a NetError built by describe. The callbacks receive the object itself and
 * share its fields: the body, the too-large flag, the progress stop and the last moved byte count.
 * Registered secrets are replaced by "***" in error details.
 */
#include "core/net/curltransfer.h"

#include <mutex>

Q_LOGGING_CATEGORY(lcNet, "kartbas.net", QtInfoMsg)

QString serverName(const QString &host, int port)
{
    // An IPv6 literal contains ":" and is bracketed so the port separator stays unambiguous: "::1"
    // with port 21 gives "[::1]:21". A port of 0 or less leaves the port off.
    const QString h = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return port > 0 ? h + QLatin1Char(':') + QString::number(port) : h;
}

CurlTransfer::CurlTransfer()
{
    // Not thread-safe in every libcurl: once, before the first handle.
    static std::once_flag once;
    // curl_global_init must precede other libcurl use; call_once runs it only for the first
    // object, even across threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Either init can fail and give null; run checks valid() before using the handles.
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
}

CurlTransfer::~CurlTransfer()
{
    curl_easy_cleanup(m_easy);
    curl_multi_cleanup(m_multi);
}

void CurlTransfer::addSecret(const QString &secret)
{
    // An empty secret is skipped because replacing an empty string would insert "***" at every
    // position.
    if (!secret.isEmpty())
        m_secrets << secret;
}

void CurlTransfer::prepare(const NetOptions &options, const char *protocols, const ProgressFunction &progress,
                           bool upload)
{
    // Every per-request field is reset, so a previous transfer's outcome cannot leak into
    // describe.
    m_options = options;
    m_progress = progress;
    m_upload = upload;
    m_body = nullptr;
    m_tooLarge = false;
    m_stoppedByProgress = false;
    m_localFailure.clear();
    m_errorBuffer[0] = 0;
    // Keeps the open connections, forgets everything the previous request set.
    curl_easy_reset(m_easy);
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl writes its detailed message here; it was cleared above so describe can tell whether
    // this transfer wrote one.
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, protocols);
    // Redirects are held to the same protocols, so a redirect cannot switch to a protocol the
    // caller did not allow.
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    if (options.connectSeconds > 0)
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectSeconds) * 1000L);
    if (options.totalSeconds > 0)
        curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, long(options.totalSeconds) * 1000L);
    // The stall itself is watched in run(): libcurl's low-speed limit averages over several seconds.
    if (options.stallSeconds > 0)
        curl_easy_setopt(m_easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(options.stallSeconds));
    // Without CURLOPT_PROXY libcurl reads the environment's variables itself; "" switches them off.
    if (options.proxy == NetOptions::noProxy())
        curl_easy_setopt(m_easy, CURLOPT_PROXY, "");
    else if (!options.proxy.isEmpty())
        curl_easy_setopt(m_easy, CURLOPT_PROXY, options.proxy.toUtf8().constData());
    // A file path, so it is passed in the local 8-bit encoding.
    if (!options.caFile.isEmpty())
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, options.caFile.toLocal8Bit().constData());
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, options.verifyTls ? 1L : 0L);
    // A value of 2 also requires the certificate's name to match the host; both checks are off
    // when verifyTls is false, which run logs as a warning.
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, options.verifyTls ? 2L : 0L);
    // Progress reporting must be on for the callback to fire, and the callback feeds the stall
    // watch in run, so it is on even without a progress function.
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::progressCallback);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
}

void CurlTransfer::collectInto(QByteArray *out)
{
    m_body = out;
    // A size announced in advance fails before the first byte.
    curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_options.maxBodyBytes));
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::collect);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
}

size_t CurlTransfer::collect(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<CurlTransfer *>(self);
    const size_t n = size * count;
    // With a limit of 1000 and 900 bytes held, a chunk of 200 gives 1100, sets m_tooLarge and
    // returns 0. libcurl then ends with CURLE_WRITE_ERROR, which describe reports as TooLarge.
    if (qint64(t->m_body->size()) + qint64(n) > t->m_options.maxBodyBytes) {
        t->m_tooLarge = true;
        return 0;
    }
    t->m_body->append(data, int(n));
    return n;
}

int CurlTransfer::progressCallback(void *self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                                   curl_off_t ulnow)
{
    auto *t = static_cast<CurlTransfer *>(self);
    // Upload and download bytes are summed, so movement in either direction restarts the stall
    // timer.
    const qint64 moved = qint64(dlnow) + qint64(ulnow);
    if (moved != t->m_moved) {
        t->m_moved = moved;
        t->m_sinceMoved.restart();
    }
    if (!t->m_progress)
        return 0;
    TransferProgress p;
    p.done = t->m_upload ? ulnow : dlnow;
    const curl_off_t total = t->m_upload ? ultotal : dltotal;
    // A total of 0, meaning libcurl does not know it, becomes -1.
    p.total = total > 0 ? total : -1;
    // A progress function that returns false stops the transfer: the nonzero return makes libcurl
    // abort, and the flag lets describe report a cancellation.
    if (t->m_progress(p))
        return 0;
    t->m_stoppedByProgress = true;
    return 1;
}

NetError CurlTransfer::run(const QString &server)
{
    if (!valid())
        return NetError::failed(NetFailure::Protocol, QStringLiteral("The network library could not be started."));
    if (!m_options.verifyTls)
        qCWarning(lcNet).noquote() << "The certificate of" << server << "is not checked.";
    // The handle is added for this run only and removed after the loop, so it can be prepared
    // again and reused.
    curl_multi_add_handle(m_multi, m_easy);
    m_moved = 0;
    m_sinceMoved.start();
    bool finished = false;
    bool cancelled = false;
    bool stalled = false;
    bool broken = false;
    CURLcode code = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            broken = true;
            break;
        }
        int left = 0;
        // Drains every queued message; only the DONE message for this handle carries the result
        // code.
        while (CURLMsg *msg = curl_multi_info_read(m_multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_easy) {
                finished = true;
                code = msg->data.result;
            }
        }
        // running reaching 0 without a DONE message leaves finished false, which is reported below
        // as a transfer without a result.
        if (finished || running == 0)
            break;
        // Cancellation and stalls are checked only between steps, so they take effect within one
        // poll wait.
        if (m_options.cancelled && m_options.cancelled->load()) {
            cancelled = true;
            break;
        }
        if (m_options.stallSeconds > 0 && m_sinceMoved.hasExpired(qint64(m_options.stallSeconds) * 1000)) {
            stalled = true;
            break;
        }
        // Waits up to 100 ms for socket activity, so the loop neither spins nor ignores a cancel
        // for long.
        curl_multi_poll(m_multi, nullptr, 0, 100, nullptr);
    }
    curl_multi_remove_handle(m_multi, m_easy);

    NetError e;
    if (cancelled)
        e = NetError::failed(NetFailure::Cancelled, QStringLiteral("Cancelled."));
    else if (stalled)
        e = NetError::failed(NetFailure::Timeout,
                             QStringLiteral("%1 did not answer in time (nothing came for %2 s).")
                                 .arg(server)
                                 .arg(m_options.stallSeconds));
    else if (broken || !finished)
        e = NetError::failed(NetFailure::Protocol,
                             QStringLiteral("The transfer with %1 ended without a result.").arg(server));
    else
        e = describe(code, server);
    // A cancelled, stalled or broken run has no libcurl result, so its code stays 0; the reply
    // code is read even after a failure.
    e.curlCode = finished ? int(code) : 0;
    e.serverReply = int(lastReply());
    if (e.ok())
        qCDebug(lcNet).noquote() << server << "reply" << e.serverReply;
    else
        qCInfo(lcNet).noquote() << e.message;
    return e;
}

long CurlTransfer::lastReply() const
{
    // Stays 0 when no reply was received.
    long reply = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &reply);
    return reply;
}

NetError CurlTransfer::describe(CURLcode code, const QString &server) const
{
    // libcurl's own buffer is preferred because it is more specific; either text passes through
    // scrubbed so no registered secret appears in the message.
    const QString detail =
        scrubbed(m_errorBuffer[0] ? QString::fromUtf8(m_errorBuffer) : QString::fromUtf8(curl_easy_strerror(code)));
    switch (code) {
    case CURLE_OK:
        return NetError();
    case CURLE_ABORTED_BY_CALLBACK:
        return NetError::failed(NetFailure::Cancelled, QStringLiteral("Cancelled."));
    case CURLE_URL_MALFORMAT:
        return NetError::failed(NetFailure::InvalidRequest,
                                QStringLiteral("The address of %1 is not valid (%2).").arg(server, detail));
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return NetError::failed(NetFailure::Connect,
                                QStringLiteral("%1 could not be reached (%2).").arg(server, detail));
    case CURLE_OPERATION_TIMEDOUT:
        return NetError::failed(NetFailure::Timeout,
                                QStringLiteral("%1 did not answer in time (%2).").arg(server, detail));
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        return NetError::failed(NetFailure::Tls,
                                QStringLiteral("The secure connection to %1 failed (%2).").arg(server, detail));
    case CURLE_LOGIN_DENIED:
        return NetError::failed(NetFailure::Login,
                                QStringLiteral("%1 refused the user name or the password.").arg(server));
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return NetError::failed(NetFailure::NotFound, QStringLiteral("%1: no such file (%2).").arg(server, detail));
    case CURLE_REMOTE_ACCESS_DENIED:
        // A folder that is not there: reply 550 to CWD.
        if (lastReply() == 550)
            return NetError::failed(NetFailure::NotFound,
                                    QStringLiteral("%1: no such folder (%2).").arg(server, detail));
        // Any other refusal falls through to the generic handling below.
        break;
    case CURLE_FILESIZE_EXCEEDED:
        return NetError::failed(
            NetFailure::TooLarge,
            QStringLiteral("The answer from %1 is larger than %2 bytes.").arg(server).arg(m_options.maxBodyBytes));
    case CURLE_TOO_MANY_REDIRECTS:
        return NetError::failed(
            NetFailure::TooManyRedirects,
            QStringLiteral("%1 redirected more than %2 times.").arg(server).arg(m_options.maxRedirects));
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
        // m_tooLarge separates collect's refusal from other read or write failures; a recorded
        // local failure message takes precedence over the generic protocol error.
        if (m_tooLarge)
            return NetError::failed(
                NetFailure::TooLarge,
                QStringLiteral("The answer from %1 is larger than %2 bytes.").arg(server).arg(m_options.maxBodyBytes));
        if (!m_localFailure.isEmpty())
            return NetError::failed(NetFailure::LocalFile, m_localFailure);
        break;
    default:
        break;
    }
    // For any code not classified above, a stop requested by the progress function still counts as
    // a cancellation.
    if (m_stoppedByProgress)
        return NetError::failed(NetFailure::Cancelled, QStringLiteral("Cancelled."));
    return NetError::failed(NetFailure::Protocol,
                            QStringLiteral("The transfer with %1 failed (%2).").arg(server, detail));
}

QString CurlTransfer::scrubbed(QString text) const
{
    // Every occurrence of each secret is replaced, in the order the secrets were added.
    for (const QString &secret : m_secrets)
        text.replace(secret, QStringLiteral("***"));
    return text;
}
