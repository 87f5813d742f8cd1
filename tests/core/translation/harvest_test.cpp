#include "testhome.h"
#include "translationserver.h"

#include "core/database/tkorvanedb.h"
#include "core/datamodule/paramstore.h"
#include "core/translation/harvest.h"
#include "core/services/translate.h"

#include <QSqlQuery>

namespace {
struct HarvestHome : TestHome {
    explicit HarvestHome(const QString &language = QStringLiteral("EN")) { Translation::setCurrentLanguage(language); }
    ~HarvestHome() { Translation::setCurrentLanguage(QString()); }

    void setupExec(const QString &sql)
    {
        QSqlQuery q(dm()->DBSetup->database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    // "FORM/COMP/Turkish=translation/kind" per translation row of a language, in key order.
    QStringList rows(const QString &language = QStringLiteral("EN"))
    {
        QSqlQuery q(dm()->DBSetup->database());
        q.exec("SELECT FORMNAME,COMPNAME,LANGSENT,TRANSLATION,CTYPE FROM LANGSENT INNER JOIN LANGSENTD ON "
               "LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID WHERE LANGCODE='"
               + language + "' ORDER BY LANGSENT.LANGSENTID,CTYPE");
        QStringList out;
        while (q.next())
            out << QString("%1/%2/%3=%4/%5")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString());
        return out;
    }
    int count(const QString &table)
    {
        QSqlQuery q(dm()->DBSetup->database());
        q.exec("SELECT COUNT(*) FROM " + table);
        return q.next() ? q.value(0).toInt() : -1;
    }
};

const QVector<HarvestText> kKisiTexts = {
    {"FKisi", "Kişiler", false, {}},
    {"LblAdi", "Adı", false, {}},
    {"AKaydet", "Kaydet", false, {}},   // shared with every standard form
    {"CBTur", "", true, "Bir,İki,\"Üç Dört\""},   // an item list alone
    {"RGTip", "Tip", true, "A,B"},   // a caption and an item list
    {"mnuRecInfo", "1 / 20", false, {}},   // rewritten on every move
    {"", "İsimsiz", false, {}},
    {"LblBos", "", false, {}},   // no text: a row to translate later, nothing more
};
}   // namespace

TEST(Harvest, ItemTexts)
{
    EXPECT_EQ(DelimitedItems({"Bir", "İki Üç", "a,b", "say \"x\""}), "Bir,\"İki Üç\",\"a,b\",\"say \"\"x\"\"\"");
    EXPECT_EQ(JoinedItems({"Oda No", "Adı"}), "Oda No,Adı");
}

TEST(Harvest, RefusedInATurkishSession)
{
    for (const char *code : {"", "tr", "TR", "Turkish"}) {
        HarvestHome home(code);
        QString error;
        EXPECT_FALSE(HarvestFormTexts("FKisi", true, kKisiTexts, nullptr, &error)) << code;
        EXPECT_EQ(error, "Lütfen Önce Bir Dil Seçiniz.") << code;
        EXPECT_EQ(home.count("LANGSENT"), 0) << code;
        EXPECT_EQ(home.count("LANGSENTD"), 0) << code;
    }
}

TEST(Harvest, FormTextsReuseSharedRowsAndTranslationsOfTheSameText)
{
    HarvestHome home;
    // The standard form's save action, harvested and translated before; another form's "Adı".
    home.setupExec("INSERT INTO LANGSENT VALUES (5,'FSTDDEV','AKaydet','Kaydet')");
    home.setupExec("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (5,'EN','Save',0)");
    home.setupExec("INSERT INTO LANGSENT VALUES (6,'FODA','LblAd','Adı')");
    home.setupExec("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (6,'EN','Name',0)");
    home.setupExec("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (6,'de','Name DE',0)");
    // A caption left empty elsewhere is no translation to take over.
    home.setupExec("INSERT INTO LANGSENT VALUES (7,'FODA','LblTip','Tip')");
    home.setupExec("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (7,'EN','',0)");
    home.setupExec("UPDATE SAYACLAR SET SIRANO=20 WHERE TABLENAME='LANGSENT'");

    HarvestResult result;
    QString error;
    ASSERT_TRUE(HarvestFormTexts("FKisi", true, kKisiTexts, &result, &error)) << error.toStdString();
    EXPECT_EQ(home.rows(),
              QStringList({"FSTDDEV/AKaydet/Kaydet=Save/0", "FODA/LblAd/Adı=Name/0", "FODA/LblTip/Tip=/0",
                           "FKISI/FKisi/Kişiler=/0", "FKISI/LblAdi/Adı=Name/0",
                           "FKISI/CBTur/=/1",   // the items have no translation anywhere
                           "FKISI/RGTip/Tip=/0", "FKISI/RGTip/Tip=/1"}))
        << home.rows().join('\n').toStdString();
    // LblBos got its component row, but no text to translate; mnuRecInfo and the nameless one nothing.
    EXPECT_EQ(result.sentences, 5);
    EXPECT_EQ(result.translations, 5);
    EXPECT_EQ(home.count("LANGSENT WHERE COMPNAME IN ('mnuRecInfo','')"), 0);
    EXPECT_EQ(home.count("LANGSENT WHERE COMPNAME='LblBos'"), 1);

    // Once the translator typed one, a second run leaves it and re-makes only the empty rows.
    home.setupExec("UPDATE LANGSENTD SET TRANSLATION='People' WHERE TRANSLATION='' AND CTYPE=0 AND LANGSENTID="
                   "(SELECT LANGSENTID FROM LANGSENT WHERE COMPNAME='FKisi')");
    ASSERT_TRUE(HarvestFormTexts("FKisi", true, kKisiTexts, &result, &error)) << error.toStdString();
    EXPECT_EQ(result.sentences, 0);
    EXPECT_EQ(result.translations, 3) << "CBTur and RGTip's two rows again";
    EXPECT_TRUE(home.rows().contains("FKISI/FKisi/Kişiler=People/0"));
    EXPECT_EQ(home.count("LANGSENTD WHERE LANGCODE='EN'"), 8);
    // Another language gets its own rows beside them; "de" finds the German "Adı".
    Translation::setCurrentLanguage("de");
    ASSERT_TRUE(HarvestFormTexts("FKisi", true, kKisiTexts, &result, &error)) << error.toStdString();
    EXPECT_TRUE(home.rows("de").contains("FKISI/LblAdi/Adı=Name DE/0")) << home.rows("de").join('\n').toStdString();
}

TEST(Harvest, DialogsAndModulesTakeNoSharedRowsAndTheFirstKeyIsNotZero)
{
    HarvestHome home;
    home.setupExec("INSERT INTO LANGSENT VALUES (5,'FSTDDEV','LblAdi','Adı')");
    QString error;
    // The counter starts empty on a fresh setup database.
    ASSERT_TRUE(HarvestFormTexts("FOrnek", false, {{"LblAdi", "Adı", false, {}}}, nullptr, &error))
        << error.toStdString();
    EXPECT_EQ(home.rows(), QStringList({"FORNEK/LblAdi/Adı=/0"}));
    EXPECT_EQ(home.count("LANGSENT WHERE LANGSENTID=0"), 0);
    // A data module: its key without aliases, caption rows only.
    ASSERT_TRUE(HarvestModuleTexts("fonburob", {{"AKapat", "Kapat", true, "A,B"}}, nullptr, &error));
    EXPECT_TRUE(home.rows().contains("FONBUROB/AKapat/Kapat=/0")) << home.rows().join('\n').toStdString();
    EXPECT_EQ(home.count("LANGSENTD WHERE CTYPE=1"), 0);
}

TEST(Harvest, NewRowsTakeTheWebTranslationAndAFailureLeavesThemEmpty)
{
    HarvestHome home;
    const QVector<HarvestText> texts = {{"LblOda", "Oda & Kat", false, {}}};
    // Off: nothing is sent.
    TranslationServer server("json");
    ASSERT_GT(server.port, 0);
    WriteParam("Sistem", "Ceviri Servisi Adresi", server.base());
    QString error;
    ASSERT_TRUE(HarvestFormTexts("FOda", false, texts, nullptr, &error));
    EXPECT_EQ(home.rows(), QStringList({"FODA/LblOda/Oda & Kat=/0"}));
    EXPECT_TRUE(server.requests().isEmpty());
    // On: the empty row is made again from the service's answer.
    WriteParam("Sistem", "Use Google Translation", "1");
    ASSERT_TRUE(HarvestFormTexts("FOda", false, texts, nullptr, &error));
    EXPECT_EQ(home.rows(), QStringList({"FODA/LblOda/Oda & Kat=EN:Oda  Kat & 'x'/0"}));
    EXPECT_EQ(server.requests(), QStringList({"/ajax/services/language/translate\tOda  Kat\ttr|en"}));
    // A service that fails leaves the new row empty, not Turkish.
    TranslationServer broken("500");
    WriteParam("Sistem", "Ceviri Servisi Adresi", broken.base());
    ASSERT_TRUE(HarvestFormTexts("FOda2", false, texts, nullptr, &error));
    EXPECT_TRUE(home.rows().contains("FODA2/LblOda/Oda & Kat=EN:Oda  Kat & 'x'/0"))
        << "the same Turkish text elsewhere is taken first";
    ASSERT_TRUE(HarvestFormTexts("FOda3", false, {{"LblYeni", "Yeni Metin", false, {}}}, nullptr, &error));
    EXPECT_TRUE(home.rows().contains("FODA3/LblYeni/Yeni Metin=/0")) << home.rows().join('\n').toStdString();
}
