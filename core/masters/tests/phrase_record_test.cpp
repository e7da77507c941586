// The phrase file: texts that the comma text and the folded breaks must keep
// apart, the line as stored, and the starter set that ships with the program.
#include "core/masters/PhraseRecord.h"
#include "core/platform/CoreError.h"
#include "core/platform/SafeFile.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace homeplan {
namespace {

// Code page 932 bytes used below.
const std::string kSo = "\x83\x5c";                 // ソ (second byte 0x5C)
const std::string kHyou = "\x95\x5c";               // 表 (second byte 0x5C)
const std::string kIdeoSpace = "\x81\x40";          // full-width space
const std::string kFullYen = "\x81\x8f";            // ￥
const std::string kIntentions = "\x88\xD3\x8C\xFC"; // 意向
const std::string kFrequency = "\x95\x70\x93\x78";  // 頻度

using PhraseFileTest = homeplan::test::TempFolderTest;

struct RoundTrip {
    const char* what;
    std::string text;     // as a memo gives it, breaks as CR LF
    std::string readBack; // what comes back
};

// Whatever bytes come in, the folded line holds no CR and no LF.
TEST(PhraseFold, NoBreakSurvivesFolding) {
    std::srand(23);
    const char pool[] = {'\r', '\n', '\\', 'a', '\x81', '\x83', '\xE4', '\xFC', '\x40', '\x5C'};
    for (int round = 0; round < 20000; ++round) {
        std::string text(static_cast<std::size_t>(std::rand() % 12), ' ');
        for (char& c : text)
            c = std::rand() % 3 == 0 ? static_cast<char>(std::rand() % 256)
                                     : pool[std::rand() % sizeof pool];
        const std::string folded = FoldPhraseText(text);
        ASSERT_EQ(folded.find_first_of("\r\n"), std::string::npos)
            << ::testing::PrintToString(text);
    }
}

TEST_F(PhraseFileTest, TextsSurviveTheFile) {
    const std::vector<RoundTrip> cases{
        {"commas", "a,b,,c", "a,b,,c"},
        {"quotes", "say \"yes\" \"\"", "say \"yes\" \"\""},
        {"blanks inside and around", "  two  blanks " + kIdeoSpace, "  two  blanks " + kIdeoSpace},
        {"line breaks", "first\r\nsecond\r\n\r\nfourth", "first\r\nsecond\r\n\r\nfourth"},
        {"lone LF and CR count as breaks", "a\nb\rc", "a\r\nb\r\nc"},
        {"second byte 0x5C before a break and at the end", kSo + "\r\n" + kHyou + "," + kSo,
         kSo + "\r\n" + kHyou + "," + kSo},
        {"a single-byte backslash cannot come back as a break", "100\\ C:\\x",
         "100" + kFullYen + " C:" + kFullYen + "x"},
        {"break at both ends", "\r\nmid\r\n", "\r\nmid\r\n"},
        // A lead byte with a break for its second byte is no character: the
        // break stays a break, the stray byte a "?".
        {"lead byte before LF", "a\xE4\nr\\c", "a?\r\nr" + kFullYen + "c"},
        {"lead byte before CR LF", "\x83\r\nx", "?\r\nx"},
        {"lead byte before a lone CR", "x\x95\r", "x?\r\n"},
    };
    const std::string path = Path("Bunrei.txt");
    for (const RoundTrip& c : cases)
        AppendPhraseToFile(path, {kIntentions, c.text});
    AppendPhraseToFile(path, {kFrequency, "last"});

    const std::vector<Phrase> back = ReadPhraseFile(path);
    ASSERT_EQ(back.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(back[i].category, kIntentions) << cases[i].what;
        EXPECT_EQ(back[i].text, cases[i].readBack) << cases[i].what;
    }
    EXPECT_EQ(back.back(), (Phrase{kFrequency, "last"}));

    // One phrase a line, each ending in CR LF.
    const std::string bytes = ReadWholeFile(path);
    std::size_t lines = 0;
    for (std::size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2))
        ++lines;
    EXPECT_EQ(lines, cases.size() + 1);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
}

TEST_F(PhraseFileTest, LineAsStored) {
    EXPECT_EQ(PhraseLine({kIntentions, "a b\r\nc,d"}), kIntentions + ",\"a b\\c,d\"");
    EXPECT_EQ(PhraseLine({kFrequency, kSo + "\r\n"}), kFrequency + "," + kSo + "\\");
    // Lines written elsewhere: unquoted text, a short line, an empty text.
    EXPECT_EQ(ParsePhraseLine(kFrequency + "," + kSo + "\\x"), (Phrase{kFrequency, kSo + "\r\nx"}));
    EXPECT_EQ(ParsePhraseLine(kFrequency), (Phrase{kFrequency, ""}));
    EXPECT_EQ(ParsePhraseLine(kFrequency + ","), (Phrase{kFrequency, ""}));
}

TEST_F(PhraseFileTest, MissingEmptyAndUnreadableFiles) {
    EXPECT_TRUE(ReadPhraseFile(Path("none.txt")).empty());
    // Adding to a file that is not there makes it.
    AppendPhraseToFile(Path("new.txt"), {kFrequency, "x"});
    EXPECT_EQ(ReadWholeFile(Path("new.txt")), kFrequency + ",x\r\n");
    // Empty lines are no phrases.
    std::filesystem::create_directory(dir_ / "sub");
    {
        const std::string p = Path("gaps.txt");
        AppendPhraseToFile(p, {kFrequency, "x"});
        const std::string withGaps = "\r\n" + ReadWholeFile(p) + "\r\n  \r\n";
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(withGaps.data(), 1, withGaps.size(), f);
        std::fclose(f);
        EXPECT_EQ(ReadPhraseFile(p), (std::vector<Phrase>{{kFrequency, "x"}}));
    }
    EXPECT_THROW(ReadPhraseFile(Path("sub")), CoreError);
    EXPECT_THROW(AppendPhraseToFile(Path("sub"), {kFrequency, "x"}), CoreError);
}

TEST(PhraseStarterSet, EveryCategoryHasPhrasesAndEveryLineIsKnown) {
    const char* source = std::getenv("HOMEPLAN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string path = (std::filesystem::path(source) / "demo" / "Bunrei.txt").string();
    const std::string bytes = ReadWholeFile(path);
    const std::vector<Phrase> phrases = ReadPhraseFile(path);
    std::set<std::string> seen;
    for (const Phrase& p : phrases) {
        EXPECT_TRUE(IsPhraseCategory(p.category)) << p.category;
        EXPECT_FALSE(p.text.empty());
        seen.insert(p.category);
    }
    EXPECT_EQ(seen.size(), PhraseCategories().size());
    // Written by this program's rules: reading and writing again gives the
    // same bytes.
    std::string again;
    for (const Phrase& p : phrases)
        again += PhraseLine(p) + "\r\n";
    EXPECT_EQ(again, bytes);
}

} // namespace
} // namespace homeplan
