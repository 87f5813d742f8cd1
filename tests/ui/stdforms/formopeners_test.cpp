/*
 * Opens station forms through the opener functions after RegisterStationForms, with WhenModalShown
 * acting for the person while a modal form is up. The tests cover picking a row from a statement
 * and opening an unknown form name, which leads into the form list to define it. They also open a
 * class into a FormTabHost once, then see it refused when the rights system is on and the user's
 * level is 0.
 */
#include "core/services/services.h"
#include "testhome.h"
#include "uitest.h"

#include "ui/app/stationforms.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/paramstore.h"
#include "core/dataset/tddset.h"
#include "ui/grid/datagrid.h"
#include "ui/stdforms/formopeners.h"
#include "ui/stdforms/formtabhost.h"
#include "core/stdforms/selectedkey.h"
#include "ui/stdforms/tfstddev.h"

#include <QTabWidget>

TEST(FormOpeners, PickFromTableWithAStatementKeepsIt)
{
    TestHome home;
    RegisterStationForms();
    QString name, command, caption;
    int rows = -1;
    // Runs when the modal form shows: it records what the form was given, moves to row index 2 and
    // executes the pick, after which PickFromTable returns and SelectedKey holds that row's key.
    WhenModalShown([&](QWidget *w) {
        auto *form = qobject_cast<TFStdDev *>(w);
        ASSERT_TRUE(form);
        name = form->objectName();
        caption = form->windowTitle();
        command = form->listDataSet()->CommandText;
        rows = form->listGrid()->model()->rowCount();
        form->listGrid()->setCurrentRow(2);
        form->ASecExecute();
    });
    const int result = PickFromTable("SELECT ODANO,KAT FROM ODALAR WHERE KAT=2 ORDER BY ODANO", QString(), "Odalar");
    EXPECT_EQ(name, "FODALAR");
    EXPECT_EQ(caption, "Odalar");
    EXPECT_EQ(command, "SELECT ODANO,KAT FROM ODALAR WHERE KAT=2 ORDER BY ODANO");
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(result, 99);
    EXPECT_EQ(SelectedKey(), "203");
}

TEST(FormOpeners, ByNameWithoutARowLeadsIntoTheFormList)
{
    TestHome home;
    RegisterStationForms();
    User().rightsLevel = 7;
    home.dialogs().setDefaultAnswer(true);   // closing the new row unsaved: yes
    QString listCaption, newName;
    WhenModalShown([&](QWidget *w) {
        auto *form = qobject_cast<TFStdDev *>(w);
        ASSERT_TRUE(form);
        listCaption = form->windowTitle();
        newName = form->listDataSet()->AsString("FORMADI");
        form->close();   // closing posts the new row
    });
    // Only the first word is taken as the form name: "FYOK ekstra" looks up, and then creates, the
    // row for "FYOK".
    OpenFormByName("FYOK ekstra", 0);
    EXPECT_EQ(home.dialogs().texts("info"),
              QStringList({QStringLiteral("Form Adını Tanımlamayı Unutmayınız! Form Adı : FYOK")}));
    EXPECT_EQ(home.dialogs().texts("warning"),
              QStringList({QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!")}));
    EXPECT_EQ(listCaption, "Form Listesi");
    EXPECT_EQ(newName, "FYOK");
    // The new FORMLAR row gets class TFStdDev, 1000 as MAXKAYIT and design switched on, joined
    // with "|" so one query reads all three.
    EXPECT_EQ(home.scalar("SELECT CLASSNAME||'|'||MAXKAYIT||'|'||TASARIMAKTIF FROM FORMLAR WHERE FORMADI='FYOK'"),
              "TFStdDev|1000|1");
    User() = UserValues();
}

TEST(FormOpeners, HostedFormOpensOnceAndRightsRefuse)
{
    TestHome home;
    RegisterStationForms();
    FormTabHost host;
    // Provides the host to the openers for the life of this object.
    ScopedService<FormTabHost> hosted(host);
    ASSERT_TRUE(home.dm()->settings.mdiActive);
    OpenFormClass("TFConfig", 0, false);
    ASSERT_EQ(host.count(), 1);
    QWidget *first = host.form("FConfig");
    ASSERT_TRUE(first);
    OpenFormClass("TFConfig", 0, false);
    EXPECT_EQ(host.count(), 1);
    EXPECT_EQ(host.form("FConfig"), first) << "the same instance comes back";
    first->close();
    // close() only schedules deletion, and deferred deletes are not run by processEvents outside
    // an event loop, so they are sent here; the tab goes once the form is deleted.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.count(), 0);

    // With the rights system on and level 0 the list is refused.
    WriteParam("Yetkilendirme", QStringLiteral("Güvenlik Sistemi Devrede"), "1");
    User().groupCode = "MISAFIR";
    User().rightsLevel = 0;
    home.dialogs().clear();
    // A refusal returns 0 and says, by group code, which form may not be opened.
    EXPECT_EQ(OpenFormClass("TFConfig", 0, true), 0);
    EXPECT_EQ(home.dialogs().texts("info"),
              QStringList({QStringLiteral(
                  "MISAFIR Kodlu Grup veya Kullanıcının Konfigürasyon Tablosu Formunu Açma Yetkisi Yok")}));
    home.dialogs().clear();
    OpenFormByName("FOdalar", 0);
    EXPECT_EQ(home.dialogs().texts("info"), QStringList({QStringLiteral("FOdalar Adlı Formu Açma Yetkiniz Yok")}));
    // Reset by hand so the guest group and level 0 do not reach later tests.
    User() = UserValues();
}
