#include "core/platform/SafeFile.h"

#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SystemError.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace homeplan {

namespace {
namespace fs = std::filesystem;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
std::atomic<unsigned> g_tempCounter{0};

constexpr const char* kTempMark = ".tmp";

// The file a path finally names: a symbolic link is followed to its target,
// so that the link stays and the target is replaced.
std::string FinalTarget(const std::string& path) {
    fs::path p = platform::NativePath(path);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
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
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = platform::PathString(it->path().filename());
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const std::size_t bar = rest.find('_');
        if (bar == 0 || bar == std::string::npos || bar + 1 == rest.size() ||
            rest.find_first_not_of("0123456789_") != std::string::npos ||
            rest.find('_', bar + 1) != std::string::npos)
            continue;
        const long pid = std::stol(rest.substr(0, std::min<std::size_t>(bar, 9)));
        if (pid == platform::ProcessId() || platform::ProcessAlive(pid)) continue;
        std::error_code rm;
        fs::remove(it->path(), rm);
    }
}
} // namespace

void WriteFileAtomically(const std::string& shownPath, std::string_view bytes) {
    const std::string path = FinalTarget(shownPath);
    const std::string temp = path + kTempMark + std::to_string(platform::ProcessId()) + "_" +
                             std::to_string(g_tempCounter++);
    auto fail = [&](const char* what, int err) {
        std::error_code ec;
        fs::remove(platform::NativePath(temp), ec);
        throw CoreError(std::string("ファイル「") + shownPath + "」を" + what + "できません（" +
                        SystemErrorText(err) + "）。元のファイルは変更されていません。");
    };
    std::FILE* f = platform::CreateNewFile(temp);
    if (!f) fail("書き込み", errno);
    const bool written = platform::CopyPermissions(f, path) &&
                         platform::WriteBytes(f, bytes.data(), bytes.size()) &&
                         platform::SyncFile(f);
    const int err = errno;
    if (!platform::CloseFile(f) || !written) fail("書き込み", written ? errno : err);
    if (!platform::RenameFile(temp, path)) fail("置き換え", errno);
    RemoveStaleTemporaries(path);
}

std::FILE* OpenForReading(const std::string& path) {
    std::FILE* f = platform::OpenRegularForRead(path);
    if (!f)
        throw CoreError("ファイル「" + path + "」を開けません（" + platform::LastErrorText() +
                        "）。");
    return f;
}

namespace {

constexpr const char* kStagingPrefix = ".homeplan-staging-";
constexpr const char* kJournalName = "journal";
constexpr const char* kJournalEnd = "END\r\n";

// The reason is the system's (err); a name that is taken is said so.
[[noreturn]] void SetFailed(const std::string& path, const char* what, int err) {
    throw CoreError(
        "ファイル「" + path + "」を" + what + "できません（" +
        (err == EEXIST ? std::string("同じ名前のファイルがすでにあります") : SystemErrorText(err)) +
        "）。この組のファイルは1つも残していません。");
}

// The staging folder of a set that was never committed goes as a whole.
void RemoveFolder(const fs::path& stage) {
    std::error_code ec;
    fs::remove_all(stage, ec);
}

// The names a whole journal lists, or nothing when it is not whole (the
// program stopped before it committed the set).
std::optional<std::vector<std::string>> CommittedNames(int fd) {
    const std::int64_t length = platform::FileLength(fd);
    if (length <= 0 || length > (1 << 20)) return std::nullopt;
    std::string text(static_cast<std::size_t>(length), '\0');
    if (!platform::ReadAt(fd, 0, text.data(), text.size())) return std::nullopt;
    const std::string end = kJournalEnd;
    if (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0)
        return std::nullopt;
    std::vector<std::string> names;
    ForEachLine(std::string_view(text).substr(0, text.size() - end.size()),
                [&](std::string_view l) { names.emplace_back(l); });
    return names;
}

} // namespace

void WriteNewFilesTogether(const std::string& folder, const std::vector<NewFile>& files) {
    const fs::path dir = platform::NativePath(folder);
    // UTF-8 paths of the folder's and the staging folder's files.
    auto in = [](const fs::path& d, const std::string& name) {
        return platform::PathString(d / platform::NativePath(name));
    };
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw CoreError("出力先のフォルダ「" + folder + "」がありません。");
    for (const NewFile& nf : files)
        if (fs::exists(platform::NativePath(in(dir, nf.name)), ec))
            SetFailed(in(dir, nf.name), "上書き", EEXIST);

    // 1. Every file of the set goes into a staging folder of its own, with a
    //    journal that this program holds locked while it works.
    const fs::path stage = dir / platform::NativePath(std::string(kStagingPrefix) +
                                                      std::to_string(platform::ProcessId()) + "-" +
                                                      std::to_string(g_tempCounter++));
    if (!fs::create_directory(stage, ec))
        SetFailed(in(dir, files.front().name), "書き込み", ec.value());
    const int journal = platform::OpenForAppend(in(stage, kJournalName));
    if (journal < 0 || !platform::LockExclusive(journal)) {
        const int err = platform::LastErrorNumber();
        if (journal >= 0) platform::CloseFd(journal);
        RemoveFolder(stage);
        SetFailed(in(dir, files.front().name), "書き込み", err);
    }
    auto abandon = [&](const std::string& path, const char* what, int err) {
        platform::CloseFd(journal);
        RemoveFolder(stage);
        SetFailed(path, what, err);
    };
    for (const NewFile& nf : files) {
        const std::string temp = in(stage, nf.name);
        std::FILE* f = platform::CreateNewFile(temp);
        if (!f) abandon(in(dir, nf.name), "書き込み", errno);
        const bool written =
            platform::WriteBytes(f, nf.bytes.data(), nf.bytes.size()) && platform::SyncFile(f);
        const int err = errno;
        if (!platform::CloseFile(f) || !written)
            abandon(in(dir, nf.name), "書き込み", written ? errno : err);
    }
    if (!platform::SyncFolder(platform::PathString(stage)))
        abandon(in(dir, files.front().name), "書き込み", errno);
    for (const NewFile& nf : files)
        if (fs::exists(platform::NativePath(in(dir, nf.name)), ec))
            abandon(in(dir, nf.name), "上書き", EEXIST);

    // 2. The commit: the journal lists the set and ends with its mark, on
    //    the disk. From here on the set is there, even if this program dies:
    //    the next run finishes the renames (RecoverFileSets).
    std::string list;
    for (const NewFile& nf : files)
        list += nf.name + "\r\n";
    list += kJournalEnd;
    if (!platform::WriteAll(journal, list.data(), list.size()) || !platform::SyncFd(journal))
        abandon(in(dir, files.front().name), "書き込み", platform::LastErrorNumber());

    // 3. The renames into the folder.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (platform::RenameFile(in(stage, files[i].name), in(dir, files[i].name))) continue;
        const int err = errno;
        // Undo: first the commit, so that a kill from here on leaves the set
        // to be removed, then the files already renamed.
        platform::TruncateTo(journal, 0);
        platform::SyncFd(journal);
        for (std::size_t j = 0; j < i; ++j)
            fs::remove(platform::NativePath(in(dir, files[j].name)), ec);
        abandon(in(dir, files[i].name), "置き換え", err);
    }
    platform::SyncFolder(platform::PathString(dir));
    fs::remove(stage / platform::NativePath(kJournalName), ec);
    platform::CloseFd(journal);
    RemoveFolder(stage);
}

std::vector<std::vector<std::string>> RecoverFileSets(const std::string& folder) {
    std::vector<std::vector<std::string>> completed;
    const fs::path dir = platform::NativePath(folder);
    // A file of the folder or of a staging folder, and its UTF-8 path.
    auto at = [](const fs::path& d, const std::string& name) {
        return d / platform::NativePath(name);
    };
    auto in = [&](const fs::path& d, const std::string& name) {
        return platform::PathString(at(d, name));
    };
    std::error_code ec;
    std::vector<fs::path> stages, temporaries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = platform::PathString(it->path().filename());
        if (name.rfind(kStagingPrefix, 0) == 0)
            stages.push_back(it->path());
        else if (name.find(kTempMark) != std::string::npos)
            temporaries.push_back(it->path());
    }
    for (const fs::path& stage : stages) {
        const std::string journalPath = in(stage, kJournalName);
        if (!fs::exists(at(stage, kJournalName), ec)) {
            // Stopped before its journal was made, or still making it.
            const std::string rest =
                platform::PathString(stage.filename()).substr(std::string(kStagingPrefix).size());
            const long pid = std::atol(rest.c_str());
            if (pid == platform::ProcessId() || platform::ProcessAlive(pid)) continue;
            RemoveFolder(stage);
            continue;
        }
        const int fd = platform::OpenForAppend(journalPath);
        if (fd < 0) continue;
        if (!platform::TryLockExclusive(fd)) { // its program is still at work
            platform::CloseFd(fd);
            continue;
        }
        if (const auto names = CommittedNames(fd)) {
            bool whole = true;
            for (const std::string& n : *names)
                whole = whole && (fs::exists(at(stage, n), ec) || fs::exists(at(dir, n), ec));
            bool moved = whole;
            for (const std::string& n : *names)
                if (moved && fs::exists(at(stage, n), ec) && !fs::exists(at(dir, n), ec))
                    moved = platform::RenameFile(in(stage, n), in(dir, n));
            if (moved) {
                platform::SyncFolder(platform::PathString(dir));
                completed.push_back(*names);
            } else { // a set that cannot be made whole goes as a whole
                for (const std::string& n : *names)
                    fs::remove(at(dir, n), ec);
            }
        }
        platform::CloseFd(fd);
        RemoveFolder(stage);
    }
    // Temporary files that an older version of the program left ("NAME.tmpPID_N").
    for (const fs::path& t : temporaries) {
        const std::string name = platform::PathString(t.filename());
        const std::size_t mark = name.rfind(kTempMark);
        const std::string rest = name.substr(mark + std::string(kTempMark).size());
        const std::size_t bar = rest.find('_');
        if (bar == 0 || bar == std::string::npos ||
            rest.find_first_not_of("0123456789_") != std::string::npos)
            continue;
        const long pid = std::atol(rest.substr(0, bar).c_str());
        if (pid == platform::ProcessId() || platform::ProcessAlive(pid)) continue;
        fs::remove(t, ec);
    }
    return completed;
}

std::string ReadWholeFile(const std::string& path) {
    FilePtr f(OpenForReading(path));
    // Read straight into the string, sized for what the file holds now and
    // a byte more (that the end was reached shows in one read); a file that
    // grew meanwhile, or whose size cannot be asked, is read on in steps.
    std::size_t room = 64 * 1024;
    if (std::fseek(f.get(), 0, SEEK_END) == 0) {
        const long end = std::ftell(f.get());
        if (end >= 0) room = static_cast<std::size_t>(end) + 1;
        std::rewind(f.get());
    }
    std::string data(room, '\0');
    std::size_t got = 0;
    for (;;) {
        const std::size_t asked = data.size() - got;
        const std::size_t n = std::fread(data.data() + got, 1, asked, f.get());
        got += n;
        if (n < asked) break;
        data.resize(data.size() + std::max<std::size_t>(data.size(), 64 * 1024));
    }
    data.resize(got);
    if (std::ferror(f.get()))
        throw CoreError("ファイル「" + path + "」を読めません（" + SystemErrorText(errno) + "）。");
    return data;
}

std::string ReadTextFile(const std::string& path, std::size_t maxLine) {
    FilePtr f(OpenForReading(path));
    std::string data;
    std::vector<char> buf(64 * 1024);
    std::size_t lineLength = 0; // of the line that ends the data so far
    long line = 1;
    for (;;) {
        const std::size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
        for (std::size_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\n' || c == '\r') {
                if (c == '\n') ++line;
                lineLength = 0;
            } else if (++lineLength > maxLine) {
                throw CoreError("ファイル「" + path + "」の " + std::to_string(line) +
                                " 行目が長すぎます（" + std::to_string(maxLine >> 20) +
                                " MB を超えています）。ファイルを確かめてください。");
            }
        }
        data.append(buf.data(), n);
        if (n < buf.size()) break;
    }
    if (std::ferror(f.get()))
        throw CoreError("ファイル「" + path + "」を読めません（" + SystemErrorText(errno) + "）。");
    return data;
}

} // namespace homeplan
