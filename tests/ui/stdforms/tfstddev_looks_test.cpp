// How the standard list form's lists look: the row styles of the view settings and the print preview.
#include "stdformtest.h"

#include "core/datamodule/paramstore.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "ui/grid/gridtableview.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

TEST(StdFormLooks, RowStylesFollowTheViewSettings)
{
    struct Case {
        const char *rowsBold;   // "Std Formda Koyu Yazi"
        const char *sizeChanges;   // "Std Formda Yazi Buyuklugu Degissin"
        const char *size;   // "Std Formda Yazi Fontu"
        const char *listsBold;   // "Ekranda Listeler Koyu Formatta Gorunsun"
        bool bold;
        int pointSize;
    } cases[] = {
        {"1", "1", "9", "0", true, 9},   // as a new database has them: bold 9-point rows
        {"1", "1", "12", "0", true, 12}, {"0", "1", "12", "0", false, 12},   // the row styles as designed: not bold
        {"0", "0", "12", "1", true, 9},   // the content style bold; the size is not changed
        {"1", "1", "200", "0", true, 9},   // a size no list can be read in keeps the designed one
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
        ASSERT_TRUE(form->listDataSet()->Active()) << name;
        const QFont cell = form->listGrid()->cellFont(1, "AD");
        EXPECT_EQ(cell.bold(), c.bold) << name;
        EXPECT_EQ(cell.pointSize(), c.pointSize) << name;
        EXPECT_GE(form->listGrid()->tableView()->rowHeight(1), QFontMetrics(cell).height())
            << name << ": the rows fit their font";
    }
}

TEST(StdFormLooks, TimesKeptAloneShowAsTimesInTheKeyLog)
{
    StdFormHome home;
    // As a card write records the departure: the day alone and the time alone (day 0).
    home.exec("INSERT INTO ANAHTARLOG (KNO,ODANO,COUTTARIH,COUTSAAT,ANAHTARNO,KAYDEDEN,KAYITTARIH,VERNO) VALUES "
              "(1001,'101','2026-03-07 00:00:00','1899-12-30 12:00:00','0000ABCD','S','2026-03-05 14:00:00','YENI'),"
              "(1002,'102','2026-03-08 00:00:00','10:30:00','0000ABCE','S','2026-03-05 14:05:00','YENI')");
    std::unique_ptr<TFStdDev> form(TFStdDev::ForTable("ANAHTARLOG", QString(), "Anahtar Log Kayitlari Listesi"));
    form->listDataSet()->eOrder = "KNO";
    ShowForm(*form);
    ASSERT_TRUE(form->listDataSet()->Active());
    EXPECT_EQ(form->listGrid()->cellText(0, "COUTSAAT"), "12:00");
    EXPECT_EQ(form->listGrid()->cellText(1, "COUTSAAT"), "10:30");
    EXPECT_EQ(form->listGrid()->cellText(0, "COUTTARIH"), "07.03.2026");
    EXPECT_EQ(form->listGrid()->cellText(0, "KAYITTARIH"), "05.03.2026 14:00");
}

TEST(StdFormLooks, PrintedDatesAndNumbersStayOnOneLine)
{
    StdFormHome home;
    home.makePeople(4);
    home.exec("UPDATE KISI SET TARIH=printf('2026-03-%02d 14:30:00', ID), AD='Ad Soyad Uzun Bir Isim ' || ID, "
              "TUTAR=12345678.5");
    PersonForm form;
    ShowForm(form);
    std::unique_ptr<QTextDocument> doc(form.buildPrintDocument());
    doc->setTextWidth(320);   // a narrow page: the other columns must give way
    doc->documentLayout()->documentSize();
    int dates = 0, amounts = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const bool date = b.text().contains(".03.2026");
        const bool amount = b.text().startsWith("12345678");
        if (!date && !amount)
            continue;
        (date ? dates : amounts)++;
        EXPECT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
    }
    EXPECT_EQ(dates, 4);
    EXPECT_EQ(amounts, 4);
}
