#pragma once
// The month's benefit: the limit of units a care level allows, the yen a
// unit is worth at an office (地域区分 and 人件費割合 of its kind of
// service), and the calculation of the 別表 (第7表): units per line, the
// units over the limit and the lines that carry them, and the costs per
// office and kind of service. No Qt; texts are code page 932 bytes, yen are
// whole yen, unit prices hundredths of a yen.
#include "core/masters/MasterRecords.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

// 区分支給限度基準額 of a care level as the client master writes it
// (要介護１ .. 要介護５, 要支援１, 要支援２, 事業対象者; full- or half-width
// digits), or nullopt for a text that names no level.
std::optional<int> LimitUnitsOf(std::string_view careLevel);

// The 地域区分 classes in order: 1級地 .. 7級地, その他 (code page 932).
const std::vector<std::string>& AreaClasses();
// 人件費割合 (70, 55, 45, or 0 for the kinds priced at 10 yen everywhere)
// of a kind of service (two characters), or nullopt for a kind without one
// here (its office needs a price of its own).
std::optional<int> LaborSharePercent(std::string_view kindCode);
// 単位数単価 in hundredths of a yen: 10 × (1 + 上乗せ割合 × 人件費割合),
// rounded to two decimals; nullopt for a class that is not one.
std::optional<int> UnitPriceOf(std::string_view areaClass, int laborSharePercent);
// "11.05" of 1105, and back (nullopt for anything but digits with at most
// two decimals).
std::string FormatUnitPrice(int hundredths);
std::optional<int> ParseUnitPrice(std::string_view text);

// An office's unit price: its own price when one is set (with the reason),
// else the one its class and kind give.
struct OfficePrice {
    std::optional<int> hundredths;
    bool own = false; // the office's own price
    std::string why;  // UTF-8, when there is none
};
OfficePrice PriceOfOffice(const OfficeRecord& office);

// One line of the calculation.
struct BenefitLine {
    std::string office;         // the office's number (or any key of it)
    std::string kindCode;       // サービス種類コード
    int units = 0;              // of the code, per count
    int percentHundredths = -1; // >= 0: a percentage of the office's units of the kind
    int count = 0;
    bool counted = true;        // against the limit
    bool carriesExcess = false; // the care manager chose it to carry the units over
    int priceHundredths = 1000; // 単位数単価 of the office for this kind
};

struct LineResult {
    int serviceUnits = 0; // サービス単位数
    int over = 0;         // 区分支給限度基準を超える単位数
    int within = 0;       // 区分支給限度基準内単位数 (outside the limit: all of it)
};

// A row of the costs: one office and kind of service.
struct CostRow {
    std::string office, kindCode;
    int priceHundredths = 0;
    long within = 0, over = 0;
    long cost = 0;        // 費用総額（保険対象分）
    long benefit = 0;     // 保険給付額
    long userInsured = 0; // 利用者負担（保険対象分）
    long userFull = 0;    // 利用者負担（全額負担分）
};

struct BenefitResult {
    std::vector<LineResult> lines; // in the order of the input
    std::vector<CostRow> rows;     // in the order offices and kinds first appear
    long countedUnits = 0;         // the sum of the lines counted against the limit
    long over = 0;                 // units over the limit
    CostRow total;                 // totals over every row (office and kind empty)
    // The lines that carry units over, in the order they were given them.
    std::vector<std::size_t> carriers;
};

// The calculation, in the order and with the rounding of the 別表: a
// percentage line takes its share of the other lines of its office and kind
// (rounded to the unit, halves up); the units over the limit go first to the
// lines chosen to carry them, last chosen line first, then to the other
// counted lines from the last one up; per office and kind, cost = units
// within × price and full charge = units over × price, fractions of a yen
// cut off; benefit = cost × rate %, cut off; the client's part is the rest.
BenefitResult CalculateBenefit(const std::vector<BenefitLine>& lines, int limitUnits,
                               int benefitRatePercent);

} // namespace homeplan
