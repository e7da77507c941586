// Limits, unit prices and the calculation of the month's benefit.
#include "core/tickets/BenefitMonth.h"

#include "core/text/TextHelpers.h"

#include <algorithm>
#include <array>
#include <utility>

namespace homeplan {

namespace {

// A row matches only as a whole string, after LimitUnitsOf has folded the digits and trimmed the
// input, so a full-width digit in `level` would never be found.
struct LevelLimit {
    const char* level; // code page 932, digits half-width
    int units;
};
constexpr LevelLimit kLimits[] = {
    {"\x8E\x96\x8B\xC6\x91\xCE\x8F\xDB\x8E\xD2", 5032}, // 事業対象者
    {"\x97\x76\x8E\x78\x89\x87\x31", 5032},             // 要支援1
    {"\x97\x76\x8E\x78\x89\x87\x32", 10531},            // 要支援2
    {"\x97\x76\x89\xEE\x8C\xEC\x31", 16765},            // 要介護1
    {"\x97\x76\x89\xEE\x8C\xEC\x32", 19705},            // 要介護2
    {"\x97\x76\x89\xEE\x8C\xEC\x33", 27048},            // 要介護3
    {"\x97\x76\x89\xEE\x8C\xEC\x34", 30938},            // 要介護4
    {"\x97\x76\x89\xEE\x8C\xEC\x35", 36217},            // 要介護5
};

// 上乗せ割合 (%) of each 地域区分, in the order of AreaClasses().
constexpr int kAddPercent[8] = {20, 16, 15, 12, 10, 6, 3, 0};

// A share of 0 is a real entry, not a gap: PriceOfOffice gives such a kind a flat 1000 hundredths,
// whereas a kind not listed here has no computed price at all.
struct KindShare {
    const char* kind;
    int share;
};
constexpr KindShare kShares[] = {
    // 70 %
    {"11", 70}, // 訪問介護
    {"12", 70}, // 訪問入浴介護
    {"13", 70}, // 訪問看護
    {"76", 70}, // 定期巡回・随時対応型訪問介護看護
    {"71", 70}, // 夜間対応型訪問介護
    {"43", 70}, // 居宅介護支援
    {"46", 70}, // 介護予防支援
    // 55 %
    {"14", 55}, // 訪問リハビリテーション
    {"16", 55}, // 通所リハビリテーション
    {"72", 55}, // 認知症対応型通所介護
    {"73", 55}, // 小規模多機能型居宅介護
    {"68", 55}, // 同（短期利用）
    {"77", 55}, // 看護小規模多機能型居宅介護
    {"79", 55}, // 同（短期利用）
    {"21", 55}, // 短期入所生活介護
    // 45 %
    {"15", 45}, // 通所介護
    {"78", 45}, // 地域密着型通所介護
    {"22", 45}, // 短期入所療養介護
    {"23", 45},
    {"2A", 45},
    {"33", 45}, // 特定施設入居者生活介護
    {"27", 45},
    {"36", 45}, // 地域密着型特定施設入居者生活介護
    {"28", 45},
    {"32", 45}, // 認知症対応型共同生活介護
    {"38", 45},
    // 10 yen everywhere
    {"31", 0}, // 居宅療養管理指導
    {"17", 0}, // 福祉用具貸与
};

} // namespace

std::optional<int> LimitUnitsOf(std::string_view careLevel) {
    // The result is copied into a string because TrimBlanks returns a view into the temporary made
    // by HalfWidthDigits, which is gone after this statement.
    const std::string level(TrimBlanks(HalfWidthDigits(careLevel)));
    for (const LevelLimit& l : kLimits)
        if (level == l.level) return l.units;
    return std::nullopt;
}

const std::vector<std::string>& AreaClasses() {
    // The position in this list is the index into kAddPercent, and PriceOfOffice takes the last
    // entry for an office without an area, so the order and the last place both matter.
    static const std::vector<std::string> classes = {
        "\x31\x8B\x89\x92\x6E", "\x32\x8B\x89\x92\x6E",     "\x33\x8B\x89\x92\x6E",
        "\x34\x8B\x89\x92\x6E", "\x35\x8B\x89\x92\x6E",     "\x36\x8B\x89\x92\x6E",
        "\x37\x8B\x89\x92\x6E", "\x82\xBB\x82\xCC\x91\xBC", // 1級地 .. 7級地, その他
    };
    return classes;
}

std::optional<int> LaborSharePercent(std::string_view kindCode) {
    for (const KindShare& k : kShares)
        if (kindCode == k.kind) return k.share;
    return std::nullopt;
}

std::optional<int> UnitPriceOf(std::string_view areaClass, int laborSharePercent) {
    const std::vector<std::string>& classes = AreaClasses();
    const std::string area(TrimBlanks(HalfWidthDigits(areaClass)));
    const auto it = std::find(classes.begin(), classes.end(), area);
    if (it == classes.end()) return std::nullopt;
    // For 3級地 (15 %) and a share of 55 the sum is 15 × 55 + 5 = 830, a tenth of it 83, so the
    // price is 1083, that is 10.83 yen (82.5 rounded up).
    const int add = kAddPercent[it - classes.begin()];
    // 10 yen × (1 + add% × share%) in hundredths: 1000 + add × share / 10,
    // rounded half up to the hundredth.
    return 1000 + (add * laborSharePercent + 5) / 10;
}

std::string FormatUnitPrice(int hundredths) {
    // The remainder loses its leading zero as a number: 1005 gives "5", which must be padded to
    // print 10.05 and not 10.5.
    std::string cents = std::to_string(hundredths % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return std::to_string(hundredths / 100) + "." + cents;
}

// Takes one to four digits, optionally followed by a point and one or two more: "10.5" and "10.50"
// both give 1050, while "10.", ".5", signs and full-width digits give nullopt.
std::optional<int> ParseUnitPrice(std::string_view text) {
    text = TrimBlanks(text);
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view frac =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // The cap of four digits also keeps std::stoi below from throwing on a number too large for
    // int.
    auto digits = [](std::string_view s) {
        return !s.empty() && s.size() <= 4 &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole)) return std::nullopt;
    if (dot != std::string_view::npos && (!digits(frac) || frac.size() > 2)) return std::nullopt;
    int v = std::stoi(std::string(whole)) * 100;
    if (!frac.empty()) v += std::stoi(std::string(frac)) * (frac.size() == 1 ? 10 : 1);
    return v;
}

OfficePrice PriceOfOffice(const OfficeRecord& office) {
    OfficePrice p;
    // A price entered for the office wins over the computed one. If it can't be read, there is no
    // fallback: `own` is still set, `hundredths` stays empty and `why` says what to correct.
    if (!office.ownPrice.empty()) {
        p.hundredths = ParseUnitPrice(office.ownPrice);
        p.own = true;
        if (!p.hundredths) p.why = "事業所マスターの「単位数単価（個別）」が数ではありません。";
        return p;
    }
    const std::optional<int> share = LaborSharePercent(ServiceKindCode(office.kind));
    if (!share) {
        p.why = "この種類のサービスの人件費割合が分からないため、事業所マスターで単位数単価を入力"
                "してください。";
        return p;
    }
    // Decided before the area is looked at, so an unknown area does not stop these kinds from
    // getting a price.
    if (*share == 0) {
        p.hundredths = 1000;
        return p;
    }
    p.hundredths = UnitPriceOf(office.area.empty() ? AreaClasses().back() : office.area, *share);
    if (!p.hundredths)
        p.why = "事業所マスターの「地域区分」が 1級地～7級地、その他 のどれでもありません。";
    return p;
}

BenefitResult CalculateBenefit(const std::vector<BenefitLine>& lines, int limitUnits,
                               int benefitRatePercent) {
    BenefitResult out;
    out.lines.resize(lines.size());
    // 1. Units per line; percentages last, on the others of their office and kind.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].percentHundredths < 0)
            out.lines[i].serviceUnits = lines[i].units * lines[i].count;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const BenefitLine& l = lines[i];
        if (l.percentHundredths < 0) continue;
        // Only plain lines enter the base, so percentage lines never build on each other and their
        // order does not matter.
        long base = 0;
        for (std::size_t j = 0; j < lines.size(); ++j)
            if (lines[j].percentHundredths < 0 && lines[j].office == l.office &&
                lines[j].kindCode == l.kindCode)
                base += out.lines[j].serviceUnits;
        // Rounds half up to a whole unit: 5 % (500) of 1230 is (615000 + 5000) / 10000 = 62. The
        // count only switches the line on or off; it does not multiply.
        out.lines[i].serviceUnits =
            l.count > 0 ? static_cast<int>((base * l.percentHundredths + 5000) / 10000) : 0;
    }
    // 2. The limit.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each line starts wholly within the limit; carry() then moves units from `within` to
        // `over`, so the two keep adding up to serviceUnits.
        out.lines[i].within = out.lines[i].serviceUnits;
        if (lines[i].counted) out.countedUnits += out.lines[i].serviceUnits;
    }
    out.over = std::max<long>(0, out.countedUnits - limitUnits);
    long left = out.over;
    // Moves as much of the remaining excess as line i can hold and records the line in `carriers`,
    // in the order of taking. Lines that are not counted neither fill the limit nor carry excess.
    auto carry = [&](std::size_t i) {
        if (left == 0 || !lines[i].counted) return;
        LineResult& r = out.lines[i];
        const long take = std::min<long>(left, r.within);
        if (take == 0) return;
        r.over += static_cast<int>(take);
        r.within -= static_cast<int>(take);
        left -= take;
        out.carriers.push_back(i);
    };
    // Lines marked carriesExcess go first, the others only for what is left, both from the last
    // line upwards. With a limit of 1000 and counted lines of 800, 300 (marked) and 400, the
    // excess is 500: the second line gives 300, the third 200, the first keeps its 800.
    for (std::size_t i = lines.size(); i-- > 0;)
        if (lines[i].carriesExcess) carry(i);
    for (std::size_t i = lines.size(); i-- > 0;)
        if (!lines[i].carriesExcess) carry(i);
    // 3. Costs per office and kind.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Rows stand in the order in which their office and kind first appear. The price comes
        // from that first line; prices of later lines of the same pair are not read.
        auto it = std::find_if(out.rows.begin(), out.rows.end(), [&](const CostRow& r) {
            return r.office == lines[i].office && r.kindCode == lines[i].kindCode;
        });
        if (it == out.rows.end()) {
            out.rows.push_back(
                CostRow{lines[i].office, lines[i].kindCode, lines[i].priceHundredths});
            // push_back may move the rows, which makes the old iterator invalid, so it is taken
            // anew.
            it = out.rows.end() - 1;
        }
        it->within += out.lines[i].within;
        it->over += out.lines[i].over;
    }
    for (CostRow& r : out.rows) {
        // Fractions of a yen are dropped once per row, after its lines are added up, so rounding
        // line by line could give another sum. 1234 units at 1084 cost 13376 yen; at a rate of 90
        // the benefit is 12038.
        r.cost = r.within * r.priceHundredths / 100;
        r.benefit = r.cost * benefitRatePercent / 100;
        // Taken as the remainder, not as a percentage of its own, so that benefit and user's part
        // add up exactly to the cost: 13376 - 12038 = 1338.
        r.userInsured = r.cost - r.benefit;
        r.userFull = r.over * r.priceHundredths / 100;
        // The totals add the rounded rows and are not computed again from the total units, so they
        // agree with the rows as listed.
        out.total.within += r.within;
        out.total.over += r.over;
        out.total.cost += r.cost;
        out.total.benefit += r.benefit;
        out.total.userInsured += r.userInsured;
        out.total.userFull += r.userFull;
    }
    return out;
}

} // namespace homeplan
