// How the standard list form's lists look: the row styles of the view settings and the print preview.
#include "stdformtest.h"

#include "datamodule/paramstore.h"
#include "dataset/tddset.h"
#include "grid/datagrid.h"
#include "grid/gridtableview.h"

#include <QFontMetrics>

TEST(StdFormLooks, RowStylesFollowTheViewSettings)
{
    struct Case {
        const char *rowsBold;        // "Std Formda Koyu Yazi"
        const char *sizeChanges;     // "Std Formda Yazi Buyuklugu Degissin"
        const char *size;            // "Std Formda Yazi Fontu"
        const char *listsBold;       // "Ekranda Listeler Koyu Formatta Gorunsun"
        bool bold;
        int pointSize;
    } cases[] = {
        {"1", "1", "9", "0", true, 9},      // as a new database has them: bold 9-point rows
        {"1", "1", "12", "0", true, 12},
        {"0", "1", "12", "0", false, 12},   // the row styles as designed: not bold
        {"0", "0", "12", "1", true, 9},     // the content style bold; the size is not changed
        {"1", "1", "200", "0", true, 9},    // a size no list can be read in keeps the designed one
    };
    StdFormHome home;
    home.makePeople(3);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    for (const Case &c : cases) {
        const std::string name = std::string(c.rowsBold) + "/" + c.sizeChanges + "/" + c.size + "/" + c.listsBold;
        WriteParam("Gorunum", "Std Formda Koyu Yazi", c.rowsBold);
        WriteParam("Gorunum", "Std Formda Yazi Buyuklugu Degissin", c.sizeChanges);
        WriteParam("Gorunum", "Std Formda Yazi Fontu", c.size);
        WriteParam("Sistem", "Ekranda Listeler Koyu Formatta Gorunsun", c.listsBold);
        home.stop();
        ASSERT_TRUE(home.start()) << name;
        std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("KISI"));
        ShowForm(*form);
        ASSERT_TRUE(form->tDBG->Active()) << name;
        const QFont cell = form->DBG->cellFont(1, "AD");
        EXPECT_EQ(cell.bold(), c.bold) << name;
        EXPECT_EQ(cell.pointSize(), c.pointSize) << name;
        EXPECT_GE(form->DBG->tableView()->rowHeight(1), QFontMetrics(cell).height()) << name << ": the rows fit their font";
    }
}
