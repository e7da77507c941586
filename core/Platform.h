#pragma once
// The few operating-system calls of the core, one place for each platform.
#include <cstdint>
#include <cstdio>
#include <string>

namespace homeplan::platform {

// Flushes a file's data to the disk (fsync / FlushFileBuffers).
bool SyncFile(std::FILE* f);

// Process id, for unique temporary names.
long ProcessId();

// ---- appending to a shared file -----------------------------------------
// A file opened for appending: every write goes to its end. -1 on failure
// (LastErrorText tells why). The file is created when it does not exist.
int OpenForAppend(const std::string& path);
// Waits for, then holds, an exclusive lock of the whole file (flock /
// LockFileEx); other programs that lock the same file wait meanwhile.
bool LockExclusive(int fd);
void Unlock(int fd);
// Current length of the file, -1 on failure.
std::int64_t FileLength(int fd);
// Reads n bytes at an offset; false when they cannot all be read.
bool ReadAt(int fd, std::int64_t offset, char* buf, std::size_t n);
// Writes all n bytes at the end of the file, in one call where the system
// allows; false on failure (full disk, file size limit, ...).
bool WriteAll(int fd, const char* data, std::size_t n);
// Cuts the file back to `length` bytes.
bool TruncateTo(int fd, std::int64_t length);
bool SyncFd(int fd);
void CloseFd(int fd);
// The reason for the last failure of one of the calls above, in Japanese.
std::string LastErrorText();
// That failure as an errno value.
int LastErrorNumber();

// ---- reading -------------------------------------------------------------
// Opens a file for reading, but only a regular file: a FIFO, a device or a
// folder is refused without waiting on it (errno-like value
// kErrNotRegularFile from core/SystemError.h). nullptr on failure
// (LastErrorText tells why).
std::FILE* OpenRegularForRead(const std::string& path);

// Gives the open file `f` the permission bits of the file at `from` (when
// that exists); false when they cannot be set.
bool CopyPermissions(std::FILE* f, const std::string& from);

// ---- odds and ends -------------------------------------------------------
// True while a process with that id runs (a stale temporary file's owner).
bool ProcessAlive(long pid);
// A file-size limit makes writes fail (EFBIG) instead of ending the program.
void IgnoreFileSizeSignal();

} // namespace homeplan::platform
