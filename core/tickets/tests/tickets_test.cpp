// The month's tickets: unit prices, the calculation of the 別表, the code
// master and the insurers' lists, the ticket record, making a ticket from a
// plan and its check, and the ticket file shared by processes.
#include "core/masters/MasterLine.h"
#include "core/masters/MasterLineMerge.h"
#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/PlatformFaults.h"
#include "core/platform/SafeFile.h"
#include "core/tickets/BenefitMonth.h"
#include "core/tickets/ServiceCodes.h"
#include "core/tickets/Tickets.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/KillChild.h"

using namespace homeplan;

namespace {

// Checks the month's tickets from the price of a unit up to the saved file. Small builders make
// lines, codes, offices, clients, a plan and tickets; the calculation tests hand lines straight to
// CalculateBenefit, while the ticket tests go from a plan through MakeTicket, the stored line text
// and CheckTicket to the same calculation. The file tests append versions in a temporary folder
// and read them back, after failed writes, cut-off lines, parallel processes and kills too.
// Expected amounts are written out as numbers, so a change in rounding or grouping shows at once.
const std::string kKaigo1 = "\x97\x76\x89\xEE\x8C\xEC\x82\x50";                 // 要介護１
const std::string kKaigo2 = "\x97\x76\x89\xEE\x8C\xEC\x82\x51";                 // 要介護２
const std::string kKaigo3 = "\x97\x76\x89\xEE\x8C\xEC\x82\x52";                 // 要介護３
const std::string kHoumon = "\x96\x4B\x96\xE2\x89\xEE\x8C\xEC";                 // 訪問介護
const std::string kTsusho = "\x92\xCA\x8F\x8A\x89\xEE\x8C\xEC";                 // 通所介護
const std::string kRental = "\x95\x9F\x8E\x83\x97\x70\x8B\xEF\x91\xDD\x97\x5E"; // 福祉用具貸与
const std::string kMidori =
    "\x82\xDD\x82\xC7\x82\xE8\x83\x77\x83\x8B\x83\x70\x81\x5B"; // みどりヘルパー
const std::string kHimawari = "\x82\xD0\x82\xDC\x82\xED\x82\xE8\x83\x66\x83\x43"; // ひまわりデイ
const std::string kYamada = "\x8E\x52\x93\x63";                                   // 山田
const std::string kSato = "\x8D\xB2\x93\xA1";                                     // 佐藤

// The price is in hundredths of a yen, so 1105 means 11.05 yen a unit. A line with counted false
// stays outside the limit. A percentage addition is made by setting percentHundredths on the
// result afterwards.
BenefitLine Line(const std::string& office, const std::string& kind, int units, int count,
                 int price, bool counted = true) {
    BenefitLine l;
    l.office = office;
    l.kindCode = kind;
    l.units = units;
    l.count = count;
    l.priceHundredths = price;
    l.counted = counted;
    return l;
}

// The defaults give a code counted per visit whose period runs from 201910 without an end, so a
// test names only what it is about. The count units used here are "01", "02" for a code allowed
// once a day and "03" for one counted once a month.
ServiceCodeRecord Code(const std::string& code, const std::string& units,
                       const std::string& countUnit = "01", const std::string& from = "201910",
                       const std::string& until = "999999") {
    ServiceCodeRecord c;
    c.code = code;
    c.name = "\x97\xE1"; // 例
    c.units = units;
    c.countUnit = countUnit;
    c.limited = "1";
    c.from = from;
    c.until = until;
    return c;
}

// The own price stays empty, so the price has to follow from kind and area until a test sets
// ownPrice.
OfficeRecord Office(const std::string& name, const std::string& no, const std::string& kind,
                    const std::string& area) {
    OfficeRecord o;
    o.name = name;
    o.officeNo = no;
    o.kind = kind;
    o.area = area;
    return o;
}

// Builds the text of 31 digits a ticket line holds: Days({4, 7}) puts a '1' at indexes 3 and 6 and
// leaves '0' elsewhere. Days must lie in 1..31, as the index is not checked, and count in 0..9, as
// each day has one character.
std::string Days(std::initializer_list<int> days, int count = 1) {
    std::string s(kMonthDays, '0');
    for (int d : days)
        s[static_cast<std::size_t>(d - 1)] = static_cast<char>('0' + count);
    return s;
}

} // namespace

// ---- prices and limits ----

TEST(BenefitPrices, TheTableOfUnitPricesFollowsFromClassAndShare) {
    // The published table: rows 1級地 .. その他, columns 70 %, 55 %, 45 %.
    const int table[8][3] = {{1140, 1110, 1090}, {1112, 1088, 1072}, {1105, 1083, 1068},
                             {1084, 1066, 1054}, {1070, 1055, 1045}, {1042, 1033, 1027},
                             {1021, 1017, 1014}, {1000, 1000, 1000}};
    // The shares stand in the order of the table's columns. A price is 1000 plus the class's
    // addition times the share, halves rounded up: the third row adds 15 %, so at 55 % it gives
    // 1000 + 82.5, which becomes 1083.
    const int shares[3] = {70, 55, 45};
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(UnitPriceOf(AreaClasses()[static_cast<std::size_t>(row)], shares[col]),
                      table[row][col])
                << row << "," << col;
    EXPECT_EQ(UnitPriceOf("\x31\x8B\x89\x92\x6E", 0), 1000); // 1級地 without a share
    // An unknown class gives no price at all, which differs from the base price of 1000 that a
    // share of 0 gives. Falling back to 1000 here would hide a wrong entry in the office master.
    EXPECT_EQ(UnitPriceOf("8\x8B\x89\x92\x6E", 70), std::nullopt);
    EXPECT_EQ(UnitPriceOf("\x82\x52\x8B\x89\x92\x6E", 70), 1105); // ３級地, full-width digit

    EXPECT_EQ(LaborSharePercent("11"), 70);
    EXPECT_EQ(LaborSharePercent("16"), 55);
    EXPECT_EQ(LaborSharePercent("78"), 45);
    // A share of 0 is a valid answer and leads to the base price; nullopt for "A1" means that the
    // kind alone cannot settle the price. Callers must keep the two apart.
    EXPECT_EQ(LaborSharePercent("17"), 0);
    EXPECT_EQ(LaborSharePercent("A1"), std::nullopt);

    // An office: its class and kind, or its own price.
    OfficeRecord o = Office(kMidori, "1390000111", "11 " + kHoumon, AreaClasses()[2]);
    // The kind field may carry a name after its number: "11 " with the service name still counts
    // as 11, so 70 % in the third class gives 1105.
    EXPECT_EQ(PriceOfOffice(o).hundredths, 1105);
    o.kind = "17";
    EXPECT_EQ(PriceOfOffice(o).hundredths, 1000);
    o.kind = "A1";
    EXPECT_FALSE(PriceOfOffice(o).hundredths);
    EXPECT_FALSE(PriceOfOffice(o).why.empty());
    // The own price wins although the kind is still "A1", which yields no price by itself. One
    // decimal is read as tenths of a yen, so "10.9" is 1090 hundredths and not 1009.
    o.ownPrice = "10.9";
    EXPECT_EQ(PriceOfOffice(o).hundredths, 1090);
    EXPECT_TRUE(PriceOfOffice(o).own);
    // The master refuses an own price without its reason, and a class it does not know.
    o.kind = "11";
    // The own price is still set from above and its reason is empty. Each fault is mended before
    // the next is made, so Check has just one field to name each time.
    EXPECT_NE(o.Check().find("理由"), std::string::npos);
    o.priceReason = "x";
    EXPECT_EQ(o.Check(), "");
    o.area = "9";
    EXPECT_NE(o.Check().find("地域区分"), std::string::npos);

    // The fraction keeps its leading zero; without it 1005 would print as "10.5" and read back as
    // 1050. A third decimal is refused and not rounded.
    EXPECT_EQ(FormatUnitPrice(1005), "10.05");
    EXPECT_EQ(ParseUnitPrice("10.05"), 1005);
    EXPECT_EQ(ParseUnitPrice("10.055"), std::nullopt);
}

TEST(BenefitPrices, LimitsOfTheLevels) {
    EXPECT_EQ(LimitUnitsOf(kKaigo1), 16765);
    // The digit of a level may be half-width, as here, or full-width as in the lines around it. A
    // level that is unknown or empty gives nullopt and never a limit of 0, which would put the
    // whole month over.
    EXPECT_EQ(LimitUnitsOf("\x97\x76\x89\xEE\x8C\xEC\x35"), 36217);            // 要介護5
    EXPECT_EQ(LimitUnitsOf("\x97\x76\x8E\x78\x89\x87\x82\x51"), 10531);        // 要支援２
    EXPECT_EQ(LimitUnitsOf("\x8E\x96\x8B\xC6\x91\xCE\x8F\xDB\x8E\xD2"), 5032); // 事業対象者
    EXPECT_EQ(LimitUnitsOf("\x97\x76\x89\xEE\x8C\xEC\x36"), std::nullopt);     // 要介護6
    EXPECT_EQ(LimitUnitsOf(""), std::nullopt);
}

// ---- the calculation ----

TEST(BenefitCalculation, TheWorkedExampleGivesItsYen) {
    std::vector<BenefitLine> lines = {Line("A", "11", 387, 9, 1105), Line("A", "11", 220, 8, 1105),
                                      Line("B", "15", 753, 14, 1068), Line("C", "17", 600, 1, 1000),
                                      Line("D", "17", 1000, 1, 1000)};
    // The third line is chosen to carry the excess. The five lines make 3483 + 1760 + 10542 + 600
    // + 1000 = 17385 units against 16765, so 620 are over and this line keeps 10542 - 620 = 9922.
    lines[2].carriesExcess = true;
    const BenefitResult r = CalculateBenefit(lines, 16765, 90);
    EXPECT_EQ(r.lines[0].serviceUnits, 3483);
    EXPECT_EQ(r.lines[1].serviceUnits, 1760);
    EXPECT_EQ(r.lines[2].serviceUnits, 10542);
    EXPECT_EQ(r.countedUnits, 17385);
    EXPECT_EQ(r.over, 620);
    EXPECT_EQ(r.lines[2].over, 620);
    EXPECT_EQ(r.lines[2].within, 9922);
    // Five lines become four rows: the two of office A share office and kind and are added up,
    // while C and D have the same kind but different offices and stay apart.
    ASSERT_EQ(r.rows.size(), 4u);
    struct Want {
        long within, over, cost, benefit, insured, full;
    };
    // Yen are cut off at each step. Row A: 5243 × 11.05 = 57935.15 gives 57935, nine tenths of
    // that is 52141.5 and gives 52141, and the client pays the remaining 5794. Row B's excess is
    // priced separately: 620 × 10.68 = 6621.6 gives 6621, paid in full.
    const Want want[4] = {{5243, 0, 57935, 52141, 5794, 0},
                          {9922, 620, 105966, 95369, 10597, 6621},
                          {600, 0, 6000, 5400, 600, 0},
                          {1000, 0, 10000, 9000, 1000, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        const CostRow& row = r.rows[i];
        EXPECT_EQ(row.within, want[i].within) << i;
        EXPECT_EQ(row.over, want[i].over) << i;
        EXPECT_EQ(row.cost, want[i].cost) << i;
        EXPECT_EQ(row.benefit, want[i].benefit) << i;
        EXPECT_EQ(row.userInsured, want[i].insured) << i;
        EXPECT_EQ(row.userFull, want[i].full) << i;
    }
    // The units within add up to the limit itself, since the excess took away just what was over.
    // The yen totals are sums of the rows already cut off, not a new calculation on the total
    // units.
    EXPECT_EQ(r.total.within, 16765);
    EXPECT_EQ(r.total.over, 620);
    EXPECT_EQ(r.total.cost, 179901);
    EXPECT_EQ(r.total.benefit, 161910);
    EXPECT_EQ(r.total.userInsured, 17991);
    EXPECT_EQ(r.total.userFull, 6621);
}

TEST(BenefitCalculation, CasesOfRoundingLimitAndRate) {
    struct Case {
        const char* what;
        std::vector<BenefitLine> lines;
        int limit, rate;
        long over, cost, benefit, insured, full;
    };
    // The units are 0 because the percentage supplies them, worked out on the office's other
    // lines. With counted false they do not use up the limit: in the last case the limit of 3483
    // is met by the visits and the further 477 units still cause no excess.
    BenefitLine addition = Line("A", "11", 0, 1, 1105, false);
    addition.percentHundredths = 1370; // 13.7 % of the office's 訪問介護
    const std::vector<Case> cases = {
        // 1000 × 10.68 = 10680; × 0.9 = 9612
        {"no fraction", {Line("A", "15", 100, 10, 1068)}, 5000, 90, 0, 10680, 9612, 1068, 0},
        // 387 × 11.05 = 4276.35 → 4276; × 0.9 = 3848.4 → 3848
        {"yen cut off", {Line("A", "11", 387, 1, 1105)}, 5000, 90, 0, 4276, 3848, 428, 0},
        // the limit met exactly: nothing over
        {"limit met", {Line("A", "11", 500, 10, 1000)}, 5000, 90, 0, 50000, 45000, 5000, 0},
        // one unit over: 1 × 11.05 = 11.05 → 11 in full
        {"one over", {Line("A", "11", 5001, 1, 1105)}, 5000, 90, 1, 55250, 49725, 5525, 11},
        // 給付率 80 and 70: 4276 × 0.8 = 3420.8 → 3420; × 0.7 = 2993.2 → 2993
        {"rate 80", {Line("A", "11", 387, 1, 1105)}, 5000, 80, 0, 4276, 3420, 856, 0},
        {"rate 70", {Line("A", "11", 387, 1, 1105)}, 5000, 70, 0, 4276, 2993, 1283, 0},
        // 13.7 % of 3483 = 477.171 → 477 units outside the limit: the limit
        // is met by the service alone, the addition stays insured.
        // (3483 + 477) × 11.05 = 43758
        {"percentage outside the limit",
         {Line("A", "11", 387, 9, 1105), addition},
         3483,
         90,
         0,
         43758,
         39382,
         4376,
         0},
    };
    for (const Case& c : cases) {
        // Each case stays within one office and kind, so the totals are those of a single row. The
        // client's insured part is the cost less the benefit, not a product of its own: 4276 -
        // 3848 = 428, though a tenth of 4276 cut off would be 427.
        const BenefitResult r = CalculateBenefit(c.lines, c.limit, c.rate);
        EXPECT_EQ(r.over, c.over) << c.what;
        EXPECT_EQ(r.total.cost, c.cost) << c.what;
        EXPECT_EQ(r.total.benefit, c.benefit) << c.what;
        EXPECT_EQ(r.total.userInsured, c.insured) << c.what;
        EXPECT_EQ(r.total.userFull, c.full) << c.what;
    }
    // The percentage rounds half up: 13.7 % of 3650 = 500.05 → 500; of 3500 = 479.5 → 480.
    BenefitLine visits = Line("A", "11", 350, 10, 1000);
    // Units of a percentage round half up while yen are cut off, so the two steps must not share
    // one rounding. The limit of 99999 is far above the 3500 units and keeps any excess out of
    // this check.
    EXPECT_EQ(CalculateBenefit({visits, addition}, 99999, 90).lines[1].serviceUnits, 480);
}

TEST(BenefitCalculation, TheUnitsOverGoToTheChosenLinesElseTheLast) {
    std::vector<BenefitLine> lines = {Line("A", "11", 1000, 3, 1000),
                                      Line("B", "15", 1000, 2, 1000),
                                      Line("C", "17", 500, 1, 1000, false)};
    // 5000 counted, limit 3500: 1500 over. Without a choice the last counted
    // line (B, 2000) carries it; C is outside the limit and carries none.
    BenefitResult r = CalculateBenefit(lines, 3500, 90);
    EXPECT_EQ(r.over, 1500);
    EXPECT_EQ(r.lines[1].over, 1500);
    EXPECT_EQ(r.lines[0].over, 0);
    EXPECT_EQ(r.carriers, std::vector<std::size_t>{1});
    // More over than the last line holds: the line before takes the rest.
    r = CalculateBenefit(lines, 2500, 90);
    // Now 2500 units are over. B gives up its whole 2000 and the remaining 500 come from A, so no
    // line carries more units than it has.
    EXPECT_EQ(r.lines[1].over, 2000);
    EXPECT_EQ(r.lines[0].over, 500);
    // Chosen: A carries first.
    lines[0].carriesExcess = true;
    r = CalculateBenefit(lines, 3500, 90);
    EXPECT_EQ(r.lines[0].over, 1500);
    EXPECT_EQ(r.lines[1].over, 0);
    // A line outside the limit keeps its full units as within, so they stay insured however far
    // the counted lines go over.
    EXPECT_EQ(r.lines[2].within, 500);
}

// ---- the code master and the insurers' lists ----

namespace {
// One row of 19 columns in the insurers' layout. Kind "A2" and the four-digit item together form
// the service code, so item "1111" becomes "A21111". Extra columns go before the line break and
// must bring their own leading comma.
std::string CsvRow(const std::string& item, const std::string& units, const std::string& limited,
                   const std::string& from = "202404", const std::string& extra = "") {
    return "\"131999\",\"A2\",\"" + item + "\",\"" + from +
           "\",\"999999\",\"\x96\x4B\x96\xE2\x8C\x5E\x83\x54\x81\x5B\x83\x72\x83\x58\",\"" + units +
           "\",\"03\",\"\",\"\",\"" + limited +
           "\",\"10.90\",\"90\",\"\",\"1\",\"1\",\"1\",\"1\",\"20240301\"" + extra + "\r\n";
}
// The first heading alone is a real one, the others are fillers, so a header has to be recognised
// without the wording of its later columns. It has 19 columns like a row, so the column count does
// not tell the two apart.
const std::string kCsvHeader =
    "\"\x95\xDB\x8C\xAF\x8E\xD2\x94\xD4\x8D\x86\",\"x\",\"x\",\"x\",\"x\",\"x\",\"x\",\"x\",\"x\","
    "\"x\",\"x\",\"x\",\"x\",\"x\",\"x\",\"x\",\"x\",\"x\",\"x\"\r\n"; // 保険者番号, ...
} // namespace

TEST(ServiceCodes, TheInsurersListIsReadWithOrWithoutHeaderAndMoreColumns) {
    // The same two codes come with a header, without one, and with a twentieth column. The reading
    // must give the same records for each form.
    for (const std::string& bytes :
         {kCsvHeader + CsvRow("1111", "1176", "3") + CsvRow("6270", "13.7%", ""),
          CsvRow("1111", "1176", "3") + CsvRow("6270", "13.7%", ""),
          CsvRow("1111", "1176", "3", "202404", ",\"x\"") +
              CsvRow("6270", "13.7%", "", "202404", ",\"x\"")}) {
        const std::vector<ServiceCodeRecord> codes = ReadInsurerCodeCsv(bytes, "list.csv");
        ASSERT_EQ(codes.size(), 2u);
        EXPECT_EQ(codes[0].code, "A21111");
        EXPECT_EQ(codes[0].units, "1176");
        EXPECT_EQ(codes[0].countUnit, "03");
        EXPECT_TRUE(codes[0].counted());
        EXPECT_TRUE(codes[0].monthly());
        EXPECT_EQ(codes[0].unitPrice, "10.90");
        // The limit column is empty in the second row and "3" in the first; an empty one means
        // that the units stay out of the limit.
        EXPECT_FALSE(codes[1].counted()); // the addition is outside the limit
        EXPECT_EQ(ParseCodeUnits(codes[1].units)->percentHundredths, 1370);
    }
}

TEST(ServiceCodes, AnotherLayoutIsRefusedNamingFileLineAndColumn) {
    struct Case {
        std::string bytes, want;
    };
    // The message must lead the user to the spot: the file, the line from 1 and, where one value
    // is wrong, the column's name. A list with a header and no rows is refused too, as importing
    // nothing would look like a success.
    const std::vector<Case> cases = {
        {CsvRow("1111", "1176", "3") + "\"1\",\"2\",\"3\"\r\n", "list.csv 2 行目"},
        {CsvRow("111", "1176", "3"), "list.csv 1 行目（サービス項目コード）"},
        {CsvRow("1111", "12a", "3"), "list.csv 1 行目（単位数）"},
        {CsvRow("1111", "1176", "3", "202413"), "list.csv 1 行目（適用開始年月）"},
        {kCsvHeader, "list.csv: サービスコードの行がありません"},
        {"a,b\r\n", "list.csv"},
    };
    for (const Case& c : cases) {
        try {
            ReadInsurerCodeCsv(c.bytes, "list.csv");
            // Reached when nothing was thrown, so a list that is wrongly accepted fails the test
            // instead of passing unseen.
            ADD_FAILURE() << c.want;
        } catch (const CoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.want), std::string::npos) << e.what();
        }
    }
}

class ServiceCodeFiles : public test::TempFolderTest {};

TEST_F(ServiceCodeFiles, ImportAddsChangesAndLeavesAndMergesWithAnotherPC) {
    const std::string path = Path(kServiceCodeFileName);
    ServiceCodeRecord kept = Code("111111", "387");
    ServiceCodeRecord old = Code("A21111", "1100", "03", "202404");
    // The file starts with one code the list does not know and one whose units the list changes
    // from 1100 to 1176. Together with the new A26270 this covers the three outcomes of an import.
    WriteFileAtomically(path, MasterFileText({kept.Line(), old.Line()}));
    const std::vector<ServiceCodeRecord> incoming =
        ReadInsurerCodeCsv(CsvRow("1111", "1176", "3") + CsvRow("6270", "13.7%", ""), "l.csv");
    // What it would do, before it writes.
    const CodeImportPlan plan = PlanCodeImport(ReadMasterFile(path), incoming);
    ASSERT_EQ(plan.added.size(), 1u);
    EXPECT_EQ(plan.added[0].code, "A26270");
    ASSERT_EQ(plan.changed.size(), 1u);
    // A changed pair holds the record in the file first and the incoming one second.
    EXPECT_EQ(plan.changed[0].first.units, "1100");
    EXPECT_EQ(plan.changed[0].second.units, "1176");
    // Unchanged counts rows of the file, also those that the list does not mention: 111111 is such
    // a row. An import therefore never drops codes missing from the list.
    EXPECT_EQ(plan.unchanged, 1u);
    EXPECT_EQ(ReadServiceCodeFile(path).size(), 2u) << "planning wrote";

    // Another PC adds a code between this PC's reading and writing: the
    // import is planned again on the file as it is then.
    MasterSnapshot mine = ReadMasterSnapshot(path);
    ServiceCodeRecord theirs = Code("131111", "800");
    WriteFileAtomically(path, MasterFileText({kept.Line(), old.Line(), theirs.Line()}));
    // The snapshot was read before the other PC's write, so it lacks 131111. Writing from the
    // snapshot would lose that code; with it kept, unchanged rises from 1 to 2.
    const CodeImportPlan done = ImportCodes(path, incoming, &mine);
    EXPECT_EQ(done.unchanged, 2u);
    const std::vector<ServiceCodeRecord> after = ReadServiceCodeFile(path);
    ASSERT_EQ(after.size(), 4u);
    // Rows already in the file keep their places, a changed one is replaced where it stands, and
    // new ones go to the end.
    EXPECT_EQ(after[1].units, "1176");
    EXPECT_EQ(after[2].code, "131111");
    EXPECT_EQ(after[3].code, "A26270");
    // Again: nothing added or changed.
    const CodeImportPlan again = ImportCodes(path, incoming);
    EXPECT_TRUE(again.added.empty());
    EXPECT_TRUE(again.changed.empty());
}

TEST(ServiceCodes, TheRowOfTheMonth) {
    // One code has two rows with adjoining periods. Both ends belong to the period: 202403 still
    // finds 380 units and 202404 already finds 387.
    const std::vector<ServiceCodeRecord> codes = {Code("111111", "380", "01", "201910", "202403"),
                                                  Code("111111", "387", "01", "202404")};
    EXPECT_EQ(FindCode(codes, "111111", "202403")->units, "380");
    EXPECT_EQ(FindCode(codes, "111111", "202404")->units, "387");
    EXPECT_EQ(FindCode(codes, "111111", "201909"), nullptr);
    // Before the first period the plain search finds nothing. With the last argument true a row is
    // returned even so, so its units may belong to another month and must not be taken as valid
    // for this one.
    EXPECT_NE(FindCode(codes, "111111", "201909", true), nullptr);
    ServiceCodeRecord bad = Code("11111", "387");
    EXPECT_NE(bad.Check().find("サービスコード"), std::string::npos);
    bad = Code("111111", "387", "01", "202404", "202403");
    EXPECT_NE(bad.Check().find("適用終了年月"), std::string::npos);
}

// ---- the ticket ----

namespace {

// The certification spans November 2026 to October 2027, which covers the January 2027 used by
// most ticket tests.
ClientRecord Client(const std::string& name, const std::string& level) {
    ClientRecord c;
    c.name = name;
    c.careLevel = level;
    c.certFrom = "2026/11/01";
    c.certUntil = "2027/10/31";
    return c;
}

// A plan with 訪問介護 on Monday and Thursday 9:00-10:00 at みどりヘルパー
// and 通所介護 on Wednesday 10:00-12:00, and a wheelchair on sheet (2).
PlanRecord Plan() {
    PlanRecord p = PlanRecord::Blank();
    // Cells lie in one list, 24 for each weekday from Monday, with weekday and row counted from 1.
    // Thursday's row 6 is therefore (4 - 1) × 24 + 5 = cell 77.
    auto fill = [&](int weekday, int row, const std::string& text) {
        WeekCellState s;
        s.Color = kColorYellow;
        s.Text = text;
        s.Top = CellRestTop(row);
        p.setCell((weekday - 1) * 24 + row - 1, s);
    };
    fill(1, 6, kHoumon); // row 6 is 9:00
    fill(4, 6, kHoumon);
    fill(3, 7, kTsusho);
    // Two cells below each other with the same name form one run, so this service lasts from 10:00
    // to 12:00 as one line of the ticket.
    fill(3, 8, kTsusho);
    // The row is taken as a copy, so a change reaches the plan only through setSheet2Row.
    Sheet2Row r1 = p.sheet2Row(1);
    r1.kind = kHoumon;
    r1.provider = kMidori;
    p.setSheet2Row(1, r1);
    Sheet2Row r2 = p.sheet2Row(2);
    r2.kind = kRental;
    // No office in the tests bears this name, so the office of the rental cannot come from sheet
    // (2) and has to come from the memory.
    r2.provider = "x";
    p.setSheet2Row(2, r2);
    return p;
}

} // namespace

TEST(Tickets, MadeFromThePlanOnTheMonthsWeekdays) {
    const std::vector<OfficeRecord> offices = {
        Office(kMidori, "1390000111", "11", AreaClasses()[2]),
        Office(kHimawari, "1390000115", "15", AreaClasses()[2])};
    const std::vector<ServiceCodeRecord> codes = {Code("111111", "387"), Code("151111", "753"),
                                                  Code("171111", "600", "03")};
    CodeMemory memory;
    // The visiting service is left out of the memory on purpose: its line must then get its office
    // from sheet (2) and keep an empty code. The other two services are remembered and get both.
    memory.byService[kTsusho] = {"151111", "1390000115"};
    memory.byService[kRental] = {"171111", "1490000117"};
    // January 2027: the 1st is a Friday.
    const TicketRecord t =
        MakeTicket(Plan(), Client(kYamada, kKaigo2), {2027, 1}, offices, codes, memory);
    EXPECT_EQ(t.version.client, kYamada);
    EXPECT_EQ(t.month, "202701");
    EXPECT_EQ(t.careLevel, kKaigo2);
    const std::vector<TicketLine> lines = t.lines();
    // Monday and Thursday at the same hours share a line, so the three cell runs of the week give
    // two lines, and the rental from sheet (2) adds the third.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].service, kHoumon);
    EXPECT_EQ(lines[0].office, "1390000111"); // from sheet (2)
    EXPECT_EQ(lines[0].code, "");             // never chosen
    EXPECT_EQ(lines[0].hours, "0900-1000");
    // With the 1st on a Friday, the Mondays are 4, 11, 18 and 25 and the Thursdays 7, 14, 21 and
    // 28. Both sets go into the one line.
    EXPECT_EQ(lines[0].planned, Days({4, 7, 11, 14, 18, 21, 25, 28}));
    EXPECT_EQ(lines[1].service, kTsusho);
    EXPECT_EQ(lines[1].office, "1390000115"); // remembered
    EXPECT_EQ(lines[1].code, "151111");
    EXPECT_EQ(lines[1].hours, "1000-1200");
    EXPECT_EQ(lines[1].planned, Days({6, 13, 20, 27}));
    EXPECT_EQ(lines[2].service, kRental); // monthly: counted once
    EXPECT_EQ(lines[2].PlannedTotal(), 1);
    EXPECT_EQ(lines[2].office, "1490000117");

    // The record keeps every line.
    TicketRecord stored = t;
    // Saving gives a record its id and time. Here the text is made without a file, so both are set
    // by hand first.
    stored.version.id = NewVersionId();
    stored.version.writtenAt = NowStamp();
    const TicketRecord back = TicketRecord::Parse(stored.Line());
    EXPECT_EQ(back.lines(), lines);

    // The certification must reach into the month.
    ClientRecord ended = Client(kYamada, kKaigo2);
    // A certification ending on the last day of December is refused for January and still accepted
    // for December, so a month is judged by its own days and not by today's date.
    ended.certUntil = "2026/12/31";
    EXPECT_THROW(MakeTicket(Plan(), ended, {2027, 1}, offices, codes, memory), CoreError);
    EXPECT_NO_THROW(MakeTicket(Plan(), ended, {2026, 12}, offices, codes, memory));
    EXPECT_THROW(MakeTicket(PlanRecord::Blank(), Client(kYamada, kKaigo2), {2027, 1}, offices,
                            codes, memory),
                 CoreError);
}

TEST(Tickets, TheCheckListsProblemsByLineAndDay) {
    const std::vector<OfficeRecord> offices = {
        Office(kMidori, "1390000111", "11", AreaClasses()[2]),
        Office(kHimawari, "1390000115", "15", AreaClasses()[2])};
    ServiceCodeRecord limited = Code("151111", "753");
    limited.maxCount = "4";
    ServiceCodeRecord daily = Code("211111", "700", "02");
    const std::vector<ServiceCodeRecord> codes = {Code("111111", "387"), limited, daily,
                                                  Code("119999", "100", "01", "202404", "202412")};
    TicketRecord t;
    t.version.client = kYamada;
    t.month = "202701";
    t.careLevel = kKaigo1;
    // The lines below are filled by position: office, code, service, hours, planned, actual,
    // carriesExcess. A new member in the middle of TicketLine would shift these values.
    std::vector<TicketLine> lines(6);
    lines[0] = {"1390000111", "111111", kHoumon, "0900-1000", Days({4, 11}), Days({4}), false};
    lines[1] = {"1390000115", "151111", kTsusho, "1000-1200", Days({6, 13, 20, 27, 29}), "", false};
    lines[2] = {"", "", kHoumon, "", Days({5}), "", false};
    lines[3] = {"1390000111", "119999", kHoumon, "", Days({5}), "", false};
    lines[4] = {"1390000115", "211111", kTsusho, "", Days({8}, 2), "", false};
    lines[5] = {"1390000111", "111111", kHoumon, "", Days({31}), "", false};
    // Stores the lines as text in the ticket. Later changes to the local vector do not reach the
    // ticket unless setLines is called again.
    t.setLines(lines);
    const ClientRecord client = Client(kYamada, kKaigo1);
    const TicketCheck c = CheckTicket(t, &client, codes, offices);
    std::vector<std::pair<int, int>> where;
    for (const TicketProblem& p : c.problems)
        where.emplace_back(p.line, p.day);
    const std::vector<std::pair<int, int>> want = {
        {1, 11},         // 実績 0, 予定 1
        {2, 0},          // 5 counts, the code allows 4
        {3, 0},  {3, 0}, // no code, no office
        {4, 0},          // the code ended in 2024/12
        {5, 8},          // a daily code twice a day
    };
    EXPECT_EQ(where, want);
    for (const TicketProblem& p : c.problems)
        EXPECT_FALSE(p.text().empty());
    EXPECT_EQ(c.limit, 16765);
    // 2 × 387 + 5 × 753 + 100 + 2 × 700 + 387
    EXPECT_EQ(c.result.countedUnits, 774 + 3765 + 100 + 1400 + 387);

    // A level changed within the month: the higher limit holds, named.
    t.changedLevel = kKaigo3;
    // The day of the change does not split the month: the higher of the two levels holds for all
    // of it. A lower second level therefore leaves the limit at 16765 below.
    t.changedOn = "2027/01/15";
    const TicketCheck higher = CheckTicket(t, &client, codes, offices);
    EXPECT_EQ(higher.limit, 27048);
    EXPECT_EQ(higher.levelUsed, kKaigo3);
    t.changedLevel = "\x97\x76\x8E\x78\x89\x87\x82\x51"; // 要支援２: lower
    EXPECT_EQ(CheckTicket(t, &client, codes, offices).limit, 16765);

    // The client's rate.
    ClientRecord seventy = client;
    seventy.benefitRate = "70";
    EXPECT_EQ(CheckTicket(t, &seventy, codes, offices).benefitRate, 70);

    // One day clicked off: the recalculation follows.
    TicketCheck again = c;
    // Taking out the 29th removes one count of 753 units. The check is recalculated from the
    // vector directly, and a copy is used so that the first result remains to compare with.
    lines[1].planned = Days({6, 13, 20, 27});
    Recalculate(again, lines);
    EXPECT_EQ(again.result.countedUnits, c.result.countedUnits - 753);
}

TEST(Tickets, TheRecordRefusesWhatItCannotHold) {
    TicketRecord t;
    t.version.client = kYamada;
    t.month = "202713";
    EXPECT_NE(t.Check().find("対象年月"), std::string::npos);
    t.month = "202701";
    // The month has been put right before, so the message must now name the issue date. An empty
    // date would pass, a half-typed one does not.
    t.issuedOn = "2027/1/";
    EXPECT_NE(t.Check().find("交付日"), std::string::npos);
    t.issuedOn = "2027/01/05";
    t.linesText = "a,b";
    EXPECT_NE(t.Check().find("1 行目"), std::string::npos);
    t.linesText.clear();
    // A ticket without lines, and without a care level, still passes: Check looks at the form of
    // the fields and not at whether the ticket is complete.
    EXPECT_EQ(t.Check(), "");
    // Names with blanks, commas and the 0x5C second byte of 表 and ソ come back whole.
    const std::vector<TicketLine> odd = {
        {"1", "111111", "\x95\x5C \x83\x5C,x", "", Days({1}), "", true},
        {"2", "", "\"q\"", "0900-1000", Days({2}), Days({2}), false}};
    // Lines are packed into one text field, which is then packed again into the record's line, so
    // blanks, commas and quotes have to survive two rounds of quoting. The comparison covers the
    // actual counts and the carrying mark as well.
    t.setLines(odd);
    t.version.id = "v";
    t.version.writtenAt = "2027/01/01 00:00:00";
    EXPECT_EQ(TicketRecord::Parse(t.Line()).lines(), odd);
    EXPECT_EQ(ParseYearMonth("2027"), std::nullopt);
    EXPECT_EQ(ParseYearMonth("202700"), std::nullopt);
    EXPECT_EQ(WeekdayOf({2027, 1, 4}), 1); // a Monday
    EXPECT_EQ(WeekdayOf({2027, 1, 3}), 7);
}

// ---- the ticket file ----

class TicketFiles : public test::TempFolderTest {};

namespace {
// The seed moves the single planned day, giving tickets that differ. 1 + seed % 28 stays in 1..28,
// a day that February has too; seed 30 gives the 3rd.
TicketRecord Ticket(const std::string& client, const std::string& month, int seed) {
    TicketRecord t;
    t.version.client = client;
    t.month = month;
    t.careLevel = kKaigo1;
    t.setLines({{"1390000111", "111111", kHoumon, "0900-1000", Days({1 + seed % 28}), "", false}});
    return t;
}
} // namespace

TEST_F(TicketFiles, VersionsAreAppendedAndTheLatestOfEachMonthRead) {
    const std::string path = Path(kTicketFileName);
    TicketRecord a = Ticket(kYamada, "202701", 1);
    AppendVersion(path, a);
    TicketRecord b = Ticket(kSato, "202701", 2);
    AppendVersion(path, b);
    TicketRecord a2 = a;
    // The append above has written the new id into the record, which is why it can be named here.
    // The copied id and time are then cleared so that the next append gives fresh ones; otherwise
    // two versions would share an id.
    a2.version.replaces = a.version.id;
    a2.version.id.clear();
    a2.version.writtenAt.clear();
    a2.issuedOn = "2027/01/05";
    AppendVersion(path, a2);
    TicketRecord feb = Ticket(kYamada, "202702", 3);
    AppendVersion(path, feb);
    // Taken after the last append, so the comparison at the end shows that reading, searching and
    // remembering codes leave the file's bytes alone.
    const std::string before = ReadWholeFile(path);

    const TicketFile all = ReadTicketFile(path);
    EXPECT_EQ(all.versions.size(), 4u);
    // Four versions leave three tickets: the second version of January takes the place of the one
    // it replaces, while the other client and February stand for themselves.
    ASSERT_EQ(all.latest.size(), 3u);
    EXPECT_EQ(FindTicket(all, kYamada, "202701")->issuedOn, "2027/01/05");
    EXPECT_NE(FindTicket(all, kYamada, "202702"), nullptr);
    EXPECT_EQ(FindTicket(all, kSato, "202702"), nullptr);
    EXPECT_EQ(ReadTicketFile(path, kSato).latest.size(), 1u);
    // The history keeps the first version.
    EXPECT_EQ(VersionHistory(all.versions, a2.version.id).size(), 2u);
    // The memory of codes.
    EXPECT_EQ(RememberCodes(all).byService.at(kHoumon).first, "111111");
    EXPECT_EQ(ReadWholeFile(path).substr(0, before.size()), before);
}

// A line edited by hand whose client name holds a control character without
// quotes is split there, so its fields move: it is named as unreadable, also
// when only one month is read, never skipped as another month's line.
TEST_F(TicketFiles, ALineWhoseFieldsMovedIsNamedWhenAMonthIsRead) {
    const std::string path = Path(kTicketFileName);
    TicketRecord a = Ticket(kYamada, "202701", 1);
    AppendVersion(path, a);
    TicketRecord other = Ticket(kSato, "202702", 2);
    AppendVersion(path, other);
    std::string lines;
    for (const char* mark : {"\t", "\x1b", " "}) {
        TicketRecord t = Ticket(kSato, "202701", 3);
        t.version.id = "id";
        t.version.writtenAt = "2027/01/05 10:00:00";
        std::string line = t.Line();
        ASSERT_TRUE(line.starts_with(kSato + ","));
        // The mark is put after the first two-byte character of the name, once the line has been
        // built, so nothing quotes it. This relies on the name being the first field, which the
        // check above makes sure of.
        lines += kSato.substr(0, 2) + mark + kSato.substr(2) + line.substr(kSato.size()) + "\r\n";
    }
    std::ofstream(path, std::ios::app | std::ios::binary) << lines;
    for (const char* month : {"202701", ""}) {
        SCOPED_TRACE(month);
        const TicketFile read = ReadTicketFile(path, {}, month);
        EXPECT_EQ(read.badLines, (std::vector<long>{3, 4, 5}));
        ASSERT_FALSE(read.latest.empty());
        EXPECT_EQ(read.latest[0]->version.client, kYamada);
    }
    // These lines were made for January, yet they are named when February is read: with the fields
    // moved, the month cannot be found in its place, so it is no ground for skipping them.
    EXPECT_TRUE(ReadTicketFile(path, {}, "202702").badLines == (std::vector<long>{3, 4, 5}));
    EXPECT_EQ(ReadTicketFile(path, {}, "202702").latest.size(), 1u);
}

TEST_F(TicketFiles, AFailedOrCutOffSaveLeavesEveryEarlierVersionWhole) {
    const std::string path = Path(kTicketFileName);
    std::vector<TicketRecord> first = {Ticket(kYamada, "202701", 1), Ticket(kSato, "202701", 2)};
    AppendTickets(path, first);
    const std::string before = ReadWholeFile(path);
    // The month's tickets go in one write: a failed write or sync leaves none.
    for (platform::faults::Op op : {platform::faults::Op::Write, platform::faults::Op::Sync}) {
        std::vector<TicketRecord> batch = {Ticket(kYamada, "202702", 3),
                                           Ticket(kSato, "202702", 4)};
        // The fault is set for the next call of this kind only. When the sync fails, the bytes
        // have already been written, so the append must take them back for the file to equal its
        // earlier state.
        platform::faults::FailNth(op, 1, EIO);
        EXPECT_THROW(AppendTickets(path, batch), CoreError);
        platform::faults::Reset();
        EXPECT_EQ(ReadWholeFile(path), before);
    }
    // ... one write for all of them (a kill cannot leave half of the month).
    std::vector<TicketRecord> batch = {Ticket(kYamada, "202702", 3), Ticket(kSato, "202702", 4)};
    // Calls are recorded from here on and counted for the ticket file alone, since a save may
    // write other files too.
    platform::faults::Record(true);
    AppendTickets(path, batch);
    int writes = 0;
    for (const platform::faults::Call& c : platform::faults::Recorded())
        writes += c.op == platform::faults::Op::Write && c.path == path;
    platform::faults::Reset();
    EXPECT_EQ(writes, 1);
    const std::string withBatch = ReadWholeFile(path);

    // A save cut off by the end of the program (a last line without its
    // break): the whole ones still read, and the next save sets it aside.
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << Ticket(kSato, "202702", 5).Line().substr(0, 40);
    }
    TicketFile read = ReadTicketFile(path);
    EXPECT_EQ(read.versions.size(), 4u);
    EXPECT_EQ(read.unfinishedLine, 5);
    TicketRecord next = Ticket(kSato, "202702", 6);
    EXPECT_FALSE(AppendVersion(path, next).empty()); // the notice of the line set aside
    read = ReadTicketFile(path);
    EXPECT_EQ(read.unfinishedLine, 0);
    EXPECT_EQ(read.versions.size(), 5u);
    // The beginning up to the last whole save is unchanged: the cut-off piece was removed behind
    // it, and the new version starts on a line of its own.
    EXPECT_EQ(ReadWholeFile(path).substr(0, withBatch.size()), withBatch);
}

#ifndef _WIN32
TEST_F(TicketFiles, TwoProcessesSavingDifferentClientsLoseNothing) {
    const std::string path = Path(kTicketFileName);
    constexpr int kEach = 150;
    std::vector<pid_t> children;
    for (const std::string& client : {kYamada, kSato}) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child must leave through _exit on both paths. Returning or throwing would carry
            // it into the test runner, where it would go on with the remaining tests as a second
            // copy of the parent.
            try {
                for (int i = 0; i < kEach; ++i) {
                    // The months run from "202701" to "202712": i % 12 + 1 gets a leading zero up
                    // to 9. The same months come round again, without naming an earlier version as
                    // replaced.
                    TicketRecord t = Ticket(client,
                                            "2027" + std::string(i % 12 < 9 ? "0" : "") +
                                                std::to_string(i % 12 + 1),
                                            i);
                    AppendVersion(path, t);
                }
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const TicketFile read = ReadTicketFile(path);
    EXPECT_TRUE(read.badLines.empty());
    EXPECT_EQ(read.unfinishedLine, 0);
    EXPECT_EQ(read.versions.size(), 2u * kEach);
    EXPECT_EQ(ReadTicketFile(path, kYamada).versions.size(), static_cast<std::size_t>(kEach));
    // Twelve months for each of two clients. Versions of one month that do not name each other
    // count as made at once, and the one later in the file wins, so 300 versions come down to 24.
    EXPECT_EQ(read.latest.size(), 24u);
}

TEST_F(TicketFiles, AKillDuringASaveLeavesEveryEarlierVersionWhole) {
    const std::string path = Path(kTicketFileName);
    // The file exists before the first kill, which may come before the
    // child's first save on a busy machine.
    TicketRecord first = Ticket(kSato, "202612", 0);
    AppendVersion(path, first);
    for (int round = 0; round < 20; ++round) {
        const std::size_t before = ReadTicketFile(path).versions.size();
        const std::string bytesBefore = ReadWholeFile(path);
        bool killed = false;
        test::RunChildKilledAfter(
            [&] {
                // Runs without end until the kill. The delay grows with each round, so that the
                // kills fall at different points of a save, and the client alternates by round.
                for (int i = 0;; ++i) {
                    TicketRecord t = Ticket(round % 2 ? kYamada : kSato, "202701", i);
                    try {
                        AppendVersion(path, t);
                    } catch (...) {
                    }
                }
            },
            2000 + 1500 * round, killed);
        const TicketFile read = ReadTicketFile(path);
        EXPECT_TRUE(read.badLines.empty()) << round;
        // The earlier versions are still there, byte for byte.
        const std::string now = ReadWholeFile(path);
        EXPECT_EQ(now.substr(0, bytesBefore.size()), bytesBefore) << round;
        // At least as many versions as before, not the same number: the child may have finished
        // some saves before it was killed.
        EXPECT_GE(read.versions.size(), before) << round;
        // A save cut off is set aside by the next one, which is whole.
        TicketRecord next = Ticket(kYamada, "202702", round);
        AppendVersion(path, next);
        const TicketFile after = ReadTicketFile(path);
        EXPECT_EQ(after.unfinishedLine, 0);
        // The newest version is the last one in the file, which shows that the append went behind
        // the kept lines and that the killed child did not block it.
        EXPECT_EQ(after.versions.back().version.id, next.version.id);
    }
}
#endif

// The sample folder: its codes are marked as samples, and its ticket reads
// back whole and checks without a problem against its masters.
TEST(TicketsDemo, TheSampleTicketAndCodesWork) {
    const char* source = std::getenv("HOMEPLAN_SOURCE_DIR");
    // Has to stop the test, because building a path from a null pointer is undefined.
    ASSERT_NE(source, nullptr);
    const std::string demo = (std::filesystem::path(source) / "demo").string();
    const std::vector<ServiceCodeRecord> codes =
        ReadServiceCodeFile((std::filesystem::path(demo) / kServiceCodeFileName).string());
    ASSERT_GE(codes.size(), 5u);
    for (const ServiceCodeRecord& c : codes) {
        EXPECT_EQ(c.Check(), "") << c.code;
        EXPECT_EQ(c.note, "\x8C\xA9\x96\x7B") << c.code; // 見本
        EXPECT_NE(c.name.find("\x8C\xA9\x96\x7B"), std::string::npos) << c.code;
    }
    const std::string path = (std::filesystem::path(demo) / kTicketFileName).string();
    const TicketFile file = ReadTicketFile(path);
    EXPECT_TRUE(file.badLines.empty());
    ASSERT_EQ(file.latest.size(), 1u);
    EXPECT_EQ(file.latest[0]->Check(), "");
    // The sample file must hold exactly what Line writes for its one ticket, down to the quoting
    // and the line break. Editing it by hand in an equivalent form would fail here.
    EXPECT_EQ(file.latest[0]->Line() + "\r\n", ReadWholeFile(path));
    const std::vector<ClientCheck> checks = CheckMonth(file, file.latest[0]->month, demo);
    ASSERT_EQ(checks.size(), 1u);
    for (const TicketProblem& p : checks[0].check.problems)
        ADD_FAILURE() << p.text();
    // A check without problems would also come from a ticket that prices nothing, so the cost has
    // to be above 0.
    EXPECT_GT(checks[0].check.result.total.cost, 0);
}
