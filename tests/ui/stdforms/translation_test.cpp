#include "stdformtest.h"

#include "database/tkorvanedb.h"
#include "dataset/tddset.h"
#include "grid/datagrid.h"
#include "datamodule/paramstore.h"
#include "stdforms/formopeners.h"
#include "stdforms/formregistry.h"
#include "translation/formtranslation.h"
#include "translation/tflangsentd.h"
#include "translation/tformml.h"
#include "translation/translate.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QSqlQuery>

// The translation list by its class name, and the station's language actions for one test.
struct TranslationServices {
    TranslationServices() : provided(translation)
    {
        if (!FormClassRegistry::instance().contains("TFLangSentD"))
            FormClassRegistry::instance().add("TFLangSentD", [](QWidget *parent) { return new TFLangSentD(parent); });
    }
    StationFormTranslation translation;
    ScopedService<FormTranslation> provided;
};

TEST(StandardFormTranslation, SharedRowsAndTheFormsOwnTheLaterWins)
{
    StdFormHome home;
    home.makePeople(3);
    QSqlQuery q(home.dm()->DBSetup->database());
    for (const char *sql :
         {"INSERT INTO LANGSENT VALUES (1,'FSTDDEV','AEkle','Ekle')",
          "INSERT INTO LANGSENT VALUES (2,'FSTDDEV','AKaydet','Kaydet')",
          "INSERT INTO LANGSENT VALUES (3,'FKISI','AEkle','Ekle')",
          "INSERT INTO LANGSENT VALUES (4,'FKISI','FKisi','Kişiler')",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (1,'EN','Add',0)",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (2,'EN','Save',0)",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (3,'EN','New Person',0)",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (4,'EN','People',0)"})
        ASSERT_TRUE(q.exec(sql)) << sql;

    // Shown in a Turkish session: nothing changes.
    PersonForm form;
    ShowForm(form);
    const QString turkishSave = form.action("AKaydet")->text();
    EXPECT_EQ(form.windowTitle(), "Kişiler");

    // "English" pressed in that session.
    TranslateForm(&form, "EN");
    EXPECT_EQ(form.action("AKaydet")->text(), "Save");
    EXPECT_EQ(form.action("AEkle")->text(), "New Person") << "the form's own row comes after the shared one";
    EXPECT_EQ(form.windowTitle(), "People");
    EXPECT_EQ(form.captionBar()->text(), "People");
    EXPECT_NE(turkishSave, "Save");
    EXPECT_EQ(Translation::currentLanguage(), "tr") << "the session keeps its language";
}

TEST(StandardFormTranslation, LanguageActionsAndTheTranslationTable)
{
    StdFormHome home;
    home.makePeople(3);
    TranslationServices services;
    QSqlQuery q(home.dm()->DBSetup->database());
    for (const char *sql :
         {"INSERT INTO LANGSENT VALUES (1,'FKISI','FKisi','Kişiler')",
          "INSERT INTO LANGSENT VALUES (2,'FSTDDEV','AKaydet','Kaydet')",
          "INSERT INTO LANGSENT VALUES (3,'FOTHER','FOther','Başka')",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (1,'EN','People',0)",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (1,'de','Personen',0)",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (3,'de','Andere',0)"})
        ASSERT_TRUE(q.exec(sql)) << sql;

    PersonForm form;
    ShowForm(form);
    for (const char *name : {"ADilTablo", "AEnglish", "ATurkish", "AGerman", "ARussian"})
        EXPECT_TRUE(form.action(name)->isVisible()) << name;
    // "English" pressed in a Turkish session.
    form.action("AEnglish")->trigger();
    EXPECT_EQ(form.windowTitle(), "People");
    form.action("AGerman")->trigger();
    EXPECT_EQ(form.windowTitle(), "Personen");

    // The table of this form in the session's language ("de": the English column beside it).
    Translation::setCurrentLanguage("de");
    QStringList rows;
    bool englishShown = false, namesShown = true;
    WhenModalShown([&](QWidget *w) {
        auto *list = qobject_cast<TFStdDev *>(w);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->windowTitle(), "Translations");
        TDDSet *set = list->listDataSet();
        for (set->First(); !set->Eof(); set->Next())
            rows << set->AsString("CAPTION") + "=" + set->AsString("TRANSLATION") + "/" + set->AsString("ENGLISH");
        englishShown = list->listGrid()->isColumnVisible("ENGLISH");
        namesShown = list->listGrid()->isColumnVisible("FORMNAME");
        // A translator's correction, seen by the form at once.
        set->First();
        EXPECT_TRUE(set->Edit());
        EXPECT_TRUE(set->SetValue("TRANSLATION", QString("Leute")));
        EXPECT_TRUE(set->Post()) << set->LastError().toStdString();
        list->close();
    });
    form.action("ADilTablo")->trigger();
    Translation::setCurrentLanguage(QString());
    EXPECT_EQ(rows, QStringList({"Kişiler=Personen/People"}));
    EXPECT_TRUE(englishShown);
    EXPECT_FALSE(namesShown);
    EXPECT_EQ(form.windowTitle(), "Leute");
}

TEST(StandardFormTranslation, TranslationListCopiesToEveryFormAndSwitchesTheWebService)
{
    StdFormHome home;
    TranslationServices services;
    QSqlQuery q(home.dm()->DBSetup->database());
    for (const char *sql : {"INSERT INTO LANGSENT VALUES (1,'FKISI','AKaydet','Kaydet')",
                            "INSERT INTO LANGSENT VALUES (2,'FODA','BtnKaydet','Kaydet')",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (1,'EN','Save',0)",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (2,'EN','',0)"})
        ASSERT_TRUE(q.exec(sql)) << sql;
    home.dialogs().setDefaultAnswer(true);
    bool google = true;
    QString secondRow;
    WhenModalShown([&](QWidget *w) {
        auto *list = qobject_cast<TFLangSentD *>(w);
        ASSERT_TRUE(list);
        google = list->cbGoogle->isChecked();
        list->cbGoogle->click();
        list->listDataSet()->MoveTo(0);
        list->TumFormlardaCevirClick();
        EXPECT_EQ(list->listDataSet()->RecNo(), 0) << "back on the same record";
        list->listDataSet()->MoveTo(1);
        secondRow = list->listDataSet()->AsString("TRANSLATION");
        list->close();
    });
    OpenFormClass("TFLangSentD", 0, true, "LANGCODE='EN'");
    EXPECT_FALSE(google) << "off by default";
    EXPECT_EQ(ReadParam("Sistem", "Use Google Translation"), "1");
    EXPECT_EQ(secondRow, "Save") << home.dialogs().messages().join('|').toStdString();
    q.exec("SELECT group_concat(TRANSLATION) FROM LANGSENTD");
    EXPECT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Save,Save");
    EXPECT_EQ(home.dialogs().texts("yesno"), QStringList({"Tüm Formlarda Kaydet  Çevrilecektir. Onaylayınız"}));
}
