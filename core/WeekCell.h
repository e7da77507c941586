#pragma once
// One cell of the weekly grid as the plan record stores it. No Qt.
#include "core/Globals.h"

#include <cstdint>
#include <string>

namespace homeplan {

struct WeekCellState {
    std::string Text;                 // code page 932, at most 12 bytes when set by a click
    std::int32_t Color = kColorWhite; // background
    std::int32_t FontColor = kColorWindowText;
    int Top = 0; // pixels within the editor window
    int Height = 17;
    bool operator==(const WeekCellState&) const = default;
};

// The rest position of a cell of row r (1..24): top 24 r + 12.
constexpr int CellRestTop(int row) {
    return 24 * row + 12;
}

} // namespace homeplan
