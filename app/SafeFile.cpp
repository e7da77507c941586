/*
 * Writes files by way of temporary names and reads them back whole. Both writers follow the same
 * path: create a temporary beside the target, write, flush, sync, close, and only then rename it
 * to the final name. Failures leave through a local fail function that deletes the leftovers and
 * throws CoreError.
 */
#include "app/SafeFile.h"

#include "app/CoreError.h"
#include "app/Platform.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace homeplan {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
std::atomic<unsigned> g_tempCounter{0};
} // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    // The process id separates running programs and the counter separates calls within one.
    // Staying in the target's folder keeps the rename on one volume, where it needs no copying.
    const std::string temp = path + ".tmp" + std::to_string(platform::ProcessId()) + "_" +
                             std::to_string(g_tempCounter++);
    auto fail = [&](const char* what) {
        std::error_code ec;
        fs::remove(temp, ec);
        throw CoreError(std::string("ファイル「") + path + "」を" + what + "できません。" +
                        "元のファイルは変更されていません。");
    };
    {
        // The "x" mode refuses a name that already exists.
        FilePtr f(std::fopen(temp.c_str(), "wbx"));
        if (!f) fail("書き込み");
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
            fail("書き込み");
        // fflush hands the stdio buffer to the system and SyncFile then forces it to disk; the
        // other order would leave buffered bytes out of the sync.
        if (std::fflush(f.get()) != 0 || !platform::SyncFile(f.get())) fail("書き込み");
        // Released before closing so that FilePtr cannot close it a second time; the result of
        // fclose matters because it can report a late write error.
        std::FILE* raw = f.release();
        if (std::fclose(raw) != 0) fail("書き込み");
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) fail("置き換え");
}

// Two passes: the first writes every temporary, the second renames. A name given twice passes the
// first, since the counter keeps the temporaries apart, but in the second it finds its twin
// already in place, and the whole set is withdrawn.
void WriteNewFilesTogether(const std::string& folder, const std::vector<NewFile>& files) {
    namespace fs = std::filesystem;
    const fs::path dir(folder);
    std::vector<std::string> temps, finals;
    auto cleanUp = [&] {
        std::error_code ec;
        for (const std::string& t : temps) fs::remove(t, ec);
        for (const std::string& f : finals) fs::remove(f, ec);
    };
    auto fail = [&](const std::string& path, const char* what) {
        cleanUp();
        throw CoreError("ファイル「" + path + "」を" + what + "できません。" +
                        "この組のファイルは1つも残していません。");
    };
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw CoreError("出力先のフォルダ「" + folder + "」がありません。");
    for (const NewFile& nf : files) {
        const std::string path = (dir / nf.name).string();
        if (fs::exists(path, ec)) fail(path, "上書き");
        const std::string temp = path + ".tmp" + std::to_string(platform::ProcessId()) + "_" +
                                 std::to_string(g_tempCounter++);
        FilePtr f(std::fopen(temp.c_str(), "wbx"));
        if (!f) fail(path, "書き込み");
        // Listed only once created, so cleanUp touches nothing that this call did not make.
        temps.push_back(temp);
        if (!nf.bytes.empty() &&
            std::fwrite(nf.bytes.data(), 1, nf.bytes.size(), f.get()) != nf.bytes.size())
            fail(path, "書き込み");
        if (std::fflush(f.get()) != 0 || !platform::SyncFile(f.get())) fail(path, "書き込み");
        if (std::fclose(f.release()) != 0) fail(path, "書き込み");
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = (dir / files[i].name).string();
        // Renaming would replace a file that appeared meanwhile; refuse instead.
        if (fs::exists(path, ec)) fail(path, "上書き");
        fs::rename(temps[i], path, ec);
        if (ec) fail(path, "置き換え");
        finals.push_back(path);
    }
}

std::string ReadWholeFile(const std::string& path) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) throw CoreError("ファイル「" + path + "」を開けません。");
    std::string data;
    char buf[65536];
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
        data.append(buf, n);
        // A short read means end of file or an error, which ferror tells apart below. A file of
        // exactly 65536 bytes takes a second read that returns 0.
        if (n < sizeof buf) break;
    }
    if (std::ferror(f.get())) throw CoreError("ファイル「" + path + "」を読めません。");
    return data;
}

} // namespace homeplan
