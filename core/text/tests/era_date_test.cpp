// The one date and era module, and a table of era boundaries run against
// every reader and writer of era dates: the era name and form of sheet (1),
// the reader of written dates, the strict era reader, the deadline rules and
// the exchange export's conversion.
#include "core/exchange/CareplanCsv.h"
#include "core/plan/Deadlines.h"
#include "core/platform/CoreError.h"
#include "core/text/EraDate.h"
#include "tests/CsvReader.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace homeplan;
using homeplan::test::Sj;
using homeplan::test::Utf;

namespace {

std::string Show(const std::optional<CalDate>& d) {
    return d ? FormatShortDate(*d) : "unknown";
}

// ---- the boundaries ------------------------------------------------------------

// A day at an era boundary (or inside an era), with how it is written. The
// dates are written out here, not taken from the module's table, so that a
// wrong boundary in the table fails.
struct Boundary {
    CalDate date;
    const char* era; // UTF-8
    char letter;
    int eraYear;
};
const Boundary kBoundaries[] = {
    {{2026, 12, 1}, "令和", 'R', 8},   {{2019, 5, 1}, "令和", 'R', 1},
    {{2019, 4, 30}, "平成", 'H', 31},  {{1989, 1, 8}, "平成", 'H', 1},
    {{1989, 1, 7}, "昭和", 'S', 64},   {{1926, 12, 25}, "昭和", 'S', 1},
    {{1926, 12, 24}, "大正", 'T', 15}, {{1912, 7, 30}, "大正", 'T', 1},
    {{1912, 7, 29}, "明治", 'M', 45},  {{1868, 1, 1}, "明治", 'M', 1},
};

// "令和8年12月1日" (yearForm: "8", "08" or "元").
std::string Written(const Boundary& b, const std::string& yearForm) {
    return b.era + yearForm + "年" + std::to_string(b.date.month) + "月" +
           std::to_string(b.date.day) + "日";
}
std::string Letters(const Boundary& b, int eraYear) {
    return b.letter + std::to_string(eraYear) + "." + std::to_string(b.date.month) + "." +
           std::to_string(b.date.day);
}
std::string Compact(const CalDate& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
    return buf;
}

TEST(EraBoundaries, EveryUserOfTheEraTableAgrees) {
    for (const Boundary& b : kBoundaries) {
        const std::string day = FormatShortDate(b.date);
        SCOPED_TRACE(day);
        char twoDigits[8];
        std::snprintf(twoDigits, sizeof twoDigits, "%02d", b.eraYear);
        // As the forms write it (and sheet (1) since), and the older
        // two-digit form that stored plans may hold.
        const std::string typed = Sj(Written(b, b.eraYear == 1 ? "元" : std::to_string(b.eraYear)));
        const std::string sheetForm = Sj(Written(b, twoDigits));
        const std::string letters = Letters(b, b.eraYear);

        // Writing: the era name and the form of sheet (1).
        EXPECT_EQ(Utf(EraName(b.date)), b.era);
        EXPECT_EQ(ToEraDate(day), typed);
        EXPECT_EQ(FormatEraDate(b.date), typed);
        // Reading written dates.
        EXPECT_EQ(Show(ParseDateText(sheetForm)), day);
        EXPECT_EQ(Show(ParseDateText(typed)), day);
        EXPECT_EQ(Show(ParseDateText(letters)), day);
        EXPECT_EQ(Show(ParseEraDate(sheetForm)), day);
        EXPECT_EQ(Show(ParseEraDate(typed)), day);
        // A bare year takes the era of the date it goes by.
        const std::string bare = std::to_string(b.eraYear) + "." + std::to_string(b.date.month) +
                                 "." + std::to_string(b.date.day);
        EXPECT_EQ(Show(ParseDateText(bare, b.date)), day);
        // The deadline rules: ranges written every way, a bare end after a
        // named start, bare dates in the era of the plan date.
        EXPECT_EQ(Show(PeriodEndDate(letters + Sj("～") + letters, std::nullopt)), day);
        EXPECT_EQ(Show(PeriodEndDate(typed + Sj("～") + sheetForm, std::nullopt)), day);
        EXPECT_EQ(Show(PeriodEndDate(letters + Sj("～") + bare, std::nullopt)), day);
        EXPECT_EQ(Show(PeriodEndDate(bare + "~" + bare, b.date)), day);
        // The export's conversion, of the days the exchange takes (from
        // 1868/09/08 on).
        const std::string sent = b.date < kFirstWritableDay ? "none" : Compact(b.date);
        EXPECT_EQ(exchange::EraToCompact(sheetForm).value_or("none"), sent);
        EXPECT_EQ(exchange::EraToCompact(typed).value_or("none"), sent);
    }
}

TEST(EraBoundaries, TheDayBeforeAnEraIsNotADayOfIt) {
    // Each era's first day, and that era's name.
    const Boundary firsts[] = {
        {{2019, 5, 1}, "令和", 'R', 1},
        {{1989, 1, 8}, "平成", 'H', 1},
        {{1926, 12, 25}, "昭和", 'S', 1},
        {{1912, 7, 30}, "大正", 'T', 1},
    };
    for (const Boundary& first : firsts) {
        const CalDate before = FromDayNumber(DayNumber(first.date) - 1);
        const Boundary early{before, first.era, first.letter, 1};
        const std::string typed = Sj(Written(early, "元"));
        const std::string letters = Letters(early, 1);
        SCOPED_TRACE(Written(early, "元"));
        EXPECT_EQ(Show(ParseDateText(typed)), "unknown");
        EXPECT_EQ(Show(ParseDateText(letters)), "unknown");
        EXPECT_EQ(Show(ParseEraDate(typed)), "unknown");
        EXPECT_EQ(Show(PeriodEndDate(letters + Sj("～") + letters, std::nullopt)), "unknown");
        EXPECT_EQ(exchange::EraToCompact(typed), std::nullopt);
    }
    EXPECT_THROW(EraName({1867, 12, 31}), CoreError);
    EXPECT_THROW(ToEraDate("1867/12/31"), CoreError);
}

TEST(EraBoundaries, AnEraNameAfterItsEndIsReadOnlyWhereTextsAreRead) {
    // 平成31年5月1日 is the first day of 令和: the written-date reader (the
    // deadline rules) takes it as that day; the strict era form (the export,
    // whose values must be exact) refuses it.
    const std::string late = Sj("平成31年5月1日");
    EXPECT_EQ(Show(ParseDateText(late)), "2019/05/01");
    EXPECT_EQ(Show(ParseEraDate(late)), "unknown");
    EXPECT_EQ(exchange::EraToCompact(late), std::nullopt);
    EXPECT_EQ(Show(ParseEraDate(Sj("昭和64年1月8日"))), "unknown");
}

// ---- the forms ---------------------------------------------------------------

TEST(EraDateForms, StrictEraFormAcceptsOnlyWhatSheetOneWritesAndPeopleType) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"令和8年12月1日", "2026/12/01"},
        {"令和０８年１２月０１日", "2026/12/01"},
        {" 令和8年12月1日　", "2026/12/01"},
        {"\t令和8年12月1日\t", "2026/12/01"}, // a tab around it is a blank too
        {"令和 8年12月1日", "unknown"},       // but not inside
        {"R8.12.1", "unknown"},
        {"2026/12/1", "unknown"},
        {"2026年12月1日", "unknown"},
        {"令和8年12月", "unknown"},
        {"令和8年2月29日", "unknown"},
        {"令和0年1月1日", "unknown"},
        {"令和100年1月1日", "unknown"},
        {"和令8年12月1日", "unknown"},
        {"", "unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(ParseEraDate(Sj(c.text))), c.want) << c.text;
}

TEST(EraDateForms, ShortDates) {
    EXPECT_EQ(FormatShortDate(ParseShortDate("2026/1/5")), "2026/01/05");
    EXPECT_EQ(FormatShortDate(ParseShortDate("2007/12/17 10:30:00")), "2007/12/17");
    for (const char* bad :
         {"", "abc", "2007/13/01", "2007/02/30", "1900/02/29", "07/12/17", "2007-12-17", "2007/12/",
          "2007/12/1x", "2007/012/01", "R8.1.1", "2007.12.17", "0000/01/01"}) {
        EXPECT_THROW(ParseShortDate(bad), CoreError) << bad;
    }
    EXPECT_THROW(ParseShortDate(Sj("２００７/１２/１７")), CoreError);
}

TEST(EraDateForms, DatesOfPlansAndMasters) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"令和08年1月15日", "2026/01/15"}, // as the sheet writes a plan date
        {"平成19年12月17日", "2007/12/17"},
        {"令和元年5月1日", "2019/05/01"},
        {"2026/02/28", "2026/02/28"}, // as the client master stores it
        {"2026/2/29", "unknown"},
        {"8年1月15日", "unknown"}, // no era to go by
        {"R1.4.30", "unknown"},
        {"", "unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(ParseDateText(Sj(c.text))), c.want) << c.text;
}

TEST(Calendar, DayNumbersRoundTripOverCenturies) {
    EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(DayNumber({2000, 3, 1}) - DayNumber({2000, 2, 28}), 2); // 2000 is a leap year
    EXPECT_EQ(DayNumber({1900, 3, 1}) - DayNumber({1900, 2, 28}), 1); // 1900 is not
    for (long n = DayNumber({1868, 1, 1}); n < DayNumber({2100, 12, 31}); n += 13) {
        CalDate d = FromDayNumber(n);
        ASSERT_TRUE(IsValidDate(d.year, d.month, d.day)) << n;
        ASSERT_EQ(DayNumber(d), n) << FormatShortDate(d);
    }
}

// ---- the form of sheet (1) ---------------------------------------------------------

const std::string kHeisei = "\x95\xBD\x90\xAC";
const std::string kReiwa = "\x97\xDF\x98\x61";
const std::string kShowa = "\x8F\xBA\x98\x61";
const std::string kTaisho = "\x91\xE5\x90\xB3";
const std::string kMeiji = "\x96\xBE\x8E\xA1";
const std::string kNen = "\x94\x4E", kGatsu = "\x8C\x8E", kNichi = "\x93\xFA";
std::string EraForm(const std::string& era, const char* yy, const char* m, const char* d) {
    return era + yy + kNen + m + kGatsu + d + kNichi;
}

TEST(ToEraDate, Table) {
    struct Case {
        const char* in;
        std::string want;
    } cases[] = {
        {"2007/12/17", EraForm(kHeisei, "19", "12", "17")},
        {"2007/1/7", EraForm(kHeisei, "19", "1", "7")},
        {"2019/04/30", EraForm(kHeisei, "31", "4", "30")},
        {"2019/05/01", EraForm(kReiwa, "\x8C\xB3", "5", "1")},
        {"2026/12/15", EraForm(kReiwa, "8", "12", "15")},
        {"1989/01/07", EraForm(kShowa, "64", "1", "7")},
        {"1989/01/08", EraForm(kHeisei, "\x8C\xB3", "1", "8")},
        {"1926/12/25", EraForm(kShowa, "\x8C\xB3", "12", "25")},
        {"1926/12/24", EraForm(kTaisho, "15", "12", "24")},
        {"1912/07/30", EraForm(kTaisho, "\x8C\xB3", "7", "30")},
        {"1912/07/29", EraForm(kMeiji, "45", "7", "29")},
        {"2000/02/29", EraForm(kHeisei, "12", "2", "29")},
        {"2007/12/17 10:30:00", EraForm(kHeisei, "19", "12", "17")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToEraDate(c.in), c.want) << c.in;
}

TEST(FormatShortEraDate, LetterYearMonthDay) {
    const struct {
        CalDate d;
        const char* want;
    } cases[] = {{{2026, 12, 1}, "R8.12.1"},  {{2019, 5, 1}, "R1.5.1"},
                 {{2019, 4, 30}, "H31.4.30"}, {{1989, 1, 7}, "S64.1.7"},
                 {{1912, 7, 30}, "T1.7.30"},  {{1912, 7, 29}, "M45.7.29"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatShortEraDate(c.d), c.want) << c.want;
    EXPECT_THROW(FormatShortEraDate({1867, 12, 31}), CoreError);
}

TEST(ToEraDate, RejectsWhatIsNotADate) {
    for (const char* bad : {"", "abc", "2007/13/01", "2007/02/30", "1900/02/29", "07/12/17",
                            "2007-12-17", "2007/12/", "2007/12/1x", "2007/012/01"}) {
        EXPECT_THROW(ToEraDate(bad), CoreError) << bad;
    }
}

TEST(EraName, FollowsTheTableAcrossEachBoundary) {
    struct Case {
        CalDate date;
        std::string want;
    } cases[] = {
        {{2019, 4, 30}, kHeisei}, {{2019, 5, 1}, kReiwa},  {{2026, 12, 16}, kReiwa},
        {{1989, 1, 7}, kShowa},   {{1989, 1, 8}, kHeisei}, {{1926, 12, 24}, kTaisho},
        {{1926, 12, 25}, kShowa}, {{1912, 7, 29}, kMeiji}, {{1912, 7, 30}, kTaisho},
        {{1868, 1, 1}, kMeiji},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EraName(c.date), c.want) << FormatShortDate(c.date);
    EXPECT_THROW(EraName({1867, 12, 31}), CoreError);
}

} // namespace
