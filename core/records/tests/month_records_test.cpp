// The month's records: meeting notes and support entries as lines, their
// versions, and the files they are appended to.
#include "core/masters/Prefs.h"
#include "core/plan/PlanFile.h"
#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/records/Monitoring.h"
#include "core/records/MonthRecords.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace homeplan;

namespace {

// Code page 932 bytes of a few texts.
const std::string kYamada = "\x8E\x52\x93\x63\x81\x40\x89\xD4\x8E\x71"; // 山田　花子
const std::string kHyou = "\x95\x5C";                                   // 表 (second byte 0x5C)
const std::string kNou = "\x94\x5C";                                    // 能
const std::string kDenwa = "\x93\x64\x98\x62";                          // 電話

SupportEntry Entry(const std::string& client, const std::string& date, const std::string& category,
                   const std::string& content) {
    SupportEntry e;
    e.version.client = client;
    e.author = "\x8D\xB2\x93\xA1"; // 佐藤
    e.date = date;
    e.category = category;
    e.content = content;
    return e;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Values that the comma text and the folding must carry through unchanged.
TEST(MonthRecords, EntryRoundTrips) {
    const std::vector<std::string> contents{
        "",
        "a,b",
        "say \"yes\", then go",
        "line 1\r\nline 2\r\n\r\nline 4",
        kHyou + kNou + "\r\n" + kHyou,
        " leading and trailing blanks ",
        "\x81\x40" + kYamada + "\x81\x40", // full-width blanks
        "\t tab",
    };
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        SupportEntry e = Entry("Yamada, \"H\"", "2026/04/01", kDenwa, content);
        e.time = "09:05";
        e.version.id = "v1";
        e.version.replaces = "v0";
        e.version.writtenAt = "2026/04/01 10:00:00";
        SupportEntry back = SupportEntry::Parse(e.Line());
        EXPECT_EQ(back, e);
    }
    // A half-width yen sign cannot come back as a line break.
    SupportEntry e = Entry("a", "2026/04/01", kDenwa, "100\\ x");
    e.version.id = "v";
    EXPECT_EQ(SupportEntry::Parse(e.Line()).content, "100\x81\x8F x");
}

TEST(MonthRecords, MeetingRoundTripsEveryField) {
    MeetingRecord m;
    m.version = {kYamada, "id1", "", true, "2026/04/02 12:00:00", 0};
    m.madeOn = "2026/04/02";
    m.author = "author, x";
    m.heldOn = "2026/04/01";
    m.place = "\x8E\xA9\x91\xEE"; // 自宅
    m.startTime = "10:00";
    m.endTime = "11:30";
    m.count = "3";
    for (int i = 0; i < kAttendeesInLine; ++i)
        m.attendees.push_back({"aff \"" + std::to_string(i) + "\"", "name," + std::to_string(i)});
    m.topics = "t1\r\nt2";
    m.discussion = kHyou + "\r\n" + kNou;
    m.conclusion = "c";
    m.remaining = "r\r\n";
    EXPECT_EQ(MeetingRecord::Parse(m.Line()), m);
    EXPECT_EQ(m.Check(), "");
}

namespace {

// A meeting of `attendees` people: 所属 "affN", 氏名 "nN".
MeetingRecord MeetingOf(int attendees) {
    MeetingRecord m;
    m.version = {"a", "id1", "", false, "2026/04/02 12:00:00", 0};
    m.madeOn = "2026/04/02";
    m.author = "au";
    m.heldOn = "2026/04/01";
    m.place = "pl";
    m.startTime = "10:00";
    m.endTime = "11:30";
    m.count = "3";
    for (int i = 1; i <= attendees; ++i)
        m.attendees.push_back({"aff" + std::to_string(i), "n" + std::to_string(i)});
    m.topics = "t1\r\nt2";
    m.discussion = "d";
    m.conclusion = "c";
    m.remaining = "r";
    return m;
}

const std::string kStampOfMeetingOf = ",\"2026/04/02 12:00:00\"";

} // namespace

// Up to twelve attendees the line is the one every build wrote: the twelve
// fixed pairs, empty where nobody sat, and nothing after the stamp. Blank
// rows at the end are no attendees.
TEST(MonthRecords, AMeetingOfTwelveOrFewerWritesTheLineItAlwaysWrote) {
    const std::string head = "a,id1,,,2026/04/02,au,2026/04/01,pl,10:00,11:30,3,";
    const std::string texts = "t1\\t2,d,c,r" + kStampOfMeetingOf;
    EXPECT_EQ(MeetingOf(12).Line(), head +
                                        "aff1,n1,aff2,n2,aff3,n3,aff4,n4,aff5,n5,aff6,n6,aff7,n7,"
                                        "aff8,n8,aff9,n9,aff10,n10,aff11,n11,aff12,n12," +
                                        texts);
    MeetingRecord two = MeetingOf(2);
    const std::string twoLine = head + "aff1,n1,aff2,n2" + std::string(20, ',') + "," + texts;
    EXPECT_EQ(two.Line(), twoLine);
    EXPECT_EQ(MeetingRecord::Parse(twoLine), two);
    two.attendees.resize(14); // blank rows after the last attendee
    EXPECT_EQ(two.Line(), twoLine);
    EXPECT_EQ(MeetingOf(0).Line(), head + std::string(23, ',') + "," + texts);
    EXPECT_TRUE(MeetingRecord::Parse(MeetingOf(0).Line()).attendees.empty());
}

// Fifteen attendees: the first twelve where they always were, then after
// the stamp the number of the others and their pairs. What a reader of the
// fields up to the stamp takes (an older build) is the meeting of the first
// twelve; this build reads all fifteen back.
TEST(MonthRecords, AttendeesAfterTheTwelfthFollowTheStamp) {
    const MeetingRecord fifteen = MeetingOf(15);
    const std::string line = fifteen.Line();
    const std::string twelve = MeetingOf(12).Line();
    EXPECT_EQ(line, twelve + ",3,aff13,n13,aff14,n14,aff15,n15");
    EXPECT_EQ(MeetingRecord::Parse(line), fifteen);

    RecordVersion v;
    const std::vector<std::string> own =
        detail::SplitVersionLine(line, MeetingRecord::Fields().size(), v);
    EXPECT_EQ(v.writtenAt, "2026/04/02 12:00:00");
    EXPECT_EQ(own[7 + 2 * 11 + 1], "n12");
    EXPECT_EQ(own[7 + 2 * 12], "t1\\t2");

    // A blank place among them is kept; only blanks at the end go. Fields
    // after the last pair are left for later layouts.
    MeetingRecord gap = MeetingOf(14);
    gap.attendees[12] = {};
    EXPECT_EQ(gap.Line(), twelve + ",2,,,aff14,n14");
    EXPECT_EQ(MeetingRecord::Parse(gap.Line()), gap);
    EXPECT_EQ(MeetingRecord::Parse(gap.Line() + ",later,fields"), gap);
    MeetingRecord blankEnd = gap;
    blankEnd.attendees.resize(17);
    EXPECT_EQ(blankEnd.Line(), gap.Line());
    EXPECT_EQ(MeetingRecord::Parse(twelve + ","), MeetingOf(12)); // an empty number: none

    // The later ones are checked and named like the first twelve.
    MeetingRecord broken = MeetingOf(14);
    broken.attendees[13].name = "a\r\nb";
    try {
        (void)broken.Line();
        FAIL() << "a line break in the 14th name was written";
    } catch (const CoreError& e) {
        EXPECT_NE(std::string(e.what()).find("会議出席者 14 の氏名"), std::string::npos)
            << e.what();
    }
    broken.attendees[13].name = std::string(kMaxRecordLine, 'x');
    try {
        (void)broken.Line();
        FAIL() << "an overlong line was written";
    } catch (const CoreError& e) {
        EXPECT_NE(std::string(e.what()).find("会議出席者 14 の氏名"), std::string::npos)
            << e.what();
    }
}

// Each refusal names its field.
TEST(MonthRecords, ChecksNameTheField) {
    struct Case {
        const char* what;
        void (*spoil)(SupportEntry&);
        const char* field;
    };
    const Case cases[] = {
        {"no client", [](SupportEntry& e) { e.version.client.clear(); }, "利用者名"},
        {"no date", [](SupportEntry& e) { e.date.clear(); }, "年月日"},
        {"no such day", [](SupportEntry& e) { e.date = "2026/02/30"; }, "年月日"},
        {"era date", [](SupportEntry& e) { e.date = "R8.4.1"; }, "年月日"},
        {"short date", [](SupportEntry& e) { e.date = "2026/4/1"; }, "年月日"},
        {"bad time", [](SupportEntry& e) { e.time = "24:00"; }, "時刻"},
        {"time minutes", [](SupportEntry& e) { e.time = "10:60"; }, "時刻"},
        {"no category", [](SupportEntry& e) { e.category = " "; }, "項目"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SupportEntry e = Entry("a", "2026/04/01", kDenwa, "x");
        EXPECT_EQ(e.Check(), "");
        c.spoil(e);
        EXPECT_NE(e.Check().find(c.field), std::string::npos) << e.Check();
    }
    MeetingRecord m;
    m.version.client = "a";
    m.madeOn = m.heldOn = "2026/04/01";
    m.startTime = "11:00";
    m.endTime = "10:00";
    EXPECT_NE(m.Check().find("開催時間"), std::string::npos);
    m.endTime = "12:00";
    m.count = "two";
    EXPECT_NE(m.Check().find("開催回数"), std::string::npos);
    m.count = "2";
    m.attendees.resize(5);
    m.attendees[4].name = "a\r\nb";
    try {
        (void)m.Line();
        FAIL() << "a line break in a name was written";
    } catch (const CoreError& e) {
        EXPECT_NE(std::string(e.what()).find("会議出席者 5 の氏名"), std::string::npos);
    }
}

// Lines that are no whole record are refused, naming what is missing.
TEST(MonthRecords, ParseRefusesBrokenLines) {
    SupportEntry e = Entry("a", "2026/04/01", kDenwa, "x");
    e.version.id = "v";
    e.version.writtenAt = "2026/04/01 10:00:00";
    const std::string good = e.Line();
    const std::vector<std::string> bad{
        "",
        "a,v",
        good.substr(0, good.rfind(',')),                            // the stamp missing
        "a,v,," + std::string("\x96\xB3") + ",x,2026/04/01,,c,d,s", // unknown state
        ",v,,,x,2026/04/01,,c,d,s",                                 // no client
    };
    for (const std::string& line : bad) {
        SCOPED_TRACE(line);
        EXPECT_THROW(SupportEntry::Parse(line), CoreError);
    }
}

class MonthRecordFiles : public homeplan::test::TempFolderTest {};

// A list after the stamp that cannot be read refuses the line, named by its
// line number like any damaged record, by each reader.
TEST_F(MonthRecordFiles, ABrokenListOfAttendeesRefusesItsLine) {
    const std::string twelve = MeetingOf(12).Line();
    const struct {
        const char* what;
        std::string tail;
        const char* says;
    } cases[] = {
        {"no number", ",x", "13 番目からの数"},
        {"a negative number", ",-1", "13 番目からの数"},
        {"a pair cut short", ",2,aff13,n13,aff14", "13 番目までで切れています（14 番目まで"},
        {"no pair at all", ",1", "12 番目までで切れています（13 番目まで"},
        {"more than the line holds", ",99999999", "12 番目までで切れています（100000011 番目まで"},
        {"a number of twelve digits", ",999999999999", "13 番目からの数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("Kaigi.txt",
              twelve + "\r\n" + twelve + c.tail + "\r\n" + MeetingOf(15).Line() + "\r\n");
        const RecordFileRead<MeetingRecord> read = ReadRecordFile<MeetingRecord>(Path("Kaigi.txt"));
        EXPECT_EQ(read.badLines, (std::vector<long>{2}));
        ASSERT_EQ(read.versions.size(), 2u);
        EXPECT_EQ(read.versions[1].attendees.size(), 15u);
        try {
            (void)ReadVersionAtLine<MeetingRecord>(Path("Kaigi.txt"), 2);
            FAIL() << "a broken list was read";
        } catch (const CoreError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("2 行目"), std::string::npos) << what;
            EXPECT_NE(what.find("「会議出席者」"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

// Versions: an edit and a deletion append; the latest view and the history
// follow the chain.
TEST_F(MonthRecordFiles, EditsAndDeletionsAppendVersions) {
    const std::string path = Path("Keika.txt");
    SupportEntry a = Entry(kYamada, "2026/04/03", kDenwa, "first");
    SupportEntry b = Entry(kYamada, "2026/04/01", kDenwa, "second");
    SupportEntry other = Entry("other", "2026/04/02", kDenwa, "not hers");
    AppendVersion(path, a);
    AppendVersion(path, other);
    AppendVersion(path, b);
    EXPECT_FALSE(a.version.id.empty());
    EXPECT_NE(a.version.id, b.version.id);
    EXPECT_EQ(a.version.writtenAt.size(), 19u);

    SupportEntry edited = a;
    edited.version.replaces = a.version.id;
    edited.version.id.clear();
    edited.version.writtenAt.clear();
    edited.content = "first, corrected";
    AppendVersion(path, edited);
    SupportEntry gone = b;
    gone.version.replaces = b.version.id;
    gone.version.id.clear();
    gone.version.writtenAt.clear();
    gone.version.deleted = true;
    AppendVersion(path, gone);

    const std::string before = ReadAll(path);
    ClientEntries read = ReadClientEntries(path, kYamada);
    EXPECT_EQ(read.versions.size(), 4u); // the other client's line is not read
    ASSERT_EQ(read.latest.size(), 1u);
    const SupportEntry& latest = read.versions[read.latest[0]];
    EXPECT_EQ(latest.content, "first, corrected");
    EXPECT_EQ(latest.version.line, 4);

    std::vector<const SupportEntry*> history = VersionHistory(read.versions, latest.version.id);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]->content, "first");
    EXPECT_EQ(history[1]->content, "first, corrected");
    // Asked from the older version, the history is the same.
    EXPECT_EQ(VersionHistory(read.versions, a.version.id), history);
    std::vector<const SupportEntry*> deleted = VersionHistory(read.versions, b.version.id);
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_TRUE(deleted[1]->version.deleted);
    // Nothing was rewritten: every earlier line is still there byte for byte.
    EXPECT_EQ(ReadAll(path).substr(0, before.size()), before);
}

TEST_F(MonthRecordFiles, LatestEntriesAreSortedByDate) {
    const std::string path = Path("Keika.txt");
    for (const char* d : {"2026/05/01", "2026/04/30", "2026/04/30", "2026/01/15"}) {
        SupportEntry e = Entry(kYamada, d, kDenwa, d);
        AppendVersion(path, e);
    }
    SupportEntry timed = Entry(kYamada, "2026/04/30", kDenwa, "timed");
    timed.time = "08:00";
    AppendVersion(path, timed);
    ClientEntries read = ReadClientEntries(path, kYamada);
    std::vector<std::string> order;
    for (std::size_t i : read.latest)
        order.push_back(read.versions[i].content);
    EXPECT_EQ(order, (std::vector<std::string>{"2026/01/15", "2026/04/30", "2026/04/30", "timed",
                                               "2026/05/01"}));
}

// A name that needs quotes, and one that starts like another, are matched
// whole.
TEST_F(MonthRecordFiles, ClientLinesAreFoundByTheWholeName) {
    const std::string path = Path("Keika.txt");
    for (const std::string& name : {std::string("Ann Lee"), std::string("Ann"),
                                    std::string("Ann Lee2"), std::string("\"Ann\"")})
        for (int i = 0; i < 2; ++i) {
            SupportEntry e = Entry(name, "2026/04/01", kDenwa, name);
            AppendVersion(path, e);
        }
    for (const std::string& name :
         {std::string("Ann Lee"), std::string("Ann"), std::string("\"Ann\"")}) {
        ClientEntries read = ReadClientEntries(path, name);
        ASSERT_EQ(read.latest.size(), 2u) << name;
        for (const SupportEntry& e : read.versions)
            EXPECT_EQ(e.content, name);
    }
}

// A save cut off at any byte leaves a last line that is never read as a
// whole record; the next save moves it aside and starts its own line.
TEST_F(MonthRecordFiles, CutOffSaveNeverReadsAsWhole) {
    const std::string path = Path("Keika.txt");
    SupportEntry whole = Entry(kYamada, "2026/04/01", kDenwa, "whole");
    AppendVersion(path, whole);
    const std::string first = ReadAll(path);
    SupportEntry torn = Entry(kYamada, "2026/04/02", kDenwa, "torn" + kHyou + "\r\nx");
    torn.version.id = "t";
    torn.version.writtenAt = "2026/04/02 10:00:00";
    // Cut anywhere before its line break (a line that got its CR is whole:
    // CR alone ends a line, as in files of CR-only line ends).
    const std::string line = torn.Line();
    for (std::size_t cut = 1; cut <= line.size(); ++cut) {
        Write("Keika.txt", first + line.substr(0, cut));
        ClientEntries read = ReadClientEntries(path, kYamada);
        ASSERT_EQ(read.versions.size(), 1u) << cut;
        EXPECT_EQ(read.versions[0].content, "whole");
        if (cut >= kYamada.size() + 1) {
            EXPECT_EQ(read.unfinishedLine, 2) << cut;
        }
    }
    SupportEntry next = Entry(kYamada, "2026/04/03", kDenwa, "next");
    EXPECT_NE(AppendVersion(path, next), "");
    ClientEntries read = ReadClientEntries(path, kYamada);
    EXPECT_EQ(read.latest.size(), 2u);
    EXPECT_EQ(read.unfinishedLine, 0);
    // The cut-off bytes are kept aside whole (the aside file ends them with a
    // line break of its own).
    EXPECT_TRUE(ReadAll(UnfinishedFileFor(path)).starts_with(line));
}

// Line bounds: a line over the limit is refused when written and reported
// (not held) when read; other files are refused at once.
// The store checks what it appends with the record's own check: a meeting
// that ends before it starts is refused by the file, whoever asks, and the
// file is left as it was; the same meeting with its times in order is kept.
TEST_F(MonthRecordFiles, StoreRefusesAMeetingThatEndsBeforeItStarts) {
    const std::string path = Path("Kaigi.txt");
    MeetingRecord m;
    m.version.client = kYamada;
    m.madeOn = m.heldOn = "2026/04/01";
    m.startTime = "11:00";
    m.endTime = "10:30";
    try {
        AppendVersion(path, m);
        FAIL() << "a meeting ending before its start was written";
    } catch (const CoreError& e) {
        EXPECT_NE(std::string(e.what()).find("開催時間"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::ifstream(path).good());
    m.endTime = "11:30";
    AppendVersion(path, m);
    const RecordFileRead<MeetingRecord> read = ReadRecordFile<MeetingRecord>(path);
    ASSERT_EQ(read.versions.size(), 1u);
    EXPECT_EQ(read.versions[0].endTime, "11:30");
}

TEST_F(MonthRecordFiles, LineBoundsAndFileKinds) {
    const std::string path = Path("Keika.txt");
    SupportEntry big = Entry(kYamada, "2026/04/01", kDenwa, std::string(kMaxRecordLine, 'x'));
    try {
        AppendVersion(path, big);
        FAIL() << "an overlong entry was written";
    } catch (const CoreError& e) {
        EXPECT_NE(std::string(e.what()).find("内容"), std::string::npos);
    }
    EXPECT_FALSE(std::ifstream(path).good());
    SupportEntry ok = Entry(kYamada, "2026/04/01", kDenwa, "ok");
    ok.version.id = "v";
    ok.version.writtenAt = "2026/04/01 10:00:00";
    const std::string huge = ok.Line().substr(0, 40) + std::string(kMaxRecordLine + 10, 'y');
    Write("Keika.txt", huge + "\r\n" + ok.Line() + "\r\nnot a record\r\n");
    RecordFileRead<SupportEntry> read = ReadRecordFile<SupportEntry>(path);
    ASSERT_EQ(read.versions.size(), 1u);
    EXPECT_EQ(read.versions[0].version.line, 2);
    EXPECT_EQ(read.badLines, (std::vector<long>{1, 3}));

    EXPECT_TRUE(ReadRecordFile<SupportEntry>(Path("missing.txt")).versions.empty());
    // A folder, and a FIFO where the system has them, are no record files.
    const std::string folder = platform::PathString(dir_);
    EXPECT_THROW(ReadRecordFile<MeetingRecord>(folder), CoreError);
    EXPECT_THROW(ReadMonitoringVisits(folder), CoreError);
#ifndef _WIN32
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_THROW(ReadRecordFile<MeetingRecord>(Path("fifo")), CoreError);
    EXPECT_THROW(ReadMonitoringVisits(Path("fifo")), CoreError);
#endif
}

TEST(MonthRecords, CategoriesTheUserAdds) {
    Prefs prefs;
    const std::vector<std::string> fixed = SupportCategories(prefs);
    ASSERT_EQ(fixed.size(), 9u);
    EXPECT_EQ(fixed[0], MonitoringCategory());
    EXPECT_FALSE(AddSupportCategory(prefs, kDenwa));
    EXPECT_TRUE(AddSupportCategory(prefs, "a, \"b\""));
    EXPECT_TRUE(AddSupportCategory(prefs, "c"));
    Prefs again;
    again.Parse(prefs.Format());
    std::vector<std::string> all = SupportCategories(again);
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all[9], "a, \"b\"");
    EXPECT_EQ(all[10], "c");
}

TEST(MonthRecords, FilterKeepsRangeCategoryAndWords) {
    SupportEntry e = Entry("a", "2026/04/10", kDenwa, "x" + kHyou + "y");
    struct Case {
        EntryFilter f;
        bool keeps;
    };
    const Case cases[] = {
        {{}, true},
        {{"2026/04/10", "2026/04/10", "", ""}, true},
        {{"2026/04/11", "", "", ""}, false},
        {{"", "2026/04/09", "", ""}, false},
        {{"", "", kDenwa, ""}, true},
        {{"", "", MonitoringCategory(), ""}, false},
        {{"", "", "", kHyou}, true},
        {{"", "", "", "\\y"}, false}, // the second byte of 表 is no "\"
        {{"", "", "", kDenwa}, true}, // the category counts too
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.f.Keeps(e), c.keeps) << c.f.from << c.f.to << c.f.words;
}

// The demo's records are whole, fit their checks and are written by this
// program's rules: reading and writing again gives the same bytes.
TEST(MonthRecordsDemo, EveryLineIsAWholeRecord) {
    const char* source = std::getenv("HOMEPLAN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path demo = std::filesystem::path(source) / "demo";
    auto check = [](const std::string& path, auto parsed) {
        using R = typename decltype(parsed)::value_type;
        RecordFileRead<R> read = ReadRecordFile<R>(path);
        EXPECT_TRUE(read.badLines.empty()) << path;
        EXPECT_EQ(read.unfinishedLine, 0);
        std::string again;
        for (const R& r : read.versions) {
            EXPECT_EQ(r.Check(), "") << path << " line " << r.version.line;
            again += r.Line() + "\r\n";
        }
        EXPECT_EQ(again, ReadAll(path));
        return read.versions.size();
    };
    EXPECT_GE(check((demo / kMeetingFileName).string(), std::vector<MeetingRecord>{}), 2u);
    EXPECT_GE(check((demo / kSupportFileName).string(), std::vector<SupportEntry>{}), 10u);
}

// Files of CR-only or LF-only line ends read line by line as CR LF ones do,
// and a save appends after their last line: nothing is moved aside. Only a
// torn tail after the last line end is.
TEST_F(MonthRecordFiles, CrOnlyAndLfOnlyFilesReadAsTheyAre) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 13; ++i) {
        SupportEntry e =
            Entry(kYamada, "2026/04/" + std::string(i < 10 ? "0" : "") + std::to_string(i), kDenwa,
                  "entry" + std::to_string(i));
        e.version.id = "id" + std::to_string(i);
        e.version.writtenAt = "2026/04/01 10:00:00";
        lines.push_back(e.Line());
    }
    for (const char* end : {"\r", "\n", "\r\n"}) {
        SCOPED_TRACE(static_cast<int>(end[0]) + static_cast<int>(std::strlen(end)));
        std::string bytes;
        for (const std::string& l : lines)
            bytes += l + end;
        Write("Keika.txt", bytes);
        const std::string path = Path("Keika.txt");
        ClientEntries read = ReadClientEntries(path, kYamada);
        EXPECT_EQ(read.latest.size(), 13u);
        EXPECT_TRUE(read.badLines.empty());
        EXPECT_EQ(read.unfinishedLine, 0);
        SupportEntry next = Entry(kYamada, "2026/04/20", kDenwa, "next");
        EXPECT_EQ(AppendVersion(path, next), "");
        EXPECT_FALSE(std::filesystem::exists(path + ".unfinished"));
        read = ReadClientEntries(path, kYamada);
        EXPECT_EQ(read.latest.size(), 14u);
        EXPECT_EQ(read.versions.back().version.line, 14);
        // A torn tail after the last line end is the only thing moved.
        Write("Keika.txt", bytes + lines[0].substr(0, 20));
        next.version.id.clear();
        EXPECT_NE(AppendVersion(path, next), "");
        EXPECT_EQ(ReadAll(path + ".unfinished"), lines[0].substr(0, 20) + "\r\n");
        std::filesystem::remove(path + ".unfinished");
        read = ReadClientEntries(path, kYamada);
        EXPECT_EQ(read.latest.size(), 14u);
    }
}

// However the ids of a file are tangled, no record is hidden: a version
// that names itself, two that name each other, two records sharing an id
// (one of them edited) and a chain each keep a latest version, with a note
// where the file is inconsistent.
TEST(RecordVersions, NoChainCycleOrDuplicateIdHidesARecord) {
    struct V {
        const char* client;
        const char* id;
        const char* replaces;
        bool deleted;
    };
    struct Case {
        const char* what;
        std::vector<V> file;
        std::vector<std::size_t> latest; // indexes into file
        std::vector<std::size_t> noted;
    } const cases[] = {
        {"a chain",
         {{"a", "1", "", false}, {"a", "2", "1", false}, {"a", "3", "2", false}},
         {2},
         {}},
        {"a version replacing itself",
         {{"a", "1", "1", false}, {"a", "2", "", false}},
         {0, 1},
         {0}},
        {"an edit of a version replacing itself",
         {{"a", "1", "1", false}, {"a", "2", "1", false}},
         {1},
         {0}},
        {"two naming each other", {{"a", "1", "2", false}, {"a", "2", "1", false}}, {1}, {0}},
        {"two records sharing an id, one edited",
         {{"a", "1", "", false}, {"b", "1", "", false}, {"a", "2", "1", false}},
         {1, 2},
         {0, 1}},
        {"sharing an id within one client, the later edited",
         {{"a", "1", "", false}, {"a", "1", "", false}, {"a", "2", "1", false}},
         {0, 2},
         {0, 1}},
        {"a deletion", {{"a", "1", "", false}, {"a", "2", "1", true}}, {}, {}},
        {"replacing a later version", {{"a", "1", "2", false}, {"a", "2", "", false}}, {0, 1}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SupportEntry> versions;
        for (const V& v : c.file) {
            SupportEntry e = Entry(v.client, "2026/04/01", kDenwa, "x");
            e.version.id = v.id;
            e.version.replaces = v.replaces;
            e.version.deleted = v.deleted;
            versions.push_back(e);
        }
        std::vector<std::size_t> latest;
        for (const SupportEntry* e : LatestVersions(versions))
            latest.push_back(static_cast<std::size_t>(e - versions.data()));
        EXPECT_EQ(latest, c.latest);
        std::vector<std::size_t> noted;
        const std::vector<std::string> notes = VersionNotes(versions);
        ASSERT_EQ(notes.size(), versions.size());
        for (std::size_t i = 0; i < versions.size(); ++i) {
            if (!VersionNote(versions, versions[i]).empty()) noted.push_back(i);
            EXPECT_EQ(notes[i], VersionNote(versions, versions[i])) << i;
        }
        EXPECT_EQ(noted, c.noted);
        // The history of a latest version never runs away.
        for (const SupportEntry* e : LatestVersions(versions))
            EXPECT_LE(VersionHistory(versions, e->version.id).size(), versions.size());
    }
}
