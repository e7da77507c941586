/*
 * Checks the conversion of dates to Japanese era text, the folding of line breaks into backslashes
 * and the cutting of double-byte text to a byte limit. Expected text is built from Shift-JIS byte
 * escapes, so it does not depend on how the compiler reads the source's encoding. The tests share
 * only constants and can run in any order.
 */
#include "core/CoreError.h"
#include "core/Sjis.h"
#include "core/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace homeplan;

namespace {
// The second byte here and in kHyo is 0x5C, the same as an ASCII backslash, so a bytewise search
// would mistake half a character for a folded break.
const std::string kShin = "\x90\x5C"; // 申
const std::string kHyo = "\x95\x5C";  // 表
const std::string kHeisei = "\x95\xBD\x90\xAC";
const std::string kReiwa = "\x97\xDF\x98\x61";
const std::string kShowa = "\x8F\xBA\x98\x61";
const std::string kTaisho = "\x91\xE5\x90\xB3";
const std::string kMeiji = "\x96\xBE\x8E\xA1";
const std::string kNen = "\x94\x4E", kGatsu = "\x8C\x8E", kNichi = "\x93\xFA";
// The year is passed as text because an era's first year is written with a character (\x8C\xB3),
// not the digit 1.
std::string Era(const std::string& era, const char* yy, const char* m, const char* d) {
    return era + yy + kNen + m + kGatsu + d + kNichi;
}
} // namespace

// Rows pair the last day of an era with the first day of the next: 2019/04/30 is year 31 (2019 -
// 1988), and the day after starts year one. Zero padding is dropped and a time after the date is
// ignored.
TEST(ToEraDate, Table) {
    struct Case {
        const char* in;
        std::string want;
    } cases[] = {
        {"2007/12/17", Era(kHeisei, "19", "12", "17")},
        {"2007/1/7", Era(kHeisei, "19", "1", "7")},
        {"2019/04/30", Era(kHeisei, "31", "4", "30")},
        {"2019/05/01", Era(kReiwa, "\x8C\xB3", "5", "1")},
        {"2026/12/15", Era(kReiwa, "8", "12", "15")},
        {"1989/01/07", Era(kShowa, "64", "1", "7")},
        {"1989/01/08", Era(kHeisei, "\x8C\xB3", "1", "8")},
        {"1926/12/25", Era(kShowa, "\x8C\xB3", "12", "25")},
        {"1926/12/24", Era(kTaisho, "15", "12", "24")},
        {"1912/07/30", Era(kTaisho, "\x8C\xB3", "7", "30")},
        {"1912/07/29", Era(kMeiji, "45", "7", "29")},
        {"2000/02/29", Era(kHeisei, "12", "2", "29")},
        {"2007/12/17 10:30:00", Era(kHeisei, "19", "12", "17")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToEraDate(c.in), c.want) << c.in;
}

// Unlike the long form, the first year is the digit 1 here.
TEST(ToShortEraDate, LetterYearMonthDay) {
    const struct {
        DateParts d;
        const char* want;
    } cases[] = {{{2026, 12, 1}, "R8.12.1"},  {{2019, 5, 1}, "R1.5.1"},
                 {{2019, 4, 30}, "H31.4.30"}, {{1989, 1, 7}, "S64.1.7"},
                 {{1912, 7, 30}, "T1.7.30"},  {{1912, 7, 29}, "M45.7.29"}};
    for (const auto& c : cases)
        EXPECT_EQ(ToShortEraDate(c.d), c.want) << c.want;
    EXPECT_THROW(ToShortEraDate({1867, 12, 31}), CoreError);
}

TEST(ToEraDate, RejectsWhatIsNotADate) {
    // 1900 was no leap year, while 2000/02/29 is accepted above. One-digit months pass, but three
    // digits do not.
    for (const char* bad : {"", "abc", "2007/13/01", "2007/02/30", "1900/02/29", "07/12/17",
                            "2007-12-17", "2007/12/", "2007/12/1x", "2007/012/01"}) {
        EXPECT_THROW(ToEraDate(bad), CoreError) << bad;
    }
}

TEST(EraName, FollowsTheTableAcrossEachBoundary) {
    struct Case {
        DateParts date;
        std::string want;
    } cases[] = {
        {{2019, 4, 30}, kHeisei}, {{2019, 5, 1}, kReiwa},  {{2026, 12, 16}, kReiwa},
        {{1989, 1, 7}, kShowa},   {{1989, 1, 8}, kHeisei}, {{1926, 12, 24}, kTaisho},
        {{1926, 12, 25}, kShowa}, {{1912, 7, 29}, kMeiji}, {{1912, 7, 30}, kTaisho},
        {{1868, 1, 1}, kMeiji},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EraName(c.date), c.want) << FormatShortDate(c.date);
    // One day before the earliest accepted date in the table.
    EXPECT_THROW(EraName({1867, 12, 31}), CoreError);
}

TEST(EscapeBreaks, FoldsAndUnfolds) {
    EXPECT_EQ(EscapeBreaks("ab\r\ncd"), "ab\\cd");
    // A lone line feed is dropped, so unfolding cannot bring it back.
    EXPECT_EQ(EscapeBreaks("ab\ncd"), "abcd");
    EXPECT_EQ(EscapeBreaks("ab\r\n"), "ab\\");
    EXPECT_EQ(UnescapeBreaks("ab\\cd"), "ab\r\ncd");
    EXPECT_EQ(UnescapeBreaks(""), "");
    const std::string shinseichu = kShin + "\x90\xBF\x92\x86"; // 申請中
    EXPECT_EQ(UnescapeBreaks(shinseichu), shinseichu);
    // The round trip holds because each break is a full CR LF pair; both trail bytes of 0x5C must
    // survive it.
    const std::string text = kHyo + "\r\n" + kShin + "x\r\n\r\n";
    EXPECT_EQ(UnescapeBreaks(EscapeBreaks(text)), text);
}

TEST(CutBytes, NeverHalvesADoubleByteCharacter) {
    const std::string s = "ab" + kHyo + kShin; // 6 bytes
    EXPECT_EQ(CutBytes(s, 12), s);
    EXPECT_EQ(CutBytes(s, 6), s);
    // Byte five is the first half of kShin, so the cut falls back to four bytes.
    EXPECT_EQ(CutBytes(s, 5), "ab" + kHyo);
    EXPECT_EQ(CutBytes(s, 3), "ab");
    EXPECT_EQ(CutBytes(s, 0), "");
}
