#pragma once
// Which control of an editor shows which value of the plan: one table per
// sheet. Saving reads the controls through these tables and loading fills
// them; nothing else reaches an editor's data controls by name. (The weekly
// cells are the grid's own: WeeklyGridEditor::CellState / SetCellState.)
#include "core/plan/PlanRecord.h"

#include <QString>

#include <array>
#include <string>
#include <vector>

namespace homeplan {

// How a control's text becomes its value.
enum class ControlRead {
    Whole,     // the whole text; a memo's lines joined by CR LF
    FirstLine, // the first displayed line of a memo (a one-line box on the sheet)
};

// Sheet (1), window F_Keikaku1.
struct Sheet1Control {
    const char* name;
    std::string Sheet1Values::*value;
    ControlRead read;
};
extern const std::array<Sheet1Control, 18> kSheet1Controls;

// Sheet (2), window F_Keikaku2: the box of each value of each row is named
// by the plan record (Sheet2BoxName); the editor binds its rows itself.

// The weekly sheet, window F_Keikaku3: the daily activities and the memo.
struct WeeklyControl {
    QString name;
    int daily; // 1..24; 0 for the memo of other services
};
const std::vector<WeeklyControl>& WeeklyControls();
std::string& WeeklyText(WeeklyValues& v, const WeeklyControl& c);

} // namespace homeplan
