/*
 * Tests the helpers that load a form's translated texts. These cover spreading a comma-separated
 * item translation over existing items, mapping a form name to its translation key, building the
 * LANGSENT/LANGSENTD statement, and reading its rows. With the standard-form flag, the rows shared
 * under FSTDDEV are read too and ordered before the form's own.
 */
#include "testhome.h"

#include "core/database/tkorvanedb.h"
#include "core/translation/formtranslations.h"

#include <QSqlQuery>

TEST(FormTranslations, ItemPartsReplaceTheirItemsOnly)
{
    // Parts replace items by position. An empty part empties its item, and an empty translation
    // changes nothing.
    const QStringList three = {"Bir", "İki", "Üç"};
    const struct {
        const char *translation;
        QStringList expected;
    } cases[] = {
        {"One,Two", {"One", "Two", "Üç"}},   // fewer parts: the later items stay
        {"One,Two,Three,Four", {"One", "Two", "Three"}},   // extra parts are ignored
        {"One,,Three", {"One", "", "Three"}},
        {"One,Two,", {"One", "Two", "Üç"}},   // a final comma adds no part
        {"", {"Bir", "İki", "Üç"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReplaceItems(three, c.translation), c.expected) << c.translation;
}

TEST(FormTranslations, FormKeysAndTheStatement)
{
    // Keys are upper-cased. FOnBuroB and FONBURO1 fold to FONBUROR whatever the flag, FONBURO3
    // folds only with the flag set, and FONBUROZ keeps its name.
    const struct {
        const char *name;
        bool withFonburo3;
        const char *key;
    } cases[] = {{"fKisi", true, "FKISI"},       {"FOnBuroB", true, "FONBUROR"},  {"FONBURO1", false, "FONBUROR"},
                 {"FONBURO3", true, "FONBUROR"}, {"FONBURO3", false, "FONBURO3"}, {"FONBUROZ", true, "FONBUROZ"}};
    for (const auto &c : cases)
        EXPECT_EQ(TranslationFormKey(c.name, c.withFonburo3), c.key) << c.name;

    // With the flag, FSTDDEV joins the WHERE, and the ORDER BY puts its rows first, then sorts by
    // LANGSENTDID. Without the flag, "1=0" keeps the OR but matches nothing, and no ORDER BY is
    // added. The quote in O'FORM is doubled, and the language code keeps its case.
    EXPECT_EQ(
        TranslationSql::formTexts("FKISI", true, "EN"),
        "SELECT COMPNAME,LANGSENT AS CAPTION,TRANSLATION,ISNULL(CTYPE,0) AS CTYPE FROM LANGSENTD INNER JOIN LANGSENT "
        "ON "
        "LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID WHERE (FORMNAME='FSTDDEV' or FORMNAME='FKISI') AND LANGCODE='EN' "
        "ORDER BY CASE WHEN FORMNAME='FSTDDEV' THEN 0 ELSE 1 END, LANGSENTDID");
    EXPECT_EQ(TranslationSql::formTexts("O'FORM", false, "de"),
              "SELECT COMPNAME,LANGSENT AS CAPTION,TRANSLATION,ISNULL(CTYPE,0) AS CTYPE FROM LANGSENTD INNER JOIN "
              "LANGSENT ON "
              "LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID WHERE (1=0 or FORMNAME='O''FORM') AND LANGCODE='de'");
}

TEST(FormTranslations, ReadsTheFormsRowsAndTheSharedOnesOfStandardForms)
{
    TestHome home;
    // The FKISI translation row for AEkle is inserted before the FSTDDEV one, so it has the lower
    // LANGSENTDID. The expected order therefore shows the CASE ordering beating the id order. The
    // de row and the FOTHER row must not appear.
    QSqlQuery q(home.dm()->DBSetup->database());
    // The shared row is stored after the form's own: the form's own still comes last.
    for (const char *sql : {"INSERT INTO LANGSENT VALUES (2,'FSTDDEV','AEkle','Ekle')",
                            "INSERT INTO LANGSENT VALUES (1,'FKISI','AEkle','Ekle')",
                            "INSERT INTO LANGSENT VALUES (3,'FKISI','RGTip','Bir,İki,Üç')",
                            "INSERT INTO LANGSENT VALUES (4,'FOTHER','AEkle','Ekle')",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (1,'EN','New',NULL)",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (2,'EN','Add',0)",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (3,'EN','One,Two',1)",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (3,'de','Eins',1)",
                            "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (4,'EN','Other',0)"})
        ASSERT_TRUE(q.exec(sql)) << sql;
    QVector<FormTextRow> rows;
    // The mixed-case name "FKisi" still finds the FKISI rows through its key.
    ASSERT_TRUE(ReadFormTexts("FKisi", true, "EN", rows));
    QStringList got;
    for (const FormTextRow &r : rows)
        got << r.component + "=" + r.translation + "/" + QString::number(r.kind) + "/" + r.caption;
    EXPECT_EQ(got, QStringList({"AEkle=Add/0/Ekle", "AEkle=New/0/Ekle", "RGTip=One,Two/1/Bir,İki,Üç"}));
    ASSERT_TRUE(ReadFormTexts("FKisi", false, "EN", rows));
    // Without the flag only FKISI's two EN rows are read, and the shared AEkle row is left out.
    EXPECT_EQ(rows.size(), 2) << "a dialog takes only its own rows";
}
