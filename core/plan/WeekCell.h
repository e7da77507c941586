#pragma once
// One cell of the weekly grid as the plan record stores it. No Qt.
#include <cstdint>
#include <string>

namespace homeplan {

constexpr int kCellCount = 168; // 7 days x 24 rows of the weekly grid
constexpr int kDailyCount = 24; // rows of the daily-activity column

// Colours as the files store them: blue * 65536 + green * 256 + red.
constexpr std::int32_t kColorWhite = 16777215;
constexpr std::int32_t kColorYellow = 65535;
constexpr std::int32_t kColorWindowText = -2147483640; // system window-text colour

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
