/*
 * Keeps a process-wide list of planned failures and a log of calls, which Hit consults and updates
 * under one mutex. An atomic flag mirrors whether a plan is pending or recording is on, so with
 * neither, Hit and the path bookkeeping return before taking the lock. A file opened while the
 * flag is off gets no entry, and PathOf then gives an empty string for it.
 */
#include "core/platform/PlatformFaults.h"

#include <atomic>
#include <map>
#include <mutex>

namespace homeplan::platform::faults {

namespace {
struct Plan {
    Op op;
    int left; // calls of `op` still to let through, then fail
    int error;
};
struct State {
    std::mutex m;
    std::vector<Plan> plans;
    bool recording = false;
    std::vector<Call> calls;
    std::map<const void*, std::string> files;
    std::map<int, std::string> fds;
};
State& S() {
    static State s;
    return s;
}
std::atomic<bool> g_active{false};
std::atomic<int> g_lockWaitMs{0};
// Call with s.m held after each change to plans or recording, or the flag goes stale.
void Refresh(State& s) {
    g_active = s.recording || !s.plans.empty();
}
} // namespace

void SetLockWaitMs(int ms) {
    g_lockWaitMs = ms;
}

int LockWaitMs() {
    const int ms = g_lockWaitMs.load();
    return ms > 0 ? ms : kLockWaitMs;
}

bool Active() {
    return g_active.load(std::memory_order_relaxed);
}

void FailNth(Op op, int n, int error) {
    State& s = S();
    std::lock_guard lock(s.m);
    s.plans.push_back({op, n - 1, error});
    Refresh(s);
}

void Record(bool on) {
    State& s = S();
    std::lock_guard lock(s.m);
    s.recording = on;
    // Stopping keeps the log, so Recorded still returns it afterwards.
    if (on) s.calls.clear();
    Refresh(s);
}

std::vector<Call> Recorded() {
    State& s = S();
    std::lock_guard lock(s.m);
    return s.calls;
}

void Reset() {
    g_lockWaitMs = 0;
    State& s = S();
    std::lock_guard lock(s.m);
    s.plans.clear();
    s.calls.clear();
    s.recording = false;
    s.files.clear();
    s.fds.clear();
    Refresh(s);
}

bool Hit(Op op, const std::string& path, int& error, const std::string& to) {
    if (!Active()) return false;
    State& s = S();
    std::lock_guard lock(s.m);
    if (s.recording) s.calls.push_back({op, path, to});
    bool fail = false;
    for (auto it = s.plans.begin(); it != s.plans.end();) {
        if (it->op != op) {
            // Every plan for this op counts down on each call. FailNth(op, 3, e) stores left = 2:
            // two calls pass (2, 1), the third finds 0, fails and erases the plan. If two plans
            // fall due together, both are used up and the later one's error is reported.
            ++it;
        } else if (it->left-- == 0) {
            fail = true;
            error = it->error;
            it = s.plans.erase(it);
        } else {
            ++it;
        }
    }
    Refresh(s);
    return fail;
}

void Opened(const void* file, const std::string& path) {
    if (!Active()) return;
    State& s = S();
    std::lock_guard lock(s.m);
    // Overwrites, since the address of a closed stream can be reused.
    s.files[file] = path;
}
void Opened(int fd, const std::string& path) {
    if (!Active()) return;
    State& s = S();
    std::lock_guard lock(s.m);
    s.fds[fd] = path;
}
std::string PathOf(const void* file) {
    if (!Active()) return {};
    State& s = S();
    std::lock_guard lock(s.m);
    auto it = s.files.find(file);
    return it == s.files.end() ? std::string() : it->second;
}
std::string PathOf(int fd) {
    if (!Active()) return {};
    State& s = S();
    std::lock_guard lock(s.m);
    auto it = s.fds.find(fd);
    return it == s.fds.end() ? std::string() : it->second;
}
void Closed(const void* file) {
    if (!Active()) return;
    State& s = S();
    std::lock_guard lock(s.m);
    s.files.erase(file);
}
void Closed(int fd) {
    if (!Active()) return;
    State& s = S();
    std::lock_guard lock(s.m);
    s.fds.erase(fd);
}

} // namespace homeplan::platform::faults
