/*
 * Replaces, creates and reads whole files, and keeps a failed write away from the data already
 * there. Both writers put the bytes in a temporary file beside the destination, flush it to the
 * disk and close it, and only then rename it. One replaces a single file; the other adds a set of
 * new files and takes the set back when one of them fails. Temporary names carry the process id
 * and a shared counter, by which leftovers of ended programs are recognised.
 */
#include "core/SafeFile.h"

#include "core/CoreError.h"
#include "core/Platform.h"
#include "core/SystemError.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace homeplan {

namespace {
namespace fs = std::filesystem;

// Drops the result of fclose, so the writers close by hand on success, where a late write error
// must be noticed.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
// Atomic, so that two saves at once in one process get different names, such as .tmp1234_0 and
// .tmp1234_1.
std::atomic<unsigned> g_tempCounter{0};

constexpr const char* kTempMark = ".tmp";

// The file a path finally names: a symbolic link is followed to its target,
// so that the link stays and the target is replaced.
std::string FinalTarget(const std::string& path) {
    fs::path p = platform::NativePath(path);
    // The limit ends a ring of links, which would otherwise be followed forever.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative target counts from the link's own folder: /a/plan pointing to data/x becomes
        // /a/data/x.
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return platform::PathString(p);
}

// Removes temporary files beside `path` that a program which no longer runs
// left behind ("NAME.tmpPID_N").
void RemoveStaleTemporaries(const std::string& path) {
    const fs::path target = platform::NativePath(path);
    const std::string prefix = platform::PathString(target.filename()) + kTempMark;
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    // A folder that cannot be listed just ends the loop: the save has already succeeded, and
    // leftovers are no reason to report it as failed.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = platform::PathString(it->path().filename());
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        // Only digits, one underscore and digits again count as a temporary name: "12_3" passes,
        // while "_3", "12_" and "1_2_3" are left alone.
        const std::size_t bar = rest.find('_');
        if (bar == 0 || bar == std::string::npos || bar + 1 == rest.size() ||
            rest.find_first_not_of("0123456789_") != std::string::npos ||
            rest.find('_', bar + 1) != std::string::npos)
            continue;
        // Nine digits fit a 32-bit long, so stol cannot overflow.
        const long pid = std::stol(rest.substr(0, std::min<std::size_t>(bar, 9)));
        // A file with this process's own id may belong to a save still under way in another
        // thread.
        if (pid == platform::ProcessId() || platform::ProcessAlive(pid)) continue;
        std::error_code rm;
        fs::remove(it->path(), rm);
    }
}
} // namespace

// Works on the target of a link but names the path the caller gave in messages. Until the rename
// the old file is untouched, as the error text promises.
void WriteFileAtomically(const std::string& shownPath, std::string_view bytes) {
    const std::string path = FinalTarget(shownPath);
    const std::string temp = path + kTempMark + std::to_string(platform::ProcessId()) + "_" +
                             std::to_string(g_tempCounter++);
    // err is passed by value, so errno is fixed before fs::remove can change it. Ends in a throw,
    // so the steps after a failed check do not run.
    auto fail = [&](const char* what, int err) {
        std::error_code ec;
        fs::remove(platform::NativePath(temp), ec);
        throw CoreError(std::string("ファイル「") + shownPath + "」を" + what + "できません（" +
                        SystemErrorText(err) + "）。元のファイルは変更されていません。");
    };
    {
        errno = 0;
        FilePtr f(platform::CreateNewFile(temp));
        if (!f) fail("書き込み", errno);
        // The new file takes the old one's place, so without this a save would change who may read
        // or write the plan.
        if (!platform::CopyPermissions(f.get(), path))
            fail("書き込み", platform::LastErrorNumber());
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
            fail("書き込み", errno);
        // The order matters: fflush hands stdio's buffer to the system, and SyncFile reaches only
        // what the system already has.
        if (std::fflush(f.get()) != 0) fail("書き込み", errno);
        if (!platform::SyncFile(f.get())) fail("書き込み", errno);
        // Released first, so that FilePtr does not close the file a second time when fail throws.
        std::FILE* raw = f.release();
        if (std::fclose(raw) != 0) fail("書き込み", errno);
    }
    if (!platform::RenameOver(temp, path)) fail("置き換え", platform::LastErrorNumber());
    RemoveStaleTemporaries(path);
}

// Does not return nullptr; the caller owns the file and must close it.
std::FILE* OpenForReading(const std::string& path) {
    std::FILE* f = platform::OpenRegularForRead(path);
    if (!f)
        throw CoreError("ファイル「" + path + "」を開けません（" + platform::LastErrorText() +
                        "）。");
    return f;
}

// Writes all temporaries before the first rename, so a full disk shows up while no final name
// exists yet. An empty list only checks the folder.
void WriteNewFilesTogether(const std::string& folder, const std::vector<NewFile>& files) {
    namespace fs = std::filesystem;
    const fs::path dir = platform::NativePath(folder);
    std::vector<std::string> temps, finals;
    auto cleanUp = [&] {
        std::error_code ec;
        for (const std::string& t : temps)
            fs::remove(platform::NativePath(t), ec);
        // Holds only names this call has renamed into place, so a file that was there before is
        // not deleted.
        for (const std::string& f : finals)
            fs::remove(platform::NativePath(f), ec);
    };
    // The reason is the system's (err), or `why` for a refusal of our own.
    auto fail = [&](const std::string& path, const char* what, int err, const char* why = nullptr) {
        cleanUp();
        throw CoreError("ファイル「" + path + "」を" + what + "できません（" +
                        (why ? std::string(why) : SystemErrorText(err)) + "）。" +
                        "この組のファイルは1つも残していません。");
    };
    const char* const kTaken = "同じ名前のファイルがすでにあります";
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw CoreError("出力先のフォルダ「" + folder + "」がありません。");
    for (const NewFile& nf : files) {
        const std::string path = platform::PathString(dir / platform::NativePath(nf.name));
        if (fs::exists(platform::NativePath(path), ec)) fail(path, "上書き", 0, kTaken);
        const std::string temp = path + ".tmp" + std::to_string(platform::ProcessId()) + "_" +
                                 std::to_string(g_tempCounter++);
        errno = 0;
        FilePtr f(platform::CreateNewFile(temp));
        if (!f) fail(path, "書き込み", errno);
        // Recorded only once created, and in step with files, so that temps[i] belongs to files[i]
        // below.
        temps.push_back(temp);
        if (!nf.bytes.empty() &&
            std::fwrite(nf.bytes.data(), 1, nf.bytes.size(), f.get()) != nf.bytes.size())
            fail(path, "書き込み", errno);
        if (std::fflush(f.get()) != 0) fail(path, "書き込み", errno);
        if (!platform::SyncFile(f.get())) fail(path, "書き込み", errno);
        if (std::fclose(f.release()) != 0) fail(path, "書き込み", errno);
    }
    // Two entries with the same name pass the first loop, as their temporaries differ; the second
    // is refused here and the whole set is taken back.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = platform::PathString(dir / platform::NativePath(files[i].name));
        // Renaming would replace a file that appeared meanwhile; refuse instead.
        if (fs::exists(platform::NativePath(path), ec)) fail(path, "上書き", 0, kTaken);
        fs::rename(platform::NativePath(temps[i]), platform::NativePath(path), ec);
        if (ec) fail(path, "置き換え", ec.value());
        finals.push_back(path);
    }
}

std::string ReadWholeFile(const std::string& path) {
    FilePtr f(OpenForReading(path));
    std::string data;
    char buf[65536];
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
        data.append(buf, n);
        // A short read means the end or an error, which ferror tells apart below. A file of
        // exactly 65536 bytes takes a second read that returns 0.
        if (n < sizeof buf) break;
    }
    if (std::ferror(f.get()))
        throw CoreError("ファイル「" + path + "」を読めません（" + SystemErrorText(errno) + "）。");
    return data;
}

} // namespace homeplan
