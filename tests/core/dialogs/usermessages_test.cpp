/*
 * ShowStatus puts text on panel zero only while Turkish is the current language; panel one shows
 * it in either, and Turkish is restored at the end.
 */
#include "testhome.h"

#include "core/dialogs/usermessages.h"
#include "core/services/translate.h"

TEST(UserMessages, StatusLineIsEmptyForOtherLanguagesOnPanelZero)
{
    TestHome home;
    ShowStatus("Hazır", 0);
    EXPECT_EQ(home.dialogs().lastStatus(0), QStringLiteral("Hazır"));
    Translation::setCurrentLanguage("en");
    ShowStatus("Hazır", 0);
    ShowStatus("Hazır", 1);
    EXPECT_EQ(home.dialogs().lastStatus(0), "");
    EXPECT_EQ(home.dialogs().lastStatus(1), QStringLiteral("Hazır"));
    Translation::setCurrentLanguage("tr");
}
