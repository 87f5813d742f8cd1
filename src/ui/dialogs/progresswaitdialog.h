#pragma once
#include "core/dialogs/progresswait.h"

// The station's wait for work on another thread: the event loop keeps running (the window repaints and
// answers), and after a moment a progress dialog "ProgressWait" with Cancel appears; it blocks the other
// windows' input while it is open.
class ProgressWaitDialog : public ProgressWait
{
public:
    // How long a wait runs before the dialog shows (short waits do not flash a dialog).
    static constexpr int ShowAfterMs = 300;
    bool wait(const QString &text, const std::function<bool()> &finished) override;
};
