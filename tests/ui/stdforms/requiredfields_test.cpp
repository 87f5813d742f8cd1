// "Zorunlu Alanları Seç" in the real check-list dialog: the fields already required are checked when
// it opens, and the stored list is exactly what the person leaves checked.
#include "core/services/services.h"
#include "stdformtest.h"

#include "ui/dialogs/qtuserdialogs.h"
#include "ui/dialogs/tflcsecim.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

namespace {

// The station's own dialogs for the length of a test.
struct RealDialogs {
    QtUserDialogs dialogs;
    ScopedService<UserDialogs> provided{dialogs};
};

TEST(RequiredFields, TheDialogStartsFromTheStoredListAndStoresWhatIsLeftChecked)
{
    const struct {
        const char *stored;   // ZORUNLUALAN as saved, or typed in the form list
        const char *checked;   // the fields checked when the dialog opens
    } cases[] = {
        {"AD,SOYAD,", "AD,SOYAD"}, {"AD, SOYAD", "AD,SOYAD"}, {"ad,Soyad,", "AD,SOYAD"}, {"SOYAD,", "SOYAD"}, {"", ""},
    };
    for (const auto &c : cases) {
        StdFormHome home;
        home.makePeople(1);
        home.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI, ZORUNLUALAN) VALUES ('FKisi', '%1')").arg(c.stored));
        PersonForm form;
        ShowForm(form);
        RealDialogs real;
        QStringList shownChecked;
        WhenModalShown([&](QWidget *w) {
            auto *pick = qobject_cast<TFLCSecim *>(w);
            if (!pick) {
                w->close();
                return;
            }
            for (int i = 0; i < pick->list->count(); ++i)
                if (pick->list->item(i)->checkState() == Qt::Checked)
                    shownChecked << pick->list->item(i)->text();
            // The person adds TUTAR and leaves the rest as shown.
            for (int i = 0; i < pick->list->count(); ++i)
                if (pick->list->item(i)->text() == "TUTAR")
                    pick->list->item(i)->setCheckState(Qt::Checked);
            pick->btnAktar->click();
        });
        form.action("AZorunlu")->trigger();
        EXPECT_EQ(shownChecked.join(','), QString::fromUtf8(c.checked)) << c.stored;
        const QString expected = (shownChecked << "TUTAR").join(',') + ',';
        EXPECT_EQ(home.scalar("SELECT ZORUNLUALAN FROM FORMLAR WHERE FORMADI='FKisi'"), expected) << c.stored;
    }
}

}   // namespace
