#pragma once
// Program-wide state shared by the windows. Texts are code page 932 bytes.
#include <array>
#include <cstdint>
#include <string>

namespace homeplan {

constexpr int kCellCount = 168; // 7 days x 24 rows of the weekly grid
constexpr int kDailyCount = 24; // rows of the daily-activity column

// The ten integers kept in "Conf.txt", in the order of its lines.
struct AppSettingsData {
    std::int32_t InputFillColor = 0;
    std::int32_t PrintFillColor = 0;
    std::int32_t InputTextColor = 0;
    std::int32_t PrintTextColor = 0;
    std::int32_t Sheet1Top = 0;
    std::int32_t Sheet1Left = 0;
    std::int32_t Sheet2Top = 0;
    std::int32_t Sheet2Left = 0;
    std::int32_t WeeklyTop = 0;
    std::int32_t WeeklyLeft = 0;

    // The value of line i (0..9) of the file, through a table of members:
    // the members are separate objects, never reached by stepping a pointer.
    std::int32_t& at(int i) { return this->*kLines.at(static_cast<std::size_t>(i)); }
    std::int32_t at(int i) const { return this->*kLines.at(static_cast<std::size_t>(i)); }
    bool operator==(const AppSettingsData&) const = default;

  private:
    static constexpr std::array<std::int32_t AppSettingsData::*, 10> kLines{
        &AppSettingsData::InputFillColor, &AppSettingsData::PrintFillColor,
        &AppSettingsData::InputTextColor, &AppSettingsData::PrintTextColor,
        &AppSettingsData::Sheet1Top,      &AppSettingsData::Sheet1Left,
        &AppSettingsData::Sheet2Top,      &AppSettingsData::Sheet2Left,
        &AppSettingsData::WeeklyTop,      &AppSettingsData::WeeklyLeft};
};

extern std::string CurrentClientName;
extern std::string ChosenPlanDate;
extern std::uint8_t HalfCellStep; // 0, 1 or 2
extern std::int32_t PeriodTarget; // 1..12: Edit1..Edit12 of sheet (2)
extern AppSettingsData AppSettings;

// Set when the plan in hand changes in any editor; cleared by saving and
// loading a plan. Read by the exit button's question.
extern bool PlanModified;

// Colours as the files store them: blue * 65536 + green * 256 + red.
constexpr std::int32_t kColorWhite = 16777215;
constexpr std::int32_t kColorYellow = 65535;
constexpr std::int32_t kColorWindowText = -2147483640; // system window-text colour

} // namespace homeplan
