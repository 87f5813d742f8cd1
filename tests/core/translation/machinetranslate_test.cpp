/*
 * Tests WebTranslate against a local TranslationServer in its json, 500, text and silent modes. It
 * also tests MachineTranslate and Translate under the parameters that switch the service on and
 * give its address and proxy. The server logs each request as path, text and language pair joined
 * by tabs. The json mode answers "EN:" plus the text plus " & 'x'", so a test sees both what was
 * sent and that the reply was decoded.
 */
#include "testhome.h"
#include "translationserver.h"

#include "core/datamodule/paramstore.h"
#include "core/translation/machinetranslate.h"
#include "core/translation/tabletranslator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <chrono>
#include <thread>

TEST(MachineTranslate, SendsTheTextWhole)
{
    TranslationServer server("json");
    ASSERT_GT(server.port, 0);
    // Turkish letters and the &, #, + and % signs must reach the server unchanged. A text that is
    // split or wrongly encoded on the way would fail the request-list comparison.
    const char *const texts[] = {"Şube İşlemleri ĞÜÇÖ ı", "Kaydet & Çık", "Oda #101", "1+1 = 2", "50% indirim"};
    for (const char *t : texts) {
        const WebTranslationResult r = WebTranslate(server.base(), QString::fromUtf8(t), "tr", "en");
        EXPECT_EQ(r.error, "") << t;
        EXPECT_EQ(r.translation, "EN:" + QString::fromUtf8(t) + " & 'x'") << t;
    }
    QStringList expected;
    for (const char *t : texts)
        expected << "/ajax/services/language/translate\t" + QString::fromUtf8(t) + "\ttr|en";
    EXPECT_EQ(server.requests(), expected);
}

// A request given up is left at once, whatever the service does.
TEST(MachineTranslate, ACancelledRequestEndsAtOnce)
{
    TranslationServer silent("silent");
    ASSERT_GT(silent.port, 0);
    // The flag is set from another thread after 300 ms. The silent server never answers, so only
    // the flag can end the call well under the 1500 ms bound.
    std::atomic_bool cancelled{false};
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancelled = true;
    });
    QElapsedTimer t;
    t.start();
    const WebTranslationResult r = WebTranslate(silent.base(), "Kaydet", "tr", "en", 5, 15, &cancelled);
    canceller.join();
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.translation, "");
    EXPECT_EQ(r.error, "cancelled");
}

TEST(MachineTranslate, FailuresGiveNoTranslation)
{
    // A port nobody listens on.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString refused = QString("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();

    TranslationServer failing("500"), text("text"), silent("silent");
    const struct {
        QString base;
        const char *why;
    } cases[] = {{failing.base(), "HTTP 500"},
                 {text.base(), "no translation in the answer"},
                 {refused, ""},
                 {silent.base(), ""}};
    for (const auto &c : cases) {
        QElapsedTimer t;
        t.start();
        const WebTranslationResult r = WebTranslate(c.base, "Kaydet", "tr", "en", 2, 2);
        EXPECT_EQ(r.translation, "") << c.base.toStdString();
        EXPECT_FALSE(r.error.isEmpty()) << c.base.toStdString();
        // Only the 500 and text cases have a fixed error text. The refused and silent cases need
        // only some error.
        if (*c.why) {
            EXPECT_EQ(r.error, c.why);
        }
        EXPECT_LT(t.elapsed(), 5000) << "bounded by the time-outs";
    }
    // An empty source or target language is refused with its own message.
    EXPECT_EQ(WebTranslate(text.base(), "x", "", "en").error, "Hangi Dilden Çevirileceğini Seçiniz!");
    EXPECT_EQ(WebTranslate(text.base(), "x", "tr", "").error, "Hangi Dile Çevirileceğini Seçiniz!");
}

TEST(MachineTranslate, NewTranslationRowsArePreFilledOnlyWhenSwitchedOnAndAnswered)
{
    TestHome home;
    TranslationServer server("json");
    TranslationServer down("500");
    TableTranslator translator;
    ScopedService<Translator> provided(translator);
    Translation::setCurrentLanguage("EN");
    const auto stored = [&home](const QString &key) {
        QSqlQuery q(home.dm()->DBSetup->database());
        q.exec(
            "SELECT quote(TRANSLATION) FROM LANGSENTD D JOIN LANGSENT S ON S.LANGSENTID=D.LANGSENTID WHERE S.LANGSENT='"
            + key + "'");
        return q.next() ? q.value(0).toString() : QString("<none>");
    };
    WriteParam("Sistem", "Ceviri Servisi Adresi", server.base());
    // Option "0": nothing is sent.
    EXPECT_EQ(Translate("Kapat"), "Kapat");
    EXPECT_EQ(stored("KAPAT"), "''");
    EXPECT_TRUE(server.requests().isEmpty());

    WriteParam("Sistem", "Use Google Translation", "1");
    // "&&%" leaves nothing to send, so the result is empty and the server log stays empty.
    EXPECT_EQ(MachineTranslate("&&%", "EN"), "") << "nothing left to send";
    EXPECT_EQ(Translate("Kaydet"), "EN:Kaydet & 'x'");
    EXPECT_EQ(stored("KAYDET"), "'EN:Kaydet & ''x'''");
    EXPECT_EQ(server.requests(), QStringList({"/ajax/services/language/translate\tKaydet\ttr|en"}));

    // The service down: the row stays empty, the Turkish text shows.
    WriteParam("Sistem", "Ceviri Servisi Adresi", down.base());
    // The service fails: the Turkish text is returned and the row stays empty.
    EXPECT_EQ(Translate("Sil"), "Sil");
    EXPECT_EQ(stored("SIL"), "''");
    // The language is cleared first, because a translated session leaves the status line blank.
    Translation::setCurrentLanguage(QString());
    // No address: off, and the status line says why (a translated session leaves that line blank).
    WriteParam("Sistem", "Ceviri Servisi Adresi", "");
    EXPECT_EQ(MachineTranslate("Ekle", "EN"), "");
    EXPECT_TRUE(home.dialogs().lastStatus().contains("Ceviri Servisi Adresi"))
        << home.dialogs().lastStatus().toStdString();
}

// The station's proxy setting carries the request: the service's address is reachable only through it.
TEST(MachineTranslate, GoesThroughTheStationsProxy)
{
    TestHome home;
    TranslationServer proxy("json");
    ASSERT_GT(proxy.port, 0);
    WriteParam("Sistem", "Use Google Translation", "1");
    // The ".invalid" address cannot be reached directly, so the answer can only come through the
    // proxy, which logs the request.
    WriteParam("Sistem", "Ceviri Servisi Adresi", "http://translation.invalid");
    WriteParam("Internet", "Proxy", proxy.base());
    EXPECT_EQ(MachineTranslate("Kaydet", "EN"), "EN:Kaydet & 'x'");
    EXPECT_EQ(proxy.requests(), QStringList({"/ajax/services/language/translate\tKaydet\ttr|en"}));
}
