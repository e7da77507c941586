// Master files shared by several PCs: what was read is compared with what is
// there under the writers' lock, and this window's changes are applied again
// on top of the other side's.
#include "core/masters/MasterLine.h"
#include "core/masters/MasterLineMerge.h"
#include "core/platform/CoreError.h"
#include "core/platform/SafeFile.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace homeplan {
namespace {

using Lines = std::vector<std::string>;
constexpr std::size_t kAdded = ListLine::kAdded;

struct MergeCase {
    const char* what;
    Lines base;
    std::vector<ListLine> mine;
    Lines theirs;
    bool takeMine; // the answer to every question
    int questions; // how many lines both sides changed
    Lines want;
};

TEST(MasterMerge, OwnChangesGoOnTopOfTheOtherSide) {
    const Lines abc = {"a", "b", "c"};
    const std::vector<MergeCase> cases = {
        {"edits of different lines",
         abc,
         {{"a", 0}, {"B", 1}, {"c", 2}},
         {"a", "b", "C"},
         false,
         0,
         {"a", "B", "C"}},
        {"additions on both sides",
         abc,
         {{"a", 0}, {"b", 1}, {"c", 2}, {"x", kAdded}},
         {"a", "b", "c", "y"},
         false,
         0,
         {"a", "b", "c", "y", "x"}},
        {"a deletion here, an edit there",
         abc,
         {{"b", 1}, {"c", 2}},
         {"a", "b", "C"},
         false,
         0,
         {"b", "C"}},
        {"a deletion there, an edit here",
         abc,
         {{"a", 0}, {"b", 1}, {"C", 2}},
         {"b", "c"},
         false,
         0,
         {"b", "C"}},
        {"the same line edited on both sides, mine taken",
         abc,
         {{"a", 0}, {"B", 1}, {"c", 2}},
         {"a", "b2", "c"},
         true,
         1,
         {"a", "B", "c"}},
        {"the same line edited on both sides, theirs kept",
         abc,
         {{"a", 0}, {"B", 1}, {"c", 2}},
         {"a", "b2", "c"},
         false,
         1,
         {"a", "b2", "c"}},
        {"edited here, deleted there, mine taken",
         abc,
         {{"a", 0}, {"B", 1}, {"c", 2}},
         {"a", "c"},
         true,
         1,
         {"a", "B", "c"}},
        {"edited here, deleted there, theirs kept",
         abc,
         {{"a", 0}, {"B", 1}, {"c", 2}},
         {"a", "c"},
         false,
         1,
         {"a", "c"}},
        {"deleted here, edited there, mine taken",
         abc,
         {{"a", 0}, {"c", 2}},
         {"a", "b2", "c"},
         true,
         1,
         {"a", "c"}},
        {"deleted here, edited there, theirs kept",
         abc,
         {{"a", 0}, {"c", 2}},
         {"a", "b2", "c"},
         false,
         1,
         {"a", "b2", "c"}},
        {"deleted on both sides", abc, {{"a", 0}, {"c", 2}}, {"a", "c"}, true, 0, {"a", "c"}},
        {"the same edit on both sides",
         abc,
         {{"a", 0}, {"B", 1}, {"c", 2}},
         {"a", "B", "c"},
         true,
         0,
         {"a", "B", "c"}},
        {"equal lines: the one edited here is the one edited",
         {"x", "x", "x"},
         {{"x", 0}, {"Y", 1}, {"x", 2}},
         {"x", "x", "x", "z"},
         false,
         0,
         {"x", "Y", "x", "z"}},
        {"a line already written by the program is not added twice",
         abc,
         {{"a", 0}, {"b", 1}, {"c", 2}, {"p", ListLine::kSaved}},
         {"a", "b", "c", "p"},
         false,
         0,
         {"a", "b", "c", "p"}},
        {"the other side emptied the file",
         abc,
         {{"a", 0}, {"B", 1}, {"c", 2}, {"n", kAdded}},
         {},
         false,
         1,
         {"n"}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        const std::vector<ListLine> got =
            MergeMasterLines(c.base, c.mine, c.theirs, [&](const MergeConflict& conflict) {
                ++asked;
                EXPECT_EQ(conflict.base, "b");
                return c.takeMine;
            });
        Lines text;
        for (const ListLine& l : got)
            text.push_back(l.text);
        EXPECT_EQ(text, c.want);
        EXPECT_EQ(asked, c.questions);
        // The new list counts its origins in the other side's lines.
        for (const ListLine& l : got)
            if (l.origin != kAdded) {
                EXPECT_LT(l.origin, c.theirs.size());
            }
    }
}

using MasterShareTest = test::TempFolderTest;

// A change of the file after it was read is seen even when its size and
// modification time are as they were: the bytes' hash differs.
TEST_F(MasterShareTest, AChangedFileIsNotOverwritten) {
    const std::string path = Path("Riyou.txt");
    Write("Riyou.txt", "a\r\nb\r\n");
    MasterSnapshot read = ReadMasterSnapshot(path);
    EXPECT_EQ(read.lines, (Lines{"a", "b"}));

    const auto mtime = std::filesystem::last_write_time(path);
    Write("Riyou.txt", "a\r\nc\r\n");
    std::filesystem::last_write_time(path, mtime);
    MasterSnapshot now;
    EXPECT_FALSE(WriteMasterIfUnchanged(path, read, {"a", "b", "mine"}, now));
    EXPECT_EQ(ReadWholeFile(path), "a\r\nc\r\n");
    EXPECT_EQ(now.lines, (Lines{"a", "c"}));

    read = now;
    EXPECT_TRUE(WriteMasterIfUnchanged(path, read, {"a", "c", "mine"}, now));
    EXPECT_EQ(ReadWholeFile(path), "a\r\nc\r\nmine\r\n");
    EXPECT_EQ(read.lines, (Lines{"a", "c", "mine"}));
    // A file that appeared after a window found none is a change too.
    MasterSnapshot none = ReadMasterSnapshot(Path("Jisya.txt"));
    Write("Jisya.txt", "x\r\n");
    EXPECT_FALSE(WriteMasterIfUnchanged(Path("Jisya.txt"), none, {"y"}, now));
    EXPECT_EQ(ReadWholeFile(Path("Jisya.txt")), "x\r\n");
}

#ifndef _WIN32
// The writers' lock is a byte-range lock that other processes wait for: a
// write waits while another process holds it.
TEST_F(MasterShareTest, AWriteWaitsForTheLockOfAnotherProcess) {
    const std::string path = Path("Service.txt");
    Write("Service.txt", "a\r\n");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        MasterFileLock lock(path);
        char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // Written under the lock, as another PC's program would.
        WriteFileAtomically(path, "other\r\n");
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    const auto start = std::chrono::steady_clock::now();
    MasterSnapshot read = ReadMasterSnapshot(path); // waits for the child's lock
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_EQ(read.lines, Lines{"other"});
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
#endif

} // namespace
} // namespace homeplan

namespace homeplan {
namespace {

// A line both sides edited, merged field by field: a field one side changed
// takes that side's value unasked; only a field both changed differently is
// asked about, by its index.
TEST(MasterMerge, ALineBothEditedMergesFieldByField) {
    const LineFields fields{[](std::string_view l) { return SplitMasterLine(l); },
                            [](const Lines& v) { return JoinMasterLine(v); }};
    const struct {
        const char* what;
        const char *mine, *theirs;
        bool takeMine;
        std::vector<std::size_t> asked; // the fields asked about
        const char* want;
    } cases[] = {
        {"different fields", "1,名,新住所,03", "1,名,住所,04", false, {}, "1,名,新住所,04"},
        {"the same field alike", "1,名,新住所,03", "1,名,新住所,04", false, {}, "1,名,新住所,04"},
        {"the same field otherwise, mine", "1,名,東,04", "1,名,西,03", true, {2}, "1,名,東,04"},
        {"the same field otherwise, theirs", "1,名,東,04", "1,名,西,03", false, {2}, "1,名,西,04"},
        {"a field the other side added",
         "1,名,東,03",
         "1,名,住所,03,追加",
         false,
         {},
         "1,名,東,03,追加"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::size_t> asked;
        const std::vector<ListLine> out = MergeMasterLines(
            {"1,名,住所,03"}, {{c.mine, 0}}, {c.theirs},
            [](const MergeConflict&) -> bool {
                ADD_FAILURE() << "no line question";
                return false;
            },
            fields,
            [&](const FieldConflict& f) {
                asked.push_back(f.field);
                EXPECT_EQ(f.line, "1,名,住所,03");
                return c.takeMine;
            });
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].text, c.want);
        EXPECT_EQ(asked, c.asked);
    }
}

} // namespace
} // namespace homeplan
