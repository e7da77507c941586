// dataconv's copy of the comma-text rules.
#include "convert/tests/TestFiles.h"
#include "tests/CommaTextCases.h"

#include <gtest/gtest.h>

using namespace dataconv;
using namespace dataconv::test;
using Values = std::vector<std::string>;

namespace {

// The cases homeplan's tests read too.
TEST(DataconvCommaText, SplitsByTheRules) {
    for (const auto& c : commatext_cases::SplitCases()) {
        EXPECT_EQ(SplitCommaText(c.line), c.values) << c.what;
        // The reusable list gives the same values, also after a longer line.
        FieldList list;
        // Five values go in first, so a list that kept entries or text from an earlier line would
        // show them in the comparison below.
        SplitCommaText("x,y,z,\"long value\",w", list);
        SplitCommaText(c.line, list);
        Values again;
        for (std::size_t i = 0; i < list.size(); ++i)
            again.emplace_back(list[i]);
        EXPECT_EQ(again, c.values) << c.what;
    }
}

TEST(DataconvCommaText, JoinsByTheRules) {
    for (const auto& c : commatext_cases::JoinCases()) {
        EXPECT_EQ(JoinCommaText(c.values), c.line) << c.what;
        // A list holding one empty value is the one exception to reading back; the other cases
        // must split into the values they were joined from.
        if (c.values != Values{""}) {
            EXPECT_EQ(SplitCommaText(c.line), c.values) << c.what << ", read back";
        }
    }
}

TEST(DataconvCommaText, JoinedValuesReadBackExactly) {
    // The first list is told only by its commas. The others mix blanks, quotes, control characters
    // and even a line break, which must survive here because these functions take one string and
    // do not cut it into lines.
    const std::vector<Values> lists = {
        {"", "", ""},
        {" lead", "trail ", "in side", "\"q\"", ",", "", kSo + " " + kHyo},
        {"a\r\nb", "\x1f", kYamada + kWideSpace + kTaro, "\"\"", "x\"", "\"y"},
    };
    for (const auto& values : lists)
        EXPECT_EQ(SplitCommaText(JoinCommaText(values)), values);
}

} // namespace
