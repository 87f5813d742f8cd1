#pragma once
#include <QString>
#include <atomic>
#include <functional>

// Work that waits on the outside world (a web service) runs on a thread of its own while the person
// waits for it: the station keeps its window alive and shows a progress with Cancel (a service the
// front end provides); without one the caller's thread just waits.
class ProgressWait
{
public:
    virtual ~ProgressWait() = default;
    // Shows "text" until finished() answers true; false when the person cancelled first.
    virtual bool wait(const QString &text, const std::function<bool()> &finished) = 0;
};

// Runs work on a thread of its own and waits for it. False when the person cancelled: "cancelled" is
// then set, the work gives up at its next look at it, and this returns once the work has ended (its
// results are not to be used).
bool RunWithProgress(const QString &text, const std::function<void(const std::atomic_bool &cancelled)> &work);
