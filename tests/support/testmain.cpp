#include "programservices.h"

#include "core/dialogs/scripteddialogs.h"

#include <gtest/gtest.h>

// Every test program's start: its service registry, and dialogs that record what a test without a
// fixture of its own shows and answer its questions "no".
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ScriptedDialogs dialogs;
    ProgramServices services(dialogs);
    return RUN_ALL_TESTS();
}
