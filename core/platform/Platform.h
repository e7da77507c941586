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

// ---- writing a new file ----------------------------------------------------
// These calls go through the fault seam of core/platform/PlatformFaults.h. On failure
// errno tells why.
// Creates a file that must not exist yet and opens it for writing in binary
// mode (errno EEXIST when the name exists).
std::FILE* CreateNewFile(const std::string& path);
// Writes all n bytes into the stream.
bool WriteBytes(std::FILE* f, const char* data, std::size_t n);
// Flushes the stream and the file's data to the disk (fflush, then fsync /
// FlushFileBuffers).
bool SyncFile(std::FILE* f);
// Closes the stream (always; false when the close reported an error).
bool CloseFile(std::FILE* f);
// Renames a file, replacing a file of the new name in one step (rename /
// MoveFileExW with MOVEFILE_REPLACE_EXISTING and write-through). On Windows a
// file marked read-only or one another program holds open is not replaced.
bool RenameFile(const std::string& from, const std::string& to);

// Process id, for unique temporary names.
long ProcessId();

// Flushes a folder's entries (new names, renames) to the disk: fsync of the
// folder on POSIX; NTFS journals them itself, so true at once on Windows.
bool SyncFolder(const std::string& path);

// ---- appending to a shared file -----------------------------------------
// A file opened for appending: every write goes to its end. -1 on failure
// (LastErrorText tells why). The file is created when it does not exist.
int OpenForAppend(const std::string& path);
// Waits for, then holds, an exclusive byte-range lock of the whole file
// (fcntl F_OFD_SETLK or F_SETLK / LockFileEx), which network file systems
// forward: programs that lock the same file, on this machine or another,
// wait meanwhile. A lock ends with Unlock, with closing the descriptor, or
// with the end of the program (the system drops the locks of a killed
// program, so none is ever left behind). Hold it for one write only. The
// wait is bounded (faults::LockWaitMs, 30 s): then false, with the reason
// kErrLockTimeout ("ほかのプログラム…が書き込み中のまま…").
bool LockExclusive(int fd);
// The same without waiting: false at once when another program holds it.
bool TryLockExclusive(int fd);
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
// kErrNotRegularFile from core/platform/SystemError.h). nullptr on failure
// (LastErrorText tells why).
std::FILE* OpenRegularForRead(const std::string& path);
// Reads up to n bytes of an open file at an offset in one call where the
// system allows (pread / ReadFile at an offset), leaving the stream's own
// position and buffer alone: how many were read (0 at the end), -1 on
// failure.
std::int64_t ReadSomeAt(std::FILE* f, std::uint64_t offset, char* buf, std::size_t n);

// What a file is at this moment: enough to tell that it only grew, that it
// was replaced by another file, or that it was written in place.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0; // last write, nanoseconds since the epoch
    // Last change of the file or its entry (st_ctime; Windows' ChangeTime),
    // which an editor that restores the modification time still moves;
    // 0 where the file system keeps none.
    std::int64_t changed = 0;
    // Identity: device and inode (the volume serial number and file index
    // on Windows); a file renamed over the name has another. 0: not known.
    std::uint64_t device = 0, file = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of a regular file; false when it is missing, not a regular file
// or cannot be asked.
bool StampOf(const std::string& path, FileStamp& out);
// The wall clock in the units and epoch of FileStamp's times, and how many
// of those units make a second.
std::int64_t StampClockNow();
std::int64_t StampTicksPerSecond();

// Gives the open file `f` the permission bits of the file at `from` (when
// that exists); false when they cannot be set.
bool CopyPermissions(std::FILE* f, const std::string& from);

// ---- odds and ends -------------------------------------------------------
// True while a process with that id runs (a stale temporary file's owner).
bool ProcessAlive(long pid);
// A file-size limit makes writes fail (EFBIG) instead of ending the program.
void IgnoreFileSizeSignal();

} // namespace homeplan::platform
