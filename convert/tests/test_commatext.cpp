// dataconv's copy of the comma-text rules.
#include "convert/tests/TestFiles.h"

#include <gtest/gtest.h>

using namespace dataconv;
using namespace dataconv::test;
using Values = std::vector<std::string>;

namespace {

struct SplitCase {
    const char* what;
    std::string line;
    Values values;
};

TEST(DataconvCommaText, SplitsByTheRules) {
    const std::vector<SplitCase> cases = {
        {"empty values between commas", "a,,b", {"a", "", "b"}},
        {"a trailing comma adds one empty value", "a,b,", {"a", "b", ""}},
        {"only commas", ",,", {"", "", ""}},
        {"empty line", "", {}},
        {"blanks only", " \t ", {}},
        {"a blank separates", "a b", {"a", "b"}},
        {"blanks around values and commas", "  a ,  b\t", {"a", "b"}},
        {"half-width space splits a name", kYamada + " " + kTaro + ",x", {kYamada, kTaro, "x"}},
        {"full-width space does not", kYamada + kWideSpace + kTaro + ",x",
         {kYamada + kWideSpace + kTaro, "x"}},
        {"quoted value keeps blanks and commas", "\"q r\",\"c,d\"", {"q r", "c,d"}},
        {"doubled quote inside quotes", "\"s\"\"t\",u", {"s\"t", "u"}},
        {"quoted empty value", "\"\",x", {"", "x"}},
        {"missing closing quote runs to the end", "a,\"b, c", {"a", "b, c"}},
        {"text after a closing quote is a value of its own", "\"a\"b,c", {"a", "b", "c"}},
        {"quote inside an unquoted value stays", "ab\"c,d", {"ab\"c", "d"}},
        {"list entry of name / date / level", "N / D / L", {"N", "/", "D", "/", "L"}},
        {"second byte 0x5C is not special", kSo + "," + kHyo, {kSo, kHyo}},
        {"a control character is a blank", "a\x01" "b", {"a", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCommaText(c.line), c.values) << c.what;
        // The reusable list gives the same values, also after a longer line.
        FieldList list;
        SplitCommaText("x,y,z,\"long value\",w", list);
        SplitCommaText(c.line, list);
        Values again;
        for (std::size_t i = 0; i < list.size(); ++i) again.emplace_back(list[i]);
        EXPECT_EQ(again, c.values) << c.what;
    }
}

TEST(DataconvCommaText, JoinsByTheRules) {
    const std::vector<std::pair<Values, std::string>> cases = {
        {{"p", "q r", "s\"t"}, "p,\"q r\",\"s\"\"t\""},
        {{"x", "", "y"}, "x,,y"},
        {{""}, "\"\""},
        {{}, ""},
        {{"c,d", "tab\there", kHyo}, "\"c,d\",\"tab\there\"," + kHyo},
        {{"\"", "a\"\"b"}, "\"\"\"\",\"a\"\"\"\"b\""},
    };
    for (const auto& [values, line] : cases) EXPECT_EQ(JoinCommaText(values), line);
}

TEST(DataconvCommaText, JoinedValuesReadBackExactly) {
    const std::vector<Values> lists = {
        {"", "", ""},
        {" lead", "trail ", "in side", "\"q\"", ",", "", kSo + " " + kHyo},
        {"a\r\nb", "\x1f", kYamada + kWideSpace + kTaro, "\"\"", "x\"", "\"y"},
    };
    for (const auto& values : lists) EXPECT_EQ(SplitCommaText(JoinCommaText(values)), values);
}

} // namespace
