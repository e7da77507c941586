// The weekly grid as services with their times.
#include "core/exchange/CareplanCsv.h"

#include <cstdio>

namespace homeplan::exchange {

std::string FormatTime(int minute) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d", minute / 60, minute % 60);
    return buf;
}

namespace {

// The runs of one day (0 Monday) down the grid.
void DayRuns(const WeeklyValues& week, int day, std::vector<WeeklyService>& out) {
    WeeklyService run{};
    bool open = false;
    auto close = [&] {
        if (open) out.push_back(run);
        open = false;
    };
    auto start = [&](std::string text, int begin, int end) {
        run = WeeklyService{day + 1, std::move(text), begin, end};
        open = true;
    };
    for (int row = 1; row <= 24; ++row) {
        const WeekCellState& c = week.cells[static_cast<std::size_t>(day * 24 + row - 1)];
        const int hour = WeeklyRowHour(row);
        // The grid turns midnight between rows 20 and 21: a run ends there
        // at 2400, and a cell after it that continues the run starts a
        // new one at 0000 with the same service.
        std::string carried;
        if (row == 21 && open) {
            carried = run.text;
            close();
        }
        if (c.Color == kColorWhite) {
            close();
            continue;
        }
        const std::uint8_t size = CellSizeOf(c.Top, c.Height);
        const int begin = hour * 60 + (size == 2 ? 30 : 0);
        const int end = hour * 60 + (size == 1 ? 30 : 60);
        if (!c.Text.empty() && (!open || run.text != c.Text)) {
            close();
            start(c.Text, begin, end);
        } else if (open) {
            run.endMinute = end;
        } else if (!carried.empty()) {
            start(carried, begin, end);
        } // else: a filled cell without a text and nothing to continue
    }
    close();
}

} // namespace

std::vector<WeeklyService> WeeklyServices(const WeeklyValues& week) {
    std::vector<WeeklyService> out;
    for (int day = 0; day < 7; ++day)
        DayRuns(week, day, out);
    return out;
}

} // namespace homeplan::exchange
