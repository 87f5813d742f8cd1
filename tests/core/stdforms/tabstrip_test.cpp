/*
 * Tests TabStrip, which builds tab captions from a SELECT statement or from a list of lines and
 * turns a chosen tab's caption back into a condition on the tab field. The conditions it gives are
 * also run against the database, so they are checked as working SQL and not only as text.
 */
#include "testhome.h"

#include "core/stdforms/tabstrip.h"

TEST(TabStrip, BuildsFromAStatementOrAList)
{
    TestHome home;
    EXPECT_TRUE(TabStrip::build("", "SELECT 1", "").isEmpty()) << "no tab field, no strip";
    // The statement wins over the list, since "x" shows up nowhere. Its values are numbered "&1 ",
    // "&2 " after the leading "&0 HEPSI" tab. List lines stay as written, and both CR LF and LF
    // end a line. The final newline adds no tab.
    EXPECT_EQ(TabStrip::build("KAT", "SELECT DISTINCT KAT FROM ODALAR ORDER BY KAT", "x"),
              QStringList({"&0 HEPSI", "&1 1", "&2 2"}));
    EXPECT_EQ(TabStrip::build("ODANO", "", "101:: Suite\r\nA BLOK\n"),
              QStringList({"&0 HEPSI", "101:: Suite", "A BLOK"}));
    EXPECT_TRUE(TabStrip::build("KAT", "", "").isEmpty());
    // A statement that fails gives no strip at all, not a lone HEPSI tab.
    EXPECT_TRUE(TabStrip::build("KAT", "SELECT NOPE FROM ODALAR", "").isEmpty());
}

TEST(TabStrip, TabConditions)
{
    TestHome home;
    // "&0 HEPSI" and "All" give no condition. The "&n " prefix is dropped, and the value ends at
    // "::" or ": ". Numbers stay bare, other text is quoted with inner quotes doubled, and
    // dd.mm.yyyy dates become full timestamps, so 05.03.2026 gives '2026-03-05 00:00:00'.
    struct Case {
        const char *caption, *field, *condition;
    } cases[] = {
        {"&0 HEPSI", "BLOK", ""},
        {"All", "BLOK", ""},
        {"&3 A BLOK", "BLOK", "BLOK='A BLOK'"},
        {"&2 101:: Suite", "ODANO", "ODANO=101"},
        {"&4 A1:: Suite", "ODANO", "ODANO='A1'"},
        {"&5 O'Brien", "ADI", "ADI='O''Brien'"},
        {"&1 Kat 1: giriş", "KAT", "KAT='Kat 1'"},
        {"&6 05.03.2026", "TARIH", "TARIH='2026-03-05 00:00:00'"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_EQ(TabStrip::filterFor(QString::fromUtf8(c.caption), c.field, &error), QString::fromUtf8(c.condition))
            << c.caption;
        EXPECT_TRUE(error.isEmpty()) << c.caption;
    }
    QString error;
    EXPECT_EQ(TabStrip::filterFor("&1 yarın", "TARIH", &error), "");
    EXPECT_EQ(error, QStringLiteral("'yarın' is not a valid date"));
    // A field name that holds SQL text gives no condition and sets the error.
    EXPECT_EQ(TabStrip::filterFor("&1 x", "KAT) OR (1=1", &error), "");
    EXPECT_FALSE(error.isEmpty());
    // The conditions run.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM ODALAR WHERE " + TabStrip::filterFor("&2 101:: Suite", "ODANO")), "1");
}
