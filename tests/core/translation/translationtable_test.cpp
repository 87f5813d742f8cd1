/*
 * Tests CopyTranslationToAllForms and StoreComponentTranslation against the test home's setup
 * database. Each test seeds LANGSENT sentence rows, keyed by form and component, and their
 * LANGSENTD translation rows, which carry a language code and a CTYPE. It then calls the function
 * and compares a compact dump of LANGSENTD, ordered by LANGSENTDID, with the expected rows.
 * Answers to the yes/no question are queued on the home's dialogs before a call, and the texts
 * asked are read back afterwards.
 */
#include "testhome.h"

#include "core/database/tkorvanedb.h"
#include "core/translation/translationtable.h"

#include <QSqlQuery>

// Dumps LANGSENTD as "id:translation" pairs joined by spaces in LANGSENTDID order, with a NULL
// translation shown as "-". An empty translation shows as "3:", and a query with no result row
// gives an empty string.
static QString setupRows(TestHome &home)
{
    QSqlQuery q(home.dm()->DBSetup->database());
    q.exec("SELECT group_concat(LANGSENTDID||':'||IFNULL(TRANSLATION,'-'), ' ') FROM (SELECT * FROM LANGSENTD ORDER BY "
           "LANGSENTDID)");
    return q.next() ? q.value(0).toString() : QString();
}

TEST(TranslationTable, CopyToEveryFormsCaptionRowsOfTheLanguage)
{
    TestHome home;
    QSqlQuery q(home.dm()->DBSetup->database());
    for (const char *sql : {"INSERT INTO LANGSENT VALUES (1,'FKISI','AKaydet','Kaydet')",
                            "INSERT INTO LANGSENT VALUES (2,'FODA','BtnKaydet','Kaydet')",
                            "INSERT INTO LANGSENT VALUES (3,'FODA','Label1','Kaydet Yeni')",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (1,'EN','Save',0)",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (2,'EN','',NULL)",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (2,'de','',0)",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (2,'EN','x',1)",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (3,'EN','',0)"})
        ASSERT_TRUE(q.exec(sql)) << sql;
    const QString before = setupRows(home);
    QString error;

    // An empty translation is refused with -1 and an error text before anything is asked, which
    // the empty yes/no list below confirms.
    EXPECT_EQ(CopyTranslationToAllForms("EN", "Kaydet", "", &error), -1);
    EXPECT_EQ(error, "Çevirisi yapılmamış. Önce çevirisini giriniz.");
    EXPECT_TRUE(home.dialogs().texts("yesno").isEmpty()) << "refused before asking";

    // Answering "no" gives 0 and leaves every row exactly as seeded.
    home.dialogs().queueAnswer(false);
    EXPECT_EQ(CopyTranslationToAllForms("EN", "Kaydet", "Save", &error), 0);
    EXPECT_EQ(setupRows(home), before);

    home.dialogs().queueAnswer(true);
    // Two rows change. Row 2 had CTYPE NULL and still changed, so a NULL CTYPE counts as a caption
    // row just like 0.
    EXPECT_EQ(CopyTranslationToAllForms("EN", "Kaydet", "Save", &error), 2) << error.toStdString();
    // Both caption rows of "Kaydet" in English; not German, not the item list, not "Kaydet Yeni".
    EXPECT_EQ(setupRows(home), "1:Save 2:Save 3: 4:x 5:");
    // The last yes/no text asked is the confirmation, with the Turkish sentence set inside it.
    EXPECT_EQ(home.dialogs().texts("yesno").last(), "Tüm Formlarda Kaydet  Çevrilecektir. Onaylayınız");
}

TEST(TranslationTable, LabelTranslationFindsTheFormsRowOrTheSharedOneAndLeavesItemLists)
{
    TestHome home;
    QSqlQuery q(home.dm()->DBSetup->database());
    // The LANGSENT counter is set here, and the sentence row later made for the dialog gets id 12,
    // as the expected dumps and the final query show.
    for (const char *sql : {"INSERT INTO LANGSENT VALUES (1,'FSTDDEV','LCount','Kayıt')",
                            "INSERT INTO LANGSENT VALUES (2,'FKISI','RGTip','Tip')",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (2,'EN','A,B',1)",
                            "UPDATE SAYACLAR SET SIRANO=12 WHERE TABLENAME='LANGSENT'"})
        ASSERT_TRUE(q.exec(sql)) << sql;
    QString error;
    // Cases run in order, and each expected dump (LANGSENTID:LANGCODE:TRANSLATION:CTYPE) builds on
    // the rows the case before left behind.
    struct Case {
        const char *form;
        bool standard;
        const char *component, *turkish, *translation;
        const char *expected;   // the translation rows after the call
    } cases[] = {
        // A standard form's shared label: the shared row takes the translation.
        {"FKisi", true, "LCount", "Kayıt", "Records", "2:EN:A,B:1 1:EN:Records:0"},
        // A dialog does not see shared rows: its own component row is made.
        {"FOrnek", false, "LCount", "Kayıt", "Count", "2:EN:A,B:1 1:EN:Records:0 12:EN:Count:0"},
        // The caption row beside an item list; the item list stays.
        {"FKisi", true, "RGTip", "Tip", "Kind", "2:EN:A,B:1 1:EN:Records:0 12:EN:Count:0 2:EN:Kind:0"},
        // Again: the same rows, changed in place.
        {"FKisi", true, "RGTip", "Tip", "Type", "2:EN:A,B:1 1:EN:Records:0 12:EN:Count:0 2:EN:Type:0"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(StoreComponentTranslation(c.form, c.standard, c.component, c.turkish, "EN", c.translation, &error))
            << error.toStdString();
        q.exec("SELECT group_concat(LANGSENTID||':'||LANGCODE||':'||TRANSLATION||':'||CTYPE, ' ') FROM (SELECT * FROM "
               "LANGSENTD ORDER BY LANGSENTDID)");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString(c.expected)) << c.component << " " << c.translation;
    }
    // The row made for "FOrnek" holds the form name upper-cased, while the component and the
    // Turkish text keep their spelling.
    q.exec("SELECT FORMNAME||'/'||COMPNAME||'/'||LANGSENT FROM LANGSENT WHERE LANGSENTID=12");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "FORNEK/LCount/Kayıt");
}
