#pragma once
// How the rows of sheet (2) hang together. As on the paper form, a row whose
// need (課題) is empty continues the need above it (the need's cell spans
// both rows); a row whose long-term goal is empty continues the goals above;
// one whose short-term goal is also empty continues the short-term goal
// above. A new need starts its own goals. The exchange numbers its rows by
// this structure (課題ＮＯ, 援助目標ＮＯ, 援助内容ＮＯ) and the print spans
// the continued cells. No Qt.
#include "core/plan/PlanRecord.h"

#include <vector>

namespace homeplan {

// Whether any text of the row is not blank (the mark alone does not count).
bool Sheet2RowHasText(const Sheet2Row& r);

// Where a row stands: the need it belongs to (from 1), the goal within the
// need (a new long- or short-term goal starts one) and the service within
// the goal, each from 1; and which of its cells continue the row above.
struct Sheet2Place {
    int need = 1, goal = 1, service = 1;
    bool needGoesOn = false;      // 課題 empty: the need above
    bool longGoalGoesOn = false;  // 長期目標 empty too: the goals above
    bool shortGoalGoesOn = false; // 短期目標 empty too: the short-term goal above
};

// The places of `rows` in order; the first row continues nothing.
std::vector<Sheet2Place> Sheet2Places(const std::vector<Sheet2Row>& rows);

// The way back, for rows that come numbered from elsewhere (課題ＮＯ,
// 援助目標ＮＯ, 援助内容ＮＯ, each 1..99) with their values as written: the
// rows in the order of their numbers, with the cells that continue the row
// above left empty, so that Sheet2Places reads the same needs, goals and
// services back. A value written again on a continued row (as some systems
// do on every row of a group) is the cell above and goes; a different one
// keeps its text, and so starts a need or goal of its own. Periods stay as
// written. Numbers are counted again from 1, so gaps close.
struct NumberedSheet2Row {
    int need = 1, goal = 1, service = 1;
    Sheet2Row row;
};
// What the layout had to change, for the rows where the numbers and the
// texts do not agree.
enum class Sheet2Layout {
    Reordered,   // came after a row with higher numbers
    SameNumbers, // the three numbers of the row before: a further service
    NumberGap,   // a number skipped (or a group not starting at 1)
    NoNeedText,  // a new 課題ＮＯ with an empty need: goes on with the need above
    NoGoalText,  // a new 援助目標ＮＯ with no goal of its own: a service of the goal above
    OtherNeed,   // the 課題ＮＯ above with another need: a need of its own
    OtherGoal,   // the 援助目標ＮＯ above with another goal: a goal of its own
};
struct Sheet2LayoutNote {
    std::size_t input; // index into the rows given
    Sheet2Layout what;
};
struct Sheet2Laid {
    std::vector<Sheet2Row> rows;
    std::vector<std::size_t> from; // for each row, its index among the rows given
    std::vector<Sheet2LayoutNote> notes;
};
Sheet2Laid LaySheet2Rows(const std::vector<NumberedSheet2Row>& rows);

} // namespace homeplan
