#include "core/text/EraDate.h"

#include "core/platform/CoreError.h"
#include "core/text/Sjis.h"
#include "core/text/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace homeplan {

namespace {

// Every era the program knows, newest first (a new era is one line here).
// Names: 令和, 平成, 昭和, 大正, 明治.
constexpr std::array<Era, 5> kEras = {{
    {{2019, 5, 1}, 'R', "\x97\xDF\x98\x61"},
    {{1989, 1, 8}, 'H', "\x95\xBD\x90\xAC"},
    {{1926, 12, 25}, 'S', "\x8F\xBA\x98\x61"},
    {{1912, 7, 30}, 'T', "\x91\xE5\x90\xB3"},
    {{1868, 1, 1}, 'M', "\x96\xBE\x8E\xA1"},
}};

} // namespace

// ---- the calendar ------------------------------------------------------------

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return (month == 2 && leap) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

long DayNumber(const CalDate& date) {
    // Days from civil (proleptic Gregorian), after H. Hinnant.
    long y = date.year - (date.month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long mp = (date.month + 9) % 12;
    const long doy = (153 * mp + 2) / 5 + date.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalDate FromDayNumber(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

// ---- the eras ----------------------------------------------------------------

const Era* EraOf(const CalDate& d) {
    for (const Era& e : kEras)
        if (d >= e.first) return &e;
    return nullptr;
}

const Era* EraOfLetter(char letter) {
    for (const Era& e : kEras)
        if (e.letter == letter) return &e;
    return nullptr;
}

bool IsWritableDate(const CalDate& d) {
    return IsValidDate(d.year, d.month, d.day) && d >= kFirstWritableDay && d <= kLastWritableDay &&
           EraOf(d) != nullptr;
}

std::optional<CalDate> ParseCompactDate(std::string_view t) {
    if (t.size() != 8 ||
        !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    auto number = [&](std::size_t from, std::size_t n) {
        int v = 0;
        for (std::size_t i = from; i < from + n; ++i)
            v = v * 10 + (t[i] - '0');
        return v;
    };
    const CalDate d{number(0, 4), number(4, 2), number(6, 2)};
    if (!IsWritableDate(d)) return std::nullopt;
    return d;
}

std::string EraName(const CalDate& d) {
    const Era* e = EraOf(d);
    if (!e) throw CoreError("元号で表せない日付です: ", FormatShortDate(d));
    return e->name;
}

// ---- stored forms --------------------------------------------------------------

std::string FormatShortDate(const CalDate& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year % 10000, d.month % 100, d.day % 100);
    return buf;
}

CalDate ParseShortDate(std::string_view text) {
    // A time may follow the date after a blank; it is not shown.
    const std::string_view s = text.substr(0, text.find(' '));
    std::optional<CalDate> d;
    if (!s.empty() && s.find_first_not_of("0123456789/") == std::string_view::npos)
        if (std::optional<std::string> t = DateTokens(s)) d = TokenDate(*t, nullptr);
    if (!d) throw CoreError("日付として正しくありません: ", std::string(text));
    return *d;
}

std::string FormatEraDate(const CalDate& d) {
    const Era* e = EraOf(d);
    if (!e) throw CoreError("元号で表せない日付です: ", FormatShortDate(d));
    // As the forms write it: 令和8年, and the first year 元年.
    const int year = d.year - e->first.year + 1;
    const std::string y = year == 1 ? std::string("\x8C\xB3") : std::to_string(year); // 元
    return std::string(e->name) + y + "\x94\x4E" + std::to_string(d.month) + "\x8C\x8E" +
           std::to_string(d.day) + "\x93\xFA"; // 年 月 日
}

std::string FormatShortEraDate(const CalDate& d) {
    const Era* e = EraOf(d);
    if (!e) throw CoreError("元号で表せない日付です: ", FormatShortDate(d));
    return e->letter + std::to_string(d.year - e->first.year + 1) + "." + std::to_string(d.month) +
           "." + std::to_string(d.day);
}

std::string ToEraDate(std::string_view shortDate) {
    return FormatEraDate(ParseShortDate(shortDate));
}

// ---- dates as people write them -------------------------------------------------

namespace {

struct Pair {
    unsigned char a, b;
};
bool At(std::string_view s, std::size_t i, Pair c) {
    return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == c.a &&
           static_cast<unsigned char>(s[i + 1]) == c.b;
}

constexpr Pair kYear{0x94, 0x4E}, kMonth{0x8C, 0x8E}, kDay{0x93, 0xFA}, kGan{0x8C, 0xB3};
// ヶ ヵ か カ ケ 箇 before 月 make a count of months.
constexpr Pair kMonthCounters[] = {{0x83, 0x96}, {0x83, 0x95}, {0x82, 0xA9},
                                   {0x83, 0x4A}, {0x83, 0x50}, {0x89, 0xD3}};
// Double-byte characters that are one token each ('\0': none, the character vanishes).
struct CharToken {
    Pair c;
    char token;
};
constexpr CharToken kCharTokens[] = {
    {kYear, 'y'},         {kMonth, 'm'},       {kDay, 'd'},         {{0x8F, 0x54}, 'w'}, // 週
    {{0x8A, 0xD4}, '\0'},                                                                // 間
    {{0x81, 0x40}, '\0'},                                           // ideographic space
    {{0x81, 0x44}, '.'},  {{0x81, 0x5E}, '.'},                      // ． ／
    {{0x81, 0x60}, '~'},  {{0x81, 0x7C}, '~'}, {{0x81, 0x5D}, '~'}, // ～ － ‐
};

unsigned char Byte(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

// One ASCII character: false when it is no token; blanks give none.
bool AsciiToken(char c, std::string& out) {
    if (c >= '0' && c <= '9') return out.push_back(c), true;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (EraOfLetter(c)) return out.push_back(c), true;
    if (c == '.' || c == '/') return out.push_back('.'), true;
    if (c == '~' || c == '-') return out.push_back('~'), true;
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\\';
}

// The single-byte character at s[i]; the bytes taken, 0 when it is no token.
std::size_t SingleByteToken(std::string_view s, std::size_t i, std::string& out) {
    const unsigned char c = Byte(s, i);
    if (c == 0xB9 || c == 0xB6) { // half-width ｹ ｶ before 月
        if (!At(s, i + 1, kMonth)) return 0;
        out.push_back('k');
        return 3;
    }
    if (c >= 0x80) return 0;
    return AsciiToken(static_cast<char>(c), out) ? 1 : 0;
}

// A word of two double-byte characters at s[i] (an era name, a count of
// months); the bytes taken, or 0.
std::size_t WordToken(std::string_view s, std::size_t i, std::string& out) {
    for (const Era& e : kEras)
        if (s.substr(i, 4) == e.name) {
            out.push_back(e.letter);
            return 4;
        }
    if (At(s, i + 2, kMonth))
        for (const Pair& m : kMonthCounters)
            if (At(s, i, m)) {
                out.push_back('k');
                return 4;
            }
    return 0;
}

// The double-byte character at s[i] (s[i + 1] exists); the bytes taken, or 0.
std::size_t DoubleByteToken(std::string_view s, std::size_t i, std::string& out) {
    if (const char a = FullWidthAscii(Byte(s, i), Byte(s, i + 1)))
        return AsciiToken(a, out) ? 2 : 0;
    if (const std::size_t n = WordToken(s, i, out)) return n;
    if (At(s, i, kGan)) { // 元 only in 元年
        if (!At(s, i + 2, kYear)) return 0;
        out.push_back('g');
        return 2;
    }
    for (const CharToken& t : kCharTokens)
        if (At(s, i, t.c)) {
            if (t.token) out.push_back(t.token);
            return 2;
        }
    return 0;
}

// Reads a run of 1..maxDigits digits at s[i].
bool Number(std::string_view s, std::size_t& i, std::size_t maxDigits, int& value,
            std::size_t& digits) {
    value = 0;
    digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (++digits > maxDigits) return false;
        value = value * 10 + (s[i] - '0');
        ++i;
    }
    return digits > 0;
}

// A date in tokens as written, before its year is placed in an era.
struct WrittenDate {
    const Era* era = nullptr;
    int year = 0, month = 0, day = 0;
    std::size_t yearDigits = 0;
};

// [era] (g | year) then "y month m day d" or ". month . day", nothing after.
std::optional<WrittenDate> ReadWrittenDate(std::string_view s) {
    WrittenDate w;
    std::size_t i = 0, digits = 0;
    if (!s.empty() && (w.era = EraOfLetter(s[0])) != nullptr) ++i;
    if (w.era && i < s.size() && s[i] == 'g') { // 元年
        w.year = 1;
        w.yearDigits = 1;
        ++i;
    } else if (!Number(s, i, 4, w.year, w.yearDigits)) {
        return std::nullopt;
    }
    if (i >= s.size() || (s[i] != 'y' && s[i] != '.')) return std::nullopt;
    const char sep = s[i++];
    if (!Number(s, i, 2, w.month, digits) || i >= s.size() || s[i] != (sep == 'y' ? 'm' : '.'))
        return std::nullopt;
    ++i;
    if (!Number(s, i, 2, w.day, digits)) return std::nullopt;
    if (sep == 'y' && (i >= s.size() || s[i++] != 'd')) return std::nullopt;
    if (i != s.size()) return std::nullopt;
    return w;
}

// True when every character of `text` may occur in an era date as sheet (1)
// writes it: digits, the characters of the era names, 元, 年, 月, 日.
bool OnlyEraFormCharacters(std::string_view text) {
    auto allowed = [](std::string_view c) {
        if (c.size() == 1) return c[0] >= '0' && c[0] <= '9';
        const char a = FullWidthAscii(Byte(c, 0), Byte(c, 1));
        if (a >= '0' && a <= '9') return true;
        for (Pair p : {kGan, kYear, kMonth, kDay})
            if (At(c, 0, p)) return true;
        for (const Era& e : kEras)
            if (std::string_view(e.name).substr(0, 2) == c ||
                std::string_view(e.name).substr(2, 2) == c)
                return true;
        return false;
    };
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i))
        if (!allowed(text.substr(i, CharLength(text, i)))) return false;
    return true;
}

} // namespace

std::optional<std::string> DateTokens(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t used = 0;
        if (!IsLeadByte(Byte(s, i)))
            used = SingleByteToken(s, i, out);
        else if (i + 1 < s.size())
            used = DoubleByteToken(s, i, out);
        if (used == 0) return std::nullopt;
        i += used;
    }
    return out;
}

std::optional<CalDate> TokenDate(std::string_view s, const Era* contextEra) {
    const std::optional<WrittenDate> w = ReadWrittenDate(s);
    if (!w) return std::nullopt;
    int year = w->year;
    const Era* era = w->era;
    if (era || w->yearDigits <= 2) {
        if (w->yearDigits > 2) return std::nullopt;
        if (!era) era = contextEra;
        if (!era || year < 1) return std::nullopt;
        year = era->first.year + year - 1;
    } else if (w->yearDigits != 4) {
        return std::nullopt;
    }
    if (!IsValidDate(year, w->month, w->day)) return std::nullopt;
    const CalDate out{year, w->month, w->day};
    if (era && out < era->first) return std::nullopt; // not a day of that era
    return out;
}

std::optional<CalDate> ParseDateText(std::string_view text, std::optional<CalDate> eraOf) {
    const std::optional<std::string> t = DateTokens(text);
    if (!t) return std::nullopt;
    return TokenDate(*t, eraOf ? EraOf(*eraOf) : nullptr);
}

std::optional<CalDate> ParseEraDate(std::string_view text) {
    const std::string_view t = TrimBlanks(text);
    if (!OnlyEraFormCharacters(t)) return std::nullopt;
    const std::optional<std::string> tokens = DateTokens(t);
    if (!tokens || tokens->empty()) return std::nullopt;
    const Era* era = EraOfLetter((*tokens)[0]);
    const std::optional<CalDate> d = era ? TokenDate(*tokens, nullptr) : std::nullopt;
    // From the next era's first day on, the date belongs to that era.
    if (!d || EraOf(*d) != era) return std::nullopt;
    return d;
}

} // namespace homeplan
