/*
 * Exercises HttpClient against local HttpTestServer instances whose paths choose the server's
 * behaviour: plain statuses, an echo, and slow, stalling, redirecting, oversized,
 * unannounced-length and endless answers. Tests build an HttpRequest, send it through a client
 * configured by NetOptions, and inspect the HttpResult: ok(), the answer's status, headers, body
 * and final url, or the error's kind and message. The server's record of requests lets a test show
 * that a refused request never left the client.
 */
#include "httptestserver.h"
#include "nettest.h"
#include "testcertificate.h"

#include "core/net/httpclient.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

namespace {

// A fresh client per call, with the given options and the request's other fields left at their
// defaults.
HttpResult get(const QString &url, const NetOptions &options = NetOptions())
{
    HttpRequest request;
    request.url = url;
    return HttpClient(options).send(request);
}

}   // namespace

// Any status is an answer, with its headers and body: deciding what a 404 means is the caller's.
TEST(HttpClient, AnyStatusIsAnAnswer)
{
    HttpTestServer server;
    ASSERT_GT(server.port, 0);
    HttpClient client;
    // Error statuses must come back as ok() results; only the status tells them apart.
    for (const int status : {200, 201, 204, 404, 500}) {
        HttpRequest request;
        request.url = server.url(QString("/status/%1").arg(status));
        const HttpResult r = client.send(request);
        ASSERT_TRUE(r.ok()) << status << " " << r.error.message.toStdString();
        EXPECT_EQ(r.answer.status, status);
        // A 204 answer carries no body; every other status answers "status N".
        EXPECT_EQ(r.answer.body, status == 204 ? QByteArray() : "status " + QByteArray::number(status));
        // The content-length header must agree with the number of body bytes received.
        EXPECT_EQ(r.answer.header("content-length"), QByteArray::number(r.answer.body.size()));
        // Without a redirect, the answer's url is the one requested.
        EXPECT_EQ(r.answer.url, request.url);
    }
}

// The method, a header and the body arrive as given, also a body with GET (an SMS gateway's form).
TEST(HttpClient, SendsMethodHeadersAndBody)
{
    HttpTestServer server;
    ASSERT_GT(server.port, 0);
    // XML special characters, quotes and UTF-8 letters must arrive byte for byte.
    const QByteArray body = QString::fromUtf8("<Mesgbody>Şube & Oda <101> \"ğüı\"</Mesgbody>").toUtf8();
    HttpClient client;
    for (const char *method : {"GET", "POST", "PUT", "DELETE"}) {
        HttpRequest request;
        request.method = method;
        request.url = server.url("/echo");
        request.headers = {{"X-Kartbas", QString::fromUtf8("Kat 1 · Şişli").toUtf8()},
                           {"Content-Type", "text/xml; charset=utf-8"}};
        request.body = body;
        const HttpResult r = client.send(request);
        ASSERT_TRUE(r.ok()) << method << " " << r.error.message.toStdString();
        // The echo returns the method, the first header's value and the body, each separated by a
        // newline.
        EXPECT_EQ(r.answer.body, QByteArray(method) + "\n" + request.headers.first().second + "\n" + body) << method;
    }
    // HEAD on a path that has a body for GET must give status 200 with an empty body.
    HttpRequest head;
    head.method = "HEAD";
    head.url = server.url("/status/200");
    const HttpResult r = client.send(head);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.answer.status, 200);
    EXPECT_EQ(r.answer.body, "");
}

// Nothing whose meaning a value could change is sent: a method or header with a line break, an
// address that is not http(s).
TEST(HttpClient, RefusesRequestsThatCouldChangeTheirMeaning)
{
    HttpTestServer server;
    ASSERT_GT(server.port, 0);
    HttpRequest good;
    good.url = server.url("/echo");
    // Each request is written as an aggregate of method, url, headers and body, in that order.
    const struct {
        const char *why;
        HttpRequest request;
    } cases[] = {
        {"method with a request line", {"GET /status/500 HTTP/1.1\r\nX:", good.url, {}, {}}},
        {"header value with a line break", {"GET", good.url, {{"X-Kartbas", "a\r\nX-Injected: 1"}}, {}}},
        {"header name with a colon", {"GET", good.url, {{"X-Kartbas: 1\r\nX", "a"}}, {}}},
        {"file address", {"GET", "file:///etc/passwd", {}, {}}},
        {"ftp address", {"GET", QString("ftp://127.0.0.1:%1/").arg(server.port), {}, {}}},
        {"no address", {"GET", "not an address", {}, {}}},
    };
    HttpClient client;
    for (const auto &c : cases) {
        const HttpResult r = client.send(c.request);
        EXPECT_EQ(r.error.failure, NetFailure::InvalidRequest) << c.why;
        EXPECT_FALSE(r.error.message.isEmpty()) << c.why;
        // Status 0 means no answer was received.
        EXPECT_EQ(r.answer.status, 0) << c.why;
    }
    EXPECT_EQ(server.requests(), QStringList()) << "nothing reached the server";
}

// Each way a request goes wrong is a failure of its own kind, with a message that names the server,
// and comes within its limits.
TEST(HttpClient, FailuresAreReportedByKindWithinTheirLimits)
{
    HttpTestServer server;
    ASSERT_GT(server.port, 0);
    // Binds a free loopback port and closes it at once, giving a port that refuses the connection.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();

    // quick allows 2 s to connect and 1 s in all, so "/slow/3000" times out. stalling has no
    // total, so only its 1-second stall limit can end "/stall". small caps bodies at 1000 bytes.
    NetOptions quick;
    quick.connectSeconds = 2;
    quick.totalSeconds = 1;
    NetOptions stalling;
    stalling.totalSeconds = 0;
    stalling.stallSeconds = 1;
    NetOptions small;
    small.maxBodyBytes = 1000;
    NetOptions fewRedirects;
    fewRedirects.maxRedirects = 3;
    const struct {
        QString url;
        NetOptions options;
        NetFailure failure;
        int maxMs;
    } cases[] = {
        {QString("http://127.0.0.1:%1/").arg(closedPort), NetOptions(), NetFailure::Connect, 2000},
        {server.url("/slow/3000"), quick, NetFailure::Timeout, 2500},
        {server.url("/stall"), stalling, NetFailure::Timeout, 2500},
        {server.url("/redirect/loop"), fewRedirects, NetFailure::TooManyRedirects, 2000},
        {server.url("/redirect/file"), NetOptions(), NetFailure::Protocol, 2000},
        {server.url("/big/1001"), small, NetFailure::TooLarge, 2000},
        {server.url("/unannounced/100000"), small, NetFailure::TooLarge, 2000},
    };
    for (const auto &c : cases) {
        QElapsedTimer t;
        t.start();
        const HttpResult r = get(c.url, c.options);
        const std::string where = c.url.toStdString();
        EXPECT_EQ(r.error.failure, c.failure) << where;
        EXPECT_FALSE(r.ok()) << where;
        // Every failure message names the server's address and port.
        EXPECT_TRUE(r.error.message.contains(QString("127.0.0.1:"))) << where << ": " << r.error.message.toStdString();
        // A failed request hands back no partial body.
        EXPECT_EQ(r.answer.body, QByteArray()) << where;
        EXPECT_LT(t.elapsed(), c.maxMs) << where;
    }
    // Within the limits the same paths answer.
    EXPECT_EQ(get(server.url("/big/1000"), small).answer.body.size(), 1000);
    EXPECT_EQ(get(server.url("/unannounced/1000"), small).answer.body.size(), 1000);
    EXPECT_EQ(get(server.url("/slow/200"), quick).answer.body, "late");
}

TEST(HttpClient, FollowsRedirectsUpToTheLimitOrHandsThemBack)
{
    HttpTestServer server;
    ASSERT_GT(server.port, 0);
    const HttpResult followed = get(server.url("/redirect/to/status/201"));
    ASSERT_TRUE(followed.ok()) << followed.error.message.toStdString();
    EXPECT_EQ(followed.answer.status, 201);
    EXPECT_EQ(followed.answer.url, server.url("/status/201"));
    // After a followed redirect, the headers belong to the final answer, so no Location header
    // remains.
    EXPECT_EQ(followed.answer.header("Location"), "") << "the headers are the last answer's";

    NetOptions none;
    // With no redirects allowed, the 302 is returned as an ok answer rather than as
    // TooManyRedirects.
    none.maxRedirects = 0;
    const HttpResult kept = get(server.url("/redirect/loop"), none);
    ASSERT_TRUE(kept.ok()) << kept.error.message.toStdString();
    EXPECT_EQ(kept.answer.status, 302);
    EXPECT_EQ(kept.answer.header("Location"), "/redirect/loop");
}

// A large download is given up at once, from its progress or from another thread; the progress counts
// the bytes that came (of an unknown total).
TEST(HttpClient, ALargeDownloadIsCancelledAtOnce)
{
    HttpTestServer server;
    ASSERT_GT(server.port, 0);
    NetOptions options;
    options.totalSeconds = 0;
    // 2^32 bytes is about 4 GiB, so the size limit cannot end the stream before the cancellation
    // does.
    options.maxBodyBytes = qint64(1) << 32;

    qint64 last = 0;
    bool monotonic = true;
    bool unknownTotal = true;
    QElapsedTimer t;
    t.start();
    HttpRequest request;
    request.url = server.url("/stream");
    // Checks on each report that done never goes down and total stays -1, and stops once 2 MiB
    // have arrived.
    const HttpResult fromProgress = HttpClient(options).send(request, [&](const TransferProgress &p) {
        monotonic = monotonic && p.done >= last;
        unknownTotal = unknownTotal && p.total == -1;
        last = p.done;
        return p.done < 2 * 1024 * 1024;
    });
    EXPECT_EQ(fromProgress.error.failure, NetFailure::Cancelled);
    EXPECT_GE(last, 2 * 1024 * 1024);
    EXPECT_TRUE(monotonic);
    EXPECT_TRUE(unknownTotal);
    // A cancelled request hands back no body, even though data was received.
    EXPECT_EQ(fromProgress.answer.body, QByteArray());
    EXPECT_LT(t.elapsed(), 10000);

    // The client reads this flag through options.cancelled while it sends; another thread sets it
    // after 500 ms.
    std::atomic_bool cancelled{false};
    options.cancelled = &cancelled;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        cancelled = true;
    });
    t.restart();
    const HttpResult fromThread = HttpClient(options).send(request);
    canceller.join();
    EXPECT_EQ(fromThread.error.failure, NetFailure::Cancelled);
    // The cancel must take effect within 1.5 s of the flag being set.
    EXPECT_LT(t.elapsed(), 2000);
}

// The proxy comes from the options, else from the environment; "direct" ignores the environment.
TEST(HttpClient, TheProxyComesFromTheOptionsOrTheEnvironment)
{
    HttpTestServer proxy;
    HttpTestServer target;
    ASSERT_GT(proxy.port, 0);
    ASSERT_GT(target.port, 0);
    // The environment of the run is put back afterwards; none of it may choose a proxy meanwhile.
    const char *const variables[] = {"http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"};
    QList<QPair<QByteArray, QByteArray>> saved;
    for (const char *v : variables) {
        if (qEnvironmentVariableIsSet(v))
            saved.append({v, qgetenv(v)});
        qunsetenv(v);
    }
    const struct {
        QString option;
        QByteArray environment;
        bool viaProxy;
    } cases[] = {
        {proxy.url(""), "", true},
        {"", proxy.url("").toUtf8(), true},
        {NetOptions::noProxy(), proxy.url("").toUtf8(), false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        if (c.environment.isEmpty())
            qunsetenv("http_proxy");
        else
            qputenv("http_proxy", c.environment);
        NetOptions options;
        options.proxy = c.option;
        const HttpResult r = get(target.url("/status/200"), options);
        EXPECT_TRUE(r.ok()) << r.error.message.toStdString();
        EXPECT_EQ(r.answer.body, c.viaProxy ? "proxied " + target.url("/status/200").toUtf8() : "status 200")
            << c.option.toStdString() << " / " << c.environment.toStdString();
    }
    // Restores only the variables that were set before the test; the others stay unset.
    qunsetenv("http_proxy");
    for (const auto &v : saved)
        qputenv(v.first.constData(), v.second);
}

// TLS is checked unless a caller switches it off in code, and then the log says so each time; a private
// authority is trusted by naming its certificate.
TEST(HttpClient, CertificatesAreCheckedAgainstTheGivenAuthorities)
{
    TestCertificate certificate;
    ASSERT_TRUE(certificate.made);
    HttpTestServer server({"--tls", certificate.certificate(), certificate.key()});
    ASSERT_GT(server.port, 0);
    // The same test server, addressed with the https scheme.
    const QString url = server.url("/status/200", "https");

    // The default options name no authority, so the self-made certificate fails as Tls.
    const HttpResult untrusted = get(url);
    EXPECT_EQ(untrusted.error.failure, NetFailure::Tls) << untrusted.error.message.toStdString();

    NetOptions trusted;
    trusted.caFile = certificate.certificate();
    const HttpResult checked = get(url, trusted);
    ASSERT_TRUE(checked.ok()) << checked.error.message.toStdString();
    EXPECT_EQ(checked.answer.body, "status 200");

    NetLogCapture log;
    NetOptions unchecked;
    // Checking is turned off here only to show that the log then names the host and port as not
    // checked.
    unchecked.verifyTls = false;
    const HttpResult r = get(url, unchecked);
    EXPECT_TRUE(r.ok()) << r.error.message.toStdString();
    EXPECT_TRUE(log.contains(QString("127.0.0.1:%1").arg(server.port) + " is not checked")) << log.all().toStdString();
}
