// The code page 932 table as this system's converter gives it, through the
// program's own rules (gui/widgets/Cp932.h). The same test runs in the Linux
// build (iconv) and the Windows build (MultiByteToWideChar under Wine): the
// Linux run writes the whole table to a file, the Windows run compares its
// table with it, so both backends are proven to agree on every code.
#include "gui/widgets/Cp932.h"

#include "core/text/Sjis.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace homeplan;

namespace {

std::string Hex(unsigned v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", width, v);
    return buf;
}

std::string HexBytes(const std::string& b) {
    std::string s;
    for (unsigned char c : b)
        s += Hex(c, 2);
    return s;
}

char32_t DecodeCode(unsigned code) {
    unsigned char b[2] = {static_cast<unsigned char>(code >> 8),
                          static_cast<unsigned char>(code & 0xFF)};
    char32_t u = 0;
    if (code < 0x100) {
        EXPECT_EQ(cp932::DecodeChar(b + 1, 1, u), 1u);
    } else {
        EXPECT_EQ(cp932::DecodeChar(b, 2, u), 2u);
    }
    return u;
}

// Every code: the 256 single bytes, then every lead byte with every second
// byte ("D code char", "-" for no character), then every character of the
// Basic Multilingual Plane and a few beyond that the conversion takes ("E char
// bytes").
std::vector<std::string> WholeTable() {
    std::vector<std::string> lines;
    for (unsigned b = 0; b < 0x100; ++b) {
        if (IsLeadByte(static_cast<unsigned char>(b))) continue;
        const char32_t u = DecodeCode(b);
        lines.push_back("D " + Hex(b, 2) + " " + (u == 0xFFFD ? "-" : Hex(u, 4)));
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0; trail < 0x100; ++trail) {
            const char32_t u = DecodeCode(lead << 8 | trail);
            lines.push_back("D " + Hex(lead << 8 | trail, 4) + " " +
                            (u == 0xFFFD ? "-" : Hex(u, 4)));
        }
    }
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        std::string bytes;
        if (cp932::EncodeChar(c, bytes)) lines.push_back("E " + Hex(c, 6) + " " + HexBytes(bytes));
    }
    for (char32_t c : {char32_t(0x20BB7), char32_t(0x1F600), char32_t(0x10FFFF)}) {
        std::string bytes;
        if (cp932::EncodeChar(c, bytes)) lines.push_back("E " + Hex(c, 6) + " " + HexBytes(bytes));
    }
    return lines;
}

} // namespace

// Points of every region of the table, as Windows maps them.
TEST(Cp932Table, EveryRegionDecodesAsWindowsDoes) {
    struct Case {
        unsigned code;
        char32_t want; // U+FFFD: no character
        const char* region;
    } cases[] = {
        {0x5C, 0x5C, "ASCII: 5C is the backslash"},
        {0x7E, 0x7E, "ASCII: 7E is the tilde"},
        {0xA1, 0xFF61, "half-width katakana"},
        {0xDF, 0xFF9F, "half-width katakana"},
        {0x80, 0xFFFD, "single byte without a character"},
        {0xA0, 0xFFFD, "single byte without a character"},
        {0xFD, 0xFFFD, "single byte without a character"},
        {0x8140, 0x3000, "JIS X 0208 row 1"},
        {0x815C, 0x2015, "JIS X 0208 row 1: horizontal bar"},
        {0x815F, 0xFF3C, "JIS X 0208 row 1: full-width backslash"},
        {0x8160, 0xFF5E, "JIS X 0208 row 1: full-width tilde"},
        {0x8161, 0x2225, "JIS X 0208 row 1: parallel"},
        {0x817C, 0xFF0D, "JIS X 0208 row 1: full-width minus"},
        {0x8191, 0xFFE0, "JIS X 0208 row 1: cent"},
        {0x8192, 0xFFE1, "JIS X 0208 row 1: pound"},
        {0x81CA, 0xFFE2, "JIS X 0208 row 2: not sign"},
        {0x81AD, 0xFFFD, "JIS X 0208 row 2: unassigned"},
        {0x889F, 0x4E9C, "JIS X 0208 level 1 kanji"},
        {0x989F, 0x5F0C, "JIS X 0208 level 2 kanji"},
        {0xEAA4, 0x7199, "JIS X 0208 last character"},
        {0x8740, 0x2460, "NEC row 13: circled one"},
        {0x8754, 0x2160, "NEC row 13: Roman numeral one"},
        {0x8790, 0x2252, "NEC row 13: same as a JIS character"},
        {0x879C, 0x222A, "NEC row 13: same as a JIS character"},
        {0xED40, 0x7E8A, "NEC-selected IBM extension"},
        {0xEEEF, 0x2170, "NEC-selected IBM extension: small Roman one"},
        {0xEEF9, 0xFFE2, "NEC-selected IBM extension: not sign"},
        {0xFA40, 0x2170, "IBM extension: small Roman one"},
        {0xFA54, 0xFFE2, "IBM extension: not sign"},
        {0xFA5C, 0x7E8A, "IBM extension"},
        {0xFC4B, 0x9ED1, "IBM extension: last character"},
        {0xF040, 0xE000, "user-defined: first"},
        {0xF9FC, 0xE757, "user-defined: last"},
        {0x8540, 0xFFFD, "unassigned row"},
        {0xEB40, 0xFFFD, "unassigned row"},
        {0x817F, 0xFFFD, "7F is no second byte"},
        {0x8130, 0xFFFD, "30 is no second byte"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeCode(c.code), c.want) << std::hex << c.code << " " << c.region;
}

// Characters with several codes (NEC row 13, the two IBM extensions) encode
// to the one code Windows writes; JIS-style code points of input methods
// encode to the code page 932 character.
TEST(Cp932Table, CharactersWithSeveralCodesEncodeAsWindowsDoes) {
    struct Case {
        char32_t c;
        const char* want; // hex bytes; "" when code page 932 has none
    } cases[] = {
        {0x00AC, "81CA"}, {0xFFE2, "81CA"}, {0x2252, "81E0"}, {0x2235, "81E6"}, {0x2160, "8754"},
        {0x2170, "FA40"}, {0x7E8A, "FA5C"}, {0x2116, "8782"}, {0x301C, "8160"}, {0xFF5E, "8160"},
        {0x2016, "8161"}, {0x2212, "817C"}, {0x00A2, "8191"}, {0x00A3, "8192"}, {0x2014, "815C"},
        {0x00A5, "5C"},   {0xE000, "F040"}, {0xE757, "F9FC"}, {0xFF61, "A1"},   {0x20BB7, ""},
        {0x00E9, ""},     {0xD800, ""},     {0x203E, ""},     {0x0080, ""},     {0xF8F0, ""},
        {0xF8F3, ""},
    };
    for (const Case& c : cases) {
        std::string bytes;
        const bool ok = cp932::EncodeChar(c.c, bytes);
        EXPECT_EQ(ok, *c.want != '\0') << std::hex << unsigned(c.c);
        EXPECT_EQ(HexBytes(bytes), c.want) << std::hex << unsigned(c.c);
    }
}

// Every code that decodes encodes back to a code of the same character.
TEST(Cp932Table, EveryCharacterRoundTrips) {
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const char32_t u = DecodeCode(lead << 8 | trail);
            if (u == 0xFFFD) continue;
            std::string bytes;
            ASSERT_TRUE(cp932::EncodeChar(u, bytes)) << std::hex << (lead << 8 | trail);
            ASSERT_EQ(cp932::Decode(bytes), std::u32string(1, u))
                << std::hex << (lead << 8 | trail);
        }
    }
}

// The whole table agrees with the other system's: the Linux build writes it,
// the Windows build reads it and names every code that differs.
TEST(Cp932Table, WholeTableIsTheSameOnLinuxAndWindows) {
    const std::vector<std::string> mine = WholeTable();
    EXPECT_GT(mine.size(), 20000u); // 15556 codes and about 9300 characters
    if (const char* out = std::getenv("HOMEPLAN_CP932_TABLE_OUT")) {
        std::ofstream f(out, std::ios::binary | std::ios::trunc);
        for (const std::string& l : mine)
            f << l << '\n';
        ASSERT_TRUE(f.good()) << out;
    }
    const char* ref = std::getenv("HOMEPLAN_CP932_REFERENCE");
    if (!ref)
        GTEST_SKIP() << "no table of the other system to compare with "
                        "(the Windows build compares with the Linux build's)";
    std::ifstream f(ref, std::ios::binary);
    ASSERT_TRUE(f) << "cannot read " << ref << " (run the Linux build's tests first)";
    std::vector<std::string> theirs;
    for (std::string l; std::getline(f, l);)
        theirs.push_back(l);
    // Both lists are sorted the same way: walk them side by side.
    std::size_t i = 0, j = 0, differences = 0;
    std::ostringstream shown;
    while (i < mine.size() || j < theirs.size()) {
        const std::string a = i < mine.size() ? mine[i] : "~";
        const std::string b = j < theirs.size() ? theirs[j] : "~";
        if (a == b) {
            ++i, ++j;
            continue;
        }
        const std::string keyA = a.substr(0, a.rfind(' ')), keyB = b.substr(0, b.rfind(' '));
        if (++differences <= 40)
            shown << "  here: " << (keyA <= keyB ? a : "(none)")
                  << "   other: " << (keyB <= keyA ? b : "(none)") << "\n";
        if (keyA == keyB)
            ++i, ++j;
        else if (keyA < keyB)
            ++i;
        else
            ++j;
    }
    EXPECT_EQ(differences, 0u) << "codes that differ from " << ref << ":\n" << shown.str();
}
