#pragma once
// The kill tests' child process (POSIX): a job run in a process of its own,
// killed with SIGKILL at a chosen moment, as a power cut or the task manager
// would end the program.
#ifndef _WIN32
#include <chrono>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace homeplan::test {

// Runs `job` in a child process; with `delayMicros` >= 0 the child is killed
// that many microseconds after it was started. The child exits 0 when the
// job returns and 3 when it throws. Gives the wait status; `killed` tells
// whether the kill ended the child before it finished.
inline int RunChildKilledAfter(const std::function<void()>& job, long delayMicros, bool& killed) {
    const pid_t child = fork();
    if (child == 0) {
        try {
            job();
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    if (delayMicros >= 0) {
        usleep(static_cast<useconds_t>(delayMicros));
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    killed = WIFSIGNALED(status);
    return status;
}

// How long `job` takes run whole in a child, in microseconds: the span the
// kills are spread over. -1 when the child did not end with 0.
inline long WholeRunMicros(const std::function<void()>& job) {
    bool killed = false;
    const auto t0 = std::chrono::steady_clock::now();
    if (RunChildKilledAfter(job, -1, killed) != 0) return -1;
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
            .count());
}

} // namespace homeplan::test
#endif
