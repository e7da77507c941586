#include "core/plan/WeekCellRules.h"

#include "core/text/Sjis.h"

#include <utility>

namespace homeplan {

WeekCellState RestoreFullCell(WeekCellState c, int row) {
    c.Top = CellRestTop(row);
    c.Height = kFullCellHeight;
    return c;
}

WeekCellState SetCellSize(WeekCellState c, int row, std::uint8_t size) {
    c = RestoreFullCell(std::move(c), row);
    if (size == kCellUpperHalf || size == kCellLowerHalf) c.Height = kHalfCellHeight;
    if (size == kCellLowerHalf) c.Top += kLowerHalfOffset;
    return c;
}

namespace {

// Ctrl alone on a filled cell without text: full -> upper half -> lower half
// -> full, the position in that sequence being the grid's one step.
void HalfCellStepClick(WeekClickOutcome& out, int row) {
    WeekCellState& c = out.Cell;
    if (c.Height == kFullCellHeight) {
        c.Height = kHalfCellHeight; // upper half: top kept
        out.HalfCellStep = 1;
        out.CellSize = kCellUpperHalf;
        return;
    }
    switch (out.HalfCellStep) {
    case 1:
        // The lower half lies 9 pixels below the current top; a cell that
        // already is a lower half moves down once more (its CellSize stays 2).
        c.Top += kLowerHalfOffset;
        c.Height = kHalfCellHeight;
        out.HalfCellStep = 2;
        out.CellSize = kCellLowerHalf;
        return;
    case 2:
        c = RestoreFullCell(c, row);
        out.HalfCellStep = 0;
        out.CellSize = kCellFull;
        return;
    default:
        return; // a half cell at step 0: nothing
    }
}

void Clear(WeekClickOutcome& out, int row) {
    out.Cell.Text.clear();
    out.Cell.Color = kColorWhite;
    out.Cell = RestoreFullCell(out.Cell, row);
    out.CellSize = kCellFull;
}

} // namespace

WeekClickOutcome ApplyWeekClick(const WeekCellState& cell, int row, const WeekClick& click,
                                std::uint8_t halfCellStep, const WeekClickInputs& inputs) {
    WeekClickOutcome out;
    out.Cell = cell;
    out.HalfCellStep = halfCellStep;
    if (click.Button == ClickButton::Right) {
        out.OpensServiceMaster = true;
        return out;
    }
    if (click.Button != ClickButton::Left) return out;

    WeekCellState& c = out.Cell;
    if (!IsCellFilled(cell)) {
        // Shift colours the cell and keeps its text; otherwise the picked
        // name goes in as well. Ctrl plays no part here.
        if (!click.Shift) c.Text = inputs.PickedName;
        c.Color = inputs.FillColor;
        c.FontColor = inputs.TextColor;
        out.CellSize = kCellFull;
        return out;
    }
    if (!cell.Text.empty()) {
        if (click.Shift && !click.Ctrl) Clear(out, row);
        return out;
    }
    if (click.Shift && click.Ctrl) return out;
    if (click.Shift) {
        Clear(out, row);
    } else if (click.Ctrl) {
        HalfCellStepClick(out, row);
    } else {
        c.Text = inputs.PickedName;
    }
    return out;
}

std::string PickedServiceName(std::string_view nameField) {
    return std::string(CutBytes(nameField, kCellNameBytes));
}

} // namespace homeplan
