#pragma once
// The few operating-system calls of the core, one place for each platform.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace homeplan::platform {

// ---- paths -----------------------------------------------------------------
// Paths are UTF-8 strings everywhere in the program. On Windows they reach
// the system as wide strings (UTF-16), never through the ANSI code page: a
// documents folder named in Japanese works, and so does any name the code
// page 932 cannot hold. Every std::filesystem::path of the core is made here.
std::filesystem::path NativePath(const std::string& utf8);
// The UTF-8 string of a path.
std::string PathString(const std::filesystem::path& p);
// Creates a new file for writing in binary mode; fails (errno EEXIST) when
// the name exists. nullptr on failure, errno tells why.
std::FILE* CreateNewFile(const std::string& path);
// Renames `from` over `to`, replacing it in one step (rename /
// MoveFileExW with write-through). False on failure (LastErrorText tells
// why): on Windows a read-only file or one another program holds open is
// not replaced.
bool RenameOver(const std::string& from, const std::string& to);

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
