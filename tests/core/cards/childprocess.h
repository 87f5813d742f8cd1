#pragma once
#include <cstdio>
#include <functional>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs body in a child process of the test (for faults that are process-wide, such as a file size
// limit, and for code that might hang or abort): its exit code, or 128 + the signal that ended it.
// The child is stopped after "seconds".
inline int RunInChild(const std::function<int()> &body, unsigned seconds = 20)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        const int rc = body();
        std::fflush(nullptr);
        ::_exit(rc);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
