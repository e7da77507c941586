/*
 * Checks how the text of a master file becomes lines, how a line becomes fields, and how both are
 * put together again. Splitting and joining are tested on plain strings. The file tests put bytes
 * into a temporary folder and read them with ReadMasterFile, or write the output of MasterFileText
 * and read that back. The last test feeds one overlong line to the readers of the different files
 * and expects the same kind of refusal from them.
 */
#include "core/masters/ConfFile.h"
#include "core/masters/MasterLine.h"
#include "core/masters/MasterRecords.h"
#include "core/masters/PhraseRecord.h"
#include "core/masters/Prefs.h"
#include "core/platform/CoreError.h"
#include "core/platform/SafeFile.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace homeplan {
namespace {

using Fields = std::vector<std::string>;

// Code page 932 bytes of the names used below.
const std::string kYamada = "\x8e\x52\x93\x63"; // 山田
const std::string kTaro = "\x91\xbe\x98\x59";   // 太郎
const std::string kIdeoSpace = "\x81\x40";      // full-width space
// 0x5C is also the ASCII backslash, so a splitter that took it for an escape would swallow the
// comma after this character.
const std::string kSo = "\x83\x5c";             // ソ (second byte 0x5C)

struct SplitCase {
    const char* what;
    std::string line;
    Fields fields;
};

class SplitMasterLineTest : public ::testing::TestWithParam<SplitCase> {};

// A line with n commas gives n + 1 fields, so the result is never an empty list: "" gives one
// empty field and ",," gives three.
TEST_P(SplitMasterLineTest, SplitsAtCommasOnly) {
    EXPECT_EQ(SplitMasterLine(GetParam().line), GetParam().fields) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitMasterLineTest,
    ::testing::Values(
        SplitCase{"empty line", "", {""}}, SplitCase{"blanks only", "  ", {"  "}},
        SplitCase{"one name", "abc", {"abc"}},
        SplitCase{"half-width space stays in the name",
                  kYamada + " " + kTaro + ",x",
                  {kYamada + " " + kTaro, "x"}},
        SplitCase{"full-width space", kYamada + kIdeoSpace + kTaro, {kYamada + kIdeoSpace + kTaro}},
        SplitCase{"leading and trailing blanks kept", " a , b ", {" a ", " b "}},
        SplitCase{"quotes are plain characters", "\"a,b\",c", {"\"a", "b\"", "c"}},
        SplitCase{"empty fields", "a,,b", {"a", "", "b"}},
        SplitCase{"trailing comma", "a,b,", {"a", "b", ""}},
        SplitCase{"commas only", ",,", {"", "", ""}},
        SplitCase{"double-byte char with 0x5C", kSo + "," + kSo, {kSo, kSo}},
        SplitCase{"client line",
                  "123,A B,1899/12/30,Tokyo 1-2-3,,,2007/12/17,2007/12/17,"
                  "2008/12/16,x,y",
                  {"123", "A B", "1899/12/30", "Tokyo 1-2-3", "", "", "2007/12/17", "2007/12/17",
                   "2008/12/16", "x", "y"}}));

TEST(JoinMasterLine, IsTheInverseOfSplit) {
    const Fields cases[] = {{"a"}, {""}, {"a", "", "b"}, {kYamada + " " + kTaro, "x y", ""}};
    for (const Fields& f : cases)
        EXPECT_EQ(SplitMasterLine(JoinMasterLine(f)), f);
    EXPECT_EQ(JoinMasterLine({"a", "", "b"}), "a,,b");
    // No fields and one empty field share the text "", which splits into one empty field. The
    // empty list therefore has no way back and is left out of the cases above.
    EXPECT_EQ(JoinMasterLine({}), "");
}

using MasterFileTest = homeplan::test::TempFolderTest;

TEST_F(MasterFileTest, ReadsLinesInFileOrder) {
    // A break ends a line and does not start another: "a\r\nb\r\n" is two lines, not three, and an
    // empty file has none.
    struct Case {
        std::string text;
        Fields lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},             // no break after the last line
        {"a\nb\n", {"a", "b"}},             // bare LF
        {"a\r\n\r\nb\r\n", {"a", "", "b"}}, // an empty line is an entry
        {kSo + "," + kYamada + "\r\n", {kSo + "," + kYamada}},
    };
    for (const Case& c : cases) {
        Write("m.txt", c.text);
        EXPECT_EQ(ReadMasterFile(Path("m.txt")), c.lines) << c.text;
    }
}

TEST_F(MasterFileTest, MissingFileGivesNoLines) {
    EXPECT_TRUE(ReadMasterFile(Path("none.txt")).empty());
}

// Unlike a missing file, something that is there but cannot be read must throw; otherwise it would
// look like a master without entries.
TEST_F(MasterFileTest, AFolderInPlaceOfTheFileCannotBeRead) {
    std::filesystem::create_directory(Path("m.txt"));
    EXPECT_THROW(ReadMasterFile(Path("m.txt")), CoreError);
}

TEST_F(MasterFileTest, FileTextEndsEveryLineWithCrLf) {
    EXPECT_EQ(MasterFileText({}), "");
    // One empty line still gets its break, which keeps it apart from a list with no lines.
    EXPECT_EQ(MasterFileText({""}), "\r\n");
    EXPECT_EQ(MasterFileText({"a,b", "", "c"}), "a,b\r\n\r\nc\r\n");
    const Fields lines{"x", kSo, "y,,z"};
    WriteFileAtomically(Path("m.txt"), MasterFileText(lines));
    EXPECT_EQ(ReadMasterFile(Path("m.txt")), lines);
}

// Every master and settings file bounds its lines: a line longer than 8 MB
// is refused, naming the file and the line, before more of it is read; a
// line of exactly 8 MB is read.
TEST_F(MasterFileTest, LinesLongerThanTheBoundAreRefusedByFileAndLine) {
    const std::string longLine(kMaxTextLine + 1, 'x');
    struct Case {
        const char* file;
        std::function<void(const std::string&)> read;
    } cases[] = {
        {"Riyou.txt", [](const std::string& p) { ReadClientFile(p); }},
        {"Jisya.txt", [](const std::string& p) { ReadAuthorFile(p); }},
        {"Jigyosyo.txt", [](const std::string& p) { ReadOfficeFile(p); }},
        {"Service.txt", [](const std::string& p) { ReadMasterFile(p); }},
        {"Bunrei.txt", [](const std::string& p) { ReadPhraseFile(p); }},
        {"Conf.txt",
         [](const std::string& p) {
             AppSettingsData s;
             ReadConfFile(p, s);
         }},
        {"Option.txt", [](const std::string& p) { ReadPrefsFile(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The long line is the third of four, so the message has to count lines from 1.
        Write(c.file, "1\r\n2\r\n" + longLine + "\r\n4\r\n");
        try {
            c.read(Path(c.file));
            ADD_FAILURE() << "read";
        } catch (const CoreError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find(c.file), std::string::npos) << m;
            EXPECT_NE(m.find("3 行目が長すぎます"), std::string::npos) << m;
        }
    }
    // The middle line has exactly kMaxTextLine bytes before its CR LF, so the break must not count
    // towards the bound.
    Write("Riyou.txt", "a\n" + std::string(kMaxTextLine, 'y') + "\r\nb");
    const std::vector<std::string> lines = ReadMasterFile(Path("Riyou.txt"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].size(), kMaxTextLine);
}

} // namespace
} // namespace homeplan
