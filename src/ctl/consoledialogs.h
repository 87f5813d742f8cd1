#pragma once
#include "core/dialogs/scripteddialogs.h"

// The dialog interface of kartbasctl: every message is printed to standard output as the station
// would show it; questions are answered from the command line (--yes) or a queue.
class ConsoleDialogs : public ScriptedDialogs
{
public:
    bool errorShown() const { return m_errors > 0; }

protected:
    void record(const QString &kind, const QString &caption, const QString &text) override;

private:
    int m_errors = 0;
};
