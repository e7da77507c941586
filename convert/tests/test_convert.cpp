// Converting V.0.0 records and files into V.0.1.
#include "convert/tests/TestFiles.h"

#include "tests/SmallDisk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace dataconv;
using namespace dataconv::test;
using Status = ConvertResult::Status;

namespace {

// Checks the conversion at three levels: one record in memory, the output name made from an input
// name, and whole files on disk. The record tests pass an OldRecord through this helper, which
// splits its line, converts it and splits the result again, so that they can look at values by
// index. The file tests write an input, call ConvertFile and check the status, the counts, the
// bytes on disk and the message from DescribeResult. A rule that runs through the file tests is
// that a conversion which stops leaves an earlier output as it was.
std::vector<std::string> Convert(const OldRecord& rec) {
    const std::string line = rec.line(); // the values are views into it
    FieldList fields;
    SplitCommaText(line, fields);
    std::string out;
    ConvertRecord(fields, out);
    return SplitCommaText(out);
}

TEST(DataconvRecord, EveryOldValueLandsInItsNewPlace) {
    const auto v = Convert(OldRecord());
    // ASSERT, not EXPECT: the indexes below would run past the end of a shorter result.
    ASSERT_EQ(v.size(), kNewFieldCount);
    for (int i = 0; i <= 15; ++i)
        EXPECT_EQ(v[i], "v" + std::to_string(i)) << i;
    // Places 16 and 17 are new and start empty, so the old values from 16 on move up by two: old
    // 16 lands at 18 and old 59 at 61.
    EXPECT_EQ(v[16], "");
    EXPECT_EQ(v[17], "");
    for (int i = 16; i <= 59; ++i)
        EXPECT_EQ(v[i + 2], "v" + std::to_string(i)) << i;
    // An old cell has two values, text and flag, from 60 + 2k; a new one has five, from 62 + 5k:
    // text, colour, "0", top and "17". For cell 1 the text moves from 62 to 67 and the top at 70
    // is 24 * 2 + 12 = 60.
    for (int k = 0; k < kWeekCells; ++k) {
        EXPECT_EQ(v[62 + 5 * k], "v" + std::to_string(60 + 2 * k)) << "cell " << k;
        EXPECT_EQ(v[64 + 5 * k], "0") << "cell " << k;
        EXPECT_EQ(v[65 + 5 * k], std::to_string(24 * (k % 24 + 1) + 12)) << "cell " << k;
        EXPECT_EQ(v[66 + 5 * k], "17") << "cell " << k;
    }
    // The shift grows to 506: the two new places before the cells, and three more for each of the
    // 168 cells (2 + 504). Old 396 lands at 902.
    for (int i = 396; i <= 419; ++i)
        EXPECT_EQ(v[i + 506], "v" + std::to_string(i)) << i;
    EXPECT_EQ(v[926], "v420");
}

TEST(DataconvRecord, FillFlagGivesBackgroundColour) {
    // Only the exact one-byte value "1" gives 65535. Blanks around it, a leading zero or the
    // full-width digit all count as not filled and give 16777215.
    const std::vector<std::pair<std::string, std::string>> flags = {
        {"1", "65535"},     {"0", "16777215"},        {"", "16777215"},
        {"2", "16777215"},  {" 1", "16777215"},       {"1 ", "16777215"},
        {"01", "16777215"}, {"\x82\x50", "16777215"}, // full-width "１"
    };
    OldRecord rec;
    // The flags go to cells 0, 20, 40 up to 140, so one conversion covers the whole table.
    for (std::size_t i = 0; i < flags.size(); ++i)
        rec.cellFlag(static_cast<int>(i) * 20) = flags[i].first;
    const auto v = Convert(rec);
    ASSERT_EQ(v.size(), kNewFieldCount);
    // The colour is the second value of a cell, so cell 20 has it at 63 + 100 = 163.
    for (std::size_t i = 0; i < flags.size(); ++i)
        EXPECT_EQ(v[63 + 5 * 20 * i], flags[i].second) << "flag [" << flags[i].first << "]";
}

TEST(DataconvRecord, TopsStartAgainEachDay) {
    const auto v = Convert(OldRecord());
    ASSERT_EQ(v.size(), kNewFieldCount);
    // A day is 24 cells. Cell 23 ends the first day at 24 * 24 + 12 = 588 and cell 24 starts again
    // at 36; cell 144 is the first of the seventh day.
    const std::vector<std::pair<int, std::string>> tops = {
        {0, "36"}, {1, "60"}, {23, "588"}, {24, "36"}, {47, "588"}, {144, "36"}, {167, "588"}};
    for (const auto& [k, top] : tops)
        EXPECT_EQ(v[65 + 5 * k], top) << "cell " << k;
}

TEST(DataconvRecord, ValuesWithBlanksQuotesAndCommasReadBackWhole) {
    OldRecord rec;
    rec.values[0] = kYamada + " " + kTaro;
    rec.values[12] = "he said \"yes\"";
    rec.values[30] = "a,b";
    rec.cellText(5) = kHoumon + "\t(2)";
    rec.cellText(6) = kSo + kHyo;
    rec.values[396] = " ";
    rec.values[420] = "\"";
    const auto v = Convert(rec);
    ASSERT_EQ(v.size(), kNewFieldCount);
    EXPECT_EQ(v[0], kYamada + " " + kTaro);
    EXPECT_EQ(v[12], "he said \"yes\"");
    EXPECT_EQ(v[32], "a,b");
    // Cell 5 starts at 62 + 5 * 5 = 87 and cell 6 at 92. The values outside the cells follow the
    // shifts above: 12 stays, 30 goes to 32 and 396 to 902.
    EXPECT_EQ(v[62 + 25], kHoumon + "\t(2)");
    EXPECT_EQ(v[62 + 30], kSo + kHyo);
    EXPECT_EQ(v[902], " ");
    EXPECT_EQ(v[926], "\"");
}

TEST(DataconvRecord, WritesEachValueAsTheJoinRuleDoes) {
    // Quotes only where a value needs them, whatever the old line had.
    std::string old = "\"plain\",a\"b,\"c d\",\"e\"\"f\",\"\",\" g\"";
    // The literal gives the first six values; the rest are filled up so that the record has its
    // full count.
    for (std::size_t i = 6; i < kOldFieldCount; ++i)
        old += ",x";
    FieldList fields;
    SplitCommaText(old, fields);
    std::string out;
    ConvertRecord(fields, out);
    // Quotes go where they are not needed, a bare quote inside a value is doubled and its value
    // quoted, and an empty quoted value becomes nothing between two commas.
    const std::string expected = "plain,\"a\"\"b\",\"c d\",\"e\"\"f\",,\" g\",x,";
    EXPECT_EQ(out.substr(0, expected.size()), expected);
}

TEST(DataconvRecord, ValuesPastTheLastAreDropped) {
    OldRecord rec;
    // An old record ends at value 420, so these two have no place in the new one. They must
    // neither fail the record nor lengthen it.
    rec.values.push_back("extra1");
    rec.values.push_back("extra2");
    const auto v = Convert(rec);
    ASSERT_EQ(v.size(), kNewFieldCount);
    EXPECT_EQ(v[926], "v420");
}

TEST(DataconvOutputName, DropsFourBytesOfTheName) {
    // The cut counts code page 932 bytes and never leaves half a character. "計画書" is six bytes, so
    // two remain, which is "計". A name of four bytes or fewer leaves just NEW.csv in the same
    // folder.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"/d/plan.csv", "/d/planNEW.csv"},
        {"/d/plan.txt", "/d/planNEW.csv"},
        {"plan.csv", "planNEW.csv"},
        {"/d/plans", "/d/pNEW.csv"}, // no extension: still four bytes
        {"/d/plan", "/d/NEW.csv"},
        {"/d/ab", "/d/NEW.csv"}, // never reaches into the folder
        {"x.c", "NEW.csv"},
        {"/d.x/", "/d.x/NEW.csv"},
        // Japanese names count as code page 932 bytes: two a character.
        {"/d/計画.csv", "/d/計画NEW.csv"},
        {"/d/計画書", "/d/計NEW.csv"},
        {"/d/計画書データ", "/d/計画書デNEW.csv"},
        {"/d/ケア計ｱ", "/d/ケNEW.csv"},             // 3 bytes, then a whole character
        {"/d/ｱｲｳｴｵ", "/d/ｱNEW.csv"},                // half-width katakana: one byte each
        {"/d/\xff\xfe\xfd\xfcZ", "/d/\xffNEW.csv"}, // bytes that are not UTF-8
    };
    for (const auto& [in, out] : names)
        EXPECT_EQ(OutputNameFor(in), out) << in;
}

// Gives each test a folder with one input name and one output name. Neither file exists until a
// test writes it, so a test can set up an earlier output, a link or nothing at all before
// converting.
class DataconvFile : public ::testing::Test {
  protected:
    TempDir dir;
    // Both paths are built from dir, which must stay declared above them because members are
    // initialised in the order of declaration.
    std::filesystem::path in = dir.file("plan.csv");
    std::filesystem::path out = dir.file("planNEW.csv");

    // Without replace, a run over an output that is already there ends with OutputExists, so tests
    // that convert repeatedly pass true.
    ConvertResult Run(const std::string& input, bool replace = false) {
        WriteBytes(in, input);
        return ConvertFile(in, out, replace);
    }
};

TEST_F(DataconvFile, EmptyInputGivesEmptyOutput) {
    const auto r = Run("");
    EXPECT_EQ(r.status, Status::Done);
    EXPECT_EQ(r.records, 0u);
    // No records is still a success: an empty file is made rather than none.
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(ReadBytes(out), "");
}

TEST_F(DataconvFile, ConvertsEveryLineWithCrLf) {
    OldRecord a, b, c;
    a.values[0] = "A";
    b.values[0] = "B";
    c.values[0] = "C";
    // CR LF, a bare LF, and a last line without a line break.
    const auto r = Run(a.line() + "\r\n" + b.line() + "\n" + c.line());
    EXPECT_EQ(r.status, Status::Done);
    EXPECT_EQ(r.records, 3u);
    const auto lines = CrLfLines(ReadBytes(out));
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto v = SplitCommaText(lines[i]);
        ASSERT_EQ(v.size(), kNewFieldCount) << i;
        // The letters show that the lines keep their order and that none is written twice.
        EXPECT_EQ(v[0], std::string(1, static_cast<char>('A' + i)));
    }
    EXPECT_EQ(ReadBytes(in), a.line() + "\r\n" + b.line() + "\n" + c.line()) << "input untouched";
}

TEST_F(DataconvFile, LinesLongerThanTheReadBufferAndAcrossItsEdges) {
    // Records of varied length so that many straddle the 64 KiB reads, and
    // one far longer than a read.
    std::string input;
    std::vector<std::string> expected;
    for (int i = 0; i < 120; ++i) {
        OldRecord rec;
        // The length steps by 97 and wraps at 3000, so record 31 has 3007 % 3000 = 7 letters. The
        // blank makes the value need quotes in the output.
        rec.values[12] = std::string(static_cast<std::size_t>(i * 97 % 3000), 'x') + " " + kHyo;
        // This value alone is more than four reads long, and its closing quote has to be doubled
        // on output.
        if (i == 60) rec.values[420] = std::string(300000, 'y') + "\"";
        input += rec.line() + "\r\n";
        const std::string old = rec.line();
        FieldList f;
        SplitCommaText(old, f);
        std::string line;
        ConvertRecord(f, line);
        // The expected lines come from ConvertRecord on the line in memory, so any difference in
        // the file comes from reading, cutting or writing it.
        expected.push_back(line);
    }
    const auto r = Run(input);
    EXPECT_EQ(r.status, Status::Done);
    EXPECT_EQ(r.records, 120u);
    EXPECT_EQ(CrLfLines(ReadBytes(out)), expected);
}

// Whatever stops a conversion, an earlier output stays byte for byte and no
// part of a new one is left; the message names the line and how many records
// were read.
TEST_F(DataconvFile, StopLeavesTheEarlierOutputAndNoPartialFile) {
    OldRecord good;
    OldRecord shorter;
    shorter.values.pop_back(); // 420 values
    // As many values as a new record has: such a line is recognised as already converted instead
    // of being read as an old record with too many values.
    std::vector<std::string> v927(kNewFieldCount, "x");
    OldRecord utf8;
    utf8.values[0] = "\xE5\xB1\xB1\xE7\x94\xB0"; // 山田 in UTF-8
    OldRecord badByte;
    badByte.values[2] = "a\xFF"
                        "b";
    OldRecord cutPair;
    cutPair.values[420] = "x\x82"; // a lead byte with no trail byte
    // The third member is the line that stops the run, and parts are the pieces its message must
    // contain.
    struct Case {
        const char* label;
        std::string third;
        Status status;
        std::vector<std::string> parts;
    } cases[] = {
        {"420 values", shorter.line(), Status::ShortLine, {"420 個"}},
        {"2 values", "a,b", Status::ShortLine, {"2 個"}},
        {"already V.0.1", JoinCommaText(v927), Status::AlreadyNew, {"既に新しい形式（V.0.1）です"}},
        {"UTF-8", utf8.line(), Status::NotCp932, {"UTF-8"}},
        {"byte FF", badByte.line(), Status::NotCp932, {"正しくないバイト"}},
        {"lead byte at the end", cutPair.line(), Status::NotCp932, {"正しくないバイト"}},
    };
    const std::string earlier = "plan 1\r\nplan 2\r\nplan 3\r\n";
    // Each bad line stands third, after two good records and before another, so line is 3, counted
    // from 1, and read is 2.
    for (const Case& c : cases) {
        WriteBytes(out, earlier);
        const auto r = Run(good.line() + "\r\n" + good.line() + "\r\n" + c.third + "\r\n" +
                               good.line() + "\r\n",
                           /*replace=*/true);
        EXPECT_EQ(r.status, c.status) << c.label;
        EXPECT_EQ(r.line, 3u) << c.label;
        EXPECT_EQ(r.read, 2u) << c.label;
        EXPECT_EQ(ReadBytes(out), earlier) << c.label;
        // Only plan.csv and planNEW.csv may be in the folder; a temporary file left behind would
        // make it three.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << c.label;
        const std::string msg = DescribeResult(r, "plan.csv", "planNEW.csv");
        for (const std::string& part : c.parts)
            EXPECT_NE(msg.find(part), std::string::npos) << msg;
        EXPECT_NE(msg.find("3 行目"), std::string::npos) << msg;
        EXPECT_NE(msg.find("2 件"), std::string::npos) << msg;
    }
    // Without an earlier output, none is made.
    std::filesystem::remove(out);
    EXPECT_EQ(Run(good.line() + "\r\na,b\r\n").status, Status::ShortLine);
    EXPECT_FALSE(std::filesystem::exists(out));
    // A UTF-8 file that starts with a byte-order mark stops at once.
    const auto r = Run("\xEF\xBB\xBF" + good.line() + "\r\n");
    EXPECT_EQ(r.status, Status::NotCp932);
    // NotCp932 also covers a stray bad byte; this flag marks the input as UTF-8.
    EXPECT_TRUE(r.utf8);
}

TEST_F(DataconvFile, LinesEndAtCrLfLfOrALoneCrAndEmptyLinesAreSkipped) {
    OldRecord a, b, c;
    a.values[0] = "A";
    b.values[0] = "B";
    c.values[0] = "C";
    // The same text is tried with each ending. Written twice in a row, an ending makes an empty
    // line, which must not count as a record.
    const std::string ends[] = {"\r", "\n", "\r\n"};
    for (const std::string& e : ends) {
        const auto r = Run(a.line() + e + b.line() + e + e + c.line() + e + e, /*replace=*/true);
        EXPECT_EQ(r.status, Status::Done) << DescribeResult(r, "in", "out");
        EXPECT_EQ(r.records, 3u);
        const auto lines = CrLfLines(ReadBytes(out));
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(SplitCommaText(lines[2])[0], "C");
    }
    // A CR at the very end of a read, its LF at the start of the next one.
    OldRecord longer;
    longer.values[5] = std::string(64 * 1024 - longer.line().size() - 1, 'z') + "y";
    const auto r = Run(longer.line() + "\r\n" + a.line() + "\r\n", true);
    EXPECT_EQ(r.status, Status::Done);
    EXPECT_EQ(r.records, 2u);
}

TEST_F(DataconvFile, OverlongLineStopsTheConversion) {
    // A line that never ends: memory stays bounded and the line is named.
    std::string text = OldRecord().line() + "\r\n";
    // There is no line break at the end, so the limit itself has to stop the reading, not the end
    // of the line.
    text += std::string(kMaxLine + 10, 'x');
    const auto r = Run(text);
    EXPECT_EQ(r.status, Status::LineTooLong);
    EXPECT_EQ(r.line, 2u);
    EXPECT_EQ(r.read, 1u);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_NE(DescribeResult(r, "in", "out").find("2 行目"), std::string::npos);
}

TEST_F(DataconvFile, OnlyRegularFilesAreRead) {
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo(dir.file("fifo.csv").c_str(), 0600), 0);
    // /dev/zero opens at once but never ends, so it has to be refused by its kind and not by its
    // contents.
    for (const std::filesystem::path& p :
         {dir.file("fifo.csv"), std::filesystem::path("/dev/zero")}) {
        const auto r = ConvertFile(p, out, false); // must not wait on the FIFO
        EXPECT_EQ(r.status, Status::CannotOpenInput) << p;
        EXPECT_NE(DescribeResult(r, p.string(), "x").find("通常のファイルではありません"),
                  std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(DataconvFile, ExistingOutputIsReplacedOnlyWhenAllowed) {
    WriteBytes(out, "plans saved since\r\n");
    auto r = Run(OldRecord().line() + "\r\n");
    EXPECT_EQ(r.status, Status::OutputExists);
    EXPECT_EQ(ReadBytes(out), "plans saved since\r\n");

    // Run has already written the input, so the same conversion is repeated with only the
    // permission to replace changed.
    r = ConvertFile(in, out, /*replace=*/true);
    EXPECT_EQ(r.status, Status::Done);
    EXPECT_EQ(r.records, 1u);
    EXPECT_EQ(CrLfLines(ReadBytes(out)).size(), 1u);
}

// Replacing keeps what the user set up: a symbolic link stays a link to the
// replaced file, and the replaced file keeps its mode.
TEST_F(DataconvFile, ReplacingKeepsTheLinkAndTheMode) {
    const std::string record = OldRecord().line() + "\r\n";
    const auto modeOf = [](const std::filesystem::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        // The mask drops the file type from st_mode and leaves the permission bits to compare.
        return st.st_mode & 07777;
    };
    const std::filesystem::path real = dir.file("real.csv");
    WriteBytes(real, "old\r\n");
    ::chmod(real.c_str(), 0600);
    // The target is relative, so it is looked up in the folder of the link.
    std::filesystem::create_symlink("real.csv", out);
    ASSERT_EQ(Run(record, /*replace=*/true).status, Status::Done);
    EXPECT_TRUE(std::filesystem::is_symlink(out));
    // Reading through the real name shows that the new contents went to the file behind the link.
    EXPECT_EQ(CrLfLines(ReadBytes(real)).size(), 1u);
    EXPECT_EQ(modeOf(real), 0600u);

    // Removing the link leaves real.csv alone, and the next output is a plain file under that
    // name.
    std::filesystem::remove(out);
    WriteBytes(out, "old\r\n");
    ::chmod(out.c_str(), 0640);
    ASSERT_EQ(Run(record, /*replace=*/true).status, Status::Done);
    // A second mode, different from the 0600 above, shows that the mode is taken from the replaced
    // file and is not a fixed one.
    EXPECT_EQ(modeOf(out), 0640u);
    EXPECT_EQ(CrLfLines(ReadBytes(out)).size(), 1u);
}

// An output that is the input itself, through a link, is refused and the
// input stays as it was.
TEST_F(DataconvFile, OutputThatIsTheInputIsRefused) {
    const std::string record = OldRecord().line() + "\r\n";
    WriteBytes(in, record);
    // Input and output now have different names but are one file. Replacing is allowed in this
    // call and still must not write over the input.
    std::filesystem::create_symlink("plan.csv", out);
    const auto r = ConvertFile(in, out, /*replace=*/true);
    EXPECT_EQ(r.status, Status::OutputIsInput);
    EXPECT_EQ(ReadBytes(in), record);
    EXPECT_TRUE(std::filesystem::is_symlink(out));
    EXPECT_NE(DescribeResult(r, "plan.csv", "planNEW.csv").find("同じファイル"), std::string::npos);
}

TEST_F(DataconvFile, UnopenableInputWritesNothing) {
    auto r = ConvertFile(dir.file("missing.csv"), out, false);
    EXPECT_EQ(r.status, Status::CannotOpenInput);
    // The system's own reason must be kept for the message.
    EXPECT_FALSE(r.systemText.empty());
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_NE(DescribeResult(r, "missing.csv", "x").find("missing.csv"), std::string::npos);

    // POSIX lets a folder be opened for reading and fails only at the read, so it needs a case of
    // its own beside the missing file.
    std::filesystem::create_directory(dir.file("folder.csv"));
    r = ConvertFile(dir.file("folder.csv"), out, false);
    EXPECT_EQ(r.status, Status::CannotOpenInput);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(DataconvFile, UncreatableOutputConvertsNothing) {
    WriteBytes(in, OldRecord().line() + "\r\n");
    // The input is good and only the output's folder is missing. No records may be counted, and
    // the message must say that nothing was converted.
    const auto r = ConvertFile(in, dir.file("no such folder") / "planNEW.csv", false);
    EXPECT_EQ(r.status, Status::CannotCreateOutput);
    EXPECT_EQ(r.records, 0u);
    EXPECT_NE(
        DescribeResult(r, "plan.csv", "no such folder/planNEW.csv").find("何も変換していません"),
        std::string::npos);
}

// A disk that fills up while converting: the earlier output stays, no part of
// the new one is left, and the failure is reported.
TEST_F(DataconvFile, FullDiskKeepsTheEarlierOutput) {
    std::string input;
    for (int i = 0; i < 40; ++i)
        input += OldRecord().line() + "\r\n"; // about 150 KB converted
    WriteBytes(in, input);
    // The limit lies above the small earlier output and below the size of the converted one, so
    // writing fails partway. The input is in the outer folder, not on this disk.
    homeplan::test::SmallDisk disk(dir.file("small"), 100 * 1024);
    const std::filesystem::path target = disk.dir() / "planNEW.csv";
    WriteBytes(target, "plan 1\r\nplan 2\r\nplan 3\r\n");
    // The body reports by number: 1 for a wrong status, 2 for a message without the expected
    // words, 0 when both are right.
    const int rc = disk.Run([&] {
        const auto r = ConvertFile(in, target, /*replace=*/true);
        if (r.status != Status::WriteError) return 1;
        const std::string msg = DescribeResult(r, "plan.csv", "planNEW.csv");
        return msg.find("書き込めません") != std::string::npos &&
                       msg.find("作成も変更もしていません") != std::string::npos
                   ? 0
                   : 2;
    });
    EXPECT_EQ(rc, 0) << (disk.isTmpfs() ? "tmpfs" : "file-size limit");
    EXPECT_EQ(ReadBytes(target), "plan 1\r\nplan 2\r\nplan 3\r\n");
    // The earlier output must be the only entry; a partial new file would be a second one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.dir()), {}), 1);
}

} // namespace
