/*
 * Gives the rest of the program one set of file, lock and process calls, written once for Windows
 * and once for POSIX. Calls on a stream such as WriteBytes report failure through errno, while
 * those on a descriptor record a reason that LastErrorNumber and LastErrorText return until the
 * next failure replaces it. Files opened for writing are registered with the faults module under
 * their path, so that a write, sync, close or rename can be made to fail on purpose; CloseFile and
 * CloseFd take them off again. LockExclusive at the end serves both systems and builds on the
 * TryLockExclusive, LockHeldElsewhere and FailWith that each half defines.
 */
#include "core/platform/Platform.h"

#include "core/platform/PlatformFaults.h"
#include "core/platform/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

namespace homeplan::platform {

using faults::Op;

#ifdef _WIN32
// The char8_t string tells the path class that the bytes are UTF-8. From plain char it would read
// them in the ANSI code page and garble Japanese names.
std::filesystem::path NativePath(const std::string& utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// Goes through u8string because string() would convert to the ANSI code page, which cannot hold
// every name.
std::string PathString(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

std::FILE* CreateNewFile(const std::string& path) {
    // The C library's "x" mode is missing from msvcrt: create the file
    // exclusively, then give it a stream.
    errno = 0;
    int fd = -1;
    // _O_EXCL makes the call fail when the file already exists, so an existing file is never
    // overwritten.
    if (_wsopen_s(&fd, NativePath(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                  _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0)
        return nullptr;
    // On success the stream owns the descriptor and fclose closes it; on failure it is still ours
    // and has to be closed here.
    std::FILE* f = _fdopen(fd, "wb");
    if (!f) {
        _close(fd);
        return nullptr;
    }
    faults::Opened(f, path);
    return f;
}
#else
std::filesystem::path NativePath(const std::string& utf8) {
    return std::filesystem::path(utf8);
}

std::string PathString(const std::filesystem::path& p) {
    return p.string();
}

std::FILE* CreateNewFile(const std::string& path) {
    errno = 0;
    // The "x" makes fopen fail if the file exists, the counterpart of _O_EXCL above.
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (f) faults::Opened(f, path);
    return f;
}
#endif

// True only means that the stream took the bytes. They may still sit in its buffer, so a full disk
// can show up as late as SyncFile or CloseFile. An injected fault writes nothing at all.
bool WriteBytes(std::FILE* f, const char* data, std::size_t n) {
    int err = 0;
    if (faults::Hit(Op::Write, faults::PathOf(f), err)) return errno = err, false;
    // Cleared so that after a failure errno holds no leftover from an earlier call.
    errno = 0;
    return n == 0 || std::fwrite(data, 1, n, f) == n;
}

bool SyncFile(std::FILE* f) {
    int err = 0;
    if (faults::Hit(Op::Sync, faults::PathOf(f), err)) return errno = err, false;
    errno = 0;
    // The stream's buffer has to reach the system first; syncing before that would leave the
    // buffered bytes out.
    if (std::fflush(f) != 0) return false;
#ifdef _WIN32
    if (FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)))) != 0) return true;
    // FlushFileBuffers reports through GetLastError and leaves errno alone, so a general I/O error
    // is put there for the caller.
    errno = EIO;
    return false;
#else
    return fsync(fileno(f)) == 0;
#endif
}

bool CloseFile(std::FILE* f) {
    int err = 0;
    // Asked before Closed drops the path that the fault is looked up by. Even with an injected
    // fault the stream is really closed below, so f must not be used again whatever is returned.
    const bool injected = faults::Hit(Op::Close, faults::PathOf(f), err);
    faults::Closed(f);
    errno = 0;
    const bool closed = std::fclose(f) == 0;
    // Set only now, because fclose may change errno.
    if (injected) return errno = err, false;
    return closed;
}

bool SyncFolder(const std::string& path) {
#ifdef _WIN32
    (void)path;
    // Nothing is synced here; RenameFile asks for write-through when it moves a file.
    return true;
#else
    // A new or renamed file's entry belongs to the folder, and syncing the file alone does not
    // promise that the entry is on disk.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

long ProcessId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<long>(getpid());
#endif
}

#ifdef _WIN32

namespace {
// At most one of this and g_lastReason is non-zero, since whoever sets one clears the other.
DWORD g_lastError = 0;
// A reason that has no Windows error code (kErrNotRegularFile), else 0.
int g_lastReason = 0;
HANDLE Handle(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}
// Has to come straight after the failed call, before another Windows call replaces the error. It
// returns false so that callers can write "return Fail()", or "return Fail(), -1" where a number
// is due.
bool Fail() {
    g_lastError = GetLastError();
    g_lastReason = 0;
    return false;
}
bool FailWith(int reason) {
    g_lastError = 0;
    g_lastReason = reason;
    return false;
}
// A file the user marked read-only. Windows refuses to write or replace it;
// Wine run as root would do both, so the refusal is made here, the same on
// both.
bool MarkedReadOnly(const std::wstring& path) {
    // A missing file counts as writable, so that it can be created. Folders are left out because
    // on Windows this attribute does not stop writing inside them.
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) &&
           !(a & FILE_ATTRIBUTE_DIRECTORY);
}
bool FailReadOnly() {
    SetLastError(ERROR_ACCESS_DENIED);
    return Fail();
}
bool Injected(int err) {
    // Picks codes that LastErrorNumber translates back: ENOSPC and EACCES return as themselves,
    // anything else as EIO.
    g_lastError = err == ENOSPC   ? ERROR_DISK_FULL
                  : err == EACCES ? ERROR_ACCESS_DENIED
                                  : ERROR_WRITE_FAULT;
    g_lastReason = 0;
    return false;
}
} // namespace

int OpenForAppend(const std::string& path) {
    int fd = -1;
    if (MarkedReadOnly(NativePath(path).wstring())) return FailReadOnly(), -1;
    // Others may open the file at the same time (_SH_DENYNO); keeping writers apart is the job of
    // TryLockExclusive and LockExclusive.
    if (_wsopen_s(&fd, NativePath(path).c_str(), _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY,
                  _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) {
        Fail();
        return -1;
    }
    faults::Opened(fd, path);
    return fd;
}

namespace {
// The last TryLockExclusive failed because another program holds the lock.
bool LockHeldElsewhere() {
    return g_lastReason == 0 && g_lastError == ERROR_LOCK_VIOLATION;
}
} // namespace

bool TryLockExclusive(int fd) {
    OVERLAPPED ov{};
    // From offset 0 over the largest possible length, so bytes appended later are covered too.
    // With FAIL_IMMEDIATELY a lock held elsewhere returns ERROR_LOCK_VIOLATION at once, which
    // LockHeldElsewhere looks for.
    if (!LockFileEx(Handle(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &ov))
        return Fail();
    return true;
}

void Unlock(int fd) {
    OVERLAPPED ov{};
    // Must name exactly the range that was locked, otherwise Windows refuses to unlock it.
    UnlockFileEx(Handle(fd), 0, MAXDWORD, MAXDWORD, &ov);
}

std::int64_t FileLength(int fd) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(Handle(fd), &size)) return Fail(), -1;
    return size.QuadPart;
}

std::int64_t ReadSomeAt(std::FILE* f, std::uint64_t offset, char* buf, std::size_t n) {
    // A read at an offset moves a synchronous handle's file pointer: it is
    // put back, so that the stream reads on where it was.
    const HANDLE h = Handle(_fileno(f));
    LARGE_INTEGER zero{}, was{};
    if (!SetFilePointerEx(h, zero, &was, FILE_CURRENT)) return Fail(), -1;
    OVERLAPPED ov{};
    // The 64-bit offset is split into two halves: 4294967301 becomes OffsetHigh 1 and Offset 5.
    ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    // At most 1 GiB at a time, which fits a DWORD. A caller that wants more has to go on from the
    // count returned.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    const bool ok = ReadFile(h, buf, want, &got, &ov) != 0;
    // Kept now, because putting the file pointer back may replace the last error.
    const DWORD error = ok ? 0 : GetLastError();
    SetFilePointerEx(h, was, nullptr, FILE_BEGIN);
    // With an offset given, reading at or past the end fails with ERROR_HANDLE_EOF. That is no
    // error here but 0 bytes read; any other error is put back for Fail to record.
    if (!ok) return error == ERROR_HANDLE_EOF ? 0 : (SetLastError(error), Fail(), -1);
    return got;
}

bool ReadAt(int fd, std::int64_t offset, char* buf, std::size_t n) {
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(Handle(fd), buf, static_cast<DWORD>(n), &got, &ov)) return Fail();
    return got == n;
}

bool WriteAll(int fd, const char* data, std::size_t n) {
    int err = 0;
    if (faults::Hit(Op::Write, faults::PathOf(fd), err)) return Injected(err);
    // The handle is locked by us: seek to the end and write there.
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(Handle(fd), zero, nullptr, FILE_END)) return Fail();
    // A write may take only part of the data, so it goes on with the rest. After a failure some of
    // the bytes may already be in the file.
    while (n > 0) {
        DWORD done = 0;
        if (!WriteFile(Handle(fd), data, static_cast<DWORD>(n), &done, nullptr)) return Fail();
        if (done == 0) return Fail();
        data += done;
        n -= done;
    }
    return true;
}

bool TruncateTo(int fd, std::int64_t length) {
    LARGE_INTEGER pos;
    pos.QuadPart = length;
    // SetEndOfFile cuts at the file pointer, so the pointer has to be moved there first.
    if (!SetFilePointerEx(Handle(fd), pos, nullptr, FILE_BEGIN) || !SetEndOfFile(Handle(fd)))
        return Fail();
    return true;
}

bool SyncFd(int fd) {
    int err = 0;
    if (faults::Hit(Op::Sync, faults::PathOf(fd), err)) return Injected(err);
    return FlushFileBuffers(Handle(fd)) != 0 || Fail();
}

void CloseFd(int fd) {
    // Taken off before the close, since the system may hand the same number to the next file
    // opened.
    faults::Closed(fd);
    _close(fd);
}

// Translates to errno values so that callers can compare the same numbers on both systems. Reasons
// without a Windows code are passed on as they are, unknown codes become EIO, and 0 means that no
// failure was recorded.
int LastErrorNumber() {
    if (g_lastReason != 0) return g_lastReason;
    switch (g_lastError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_SHARING_VIOLATION: // another program holds the file open
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return g_lastError == 0 ? 0 : EIO;
    }
}

std::string LastErrorText() {
    return SystemErrorText(LastErrorNumber());
}

std::FILE* OpenRegularForRead(const std::string& path) {
    const std::wstring wide = NativePath(path).wstring();
    std::FILE* f = _wfopen(wide.c_str(), L"rb");
    if (!f) {
        // Recorded before GetFileAttributesW below can change the last error.
        Fail();
        // Opening a folder is refused as "access denied": say what it is.
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            FailWith(kErrNotRegularFile);
        return nullptr;
    }
    // A device (NUL, CON, COM1, a pipe) is no disk file.
    if (GetFileType(Handle(_fileno(f))) != FILE_TYPE_DISK) {
        std::fclose(f);
        FailWith(kErrNotRegularFile);
        return nullptr;
    }
    return f;
}

bool StampOf(const std::string& path, FileStamp& out) {
    // Asks only for the attributes and shares everything, so taking a stamp does not get in the
    // way of a program that writes, renames or deletes the file.
    HANDLE h = CreateFileW(NativePath(path).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Fail();
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    const bool ok = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
                    !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    const bool hasBasic =
        ok && GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic);
    CloseHandle(h);
    if (!ok) return false;
    auto ticks = [](DWORD high, DWORD low) {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
    };
    out.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // 100-nanosecond ticks; only compared, so the epoch does not matter.
    out.modified = ticks(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
    // Stays 0 when the file system gives no change time; the other fields still count.
    out.changed = hasBasic ? static_cast<std::int64_t>(basic.ChangeTime.QuadPart) : 0;
    out.device = info.dwVolumeSerialNumber;
    // Together with the volume number this identifies the file itself, so a file replaced by
    // another of the same size and time still gets a different stamp.
    out.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

// In the same 100-nanosecond ticks as FileStamp::modified, so the two can be subtracted;
// StampTicksPerSecond turns the difference into seconds.
std::int64_t StampClockNow() {
    FILETIME t{};
    GetSystemTimeAsFileTime(&t);
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                     t.dwLowDateTime);
}
std::int64_t StampTicksPerSecond() {
    return 10000000;
}

bool ProcessAlive(long pid) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    // Being refused access means that the process exists; other errors are taken as "not running".
    if (!h) return GetLastError() == ERROR_ACCESS_DENIED;
    // A process handle is signalled once the process has ended, so a wait of 0 ms that times out
    // means it is still running.
    DWORD rc = WaitForSingleObject(h, 0);
    CloseHandle(h);
    return rc == WAIT_TIMEOUT;
}

void IgnoreFileSizeSignal() {}

// Replaces an existing target. A failure is reported twice, in errno and through LastErrorNumber,
// so callers may look at either.
bool RenameFile(const std::string& from, const std::string& to) {
    int err = 0;
    if (faults::Hit(Op::Rename, from, err, to)) return errno = err, Injected(err);
    errno = 0;
    if (MarkedReadOnly(NativePath(to).wstring()))
        FailReadOnly();
    else if (MoveFileExW(NativePath(from).c_str(), NativePath(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    else
        Fail();
    errno = LastErrorNumber();
    return false;
}

bool CopyPermissions(std::FILE*, const std::string&) {
    return true;
} // kept by ReplaceFile

#else

namespace {
int g_lastErrno = 0;
// Has to run before any other call that may change errno, close included.
bool Fail() {
    g_lastErrno = errno;
    return false;
}
bool Injected(int err) {
    g_lastErrno = err;
    return false;
}
} // namespace

int OpenForAppend(const std::string& path) {
    int fd;
    do {
        // O_APPEND makes every write land at the current end of the file, so WriteAll needs no
        // seek here. O_CLOEXEC keeps the descriptor, and any lock tied to it, out of programs
        // started later.
        fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        g_lastErrno = errno;
    else
        faults::Opened(fd, path);
    return fd;
}

// Byte-range locks of the whole file, which network file systems (NFS, SMB)
// pass on to the server, so that programs on other machines wait too. Open
// file description locks where the system has them: closing another
// descriptor of the same file then releases nothing.
#ifdef F_OFD_SETLKW
constexpr int kSetLock = F_OFD_SETLK;
#else
// These locks belong to the process: closing any descriptor of the file drops them, and a second
// lock from the same process is not refused.
constexpr int kSetLock = F_SETLK;
#endif

namespace {
int LockRange(int fd, int cmd, short type) {
    // Zeroed as a whole because open file description locks require l_pid to be 0.
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0; // to the end, however long the file grows
    int rc;
    do {
        rc = ::fcntl(fd, cmd, &fl);
    } while (rc != 0 && errno == EINTR);
    return rc;
}
} // namespace

namespace {
bool LockHeldElsewhere() {
    // POSIX lets fcntl answer with either of the two when another holder has the lock.
    return g_lastErrno == EAGAIN || g_lastErrno == EACCES;
}
bool FailWith(int reason) {
    g_lastErrno = reason;
    return false;
}
} // namespace

bool TryLockExclusive(int fd) {
    return LockRange(fd, kSetLock, F_WRLCK) == 0 || Fail();
}

void Unlock(int fd) {
    LockRange(fd, kSetLock, F_UNLCK);
}

std::int64_t FileLength(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return Fail(), -1;
    return static_cast<std::int64_t>(st.st_size);
}

std::int64_t ReadSomeAt(std::FILE* f, std::uint64_t offset, char* buf, std::size_t n) {
    for (;;) {
        // pread leaves the stream's position alone, so nothing has to be put back. It may return
        // fewer bytes than asked, and 0 at the end of the file.
        const ssize_t got = ::pread(fileno(f), buf, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Fail(), -1;
        return got;
    }
}

bool ReadAt(int fd, std::int64_t offset, char* buf, std::size_t n) {
    while (n > 0) {
        ssize_t got = ::pread(fd, buf, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // All n bytes or failure: a file that ends too early counts as EIO, since pread itself
        // sets no errno for it.
        if (got <= 0) return got == 0 ? (errno = EIO, Fail()) : Fail();
        buf += got;
        n -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t n) {
    int err = 0;
    if (faults::Hit(Op::Write, faults::PathOf(fd), err)) return Injected(err);
    while (n > 0) {
        ssize_t done = ::write(fd, data, n);
        if (done < 0 && errno == EINTR) continue;
        // Zero bytes written counts as EIO; otherwise the loop could go round for ever.
        if (done <= 0) return done == 0 ? (errno = EIO, Fail()) : Fail();
        data += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

bool TruncateTo(int fd, std::int64_t length) {
    int rc;
    do {
        rc = ::ftruncate(fd, static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    return rc == 0 || Fail();
}

bool SyncFd(int fd) {
    int err = 0;
    if (faults::Hit(Op::Sync, faults::PathOf(fd), err)) return Injected(err);
    return ::fsync(fd) == 0 || Fail();
}

void CloseFd(int fd) {
    faults::Closed(fd);
    ::close(fd);
}

std::string LastErrorText() {
    return SystemErrorText(g_lastErrno);
}

int LastErrorNumber() {
    return g_lastErrno;
}

std::FILE* OpenRegularForRead(const std::string& path) {
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Fail(), nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        Fail();
        ::close(fd);
        return nullptr;
    }
    // Checked on the open descriptor and not on the path, so the answer holds for the very file
    // that is read.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        g_lastErrno = kErrNotRegularFile;
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // O_NONBLOCK was wanted only for the opening, so the stream gets ordinary blocking reads.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        Fail();
        ::close(fd);
    }
    return f;
}

bool StampOf(const std::string& path, FileStamp& out) {
    // Asked of the open file: a network file system (NFS's close-to-open
    // rule) then asks the server instead of answering from its cache.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Fail();
    struct stat st;
    const bool asked = ::fstat(fd, &st) == 0;
    // Recorded before the close, which may change errno.
    if (!asked) Fail();
    ::close(fd);
    if (!asked) return false;
    if (!S_ISREG(st.st_mode)) return g_lastErrno = kErrNotRegularFile, false;
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
    auto ns = [](const struct timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.modified = ns(st.st_mtim);
    out.changed = ns(st.st_ctim);
    out.device = static_cast<std::uint64_t>(st.st_dev);
    out.file = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

// Nanoseconds since the same epoch as the file times, so it can be compared with
// FileStamp::modified; over a network those times may come from the server's clock.
std::int64_t StampClockNow() {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
std::int64_t StampTicksPerSecond() {
    return 1000000000;
}

bool ProcessAlive(long pid) {
    // kill takes 0 and negative numbers as process groups, so the answer would not be about a
    // single process.
    if (pid <= 0) return false;
    // Signal 0 sends nothing and only checks. EPERM means that the process exists but belongs to
    // someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool CopyPermissions(std::FILE* f, const std::string& from) {
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) return true; // a new file: the usual bits
    // 07777 keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the
    // file type that st_mode also holds.
    if (::fchmod(fileno(f), st.st_mode & 07777) == 0) return true;
    return Fail();
}

bool RenameFile(const std::string& from, const std::string& to) {
    int err = 0;
    if (faults::Hit(Op::Rename, from, err, to)) return errno = err, Injected(err);
    errno = 0;
    return std::rename(from.c_str(), to.c_str()) == 0 || Fail();
}

// Writing past the file size limit raises SIGXFSZ, which by default ends the program. Once it is
// ignored the write fails with EFBIG instead, and WriteBytes or WriteAll can report it.
void IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
    ::signal(SIGXFSZ, SIG_IGN);
#endif
}

#endif

// Waits for the lock by trying it, ever less often, for at most
// faults::LockWaitMs(): a program that holds it longer (hung, or on a PC
// whose network went away) gets a reason the user can read instead of a
// program that waits for ever.
bool LockExclusive(int fd) {
    using Clock = std::chrono::steady_clock;
    // A steady clock, so setting the system time neither shortens nor stretches the wait.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(faults::LockWaitMs());
    std::chrono::milliseconds pause(1);
    for (;;) {
        if (TryLockExclusive(fd)) return true;
        // Only a lock held elsewhere is worth waiting for; any other failure returns at once with
        // the reason that TryLockExclusive recorded.
        if (!LockHeldElsewhere()) return false;
        // Checked after a try, so even a wait of 0 ms makes one attempt.
        if (Clock::now() >= until) return FailWith(kErrLockTimeout);
        std::this_thread::sleep_for(pause);
        // The pauses run 1, 2, 4, 8, 16, 32 and then 50 ms each, so the limit may be overrun by
        // about one pause.
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

} // namespace homeplan::platform
