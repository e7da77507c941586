#pragma once
// Reading and writing the settings file "Conf.txt": ten integers, one a line.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace homeplan {

inline constexpr const char* kConfFileName = "Conf.txt";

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

// Reads the settings from the text of a settings file into `s`, group of ten
// after group of ten: a later group overwrites an earlier one, and a group cut
// short reads its missing values as 0. Each non-blank line holds one value
// (its first word); blank lines are skipped; lines end at CR LF, LF or a lone
// CR; a UTF-8 byte-order mark at the start is skipped. A word that is not an
// integer stops reading with CoreError naming its line in the file and
// quoting at most 40 characters of it (in `value`); the values read before it
// keep their new values.
void ParseConf(std::string_view text, AppSettingsData& s);

// Reads "Conf.txt" (or another path). A missing file is the normal first run:
// returns false and leaves `s` unchanged. A file that exists but cannot be
// read, or holds a bad value, throws CoreError.
bool ReadConfFile(const std::string& path, AppSettingsData& s);

// The settings of a first run, without "Conf.txt": the values the exit would
// write (yellow cells, grey print fill, black texts, every position 0).
AppSettingsData FirstRunSettings();

// The text written at exit: ten lines with CR LF; the four colours fall back
// to their defaults when they are 0.
std::string FormatConf(const AppSettingsData& s);

// Writes FormatConf(s) to `path` without ever leaving it half-written.
void WriteConfFile(const std::string& path, const AppSettingsData& s);

} // namespace homeplan
