// The main program reads what dataconv writes: its own comma-text rules split
// every converted line into exactly 927 values, the ones that were converted.
#include "convert/tests/TestFiles.h"
#include "core/text/CommaText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>

using namespace dataconv::test;

namespace {

// Succeeds only if the whole text is a number that fits an int. from_chars stops at the first
// character it can't use, so "17x" parses as 17 but leaves p before the end and is refused; an
// empty text gives an error.
bool IsInt32(const std::string& s, int* value) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
    return ec == std::errc() && p == s.data() + s.size();
}

// The converted line has 927 values: the 421 old ones, 2 new ones at 16 and 17, and 3 more for
// each of the 168 cells (421 + 2 + 504). The index sums below follow from that.
TEST(DataconvHomeplan, ConvertedFileReadsBackAsPlanRecords) {
    // Two plans with awkward texts; the second fills a few cells.
    std::vector<OldRecord> plans(2);
    plans[0].values[0] = kYamada + " " + kTaro; // half-width blank in the name
    plans[0].values[6] = "\x95\xbd\x90\xac"
                         "12"
                         "\x94\x4e"; // 平成12年
    plans[0].values[12] = "a\\b \"c\", d";
    // An empty last value leaves the line ending in a comma; the reader must still count it, or
    // the plan has 926 values.
    plans[0].values[420] = "";
    plans[1].values[0] = kYamada + kWideSpace + kTaro;
    plans[1].cellText(0) = kHoumon;
    plans[1].cellFlag(0) = "1";
    plans[1].cellText(30) = "x y";
    plans[1].cellFlag(30) = "0";
    // The first character's second byte is 0x5C, a backslash, right before a comma. A reader that
    // took it for an escape would lose the comma.
    plans[1].values[419] = kSo + "," + kHyo;

    TempDir dir;
    std::string input;
    for (const auto& p : plans)
        input += p.line() + "\r\n";
    WriteBytes(dir.file("plan.csv"), input);
    const auto r = dataconv::ConvertFile(dir.file("plan.csv"), dir.file("planNEW.csv"), false);
    ASSERT_TRUE(r.ok());

    const auto lines = CrLfLines(ReadBytes(dir.file("planNEW.csv")));
    ASSERT_EQ(lines.size(), plans.size());
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const auto v = homeplan::SplitCommaText(lines[n]);
        ASSERT_EQ(v.size(), 927u) << "plan " << n;
        const auto& old = plans[n].values;
        for (int i = 0; i <= 15; ++i)
            EXPECT_EQ(v[i], old[i]) << n << ":" << i;
        EXPECT_EQ(v[16], "");
        EXPECT_EQ(v[17], "");
        for (int i = 16; i <= 59; ++i)
            EXPECT_EQ(v[i + 2], old[i]) << n << ":" << i;
        for (int k = 0; k < 168; ++k) {
            EXPECT_EQ(v[62 + 5 * k], old[60 + 2 * k]);
            // Each start value differs from what the cell should hold, hence the -1 for text,
            // whose expected value is 0.
            int colour = 0, text = -1, top = 0, height = 0;
            ASSERT_TRUE(IsInt32(v[63 + 5 * k], &colour) && IsInt32(v[64 + 5 * k], &text) &&
                        IsInt32(v[65 + 5 * k], &top) && IsInt32(v[66 + 5 * k], &height))
                << "cell " << k;
            // Only "1" gives 65535. The unset flags such as "v61" count as not filled, just like
            // "0".
            EXPECT_EQ(colour, old[61 + 2 * k] == "1" ? 65535 : 16777215);
            EXPECT_EQ(text, 0);
            // Repeats every 24 cells: k = 0 gives 36, k = 23 gives 588, and k = 24 gives 36 again.
            EXPECT_EQ(top, 24 * (k % 24 + 1) + 12);
            EXPECT_EQ(height, 17);
        }
        // The shift is 2 + 3 * 168 = 506, so old value 396 lands at 902 and old value 420 at 926,
        // the last one.
        for (int i = 396; i <= 420; ++i)
            EXPECT_EQ(v[i + 506], old[i]) << n << ":" << i;
    }
}

// dataconv keeps its own copy of the rules; both copies must agree.
TEST(DataconvHomeplan, BothCopiesOfTheRulesAgree) {
    const std::vector<std::string> lines = {
        "",
        " ",
        "a,,b",
        "a,b,",
        ",",
        "\"a\"b,c",
        "a,\"b, c",
        "\"s\"\"t\"",
        "  x , y  ",
        "\"\"\"\"",
        "\"a\",",
        "a\"b\" c",
        kSo + "," + kHyo,
        kYamada + " " + kTaro + "," + kYamada + kWideSpace + kTaro,
        "\t,\t",
        "\"x\" ,",
    };
    for (const auto& line : lines)
        EXPECT_EQ(dataconv::SplitCommaText(line), homeplan::SplitCommaText(line)) << line;

    const std::vector<std::vector<std::string>> lists = {
        {}, {""}, {"", ""}, {"p", "q r", "s\"t"}, {"c,d", "\x1f", kSo, kYamada + " " + kTaro}};
    for (const auto& values : lists)
        EXPECT_EQ(dataconv::JoinCommaText(values), homeplan::JoinCommaText(values));
}

// Random lines of the characters that matter, long enough to cross the
// 16-byte steps of the scans at every position.
TEST(DataconvHomeplan, BothCopiesSplitRandomLinesAlike) {
    // The NUL needs the count constructor: built from the literal "\0", the string would be empty.
    const std::vector<std::string> pieces = {
        "a",        "b", " ", ",", "\"", "\"\"", "\t", kWideSpace, kHyo, std::string(1, '\0'),
        "xyzxyzxyz"};
    std::mt19937 rng(7);
    dataconv::FieldList list;
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        const int count = static_cast<int>(rng() % 60);
        for (int i = 0; i < count; ++i)
            line += pieces[rng() % pieces.size()];
        const auto expected = homeplan::SplitCommaText(line);
        // One list serves all rounds, so values left over from a longer earlier line would show up
        // as a difference.
        dataconv::SplitCommaText(line, list);
        ASSERT_EQ(list.size(), expected.size()) << line;
        for (std::size_t i = 0; i < list.size(); ++i) {
            ASSERT_EQ(list[i], expected[i]) << line;
            ASSERT_EQ(list.needsQuotes(i), dataconv::NeedsQuotes(expected[i])) << line;
        }
        ASSERT_EQ(dataconv::JoinCommaText(expected), homeplan::JoinCommaText(expected));
    }
}

} // namespace
