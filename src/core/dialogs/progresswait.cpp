/*
 * Runs work on its own thread and waits through the ProgressWait service. With no service, join
 * simply blocks until the work ends, and the run counts as completed.
 */
#include "core/dialogs/progresswait.h"
#include "core/services/services.h"

#include <thread>

bool RunWithProgress(const QString &text, const std::function<void(const std::atomic_bool &cancelled)> &work)
{
    std::atomic_bool cancelled{false};
    std::atomic_bool finished{false};
    std::thread worker([&] {
        work(cancelled);
        finished = true;
    });
    bool completed = true;
    if (ProgressWait *progress = service<ProgressWait>())
        completed = progress->wait(text, [&] { return finished.load(); }) || finished;
    if (!completed)
        cancelled = true;
    worker.join();
    return completed;
}
