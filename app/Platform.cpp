/*
 * Wraps the system's file calls in two parallel sets, one for Windows and one for POSIX, chosen at
 * compile time. The functions work on a descriptor from OpenForAppend, and appending relies on the
 * caller holding the lock from LockExclusive. Calls that end in Fail keep the system's error code
 * in one variable for the whole process, and LastErrorText turns it into words, so the text has to
 * be fetched before another failure replaces it.
 */
#include "app/Platform.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace homeplan::platform {

// Covers only what has already reached the system, so a caller must fflush the stream first, as
// WriteFileAtomically does.
bool SyncFile(std::FILE* f) {
#ifdef _WIN32
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)))) != 0;
#else
    return fsync(fileno(f)) == 0;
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
DWORD g_lastError = 0;
HANDLE Handle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }
bool Fail() {
    g_lastError = GetLastError();
    return false;
}
} // namespace

int OpenForAppend(const std::string& path) {
    int fd = -1;
    if (_sopen_s(&fd, path.c_str(), _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY, _SH_DENYNO,
                 _S_IREAD | _S_IWRITE) != 0) {
        g_lastError = GetLastError();
        return -1;
    }
    return fd;
}

// Waits until the lock is free. The zeroed OVERLAPPED starts the range at byte 0 and the two
// MAXDWORD halves give its length; Unlock must name the same range.
bool LockExclusive(int fd) {
    OVERLAPPED ov{};
    if (!LockFileEx(Handle(fd), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &ov)) return Fail();
    return true;
}

void Unlock(int fd) {
    OVERLAPPED ov{};
    UnlockFileEx(Handle(fd), 0, MAXDWORD, MAXDWORD, &ov);
}

std::int64_t FileLength(int fd) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(Handle(fd), &size)) return Fail(), -1;
    return size.QuadPart;
}

bool ReadAt(int fd, std::int64_t offset, char* buf, std::size_t n) {
    OVERLAPPED ov{};
    // The 64-bit offset travels in two halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
    ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(Handle(fd), buf, static_cast<DWORD>(n), &got, &ov)) return Fail();
    return got == n;
}

bool WriteAll(int fd, const char* data, std::size_t n) {
    // The handle is locked by us: seek to the end and write there.
    LARGE_INTEGER zero{};
    // _O_APPEND acts only inside the C runtime's own write, and WriteFile on the raw handle
    // bypasses it, hence the explicit seek.
    if (!SetFilePointerEx(Handle(fd), zero, nullptr, FILE_END)) return Fail();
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
    // SetEndOfFile cuts at the current file position, so the seek has to come first.
    if (!SetFilePointerEx(Handle(fd), pos, nullptr, FILE_BEGIN) || !SetEndOfFile(Handle(fd)))
        return Fail();
    return true;
}

bool SyncFd(int fd) { return FlushFileBuffers(Handle(fd)) != 0 || Fail(); }

void CloseFd(int fd) { _close(fd); }

std::string LastErrorText() {
    char buf[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, g_lastError,
                   0, buf, sizeof buf, nullptr);
    // System messages end in a line break, which is trimmed so the text can stand inside a
    // sentence.
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

#else

namespace {
int g_lastErrno = 0;
bool Fail() {
    // Saved at once, because a later library call may overwrite errno.
    g_lastErrno = errno;
    return false;
}
} // namespace

int OpenForAppend(const std::string& path) {
    int fd;
    // A signal can interrupt the call before it has done anything; EINTR therefore means try
    // again, not failure.
    do {
        fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) g_lastErrno = errno;
    return fd;
}

bool LockExclusive(int fd) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 || Fail();
}

void Unlock(int fd) { ::flock(fd, LOCK_UN); }

std::int64_t FileLength(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return Fail(), -1;
    return static_cast<std::int64_t>(st.st_size);
}

// Loops because pread may return fewer bytes than asked. Reaching the end early is a failure: 10
// bytes at offset 95 of a 100-byte file yield 5, then 0. A zero return sets no errno, so EIO is
// supplied.
bool ReadAt(int fd, std::int64_t offset, char* buf, std::size_t n) {
    while (n > 0) {
        ssize_t got = ::pread(fd, buf, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0 ? (errno = EIO, Fail()) : Fail();
        buf += got;
        n -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

// O_APPEND puts each write at the end of the file, so no seek is needed; the loop continues after
// a partial write.
bool WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        ssize_t done = ::write(fd, data, n);
        if (done < 0 && errno == EINTR) continue;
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

bool SyncFd(int fd) { return ::fsync(fd) == 0 || Fail(); }

void CloseFd(int fd) { ::close(fd); }

std::string LastErrorText() { return std::strerror(g_lastErrno); }

#endif

} // namespace homeplan::platform
