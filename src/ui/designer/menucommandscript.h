#pragma once
#include "ui/stdforms/formservices.h"

// A menu item's command (TDMENU.KOMUT) runs as a script of the form whose menu holds it: a whole
// script (declarations and a main block) or only statements ("FCSR('FLog', 0)"). It reaches what the
// form's own script reaches; an error is shown with its line and column and the form goes on.
class ScriptMenuCommandRunner : public MenuCommandRunner
{
public:
    void runCommand(TFStdDev &form, const QString &command) override;
};
