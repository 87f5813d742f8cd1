/*
 * Tests the translation window against a local TranslationServer. The server runs in the mode
 * named at construction and records each request as path, text and from|to joined by tabs. The
 * 'Ceviri Servisi Adresi' parameter points the window at the server, and 'Use Google Translation'
 * controls the logo. The tests cover a normal answer, a missing language, a failing or missing
 * service, and a slow or silent service, which run with a progress dialog that can cancel.
 */
#include "testhome.h"
#include "translationserver.h"
#include "uitest.h"

#include "core/datamodule/paramstore.h"
#include "ui/dialogs/progresswaitdialog.h"
#include "ui/translation/tfcevir.h"
#include "core/services/translate.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>

TEST(TFCevir, TranslatesThroughTheServiceAndRefusesWithoutLanguages)
{
    TestHome home;
    TranslationServer server("json");
    ASSERT_GT(server.port, 0);
    WriteParam("Sistem", "Ceviri Servisi Adresi", server.base());
    TFCevir form;
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), "Translate by Google");
    EXPECT_EQ(form.CBFrom->currentText(), "tr");
    // The logo follows the 'Use Google Translation' parameter, which no test here has written yet.
    EXPECT_FALSE(form.LblLogo->isVisible()) << "the option is off";

    // Nothing to translate: nothing happens.
    form.BtnTranslate->click();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(home.dialogs().messages().isEmpty());

    form.MemoSource->setPlainText("Şube & Kat #1+1");
    TFCevir::setLanguage(form.CBTo, "en");
    form.BtnTranslate->click();
    // The expected text is the 'json' server's reply. The recorded request shows that '&', '#' and
    // '+' reach the service unchanged.
    EXPECT_EQ(form.MemoResult->toPlainText(), "EN:Şube & Kat #1+1 & 'x'");
    EXPECT_EQ(server.requests(), QStringList({"/ajax/services/language/translate\tŞube & Kat #1+1\ttr|en"}));

    // The two selection errors; nothing is sent.
    struct Case {
        const char *from, *to, *error;
    } cases[] = {{"", "en", "Hangi Dilden Çevirileceğini Seçiniz!"}, {"tr", "", "Hangi Dile Çevirileceğini Seçiniz!"}};
    // A missing source or target language is reported before anything is sent and clears the
    // result, so the request count stays at the one made above.
    for (const Case &c : cases) {
        TFCevir::setLanguage(form.CBFrom, c.from);
        TFCevir::setLanguage(form.CBTo, c.to);
        form.BtnTranslate->click();
        EXPECT_EQ(home.dialogs().texts("error").last(), c.error);
        EXPECT_EQ(form.MemoResult->toPlainText(), "") << c.error;
    }
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(TFCevir, AFailedServiceLeavesTheResultEmptyAndSaysWhy)
{
    TestHome home;
    TranslationServer server("500");
    ASSERT_GT(server.port, 0);
    WriteParam("Sistem", "Use Google Translation", "1");
    TFCevir form;
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.LblLogo->isVisible());
    form.MemoSource->setPlainText("Kaydet");
    TFCevir::setLanguage(form.CBTo, "de");
    // The first pass reaches the failing server. The second, with an empty address, fails without
    // sending anything, so exactly one request is recorded.
    for (const QString &base : {server.base(), QString()}) {
        WriteParam("Sistem", "Ceviri Servisi Adresi", base);
        form.BtnTranslate->click();
        EXPECT_EQ(form.MemoResult->toPlainText(), "") << base.toStdString();
        EXPECT_TRUE(form.LblStatus->text().startsWith("Web translation failed: ")) << base.toStdString();
    }
    // After the empty address the status names the parameter to set.
    EXPECT_TRUE(form.LblStatus->text().contains("Ceviri Servisi Adresi"));
    EXPECT_EQ(server.requests(), QStringList({"/ajax/services/language/translate\tKaydet\ttr|de"}));
}

// A slow service does not freeze the window: the request runs while the window's events go on, with a
// progress dialog whose Cancel gives the request up at once.
TEST(TFCevir, ASlowServiceLeavesTheWindowAliveAndCanBeCancelled)
{
    TestHome home;
    ProgressWaitDialog progress;
    // The progress dialog is provided as the ProgressWait service for this test, so the window's
    // wait shows it.
    ScopedService<ProgressWait> provided(progress);
    TranslationServer slow("slow"), silent("silent");
    ASSERT_GT(slow.port, 0);
    ASSERT_GT(silent.port, 0);
    TFCevir form;
    form.show();
    QApplication::processEvents();
    TFCevir::setLanguage(form.CBTo, "en");
    form.MemoSource->setPlainText("Kaydet");

    // The window's own timer keeps running while the answer takes 2 s; the progress shows meanwhile.
    WriteParam("Sistem", "Ceviri Servisi Adresi", slow.base());
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    // A 10 ms timer that ticks more than 50 times shows that the event loop ran for at least half
    // a second during the request.
    tick.start(10);
    bool progressShown = false;
    // Checked at 1 s, in the middle of the slow answer, while the progress dialog is the active
    // modal widget.
    QTimer::singleShot(1000, [&] {
        auto *dialog = QApplication::activeModalWidget();
        progressShown = dialog && dialog->objectName() == "ProgressWait" && dialog->isVisible();
    });
    form.BtnTranslate->click();
    tick.stop();
    EXPECT_EQ(form.MemoResult->toPlainText(), "EN:Kaydet & 'x'");
    EXPECT_GT(ticks, 50) << "the event loop came round while the service answered";
    EXPECT_TRUE(progressShown);

    // A service that never answers: Cancel ends the wait at once, and nothing is taken for a translation.
    WriteParam("Sistem", "Ceviri Servisi Adresi", silent.base());
    // At 800 ms the first push button found in the progress dialog is clicked as Cancel.
    QTimer::singleShot(800, [] {
        if (auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget()))
            if (auto *cancel = dialog->findChild<QPushButton *>())
                cancel->click();
    });
    QElapsedTimer t;
    t.start();
    form.BtnTranslate->click();
    // Under 3 s shows that the wait ended on Cancel, long before the service's own time-out.
    EXPECT_LT(t.elapsed(), 3000) << "not the service's 15 s time-out";
    EXPECT_EQ(form.MemoResult->toPlainText(), "");
    EXPECT_TRUE(form.LblStatus->text().contains("cancelled")) << form.LblStatus->text().toStdString();
    EXPECT_EQ(silent.requests().size(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the progress is gone";
}
