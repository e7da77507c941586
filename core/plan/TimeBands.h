#pragma once
// The time bands of the day as the benefit rules count them, laid on the
// weekly grid that starts at 4:00 (row 1 is 4:00-5:00, row 24 is 3:00-4:00).
// The weekly editor and the weekly print draw their time-of-day column from
// this one table. No Qt.
#include <array>

namespace homeplan {

struct TimeBand {
    const char* name; // two characters, code page 932
    int fromHour;     // the band runs from this hour ...
    int toHour;       // ... up to this one (22 to 4 crosses midnight)
};

inline constexpr std::array<TimeBand, 6> kTimeBands = {{
    {"\x90\x5b\x96\xe9", 4, 6},   // 深夜
    {"\x91\x81\x92\xa9", 6, 8},   // 早朝
    {"\x8c\xdf\x91\x4f", 8, 12},  // 午前
    {"\x8c\xdf\x8c\xe3", 12, 18}, // 午後
    {"\x96\xe9\x8a\xd4", 18, 22}, // 夜間
    {"\x90\x5b\x96\xe9", 22, 4},  // 深夜
}};

// The row (1..24) of the weekly grid that starts at `hour` (0..23); the
// inverse of WeeklyRowHour.
constexpr int WeeklyRowOfHour(int hour) {
    return (hour + 20) % 24 + 1;
}

// The first row of a band and the number of its rows.
constexpr int FirstRow(const TimeBand& band) {
    return WeeklyRowOfHour(band.fromHour);
}
constexpr int RowCount(const TimeBand& band) {
    return (band.toHour - band.fromHour + 24) % 24;
}

// The band an hour (0..23) falls in.
constexpr const TimeBand& TimeBandOfHour(int hour) {
    const int row = WeeklyRowOfHour(hour);
    for (const TimeBand& band : kTimeBands)
        if (row >= FirstRow(band) && row < FirstRow(band) + RowCount(band)) return band;
    return kTimeBands.back();
}

} // namespace homeplan
