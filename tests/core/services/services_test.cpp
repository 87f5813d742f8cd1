#include "logcapture.h"
#include "testhome.h"

#include "core/dialogs/userdialogs.h"
#include "core/services/services.h"

// What a release build logs for something a program did not provide at its start.
TEST(Services, MissingServiceIsAWarningOfItsCategory)
{
    LogCapture log;
    warnMissingService("A provider of Example");
    EXPECT_EQ(log.warnings("kartbas.services"),
              QStringList({"A provider of Example is missing: the program must provide it at its start"}));
}

// Every test program makes its registry and dialogs at its start, as the station does: looking them up
// reports nothing.
TEST(Services, TestProgramsProvideRegistryAndDialogs)
{
    LogCapture log;
    EXPECT_NE(service<UserDialogs>(), nullptr);
    Dialogs().setCursor(UserDialogs::Cursor::Arrow);
    EXPECT_TRUE(log.warnings("kartbas.services").isEmpty());
}
