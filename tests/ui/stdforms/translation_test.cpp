/*
 * Tests how standard forms take texts from LANGSENT, which holds one source text per form and
 * component name, and LANGSENTD, which holds a translation per language with a CTYPE kind. Rows
 * under FSTDDEV are shared by every standard form, and rows under FKISI belong to the person form.
 * The tests cover TranslateForm, the language actions, the translation table opened as a modal
 * list, copying a translation to every form, harvesting a form's texts into the tables, and item
 * lists for grid headers. Translation::currentLanguage is process-wide, so tests that set it reset
 * it to an empty string at the end.
 */
#include "stdformtest.h"

#include "core/database/tkorvanedb.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "core/datamodule/paramstore.h"
#include "ui/stdforms/formopeners.h"
#include "ui/stdforms/formregistry.h"
#include "ui/translation/formharvest.h"
#include "ui/translationlist/formtranslation.h"
#include "ui/translationlist/tflangsentd.h"
#include "ui/translation/tformml.h"
#include "core/services/translate.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QSqlQuery>

// The translation list by its class name, and the station's language actions for one test.
struct TranslationServices {
    // provided is built from translation, which is declared first and so constructed first. It is
    // also destroyed after provided gives the service back.
    TranslationServices() : provided(translation)
    {
        // The registry instance outlives a single test, so the factory is added only when no
        // earlier test has added it.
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
    // AEkle has a shared row and a form row. Both are English, so the test shows which one wins.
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
    // Shared rows are applied first and the form's own rows after them. For AEkle, 'Add' is
    // therefore overwritten by 'New Person'.
    EXPECT_EQ(form.action("AEkle")->text(), "New Person") << "the form's own row comes after the shared one";
    EXPECT_EQ(form.windowTitle(), "People");
    EXPECT_EQ(form.captionBar()->text(), "People");
    EXPECT_NE(turkishSave, "Save");
    // TranslateForm changes this form only and leaves the session's language untouched.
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
    // The German rows use the lower-case code 'de' and the English rows 'EN', and both are found.
    form.action("AGerman")->trigger();
    EXPECT_EQ(form.windowTitle(), "Personen");

    // The table of this form in the session's language ("de": the English column beside it).
    Translation::setCurrentLanguage("de");
    QStringList rows;
    // namesShown starts true so that the EXPECT_FALSE below fails if the handler never ran.
    bool englishShown = false, namesShown = true;
    // The handler runs while trigger() is still inside the modal table, so the values it captures
    // are ready once trigger() returns.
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
    // Only one row comes back. FOTHER belongs to another form, and the FSTDDEV row has no 'de'
    // translation.
    form.action("ADilTablo")->trigger();
    Translation::setCurrentLanguage(QString());
    EXPECT_EQ(rows, QStringList({"Kişiler=Personen/People"}));
    EXPECT_TRUE(englishShown);
    EXPECT_FALSE(namesShown);
    // The correction posted inside the table reaches the open form as soon as the table closes.
    EXPECT_EQ(form.windowTitle(), "Leute");
}

TEST(StandardFormTranslation, TranslationListCopiesToEveryFormAndSwitchesTheWebService)
{
    StdFormHome home;
    TranslationServices services;
    QSqlQuery q(home.dm()->DBSetup->database());
    // Both source texts are 'Kaydet' under different forms. Only the first has an English text,
    // and the second starts empty.
    for (const char *sql : {"INSERT INTO LANGSENT VALUES (1,'FKISI','AKaydet','Kaydet')",
                            "INSERT INTO LANGSENT VALUES (2,'FODA','BtnKaydet','Kaydet')",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (1,'EN','Save',0)",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (2,'EN','',0)"})
        ASSERT_TRUE(q.exec(sql)) << sql;
    // Every confirmation is answered yes, so the copy to all forms goes ahead after its single
    // prompt.
    home.dialogs().setDefaultAnswer(true);
    // google starts true so that a handler which never ran cannot pass EXPECT_FALSE.
    bool google = true;
    QString secondRow;
    WhenModalShown([&](QWidget *w) {
        auto *list = qobject_cast<TFLangSentD *>(w);
        ASSERT_TRUE(list);
        google = list->cbGoogle->isChecked();
        // Clicking the unchecked box turns the option on, and it is stored as the 'Use Google
        // Translation' parameter checked below.
        list->cbGoogle->click();
        list->listDataSet()->MoveTo(0);
        // The copy finds every row whose source text matches record 0's 'Kaydet' and writes 'Save'
        // into it, then puts the dataset back on record 0.
        list->TumFormlardaCevirClick();
        EXPECT_EQ(list->listDataSet()->RecNo(), 0) << "back on the same record";
        list->listDataSet()->MoveTo(1);
        secondRow = list->listDataSet()->AsString("TRANSLATION");
        list->close();
    });
    // The list is filtered to English rows, so records 0 and 1 are the two inserted above in that
    // order.
    OpenFormClass("TFLangSentD", 0, true, "LANGCODE='EN'");
    EXPECT_FALSE(google) << "off by default";
    EXPECT_EQ(ReadParam("Sistem", "Use Google Translation"), "1");
    EXPECT_EQ(secondRow, "Save") << home.dialogs().messages().join('|').toStdString();
    q.exec("SELECT group_concat(TRANSLATION) FROM LANGSENTD");
    EXPECT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Save,Save");
    EXPECT_EQ(home.dialogs().texts("yesno"), QStringList({"Tüm Formlarda Kaydet  Çevrilecektir. Onaylayınız"}));
}

TEST(StandardFormTranslation, TercumeEtHarvestsTheSharedFormOnceAndTheCallingForm)
{
    StdFormHome home;
    home.makePeople(3);
    TranslationServices services;
    PersonForm form;
    // A label with no Tag is harvested under the form's name. The one with Tag 7 must be skipped.
    auto *kept = new QLabel("Yeni Etiket", &form);
    kept->setObjectName("LblYeni");
    auto *secret = new QLabel("Gizli", &form);
    secret->setObjectName("LblGizli");
    secret->setProperty("Tag", 7);
    ShowForm(form);
    const auto count = [&](const QString &where) {
        QSqlQuery q(home.dm()->DBSetup->database());
        q.exec("SELECT COUNT(*) FROM LANGSENT INNER JOIN LANGSENTD ON LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID "
               "WHERE "
               + where);
        // -1 marks a failed query, so it cannot be mistaken for a count of zero. Only LANGSENT
        // rows with a LANGSENTD row are counted.
        return q.next() ? q.value(0).toInt() : -1;
    };

    // In a Turkish session the table refuses.
    WhenModalShown([&](QWidget *w) {
        auto *list = qobject_cast<TFLangSentD *>(w);
        ASSERT_TRUE(list);
        list->mnuTercume->trigger();
        list->mnuDataModule->trigger();
        list->close();
    });
    form.action("ADilTablo")->trigger();
    EXPECT_EQ(home.dialogs().texts("error"),
              QStringList({"Türkçe olduğu için çevrilmez.", "Türkçe olduğu için çevrilmez."}));
    EXPECT_EQ(count("1=1"), 0);

    Translation::setCurrentLanguage("EN");
    int listed = 0;
    WhenModalShown([&](QWidget *w) {
        auto *list = qobject_cast<TFLangSentD *>(w);
        ASSERT_TRUE(list);
        // Harvesting happens inside the modal table, and RecordCount is read after it so the
        // list's refresh can be compared with the stored rows.
        list->mnuTercume->trigger();
        listed = list->listDataSet()->RecordCount();
        list->close();
    });
    form.action("ADilTablo")->trigger();
    const int shared = count("FORMNAME='FSTDDEV'");
    // Over 20 shared rows shows that the standard form's own actions and menus were collected
    // under FSTDDEV, not under the calling form.
    EXPECT_GT(shared, 20) << "the standard form's actions and menus";
    EXPECT_EQ(count("FORMNAME='FSTDDEV' AND COMPNAME='AKaydet'"), 1);
    EXPECT_EQ(count("FORMNAME='FKISI' AND COMPNAME='FKisi' AND LANGSENT='Kişiler'"), 1);
    EXPECT_EQ(count("FORMNAME='FKISI' AND COMPNAME='LblYeni'"), 1);
    EXPECT_EQ(count("COMPNAME IN ('LblGizli','mnuRecInfo')"), 0) << "Tag 7 and the record counter";
    EXPECT_EQ(count("FORMNAME='FKISI' AND COMPNAME='AKaydet'"), 0) << "the shared row serves the form";
    EXPECT_EQ(count("FORMNAME='FKISI' AND COMPNAME IN ('cbGoogle','mnuTercume')"), 0)
        << "the translation table, a child window of the form, is no part of it";
    EXPECT_EQ(listed, count("FORMNAME='FKISI'")) << "the list shows the form's new rows";

    // Again: the shared texts are not visited a second time, and nothing is added.
    const int all = count("1=1");
    // This handler has no cast check because the table was already proven to be a TFLangSentD in
    // the previous step.
    WhenModalShown([&](QWidget *w) {
        auto *list = qobject_cast<TFLangSentD *>(w);
        list->mnuTercume->trigger();
        list->close();
    });
    form.action("ADilTablo")->trigger();
    Translation::setCurrentLanguage(QString());
    EXPECT_EQ(count("1=1"), all);
}

TEST(StandardFormTranslation, FieldLabelsAndTheGridsHeaderRow)
{
    StdFormHome home;
    home.makePeople(3);
    QSqlQuery q(home.dm()->DBSetup->database());
    for (const char *sql :
         {"INSERT INTO LANGSENT VALUES (1,'FKISI','tDBGAD','Adı')",
          "INSERT INTO LANGSENT VALUES (2,'FKISI','DBG','ID,Adı,Soyadı')",
          "INSERT INTO LANGSENT VALUES (3,'FKISI','tDBGYOK','Yok')",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (1,'EN','First Name',0)",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (2,'EN','No,,Surname',1)",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (3,'EN','None',0)"})
        ASSERT_TRUE(q.exec(sql)) << sql;
    // The three grid columns are ID, AD and SOYAD in that order, asserted first because the
    // comma-separated header row maps its parts by position.
    PersonForm form;
    ShowForm(form);
    DataGrid *grid = form.listGrid();
    ASSERT_EQ(grid->columnField(0).toUpper(), "ID");
    ASSERT_EQ(grid->columnField(2).toUpper(), "SOYAD");
    // The label row gives AD 'First Name'. The header row 'No,,Surname' then sets column 0 to
    // 'No', keeps column 1 because its part is empty, and sets column 2 to 'Surname'.
    TranslateForm(&form, "EN");
    EXPECT_EQ(form.displayLabel("AD"), "First Name");
    EXPECT_EQ(grid->column("AD").field.displayCaption(), "First Name") << "an empty part leaves its column";
    EXPECT_EQ(grid->column("ID").field.displayCaption(), "No");
    EXPECT_EQ(grid->column("SOYAD").field.displayCaption(), "Surname");
    // Harvested, the form's field labels go by the dataset's name and the field's.
    QStringList names;
    for (const HarvestText &t : FormHarvestTexts(&form))
        names << t.name;
    EXPECT_TRUE(names.contains("tDBGAD") && names.contains("tDBGSOYAD")) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains("DBG"));
}
