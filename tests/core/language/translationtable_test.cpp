/*
 * Tests CopyTranslationToAllForms, which copies one translation to every caption row of a sentence
 * text in a language. It returns -1 with an error for an empty translation, before any question is
 * asked. Otherwise it asks a yes or no question: no returns 0 with the rows unchanged, and yes
 * returns the count of rows written.
 */
#include "testhome.h"

#include "database/tkorvanedb.h"
#include "language/translationtable.h"

#include <QSqlQuery>

// Lists the setup database's LANGSENTD rows as id:translation in id order, with NULL shown as '-',
// so the rows before and after can be compared as one string.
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

    // An empty translation is refused with -1 before any question is shown.
    EXPECT_EQ(CopyTranslationToAllForms("EN", "Kaydet", "", &error), -1);
    EXPECT_EQ(error, "Çevirisi yapılmamış. Önce çevirisini giriniz.");
    EXPECT_TRUE(home.dialogs().texts("yesno").isEmpty()) << "refused before asking";

    home.dialogs().queueAnswer(false);
    EXPECT_EQ(CopyTranslationToAllForms("EN", "Kaydet", "Save", &error), 0);
    EXPECT_EQ(setupRows(home), before);

    home.dialogs().queueAnswer(true);
    // Rows 1 and 2 are counted, including row 1, which already held Save.
    EXPECT_EQ(CopyTranslationToAllForms("EN", "Kaydet", "Save", &error), 2) << error.toStdString();
    // Both caption rows of "Kaydet" in English; not German, not the item list, not "Kaydet Yeni".
    EXPECT_EQ(setupRows(home), "1:Save 2:Save 3: 4:x 5:");
    EXPECT_EQ(home.dialogs().texts("yesno").last(), "Tüm Formlarda Kaydet  Çevrilecektir. Onaylayınız");
}
