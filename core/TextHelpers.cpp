/*
 * Cuts code page 932 text at character borders, folds line breaks into one line and back, and
 * converts dates between "yyyy/mm/dd" and the Japanese eras. ParseShortDate turns a checked text
 * into DateParts, and EraOf then picks the entry of kEras from which the era year is counted.
 * ParseEraDate goes the other way over the same constant table, whose order both directions depend
 * on.
 */
#include "core/TextHelpers.h"

#include "core/CoreError.h"
#include "core/SafeFile.h"
#include "core/Sjis.h"

#include <charconv>
#include <cstdio>
#include <fstream>

namespace homeplan {

// Adds whole characters while they fit, so a double-byte one is never split: two of them with
// maxBytes 3 give 2 bytes. The result points into the caller's text.
std::string_view CutBytes(std::string_view text, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t len = CharLength(text, i);
        if (i + len > maxBytes) break;
        i += len;
    }
    return text.substr(0, i);
}

namespace {

// Succeeds only when the number fills the whole text, so "12a" fails although out already holds
// 12. A leading minus passes here and is left to the caller's range checks.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

struct Era {
    int year, month, day; // first day of the era
    const char* name;     // code page 932
};

// Newest first. Names: 令和, 平成, 昭和, 大正, 明治.
const Era kEras[] = {
    {2019, 5, 1, "\x97\xDF\x98\x61"},   {1989, 1, 8, "\x95\xBD\x90\xAC"},
    {1926, 12, 25, "\x8F\xBA\x98\x61"}, {1912, 7, 30, "\x91\xE5\x90\xB3"},
    {1868, 1, 1, "\x96\xBE\x8E\xA1"},
};

} // namespace

DateParts ParseShortDate(std::string_view text) {
    auto fail = [&]() -> DateParts {
        throw CoreError("日付として正しくありません: ", std::string(text));
    };
    std::string_view s = text;
    // A time may follow the date after a blank; it is not shown.
    if (std::size_t sp = s.find(' '); sp != std::string_view::npos) s = s.substr(0, sp);
    std::size_t a = s.find('/');
    if (a == std::string_view::npos) return fail();
    std::size_t b = s.find('/', a + 1);
    if (b == std::string_view::npos) return fail();
    // The day part takes everything after the second slash, so "2024/1/2/3" leaves "2/3", which
    // the length check below rejects.
    std::string_view ys = s.substr(0, a), ms = s.substr(a + 1, b - a - 1), ds = s.substr(b + 1);
    DateParts d;
    if (ys.size() != 4 || ms.empty() || ms.size() > 2 || ds.empty() || ds.size() > 2) return fail();
    if (!ParseInt(ys, d.year) || !ParseInt(ms, d.month) || !ParseInt(ds, d.day)) return fail();
    // The month is tested before DaysInMonth runs, because that function uses it as a table index.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 ||
        d.day > DaysInMonth(d.year, d.month))
        return fail();
    return d;
}

std::string FormatShortDate(const DateParts& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year % 10000, d.month % 100, d.day % 100);
    return buf;
}

namespace {

// The era a date falls in, or nullptr before the first one.
const Era* EraOf(const DateParts& d) {
    // Going from newest to oldest, the first era already begun is the right one: 2019/4/30 misses
    // the 2019/5/1 entry and stops at 1989/1/8.
    for (const Era& e : kEras) {
        bool onOrAfter = d.year != e.year     ? d.year > e.year
                         : d.month != e.month ? d.month > e.month
                                              : d.day >= e.day;
        if (onOrAfter) return &e;
    }
    return nullptr;
}

} // namespace

std::string EraName(const DateParts& d) {
    const Era* e = EraOf(d);
    if (!e) throw CoreError("元号で表せない日付です: ", FormatShortDate(d));
    return e->name;
}

std::string ToShortEraDate(const DateParts& d) {
    const Era* e = EraOf(d);
    if (!e) throw CoreError("元号で表せない日付です: ", FormatShortDate(d));
    static const char kLetters[] = {'R', 'H', 'S', 'T', 'M'}; // in the order of kEras
    // Letter and era are paired by position alone: the entry of 1926 has index 2 and gives 'S'. A
    // new era needs its letter at the same place.
    const char letter = kLetters[e - kEras];
    return letter + std::to_string(d.year - e->year + 1) + "." + std::to_string(d.month) + "." +
           std::to_string(d.day);
}

std::string ToEraDate(std::string_view dateText) {
    DateParts d = ParseShortDate(dateText);
    const Era* e = EraOf(d);
    if (!e) throw CoreError("元号で表せない日付です: ", std::string(dateText));
    // The calendar year in which an era starts counts as 1, so 2026 gives 2026 - 2019 + 1 = 8.
    const int eraYear = d.year - e->year + 1;
    std::string out = e->name;
    // As the forms write it: 令和8年, and the first year 元年.
    out += eraYear == 1 ? std::string("\x8C\xB3") : std::to_string(eraYear); // 元
    out += "\x94\x4E";                                                       // 年
    out += std::to_string(d.month);
    out += "\x8C\x8E"; // 月
    out += std::to_string(d.day);
    out += "\x93\xFA"; // 日
    return out;
}

namespace {
// Reads a run of one or two digits (half- or full-width) at text[i].
bool ReadSmallNumber(std::string_view text, std::size_t& i, int& out) {
    int value = 0, count = 0;
    // A third digit is still read, so that the count becomes 3 and the result false. The position
    // has moved even then.
    while (i < text.size() && count < 3) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            i += 1;
        } else if (c == 0x82 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x4F &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x58) { // ０..９
            value = value * 10 + (static_cast<unsigned char>(text[i + 1]) - 0x4F);
            i += 2;
        } else {
            break;
        }
        ++count;
    }
    out = value;
    return count >= 1 && count <= 2;
}

bool Skip(std::string_view text, std::size_t& i, std::string_view word) {
    // At the end of the text substr gives an empty view and the match fails; a position beyond the
    // end would make it throw.
    if (text.substr(i, word.size()) != word) return false;
    i += word.size();
    return true;
}

std::string_view TrimBlanks(std::string_view s) {
    for (;;) {
        if (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
        else if (s.size() >= 2 && s.substr(0, 2) == "\x81\x40")
            s.remove_prefix(2);
        else if (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        else if (s.size() >= 2 && s.substr(s.size() - 2) == "\x81\x40")
            s.remove_suffix(2);
        else
            return s;
    }
}
} // namespace

bool ParseEraDate(std::string_view eraText, DateParts& out) {
    const std::string_view text = TrimBlanks(eraText);
    for (std::size_t e = 0; e < std::size(kEras); ++e) {
        const Era& era = kEras[e];
        std::size_t i = 0;
        // A failed match leaves i at 0 for the next era. Once a name matches, any later mismatch
        // ends the whole search.
        if (!Skip(text, i, era.name)) continue;
        int eraYear = 0, month = 0, day = 0;
        if (Skip(text, i, "\x8C\xB3")) // 元
            eraYear = 1;
        else if (!ReadSmallNumber(text, i, eraYear))
            return false;
        if (!Skip(text, i, "\x94\x4E") || !ReadSmallNumber(text, i, month) ||
            !Skip(text, i, "\x8C\x8E") || !ReadSmallNumber(text, i, day) ||
            !Skip(text, i, "\x93\xFA") || i != text.size())
            return false;
        DateParts d{era.year + eraYear - 1, month, day};
        if (eraYear < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(d.year, month))
            return false;
        auto before = [](const DateParts& a, int y, int m, int dd) {
            return a.year != y ? a.year < y : a.month != m ? a.month < m : a.day < dd;
        };
        // The year count alone does not keep a date inside its era: 平成1年1月7日 becomes 1989/1/7, one
        // day before the era starts.
        if (before(d, era.year, era.month, era.day)) return false;
        // Entry e - 1 is the next newer era, and its first day no longer belongs to this one:
        // 平成31年4月30日 passes, 平成31年5月1日 does not. The newest era has no upper limit.
        if (e > 0 && !before(d, kEras[e - 1].year, kEras[e - 1].month, kEras[e - 1].day))
            return false;
        // The caller's value is written only here, so it stays unchanged on every false.
        out = d;
        return true;
    }
    return false;
}

std::string EscapeBreaks(std::string_view text) {
    // CR and LF never occur as the second byte of a double-byte character.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r')
            out.push_back('\\');
        else if (c != '\n')
            out.push_back(c);
    }
    return out;
}

std::string UnescapeBreaks(std::string_view text) {
    std::string out;
    // Each unfolded break grows the text by one byte, so the extra 8 covers eight breaks before
    // the buffer must grow.
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = CharLength(text, i);
        // The length test keeps a 0x5C that is the second byte of a double-byte character from
        // being taken for a break.
        if (len == 1 && text[i] == '\\')
            out += "\r\n";
        else
            out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

// The month must be 1..12, since it indexes the table unchecked. Century years are leap only when
// divisible by 400: 2000 has a 29 February, 1900 has none.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return (month == 2 && leap) ? 29 : days[month - 1];
}

} // namespace homeplan
