/*
 * Tests the single-file writer, the reader and the line splitter, using real files below the
 * system's temporary folder. Each test that writes gets a folder of its own from FreshDir and
 * removes it at the end.
 */
#include "app/CoreError.h"
#include "app/SafeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace homeplan;
namespace fs = std::filesystem;

namespace {
// Clears what an aborted earlier run may have left, since the tests count folder entries. Each
// test needs its own name, or parallel runs would delete each other's files.
fs::path FreshDir(const char* name) {
    fs::path d = fs::temp_directory_path() / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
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
    // One entry means that all three temporaries were renamed onto a.txt and none stayed behind.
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
    // The inner folder keeps the target from being empty, so no system can replace it by a rename.
    fs::create_directories(dirTarget + "/inner");
    EXPECT_THROW(WriteFileAtomically(dirTarget, "x"), CoreError);
    // A folder that does not exist: the temporary cannot be created.
    EXPECT_THROW(WriteFileAtomically((d / "missing" / "a.txt").string(), "x"), CoreError);
    EXPECT_EQ(ReadWholeFile(path), "keep me\r\n");
    int files = 0;
    // Counts regular files only: "sub" is a folder and adds 0, so a total of 1 is a.txt alone.
    for (auto& e : fs::directory_iterator(d)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    fs::remove_all(d);
}

TEST(SafeFile, ForEachLineSplitsAtLineBreaks) {
    std::vector<std::string> lines;
    // Mixes both line endings; the doubled CR LF must yield an empty line between "c" and "d".
    ForEachLine("a\r\nb\nc\r\n\r\nd", [&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
    lines.clear();
    // A final line break ends "x" and must not produce an extra empty line.
    ForEachLine("x\r\n", [&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(lines, (std::vector<std::string>{"x"}));
}

TEST(SafeFile, ReadingAMissingFileThrows) {
    EXPECT_THROW(ReadWholeFile("/nonexistent/hp/a.txt"), CoreError);
}
