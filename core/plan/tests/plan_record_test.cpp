/*
 * Checks how a plan record travels between its array of text fields, one comma-separated line and
 * the values of the sheets. Records start from Blank() or SampleRecord, go through
 * BuildRecordLine, and come back through ParseRecordLine for comparison as a whole. Several tests
 * write straight into the field array or join the fields by hand, which passes by the setters or
 * the writer and lets a bad value reach the code under test. Refusals are judged by parts of the
 * CoreError text, so the Japanese wording that places a field is part of what is fixed here. The
 * tests share no state and can run in any order.
 */
#include "core/plan/PlanRecord.h"

#include "core/platform/CoreError.h"
#include "core/text/CommaText.h"
#include "tests/RecordSamples.h"

#include <gtest/gtest.h>

using namespace homeplan;
using namespace homeplan::PlanField;
using homeplan::test::SampleRecord;

namespace {

// Gives the refusal's text, or a marker when the line is accepted; the marker holds none of the
// expected parts, so a wrongly accepted line fails the search and shows up in the output. Only
// CoreError is caught.
std::string ErrorOf(std::string_view line) {
    try {
        ParseRecordLine(line);
    } catch (const CoreError& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST(PlanRecord, UntouchedPlanWritesRestCells) {
    PlanRecord r = PlanRecord::Blank();
    r.f[ClientName] = "x";
    r.f[PlanDate] = "d";
    const std::vector<std::string> f = SplitCommaText(BuildRecordLine(r));
    ASSERT_EQ(f.size(), 927u);
    EXPECT_EQ(f[Sheet2Mark(19)], "\x81\x9B"); // a fresh sheet (2) has its marks set
    for (int k = 0; k < 168; ++k) {
        // The index is worked out here instead of through Cell(), so a shifted layout is noticed.
        // Five fields a cell from 62 put the last cell, k = 167, at 897 to 901.
        const int i = 62 + 5 * k;
        SCOPED_TRACE(k);
        EXPECT_EQ(f[i], "");
        EXPECT_EQ(f[i + 1], "16777215");
        EXPECT_EQ(f[i + 2], "-2147483640");
        // The hour restarts with each day: k = 23 gives 24 * 24 + 12 = 588, and k = 24 is back at
        // 36.
        EXPECT_EQ(f[i + 3], std::to_string(24 * (k % 24 + 1) + 12)); // 36 .. 588 each day
        EXPECT_EQ(f[i + 4], "17");
    }
}

TEST(PlanRecord, LineReadsBackIntoTheSameValues) {
    // The comma and the quotes in the name would split or end the field if the writer did not
    // quote it.
    PlanRecord r = SampleRecord(test::kYamada + " " + test::kHyo + ",\"q\"", "R1");
    // Blanks at the ends, and the lone tab below, must survive: a reader that trims its fields
    // would fail the comparison.
    r.f[BirthDate] = " leading and trailing blanks ";
    r.f[UseReason] = "\t";
    const std::string line = BuildRecordLine(r);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(ParseRecordLine(line), r);
    // Looks at the sample itself, not at the parsed copy: it has to hold a cell away from its rest
    // position, or the comparison above would say nothing about changed cells.
    EXPECT_EQ(r.cell(14).Top, CellRestTop(15) + 9);
    EXPECT_EQ(r.cell(14).Height, 8);
}

TEST(PlanRecord, RecordWithALineBreakInAFieldIsRefused) {
    PlanRecord r = PlanRecord::Blank();
    // Set directly in the array. A period is not folded the way the memo texts are, so the break
    // is still there when the line is built.
    r.f[Sheet2Edit(3)] = "a\nb";
    try {
        BuildRecordLine(r);
        // FAIL records the failure and returns from the test; it does not throw a CoreError that
        // the catch below would take for the refusal.
        FAIL() << "no error";
    } catch (const CoreError& e) {
        EXPECT_NE(std::string(e.what()).find("3 行目の長期目標の期間"), std::string::npos)
            << e.what();
    }
}

TEST(PlanRecord, BadRecordsNameTheirField) {
    const std::string good = BuildRecordLine(SampleRecord("n", "d"));
    // Joins the fields without BuildRecordLine, so that no check in the writer stands between the
    // bad value and the parser.
    auto withField = [&](int index, const std::string& value) {
        PlanRecord r = SampleRecord("n", "d");
        r.f[index] = value;
        std::vector<std::string> f(r.f.begin(), r.f.end());
        return JoinCommaText(f);
    };
    const PlanRecord sample = SampleRecord("n", "d");
    const std::string shortLine =
        JoinCommaText(std::vector<std::string>(sample.f.begin(), sample.f.end() - 1));
    // Cells count from Monday 4:00, 24 to a day. Cell 5 is Monday 4 + 5 = 9:00; cell 167 is 6 * 24
    // + 23, so Sunday, 4 + 23 = 27, which is 3:00.
    struct Case {
        const char* what;
        std::string line;
        // Each part must occur, in whatever order. The blanks around the 0 for the empty line keep
        // it from matching a digit inside a larger number.
        std::vector<std::string> expected; // parts of the message
    } cases[] = {
        {"one field short",
         shortLine,
         {"926", "927 番目の項目（週間サービス計画表 週単位以外のサービス）"}},
        {"empty line", "", {" 0 ", "1 番目の項目"}},
        {"only sheet (1)", good.substr(0, 60), {"がありません"}},
        {"colour not a number", withField(Cell(0, CellColor), "white"), {"月曜 4時のマスの背景色"}},
        {"text colour with a letter",
         withField(Cell(5, CellFontColor), "12a"),
         {"月曜 9時のマスの文字色"}},
        {"empty top", withField(Cell(167, CellTop), ""), {"日曜 3時のマスの上端"}},
        {"height with a plus", withField(Cell(1, CellHeight), "+8"), {"月曜 5時のマスの高さ"}},
        {"height beyond 32 bits",
         withField(Cell(2, CellHeight), "2147483648"),
         {"月曜 6時のマスの高さ"}},
        {"minus alone", withField(Cell(3, CellColor), "-"), {"月曜 7時のマスの背景色"}},
        {"decimal point", withField(Cell(3, CellTop), "36.0"), {"月曜 7時のマスの上端"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string msg = ErrorOf(c.line);
        for (const std::string& part : c.expected)
            EXPECT_NE(msg.find(part), std::string::npos) << msg;
    }
    // The lowest 32-bit value is still accepted, while the table above has 2147483648, one past
    // the highest, refused.
    EXPECT_EQ(ParseRecordLine(withField(Cell(3, CellColor), "-2147483648")).cell(3).Color,
              INT32_MIN);
}

// The assessment a plan was made from follows the 927 fields; a plan without
// one is the 927 fields alone. A record written by a later layout with more
// fields reads as far as this layout goes; a bad integer still refuses it.
TEST(PlanRecord, TheAssessmentFollowsAndLaterFieldsAreIgnored) {
    const PlanRecord sample = SampleRecord("n", "d");
    const std::string good = BuildRecordLine(sample);
    // With no assessment set, nothing is appended, not even empty fields.
    EXPECT_EQ(SplitCommaText(good).size(), static_cast<std::size_t>(kPlanFieldCount));
    EXPECT_EQ(ParseRecordLine(good), sample);
    PlanRecord made = sample;
    made.madeFrom = {"2026/10/28", "19a4e0c5a8000-0d37"};
    const std::string line = BuildRecordLine(made);
    EXPECT_EQ(line, good + ",2026/10/28,19a4e0c5a8000-0d37");
    EXPECT_EQ(ParseRecordLine(line), made);
    // After the assessment: the count of the later rows of sheet (2), then
    // fields for layouts to come, which are left alone.
    EXPECT_EQ(ParseRecordLine(line + ",0,x,\"y,z\",,1"), made);
    // A line that ends after the date is accepted, and the id reads as empty.
    EXPECT_EQ(ParseRecordLine(good + ",2026/10/28").madeFrom, (PlanMadeFrom{"2026/10/28", ""}));
    // The fields after the 927 are held to the one-line rule too; a break here would split the
    // record in two.
    made.madeFrom.id = "a\r\nb";
    EXPECT_THROW(BuildRecordLine(made), CoreError);
    PlanRecord bad = sample;
    bad.f[Cell(0, CellTop)] = "x";
    const std::string badLine = JoinCommaText(std::vector<std::string>(bad.f.begin(), bad.f.end()));
    EXPECT_NE(ErrorOf(badLine + ",more").find("月曜 4時のマスの上端"), std::string::npos);
}

TEST(PlanRecord, CellSizeFollowsTopAndHeight) {
    // Sizes are 0 for the full cell, 1 for the upper and 2 for the lower half. Rest tops lie 24
    // apart through 12 and 36, and a lower half sits 9 below one: 36 + 9 = 45, 588 + 9 = 597. The
    // grid goes on below zero, with -12 a rest top and -12 + 9 = -3 lower. In C++ -12 % 24 is -12,
    // so comparing a plain remainder with 12 would miss it.
    struct Case {
        int top, height;
        std::uint8_t size;
    } cases[] = {
        {36, 17, 0}, {36, 8, 1}, {45, 8, 2}, {588, 8, 1},
        {597, 8, 2}, {54, 8, 2}, // Ctrl-clicked once more while lower: moved down another 9
        {12, 30, 1},             // any height but 17 on the rest top counts as upper
        {-12, 8, 1}, {-3, 8, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellSizeOf(c.top, c.height), c.size) << c.top << "/" << c.height;
}

// The sheets by meaning land in the fields of the file layout; the texts
// with line breaks are folded there and unfolded again.
TEST(PlanRecord, ValuesByMeaningSitInTheirFields) {
    using namespace PlanField;
    PlanRecord r = PlanRecord::Blank();
    Sheet1Values s1;
    s1.clientName = "name";
    s1.certUntil = "until";
    s1.careLevel = "level";
    s1.intentions = "a\r\nb";
    s1.certState = "state";
    r.setSheet1(s1);
    EXPECT_EQ(r.f[ClientName], "name");
    EXPECT_EQ(r.f[CertUntil], "until");
    EXPECT_EQ(r.f[CareLevel], "level");
    EXPECT_EQ(r.f[Intentions], "a\\b");
    EXPECT_EQ(r.f[CertState], "state");
    EXPECT_EQ(r.sheet1(), s1);
    EXPECT_EQ(r.clientName(), "name");

    // Row 3 of sheet (2): memo n = 4 column + 3, period n = 4 column + 3.
    Sheet2Row row{"needs", "long", "long-p", "short", "short-p", "svc\r\nx",
                  "mark",  "kind", "who",    "freq",  "svc-p"};
    r.setSheet2Row(3, row);
    // The marks have their own numbering, 18 + row, hence 21 for row 3.
    const struct {
        int index;
        const char* value;
    } expected[] = {
        {Sheet2Memo(3), "needs"},  {Sheet2Memo(7), "long"},    {Sheet2Edit(3), "long-p"},
        {Sheet2Memo(11), "short"}, {Sheet2Edit(7), "short-p"}, {Sheet2Memo(15), "svc\\x"},
        {Sheet2Mark(21), "mark"},  {Sheet2Memo(19), "kind"},   {Sheet2Memo(23), "who"},
        {Sheet2Memo(27), "freq"},  {Sheet2Edit(11), "svc-p"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(r.f[e.index], e.value) << DescribePlanField(e.index);
    EXPECT_EQ(r.sheet2Row(3), row);
    // The row above keeps its blank values, which a wrong step between columns or rows would
    // overwrite.
    EXPECT_EQ(r.sheet2Row(2), PlanRecord::Blank().sheet2Row(2));
    // The limit is the number of rows this record has, four here; a plan given more rows can be
    // asked for its fifth.
    EXPECT_THROW(r.sheet2Row(5), CoreError);

    WeeklyValues w = r.weekly();
    w.cells[30].Text = "cell";
    w.cells[30].Height = 8;
    // The array counts from 0 but Daily() from 1, so daily[23] is Daily(24). Cells count from 0 on
    // both sides.
    w.daily[23] = "sleep";
    w.otherServices = "x\r\ny";
    r.setWeekly(w);
    EXPECT_EQ(r.f[Cell(30, CellText)], "cell");
    EXPECT_EQ(r.f[Cell(30, CellHeight)], "8");
    EXPECT_EQ(r.f[Daily(24)], "sleep");
    EXPECT_EQ(r.f[OtherServices], "x\\y");
    EXPECT_EQ(r.weekly(), w);
}

TEST(PlanRecord, FieldsAreDescribedByMeaningOrPlace) {
    // The number told is the field's index plus one, counted as a reader of the line would.
    EXPECT_EQ(DescribePlanField(PlanField::CertUntil),
              "11 番目の項目（居宅サービス計画書（１） 認定の有効期間（終了））");
    EXPECT_EQ(
        DescribePlanField(PlanField::Sheet2Memo(1)),
        "19 番目の項目（居宅サービス計画書（２） 1 行目の生活全般の解決すべき課題（ニーズ））");
    EXPECT_EQ(DescribePlanField(PlanField::OtherServices),
              "927 番目の項目（週間サービス計画表 週単位以外のサービス）");
    // No message names a control: every field is told by what the sheet shows.
    EXPECT_EQ(DescribePlanField(PlanField::Sheet2Edit(6)),
              "52 番目の項目（居宅サービス計画書（２） 2 行目の短期目標の期間）");
    // Mark 22 is row 22 - 18 = 4.
    EXPECT_EQ(DescribePlanField(PlanField::Sheet2Mark(22)),
              "62 番目の項目（居宅サービス計画書（２） 4 行目の※1（保険給付の対象））");
    // The hours start at 4:00 here as well: the 21st is 4 + 20 = 24, told as 0:00.
    EXPECT_EQ(DescribePlanField(PlanField::Daily(21)),
              "923 番目の項目（週間サービス計画表 0時の主な日常生活上の活動）");
    for (int i = 0; i < kPlanFieldCount; ++i) {
        const std::string d = DescribePlanField(i);
        for (const char* control : {"Memo", "Edit", "Label", "Combo"})
            EXPECT_EQ(d.find(control), std::string::npos) << d;
    }
}
