// The default error display needs the station's own application object, so this program makes it.
#include "programservices.h"
#include "testhome.h"

#include "ui/app/stationapplication.h"
#include "core/services/translate.h"
#include "core/util/useractionerror.h"

#include <QPushButton>
#include <QTest>

TEST(StationApplication, RaisedErrorsAreShownAndTheFormStaysOpen)
{
    // The raised-error display needs a StationApplication. The test is skipped if another
    // application object was created first.
    if (!dynamic_cast<StationApplication *>(QCoreApplication::instance()))
        GTEST_SKIP() << "another application object was made first";
    TestHome home;
    QPushButton button("Kaydet");
    // RaiseError inside a slot is caught by the application and shown as an error dialog; the form
    // stays open.
    QObject::connect(&button, &QPushButton::clicked, [] { RaiseError(QStringLiteral("Kayıt Yok!")); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(home.dialogs().texts("error"), QStringList({QStringLiteral("Kayıt Yok!")}));
    EXPECT_TRUE(button.isVisible());
    // A click emits pressed before clicked, so one click records "disk full" and then the raised
    // error again. With the earlier error, that makes three.
    QObject::connect(&button, &QPushButton::pressed, [] { throw std::runtime_error("disk full"); });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(home.dialogs().texts("error").size(), 3) << "the other exception and the raised error again";
    EXPECT_TRUE(home.dialogs().texts("error").contains("disk full"));
}

int main(int argc, char **argv)
{
    // Created before any test runs, so the check in the test above finds a StationApplication. The
    // scripted dialogs record every message shown.
    StationApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ScriptedDialogs dialogs;
    ProgramServices services(dialogs);
    return RUN_ALL_TESTS();
}
