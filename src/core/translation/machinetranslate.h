#pragma once
#include "core/net/netoptions.h"

#include <QByteArray>
#include <QString>
#include <atomic>

// The web translation service (MachineTranslate): an HTTP GET of
// <base>/ajax/services/language/translate?v=1.0&q=<text>&langpair=<source>|<target>, answered with JSON
// whose responseData.translatedText is the translation. The base address is the setting "Sistem" /
// "Ceviri Servisi Adresi" (empty: no service).

// The request's address; the text's UTF-8 bytes percent-encoded.
QString WebTranslationUrl(const QString &base, const QString &text, const QString &source, const QString &target);

// The translation in a JSON answer, its HTML entities decoded; empty with ok false when the answer
// holds none.
QString ParseTranslationAnswer(const QByteArray &body, bool *ok = nullptr);

struct WebTranslationResult {
    QString translation;   // empty on any failure
    QString error;   // why, for the status line
    bool notChosen = false;   // the error is a language not chosen ("Hangi Dil…"), nothing was sent
    bool cancelled = false;   // given up on request (the error says so)
};
// One request, bounded by the time-outs (seconds). Without a base address nothing is sent. The request is
// given up within a tenth of a second once "cancelled" is set.
WebTranslationResult WebTranslate(const QString &base, const QString &text, const QString &source,
                                  const QString &target, long connectSeconds = 5, long totalSeconds = 15,
                                  const std::atomic_bool *cancelled = nullptr);
// The same with the given network options (the station's are stationNetOptions()).
WebTranslationResult WebTranslate(const QString &base, const QString &text, const QString &source,
                                  const QString &target, const NetOptions &options);
// The same on a thread of its own while the window stays alive, with a progress and Cancel where the
// station provides one (ProgressWait), through the station's network settings.
WebTranslationResult WebTranslateWithProgress(const QString &base, const QString &text, const QString &source,
                                              const QString &target);

// MachineTranslate: the service's translation of a Turkish text, or "" when "Use Google Translation" is
// "0", no service address is set, the text is only "&" and "%", the service failed (a failure is
// never taken for a translation) or the person cancelled the request. The window stays alive meanwhile.
QString MachineTranslate(const QString &text, const QString &language);
