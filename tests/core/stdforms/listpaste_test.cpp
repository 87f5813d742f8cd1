/*
 * Checks pasting clipboard text into a list. PasteHome opens a MISAFIR table holding one row,
 * ParseTabSeparated splits the text into lines, and PasteLines adds them through the dataset. The
 * first test reads the table back through rows() and expects the open dataset to count the new
 * rows. The second expects any error to leave the table, the record count and the transaction
 * state as they were. The last test reads the transfer code from the CONFIG table.
 */
#include "testhome.h"

#include "core/dataset/tddset.h"
#include "core/stdforms/listexport.h"
#include "core/stdforms/listpaste.h"

namespace {

struct PasteHome : TestHome {
    PasteHome()
    {
        exec("CREATE TABLE MISAFIR (ID INTEGER PRIMARY KEY, AD NVARCHAR(10), ODANO NVARCHAR(5), NOTU TEXT)");
        exec("INSERT INTO MISAFIR (ID, AD, ODANO) VALUES (1, 'Eski', '100')");
        ds.eTableName = "MISAFIR";
        ds.eOrder = "ID";
        EXPECT_TRUE(ds.Open());
    }
    // Joins every row as ID:AD:ODANO:NOTU, with - for NULL and | between rows in ID order, so one
    // string compares the whole table.
    QString rows()
    {
        return scalar("SELECT group_concat(ID || ':' || IFNULL(AD,'-') || ':' || IFNULL(ODANO,'-') || ':' || "
                      "IFNULL(NOTU,'-'), '|') FROM (SELECT * FROM MISAFIR ORDER BY ID)");
    }
    TDDSet ds{dm()->DB};
};

// shown and captions pair up by position: AD is shown as Adı and ODANO as Oda.
const QStringList shown = {"AD", "ODANO"};
const QStringList captions = {QString::fromUtf8("Adı"), "Oda"};

}   // namespace

TEST(ListPaste, WithAndWithoutHeaders)
{
    struct Case {
        const char *name;
        QString clipboard;
        bool headers;
        QString rows;
    } cases[] = {
        {"headers by field name", "AD\tODANO\nAli\t212\nVeli\t213\n", true, "1:Eski:100:-|2:Ali:212:-|3:Veli:213:-"},
        {"headers by caption, any order", QString::fromUtf8("Oda\tAdı\n301\tŞükrü\n"), true,
         QString::fromUtf8("1:Eski:100:-|2:Şükrü:301:-")},
        {"a field that is not shown", "AD\tNOTU\nAli\t\"a\tb\nc\"\n", true, "1:Eski:100:-|2:Ali:-:a\tb\nc"},
        {"no headers: shown columns in order", "Ali\t212\nVeli\t213\nCan\t214", false,
         "1:Eski:100:-|2:Ali:212:-|3:Veli:213:-|4:Can:214:-"},
        {"more cells than columns, blank lines", "Ali\t212\textra\n\nVeli\n", false,
         "1:Eski:100:-|2:Ali:212:-|3:Veli:-:-"},
    };
    // Header lines match fields by name or caption in any order. Without headers the cells fill
    // the shown columns in order, extra cells are ignored and blank lines are skipped. A quoted
    // cell may hold a tab and a line break.
    for (const Case &c : cases) {
        PasteHome home;
        const PasteResult r = PasteLines(home.ds, ParseTabSeparated(c.clipboard), c.headers, shown, captions);
        EXPECT_TRUE(r.ok) << c.name << ": " << r.error.toStdString();
        EXPECT_EQ(home.rows(), c.rows) << c.name;
        // The row count is the number of | separators plus one; e.g. 1:…|2:…|3:… gives three.
        EXPECT_EQ(home.ds.RecordCount(), c.rows.count('|') + 1) << c.name << ": the list shows them";
    }
}

// An error anywhere leaves the table as it was and names the line.
TEST(ListPaste, AnErrorLeavesTheTableAsItWas)
{
    struct Case {
        const char *name;
        QString clipboard;
        bool headers;
        QString error;
    } cases[] = {
        {"a header that is not a field", "AD\tYOK\nAli\t1\n", true, "1. satır: YOK adlı bir alan yok"},
        {"a value too long, on the third line", "Ali\t1\nVeli\t2\nCan\t123456\n", false,
         "3. satır: ODANO alanına en çok 5 karakter sığar"},
        {"a key already there", "ID\tAD\n5\tAli\n1\tVeli\n", true, "3. satır"},
    };
    for (const Case &c : cases) {
        PasteHome home;
        const QString before = home.rows();
        const PasteResult r = PasteLines(home.ds, ParseTabSeparated(c.clipboard), c.headers, shown, captions);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.error.startsWith(c.error)) << c.name << ": " << r.error.toStdString();
        EXPECT_EQ(home.rows(), before) << c.name;
        EXPECT_EQ(home.ds.RecordCount(), 1) << c.name;
        // No transaction may be left open after a failed paste.
        EXPECT_FALSE(home.dm()->DB->InTransaction()) << c.name;
    }
}

TEST(ListPaste, TransferCodeIsASetting)
{
    TestHome home;
    // With no setting stored the code is 123.
    EXPECT_EQ(PasteTransferCode(), "123");
    home.exec("UPDATE CONFIG SET VALUESTR='987' WHERE KEYNAME LIKE 'Excelden Bilgi Aktarma%'");
    // Clears the parameter cache, since without this the old value would still be returned.
    home.dm()->ClearParameterCache();
    EXPECT_EQ(PasteTransferCode(), "987");
}
