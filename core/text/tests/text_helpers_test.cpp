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

// The unfolding finds its breaks 64 bytes at a time, from the runs of lead
// bytes before each 0x5C; a walk by characters from the start is the plain
// reading it must agree with. Texts of the bytes that make the cases (lead
// bytes of both ranges, 0x5C, bytes that only trail or stand alone), and
// runs of lead bytes of every length up to past two blocks, ending at every
// place of a block.
TEST(EscapeBreaks, UnfoldingAgreesWithAWalkByCharacters) {
    auto walk = [](std::string_view text) {
        std::string out;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t len = CharLength(text, i);
            if (len == 1 && text[i] == '\\')
                out += "\r\n";
            else
                out.append(text.substr(i, len));
            i += len;
        }
        return out;
    };
    const char bytes[] = {'\\',   'a',    '\x40', '\x81', '\x9F', '\xE0',
                          '\xFC', '\x80', '\xA0', '\xDF', '\xFD'};
    std::uint32_t seed = 1;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (std::uint32_t len = next() % 200; len > 0; --len)
            text += bytes[next() % sizeof bytes];
        ASSERT_EQ(UnescapeBreaks(text), walk(text)) << n;
    }
    for (std::size_t before = 0; before < 64; ++before)
        for (std::size_t run = 0; run <= 140; ++run) {
            const std::string text = std::string(before, 'a') + std::string(run, '\x95') + "\\" +
                                     std::string(run % 7, '\xE0') + "\\x\\";
            ASSERT_EQ(UnescapeBreaks(text), walk(text)) << before << " " << run;
        }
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
