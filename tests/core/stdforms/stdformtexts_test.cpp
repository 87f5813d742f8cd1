// Texts of the standard form that need no widget.
#include "testhome.h"

#include "core/dataset/tddset.h"
#include "core/stdforms/stdformtexts.h"

TEST(StdFormTexts, StateCaptionsAndCounter)
{
    // Browse maps to an empty caption, so no state text shows while browsing.
    EXPECT_EQ(DataSetStateCaption(TDDSet::State::Inactive), QString::fromUtf8("Aktif Değil"));
    EXPECT_EQ(DataSetStateCaption(TDDSet::State::Browse), "");
    EXPECT_EQ(DataSetStateCaption(TDDSet::State::Edit), QString::fromUtf8("Düzelt"));
    EXPECT_EQ(DataSetStateCaption(TDDSet::State::Insert), QString::fromUtf8("Yeni Kayıt"));
    // With the first argument false the text is "0/0", with no spaces around the slash, unlike the
    // other cases.
    EXPECT_EQ(RecordCounterText(false, -1, 0, false), "0/0");
    // The shown position is the zero-based index plus one: index 4 of 12 gives "5 / 12".
    EXPECT_EQ(RecordCounterText(true, 4, 12, false), "5 / 12");
    // With the last argument true both numbers become the count plus one, whatever the index: 12
    // records give "13 / 13", and even an empty set gives "1 / 1".
    EXPECT_EQ(RecordCounterText(true, 3, 12, true), "13 / 13");
    EXPECT_EQ(RecordCounterText(true, 0, 0, true), "1 / 1");
    EXPECT_EQ(RecordCounterText(true, 0, 0, false), "0 / 0");
}

TEST(StdFormTexts, DetailTitleTokensTakeTheRecordsValues)
{
    TestHome home;
    TDDSet ds(home.dm()->DB);
    // The detail title reads its values from the current record. ORDER BY ODANO makes that the row
    // of room 101, which every expected text below relies on.
    ds.CommandText = "SELECT ODANO, ODATIPI FROM ODALAR ORDER BY ODANO";
    ASSERT_TRUE(ds.Open());
    // A token whose name has no field becomes empty. A colon followed by a space loses only the
    // colon. In "10:30" the ":30" is read as a token and dropped.
    const struct {
        const char *title, *expected;
    } cases[] = {
        {"Oda :ODANO", "Oda 101"},        {":ODANO - :ODATIPI", "101 - DBL"}, {"Oda :YOK", "Oda "},
        {"Oda :YOK sonra", "Oda  sonra"}, {"Oda : ODANO", "Oda  ODANO"},      {"Saat 10:30", "Saat 10"},
        {"Düz başlık", "Düz başlık"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExpandDetailTitle(QString::fromUtf8(c.title), ds), QString::fromUtf8(c.expected)) << c.title;
}

TEST(StdFormTexts, ConditionsAndMessagesQuoteTheirValues)
{
    TestHome home;
    // The record number and table name are put in single quotes with inner quotes doubled, so
    // O'Brien becomes 'O''Brien'.
    EXPECT_EQ(RecordHistoryFilter("12", "KISI"), "KAYITNO='12' AND [TABLOADI]='KISI'");
    EXPECT_EQ(RecordHistoryFilter("O'Brien", "KISI"), "KAYITNO='O''Brien' AND [TABLOADI]='KISI'");
    // The rights filter matches both the form itself and its " Menu" entry.
    EXPECT_EQ(RightsFormFilter(QString::fromUtf8("Kişiler")),
              QString::fromUtf8("(FORM='Kişiler' OR FORM='Kişiler Menu')"));
    EXPECT_EQ(RightsStatusText("ONBURO", "Odalar"), "User : ONBURO    Form : Odalar  ve  Odalar Menu ");
    // The question and the error line are joined by \r, and the second argument follows the error
    // text after one space.
    EXPECT_EQ(
        OpenRepairQuestion("no such table: X", "tDBG"),
        QString::fromUtf8(
            "Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?\rHata Mesajı : no such table: X tDBG"));
    // A connection failure is told apart by its message text alone, in Turkish or in English. A
    // missing-table error does not count.
    EXPECT_TRUE(IsConnectionFailure(QString::fromUtf8("Bağlantı hatası: server gone")));
    EXPECT_TRUE(IsConnectionFailure("Connection reset"));
    EXPECT_FALSE(IsConnectionFailure("no such table: X"));
}

TEST(StdFormTexts, ShowSqlNamesWhatExists)
{
    // The first flag puts a part's line in, the second picks (Acık) over (Kapalı), and the text
    // follows the mark. Default parts add no line at all, as the second call shows.
    ShowSqlPart detail{true, false, ""};
    ShowSqlPart record{true, true, "SELECT * FROM N"};
    EXPECT_EQ(ShowSqlText("SELECT * FROM L", detail, record, "otel.db"),
              QString::fromUtf8("SELECT * FROM L\rDetay : (Kapalı) \rRecord : (Acık) SELECT * FROM N\rDB: otel.db"));
    EXPECT_EQ(ShowSqlText("S", ShowSqlPart(), ShowSqlPart(), "X"), "S\rDB: X");
}

TEST(StdFormTexts, MasterParameterBecomesALiteral)
{
    TestHome home;
    const QString sql = "SELECT * FROM [REZKISI] WHERE ( (KNO=:KNO) )";
    // An integer goes in bare, a string is quoted, and a null becomes NULL.
    EXPECT_EQ(ResolveMasterParameter(sql, "KNO", 42), "SELECT * FROM [REZKISI] WHERE ( (KNO=42) )");
    EXPECT_EQ(ResolveMasterParameter(sql, "KNO", QString("101")), "SELECT * FROM [REZKISI] WHERE ( (KNO='101') )");
    // The quote inside the value is doubled, so the whole value stays one string literal.
    EXPECT_EQ(ResolveMasterParameter(sql, "KNO", QString("x') OR 1=1 --")),
              "SELECT * FROM [REZKISI] WHERE ( (KNO='x'') OR 1=1 --') )");
    EXPECT_EQ(ResolveMasterParameter(sql, "KNO", QVariant()), "SELECT * FROM [REZKISI] WHERE ( (KNO=NULL) )");
    // Only the whole name is replaced, so ":KNO2" is left as it is.
    EXPECT_EQ(ResolveMasterParameter("A=:KNO2 AND B=:KNO", "KNO", 5), "A=:KNO2 AND B=5");
}
