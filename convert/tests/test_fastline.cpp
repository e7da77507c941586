// The quick way for canonical lines against the exact rule: the same bytes
// for every line it takes, and it takes the lines the join rule writes.
#include "convert/FastLine.h"
#include "convert/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using namespace dataconv;
using namespace dataconv::test;

namespace {

// The exact rule's line with its break, or "" when the line gives none.
std::string Exactly(const std::string& line) {
    FieldList fields;
    std::vector<char> room;
    const LineOutcome o = ConvertLineExactly(line, fields, room);
    return o.kind == LineOutcome::Kind::Converted ? std::string(o.text) + "\r\n" : "";
}

// The quick way's line, or nullopt when it leaves the line to the exact rule.
std::optional<std::string> Quickly(const std::string& line) {
    std::vector<char> room(FastLineBound(line.size()));
    const char* end = ConvertCanonicalLine(line, room.data());
    if (!end) return std::nullopt;
    return std::string(static_cast<const char*>(room.data()), end);
}

std::string Line(const std::vector<std::string>& values) {
    return JoinCommaText(values);
}

std::vector<std::string> OldValues() {
    return OldRecord().values;
}

TEST(DataconvFastLine, ClassifiesBlocksAsTheBytewayDoes) {
    std::mt19937 rng(7);
    const unsigned char interesting[] = {0,    1,    ' ',  ',',  '"',  '\\', 0x1F, 0x20,
                                         0x21, 0x3F, 0x40, 0x7E, 0x7F, 0x80, 0x81, 0x9F,
                                         0xA0, 0xA1, 0xDF, 0xE0, 0xFC, 0xFD, 0xFF, 'a'};
    unsigned char block[64];
    for (int round = 0; round < 2000; ++round) {
        for (unsigned char& b : block)
            b = rng() % 2 ? interesting[rng() % sizeof interesting]
                          : static_cast<unsigned char>(rng());
        const BlockMasks v = ClassifyBlock(block), s = ClassifyBlockScalar(block);
        ASSERT_EQ(v.comma, s.comma);
        ASSERT_EQ(v.quote, s.quote);
        ASSERT_EQ(v.blank, s.blank);
        ASSERT_EQ(v.high, s.high);
        ASSERT_EQ(v.lead, s.lead);
        ASSERT_EQ(v.trail, s.trail);
        ASSERT_EQ(v.badFirst, s.badFirst);
    }
}

TEST(DataconvFastLine, TakesCanonicalLinesAndLeavesTheOthers) {
    const std::string kanji = kYamada + kHyo + kSo + kTaro; // 0x5C second bytes among them
    struct Case {
        const char* label;
        std::string line;
        bool taken;
    };
    auto with = [](std::size_t i, const std::string& v) {
        auto values = OldValues();
        values[i] = v;
        return Line(values);
    };
    auto raw = [](std::size_t i, const std::string& bytes) { // value i written as given
        auto values = OldValues();
        std::string line;
        for (std::size_t k = 0; k < values.size(); ++k)
            line += (k ? "," : "") + (k == i ? bytes : values[k]);
        return line;
    };
    std::vector<std::string> v927(kNewFieldCount, "x"), v928(kNewFieldCount + 1, "x");
    auto v420 = OldValues();
    v420.pop_back();
    auto filled = OldValues();
    for (int k = 0; k < kWeekCells; ++k)
        filled[61 + 2 * k] = k % 3 ? "1" : "0";
    const Case cases[] = {
        {"plain record", Line(OldValues()), true},
        {"fill flags", Line(filled), true},
        {"Japanese values", with(0, kanji), true},
        {"quoted blank", with(12, kanji + " " + kanji), true},
        {"quoted comma", with(30, "a,b"), true},
        {"doubled quotes", with(62, "he said \"yes\""), true},
        {"only a quote", with(420, "\""), true},
        {"empty values", with(5, ""), true},
        {"wide space", with(7, kWideSpace), true},
        {"928 values", Line(v928), true},
        {"half-width katakana", with(3, "\xB1\xB2\xDF"), true},
        {"quotes not needed", raw(4, "\"plain\""), false},
        {"empty quotes", raw(4, "\"\""), false},
        {"blank before a value", raw(4, " v4"), false},
        {"blank after a value", raw(4, "v4 "), false},
        {"tab between values", raw(4, "v4\tx"), false},
        {"quote inside a plain value", raw(4, "a\"b"), false},
        {"text after a closing quote", raw(4, "\"a b\"c"), false},
        {"quote never closed", raw(420, "\"a b"), false},
        {"byte FF", with(2, "a\xFF"), false},
        {"byte 80 first", with(2, "\x80"), false},
        {"byte A0 first", with(2, "\xA0"), false},
        {"lead byte at the end", raw(420, "x\x82"), false},
        {"lead byte before a comma", raw(9, "x\x82"), false},
        {"trail byte 7F", with(9, "\x82\x7F"), false},
        {"420 values", Line(v420), false},
        {"927 values", Line(v927), false},
        {"empty line", "", false},
        {"blanks only", "  \t ", false},
    };
    for (const Case& c : cases) {
        const auto quick = Quickly(c.line);
        EXPECT_EQ(quick.has_value(), c.taken) << c.label;
        if (quick) {
            EXPECT_EQ(*quick, Exactly(c.line)) << c.label;
        }
    }
}

// Lines of random values from pieces that matter (blanks, commas, quotes,
// double-byte characters, bad bytes), some joined by the rule and some
// spoiled, so that quotes and characters straddle the 64-byte blocks.
TEST(DataconvFastLine, RandomLinesGiveTheExactBytes) {
    std::mt19937 rng(20240401);
    const std::vector<std::string> pieces = {"a",        "12",   " ", ",",     "\"",  "\"\"",
                                             "\t",       kHyo,   kSo, kYamada, "\\",  "1",
                                             kWideSpace, "\xB1", "",  "0",     "xyz", "\x82\xA0"};
    // Bytes that spoil a line: not code page 932, or not where the join rule puts them.
    const std::vector<std::string> spoilers = {"\x82", "\xFF", "\x80", " ",
                                               "\"",   "\t",   ",\"",  "\x82,"};
    int taken = 0, canonical = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> values = OldValues();
        values.resize(kOldFieldCount + (rng() % 4 == 0 ? rng() % 3 : 0));
        for (std::string& v : values) {
            if (rng() % 3) continue;
            v.clear();
            for (int n = static_cast<int>(rng() % 6); n > 0; --n)
                v += pieces[rng() % pieces.size()];
        }
        std::string line = Line(values);
        const bool spoil = rng() % 3 == 0;
        for (int n = spoil ? 1 + static_cast<int>(rng() % 3) : 0; n > 0; --n)
            line.insert(rng() % line.size(), spoilers[rng() % spoilers.size()]);
        const auto quick = Quickly(line);
        const std::string exact = Exactly(line);
        if (quick) {
            ++taken;
            ASSERT_EQ(*quick, exact) << "round " << round;
        }
        // What the join rule writes, in valid bytes, is always taken.
        if (!spoil && !exact.empty()) {
            ++canonical;
            EXPECT_TRUE(quick.has_value()) << "round " << round << ": " << line.substr(0, 200);
        }
    }
    EXPECT_GT(canonical, 100);
    EXPECT_GT(taken, canonical / 2);
}

// Files of mixed lines come out as the exact rule writes them line by line.
TEST(DataconvFastLine, FileOutputIsTheExactRulesOutput) {
    TempDir dir;
    std::mt19937 rng(3);
    std::string input, expected;
    for (int i = 0; i < 300; ++i) {
        auto values = OldValues();
        values[12] = std::string(rng() % 200, 'x') + (i % 2 ? " " + kHyo : kSo);
        values[61 + 2 * (i % kWeekCells)] = "1";
        std::string line = Line(values);
        if (i % 5 == 0) line.insert(line.find(','), " "); // not canonical
        if (i % 7 == 0) line = "\"" + values[0] + "\"" + line.substr(line.find(','));
        input += line + (i % 3 ? "\r\n" : "\n");
        expected += Exactly(line);
    }
    WriteBytes(dir.file("in.csv"), input);
    const ConvertResult r = ConvertFile(dir.file("in.csv"), dir.file("out.csv"), false);
    ASSERT_TRUE(r.ok()) << DescribeResult(r, "in", "out");
    EXPECT_EQ(ReadBytes(dir.file("out.csv")), expected);
}

} // namespace
