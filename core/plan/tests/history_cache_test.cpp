// The per-PC summary of the growing files: every change another program can
// make to a file gives the answer a reading of the whole file gives, and a
// file that only grew is read from where the summary ends.
#include "core/plan/HistoryCache.h"

#include "core/plan/PlanFile.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"
#include "core/records/Monitoring.h"
#include "core/records/MonthRecords.h"
#include "tests/DueSamples.h"
#include "tests/SjisText.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace homeplan;
using homeplan::test::S;

namespace {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, gone with it.
struct TempDir {
    fs::path path;
    TempDir() {
        // The counter gives each TempDir of the process a number of its own, so the fixture's
        // summary folder and several Folder objects can exist at once without sharing files.
        static int made = 0;
        path = test::FreshTempFolder("homeplan_history_" + std::to_string(++made));
    }
    ~TempDir() {
        // The overload with an error code does not throw, which matters here because an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    // A copy would hold the same path, and whichever object died first would remove the folder
    // under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string filePath(const char* name) const { return (path / name).string(); }
};

// Replaces the whole content. Binary mode keeps the CR LF of the record lines and the Shift_JIS
// bytes as given, so offsets computed from the string are offsets in the file.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Dates(const std::vector<CalDate>& v) {
    std::string s;
    for (const CalDate& d : v)
        s += FormatShortDate(d) + " ";
    return s;
}

// Everything the lists show of the folder's files, as text, read either
// through the summaries or as without them.
struct Folder {
    TempDir dir;
    std::string plan, plan2, keika, kaigi;
    // Builds the starting state that the changes below search by text: the client names in the
    // plans and the first visit's date in Keika.txt have to stay as they are, or the edits find
    // nothing to replace.
    Folder() {
        plan = Path("Plans.txt");
        plan2 = Path("More.csv");
        keika = Path("Keika.txt");
        kaigi = Path("Kaigi.txt");
        WriteFile(plan, test::DueFixture());
        WriteFile(plan2, BuildRecordLine(test::DuePlan("高橋", "令和08年1月5日", "要介護３",
                                                       "令和08年2月28日", {{2, "2週間"}})) +
                             "\r\n");
        // Twenty visits for each of two clients, alternating: i = 0 gives 佐藤 on 2025/01/01, i = 39
        // gives 山田 on day 12 of month 4. The days stop at 28, so each month has them.
        for (int i = 0; i < 40; ++i)
            Visit(i % 2 ? "山田" : "佐藤", 2025, 1 + i % 12, 1 + i % 28);
        MeetingRecord m;
        m.version.client = S("山田");
        m.madeOn = m.heldOn = "2026/01/10";
        m.place = S("自宅");
        AppendVersion(kaigi, m);
        // A meeting of fifteen: the three after the twelfth follow the stamp.
        m.version = {};
        // The version is emptied so that this becomes a meeting of its own and not a further
        // version of the one before; the dates and the place are kept from it.
        m.version.client = S("佐藤");
        for (int i = 1; i <= 15; ++i)
            m.attendees.push_back({S("事業所"), S("出席者") + std::to_string(i)});
        AppendVersion(kaigi, m);
    }
    std::string Path(const char* name) const { return dir.filePath(name); }
    // Appends one monitoring visit and hands the entry back, so that a caller can pass the same
    // entry to AppendDeletion. The category is what makes it count for the visit lists as well as
    // for the client's entries.
    SupportEntry Visit(const char* client, int y, int m, int d) {
        SupportEntry e;
        e.version.client = S(client);
        e.date = FormatShortDate({y, m, d});
        e.category = MonitoringCategory();
        e.content = S("訪問しました");
        AppendVersion(keika, e);
        return e;
    }

    // Both ways of reading write the same text in the same order, so comparing two strings
    // compares all the answers. Line numbers and offsets are part of it: a summary with the right
    // names but stale positions still makes the test fail.
    std::string Read(bool cached) const {
        std::ostringstream o;
        // An exception becomes part of the answer. A deleted file must therefore give the same
        // message with and without summaries, and one failing section does not hide the ones after
        // it.
        auto guard = [&](const char* what, const std::function<void()>& f) {
            try {
                f();
            } catch (const std::exception& e) {
                o << what << " error: " << e.what() << "\n";
            }
        };
        for (const std::string& file : {plan, plan2}) {
            guard("listing", [&] {
                const PlanListing l = cached ? history::Listing(file) : ListPlanFile(file);
                for (const PlanListEntry& e : l.entries)
                    o << e.line << "@" << e.offset << " " << e.text() << "\n";
                for (long b : l.badLines)
                    o << "bad " << b << "\n";
            });
        }
        guard("overview", [&] {
            const std::vector<std::string> files = {plan, plan2};
            const DueOverview d =
                cached ? history::OverviewOfFiles(files, {}) : BuildDueOverviewOfFiles(files, {});
            for (const ClientDue& c : d.clients) {
                o << c.name << " " << c.planDateText << " " << c.line << "@" << c.offset << " "
                  << c.certification.text << " " << c.file;
                for (const DueItem& p : c.periods)
                    o << " [" << p.label() << " " << p.text << "]";
                o << "\n";
            }
            for (const auto& [f, lines] : d.badLinesOf)
                for (long b : lines)
                    o << "bad " << f << " " << b << "\n";
        });
        guard("files", [&] {
            // The folder is searched for plan files, so a change that makes a file stop or start
            // being one shows up here even if its listing is right.
            for (const std::string& f :
                 cached ? history::PlanFilesIn(dir.path.string()) : PlanFilesIn(dir.path.string()))
                o << "plan file " << f << "\n";
        });
        guard("visits", [&] {
            for (const auto& [client, dates] :
                 cached ? history::MonitoringVisits(keika) : ReadMonitoringVisits(keika))
                o << client << ": " << Dates(dates) << "\n";
        });
        // 鈴木 has no visit and no meeting in any of these tests, so the answer for a client without
        // entries is compared too.
        for (const char* client : {"山田", "佐藤", "鈴木"}) {
            guard("entries", [&] {
                const ClientEntries e = cached ? history::SupportEntries(keika, S(client))
                                               : ReadClientEntries(keika, S(client));
                // `latest` holds indexes into `versions`, not entries. The total number of
                // versions is printed below, so superseded versions missing from a summary are
                // noticed as well.
                for (std::size_t i : e.latest)
                    o << e.versions[i].version.line << " " << e.versions[i].date << "\n";
                for (long b : e.badLines)
                    o << "bad " << b << "\n";
                o << "unfinished " << e.unfinishedLine << " of " << e.versions.size() << "\n";
            });
            guard("meetings", [&] {
                const auto m = cached ? history::ClientVersions<MeetingRecord>(kaigi, S(client))
                                      : ReadRecordFile<MeetingRecord>(kaigi, S(client));
                for (const MeetingRecord& r : m.versions) {
                    o << r.version.line << " " << r.place;
                    for (const Attendee& a : r.attendees)
                        o << " " << a.affiliation << "/" << a.name;
                    o << "\n";
                }
                for (long b : m.badLines)
                    o << "bad meeting " << b << "\n";
            });
        }
        return o.str();
    }
};

class HistoryCache : public ::testing::Test {
  protected:
    // Separate from the folder with the record files; its "sum" subfolder is not made here, so the
    // cache has to create it on the first write.
    TempDir summaries;
    void SetUp() override {
        history::SetSummaryFolder(summaries.filePath("sum"));
        // The counts are shared by the whole process. The test of the first start reads them
        // without a reset of its own and relies on this one.
        history::ResetCounts();
    }
    // Runs before the member `summaries` removes its folder, so the cache does not keep pointing
    // at a folder that is gone.
    void TearDown() override { history::SetSummaryFolder({}); }
    // As a new start of the program: only the summaries on disk are known.
    static void Restart() { history::ForgetInMemory(); }
};

// Adds the bytes as they are, without the handling of AppendRecordLine, so a line can be left
// without its end as a cut-off save would leave it.
void AppendBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Overwrites bytes in place and puts the modification time back, as an
// editor that saves in place and keeps the time would.
void EditInPlace(const std::string& path, std::uint64_t at, const std::string& bytes) {
    const fs::file_time_type mtime = fs::last_write_time(path);
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    std::fseek(f, static_cast<long>(at), SEEK_SET);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // This has to follow the close: the buffered bytes reach the file there, and that write would
    // set a new modification time.
    fs::last_write_time(path, mtime);
}

std::string FileBytes(const std::string& path) {
    return ReadFile(path);
}

std::string PlanLine(const char* name, const char* date, const char* cert,
                     std::initializer_list<std::pair<int, const char*>> periods = {}) {
    return BuildRecordLine(test::DuePlan(name, date, "要介護１", cert, periods));
}

TEST_F(HistoryCache, EveryChangeToTheFilesGivesTheAnswerOfAWholeReading) {
    // A change receives the folder it works on because it is run twice, each time on a fresh one.
    struct Case {
        const char* what;
        std::function<void(Folder&)> change;
    } cases[] = {
        {"nothing changed", [](Folder&) {}},
        {"another PC appends plans and entries",
         [](Folder& f) {
             AppendRecordLine(
                 f.plan, PlanLine("山田", "令和08年2月1日", "令和09年1月31日", {{3, "3ヶ月"}}));
             AppendRecordLine(f.plan, PlanLine("伊藤", "令和08年2月2日", "令和09年2月28日"));
             f.Visit("山田", 2026, 1, 20);
             // An entry that is written and then deleted: both lines are new to the summary, and
             // the visit must be missing from the dates and from the latest entries.
             SupportEntry gone = f.Visit("佐藤", 2026, 1, 21);
             AppendDeletion(f.keika, gone);
         }},
        {"a save cut off, then the next save moves it aside",
         [](Folder& f) {
             const std::string line = PlanLine("田中", "令和08年2月3日", "令和08年12月31日");
             // Half a line and no line end. The line for Keika.txt below is cut off in the same
             // way.
             AppendBytes(f.plan, line.substr(0, line.size() / 2));
             AppendBytes(f.keika, "\"" + S("山田") + "\",x1,,,");
             (void)f.Read(true); // the summary sees the cut-off lines
             // The summary now covers bytes that this save takes away again, so carrying on from
             // its old end would start at the wrong place.
             AppendRecordLine(f.plan, PlanLine("鈴木", "令和08年2月4日", "令和08年6月30日"));
             f.Visit("山田", 2026, 1, 22);
         }},
        {"another PC appends meetings of more than twelve, one with a broken list",
         [](Folder& f) {
             MeetingRecord m;
             m.version.client = S("佐藤");
             // The id and the time are set by hand because the third meeting below is written from
             // Line() directly and not through AppendVersion.
             m.version.id = "m2";
             m.version.writtenAt = "2026/01/11 10:00:00";
             m.madeOn = m.heldOn = "2026/01/11";
             for (int i = 1; i <= 13; ++i)
                 m.attendees.push_back({S("家族"), S("参加") + std::to_string(i)});
             AppendVersion(f.kaigi, m);
             // With exactly twelve attendees nothing follows the stamp, so the ",x" added next
             // stands where the number of later attendees would be.
             m.attendees.resize(12);
             m.version.id = "m3";
             AppendBytes(f.kaigi, m.Line() + ",x\r\n"); // no number of later attendees
         }},
        {"replaced by another file of the same size and time (dataconv)",
         [](Folder& f) {
             std::string bytes = FileBytes(f.plan);
             const fs::file_time_type mtime = fs::last_write_time(f.plan);
             // Two kanji are four bytes in Shift_JIS, so swapping 田中 for 中田 leaves the length and
             // all later offsets as they were.
             const std::size_t at = bytes.find(S("田中"));
             bytes.replace(at, 4, S("中田"));
             WriteFileAtomically(f.plan, bytes);
             // Size and modification time are now those of the old file; a summary that went by
             // these two alone would still list 田中.
             fs::last_write_time(f.plan, mtime);
         }},
        {"edited in place early in the file, same size and time",
         [](Folder& f) {
             const std::string bytes = FileBytes(f.plan);
             // Again four bytes for four. The change lies early in the file, where a check of the
             // file's end alone would not see it.
             EditInPlace(f.plan, bytes.find(S("山田")), S("山本"));
             const std::string k = FileBytes(f.keika);
             // Moves the first visit, the one of i = 0, by a day, so both the visit dates and the
             // client's entries must differ from the summary.
             EditInPlace(f.keika, k.find("2025/01/01"), "2025/01/02");
         }},
        {"edited within the last 4 KiB and grown",
         [](Folder& f) {
             const std::string bytes = FileBytes(f.keika);
             // Together with the visit appended next, the file looks as if it had merely grown,
             // yet the part already summarised has changed. Reading from the old end on would keep
             // the 2025 date.
             EditInPlace(f.keika, bytes.rfind("2025/"), "2024/");
             f.Visit("山田", 2026, 1, 23);
         }},
        {"cut back",
         [](Folder& f) {
             const std::string bytes = FileBytes(f.plan);
             // The plan file is cut right after its first line end, so a whole line remains;
             // Keika.txt is halved wherever that falls, usually inside a line.
             fs::resize_file(f.plan, bytes.find('\n') + 1);
             fs::resize_file(f.keika, FileBytes(f.keika).size() / 2);
         }},
        {"deleted",
         [](Folder& f) {
             fs::remove(f.plan2);
             fs::remove(f.kaigi);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        // The first cached reading makes the summaries, and the one on the next line uses them.
        ASSERT_EQ(f.Read(true), f.Read(false)); // summarised
        // Shows that the attendees after the twelfth reach the text at all; otherwise both
        // readings could lose them and still be equal.
        EXPECT_NE(f.Read(true).find(S("事業所/出席者15")), std::string::npos);
        // Without a restart the summary is in memory when the change is noticed; with one it has
        // to be loaded from disk and checked against the changed file.
        for (bool restart : {false, true}) {
            // A new folder each time, since the changes are not undone.
            Folder g;
            (void)g.Read(true);
            // The summaries have to exist before the change, or the reading afterwards would
            // simply make them from the changed files.
            c.change(g);
            if (restart) Restart();
            EXPECT_EQ(g.Read(true), g.Read(false)) << (restart ? "after a restart" : "same run");
        }
    }
}

TEST_F(HistoryCache, AFileThatOnlyGrewIsReadFromWhereTheSummaryEnds) {
    Folder f;
    (void)f.Read(true);
    Restart();
    history::ResetCounts();
    EXPECT_EQ(f.Read(true), f.Read(false));
    // The reading without summaries ran as well, but it does not add to these counts, so zero
    // speaks for the cached one alone.
    EXPECT_EQ(history::Counts().wholeReads, 0);
    EXPECT_EQ(history::Counts().partReads, 0);

    const std::uint64_t before = FileBytes(f.keika).size();
    for (int i = 0; i < 5; ++i)
        f.Visit("山田", 2026, 1, 1 + i);
    // The growth of Keika.txt alone. The plan line appended next is covered by the allowance in
    // the bound below, which is 5000 + 40 * 4096 = 168840 bytes beyond this.
    const std::uint64_t added = FileBytes(f.keika).size() - before;
    AppendRecordLine(f.plan, PlanLine("伊藤", "令和08年2月2日", "令和09年2月28日"));
    Restart();
    history::ResetCounts();
    const std::string cached = f.Read(true);
    // Copied before anything else is read, so the counts belong to this one cached reading.
    const history::ReadCounts counts = history::Counts();
    EXPECT_EQ(cached, f.Read(false));
    EXPECT_EQ(counts.wholeReads, 0);
    // Two files grew, Plans.txt and Keika.txt, and each needs at least one reading of its added
    // part.
    EXPECT_GE(counts.partReads, 2);
    // Besides the hash checks, only what was added.
    EXPECT_LT(counts.bytes, added + 5000 + 40 * 4096);
}

TEST_F(HistoryCache, TheFirstStartReadsEachFileOnceTheNextOnlyTheirEnds) {
    Folder f;
    std::uint64_t folderBytes = 0;
    for (const std::string& p : {f.plan, f.plan2, f.keika, f.kaigi})
        folderBytes += FileBytes(p).size();
    // The three calls share their readings: looking for plan files already goes through all four
    // files, and the overview and the visits must then use what was summarised there.
    auto start = [&] {
        std::vector<std::string> files = history::PlanFilesIn(f.dir.path.string());
        (void)history::OverviewOfFiles(files, {});
        (void)history::MonitoringVisits(f.keika);
    };
    start();
    const history::ReadCounts first = history::Counts();
    // A file read again by a later call would make this five or more.
    EXPECT_EQ(first.wholeReads, 4); // two plan files, Keika.txt, Kaigi.txt
    // The whole files once, and the hash of each file's end.
    EXPECT_LE(first.bytes, folderBytes * 105 / 100 + 4 * 4096);
    Restart();
    history::ResetCounts();
    start();
    EXPECT_EQ(history::Counts().wholeReads, 0);
    // At most 4096 bytes for each of the four files, 16384 in all, however long the files are.
    EXPECT_LE(history::Counts().bytes, 4 * 4096u);
}

TEST_F(HistoryCache, ABrokenMissingOrUnwritableSummaryIsReadAsWithoutOne) {
    Folder f;
    // Computed once, because the cases spoil the summaries and leave the record files alone.
    const std::string want = f.Read(false);
    ASSERT_EQ(f.Read(true), want);
    const fs::path folder = history::SummaryFolder();
    struct Case {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"garbage",
         [&] {
             for (const auto& e : fs::directory_iterator(folder))
                 WriteFile(e.path().string(), "garbage");
         }},
        {"one byte changed",
         [&] {
             for (const auto& e : fs::directory_iterator(folder)) {
                 std::string b = FileBytes(e.path().string());
                 // Flips one bit in the middle; length and first line stay plausible, so the
                 // damage has to be found from the content.
                 b[b.size() / 2] ^= 1;
                 WriteFile(e.path().string(), b);
             }
         }},
        {"another version",
         [&] {
             for (const auto& e : fs::directory_iterator(folder)) {
                 std::string b = FileBytes(e.path().string());
                 // Changes the last character of the first line and leaves the rest intact, so the
                 // summary must be refused for its header alone.
                 b[b.find('\n') - 1] = '9';
                 WriteFile(e.path().string(), b);
             }
         }},
        {"cut short",
         [&] {
             for (const auto& e : fs::directory_iterator(folder))
                 fs::resize_file(e.path(), fs::file_size(e.path()) / 2);
         }},
        {"missing", [&] { fs::remove_all(folder); }},
        {"a file where the folder should be",
         [&] {
             // With a plain file at this path the folder cannot be created, so no summary can be
             // read or written and the answers must come from the files themselves.
             fs::remove_all(folder);
             WriteFile(folder.string(), "x");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before removed the folder, so good summaries are made anew here before they are
        // spoiled.
        history::SetSummaryFolder(folder.string());
        (void)f.Read(true);
        // Without this the summaries in memory would answer, and the spoiled ones on disk would
        // not be looked at.
        Restart();
        c.spoil();
        EXPECT_EQ(f.Read(true), want);
        Restart();
        // The second restart tests what the reading before left on disk, be it a summary written
        // anew or none.
        EXPECT_EQ(f.Read(true), want);
        fs::remove_all(folder);
    }
}

// The support record of one client reads the directory of the record
// index and that client's block, not the spots of every client. A block that
// no longer holds what the directory says (broken, or the summary replaced
// by another program meanwhile) is read as without a summary; the other
// clients still come from theirs.
TEST_F(HistoryCache, OneClientsRecordReadsItsOwnBlockOfTheIndex) {
    Folder f;
    // An index well past the first read of its directory: 300 clients of
    // 60 entries, appended at once.
    std::vector<std::string> clients;
    std::string lines;
    for (int c = 0; c < 300; ++c)
        clients.push_back("客" + std::to_string(100 + c));
    // The clients take turns, so one client's 60 entries lie 300 lines apart and its block has to
    // gather spots from all over the 18000 lines.
    for (int i = 0; i < 60; ++i)
        for (const std::string& client : clients) {
            SupportEntry e;
            e.version.client = S(client.c_str());
            // The text grows with each entry, so its length so far gives each one a different id
            // and none is taken for a newer version of another.
            e.version.id = "v" + std::to_string(lines.size());
            e.version.writtenAt = "2025/01/01 10:00:00";
            // Five years of months: i = 0 is 2021/01/01 and i = 59 is 2025/12/04.
            e.date = FormatShortDate({2021 + i / 12, 1 + i % 12, 1 + i % 28});
            e.category = MonitoringCategory();
            e.content = S("訪問しました");
            lines += VersionLine(e) + "\r\n";
        }
    AppendBytes(f.keika, lines);
    auto entries = [&](const std::string& client, bool cached) {
        const ClientEntries e = cached ? history::SupportEntries(f.keika, S(client.c_str()))
                                       : ReadClientEntries(f.keika, S(client.c_str()));
        std::string o;
        for (std::size_t i : e.latest)
            o += std::to_string(e.versions[i].version.line) + " " + e.versions[i].date + "\n";
        return o + std::to_string(e.versions.size());
    };
    // Tells whether the summary itself gave the client's lines. Comparing entries cannot show
    // this, since falling back to the file gives the same text.
    auto fromSummary = [&](const std::string& client) {
        history::ClientLines where;
        return history::LinesOfClient(f.keika, S(client.c_str()), where) && !where.spots.empty();
    };
    const std::string first = clients.front();
    const std::string last = "山田"; // the last name in the index's order: its block ends the file
    ASSERT_EQ(entries(first, true), entries(first, false));
    fs::path index;
    // Several files may have an index, so the one of Keika.txt is recognised by the path stored
    // inside it.
    for (const auto& e : fs::directory_iterator(history::SummaryFolder()))
        if (e.path().string().ends_with("-i.sum") &&
            FileBytes(e.path().string()).find(f.keika) != std::string::npos)
            index = e.path();
    ASSERT_FALSE(index.empty());

    Restart();
    history::ResetCounts();
    EXPECT_EQ(entries(first, true), entries(first, false));
    const std::uint64_t read = history::Counts().summaryBytes;
    EXPECT_GT(read, 0u);
    // Directory and one block together must stay under a quarter of the index; reading the blocks
    // of all 300 clients would exceed that.
    EXPECT_LT(read, fs::file_size(index) / 4) << "the whole index was read";

    // A byte of the last block spoiled.
    const std::string whole = FileBytes(index.string());
    std::string spoiled = whole;
    // The last byte belongs to the block of 山田, and the length stays the same, so the directory is
    // still right and just this block must be refused.
    spoiled.back() ^= 1;
    WriteFile(index.string(), spoiled);
    Restart();
    EXPECT_FALSE(fromSummary(last));
    EXPECT_EQ(entries(last, true), entries(last, false));
    EXPECT_TRUE(fromSummary(first));
    EXPECT_EQ(entries(first, true), entries(first, false));

    // Another program on this PC replaces the summary after the directory
    // was read: here with the summary of before the file grew.
    WriteFile(index.string(), whole);
    Restart();
    for (int i = 0; i < 3; ++i)
        f.Visit(first.c_str(), 2026, 2, 1 + i);
    ASSERT_EQ(entries(clients[1], true), entries(clients[1], false)); // the new summary
    // Makes sure that the index on disk really was renewed; otherwise putting the old one back
    // would change nothing and the next checks would prove nothing.
    ASSERT_NE(FileBytes(index.string()), whole);
    // No restart follows: memory keeps the directory of the new index while the disk holds the old
    // one, so a block may not be where the directory says.
    WriteFile(index.string(), whole);
    EXPECT_EQ(entries(first, true), entries(first, false));
    EXPECT_EQ(entries(clients[2], true), entries(clients[2], false));

    // Lines of no client appended to a file whose index was read by its
    // directory alone: the index written anew keeps every block.
    Restart();
    ASSERT_EQ(entries(clients[3], true), entries(clients[3], false)); // up to date
    Restart();
    // After the restart the directory and this one client's block have been read, and the other
    // blocks are still on disk alone.
    ASSERT_EQ(entries(clients[3], true), entries(clients[3], false));
    AppendBytes(f.keika, "\r\n");
    ASSERT_EQ(entries(clients[3], true), entries(clients[3], false));
    // Forces the blocks to come from the rewritten index. These three clients were not asked for
    // since the last restart, so their blocks had to be carried over and not just written from
    // memory.
    Restart();
    for (const std::string& c : {first, clients[4], last}) {
        EXPECT_TRUE(fromSummary(c)) << c;
        EXPECT_EQ(entries(c, true), entries(c, false)) << c;
    }
}

TEST_F(HistoryCache, TheSummaryLivesInItsOwnFolderNeverBesideTheFiles) {
    Folder f;
    std::vector<std::string> names;
    (void)f.Read(true);
    for (const auto& e : fs::directory_iterator(f.dir.path.string()))
        names.push_back(e.path().filename().string());
    // The order of a directory listing is unspecified, and the comparison needs a fixed one.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Kaigi.txt", "Keika.txt", "More.csv", "Plans.txt"}));
    // Without this the check above would also pass if no summary had been written anywhere.
    EXPECT_FALSE(fs::is_empty(history::SummaryFolder()));
}

} // namespace
