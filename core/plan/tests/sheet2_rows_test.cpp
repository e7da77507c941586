// Sheet (2) as a list of rows: where rows after the fourth sit in a record
// line, what a reader of the first 927 fields sees of them, and how rows
// continue the need and goals above them.
#include "core/plan/PlanFile.h"
#include "core/plan/PlanRecord.h"
#include "core/plan/Sheet2Structure.h"
#include "core/platform/CoreError.h"
#include "core/text/CommaText.h"
#include "tests/RecordSamples.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace homeplan;
using namespace homeplan::PlanField;
using homeplan::test::SampleRecord;

namespace {

const std::string kCircle = "\x81\x9B"; // ○

Sheet2Row Row(int n) {
    const std::string s = std::to_string(n);
    return {"need" + s, "long" + s, "lp" + s,  "short" + s, "sp" + s, "svc" + s + "\r\nline2",
            kCircle,    "kind" + s, "who" + s, "freq" + s,  "svp" + s};
}

std::vector<Sheet2Row> Rows(int count) {
    std::vector<Sheet2Row> rows;
    for (int n = 1; n <= count; ++n)
        rows.push_back(Row(n));
    return rows;
}

std::string ErrorOf(std::string_view line) {
    try {
        ParseRecordLine(line);
    } catch (const CoreError& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

// A plan of at most four rows is the 927 fields as before; a longer one
// keeps rows 1-4 in their fields and the rest after the assessment's two
// fields, a count and eleven fields a row. Reading it back gives every row.
TEST(Sheet2Rows, LaterRowsFollowTheFieldsAndComeBackWhole) {
    PlanRecord four = SampleRecord("n", "d");
    four.setSheet2Rows(Rows(4));
    const std::string fourLine = BuildRecordLine(four);
    EXPECT_EQ(SplitCommaText(fourLine).size(), static_cast<std::size_t>(kPlanFieldCount));
    EXPECT_EQ(ParseRecordLine(fourLine).sheet2Rows(), Rows(4));

    PlanRecord twelve = four;
    twelve.setSheet2Rows(Rows(12));
    EXPECT_EQ(twelve.sheet2RowCount(), 12);
    const std::string line = BuildRecordLine(twelve);
    const std::vector<std::string> f = SplitCommaText(line);
    ASSERT_EQ(f.size(), static_cast<std::size_t>(kSheet2LaterRowsFirstField + 8 * 11));
    EXPECT_EQ(std::vector<std::string>(f.begin(), f.begin() + kPlanFieldCount),
              SplitCommaText(fourLine)); // rows 1-4 and the weekly sheet where they were
    EXPECT_EQ(f[kPlanFieldCount], "");   // the assessment's date and id: none
    EXPECT_EQ(f[kPlanFieldCount + 1], "");
    EXPECT_EQ(f[kSheet2LaterRowsCountField], "8");
    // Row 5 in the order of the columns, memos folded as in rows 1-4.
    EXPECT_EQ(f[kSheet2LaterRowsFirstField], "need5");
    EXPECT_EQ(f[kSheet2LaterRowsFirstField + 5], "svc5\\line2");
    EXPECT_EQ(f[kSheet2LaterRowsFirstField + 10], "svp5");
    EXPECT_EQ(f.back(), "svp12");

    const PlanRecord back = ParseRecordLine(line);
    EXPECT_EQ(back, twelve);
    EXPECT_EQ(back.sheet2Rows(), Rows(12));
    EXPECT_EQ(BuildRecordLine(back), line);
    // Fields after the last group are left for later layouts.
    EXPECT_EQ(ParseRecordLine(line + ",x,\"y,z\""), twelve);
}

// A reader of the first 927 fields (the listing, the converter, older
// builds) reads a long plan as its first four rows and its weekly sheet.
TEST(Sheet2Rows, AReaderOfTheFirstFieldsSeesTheFirstFourRows) {
    PlanRecord twelve = SampleRecord("n", "d");
    twelve.setSheet2Rows(Rows(12));
    const std::vector<std::string> f = SplitCommaText(BuildRecordLine(twelve));
    PlanRecord old;
    for (int i = 0; i < kPlanFieldCount; ++i)
        old.f[static_cast<std::size_t>(i)] = f[static_cast<std::size_t>(i)];
    CheckPlanRecord(old);
    EXPECT_EQ(old.sheet2Rows(), Rows(4));
    EXPECT_EQ(old.weekly(), twelve.weekly());
    EXPECT_EQ(old.sheet1(), twelve.sheet1());
}

// Trailing rows with no text and the fresh mark are left out when read;
// the first row stays; a mark taken off keeps its row; writing fewer than
// four rows fills the rest as a fresh sheet has them.
TEST(Sheet2Rows, TrailingEmptyRowsAreNotRows) {
    const PlanRecord blank = PlanRecord::Blank();
    EXPECT_EQ(blank.sheet2Rows().size(), 1u);
    PlanRecord r = blank;
    r.setSheet2Rows(Rows(2));
    EXPECT_EQ(r.sheet2Rows(), Rows(2));
    EXPECT_EQ(r.sheet2Row(4), blank.sheet2Row(4));
    PlanRecord byRow = blank;
    byRow.setSheet2Row(1, Row(1));
    byRow.setSheet2Row(2, Row(2));
    EXPECT_EQ(BuildRecordLine(r), BuildRecordLine(byRow));
    Sheet2Row unmarked;
    r.setSheet2Row(4, unmarked);
    EXPECT_EQ(r.sheet2Rows().size(), 4u);
    std::vector<Sheet2Row> withEmptyTail = Rows(6);
    withEmptyTail.push_back(blank.sheet2Row(1));
    r.setSheet2Rows(withEmptyTail);
    EXPECT_EQ(r.sheet2RowCount(), 6);
    EXPECT_EQ(r.sheet2Rows(), Rows(6));
}

// A tail cut short, or a count that is not one, refuses the line and says
// which row is missing; an empty count is no later rows.
TEST(Sheet2Rows, ABrokenTailIsRefused) {
    PlanRecord twelve = SampleRecord("n", "d");
    twelve.setSheet2Rows(Rows(12));
    const std::string line = BuildRecordLine(twelve);
    const std::string cut = line.substr(0, line.rfind(','));
    EXPECT_NE(ErrorOf(cut).find("12 行目"), std::string::npos) << ErrorOf(cut);
    const std::string head = BuildRecordLine(SampleRecord("n", "d"));
    EXPECT_NE(ErrorOf(head + ",,,x").find("行数"), std::string::npos) << ErrorOf(head + ",,,x");
    EXPECT_NE(ErrorOf(head + ",,,-1").find("行数"), std::string::npos);
    EXPECT_NE(ErrorOf(head + ",,,2,a,b").find("5 行目"), std::string::npos);
    EXPECT_EQ(ParseRecordLine(head + ",,,").sheet2RowCount(), kSheet2Rows);
    EXPECT_EQ(ParseRecordLine(head + ",d,i,0").sheet2RowCount(), kSheet2Rows);
    PlanRecord bad = twelve;
    Sheet2Row broken = Row(9);
    broken.longPeriod = "a\r\nb";
    bad.setSheet2Row(9, broken);
    try {
        BuildRecordLine(bad);
        ADD_FAILURE() << "a line break in a period was written";
    } catch (const CoreError& e) {
        EXPECT_NE(std::string(e.what()).find("9 行目の長期目標の期間"), std::string::npos)
            << e.what();
    }
}

// In a file, a line with a broken tail is refused with its line number; a
// whole one beside it loads with all its rows; the listing shows both.
class Sheet2RowsFile : public homeplan::test::TempFolderTest {};
TEST_F(Sheet2RowsFile, ABrokenTailNamesItsLine) {
    PlanRecord twelve = SampleRecord("n", "d");
    twelve.setSheet2Rows(Rows(12));
    const std::string line = BuildRecordLine(twelve);
    Write("Plan.txt", line + "\r\n" + line.substr(0, line.rfind(',')) + "\r\n");
    EXPECT_EQ(ReadRecordAtLine(Path("Plan.txt"), 1).sheet2Rows(), Rows(12));
    // The listing reads the head of both lines as of any plan.
    const PlanListing listed = ListPlanFile(Path("Plan.txt"));
    ASSERT_EQ(listed.entries.size(), 2u);
    EXPECT_EQ(listed.entries[0].name, "n");
    EXPECT_EQ(listed.entries[1].date, "d");
    try {
        ReadRecordAtLine(Path("Plan.txt"), 2);
        ADD_FAILURE() << "a broken tail was read";
    } catch (const CoreError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("2 行目: ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("12 行目の途中"), std::string::npos) << e.what();
    }
}

// The periods part reads every row's periods, and only those.
TEST(Sheet2Rows, ThePeriodsPartReadsEveryRow) {
    PlanRecord twelve = SampleRecord("n", "d");
    twelve.setSheet2Rows(Rows(12));
    PlanRecord part;
    ASSERT_EQ(ReadRecordPart(BuildRecordLine(twelve), PlanPart::Periods, part), PartRead::Whole);
    ASSERT_EQ(part.sheet2RowCount(), 12);
    for (int row = 1; row <= 12; ++row) {
        const Sheet2Row v = part.sheet2Row(row);
        EXPECT_EQ(v.longPeriod, Row(row).longPeriod);
        EXPECT_EQ(v.shortPeriod, Row(row).shortPeriod);
        EXPECT_EQ(v.servicePeriod, Row(row).servicePeriod);
    }
    // The next plan read into the same record has four rows again.
    ASSERT_EQ(ReadRecordPart(BuildRecordLine(SampleRecord("n", "d")), PlanPart::Periods, part),
              PartRead::Whole);
    EXPECT_EQ(part.sheet2RowCount(), kSheet2Rows);
    const std::string line = BuildRecordLine(twelve);
    EXPECT_EQ(ReadRecordPart(line.substr(0, line.rfind(',')), PlanPart::Periods, part),
              PartRead::Short);
}

// Empty cells continue the need and the goals above; the numbers of the
// exchange follow from it.
TEST(Sheet2Rows, EmptyCellsContinueTheNeedAndGoalsAbove) {
    auto row = [](const char* need, const char* longGoal, const char* shortGoal) {
        Sheet2Row r;
        r.needs = need;
        r.longGoal = longGoal;
        r.shortGoal = shortGoal;
        r.services = "s";
        return r;
    };
    const std::vector<Sheet2Row> rows = {
        row("", "", ""),     // a first row continues nothing: need 1
        row("", "", ""),     // another service of the same goal
        row("", "", "S2"),   // a new short-term goal of the same long-term goal
        row("", "L2", ""),   // a new long-term goal: a new goal
        row("N2", "", ""),   // a new need starts its own goals
        row("", "", ""),     //
        row("N3", "L", "S"), //
    };
    struct Want {
        int need, goal, service;
        bool needGoesOn, longGoesOn, shortGoesOn;
    };
    const Want want[] = {
        {1, 1, 1, false, false, false}, {1, 1, 2, true, true, true},
        {1, 2, 1, true, true, false},   {1, 3, 1, true, false, false},
        {2, 1, 1, false, false, false}, {2, 1, 2, true, true, true},
        {3, 1, 1, false, false, false},
    };
    const std::vector<Sheet2Place> got = Sheet2Places(rows);
    ASSERT_EQ(got.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(got[i].need, want[i].need);
        EXPECT_EQ(got[i].goal, want[i].goal);
        EXPECT_EQ(got[i].service, want[i].service);
        EXPECT_EQ(got[i].needGoesOn, want[i].needGoesOn);
        EXPECT_EQ(got[i].longGoalGoesOn, want[i].longGoesOn);
        EXPECT_EQ(got[i].shortGoalGoesOn, want[i].shortGoesOn);
    }
}

// The boxes of rows 1-4 keep the original form's names; a later row's box is
// its column's box of row 1 followed by "_" and the row.
TEST(Sheet2Rows, EveryRowsBoxesAreNamedByOneRule) {
    struct Case {
        std::size_t column;
        int row;
        const char* name;
    };
    const Case cases[] = {
        {0, 1, "Memo1"},    {0, 4, "Memo4"},     {1, 1, "Memo5"},      {10, 4, "Edit12"},
        {6, 1, "Label19"},  {6, 4, "Label22"},   {9, 4, "Memo28"},     {0, 5, "Memo1_5"},
        {5, 9, "Memo13_9"}, {2, 12, "Edit1_12"}, {10, 40, "Edit9_40"}, {6, 7, "Label19_7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sheet2BoxName(kSheet2Columns[c.column], c.row), c.name) << c.name;
}

// Rows numbered elsewhere are laid out so that the rule above reads their
// numbers back: continued cells empty, whether the other system wrote the
// value on the group's first row only or on every row. Each case lists the
// rows as given (numbers, need, long- and short-term goal), the rows laid
// out (in order, "=" for a cell left empty) and the notes by input row.
TEST(Sheet2Rows, NumberedRowsAreLaidOutByTheSameRule) {
    struct In {
        int need, goal, service;
        const char *needs, *longGoal, *shortGoal;
    };
    struct Case {
        const char* name;
        std::vector<In> in;
        std::vector<In> out; // numbers: what Sheet2Places gives the laid rows
        std::vector<std::pair<std::size_t, Sheet2Layout>> notes;
    };
    const Case cases[] = {
        {"first row only",
         {{1, 1, 1, "N1", "L1", "S1"},
          {1, 1, 2, "", "", ""},
          {1, 2, 1, "", "", "S2"},
          {1, 3, 1, "", "L2", ""},
          {2, 1, 1, "N2", "", ""}},
         {{1, 1, 1, "N1", "L1", "S1"},
          {1, 1, 2, "", "", ""},
          {1, 2, 1, "", "", "S2"},
          {1, 3, 1, "", "L2", ""},
          {2, 1, 1, "N2", "", ""}},
         {}},
        {"written again on every row",
         {{1, 1, 1, "N1", "L1", "S1"},
          {1, 1, 2, "N1", "L1", "S1"},
          {1, 2, 1, "N1", "L1", "S2"},
          {1, 2, 2, "N1", "L1", "S2"},
          {2, 1, 1, "N1", "L1", "S1"}}, // a new need of the same words is a need
         {{1, 1, 1, "N1", "L1", "S1"},
          {1, 1, 2, "", "", ""},
          {1, 2, 1, "", "", "S2"},
          {1, 2, 2, "", "", ""},
          {2, 1, 1, "N1", "L1", "S1"}},
         {}},
        {"out of order, a gap and the same numbers twice",
         {{3, 1, 1, "N3", "L", "S"},
          {1, 1, 1, "N1", "L", "S"},
          {1, 1, 1, "", "", ""},
          {1, 1, 4, "", "", ""}},
         {{1, 1, 1, "N1", "L", "S"},
          {1, 1, 2, "", "", ""},
          {1, 1, 3, "", "", ""},
          {2, 1, 1, "N3", "L", "S"}},
         {{1, Sheet2Layout::Reordered},
          {2, Sheet2Layout::SameNumbers},
          {3, Sheet2Layout::NumberGap},
          {0, Sheet2Layout::NumberGap}}},
        {"numbers and texts that disagree",
         {{1, 1, 1, "N1", "L1", "S1"},
          {1, 1, 2, "N9", "", ""},   // another need under the same number
          {1, 1, 3, "", "L9", "S1"}, // another goal under the same number
          {2, 1, 1, "", "L1", "S3"}, // a new need without its words
          {2, 2, 1, "", "L1", "S3"}, // a new goal without a goal of its own
          {3, 1, 1, "", "", ""}},
         {{1, 1, 1, "N1", "L1", "S1"},
          {2, 1, 1, "N9", "", ""},
          {2, 2, 1, "", "L9", "S1"},
          {2, 3, 1, "", "L1", "S3"},
          {2, 3, 2, "", "", ""},
          {2, 3, 3, "", "", ""}},
         {{1, Sheet2Layout::OtherNeed},
          {2, Sheet2Layout::OtherGoal},
          {3, Sheet2Layout::NoNeedText},
          {4, Sheet2Layout::NoGoalText},
          {5, Sheet2Layout::NoNeedText},
          {5, Sheet2Layout::NoGoalText}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<NumberedSheet2Row> in;
        for (const In& r : c.in) {
            NumberedSheet2Row n{r.need, r.goal, r.service, {}};
            n.row.needs = r.needs;
            n.row.longGoal = r.longGoal;
            n.row.shortGoal = r.shortGoal;
            n.row.services = "svc" + std::to_string(in.size());
            in.push_back(n);
        }
        const Sheet2Laid laid = LaySheet2Rows(in);
        ASSERT_EQ(laid.rows.size(), c.out.size());
        const std::vector<Sheet2Place> places = Sheet2Places(laid.rows);
        for (std::size_t i = 0; i < c.out.size(); ++i) {
            SCOPED_TRACE(i);
            const In& w = c.out[i];
            const Sheet2Row& got = laid.rows[i];
            EXPECT_EQ(got.needs, w.needs);
            EXPECT_EQ(got.longGoal, w.longGoal);
            EXPECT_EQ(got.shortGoal, w.shortGoal);
            // Every value that is not a continued cell stays with its row.
            EXPECT_EQ(got.services, in[laid.from[i]].row.services);
            EXPECT_EQ(std::tie(places[i].need, places[i].goal, places[i].service),
                      std::tie(w.need, w.goal, w.service));
        }
        std::vector<std::pair<std::size_t, Sheet2Layout>> notes;
        for (const Sheet2LayoutNote& n : laid.notes)
            notes.emplace_back(n.input, n.what);
        std::sort(notes.begin(), notes.end());
        std::vector<std::pair<std::size_t, Sheet2Layout>> want = c.notes;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(notes, want);
    }
}

// What the rule numbers comes back as it was: the rows of a sheet through
// their places and back.
TEST(Sheet2Rows, TheRowsOfASheetComeBackFromTheirPlaces) {
    std::vector<Sheet2Row> rows = Rows(12);
    for (int i : {1, 2, 4, 5, 6, 8, 9, 10}) // continued needs
        rows[static_cast<std::size_t>(i)].needs.clear();
    for (int i : {2, 5, 6, 9}) // continued long-term goals
        rows[static_cast<std::size_t>(i)].longGoal.clear();
    for (int i : {2, 6}) // continued short-term goals
        rows[static_cast<std::size_t>(i)].shortGoal.clear();
    const std::vector<Sheet2Place> places = Sheet2Places(rows);
    std::vector<NumberedSheet2Row> in;
    for (std::size_t i = 0; i < rows.size(); ++i)
        in.push_back({places[i].need, places[i].goal, places[i].service, rows[i]});
    const Sheet2Laid laid = LaySheet2Rows(in);
    EXPECT_EQ(laid.rows, rows);
    EXPECT_TRUE(laid.notes.empty());
}

// Rows after the fourth are kept end to end in one text: a row changed in
// the middle, made longer, shorter or empty, leaves every other row as it
// was, and the record is the one the rows make when set all at once.
TEST(Sheet2Rows, AChangedLaterRowLeavesTheOthersAsTheyWere) {
    std::vector<Sheet2Row> rows = Rows(12);
    PlanRecord r = PlanRecord::Blank();
    r.setSheet2Rows(rows);
    Sheet2Row longer = Row(70);
    longer.services += "\r\n" + std::string(300, 'x');
    const struct {
        int row;
        Sheet2Row value;
    } changes[] = {{7, longer},
                   {12, Sheet2Row{"n", "", "", "", "", "s", "", "", "", "", ""}},
                   {5, Sheet2Row{}},
                   {7, Row(7)}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.row);
        r.setSheet2Row(c.row, c.value);
        rows[static_cast<std::size_t>(c.row - 1)] = c.value;
        PlanRecord whole = PlanRecord::Blank();
        whole.setSheet2Rows(rows);
        EXPECT_EQ(r.sheet2Rows(), rows);
        EXPECT_EQ(r, whole);
        EXPECT_EQ(ParseRecordLine(BuildRecordLine(r)), whole);
    }
}
