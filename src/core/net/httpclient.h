#pragma once
#include "core/net/neterror.h"
#include "core/net/netoptions.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";   // a body is sent with any method, also GET (some gateways want that)
    QString url;   // http:// or https://, already percent-encoded where it needs to be
    HttpHeaders headers;
    QByteArray body;
};

struct HttpAnswer {
    int status = 0;
    HttpHeaders headers;   // of the last answer when redirects were followed
    QByteArray body;
    QString url;   // where the answer came from, after redirects

    // The first header of that name (any case), or an empty value.
    QByteArray header(const QByteArray &name) const;
};

struct HttpResult {
    NetError error;
    HttpAnswer answer;   // empty unless error.ok(); any status is an answer, also 404 or 500
    bool ok() const { return error.ok(); }
};

class CurlTransfer;

// Sends HTTP requests one after the other and waits for each answer, on the caller's thread. The
// connection to a server stays open between requests.
class HttpClient
{
public:
    explicit HttpClient(const NetOptions &options = NetOptions());
    ~HttpClient();

    // The progress counts the answer's bytes.
    HttpResult send(const HttpRequest &request, const ProgressFunction &progress = ProgressFunction());
    const NetOptions &options() const { return m_options; }

private:
    NetOptions m_options;
    std::unique_ptr<CurlTransfer> m_curl;
};
