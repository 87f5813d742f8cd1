#include "core/translation/machinetranslate.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dialogs/progresswait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <curl/curl.h>

QString WebTranslationUrl(const QString &base, const QString &text, const QString &source, const QString &target)
{
    QString b = base.trimmed();
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    // Every byte but the unreserved ones is escaped: "&", "#" and "+" would otherwise end or change the query.
    const auto enc = [](const QString &s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    return b + QStringLiteral("/ajax/services/language/translate?v=1.0&q=") + enc(text) + QStringLiteral("&langpair=")
        + enc(source + QLatin1Char('|') + target);
}

QString ParseTranslationAnswer(const QByteArray &body, bool *ok)
{
    QJsonParseError parseError;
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
    auto *body = static_cast<QByteArray *>(out);
    // A translation answer is small; a flood is cut off rather than kept.
    if (body->size() > (1 << 20))
        return 0;
    body->append(data, int(size * count));
    return size * count;
}

WebTranslationResult WebTranslate(const QString &base, const QString &text, const QString &source,
                                  const QString &target, long connectSeconds, long totalSeconds,
                                  const std::atomic_bool *cancelled)
{
    WebTranslationResult r;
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
    CURL *curl = curl_easy_init();
    CURLM *multi = curl_multi_init();
    if (!curl || !multi) {
        curl_easy_cleanup(curl);
        curl_multi_cleanup(multi);
        r.error = QStringLiteral("curl");
        return r;
    }
    const QByteArray url = WebTranslationUrl(base, text, source, target).toUtf8();
    QByteArray body;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, totalSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // The multi interface, so that the request can be given up between two short waits.
    curl_multi_add_handle(multi, curl);
    CURLcode code = CURLE_OK;
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0)
            break;
        if (cancelled && *cancelled) {
            r.cancelled = true;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl)
            code = msg->data.result;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, curl);
    curl_easy_cleanup(curl);
    curl_multi_cleanup(multi);
    if (r.cancelled) {
        r.error = QStringLiteral("cancelled");
        return r;
    }
    if (code != CURLE_OK) {
        r.error = QString::fromUtf8(curl_easy_strerror(code));
        return r;
    }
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

WebTranslationResult WebTranslateWithProgress(const QString &base, const QString &text, const QString &source,
                                              const QString &target)
{
    WebTranslationResult r;
    // Not through Translate: a text new to the tables would ask the web service for itself.
    const bool done = RunWithProgress(
        QStringLiteral("Waiting for the web translation service..."),
        [&](const std::atomic_bool &cancelled) { r = WebTranslate(base, text, source, target, 5, 15, &cancelled); });
    if (!done) {
        r = WebTranslationResult();
        r.cancelled = true;
        r.error = QStringLiteral("cancelled");
    }
    return r;
}

QString MachineTranslate(const QString &text, const QString &language)
{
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
    source.remove(QLatin1Char('&')).remove(QLatin1Char('%'));
    if (source.isEmpty())
        return QString();
    const WebTranslationResult r = WebTranslateWithProgress(base, source, QStringLiteral("tr"), language.toLower());
    if (!r.error.isEmpty())
        ShowStatus(QStringLiteral("Web translation failed: ") + r.error);
    return r.translation;
}
