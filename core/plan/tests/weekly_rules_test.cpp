// The click rules of the weekly grid, walked through row by row.
#include "core/plan/PlanRecord.h"
#include "core/plan/TimeBands.h"
#include "core/plan/WeekCellRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace homeplan;

namespace {

constexpr int kRow = 3;                  // rest top 84
// Spelled out here, so the tables don't lean on CellRestTop. The same formula gives 36 for row 1
// and 588 for row 24, the tops that HalfCellStepIsSharedByAllCells works with.
constexpr int kRestTop = 24 * kRow + 12; // 84
constexpr std::int32_t kFill = 65535;    // yellow
constexpr std::int32_t kText = 255;      // red
// Differs from kFill, as kOldText does from kText, so a click that repainted an already filled
// cell would fail the comparison.
constexpr std::int32_t kOldFill = 12345; // a colour from an earlier setting
constexpr std::int32_t kOldText = 0;

// "訪問介護" and "表" in code page 932.
const std::string kHoumon = "\x96\x4b\x96\xe2\x89\xee\x8c\xec";
// The second byte is 0x5C, the ASCII backslash, which makes this character a good probe for code
// that cuts names byte by byte.
const std::string kHyou = "\x95\x5c";

WeekCellState Cell(std::string text, std::int32_t color, std::int32_t fontColor, int top,
                   int height) {
    return WeekCellState{std::move(text), color, fontColor, top, height};
}
// White fill is what makes a cell empty for the rules. Text does not count: the tables also treat
// a white cell holding "abc" as empty.
WeekCellState Untouched() {
    return Cell("", kColorWhite, kColorWindowText, kRestTop, 17);
}
// A full cell is 17 high. The upper half covers 84 to 91, the lower half starts at 84 + 9 = 93 and
// is 8 high too, which leaves one pixel between them (8 + 1 + 8 = 17).
WeekCellState Upper(std::string text = "") {
    return Cell(text, kOldFill, kOldText, kRestTop, 8);
}
WeekCellState Lower(std::string text = "") {
    return Cell(text, kOldFill, kOldText, kRestTop + 9, 8);
}
WeekCellState Filled(std::string text) {
    return Cell(text, kOldFill, kOldText, kRestTop, 17);
}

// The font colour is fixed at kText; only name and fill vary between tests.
WeekClickInputs Inputs(std::string name = kHoumon, std::int32_t fill = kFill) {
    return WeekClickInputs{std::move(name), fill, kText};
}

// One click and its result: the cell, the modifier keys and the half-cell step go in, and the
// cell, the size to write and the new step are expected back.
struct Row {
    const char* what;
    WeekCellState before;
    bool shift;
    bool ctrl;
    std::uint8_t step;
    WeekCellState after;
    std::optional<std::uint8_t> cellSize; // nullopt: CellSize[k] is not written
    std::uint8_t stepAfter;
};

// Runs one row and compares every part of the outcome. It also demands that the service master
// stays closed, so it suits only clicks that must not open it.
void Check(const Row& r, ClickButton button = ClickButton::Left) {
    SCOPED_TRACE(r.what);
    WeekClickOutcome out =
        ApplyWeekClick(r.before, kRow, WeekClick{button, r.shift, r.ctrl}, r.step, Inputs());
    EXPECT_EQ(out.Cell, r.after);
    EXPECT_EQ(out.CellSize, r.cellSize);
    EXPECT_EQ(out.HalfCellStep, r.stepAfter);
    EXPECT_FALSE(out.OpensServiceMaster);
}

} // namespace

// In every row the step comes out as it went in, even when it is 1 or 2, because these clicks
// never halve a cell. Size 0 is expected whenever an empty cell is filled or a filled one is
// cleared, and nullopt where a filled cell stays filled. Clearing turns the fill white but keeps
// the old font colour. Ctrl alone on a filled cell without text is left to
// HalfCellStepByHeightAndStep.
TEST(WeeklyRules, LeftClickByCellStateShiftAndCtrl) {
    const Row rows[] = {
        // empty cell
        {"empty, Shift", Untouched(), true, false, 2, Cell("", kFill, kText, kRestTop, 17), 0, 2},
        {"empty, Shift+Ctrl", Untouched(), true, true, 1, Cell("", kFill, kText, kRestTop, 17), 0,
         1},
        {"empty with loaded text, Shift keeps the text",
         Cell("abc", kColorWhite, kColorWindowText, kRestTop, 17), true, false, 0,
         Cell("abc", kFill, kText, kRestTop, 17), 0, 0},
        {"empty, plain", Untouched(), false, false, 1, Cell(kHoumon, kFill, kText, kRestTop, 17), 0,
         1},
        {"empty, Ctrl acts as plain", Untouched(), false, true, 1,
         Cell(kHoumon, kFill, kText, kRestTop, 17), 0, 1},
        {"empty with loaded text, plain replaces it",
         Cell("abc", kColorWhite, kColorWindowText, kRestTop, 17), false, false, 0,
         Cell(kHoumon, kFill, kText, kRestTop, 17), 0, 0},
        {"empty half cell (loaded), plain keeps the geometry",
         Cell("", kColorWhite, kColorWindowText, kRestTop + 9, 8), false, false, 0,
         Cell(kHoumon, kFill, kText, kRestTop + 9, 8), 0, 0},
        // filled cell with text
        {"text, Shift clears", Filled("abc"), true, false, 1,
         Cell("", kColorWhite, kOldText, kRestTop, 17), 0, 1},
        {"text in a lower half, Shift clears to full", Lower("abc"), true, false, 2,
         Cell("", kColorWhite, kOldText, kRestTop, 17), 0, 2},
        {"text, plain", Filled("abc"), false, false, 1, Filled("abc"), std::nullopt, 1},
        {"text, Ctrl", Filled("abc"), false, true, 1, Filled("abc"), std::nullopt, 1},
        {"text in an upper half, Ctrl", Upper("abc"), false, true, 1, Upper("abc"), std::nullopt,
         1},
        {"text, Shift+Ctrl", Filled("abc"), true, true, 2, Filled("abc"), std::nullopt, 2},
        // filled cell without text
        {"no text, Shift clears", Filled(""), true, false, 1,
         Cell("", kColorWhite, kOldText, kRestTop, 17), 0, 1},
        {"no text upper half, Shift clears to full", Upper(), true, false, 1,
         Cell("", kColorWhite, kOldText, kRestTop, 17), 0, 1},
        {"no text, plain puts the name in", Filled(""), false, false, 2, Filled(kHoumon),
         std::nullopt, 2},
        {"no text lower half, plain keeps it half", Lower(), false, false, 2, Lower(kHoumon),
         std::nullopt, 2},
        {"no text, Shift+Ctrl", Filled(""), true, true, 1, Filled(""), std::nullopt, 1},
        {"no text half, Shift+Ctrl", Upper(), true, true, 1, Upper(), std::nullopt, 1},
    };
    for (const Row& r : rows)
        Check(r);
}

// A full cell always becomes an upper half with step 1, whatever the step was. For a half cell the
// step decides, not its position: step 1 moves it down 9, step 2 makes it full, step 0 does
// nothing. A cell clicked alone thus runs 84/17, 84/8 (step 1), 93/8 (step 2), 84/17 (step 0).
TEST(WeeklyRules, HalfCellStepByHeightAndStep) {
    const Row rows[] = {
        {"full, step 0", Filled(""), false, true, 0, Upper(), 1, 1},
        {"full, step 1", Filled(""), false, true, 1, Upper(), 1, 1},
        {"full, step 2", Filled(""), false, true, 2, Upper(), 1, 1},
        {"upper, step 1: lower half", Upper(), false, true, 1, Lower(), 2, 2},
        {"upper, step 2: full", Upper(), false, true, 2, Filled(""), 0, 0},
        {"lower, step 2: full", Lower(), false, true, 2, Filled(""), 0, 0},
        {"upper, step 0: nothing", Upper(), false, true, 0, Upper(), std::nullopt, 0},
        {"lower, step 0: nothing", Lower(), false, true, 0, Lower(), std::nullopt, 0},
        // A lower half Ctrl-clicked at step 1 moves down another 9 pixels.
        {"lower, step 1: down 9 more", Lower(), false, true, 1,
         Cell("", kOldFill, kOldText, kRestTop + 18, 8), 2, 2},
    };
    for (const Row& r : rows)
        Check(r);
}

TEST(WeeklyRules, RightAndMiddleButtonsLeaveTheCell) {
    for (ClickButton b : {ClickButton::Right, ClickButton::Middle}) {
        // One cell of each kind: empty, filled without text, and a half cell with text.
        for (const WeekCellState& c : {Untouched(), Filled(""), Upper("x")}) {
            // Bit 0 stands for Shift and bit 1 for Ctrl, so 0 to 3 runs through all four
            // combinations.
            for (int mods = 0; mods < 4; ++mods) {
                WeekClickOutcome out = ApplyWeekClick(
                    c, kRow, WeekClick{b, (mods & 1) != 0, (mods & 2) != 0}, 1, Inputs());
                EXPECT_EQ(out.Cell, c);
                EXPECT_EQ(out.CellSize, std::nullopt);
                EXPECT_EQ(out.HalfCellStep, 1);
                // The right button asks for the service master with any modifiers, the middle
                // button never does.
                EXPECT_EQ(out.OpensServiceMaster, b == ClickButton::Right);
            }
        }
    }
}

// One step for the whole grid: cells A and B interleave their Ctrl clicks.
TEST(WeeklyRules, HalfCellStepIsSharedByAllCells) {
    // The first and the last row of the grid, with rest tops 36 and 588.
    constexpr int rowA = 1, rowB = 24;
    WeekCellState a = Cell("", kFill, kText, CellRestTop(rowA), 17);
    WeekCellState b = Cell("", kFill, kText, CellRestTop(rowB), 17);
    std::uint8_t step = 0;
    const WeekClick ctrl{ClickButton::Left, false, true};
    // Carries cell and step over into the next click, as the rules themselves keep no state
    // between calls. Returns the size to write, for the checks below.
    auto click = [&](WeekCellState& c, int row) {
        WeekClickOutcome out = ApplyWeekClick(c, row, ctrl, step, Inputs());
        c = out.Cell;
        step = out.HalfCellStep;
        return out.CellSize;
    };

    EXPECT_EQ(click(a, rowA), 1);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(click(b, rowB), 1);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(b.Height, 8);
    EXPECT_EQ(click(a, rowA), 2); // A: lower half
    // 24 * 1 + 12 = 36 for the rest top, plus 9 for the lower half.
    EXPECT_EQ(a.Top, 45);
    EXPECT_EQ(a.Height, 8);
    EXPECT_EQ(step, 2);
    // B is still an upper half, but A's last click left the shared step at 2, so B skips its lower
    // half and the step goes back to 0.
    EXPECT_EQ(click(b, rowB), 0); // B: straight back to full
    EXPECT_EQ(b, Cell("", kFill, kText, 588, 17));
    EXPECT_EQ(step, 0);
    // Copied first because click overwrites the cell it is given.
    const WeekCellState aBefore = a;
    EXPECT_EQ(click(a, rowA), std::nullopt); // A half, step 0: nothing
    EXPECT_EQ(a, aBefore);
    EXPECT_EQ(step, 0);
}

// A fill colour of white leaves every clicked cell empty.
TEST(WeeklyRules, WhiteFillColourKeepsCellsEmpty) {
    const WeekClickInputs white = Inputs(kHoumon, kColorWhite);
    WeekClickOutcome out =
        ApplyWeekClick(Untouched(), kRow, WeekClick{ClickButton::Left, false, false}, 1, white);
    // The name does go in, yet the cell counts as empty because IsCellFilled goes by the colour.
    EXPECT_EQ(out.Cell, Cell(kHoumon, kColorWhite, kText, kRestTop, 17));
    EXPECT_FALSE(IsCellFilled(out.Cell));

    // Still empty: a plain click puts the name in again, Ctrl does not halve.
    WeekClickInputs other = Inputs(kHyou, kColorWhite);
    out = ApplyWeekClick(out.Cell, kRow, WeekClick{ClickButton::Left, false, true}, 1, other);
    EXPECT_EQ(out.Cell, Cell(kHyou, kColorWhite, kText, kRestTop, 17));
    EXPECT_EQ(out.CellSize, 0);
    EXPECT_EQ(out.HalfCellStep, 1);

    // Shift on it keeps the text (the empty-cell rule), it does not clear.
    out = ApplyWeekClick(out.Cell, kRow, WeekClick{ClickButton::Left, true, false}, 1, other);
    EXPECT_EQ(out.Cell.Text, kHyou);
}

// An empty name field puts an empty text in: the cell is filled without text
// and the next plain click takes the name again.
TEST(WeeklyRules, EmptyNameFieldFillsWithoutText) {
    WeekClickOutcome out = ApplyWeekClick(Untouched(), kRow, WeekClick{}, 0, Inputs(""));
    // Filled by its colour alone, so the next click meets the rule for a filled cell without text
    // and not the one for an empty cell.
    EXPECT_EQ(out.Cell, Cell("", kFill, kText, kRestTop, 17));
    out = ApplyWeekClick(out.Cell, kRow, WeekClick{}, 0, Inputs());
    EXPECT_EQ(out.Cell.Text, kHoumon);
}

// The name is cut to 12 bytes, but a two-byte character that would be split is dropped whole.
// "abc" plus 8 bytes makes 11, and the next character would take bytes 12 and 13, so the result
// has 11 bytes, not 12.
TEST(WeeklyRules, PickedServiceNameKeepsWholeCharactersOfTwelveBytes) {
    struct Case {
        std::string field;
        std::string name;
    } cases[] = {
        {"", ""},
        {"abcdefgh", "abcdefgh"},
        {"abcdefghijklmno", "abcdefghijkl"},
        {kHoumon, kHoumon},                                     // 8 bytes, whole
        {kHoumon + kHoumon, kHoumon + kHoumon.substr(0, 4)},    // 16 -> 12
        {"a" + kHoumon + kHyou + kHyou, "a" + kHoumon + kHyou}, // 13: the last 表 is left out
        {"abc" + kHoumon + kHyou, "abc" + kHoumon},             // 表 would straddle byte 12
        {kHyou + kHyou + kHyou + kHyou + kHyou + kHyou + kHyou,
         kHyou + kHyou + kHyou + kHyou + kHyou + kHyou}, // 0x5C second bytes
        {"\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb\xbc\xbd",
         "\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb\xbc"}, // half-width kana: one byte each
    };
    for (const Case& c : cases) {
        std::string got = PickedServiceName(c.field);
        // Prints the length instead of the text, since the fields are code page 932 bytes and not
        // readable UTF-8.
        EXPECT_EQ(got, c.name) << "field of " << c.field.size() << " bytes";
        EXPECT_LE(got.size(), 12u);
    }
}

// The time bands of the benefit rules on the grid that starts at 4:00: every
// hour falls in exactly one band, and the bands run down the rows in order.
TEST(TimeBands, EveryHourFallsInTheBandOfTheBenefitRules) {
    const std::string lateNight = "\x90\x5b\x96\xe9";                           // 深夜
    const std::string early = "\x91\x81\x92\xa9";                               // 早朝
    const std::string morning = "\x8c\xdf\x91\x4f";                             // 午前
    const std::string afternoon = "\x8c\xdf\x8c\xe3";                           // 午後
    const std::string evening = "\x96\xe9\x8a\xd4";                             // 夜間
    // Indexed by clock hour, not by grid row. Late night appears at both ends, and on the grid it
    // also forms two separate bands: 4 to 5 at the top and 22 to 3 at the bottom.
    const std::string byHour[24] = {lateNight, lateNight, lateNight, lateNight, // 0-3
                                    lateNight, lateNight, early,     early,     // 4-7
                                    morning,   morning,   morning,   morning,   // 8-11
                                    afternoon, afternoon, afternoon, afternoon,
                                    afternoon, afternoon,                     // 12-17
                                    evening,   evening,   evening,   evening, // 18-21
                                    lateNight, lateNight};                    // 22-23
    for (int hour = 0; hour < 24; ++hour) {
        SCOPED_TRACE(hour);
        EXPECT_EQ(TimeBandOfHour(hour).name, byHour[hour]);
        // Hour to row and back must return the same hour, which also proves that no two hours
        // share a row.
        EXPECT_EQ(WeeklyRowHour(WeeklyRowOfHour(hour)), hour);
    }
    // The row where the next band has to begin. A gap or an overlap between bands shows up as a
    // FirstRow that differs from it.
    int row = 1;
    for (const TimeBand& band : kTimeBands) {
        EXPECT_EQ(FirstRow(band), row) << band.fromHour;
        EXPECT_GE(RowCount(band), 2);
        row += RowCount(band);
    }
    // The rows per band are 2 + 2 + 4 + 6 + 4 + 6 = 24, so counting from 1 ends at 25.
    EXPECT_EQ(row, 25) << "the six bands cover the 24 rows once";
    EXPECT_EQ(WeeklyRowOfHour(4), 1);
    // The hours before 4:00 wrap round to the bottom of the grid, so 3:00 is the last row.
    EXPECT_EQ(WeeklyRowOfHour(3), 24);
}

// The buttons of the weekly window set a cell's size directly: its name and
// colours stay, only its place and height change.
TEST(WeeklyRules, SetCellSizeKeepsNameAndColours) {
    // Starts as a lower half, so going to the upper half or to full has to move it as well as size
    // it.
    const WeekCellState named = Cell(kHoumon, kOldFill, kOldText, kRestTop + 9, 8);
    struct Case {
        std::uint8_t size;
        int top, height;
    } cases[] = {{kCellUpperHalf, kRestTop, 8},
                 {kCellLowerHalf, kRestTop + 9, 8},
                 {kCellFull, kRestTop, 17}};
    for (const WeekCellState& before : {named, Untouched(), Filled(""), Upper(kHyou)}) {
        for (const Case& c : cases) {
            // Place and height follow from row and size alone, not from where the cell was: a
            // lower half set to lower half stays at 93, whereas a Ctrl click at step 1 would push
            // it to 102. An empty cell can be sized too and stays white.
            const WeekCellState after = SetCellSize(before, kRow, c.size);
            EXPECT_EQ(after, Cell(before.Text, before.Color, before.FontColor, c.top, c.height))
                << int(c.size);
        }
    }
}
