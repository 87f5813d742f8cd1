/*
 * Asks a web translation service for the translation of a Turkish text. WebTranslationUrl builds
 * the GET address. WebTranslate sends it through HttpClient with a size cap and no redirects, then
 * reads the JSON with ParseTranslationAnswer. WebTranslateWithProgress runs that on a worker under
 * RunWithProgress, and MachineTranslate checks the station parameters before calling it. Each
 * failure comes back as an error text with an empty translation.
 */
#include "core/translation/machinetranslate.h"

#include "core/datamodule/netsettings.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/dialogs/progresswait.h"
#include "core/net/httpclient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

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
    // A missing level yields an undefined value, so a well-formed answer without the field gives
    // "" and ok false.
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

WebTranslationResult WebTranslate(const QString &base, const QString &text, const QString &source,
                                  const QString &target, long connectSeconds, long totalSeconds,
                                  const std::atomic_bool *cancelled)
{
    NetOptions options;
    // The long seconds are narrowed to int; cancelled may be null.
    options.connectSeconds = int(connectSeconds);
    options.totalSeconds = int(totalSeconds);
    options.cancelled = cancelled;
    return WebTranslate(base, text, source, target, options);
}

WebTranslationResult WebTranslate(const QString &base, const QString &text, const QString &source,
                                  const QString &target, const NetOptions &network)
{
    WebTranslationResult r;
    // Both checks return before any network use, and notChosen is set only for the language case.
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
    // A copy, so the caller's options keep their own limits.
    NetOptions options = network;
    // The total time-out bounds the request; a translation answer is small, and a redirect is an answer
    // of its own (an error here), not followed.
    options.stallSeconds = 0;
    // 1 << 20 caps the body at 1048576 bytes.
    options.maxBodyBytes = 1 << 20;
    options.maxRedirects = 0;
    HttpRequest request;
    request.url = WebTranslationUrl(base, text, source, target);
    const HttpResult answer = HttpClient(options).send(request);
    // Tested before the general failure check, so a cancel is reported as such rather than as a
    // network error.
    if (answer.error.failure == NetFailure::Cancelled) {
        r.cancelled = true;
        r.error = QStringLiteral("cancelled");
        return r;
    }
    if (!answer.ok()) {
        r.error = answer.error.message;
        return r;
    }
    // Only 200 counts; with redirects off, a 3xx answer ends here as, e.g., "HTTP 302".
    if (answer.answer.status != 200) {
        r.error = QStringLiteral("HTTP ") + QString::number(answer.answer.status);
        return r;
    }
    bool ok = false;
    r.translation = ParseTranslationAnswer(answer.answer.body, &ok);
    // The text is "" in this case too, so a broken answer never reaches the caller as a
    // translation.
    if (!ok)
        r.error = QStringLiteral("no translation in the answer");
    return r;
}

WebTranslationResult WebTranslateWithProgress(const QString &base, const QString &text, const QString &source,
                                              const QString &target)
{
    WebTranslationResult r;
    // The settings are read here: the request's thread does not touch the database.
    NetOptions options = stationNetOptions();
    // Fixed time-outs replace the station's: 5 s to connect, 15 s in all.
    options.connectSeconds = 5;
    options.totalSeconds = 15;
    // Not through Translate: a text new to the tables would ask the web service for itself.
    const bool done = RunWithProgress(QStringLiteral("Waiting for the web translation service..."),
                                      [&](const std::atomic_bool &cancelled) {
                                          // The worker reaches RunWithProgress's cancel flag
                                          // through options and writes its outcome into the
                                          // captured r.
                                          options.cancelled = &cancelled;
                                          r = WebTranslate(base, text, source, target, options);
                                      });
    if (!done) {
        // Whatever the worker wrote is discarded, so a request given up never yields a
        // translation.
        r = WebTranslationResult();
        r.cancelled = true;
        r.error = QStringLiteral("cancelled");
    }
    return r;
}

QString MachineTranslate(const QString &text, const QString &language)
{
    // The parameter defaults to "0", so an unset value keeps the service off; any other value
    // turns it on.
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
    // Both characters are removed before sending; a text made only of them returns "" without a
    // request.
    source.remove(QLatin1Char('&')).remove(QLatin1Char('%'));
    if (source.isEmpty())
        return QString();
    // The source is always "tr"; the target is lower-cased, e.g. "EN" becomes "en".
    const WebTranslationResult r = WebTranslateWithProgress(base, source, QStringLiteral("tr"), language.toLower());
    // Failures reach only the status line; on those paths WebTranslate leaves the translation
    // empty.
    if (!r.error.isEmpty())
        ShowStatus(QStringLiteral("Web translation failed: ") + r.error);
    return r.translation;
}
