/*
 * Turns the Shift-JIS dates and periods of care plans into calendar dates and lists which end
 * first. A text is reduced to a few plain tokens, from which single dates, durations and ranges
 * are read; an unreadable text gives no date rather than an error. BuildDueOverview goes through
 * the plan file twice, first to find the latest plan of each client and then to read the periods
 * of those plans, so the file must stay the same meanwhile. DueLines flattens the result into one
 * sorted list whose entries point into the overview, which has to outlive them.
 */
#include "core/Deadlines.h"

#include "core/CommaText.h"
#include "core/CoreError.h"
#include "core/MasterRecords.h"
#include "core/PlanFile.h"
#include "core/PlanRecord.h"
#include "core/TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace homeplan {

namespace {

// Year 1 of an era is the calendar year of `first`, even when that day falls late in the year.
struct Era {
    char letter;
    CalDate first;
};
// Newest first, because EraOfDate takes the first entry that starts on or before the day:
// 2019/05/01 gives R, 2019/04/30 gives H.
const Era kEras[] = {
    {'R', {2019, 5, 1}},  {'H', {1989, 1, 8}}, {'S', {1926, 12, 25}},
    {'T', {1912, 7, 30}}, {'M', {1868, 1, 1}},
};

const Era* EraOfLetter(char c) {
    for (const Era& e : kEras)
        if (e.letter == c) return &e;
    return nullptr;
}

// Null for a day before the oldest entry, which callers treat as having no era.
const Era* EraOfDate(const CalDate& d) {
    for (const Era& e : kEras)
        if (d >= e.first) return &e;
    return nullptr;
}

// ---- period texts as tokens --------------------------------------------
// A text is turned into a string of plain tokens: digits; era letters
// R H S T M; g for 元 (of 元年); y m d for 年 月 日; w for 週; k for ヶ月 and its spellings;
// '.' for a date separator; '~' between the dates of a range. Blanks and
// line breaks vanish. Any other character makes the text unreadable.

struct Sjis {
    unsigned char a, b;
};
// False when fewer than two bytes are left, so callers may look ahead without checking the length.
bool At(std::string_view s, std::size_t i, Sjis c) {
    return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == c.a &&
           static_cast<unsigned char>(s[i + 1]) == c.b;
}

constexpr Sjis kYear{0x94, 0x4E}, kMonth{0x8C, 0x8E}, kDay{0x93, 0xFA}, kWeek{0x8F, 0x54},
    kBetween{0x8A, 0xD4}, kGan{0x8C, 0xB3};

struct EraName {
    Sjis first, second;
    char letter;
};
const EraName kEraNames[] = {
    {{0x97, 0xDF}, {0x98, 0x61}, 'R'}, // 令和
    {{0x95, 0xBD}, {0x90, 0xAC}, 'H'}, // 平成
    {{0x8F, 0xBA}, {0x98, 0x61}, 'S'}, // 昭和
    {{0x91, 0xE5}, {0x90, 0xB3}, 'T'}, // 大正
    {{0x96, 0xBE}, {0x8E, 0xA1}, 'M'}, // 明治
};
// ヶ ヵ か カ ケ 箇 before 月 make a count of months.
const Sjis kMonthCounters[] = {{0x83, 0x96}, {0x83, 0x95}, {0x82, 0xA9},
                               {0x83, 0x4A}, {0x83, 0x50}, {0x89, 0xD3}};

// The lead bytes of two-byte characters. The gap from 0xA0 to 0xDF holds the half-width katakana,
// which are single bytes.
bool IsLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Appends at most one token. True with nothing appended means a character to ignore, false one
// that makes the whole text unreadable.
bool AsciiToken(char c, std::string& out) {
    if (c >= '0' && c <= '9') return out.push_back(c), true;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (EraOfLetter(c)) return out.push_back(c), true;
    if (c == '.' || c == '/') return out.push_back('.'), true;
    if (c == '~' || c == '-') return out.push_back('~'), true;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\\') return true;
    return false;
}

// 令和6年4月1日 becomes "R6y4m1d" and 6ヶ月 becomes "6k". A blank text gives an empty string, not
// nothing, so callers that need content must test for it.
std::optional<std::string> Tokens(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (!IsLead(c)) {
            if (c == 0xB9 || c == 0xB6) { // half-width ｹ ｶ
                // The half-width letter counts months only right before 月. One byte and the two of
                // 月 make the step of 3.
                if (!At(s, i + 1, kMonth)) return std::nullopt;
                out.push_back('k');
                i += 3;
                continue;
            }
            if (c >= 0x80 || !AsciiToken(static_cast<char>(c), out)) return std::nullopt;
            ++i;
            continue;
        }
        // A lead byte at the very end is half a character, as when a text was cut.
        if (i + 1 >= s.size()) return std::nullopt;
        const auto t = static_cast<unsigned char>(s[i + 1]);
        i += 2;
        // Full-width digits: 0x82 0x52 is 0x52 - 0x4F = 3 and gives '3'.
        if (c == 0x82 && t >= 0x4F && t <= 0x58) {
            out.push_back(static_cast<char>('0' + t - 0x4F));
            continue;
        }
        // Full-width letters go through the same rule as ASCII ones, so only the era letters get
        // through, in either case.
        if (c == 0x82 && t >= 0x60 && t <= 0x79) {
            if (!AsciiToken(static_cast<char>('A' + t - 0x60), out)) return std::nullopt;
            continue;
        }
        if (c == 0x82 && t >= 0x81 && t <= 0x9A) {
            if (!AsciiToken(static_cast<char>('a' + t - 0x81), out)) return std::nullopt;
            continue;
        }
        // `i` is already past this character: `at` points to it, while tests at `i` look at the
        // next one.
        const std::size_t at = i - 2;
        if (At(s, at, kYear)) {
            out.push_back('y');
            continue;
        }
        if (At(s, at, kMonth)) {
            out.push_back('m');
            continue;
        }
        if (At(s, at, kDay)) {
            out.push_back('d');
            continue;
        }
        if (At(s, at, kWeek)) {
            out.push_back('w');
            continue;
        }
        if (At(s, at, kBetween)) continue; // 週間, 年間, ヶ月間
        if (At(s, at, kGan)) {             // 元年
            // 年 is only checked here and left for the next pass, so 令和元年5月1日 becomes "Rgy5m1d" and
            // TokenDate finds its 'y' as usual.
            if (!At(s, i, kYear)) return std::nullopt;
            out.push_back('g');
            continue;
        }
        bool matched = false;
        for (const EraName& e : kEraNames)
            if (At(s, at, e.first) && At(s, i, e.second)) {
                out.push_back(e.letter);
                i += 2;
                matched = true;
                break;
            }
        for (const Sjis& m : kMonthCounters)
            if (!matched && At(s, at, m) && At(s, i, kMonth)) {
                // 月 is consumed together with the counter. This keeps 6ヶ月 ("6k", a length) apart
                // from 6月 ("6m", a month of the year).
                out.push_back('k');
                i += 2;
                matched = true;
            }
        if (matched) continue;
        if (c == 0x81) {
            if (t == 0x40) continue; // ideographic space
            if (t == 0x44 || t == 0x5E) {
                out.push_back('.');
                continue;
            } // ． ／
            if (t == 0x60 || t == 0x7C || t == 0x5D) {
                out.push_back('~');
                continue;
            } // ～ － ‐
        }
        return std::nullopt;
    }
    return out;
}

// Reads a run of 1..maxDigits digits at s[i].
bool Number(std::string_view s, std::size_t& i, std::size_t maxDigits, int& value,
            std::size_t& digits) {
    // The limit keeps `value` from overflowing, and a longer run is refused, not cut. `digits`
    // lets the caller tell a two-digit era year from a four-digit one, since "05" and "5" have the
    // same value.
    value = 0;
    digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (++digits > maxDigits) return false;
        value = value * 10 + (s[i] - '0');
        ++i;
    }
    return digits > 0;
}

// A date in tokens: [era] year (y month m day d | . month . day).
std::optional<CalDate> TokenDate(std::string_view s, const Era* contextEra) {
    // The context era serves only a year of one or two digits without an era letter. With R as
    // context "6.4.1" is 2024/04/01; without a context it gives nothing. "2024.4.1" needs none.
    std::size_t i = 0;
    const Era* era = nullptr;
    if (!s.empty() && (era = EraOfLetter(s[0])) != nullptr) ++i;
    int y = 0, m = 0, d = 0;
    std::size_t yd = 0, md = 0, dd = 0;
    // 'g' counts as year 1 only after an era letter; otherwise Number meets it, finds no digit and
    // the text is refused.
    if (era && i < s.size() && s[i] == 'g') { // 元年
        y = yd = 1;
        ++i;
    } else if (!Number(s, i, 4, y, yd)) {
        return std::nullopt;
    }
    if (i >= s.size()) return std::nullopt;
    // The first separator sets the style of the whole date, so a mix such as 2024年4.1 is refused.
    const char sep = s[i];
    if (sep != 'y' && sep != '.') return std::nullopt;
    ++i;
    if (!Number(s, i, 2, m, md) || i >= s.size() || s[i] != (sep == 'y' ? 'm' : '.'))
        return std::nullopt;
    ++i;
    if (!Number(s, i, 2, d, dd)) return std::nullopt;
    if (sep == 'y') {
        if (i >= s.size() || s[i] != 'd') return std::nullopt;
        ++i;
    }
    // Tokens left over mean the text was more than one date.
    if (i != s.size()) return std::nullopt;
    if (era || yd <= 2) {
        if (yd > 2) return std::nullopt;
        if (!era) era = contextEra;
        if (!era || y < 1) return std::nullopt;
        // The era's first year is its year 1, so R6 is 2019 + 6 - 1 = 2024.
        y = era->first.year + y - 1;
    } else if (yd != 4) {
        return std::nullopt;
    }
    if (!IsValidDate(y, m, d)) return std::nullopt;
    CalDate out{y, m, d};
    // Only the start of the era is checked: R1.4.30 is refused, but H31.5.1 is read as 2019/05/01.
    if (era && out < era->first) return std::nullopt; // not a day of that era
    return out;
}

} // namespace

// The month is tested before DaysInMonth gets it, so the order of the conditions matters.
bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

// Day 0 is 1970/01/01. Differences of these numbers are days, which lets callers step over month
// and year ends by plain addition. FromDayNumber is the inverse, and the constants of the two must
// stay in step.
long DayNumber(const CalDate& date) {
    // Days from civil (proleptic Gregorian), after H. Hinnant.
    long y = date.year - (date.month <= 2 ? 1 : 0);
    // Division rounds towards zero; the shift by 399 makes it round down for years below 0.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long mp = (date.month + 9) % 12;
    // `mp` is 0 for March. (153 * mp + 2) / 5 is the number of days before that month: 31 for
    // April, 61 for May.
    const long doy = (153 * mp + 2) / 5 + date.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalDate FromDayNumber(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, so that the last day of a leap year does not
    // spill into the next year.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they were taken from in DayNumber.
    return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

// The remainders bound the width of each number, so the text fits the buffer whatever the date
// holds.
std::string FormatCalDate(const CalDate& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year % 10000, d.month % 100, d.day % 100);
    return buf;
}

// `eraOf` is a day whose era a bare short year is counted in. Without it, such a year is
// unreadable.
std::optional<CalDate> ParseDateText(std::string_view text, std::optional<CalDate> eraOf) {
    std::optional<std::string> t = Tokens(text);
    if (!t) return std::nullopt;
    return TokenDate(*t, eraOf ? EraOfDate(*eraOf) : nullptr);
}

// The end is the last day that still belongs to the period: two weeks from 2024/04/01 end on
// 04/14, six months on 09/30. `n` is expected to be at least 1.
CalDate PeriodEnd(const CalDate& start, int n, PeriodUnit unit) {
    if (unit == PeriodUnit::Week) return FromDayNumber(DayNumber(start) + 7L * n - 1);
    const int months = unit == PeriodUnit::Year ? 12 * n : n;
    // Months are counted from 0 so that division gives the years to carry: November plus 3 is 10 +
    // 3 = 13, one year on and index 1, February.
    const int index = start.month - 1 + months;
    const int y = start.year + index / 12;
    const int m = index % 12 + 1;
    // Where the target month lacks the start day, its last day is already the end and no day is
    // taken off: one month from 2024/01/31 ends on 02/29.
    if (start.day > DaysInMonth(y, m)) return {y, m, DaysInMonth(y, m)};
    return FromDayNumber(DayNumber(CalDate{y, m, start.day}) - 1);
}

std::optional<CalDate> PeriodEndDate(std::string_view text, std::optional<CalDate> planDate) {
    std::optional<std::string> tokens = Tokens(text);
    if (!tokens || tokens->empty()) return std::nullopt;
    const std::string& t = *tokens;
    // A duration: a count and its unit.
    std::size_t i = 0;
    int n = 0;
    std::size_t digits = 0;
    // The unit must be the last token, so "6k" is a duration, while a text that goes on falls
    // through to the range. A count of 0 or of more than three digits is no duration.
    if (Number(t, i, 3, n, digits) && i + 1 == t.size() && n >= 1 &&
        (t[i] == 'w' || t[i] == 'k' || t[i] == 'y')) {
        // A duration runs from the plan date, so without one its end is unknown.
        if (!planDate) return std::nullopt;
        const PeriodUnit unit = t[i] == 'w'   ? PeriodUnit::Week
                                : t[i] == 'k' ? PeriodUnit::Month
                                              : PeriodUnit::Year;
        // An end past the last date this program writes is unknown too.
        const CalDate end = PeriodEnd(*planDate, n, unit);
        if (end.year > 9999) return std::nullopt;
        return end;
    }
    // A range: two dates around one '~'.
    const std::size_t sep = t.find('~');
    // Hyphens become '~' too, so 2024-4-1 has two of them and is refused here instead of being
    // taken for a range.
    if (sep == std::string::npos || t.find('~', sep + 1) != std::string::npos) return std::nullopt;
    const Era* context = planDate ? EraOfDate(*planDate) : nullptr;
    const std::string_view all(t);
    const std::optional<CalDate> from = TokenDate(all.substr(0, sep), context);
    if (!from) return std::nullopt;
    // A bare end date goes with the era of the start when the start named one.
    const Era* endContext = EraOfLetter(t[0]) ? EraOfLetter(t[0]) : context;
    std::optional<CalDate> to = TokenDate(all.substr(sep + 1), endContext);
    // A range may end on its first day but not before it.
    if (!to || *to < *from) return std::nullopt;
    return to;
}

// ---- the overview --------------------------------------------------------

std::string DueItem::label() const {
    // The labels are Shift-JIS bytes, like the plan texts they are listed with in DueColumns. The
    // number is the row within its own group.
    switch (kind) {
    case DueKind::Certification:
        return "\x94\x46\x92\xE8\x82\xCC\x97\x4C\x8C\xF8\x8A\xFA\x8A\xD4"; // 認定の有効期間
    case DueKind::LongTermGoal:
        return "\x92\xB7\x8A\xFA\x96\xDA\x95\x57 " + std::to_string(row); // 長期目標
    case DueKind::ShortTermGoal:
        return "\x92\x5A\x8A\xFA\x96\xDA\x95\x57 " + std::to_string(row); // 短期目標
    case DueKind::Service:
        return "\x83\x54\x81\x5B\x83\x72\x83\x58 " + std::to_string(row); // サービス
    }
    return {};
}

// Periods with an unreadable end are passed over, and of equal ends the first one wins. The
// pointer leads into `periods` and is good only until that vector changes.
const DueItem* ClientDue::nearestPeriod() const {
    const DueItem* best = nullptr;
    for (const DueItem& p : periods)
        if (p.end && (!best || *p.end < *best->end)) best = &p;
    return best;
}

// Ends already past count as well, so a client with an overdue period sorts by it.
std::optional<CalDate> ClientDue::nearest() const {
    std::optional<CalDate> out = certification.end;
    if (const DueItem* p = nearestPeriod(); p && (!out || *p->end < *out)) out = p->end;
    return out;
}

// The key is the name alone: a later line of the same name replaces the date of an earlier one,
// unless it is skipped by the test.
MasterCertDates ReadMasterCertDates(const std::string& riyouPath) {
    MasterCertDates out;
    for (ClientRecord& c : ReadClientFile(riyouPath))
        if (c.Holds(&ClientRecord::certUntil)) out[std::move(c.name)] = std::move(c.certUntil);
    return out;
}

namespace {

// FillPeriods counts on from this index while PeriodKeep asks for each field by number, so the
// twelve fields must be adjacent.
constexpr int kFirstPeriod = PlanField::Sheet2Edit(1);
constexpr std::size_t kHead = PlanField::CareLevel + 1;        // what the listing reads
constexpr std::size_t kNeeded = PlanField::Sheet2Edit(12) + 1; // through the last period

// `i` must be below 64, the width of the mask.
constexpr std::uint64_t Bit(int i) {
    return std::uint64_t{1} << i;
}
constexpr std::uint64_t kHeadKeep = Bit(PlanField::ClientName) | Bit(PlanField::PlanDate) |
                                    Bit(PlanField::CertUntil) | Bit(PlanField::CareLevel);
// Name and plan date are kept besides the periods because the second pass compares them with what
// the first one saw.
constexpr std::uint64_t PeriodKeep() {
    std::uint64_t m = Bit(PlanField::ClientName) | Bit(PlanField::PlanDate);
    for (int n = 1; n <= 12; ++n)
        m |= Bit(PlanField::Sheet2Edit(n));
    return m;
}

void FillPeriods(ClientDue& c, std::vector<std::string>& f) {
    for (int n = 1; n <= 12; ++n) {
        std::string& text = f[kFirstPeriod + n - 1];
        if (text.find_first_not_of(" \t") == std::string::npos) continue;
        DueItem p;
        // Three groups of four: field 7 is a short-term goal, and (7 - 1) % 4 + 1 makes it row 3.
        p.kind = n <= 4   ? DueKind::LongTermGoal
                 : n <= 8 ? DueKind::ShortTermGoal
                          : DueKind::Service;
        p.row = (n - 1) % 4 + 1;
        // Must come before the text is moved out. A period that cannot be read is still kept, with
        // its text and no end.
        p.end = PeriodEndDate(text, c.planDate);
        p.text = std::move(text);
        c.periods.push_back(std::move(p));
    }
}

} // namespace

DueOverview BuildDueOverview(const std::string& planPath, const MasterCertDates& master) {
    DueOverview out;
    // First pass, as light as the listing: the head of every line tells
    // which plan of each client is the latest.
    std::unordered_map<std::string, std::size_t> byName;
    {
        LineReader reader(planPath);
        std::string_view line;
        std::vector<std::string> f;
        while (reader.Next(line)) {
            const std::size_t found = SplitCommaTextSelected(line, kHead, kHeadKeep, f);
            // An empty line is passed over silently, but an overlong one is reported even if no
            // field was found.
            if (found == 0 && !reader.overlong()) continue; // an empty line
            if (found < kHead || reader.overlong()) {
                out.badLines.push_back(reader.lineNumber());
                continue;
            }
            std::optional<CalDate> date = ParseDateText(f[PlanField::PlanDate]);
            // The map holds indexes, not pointers, since `clients` moves its elements when it
            // grows.
            auto [it, added] = byName.try_emplace(f[PlanField::ClientName], out.clients.size());
            if (added) {
                out.clients.emplace_back();
                out.clients.back().name = it->first;
            }
            ClientDue& c = out.clients[it->second];
            // Same or later date: the later line is the newer save.
            if (!added && c.planDate && (!date || *date < *c.planDate)) continue;
            // A readable date replaces an unreadable one wherever it stands in the file, and an
            // unreadable one replaces only its like.
            c.planDate = date;
            c.planDateText.swap(f[PlanField::PlanDate]);
            c.level.swap(f[PlanField::CareLevel]);
            c.certification.text.swap(f[PlanField::CertUntil]);
            c.line = reader.lineNumber();
            // The second pass jumps straight to this offset instead of reading every line again.
            c.offset = reader.lineOffset();
        }
    }

    // Second pass: the period fields of the latest plans only, in file order.
    std::vector<ClientDue*> inFileOrder;
    // These pointers stay good only while `clients` is neither grown nor sorted, which is why its
    // sort waits until after the second pass.
    inFileOrder.reserve(out.clients.size());
    for (ClientDue& c : out.clients)
        inFileOrder.push_back(&c);
    std::sort(inFileOrder.begin(), inFileOrder.end(),
              [](const ClientDue* a, const ClientDue* b) { return a->offset < b->offset; });
    {
        LineReader reader(planPath, 16 * 1024);
        std::string_view line;
        std::vector<std::string> f;
        for (ClientDue* c : inFileOrder) {
            if (!reader.SeekTo(c->offset, c->line) || !reader.Next(line))
                throw CoreError("ファイル「" + planPath + "」を読めません。");
            const std::size_t found = SplitCommaTextSelected(line, kNeeded, PeriodKeep(), f);
            // Makes sure the offset still leads to the same plan. The count is tested first, so
            // that the plan date is there to compare.
            if (found <= PlanField::PlanDate || f[PlanField::ClientName] != c->name ||
                f[PlanField::PlanDate] != c->planDateText)
                throw CoreError("ファイル「" + planPath +
                                "」が読み込み中に変わりました。もう一度開いてください。");
            if (found < kNeeded || reader.overlong()) {
                // A plan cut short: its head is shown, its line named.
                out.badLines.push_back(c->line);
                // The client stays in the overview with its certification but without periods.
                continue;
            }
            FillPeriods(*c, f);
        }
    }
    // The second pass added its lines behind those of the first, so the list is put back into file
    // order.
    std::sort(out.badLines.begin(), out.badLines.end());

    for (ClientDue& c : out.clients) {
        c.certification.kind = DueKind::Certification;
        auto m = master.find(c.name);
        c.certFromMaster = m != master.end() && !m->second.empty();
        // A date in the master wins over the one in the plan, even if it turns out unreadable;
        // then the end is unknown.
        if (c.certFromMaster) c.certification.text = m->second;
        c.certification.end = ParseDateText(c.certification.text);
    }
    // Clients without a known end come last, and the name settles equal dates so that the order is
    // always the same.
    std::sort(out.clients.begin(), out.clients.end(), [](const ClientDue& a, const ClientDue& b) {
        const std::optional<CalDate> na = a.nearest(), nb = b.nearest();
        if (na.has_value() != nb.has_value()) return na.has_value();
        if (na && *na != *nb) return *na < *nb;
        return a.name < b.name;
    });
    return out;
}

std::vector<DueLine> DueLines(const DueOverview& overview, const CalDate& today,
                              std::optional<int> within) {
    std::vector<DueLine> out;
    auto add = [&](const ClientDue& c, const DueItem& item) {
        if (!item.end) return;
        const long left = DaysBetween(today, *item.end);
        // Only an upper limit: an end already past has a negative count and stays in the list for
        // a limit of 0 or more.
        if (within && left > *within) return;
        out.push_back({&c, &item, left});
    };
    for (const ClientDue& c : overview.clients) {
        add(c, c.certification);
        for (const DueItem& p : c.periods)
            add(c, p);
    }
    // Being stable, the sort keeps a client's items of the same day in the order added:
    // certification, then the periods by field.
    std::stable_sort(out.begin(), out.end(), [](const DueLine& a, const DueLine& b) {
        return std::tie(*a.item->end, a.client->name) < std::tie(*b.item->end, b.client->name);
    });
    return out;
}

// Needs an item with an end, which DueLines ensures by leaving the others out.
std::vector<std::string> DueColumns(const DueLine& l) {
    return {l.client->name,
            l.item->label(),
            FormatCalDate(*l.item->end),
            std::to_string(l.daysLeft),
            l.client->planDateText,
            std::to_string(l.client->line)};
}

} // namespace homeplan
