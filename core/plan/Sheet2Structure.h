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

} // namespace homeplan
