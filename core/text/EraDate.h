#pragma once
// Days of the calendar and the Japanese eras: the one era table, the one
// date type, the one reader of dates as people write them and the writers of
// the forms the program stores. Texts are code page 932 bytes; messages of
// CoreError are UTF-8. No Qt.
#include <optional>
#include <string>
#include <string_view>

namespace homeplan {

// A day of the Gregorian calendar.
struct CalDate {
    int year = 0, month = 0, day = 0;
    bool operator==(const CalDate&) const = default;
    auto operator<=>(const CalDate&) const = default;
};

// The days of a month (1..12).
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
// Days since 1970/01/01 (negative before), and back.
long DayNumber(const CalDate& d);
CalDate FromDayNumber(long n);
// Days from `from` to `to` (negative when `to` is earlier).
inline long DaysBetween(const CalDate& from, const CalDate& to) {
    return DayNumber(to) - DayNumber(from);
}

// ---- the eras ------------------------------------------------------------

struct Era {
    CalDate first;    // the first day of the era
    char letter;      // as in "R8.1.1"
    const char* name; // code page 932, two characters
};
// The era a date falls in; nullptr before the first one.
const Era* EraOf(const CalDate& d);
// The era of a letter (upper case), or nullptr.
const Era* EraOfLetter(char letter);
// The name of the era a date falls in. Throws CoreError before the first era.
std::string EraName(const CalDate& d);

// ---- the days the program's dates take ------------------------------------

// The one rule for a date that comes in or goes out (the exchange files, the
// masters): from the first day of the first era (1868/09/08) to 2099/12/31,
// where the era table writes every day and reads it back the same.
inline constexpr CalDate kFirstWritableDay{1868, 9, 8};
inline constexpr CalDate kLastWritableDay{2099, 12, 31};
bool IsWritableDate(const CalDate& d);
// A YYYYMMDD date (eight half-width digits) that exists and IsWritableDate;
// nullopt for anything else.
std::optional<CalDate> ParseCompactDate(std::string_view yyyymmdd);

// ---- stored forms ----------------------------------------------------------

// "yyyy/mm/dd" with leading zeros: the form of the masters and the command lines.
std::string FormatShortDate(const CalDate& d);
// Reads "yyyy/mm/dd" (one-digit month and day accepted, a time after a blank
// ignored); throws CoreError on anything else.
CalDate ParseShortDate(std::string_view text);
// The era form sheet (1) shows, as the forms write it: era name, era year
// without a leading zero (元 for the first), 年, month, 月, day, 日
// ("令和8年1月5日"). Stored texts of the older form "令和08年" still read.
// Throws CoreError before the first era.
std::string FormatEraDate(const CalDate& d);
// The short form of the period boxes: era letter, year, month and day joined
// by dots ("R8.12.1"). Throws CoreError before the first era.
std::string FormatShortEraDate(const CalDate& d);
// FormatEraDate of a "yyyy/mm/dd" text (ParseShortDate); throws CoreError.
std::string ToEraDate(std::string_view shortDate);

// ---- dates as people write them ---------------------------------------------

// One date in any of the written forms: "令和8年1月1日" (元年 too), "R8.1.1",
// "2026/1/1", "2026年1月1日", or "8.1.1" / "8年1月1日" in the era of
// `eraOf`; full- or half-width digits and letters, blanks and line breaks
// anywhere. An era date before the first day of its era is not a date.
// nullopt for anything else.
std::optional<CalDate> ParseDateText(std::string_view text,
                                     std::optional<CalDate> eraOf = std::nullopt);

// Only the era form as sheet (1) writes it and as people type it: era name,
// year (one or two digits, half- or full-width, or 元), 年, month, 月, day, 日;
// blanks around it are ignored. nullopt for anything else and for a date
// outside its era (before its first day or from the next era's first day on).
std::optional<CalDate> ParseEraDate(std::string_view text);

// ---- pieces for readers of period texts (the deadline rules) ----------------

// A written text as the date reader sees it: digits; era letters (R H S T
// M, the era's letter for its name too); g for 元 (of 元年); y m d for 年 月
// 日; w for 週; k for ヶ月 and its spellings; '.' for a date separator; '~'
// between the dates of a range. Blanks, line breaks and 間 (週間, ヶ月間)
// vanish. nullopt when any other character occurs.
std::optional<std::string> DateTokens(std::string_view text);
// A date in tokens: [era] year (y month m day d | . month . day). A year of one
// or two digits without an era takes `contextEra`; four digits are a
// western year.
std::optional<CalDate> TokenDate(std::string_view tokens, const Era* contextEra);

} // namespace homeplan
