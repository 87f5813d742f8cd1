/*
 * Sends one HTTP or HTTPS request on a reused CurlTransfer. The URL, method and extra headers are
 * checked before the handle is touched. The handle is then prepared for "http,https", the method
 * and body are set, and answer headers and body are collected while run waits. HttpAnswer is
 * filled from the handle's final state, or the result holds only the error.
 */
#include "core/net/httpclient.h"
#include "core/net/curltransfer.h"

#include <QUrl>

// Returns the first header whose name matches, ignoring case. An absent header and an empty value
// both give an empty QByteArray.
QByteArray HttpAnswer::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

namespace {

// Accepts only letters, digits, "-" and "_". For example, "X-Api-Key" passes, while "Bad Header"
// and an empty name are refused.
bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

// A line break in a header would let its value write further headers.
bool isHeaderValue(const QByteArray &text)
{
    for (const char c : text)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

// libcurl calls this once for each answer line, including the status line and the blank line,
// which has no colon and is skipped. Returning anything but size * count would make libcurl abort
// the transfer.
size_t readHeader(char *data, size_t size, size_t count, void *out)
{
    auto *headers = static_cast<HttpHeaders *>(out);
    const QByteArray line = QByteArray(data, int(size * count)).trimmed();
    // Each answer (an interim 100, a redirect, the last one) starts with its status line.
    if (line.startsWith("HTTP/"))
        headers->clear();
    const int colon = line.indexOf(':');
    if (colon > 0)
        headers->append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return size * count;
}

}   // namespace

HttpClient::HttpClient(const NetOptions &options) : m_options(options), m_curl(new CurlTransfer) {}

HttpClient::~HttpClient() = default;

HttpResult HttpClient::send(const HttpRequest &request, const ProgressFunction &progress)
{
    HttpResult r;
    const QUrl url(request.url);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        r.error = NetError::failed(
            NetFailure::InvalidRequest,
            QStringLiteral("\"%1\" is not an http or https address.").arg(url.toDisplayString(QUrl::RemoveUserInfo)));
        return r;
    }
    // The port defaults to 443 or 80 when the URL gives none.
    const QString server = serverName(url.host(), url.port(scheme == QLatin1String("https") ? 443 : 80));
    if (!isToken(request.method)) {
        r.error =
            NetError::failed(NetFailure::InvalidRequest,
                             QStringLiteral("\"%1\" is not an HTTP method.").arg(QString::fromLatin1(request.method)));
        return r;
    }
    // libcurl does not copy this list, so it is freed only after run returns, or on each early
    // return before it.
    struct curl_slist *headers = nullptr;
    // libcurl would otherwise wait a second for a "100 Continue" before a larger body.
    headers = curl_slist_append(headers, "Expect:");
    for (const auto &h : request.headers) {
        if (!isToken(h.first) || !isHeaderValue(h.second)) {
            curl_slist_free_all(headers);
            r.error =
                NetError::failed(NetFailure::InvalidRequest,
                                 QStringLiteral("The header \"%1\" is not valid.").arg(QString::fromLatin1(h.first)));
            return r;
        }
        headers = curl_slist_append(headers, (h.first + ": " + h.second).constData());
    }

    m_curl->prepare(m_options, "http,https", progress, false);
    // Keeps a password written in the URL out of libcurl's messages.
    m_curl->addSecret(url.password());
    CURL *curl = m_curl->handle();
    const QByteArray encoded = url.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // When maxRedirects is 0, libcurl does not follow Location headers.
    if (m_options.maxRedirects > 0) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(m_options.maxRedirects));
    }
    // HEAD sends no body, and GET with an empty body keeps libcurl's default. Any other method
    // sends the body, even an empty one; a method other than POST, such as PUT or DELETE, is set
    // by name. The size is set before COPYPOSTFIELDS so that a body holding NUL bytes is copied
    // whole, and the copy means request.body need not outlive the call.
    if (request.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET" || !request.body.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, request.body.constData());
        if (request.method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    HttpHeaders answerHeaders;
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answerHeaders);
    QByteArray body;
    m_curl->collectInto(&body);
    // Logs the address without its user name, password or query.
    qCDebug(lcNet).noquote() << request.method << url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    r.error = m_curl->run(server);
    curl_slist_free_all(headers);
    if (!r.ok())
        return r;
    // These are the values of the last answer after any redirects. The effective URL falls back to
    // the requested one if libcurl gives none.
    r.answer.status = int(m_curl->lastReply());
    r.answer.headers = answerHeaders;
    r.answer.body = body;
    char *effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    r.answer.url = effective ? QString::fromUtf8(effective) : request.url;
    return r;
}
