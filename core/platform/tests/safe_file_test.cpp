#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"
#include "tests/TempFolderTest.h"
#ifndef _WIN32 // no small disk to fill under Wine
#include "tests/SmallDisk.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace homeplan;
namespace fs = std::filesystem;

namespace {
fs::path FreshDir(const char* name) {
    return homeplan::test::FreshTempFolder(name);
}
} // namespace

TEST(SafeFile, ReplacesTheWholeFile) {
    fs::path d = FreshDir("hp_safe_replace");
    const std::string path = (d / "a.txt").string();
    WriteFileAtomically(path, "old old old\r\n");
    WriteFileAtomically(path, "new\r\n");
    EXPECT_EQ(ReadWholeFile(path), "new\r\n");
    WriteFileAtomically(path, "");
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(d), fs::directory_iterator()), 1);
    fs::remove_all(d);
}

TEST(SafeFile, FailedWriteLeavesTheOldFileAndNoTemporary) {
    fs::path d = FreshDir("hp_safe_fail");
    const std::string path = (d / "a.txt").string();
    WriteFileAtomically(path, "keep me\r\n");
    // A folder of the same name as the target: the rename over it fails
    // (root may write anywhere, so a read-only folder would not do).
    const std::string dirTarget = (d / "sub").string();
    fs::create_directories(dirTarget + "/inner");
    EXPECT_THROW(WriteFileAtomically(dirTarget, "x"), CoreError);
    // A folder that does not exist: the temporary cannot be created.
    EXPECT_THROW(WriteFileAtomically((d / "missing" / "a.txt").string(), "x"), CoreError);
    EXPECT_EQ(ReadWholeFile(path), "keep me\r\n");
    int files = 0;
    for (auto& e : fs::directory_iterator(d))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    fs::remove_all(d);
}

TEST(SafeFile, ForEachLineSplitsAtLineBreaks) {
    std::vector<std::string> lines;
    ForEachLine("a\r\nb\nc\r\n\r\nd", [&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
    lines.clear();
    ForEachLine("x\r\n", [&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(lines, (std::vector<std::string>{"x"}));
}

TEST(SafeFile, ReadingAMissingFileThrows) {
    EXPECT_THROW(ReadWholeFile("/nonexistent/hp/a.txt"), CoreError);
}

// Replacing keeps what the user set up around the file: its permission bits
// and a symbolic link to it; a temporary file that a crashed program left is
// removed by the next successful write, one of a running program is not.
// (Windows has neither the permission bits nor links a user makes: there the
// temporaries alone are checked.)
TEST(SafeFile, ReplacingKeepsPermissionsAndLinksAndClearsStaleTemporaries) {
    fs::path d = FreshDir("hp_safe_keep");
    const std::string path = (d / "Conf.txt").string();
    WriteFileAtomically(path, "1\r\n");
#ifndef _WIN32
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_directories(d / "real");
    WriteFileAtomically((d / "real" / "Riyou.txt").string(), "a\r\n");
    fs::create_symlink("real/Riyou.txt", d / "Riyou.txt");
#endif
    // A dead process's temporary (pid 2^22 + 1 is above Linux's default pid
    // limit; Windows gives no such id) and this process's own.
    const std::string stale = path + ".tmp4194305_0";
    const std::string live = path + ".tmp" + std::to_string(platform::ProcessId()) + "_999";
    std::ofstream(stale) << "half";
    std::ofstream(live) << "busy";

    WriteFileAtomically(path, "2\r\n");
#ifndef _WIN32
    WriteFileAtomically((d / "Riyou.txt").string(), "b\r\n");

    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(fs::is_symlink(d / "Riyou.txt"));
    EXPECT_EQ(ReadWholeFile((d / "real" / "Riyou.txt").string()), "b\r\n");
#endif
    EXPECT_EQ(ReadWholeFile(path), "2\r\n");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    fs::remove_all(d);
}

// FIFOs and devices are refused at once (never waited on, never read to no
// end); every failure names the file and gives the reason in Japanese.
TEST(SafeFile, OnlyRegularFilesAreReadAndReasonsAreJapanese) {
    fs::path d = FreshDir("hp_safe_special");
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
#ifdef _WIN32
        // Windows has no FIFOs in the file system; its devices have names.
        {"NUL", "通常のファイルではありません"},
#else
        {(d / "Conf.txt").string(), "通常のファイルではありません"}, // a FIFO, below
        {"/dev/zero", "通常のファイルではありません"},
#endif
        {d.string(), "通常のファイルではありません"},
        {(d / "none.txt").string(), "ファイルまたはフォルダがありません"},
    };
#ifndef _WIN32
    ASSERT_EQ(mkfifo(cases[0].path.c_str(), 0600), 0);
#endif
    for (const Case& c : cases) {
        try {
            ReadWholeFile(c.path);
            ADD_FAILURE() << c.path;
        } catch (const CoreError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find(c.path), std::string::npos) << m;
            EXPECT_NE(m.find(c.reason), std::string::npos) << m;
        }
    }
    try {
        WriteFileAtomically((d / "missing" / "a.txt").string(), "x");
    } catch (const CoreError& e) {
        EXPECT_NE(std::string(e.what()).find("ファイルまたはフォルダがありません"),
                  std::string::npos)
            << e.what();
    }
    fs::remove_all(d);
}

// A set that does not fit on the disk: the message names the file and keeps
// the system's reason (a full disk, told apart from a refusal), and nothing
// of the set is left.
TEST(SafeFile, NewFilesTogetherKeepTheSystemsReason) {
    const fs::path d = FreshDir("hp_safe_set_full");
#ifndef _WIN32 // Wine offers no small drive to fill, Windows no file-size limit
    homeplan::test::SmallDisk disk(d / "small", 64 * 1024);
    disk.LeaveFree(8 * 1024);
    const std::string folder = disk.dir().string();
    const std::string big(32 * 1024, 'x');
    const int rc = disk.Run([&] {
        try {
            WriteNewFilesTogether(folder, {{"A.CSV", "a\r\n"}, {"B.CSV", big}});
            return 1;
        } catch (const CoreError& e) {
            const std::string m = e.what();
            const bool named = m.find("B.CSV") != std::string::npos;
            const bool reason = m.find("空き容量が足りません") != std::string::npos ||
                                m.find("大きさの上限") != std::string::npos;
            return named && reason ? 0 : 2;
        }
    });
    EXPECT_EQ(rc, 0);
    for (const auto& e : fs::directory_iterator(disk.dir()))
        EXPECT_EQ(e.path().filename(), ".filler");
#endif

    // A name that is taken is refused with that reason.
    std::ofstream(d / "B.CSV") << "old";
    try {
        WriteNewFilesTogether(d.string(), {{"A.CSV", "a"}, {"B.CSV", "b"}});
        ADD_FAILURE() << "a taken name was overwritten";
    } catch (const CoreError& e) {
        EXPECT_NE(std::string(e.what()).find("同じ名前のファイルがすでにあります"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(fs::exists(d / "A.CSV"));
}
