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
    const std::string temp = path + ".tmp" + std::to_string(platform::ProcessId()) + "_" +
                             std::to_string(g_tempCounter++);
    auto fail = [&](const char* what) {
        std::error_code ec;
        fs::remove(temp, ec);
        throw CoreError(std::string("ファイル「") + path + "」を" + what + "できません。" +
                        "元のファイルは変更されていません。");
    };
    {
        FilePtr f(std::fopen(temp.c_str(), "wbx"));
        if (!f) fail("書き込み");
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
            fail("書き込み");
        if (std::fflush(f.get()) != 0 || !platform::SyncFile(f.get())) fail("書き込み");
        std::FILE* raw = f.release();
        if (std::fclose(raw) != 0) fail("書き込み");
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) fail("置き換え");
}

std::string ReadWholeFile(const std::string& path) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) throw CoreError("ファイル「" + path + "」を開けません。");
    std::string data;
    char buf[65536];
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
        data.append(buf, n);
        if (n < sizeof buf) break;
    }
    if (std::ferror(f.get())) throw CoreError("ファイル「" + path + "」を読めません。");
    return data;
}

} // namespace homeplan
