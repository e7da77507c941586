#pragma once
// A seam under the platform calls for tests of failure paths that no input
// reaches: a test makes the n-th write, sync, close or rename from now fail
// with an error number of its choice, and can record the order of the calls
// with the file each one concerns. Nothing is planned or recorded unless a
// test asks, and then the calls cost one lock each.
#include <string>
#include <vector>

namespace homeplan::platform::faults {

enum class Op { Write, Sync, Close, Rename };

// The n-th call of `op` from now (1: the next one) fails with `error`
// without doing its work (a close still releases the file). Plans add up:
// several calls may be made to fail.
void FailNth(Op op, int n, int error);

struct Call {
    Op op;
    std::string path; // the file written, synced or closed; for a rename its old name
    std::string to;   // for a rename, the new name
};
// Starts recording (clearing what was recorded) or stops.
void Record(bool on);
std::vector<Call> Recorded();
// Drops every plan and the record (and the lock wait set below).
void Reset();

// How long LockExclusive waits for a lock that another program holds:
// kLockWait unless a test sets a shorter time (0: back to kLockWait).
inline constexpr int kLockWaitMs = 30000;
void SetLockWaitMs(int ms);
int LockWaitMs();

// ---- used by the platform calls -------------------------------------------
// Counts a call; true when it is to fail (its error number in `error`).
bool Hit(Op op, const std::string& path, int& error, const std::string& to = {});
// Which path an open file or descriptor belongs to, for the record.
void Opened(const void* file, const std::string& path);
void Opened(int fd, const std::string& path);
std::string PathOf(const void* file);
std::string PathOf(int fd);
void Closed(const void* file);
void Closed(int fd);
bool Active();

} // namespace homeplan::platform::faults
