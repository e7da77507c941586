/*
 * Tests the reading and writing of the ten-integer settings, first on texts in memory and then on
 * files in a fresh temporary folder. Expected settings are built by Values and compared as a
 * whole, so a value in the wrong place fails as well. The error tests also look at what CoreError
 * carries, and the ConfDir fixture gives each file test its own folder and removes it afterwards.
 */
#include "core/masters/ConfFile.h"
#include "core/platform/CoreError.h"
#include "core/platform/SafeFile.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace homeplan;
namespace fs = std::filesystem;

namespace {
// Fills the settings from the front; places not listed keep what a new AppSettingsData holds,
// which the short lists below expect to be 0.
AppSettingsData Values(std::initializer_list<int> v) {
    AppSettingsData s;
    int i = 0;
    for (int x : v)
        s.at(i++) = x;
    return s;
}
} // namespace

TEST(ConfFile, ParseTable) {
    // Blank lines take no place: in "  -5", blank, "7 rest of line" the 7 is the second value, and
    // the text after it is ignored. After ten values filling starts again at the first, so the
    // eleventh replaces the first.
    struct Case {
        const char* label;
        std::string text;
        AppSettingsData want;
    } cases[] = {
        {"ten values", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n",
         Values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
        {"trailing empty line is ignored",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n\r\n",
         Values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
        {"second group overwrites the first",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n16\r\n17"
         "\r\n18\r\n19\r\n20\r\n",
         Values({11, 12, 13, 14, 15, 16, 17, 18, 19, 20})},
        {"short file reads the rest as 0", "65535\r\n10789024\r\n", Values({65535, 10789024})},
        {"negative and blanks before", "  -5\r\n\r\n7 rest of line\r\n", Values({-5, 7})},
        {"no final line break", "1\r\n2", Values({1, 2})},
        {"empty file", "", Values({})},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF"
         "7\r\n8\r\n",
         Values({7, 8})},
        {"CR-only line ends", "1\r2\r3\r\r4\r", Values({1, 2, 3, 4})},
        {"LF-only line ends", "1\n2\n", Values({1, 2})},
    };
    for (const auto& c : cases) {
        // New settings for each case, so that a value left by the case before cannot hide a place
        // that was not filled.
        AppSettingsData s;
        ParseConf(c.text, s);
        EXPECT_EQ(s, c.want) << c.label;
    }
}

TEST(ConfFile, BadValueStopsReadingAndKeepsWhatWasRead) {
    // Nines, which the text does not hold, tell places never written from places set to 0. Reading
    // stores 1 and 2, stops at "abc" and does not reach the 4.
    AppSettingsData s = Values({9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    try {
        ParseConf("1\r\n2\r\nabc\r\n4\r\n", s);
        FAIL() << "no error";
    } catch (const CoreError& e) {
        EXPECT_EQ(e.value, "abc");
    }
    EXPECT_EQ(s, Values({1, 2, 9, 9, 9, 9, 9, 9, 9, 9}));
}

// A bad value is named by its line in the file (blank lines and earlier
// groups counted) and quoted to at most 40 characters, however long it is.
TEST(ConfFile, BadValueIsNamedByItsLineAndQuotedShort) {
    const std::string kanji = "\x8A\xBF"; // 漢, two bytes
    struct Case {
        std::string text;
        const char* line;
        std::string quoted;
    } cases[] = {
        {"1\r\n\r\n2\r\nabc\r\n", "4 行目", "abc"},
        {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\nx\r\n", "12 行目", "x"},
        {"1\r2\rz\r", "3 行目", "z"},
        {std::string(1 << 20, '9') + "x\r\n", "1 行目", std::string(40, '9') + "\x81\x63"},
        {"1\r\n" +
             [&] {
                 std::string w;
                 for (int i = 0; i < 50; ++i)
                     w += kanji;
                 return w;
             }(),
         "2 行目",
         [&] {
             std::string w;
             // The limit counts characters, not bytes: of 50 two-byte characters 40 stay, which is
             // 80 bytes, followed by the two-byte mark for the cut.
             for (int i = 0; i < 40; ++i)
                 w += kanji;
             return w + "\x81\x63";
         }()},
    };
    for (const Case& c : cases) {
        AppSettingsData s;
        try {
            ParseConf(c.text, s);
            // Unlike FAIL, this does not leave the function, so the remaining cases still run.
            ADD_FAILURE() << c.line;
        } catch (const CoreError& e) {
            // The line is only searched for within the message, whose other wording may change;
            // the quoted value must match exactly.
            EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
            EXPECT_EQ(e.value, c.quoted);
        }
    }
}

TEST(ConfFile, FormatWritesDefaultColoursForZero) {
    // Only the first two places have a default for 0; a 0 in the other eight is written as it is.
    // The second check shows that other values, negative ones included, pass unchanged.
    EXPECT_EQ(FormatConf(Values({})),
              "65535\r\n10789024\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    EXPECT_EQ(FormatConf(Values({255, 1, 2, 3, -4, 5, 6, 7, 8, 9})),
              "255\r\n1\r\n2\r\n3\r\n-4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n");
}

class ConfDir : public ::testing::Test {
  protected:
    void SetUp() override { dir = homeplan::test::FreshTempFolder("hp_conf"); }
    void TearDown() override {
        // Owner rights are added back first, because remove_all cannot empty a folder without
        // write permission.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(ConfDir, MissingFileIsTheFirstRun) {
    // The 1 set beforehand shows that a missing file leaves the settings alone and does not reset
    // them.
    AppSettingsData s = Values({1});
    EXPECT_FALSE(ReadConfFile((dir / "Conf.txt").string(), s));
    EXPECT_EQ(s, Values({1}));
}

TEST_F(ConfDir, WriteThenReadGivesTheSameSettings) {
    const std::string path = (dir / "Conf.txt").string();
    // The first two values must not be 0 here: FormatConf would write the default colours for
    // them, and the settings read back would differ.
    AppSettingsData s = Values({255, 10789024, 16711680, 0, 10, 20, 30, 40, -50, 60});
    WriteConfFile(path, s);
    AppSettingsData back;
    EXPECT_TRUE(ReadConfFile(path, back));
    EXPECT_EQ(back, s);
    // nothing but the file itself is left in the folder
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ConfDir, UnreadableFileIsReported) {
    // a folder in place of the file exists but cannot be read as a file
    fs::create_directories(dir / "Conf.txt");
    AppSettingsData s;
    EXPECT_THROW(ReadConfFile((dir / "Conf.txt").string(), s), CoreError);
    // a FIFO, a device and a link to one: refused at once, never read
#ifndef _WIN32 // Windows has no FIFOs; devices: safe_file_test.cpp
    fs::remove(dir / "Conf.txt");
    // Opening a FIFO that has no writer normally blocks, and /dev/zero has no end, so a reader
    // that did not check the file type first would hang this test. The link shows that the type of
    // its target counts.
    ASSERT_EQ(mkfifo((dir / "Conf.txt").c_str(), 0600), 0);
    EXPECT_THROW(ReadConfFile((dir / "Conf.txt").string(), s), CoreError);
    fs::create_symlink("/dev/zero", dir / "zero.txt");
    EXPECT_THROW(ReadConfFile((dir / "zero.txt").string(), s), CoreError);
#endif
}
