#pragma once
// What a mouse click does to a cell of the weekly grid. No Qt: the window
// reads the clicked cell and the inputs, calls ApplyWeekClick and writes the
// outcome back.
#include "core/plan/WeekCell.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace homeplan {

constexpr int kFullCellHeight = 17;
constexpr int kHalfCellHeight = 8;
constexpr int kLowerHalfOffset = 9; // a lower-half cell sits this far below the full top
constexpr std::size_t kCellNameBytes = 12;

// Size classes of a cell (CellSizeOf).
constexpr std::uint8_t kCellFull = 0;
constexpr std::uint8_t kCellUpperHalf = 1;
constexpr std::uint8_t kCellLowerHalf = 2;

enum class ClickButton { Left, Right, Middle };

struct WeekClick {
    ClickButton Button = ClickButton::Left;
    bool Shift = false; // held during this click
    bool Ctrl = false;
};

// What the grid takes from elsewhere at the moment of a click.
struct WeekClickInputs {
    std::string PickedName;               // PickedServiceName of the service master
    std::int32_t FillColor = kColorWhite; // AppSettings.InputFillColor
    std::int32_t TextColor = 0;           // AppSettings.InputTextColor
};

struct WeekClickOutcome {
    WeekCellState Cell;                   // the clicked cell afterwards
    std::optional<std::uint8_t> CellSize; // the new CellSize[k], when the click writes it
    std::uint8_t HalfCellStep = 0;        // the grid's step afterwards
    bool OpensServiceMaster = false;      // right button: show the master for picking
};

// A cell is filled when its background is anything but white.
inline bool IsCellFilled(const WeekCellState& c) {
    return c.Color != kColorWhite;
}

// Full height at the rest position of row `row` (1..24).
WeekCellState RestoreFullCell(WeekCellState c, int row);

// The cell at size `size` (kCellFull, kCellUpperHalf, kCellLowerHalf) in
// row `row` (1..24): its place and height change, its name and colours stay.
WeekCellState SetCellSize(WeekCellState c, int row, std::uint8_t size);

// The click on a cell of row `row` whose state is `cell`, with the grid's
// half-cell step `halfCellStep` (one step for all cells).
WeekClickOutcome ApplyWeekClick(const WeekCellState& cell, int row, const WeekClick& click,
                                std::uint8_t halfCellStep, const WeekClickInputs& inputs);

// The name a click puts into a cell: the first 12 bytes of the service
// master's name field; a double-byte character that would be cut in half is
// left out whole.
std::string PickedServiceName(std::string_view nameField);

} // namespace homeplan
