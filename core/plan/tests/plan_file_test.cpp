#include "core/plan/PlanFile.h"

#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"
#include "core/text/CommaText.h"
#include "tests/RecordSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

// Killing a child, file-size limits and user ids are tested here with POSIX
// calls; on Windows, windows_file_test.cpp tests the same with
// TerminateProcess and LockFileEx.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace homeplan;
using namespace homeplan::PlanField;
using homeplan::test::SampleRecord;
namespace fs = std::filesystem;

namespace {

class PlanFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("plandata_test_" + std::to_string(platform::ProcessId()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name = "plan.csv") const { return (dir_ / name).string(); }
    void write(const std::string& bytes, const std::string& name = "plan.csv") const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name = "plan.csv") const {
        return ReadWholeFile(path(name));
    }

    fs::path dir_;
};

std::string Line(const std::string& name, const std::string& date, int seed = 0) {
    return BuildRecordLine(SampleRecord(name, date, "level", seed));
}

std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const CoreError& e) {
        return e.what();
    }
    return "(no error)";
}

#ifndef _WIN32
// Runs f in a child process; returns its exit status.
int InChild(const std::function<int()>& f) {
    pid_t pid = fork();
    if (pid == 0) _exit(f());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

} // namespace

TEST_F(PlanFileTest, LineReaderAgreesWithWholeFileSplitAtAnyChunkSize) {
    const std::string longLine(300, 'x');
    const std::string texts[] = {
        "",
        "a",
        "a\r\nb\r\n",
        "a\r\nb",
        "\r\n\r\n\n",
        "one\ntwo\r\n\r\nthree\r\n" + longLine + "\r\n" + longLine,
        "cr only\rinside\r\n",
        "last line ends in cr\r",
        longLine + "\n",
        "cr\ronly\rlines\r",
        "mixed\r\nends\nand\rcr\r\r\nx",
    };
    for (const bool loneCr : {false, true})
        for (const std::string& text : texts) {
            write(text);
            std::vector<std::string> expected;
            ForEachLine(
                text, [&](std::string_view l) { expected.emplace_back(l); }, loneCr);
            for (std::size_t chunk : {1u, 2u, 3u, 7u, 64u, 1u << 20}) {
                SCOPED_TRACE(::testing::Message() << "text " << &text - texts << " chunk " << chunk
                                                  << " lone CR " << loneCr);
                LineReader reader(path(), chunk, LineReader::kDefaultMaxLine, loneCr);
                std::vector<std::string> got;
                std::string_view line;
                while (reader.Next(line)) {
                    got.emplace_back(line);
                    EXPECT_EQ(reader.lineNumber(), static_cast<long>(got.size()));
                    // The offset is where the line starts in the file.
                    EXPECT_EQ(text.compare(reader.lineOffset(), line.size(), line), 0);
                    EXPECT_TRUE(reader.lineOffset() == 0 || text[reader.lineOffset() - 1] == '\n' ||
                                (loneCr && text[reader.lineOffset() - 1] == '\r'));
                }
                EXPECT_EQ(got, expected);
            }
            if (!loneCr) {
                EXPECT_EQ(CountLines(path()), expected.size());
            }
        }
}

TEST_F(PlanFileTest, OverlongLinesAreCutAndSkipped) {
    write("short\nthis line is too long\r\nok\n12345678\n123456\r\n0123456789");
    struct Expect {
        std::string text;
        bool overlong;
    };
    const std::vector<Expect> expected = {{"short", false},  {"this lin", true},
                                          {"ok", false},     {"12345678", true},
                                          {"123456", false}, {"01234567", true}};
    for (std::size_t chunk : {1u, 3u, 8u, 64u}) {
        LineReader reader(path(), chunk, 8);
        std::string_view line;
        std::size_t i = 0;
        while (reader.Next(line)) {
            ASSERT_LT(i, expected.size());
            EXPECT_EQ(line, expected[i].text) << chunk;
            EXPECT_EQ(reader.overlong(), expected[i].overlong) << chunk << " " << i;
            EXPECT_EQ(reader.lineNumber(), static_cast<long>(i + 1));
            ++i;
        }
        EXPECT_EQ(i, expected.size());
    }
}

// The same with lines ended by CR alone: an overlong line ended by CR LF
// leaves no empty line behind.
TEST_F(PlanFileTest, OverlongLinesEndedByACrAreSkippedWhole) {
    // (1234567 and its CR fill a buffer of the line limit exactly.)
    write("short\rthis line is too long\r\nok\r12345678\r123456\r\n1234567\r\n1234567\rx\r"
          "last");
    const std::vector<std::pair<std::string, bool>> expected = {
        {"short", false},   {"this lin", true}, {"ok", false},
        {"12345678", true}, {"123456", false},  {"1234567", false},
        {"1234567", false}, {"x", false},       {"last", false}};
    for (std::size_t chunk : {1u, 3u, 8u, 64u}) {
        LineReader reader(path(), chunk, 8, true);
        std::string_view line;
        std::size_t i = 0;
        while (reader.Next(line)) {
            ASSERT_LT(i, expected.size()) << chunk;
            EXPECT_EQ(line, expected[i].first) << chunk;
            EXPECT_EQ(reader.overlong(), expected[i].second) << chunk << " " << i;
            EXPECT_EQ(reader.lineNumber(), static_cast<long>(i + 1));
            ++i;
        }
        EXPECT_EQ(i, expected.size()) << chunk;
    }
}

// A line read where it starts (LineAt, in any order) is the line a reading
// from the start gives there, with its number and marks; the stream the
// reader was given stays where it was.
TEST_F(PlanFileTest, ALineReadAtItsOffsetIsTheLineReadInTurn) {
    const std::string texts[] = {
        "one\ntwo\r\n\r\nthree\r\n" + std::string(30, 'x') + "\r\nlast",
        "cr\ronly\rlines\r",
        "mixed\r\nends\nand\rcr\r\r\nx",
        "too long a line\r\nok\r12345678\r\n",
    };
    struct Seen {
        std::string text;
        std::uint64_t offset;
        long number;
        bool overlong, unterminated;
    };
    for (const bool loneCr : {false, true})
        for (const std::string& text : texts)
            for (std::size_t chunk : {1u, 3u, 64u}) {
                SCOPED_TRACE(::testing::Message() << "text " << &text - texts << " chunk " << chunk
                                                  << " lone CR " << loneCr);
                write(text);
                std::vector<Seen> inTurn;
                {
                    LineReader reader(path(), chunk, 8, loneCr);
                    std::string_view line;
                    while (reader.Next(line))
                        inTurn.push_back({std::string(line), reader.lineOffset(),
                                          reader.lineNumber(), reader.overlong(),
                                          reader.unterminated()});
                }
                std::FILE* f = std::fopen(path().c_str(), "rb");
                ASSERT_NE(f, nullptr);
                std::fseek(f, 5, SEEK_SET);
                LineReader reader(f, chunk, 8, loneCr);
                std::string_view line;
                for (auto it = inTurn.rbegin(); it != inTurn.rend(); ++it) {
                    ASSERT_TRUE(reader.LineAt(it->offset, it->number, line));
                    EXPECT_EQ(line, it->text);
                    EXPECT_EQ(reader.lineOffset(), it->offset);
                    EXPECT_EQ(reader.lineNumber(), it->number);
                    EXPECT_EQ(reader.overlong(), it->overlong);
                    EXPECT_EQ(reader.unterminated(), it->unterminated);
                }
                EXPECT_FALSE(reader.LineAt(text.size(), 99, line)); // the end of the file
                EXPECT_EQ(std::ftell(f), 5);
                std::fclose(f);
            }
}

// "1,2,...,n": a line of n fields.
static std::string Numbers(int n) {
    std::string out = "1";
    for (int i = 2; i <= n; ++i)
        out += "," + std::to_string(i);
    return out;
}

TEST_F(PlanFileTest, ListingTakesEveryReadableRecordAndNamesTheOthers) {
    const std::string odd = test::kYamada + " " + test::kSo + ",\"x\""; // blank, comma, quote
    const std::string content = Line("A", "d1") + "\r\n" +              // 1
                                "\r\n" +                                // 2 empty: skipped silently
                                "not a record\r\n" +                    // 3
                                Line(odd, "d2") + "\r\n" +              // 4
                                "   \r\n" +                             // 5 blanks only: skipped
                                Numbers(16) + "\r\n" +                  // 6: a client master's line
                                Numbers(421) + "\r\n" +                 // 7: the old layout, listed
                                Line("C", "d3") + "\r\n" +              // 8
                                Line("Big", "d4") + std::string(LineReader::kDefaultMaxLine, 'x') +
                                "\r\n" +         // 9: too long for a record
                                Line("D", "d5"); // 10, no final line break: cut off
    write(content);
    PlanListing l = ListPlanFile(path());
    ASSERT_EQ(l.entries.size(), 5u);
    EXPECT_EQ(l.badLines, (std::vector<long>{3, 6, 9}));
    EXPECT_EQ(l.entries[0].text(), "A / d1 / level");
    EXPECT_EQ(l.entries[1].name, odd);
    EXPECT_EQ(l.entries[1].text(), odd + " / d2 / level");
    EXPECT_EQ(l.entries[2].text(), "1 / 7 / 12");
    std::vector<long> lines;
    for (const PlanListEntry& e : l.entries) {
        lines.push_back(e.line);
        EXPECT_TRUE(e.offset == 0 || content[e.offset - 1] == '\n');
        EXPECT_EQ(std::count(content.begin(), content.begin() + e.offset, '\n') + 1, e.line);
    }
    EXPECT_EQ(lines, (std::vector<long>{1, 4, 7, 8, 10}));
    // A save that was cut off is listed, marked as such.
    EXPECT_TRUE(l.entries[4].unfinished);
    EXPECT_EQ(l.entries[4].text(), "D / d5 / level" + test::kUnfinishedMark);
    EXPECT_FALSE(l.entries[3].unfinished);

    EXPECT_NE(MessageOf([&] { ListPlanFile(path("missing.csv")); }).find("missing.csv"),
              std::string::npos);
}

// A file none of whose lines has a plan's layout (a master file picked by
// mistake) is refused as a whole, by its name.
TEST_F(PlanFileTest, AFileWithoutPlanLinesIsRefusedByName) {
    const struct {
        const char* what;
        std::string content;
        bool refused;
    } cases[] = {
        {"client master", "0001,A,1930/04/01,x,,,,,,,,,,,,\r\n0002,B,,y,,,,,,,,,,,,\r\n", true},
        {"client master without its last line break",
         "0001,A,,x,,,,,,,,,,,,\r\n0002,B,,y,,,,,,,,,,,,", true},
        {"one plan cut off by its save", Line("A", "d1").substr(0, 300), false},
        {"twelve fields", Numbers(12) + "\r\n", true},
        {"one field fewer than the old layout", Numbers(420) + "\r\n", true},
        {"empty file", "", false},
        {"one plan among master lines", Numbers(16) + "\r\n" + Line("A", "d1") + "\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.content);
        if (!c.refused) {
            EXPECT_NO_THROW(ListPlanFile(path()));
            continue;
        }
        const std::string msg = MessageOf([&] { ListPlanFile(path()); });
        EXPECT_NE(msg.find("計画データのファイルではありません"), std::string::npos) << msg;
        EXPECT_NE(msg.find(path()), std::string::npos) << msg;
    }
}

TEST_F(PlanFileTest, LoadingFindsTheListedLine) {
    const std::string odd = "\"" + test::kYamada + "\" a,b";
    write(Line("A", "d", 1) + "\r\n" + Line(odd, "d", 2) + "\r\n" + Line("A", "d", 3) + "\r\n" +
          Line(odd, "d", 4) + "\r\n");
    PlanListing l = ListPlanFile(path());
    ASSERT_EQ(l.entries.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        std::optional<FoundRecord> found = LocatePlanRecord(path(), l.entries[i]);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->line, static_cast<long>(i + 1));
        EXPECT_EQ(found->record, SampleRecord(l.entries[i].name, "d", "level", int(i) + 1));
    }
}

TEST_F(PlanFileTest, LoadingFallsBackWhenTheFileChangedSinceListing) {
    write(Line("A", "d1") + "\r\n" + Line("B", "d2", 1) + "\r\n" + Line("B", "d2", 2) + "\r\n");
    PlanListing l = ListPlanFile(path());
    ASSERT_EQ(l.entries.size(), 3u);

    // The first line removed: the listed offset of the third record now
    // falls inside nothing or another line; the first B of the file loads.
    write(Line("B", "d2", 1) + "\r\n" + Line("B", "d2", 2) + "\r\n");
    std::optional<FoundRecord> found = LocatePlanRecord(path(), l.entries[2]);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->line, 1);
    EXPECT_EQ(found->record, SampleRecord("B", "d2", "level", 1));

    // The listed line now holds another plan, and no line holds the listed
    // one: nothing is found.
    write(Line("Z", "d9") + "\r\n");
    EXPECT_FALSE(LocatePlanRecord(path(), l.entries[0]));
    write("");
    EXPECT_FALSE(LocatePlanRecord(path(), l.entries[0]));

    // The listed offset now falls inside a line whose rest looks like the
    // listed record: it is not taken, and no line holds that plan.
    write("zz" + Line("A", "d1", 7) + "\r\n");
    PlanListEntry inside = l.entries[0];
    inside.offset = 2;
    EXPECT_FALSE(LocatePlanRecord(path(), inside));
}

TEST_F(PlanFileTest, BadRecordIsNamedByLineAndField) {
    PlanRecord bad = SampleRecord("A", "d");
    bad.f[Cell(1, CellHeight)] = "tall";
    std::vector<std::string> f(bad.f.begin(), bad.f.end());
    write(Line("X", "d") + "\r\n" + JoinCommaText(f) + "\r\n" + "A,1,2,3,4,5,d\r\n");
    PlanListing l = ListPlanFile(path());
    ASSERT_EQ(l.entries.size(), 2u);
    std::string msg = MessageOf([&] { LocatePlanRecord(path(), l.entries[1]); });
    EXPECT_NE(msg.find("2 行目"), std::string::npos) << msg;
    EXPECT_NE(msg.find("月曜 5時のマスの高さ"), std::string::npos) << msg;

    // The search takes the first line with the name and date, and reports
    // it when it is not whole.
    PlanListEntry gone{"A", "d", "", 9, 999999};
    msg = MessageOf([&] { LocatePlanRecord(path(), gone); });
    EXPECT_NE(msg.find("2 行目"), std::string::npos) << msg;
}

TEST_F(PlanFileTest, ReadRecordAtLine) {
    write(Line("A", "d") + "\r\n\r\n" + Line("B", "e") + "\r\nshort\r\n");
    EXPECT_EQ(ReadRecordAtLine(path(), 1), SampleRecord("A", "d", "level"));
    EXPECT_EQ(ReadRecordAtLine(path(), 3), SampleRecord("B", "e", "level"));
    struct Case {
        std::string file;
        long line;
        std::vector<std::string> parts;
    } cases[] = {
        {"plan.csv", 2, {"2 行目", "1 番目の項目"}},
        {"plan.csv", 4, {"4 行目", "項目数が 1 "}},
        {"plan.csv", 5, {"5 行目がありません", "4 行です"}},
        {"plan.csv", 0, {"1 以上"}},
        {"none.csv", 1, {"none.csv", "開けません"}},
    };
    for (const Case& c : cases) {
        std::string msg = MessageOf([&] { ReadRecordAtLine(path(c.file), c.line); });
        for (const std::string& p : c.parts)
            EXPECT_NE(msg.find(p), std::string::npos) << msg;
    }
}

TEST_F(PlanFileTest, AppendAddsOneLineAfterTheLastLine) {
    EXPECT_EQ(AppendRecordLine(path(), "first"), "");
    EXPECT_EQ(read(), "first\r\n");
    EXPECT_EQ(AppendRecordLine(path(), "second"), "");
    EXPECT_EQ(read(), "first\r\nsecond\r\n");
    write("unix\n");
    AppendRecordLine(path(), "next");
    EXPECT_EQ(read(), "unix\nnext\r\n");
    EXPECT_FALSE(fs::exists(path("plan.csv.unfinished")));

    std::string msg = MessageOf([&] { AppendRecordLine(path("no/such/dir.csv"), "x"); });
    EXPECT_NE(msg.find("dir.csv"), std::string::npos) << msg;
    EXPECT_NE(msg.find("ありません"), std::string::npos) << msg; // the reason, in Japanese
    EXPECT_FALSE(fs::exists(path("no")));
}

#ifndef _WIN32
// A save cut off by the death of the program leaves a last line without its
// CR LF. The next save moves that tail, byte for byte, to "<name>.unfinished"
// and tells so once; loading it needs a confirmation.
TEST_F(PlanFileTest, CutOffSaveIsMovedAsideByTheNextSave) {
    const std::string whole = Line("A", "d1") + "\r\n";
    const std::string cut =
        Line("B", "d2").substr(0, Line("B", "d2").size() - 3); // inside the memo
    write(whole);
    // A program killed in the middle of writing its record.
    const int died = InChild([&] {
        const int fd = ::open(path().c_str(), O_WRONLY | O_APPEND);
        if (fd < 0 || ::write(fd, cut.data(), cut.size()) != static_cast<ssize_t>(cut.size()))
            return 1;
        std::raise(SIGKILL);
        return 2;
    });
    ASSERT_EQ(died, 128 + SIGKILL);
    ASSERT_EQ(read(), whole + cut);

    // The cut line still holds 927 fields: it is listed, marked, and found
    // marked as unfinished.
    PlanListing l = ListPlanFile(path());
    ASSERT_EQ(l.entries.size(), 2u);
    EXPECT_FALSE(l.entries[0].unfinished);
    EXPECT_TRUE(l.entries[1].unfinished);
    std::optional<FoundRecord> found = LocatePlanRecord(path(), l.entries[1]);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->unfinished);
    EXPECT_NE(MessageOf([&] { ReadRecordAtLine(path(), 2); }).find("途中で切れた"),
              std::string::npos);

    const std::string notice = AppendRecordLine(path(), Line("C", "d3"));
    EXPECT_NE(notice.find(path()), std::string::npos) << notice;
    EXPECT_NE(notice.find(path("plan.csv.unfinished")), std::string::npos) << notice;
    EXPECT_EQ(read(), whole + Line("C", "d3") + "\r\n");
    EXPECT_EQ(read("plan.csv.unfinished"), cut + "\r\n");
    // Told once: the next save finds nothing to move.
    EXPECT_EQ(AppendRecordLine(path(), Line("D", "d4")), "");

    // A second cut-off save is added to the end of the same file.
    write(read() + "tail two\r");
    EXPECT_NE(AppendRecordLine(path(), Line("E", "d5")), "");
    // Each fragment ends a line of its own.
    EXPECT_EQ(read("plan.csv.unfinished"), cut + "\r\n" + "tail two\r" + "\r\n");
    EXPECT_EQ(ListPlanFile(path()).entries.size(), 4u);

    // A file that holds nothing but a cut-off record.
    write("only a start");
    EXPECT_NE(AppendRecordLine(path(), "x"), "");
    EXPECT_EQ(read(), "x\r\n");
}
#endif

#ifndef _WIN32
// While one program holds the lock, another one's save waits; when that save
// then fails and is rolled back, it cuts nothing of the record written
// meanwhile.
TEST_F(PlanFileTest, SaveWaitsForTheLockAndItsRollbackKeepsOtherRecords) {
    const std::string file = path();
    const std::string first = Line("A", "d1") + "\r\n";
    const std::string theirs = Line("T", "d2") + "\r\n";
    const std::string mine = Line("M", "d3");
    write(first);
    const int fd = platform::OpenForAppend(file);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(platform::LockExclusive(fd));

    for (bool fail : {false, true}) {
        const auto start = fs::file_size(file);
        const pid_t child = fork();
        if (child == 0) {
            if (fail) { // room for the record written meanwhile, not for this one
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit lim{};
                lim.rlim_cur = lim.rlim_max = start + theirs.size() + mine.size() / 2;
                if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(3);
            }
            try {
                AppendRecordLine(file, mine);
            } catch (const CoreError&) {
                _exit(fail ? 0 : 1);
            }
            _exit(fail ? 1 : 0);
        }
        usleep(300 * 1000);
        EXPECT_EQ(fs::file_size(file), start) << "the save did not wait for the lock";
        ASSERT_TRUE(platform::WriteAll(fd, theirs.data(), theirs.size()));
        platform::Unlock(fd);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_TRUE(platform::LockExclusive(fd));
    }
    platform::CloseFd(fd);
    // The first round saved after their record; the failed second round left
    // their second record whole.
    EXPECT_EQ(read(), first + theirs + mine + "\r\n" + theirs);
}

TEST_F(PlanFileTest, FailedWriteLeavesTheFileAsItWas) {
    const std::string before = Line("A", "d") + "\r\n";
    write(before);
    const std::string file = path();
    const std::string record = Line("B", "e");
    int status = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = before.size() + record.size() / 2;
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 3;
        try {
            AppendRecordLine(file, record);
        } catch (const CoreError& e) {
            return std::string(e.what()).find("保存前のまま") != std::string::npos ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read(), before);

    // A file that may not be written. Root writes read-only files all the
    // same, so the save runs in a child that gave up root.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    status = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 3;
        const std::string msg = MessageOf([&] { AppendRecordLine(file, record); });
        return msg.find("アクセスが許可されていません") != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read(), before);
}
#endif
