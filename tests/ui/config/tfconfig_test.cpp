#include "testhome.h"
#include "uitest.h"

#include "app/stationforms.h"
#include "config/tfconfig.h"
#include "console/guestlist.h"
#include "datamodule/paramstore.h"
#include "dataset/tddset.h"
#include "grid/datagrid.h"
#include "stdforms/formopeners.h"

#include <QLabel>

TEST(TFConfig, ListsTheStationsSettingsAndEmptiesTheCacheOnClose)
{
    TestHome home;
    RegisterStationForms();
    EXPECT_EQ(ReadParam("KapiKart", "Kart Baslangic Indexi", "25"), "25");
    ReadParam("Sistem", "Manuel Kart Sifresi", "");
    ReadParam("Genel", "Baska", "x");
    int rows = -1;
    QString caption, ldb;
    WhenModalShown([&](QWidget *w) {
        auto *form = qobject_cast<TFConfig *>(w);
        ASSERT_TRUE(form);
        caption = form->windowTitle();
        ldb = form->LDB->text();
        rows = form->DBG->model()->rowCount();
        SaveScreenshot(form, "config");
        // Change the start position in the table, as the operator does in the grid.
        form->tDBG->First();
        while (!form->tDBG->Eof() && form->tDBG->FieldByName("KEYNAME").toString() != "Kart Baslangic Indexi")
            form->tDBG->Next();
        ASSERT_FALSE(form->tDBG->Eof());
        form->tDBG->Edit();
        form->tDBG->setFieldValue(form->tDBG->FieldIndex("VALUESTR"), "10");
        ASSERT_TRUE(form->tDBG->Post());
        form->close();
    });
    OpenConfigForm(GuestList::workingSettingsFilter());
    EXPECT_EQ(caption, QStringLiteral("Konfigürasyon Tablosu"));
    EXPECT_EQ(ldb, "KORVANE.sqlite");
    EXPECT_EQ(rows, home.scalar("SELECT COUNT(*) FROM CONFIG WHERE " + GuestList::workingSettingsFilter()).toInt());
    EXPECT_GT(rows, 0);
    EXPECT_EQ(ReadParam("KapiKart", "Kart Baslangic Indexi", "25"), "10") << "the cache was emptied when the form closed";
}
