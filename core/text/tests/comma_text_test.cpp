#include "core/text/CommaText.h"
#include "tests/CommaTextCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using homeplan::JoinCommaText;
using homeplan::SplitCommaText;
using homeplan::SplitCommaTextPrefix;
using V = std::vector<std::string>;

namespace {
// code page 932 bytes of a few characters used below
const std::string kSo = "\x83\x5C";             // ソ (second byte is a backslash)
const std::string kHyo = "\x95\x5C";            // 表
const std::string kYamada = "\x8E\x52\x93\x63"; // 山田
const std::string kTaro = "\x91\xBE\x98\x59";   // 太郎
const std::string kZenkakuSpace = "\x81\x40";   // full-width space
} // namespace

// The cases dataconv's tests read too.
class SplitTable : public ::testing::TestWithParam<commatext_cases::SplitCase> {};

TEST_P(SplitTable, GivesTheFields) {
    EXPECT_EQ(SplitCommaText(GetParam().line), GetParam().values) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(CommaText, SplitTable, ::testing::ValuesIn(commatext_cases::SplitCases()));

TEST(CommaText, JoinQuotesOnlyWhatNeedsIt) {
    for (const auto& c : commatext_cases::JoinCases())
        EXPECT_EQ(JoinCommaText(c.values), c.line) << c.what;
}

TEST(CommaText, SingleEmptyValueReadsBackAsOneEmptyField) {
    EXPECT_EQ(SplitCommaText(JoinCommaText({""})), V{""});
}

TEST(CommaText, PrefixStopsEarly) {
    EXPECT_EQ(SplitCommaTextPrefix("a,\"b c\",d,e", 2), (V{"a", "b c"}));
    EXPECT_EQ(SplitCommaTextPrefix("a,b", 5), (V{"a", "b"}));
    EXPECT_EQ(SplitCommaTextPrefix("a,", 2), (V{"a", ""}));
    EXPECT_EQ(SplitCommaTextPrefix("a,", 1), (V{"a"}));
}

// Any list of values (except the single empty value) survives join + split.
TEST(CommaText, RoundTripOfRandomFieldLists) {
    const std::vector<std::string> pieces = {"a",
                                             "Z",
                                             "0",
                                             " ",
                                             "  ",
                                             ",",
                                             "\"",
                                             "\"\"",
                                             "\t",
                                             "\x01",
                                             kSo,
                                             kHyo,
                                             kYamada,
                                             kTaro,
                                             kZenkakuSpace,
                                             "\\",
                                             "/",
                                             "-",
                                             "\x81\x9B" /* ○ */,
                                             "\xB1" /* half-width katakana */};
    std::mt19937 rng(20261215);
    for (int round = 0; round < 3000; ++round) {
        V fields(1 + rng() % 12);
        for (auto& f : fields) {
            int n = static_cast<int>(rng() % 6);
            for (int i = 0; i < n; ++i)
                f += pieces[rng() % pieces.size()];
        }
        if (fields.size() == 1 && fields[0].empty()) continue;
        ASSERT_EQ(SplitCommaText(JoinCommaText(fields)), fields) << JoinCommaText(fields);
    }
}

// Long unquoted values end exactly at the first blank or comma, wherever it
// falls in the value (the scan takes several bytes at a time); a NUL byte is
// not a blank.
TEST(CommaText, LongValuesEndAtTheirFirstDelimiter) {
    for (int len = 0; len < 48; ++len) {
        for (char delim : {',', ' ', '\t', '\x1F'}) {
            std::string value(static_cast<std::size_t>(len), 'x');
            for (int i = 0; i < len; i += 7)
                value[static_cast<std::size_t>(i)] = '\0';
            const std::string line = value + delim + "tail";
            const V fields = SplitCommaText(line);
            ASSERT_EQ(fields.size(), len == 0 && delim != ',' ? 1u : 2u) << len << int(delim);
            if (len == 0 && delim != ',') {
                EXPECT_EQ(fields[0], "tail"); // leading blanks are skipped
            } else {
                EXPECT_EQ(fields[0], value) << len << int(delim);
                EXPECT_EQ(fields[1], "tail");
            }
        }
    }
}

// Picking some values gives exactly what the full split gives for them.
TEST(CommaText, SelectedValuesMatchTheFullSplit) {
    const std::vector<std::string> lines = {"a,\"b c\",\"d\"\"e\",f,,g",
                                            "x",
                                            "",
                                            "  ",
                                            "\"unclosed, value",
                                            "p,q,",
                                            "\"\"\"\",\"a\"b,c",
                                            kYamada + " " + kTaro + "," + kSo + "," + kHyo};
    for (const std::string& line : lines) {
        const V all = SplitCommaText(line);
        for (std::uint64_t keep :
             {std::uint64_t{0}, std::uint64_t{0b1}, std::uint64_t{0b100101}, ~std::uint64_t{0}}) {
            V picked{"old"};
            const std::size_t found = homeplan::SplitCommaTextSelected(line, 6, keep, picked);
            ASSERT_EQ(picked.size(), 6u);
            EXPECT_EQ(found, std::min<std::size_t>(all.size(), 6)) << line;
            for (std::size_t i = 0; i < found; ++i) {
                if ((keep >> i) & 1U) {
                    EXPECT_EQ(picked[i], all[i]) << line << " #" << i;
                } else if (i > 0) {
                    EXPECT_EQ(picked[i], "") << line << " #" << i; // left as it was
                }
            }
        }
    }
}

// The packed split gives the full split's values: the first ones as
// strings, the rest joined by commas, for every place of the cut, over the
// split table's lines (an empty last value after a trailing comma among
// them) and over lines of plain values longer than a 16-byte step, which are
// copied as they stand; the byte-by-byte scan gives the same.
TEST(CommaText, PackedValuesMatchTheFullSplit) {
    std::vector<std::string> lines = {"p,q,", "a,\"b,c\",\"d\"\"e\",,f", ",",
                                      "a,bcdefghijklmnopq,,\x95\\\x83\\,rstuvwxyz0123456789,,",
                                      "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z \"q\""};
    for (const auto& c : commatext_cases::SplitCases())
        lines.push_back(c.line);
    for (const std::string& line : lines) {
        const V all = SplitCommaText(line);
        for (std::size_t count = 0; count <= all.size() + 1; ++count) {
            for (const bool sixteen : {true, false}) {
                V first{"old"};
                std::string rest = "old";
                std::vector<std::uint32_t> ends{7};
                const std::size_t found =
                    homeplan::SplitCommaTextPacked(line, count, first, rest, ends, sixteen);
                EXPECT_EQ(found, all.size()) << line;
                V got = first;
                for (std::size_t i = 0; i < ends.size(); ++i) {
                    const std::size_t b = i ? ends[i - 1] + 1 : 0;
                    got.push_back(rest.substr(b, ends[i] - b));
                }
                EXPECT_EQ(got, all) << line << " cut at " << count << " sixteen " << sixteen;
                EXPECT_EQ(first.size(), std::min(count, all.size())) << line;
                EXPECT_EQ(rest.size(), ends.empty() ? 0 : ends.back()) << line;
            }
        }
    }
}

// Counting commas gives the plain count's answer for every threshold around
// the true count, with commas at the edges of the 256-byte steps and beyond
// them, inside quotes and among double-byte characters.
TEST(CommaText, HasCommasAgreesWithAPlainCount) {
    for (std::size_t len : {0u, 1u, 255u, 256u, 257u, 511u, 512u, 700u, 5000u}) {
        for (std::size_t every : {1u, 3u, 16u, 255u, 256u}) {
            std::string line(len, 'x');
            for (std::size_t i = 0; i < len; ++i) {
                if ((i + 1) % every == 0)
                    line[i] = ',';
                else if (i % 5 == 0)
                    line[i] = static_cast<char>(i % 2 ? '"' : '\x95');
            }
            const auto count = static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
            for (std::size_t n :
                 {std::size_t{0}, count > 0 ? count - 1 : 0, count, count + 1, count + 300}) {
                EXPECT_EQ(homeplan::HasCommas(line, n), count >= n)
                    << "length " << len << ", a comma every " << every << ", n " << n;
            }
        }
    }
}
