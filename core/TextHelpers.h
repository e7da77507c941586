#pragma once
// Text helpers shared by the windows. Every std::string is code page 932
// bytes exactly as stored in the files.
#include <string>
#include <string_view>

namespace homeplan {

// The Japanese-era form of a short date "yyyy/mm/dd" (one-digit month and day
// accepted, a time after a blank ignored): era name, era year without a
// leading zero (元 for the first), 年, month, 月, day, 日, as the forms write
// it ("令和8年12月1日"). Throws CoreError on a text that is not a date.
std::string ToEraDate(std::string_view dateText);

// Folds a multi-line text into one line: CR becomes "\", LF is dropped.
std::string EscapeBreaks(std::string_view text);

// Unfolds a line made by EscapeBreaks: a single-byte "\" becomes CR LF; a
// double-byte character whose second byte is 0x5C stays as it is.
std::string UnescapeBreaks(std::string_view text);

// Date parts of a short date text, for callers that need the date itself.
struct DateParts {
    int year = 0, month = 0, day = 0;
};
// The days of a month (1..12) of the Gregorian calendar.
int DaysInMonth(int year, int month);

// Parses "yyyy/mm/dd" (optionally followed by a blank and a time); throws
// CoreError on anything else.
DateParts ParseShortDate(std::string_view dateText);
// Reads an era date as ToEraDate writes it and as people type it: era name,
// year (one or two digits, half- or full-width, or 元), 年, month, 月, day,
// 日; blanks around it are ignored. False for anything else, for a day that
// does not exist and for a date outside its era.
bool ParseEraDate(std::string_view eraText, DateParts& out);
// "yyyy/mm/dd" with leading zeros.
std::string FormatShortDate(const DateParts& d);

// The short era form care managers write in the period boxes: era letter
// (M, T, S, H, R), year, month and day joined by dots ("R8.12.1"). Throws
// CoreError for a date before the first era.
std::string ToShortEraDate(const DateParts& d);

// The name of the era a date falls in (code page 932), from the same era
// table as ToEraDate. Throws CoreError for a date before the first era.
std::string EraName(const DateParts& d);

} // namespace homeplan
