/*
 * Translates a text through a web service whose switch and address live in the parameter store.
 * MachineTranslate checks both, strips "&" and "%" from the text and calls WebTranslate with "tr"
 * as the source. WebTranslate builds the request with WebTranslationUrl, fetches it with a libcurl
 * easy handle into a buffer filled by collect, and extracts the text with ParseTranslationAnswer.
 * Failures come back as a message in the result, are shown in the status line, and leave the
 * translation empty.
 */
#include "machinetranslate.h"

#include "datamodule/paramstore.h"
#include "datamodule/sqlroutines.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <curl/curl.h>

QString WebTranslationUrl(const QString &base, const QString &text, const QString &source, const QString &target)
{
    // A base ending in one or more slashes gives the same request as one without them.
    QString b = base.trimmed();
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    // Every byte but the unreserved ones is escaped: "&", "#" and "+" would otherwise end or change the query.
    const auto enc = [](const QString &s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    // Source and target are joined by "|" before encoding, so the pair travels as one parameter:
    // "tr|en" becomes "tr%7Cen".
    return b + QStringLiteral("/ajax/services/language/translate?v=1.0&q=") + enc(text) + QStringLiteral("&langpair=")
        + enc(source + QLatin1Char('|') + target);
}

QString ParseTranslationAnswer(const QByteArray &body, bool *ok)
{
    QJsonParseError parseError;
    // Invalid JSON or missing keys give a non-string value, so the text is empty and ok (when
    // asked for) is false.
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    const QJsonValue value =
        doc.object().value(QStringLiteral("responseData")).toObject().value(QStringLiteral("translatedText"));
    if (ok)
        *ok = parseError.error == QJsonParseError::NoError && value.isString();
    QString t = value.toString();
    // The service answers with HTML entities in the text.
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&#34;"), QStringLiteral("\""));
    return t;
}

static size_t collect(char *data, size_t size, size_t count, void *out)
{
    // Returning fewer bytes than were handed over makes libcurl stop with a write error, which
    // WebTranslate reports through curl_easy_strerror.
    auto *body = static_cast<QByteArray *>(out);
    // A translation answer is small; a flood is cut off rather than kept.
    if (body->size() > (1 << 20))
        return 0;
    body->append(data, int(size * count));
    return size * count;
}

WebTranslationResult WebTranslate(const QString &base, const QString &text, const QString &source,
                                  const QString &target, long connectSeconds, long totalSeconds)
{
    WebTranslationResult r;
    // notChosen marks the case where no request was attempted because a language was not chosen.
    if (source.isEmpty() || target.isEmpty()) {
        r.notChosen = true;
        r.error = source.isEmpty() ? QStringLiteral("Hangi Dilden Çevirileceğini Seçiniz!")
                                   : QStringLiteral("Hangi Dile Çevirileceğini Seçiniz!");
        return r;
    }
    if (base.trimmed().isEmpty()) {
        r.error = QStringLiteral("no service address is set (Sistem / Ceviri Servisi Adresi)");
        return r;
    }
    // Each call creates its own handle and releases it before the outcome is examined, so no
    // connection is kept between calls.
    CURL *curl = curl_easy_init();
    if (!curl) {
        r.error = QStringLiteral("curl");
        return r;
    }
    const QByteArray url = WebTranslationUrl(base, text, source, target).toUtf8();
    QByteArray body;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Only http and https are allowed, so the configured address cannot make libcurl use another
    // protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, totalSeconds);
    // Keeps libcurl from using signals for its timeouts, which matters when this runs outside the
    // main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // The status is read before cleanup, because the handle and its information are gone
    // afterwards.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        r.error = QString::fromUtf8(curl_easy_strerror(code));
        return r;
    }
    // Redirects are not followed, so a redirect status is also reported as an error here.
    if (status != 200) {
        r.error = QStringLiteral("HTTP ") + QString::number(status);
        return r;
    }
    bool ok = false;
    r.translation = ParseTranslationAnswer(body, &ok);
    if (!ok)
        r.error = QStringLiteral("no translation in the answer");
    return r;
}

QString MachineTranslate(const QString &text, const QString &language)
{
    // The switch defaults to "0" when the parameter is absent, so translation stays off unless it
    // is set.
    if (ReadParam(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"), QStringLiteral("0"))
        == QLatin1String("0"))
        return QString();
    const QString base = ReadParam(QStringLiteral("Sistem"), QStringLiteral("Ceviri Servisi Adresi"), QString());
    if (base.trimmed().isEmpty()) {
        ShowStatus(
            QStringLiteral("Web translation is on, but no service address is set (Sistem / Ceviri Servisi Adresi)."));
        return QString();
    }
    QString source = text;
    // A text made only of "&" and "%" becomes empty and sends no request.
    source.remove(QLatin1Char('&')).remove(QLatin1Char('%'));
    if (source.isEmpty())
        return QString();
    // The target code is lower-cased, so "EN" is requested as "en".
    const WebTranslationResult r = WebTranslate(base, source, QStringLiteral("tr"), language.toLower());
    if (!r.error.isEmpty())
        ShowStatus(QStringLiteral("Web translation failed: ") + r.error);
    return r.translation;
}
