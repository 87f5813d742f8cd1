#include "testhome.h"
#include "uitest.h"

#include "app/stationforms.h"
#include "datamodule/runvalues.h"
#include "stdforms/formopeners.h"
#include "stdforms/tfformlist.h"

#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>

TEST(TFFormList, TheRecordPageFitsTheScreen)
{
    TestHome home;
    RegisterStationForms();
    User().rightsLevel = 7;
    home.dialogs().setDefaultAnswer(true);
    QRect available, frame;
    QSize smallest;
    bool lastFieldReachable = false;
    WhenModalShown([&](QWidget *w) {
        auto *form = qobject_cast<TFFormList *>(w);
        ASSERT_TRUE(form);
        available = form->screen()->availableGeometry();
        frame = form->frameGeometry();
        smallest = form->minimumSizeHint();
        // The general tab's last field can be scrolled to.
        auto *height = form->findChild<QLineEdit *>("edtHEIGHT");
        auto *scroll = form->Tabs->findChild<QScrollArea *>();
        if (height && scroll) {
            scroll->ensureWidgetVisible(height);
            QCoreApplication::processEvents();
            lastFieldReachable = !height->visibleRegion().isEmpty();
        }
        SaveScreenshot(form, "form-list");
        form->KapatExecute();
    });
    OpenFormClass("TFFormList", 1, true, "FORMADI='FConfig'");
    ASSERT_TRUE(available.isValid());
    EXPECT_LE(smallest.height(), available.height());
    EXPECT_TRUE(available.contains(frame)) << frame.height() << " px in a screen of " << available.height();
    EXPECT_TRUE(lastFieldReachable);
    User() = UserValues();
}
