#include "testhome.h"
#include "translationserver.h"
#include "uitest.h"

#include "datamodule/paramstore.h"
#include "translation/tfcevir.h"
#include "translation/translate.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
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
    EXPECT_FALSE(form.LblLogo->isVisible()) << "the option is off";

    // Nothing to translate: nothing happens.
    form.BtnTranslate->click();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(home.dialogs().messages().isEmpty());

    form.MemoSource->setPlainText("Şube & Kat #1+1");
    TFCevir::setLanguage(form.CBTo, "en");
    form.BtnTranslate->click();
    EXPECT_EQ(form.MemoResult->toPlainText(), "EN:Şube & Kat #1+1 & 'x'");
    EXPECT_EQ(server.requests(), QStringList({"/ajax/services/language/translate\tŞube & Kat #1+1\ttr|en"}));

    // The two selection errors; nothing is sent.
    struct Case {
        const char *from, *to, *error;
    } cases[] = {{"", "en", "Hangi Dilden Çevirileceğini Seçiniz!"}, {"tr", "", "Hangi Dile Çevirileceğini Seçiniz!"}};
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
    for (const QString &base : {server.base(), QString()}) {
        WriteParam("Sistem", "Ceviri Servisi Adresi", base);
        form.BtnTranslate->click();
        EXPECT_EQ(form.MemoResult->toPlainText(), "") << base.toStdString();
        EXPECT_TRUE(form.LblStatus->text().startsWith("Web translation failed: ")) << base.toStdString();
    }
    EXPECT_TRUE(form.LblStatus->text().contains("Ceviri Servisi Adresi"));
    EXPECT_EQ(server.requests(), QStringList({"/ajax/services/language/translate\tKaydet\ttr|de"}));
}
