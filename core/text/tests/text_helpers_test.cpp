#include "core/text/Sjis.h"
#include "core/text/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace homeplan;

namespace {
const std::string kShin = "\x90\x5C"; // 申
const std::string kHyo = "\x95\x5C";  // 表
} // namespace

TEST(EscapeBreaks, FoldsAndUnfolds) {
    EXPECT_EQ(EscapeBreaks("ab\r\ncd"), "ab\\cd");
    EXPECT_EQ(EscapeBreaks("ab\ncd"), "abcd");
    EXPECT_EQ(EscapeBreaks("ab\r\n"), "ab\\");
    EXPECT_EQ(UnescapeBreaks("ab\\cd"), "ab\r\ncd");
    EXPECT_EQ(UnescapeBreaks(""), "");
    const std::string shinseichu = kShin + "\x90\xBF\x92\x86"; // 申請中
    EXPECT_EQ(UnescapeBreaks(shinseichu), shinseichu);
    const std::string text = kHyo + "\r\n" + kShin + "x\r\n\r\n";
    EXPECT_EQ(UnescapeBreaks(EscapeBreaks(text)), text);
}

TEST(CutBytes, NeverHalvesADoubleByteCharacter) {
    const std::string s = "ab" + kHyo + kShin; // 6 bytes
    EXPECT_EQ(CutBytes(s, 12), s);
    EXPECT_EQ(CutBytes(s, 6), s);
    EXPECT_EQ(CutBytes(s, 5), "ab" + kHyo);
    EXPECT_EQ(CutBytes(s, 3), "ab");
    EXPECT_EQ(CutBytes(s, 0), "");
}

TEST(TrimBlanks, BlanksTabsAndIdeographicSpacesAtTheEndsOnly) {
    const std::string wide = "\x81\x40"; // 全角空白
    struct Case {
        std::string in, want;
    } cases[] = {
        {" a b\t", "a b"},
        {wide + "a" + wide + " ", "a"},
        {"\t" + wide + "\t", ""},
        {"", ""},
        // 81 40 at the end is the second byte of 0x8881 and "@": no blank.
        {"\x88\x81\x40", "\x88\x81\x40"},
        {kHyo + wide, kHyo},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimBlanks(c.in), c.want) << c.in;
}

TEST(HalfWidthDigits, FoldsOnlyDigits) {
    // "１２ａ" and a 表 whose second byte is a backslash stay whole.
    EXPECT_EQ(HalfWidthDigits("\x82\x50\x82\x51\x82\x81" + kHyo), "12\x82\x81" + kHyo);
    EXPECT_EQ(FindWhole(kHyo + "\\a", "\\a"), 2u);
    EXPECT_EQ(FindWhole(kHyo + "a", "\\a"), std::string::npos); // 5C of 表 is no backslash
    EXPECT_EQ(FindWhole("abc", ""), std::string::npos);
}
