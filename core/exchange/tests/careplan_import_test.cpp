// Reading the exchange files back: generated plans exported and imported
// again, sets as other systems write them (a table of cases), the syntax
// errors, file names and sets on disk, and the client master.
#include "core/exchange/CareplanImport.h"

#include "core/exchange/CareplanCsv.h"
#include "core/exchange/CareplanImportClients.h"
#include "core/masters/MasterLineMerge.h"
#include "core/plan/PlanFile.h"
#include "core/plan/Sheet2Structure.h"
#include "core/platform/CoreError.h"
#include "core/platform/SafeFile.h"
#include "core/text/EraDate.h"
#include "core/text/TextHelpers.h"
#include "tests/CsvReader.h"
#include "tests/ExchangePlans.h"
#include "tests/FuzzImportBytes.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace homeplan;
using namespace homeplan::exchange;
using namespace homeplan::test;
namespace fs = std::filesystem;
using namespace PlanField;

namespace {

// The four files of plans exported together, as one set's bytes.
struct ExportedSet {
    // The slots follow the order of the names in files(): supplementary data, sheet 1, sheet 2,
    // weekly table, deletions. Export() fills the first four and leaves the fifth empty.
    std::array<std::string, 5> bytes;
    SetBytes files() const {
        SetBytes s;
        const char* names[5] = {"UPHOSOKU_000000_x.CSV", "UP1KYO_x.CSV", "UP2KYO_x.CSV",
                                "UP3KYO_x.CSV", "DLT1KYO_x.CSV"};
        for (std::size_t k = 0; k < 5; ++k) {
            s.bytes[k] = bytes[k];
            s.names[k] = names[k];
            // The first four count as present even when they hold no bytes, so a plan without
            // weekly lines still has its file. The deletion file is present only when something
            // was put in its slot.
            s.present[k] = k < 4 || !bytes[k].empty();
        }
        return s;
    }
};

// Appends the lines of each source to the same four strings, so every file holds the plans in the
// order of `sources`. A plan gives one line to the first two files and as many as its tables hold
// to the other two. Tests rely on that order when they compare plan i with source i.
ExportedSet Export(const std::vector<Source>& sources) {
    ExportedSet out;
    for (const Source& src : sources) {
        const Built b = BuildTables(src);
        // An expectation and not an assertion, because ASSERT_ macros cannot be used in a function
        // that returns a value. The streamed front() is evaluated only when the check fails, so it
        // is not reached on an empty list.
        EXPECT_TRUE(b.problems.empty())
            << b.problems.front().sheet << " " << b.problems.front().field << " "
            << b.problems.front().message;
        out.bytes[0] += FormatLines({b.tables.supplement});
        out.bytes[1] += FormatLines({b.tables.sheet1});
        out.bytes[2] += FormatLines(b.tables.sheet2);
        out.bytes[3] += FormatLines(b.tables.weekly);
    }
    return out;
}

// Runs the conversion on bytes in memory, with no file on disk. Tests that need real files go
// through FindSets and ReadSet instead.
ImportSet Convert(const SetBytes& files) {
    ImportSet set;
    ConvertSet(set, files);
    return set;
}

// Compares the numbered plan fields and stops at the first that differs; an empty result means
// they are all equal. The text names the field and shows both values, which a comparison of whole
// records would not.
std::string FirstDifference(const PlanRecord& a, const PlanRecord& b) {
    for (int i = 0; i < kPlanFieldCount; ++i)
        if (a.f[i] != b.f[i])
            return DescribePlanField(i) + ": " + Utf(a.f[i]) + " | " + Utf(b.f[i]);
    return {};
}

// One line for each change, as "sheet row: message". The expected parts in the tests build on this
// form: "2: 行の順が" matches the row number and the start of the message together.
std::string Messages(const std::vector<Change>& changes) {
    std::string s;
    for (const Change& c : changes)
        s += c.sheet + " " + std::to_string(c.row) + ": " + c.message + "\n";
    return s;
}

} // namespace

// Export and import give back the same plan record, for seeded plans with
// half cells, runs over midnight, line breaks, quotes and commas.
TEST(CareplanImport, GeneratedPlansComeBackWhole) {
    // The fixed seed gives the same random sequence on each run, so a failure at index i can be
    // looked at again.
    std::mt19937 rng(2701);
    std::vector<Source> sources;
    for (int n = 0; n < 40; ++n)
        sources.push_back(GeneratedExchangeSource(rng, n));
    const ExportedSet exported = Export(sources);
    const ImportSet set = Convert(exported.files());
    EXPECT_TRUE(set.issues.empty()) << set.issues.front().where();
    // Must stop the test when it fails: the loop below indexes set.plans with the positions of
    // `sources`.
    ASSERT_EQ(set.plans.size(), sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(i);
        const ImportedPlan& p = set.plans[i];
        ASSERT_TRUE(p.importable()) << (p.errors.empty() ? "" : p.errors.front().where());
        // The program's own export has to come in with nothing adjusted. A change reported here
        // means that export and import disagree on some value, even if the record looks right.
        EXPECT_EQ(Messages(p.changes), "");
        const PlanRecord back = p.record();
        EXPECT_EQ(FirstDifference(back, sources[i].plan), "");
        // The client as the master would take it.
        ASSERT_TRUE(p.client);
        EXPECT_EQ(p.client->insuredNo, sources[i].client->insuredNo);
        EXPECT_EQ(p.client->name, sources[i].client->name);
        // The client holds the birth date as "1935/04/12" and the plan holds it in era form, so
        // the client's is converted before the two are compared.
        EXPECT_EQ(ToEraDate(p.client->birthDate), sources[i].plan.f[BirthDate]);
    }
}

// Sets as other systems write them. Lines are UTF-8 here and go to the
// files as code page 932; "|" separates the files' lines.
namespace {

// Joins the values as they are and adds no quotes. A caller that wants a quoted value, or one with
// a comma in it, has to write the quotes itself.
std::string Line(const std::vector<std::string>& values) {
    std::string s;
    for (std::size_t i = 0; i < values.size(); ++i)
        s += (i ? "," : "") + values[i];
    return s;
}
// Sheet 1 of client 0000000001 with a change date; `set` replaces columns.
std::string Sheet1(std::map<int, std::string> set = {}) {
    std::vector<std::string> v = {"202407",
                                  "131001",
                                  "0000000001",
                                  "20260115",
                                  "100-0001",
                                  "\"架空区1\"",
                                  "\"-2\"",
                                  "\"高橋 由美\"",
                                  "\"みどり支援\"",
                                  "",
                                  "\"架空町\"",
                                  "\"\"",
                                  "1300000043",
                                  "20260115",
                                  "20250401",
                                  "21",
                                  "2",
                                  "20251001",
                                  "20251101",
                                  "20261031",
                                  "22",
                                  "\"意向\"",
                                  "\"\"",
                                  "\"方針\"",
                                  "1",
                                  "\"\"",
                                  "",
                                  ""};
    for (auto& [c, val] : set)
        v[static_cast<std::size_t>(c)] = val;
    return Line(v);
}
// The same idea for the supplementary data: 63 columns, nearly all empty, with keys from 0 to 62.
// The key values at the front match those of Sheet1(), so that both lines describe one plan.
std::string Supplement(std::map<int, std::string> set = {}) {
    std::vector<std::string> v(63);
    v[0] = "202407";
    v[1] = "131001";
    v[2] = "0000000001";
    v[3] = "20260115";
    v[4] = "\"ヤマダ タロウ\"";
    v[5] = "\"山田 太郎\"";
    v[6] = "1";
    v[7] = "19350412";
    v[62] = "000000";
    for (auto& [c, val] : set)
        v[static_cast<std::size_t>(c)] = val;
    return Line(v);
}
// Builds one line of 22 columns for sheet (2). `need`, `goal` and `content` go to columns 5, 7 and
// 12 and place the row in its group; the texts are put in quotes here. Columns 9 to 11 stay empty
// unless `set` fills them, as the test with seven needs does for the short-term goal and a period.
std::string Sheet2(int need, int goal, int content, const std::string& needs,
                   const std::string& goalText, const std::string& services,
                   std::map<int, std::string> set = {}) {
    std::vector<std::string> v(22, "");
    v[0] = "202407";
    v[1] = "131001";
    v[2] = "0000000001";
    v[3] = v[4] = "20260115";
    v[5] = std::to_string(need);
    v[6] = "\"" + needs + "\"";
    v[7] = std::to_string(goal);
    v[8] = "\"" + goalText + "\"";
    v[12] = std::to_string(content);
    v[13] = "\"" + services + "\"";
    v[14] = "Y";
    for (auto& [c, val] : set)
        v[static_cast<std::size_t>(c)] = val;
    return Line(v);
}
// One line shape serves three uses: a service with day and times, a daily activity with its time
// in `at`, or a service outside the week in `other`. The parts that a use does not need stay
// empty. Days run from "1", the first column of the grid, to "7", Sunday; times are four digits,
// such as "0915".
std::string Weekly(const std::string& service, const std::string& day, const std::string& from,
                   const std::string& to, const std::string& activity = "",
                   const std::string& at = "", const std::string& other = "") {
    return Line({"202407", "131001", "0000000001", "20260115", "20260115", "\"" + service + "\"",
                 day, from, to, "\"" + activity + "\"", at, "", "\"" + other + "\""});
}

struct ForeignCase {
    const char* name;
    std::string supplement, sheet1, sheet2, weekly; // UTF-8, lines end with "\n" or "\r\n"
    // Leaves the first file out of the set altogether, which is different from an empty string:
    // that is a file that is there and holds no lines. It also skips the common checks that expect
    // one importable plan.
    bool missingSupplement;
    // What must hold of the one plan (or of the set when it has none).
    std::vector<std::string> changes; // parts of the 要確認 messages, in order
    // Runs for every case after the common checks, and is the only check of a case without
    // supplementary data.
    std::function<void(const ImportSet&)> check;
};

// Ends each line with `end`, the last one too, so the file closes with a line end. Passing "\n"
// gives the files with bare LF.
std::string L(std::initializer_list<std::string> lines, const char* end = "\r\n") {
    std::string s;
    for (const std::string& l : lines)
        s += l + end;
    return s;
}

// Turns a clock hour into a place in the grid, whose columns start at 4:00. Hour 4 gives (4+20)%24
// = 0, hour 9 gives 5 and hour 0 gives 20, so midnight lies near the bottom of the same day's
// column. The cell is copied into `keep` so that the caller can go on reading its other members;
// the next call with the same `keep` overwrites them.
const WeekCellState& CellAt(const PlanRecord& r, int day, int hour, WeekCellState& keep) {
    keep = r.cell(day * 24 + (hour + 20) % 24);
    return keep;
}

} // namespace

TEST(CareplanImport, ForeignSets) {
    const std::vector<ForeignCase> cases = {
        {"header line, LF, a code in quotes",
         L({"CSVバージョン,保険者番号", Supplement({{6, "\"2\""}})}, "\n"),
         L({"CSVバージョン,保険者番号", Sheet1({{20, "\"22\""}, {15, "\"12\""}})}, "\n"),
         "",
         "",
         false,
         {},
         [](const ImportSet& s) {
             // The header line must not become a plan, and a code in quotes must count like a bare
             // one: "2" gives 女, "22" gives 要介護２ and "12" gives 紹介.
             const PlanRecord r = s.plans.at(0).record();
             EXPECT_EQ(Utf(r.f[ClientName]), "山田 太郎");
             EXPECT_EQ(Utf(r.f[CareLevel]), "要介護２");
             EXPECT_EQ(Utf(r.f[UseReason]), "紹介");
             EXPECT_EQ(Utf(r.f[PlanDate]), Utf(ToEraDate("2026/01/15")));
             EXPECT_EQ(Utf(r.f[BirthDate]), Utf(ToEraDate("1935/04/12")));
             // The address is put together from two columns of sheet 1, 架空区1 and -2, with nothing
             // between them.
             EXPECT_EQ(Utf(r.f[Address]), "架空区1-2");
             EXPECT_EQ(Utf(r.f[SupportReason]), "一人暮らし");
             EXPECT_EQ(Utf(s.plans[0].client->sex), "女");
             EXPECT_EQ(s.plans[0].client->birthDate, "1935/04/12");
         }},
        {"sheet (2) values on a group's first row only",
         L({Supplement()}),
         L({Sheet1()}),
         L({Sheet2(1, 1, 1, "歩きたい", "散歩", "訪問介護"), Sheet2(1, 1, 2, "", "", "通所"),
            Sheet2(1, 2, 1, "", "買物", "買物同行"), Sheet2(2, 1, 1, "食事", "", "配食")}),
         "",
         false,
         {},
         [](const ImportSet& s) {
             const PlanRecord r = s.plans.at(0).record();
             // The cells that continue the row above stay empty, as the
             // sheet holds them.
             const char* needs[4] = {"歩きたい", "", "", "食事"};
             // Row 3 opens goal 2 under need 1, so its long-term goal is filled while its need
             // stays empty. Row 4 opens need 2 but came without a goal text, and the empty cell is
             // kept.
             const char* goals[4] = {"散歩", "", "買物", ""};
             for (int row = 1; row <= 4; ++row) {
                 EXPECT_EQ(Utf(r.sheet2Row(row).needs), needs[row - 1]) << row;
                 EXPECT_EQ(Utf(r.sheet2Row(row).longGoal), goals[row - 1]) << row;
                 EXPECT_EQ(Utf(r.sheet2Row(row).covered), "○");
             }
         }},
        {"a service at 09:15-10:45 and half cells",
         L({Supplement()}),
         L({Sheet1()}),
         "",
         L({Weekly("訪問介護", "1", "0915", "1045"), Weekly("通所", "3", "0930", "1100"),
            Weekly("夜間", "7", "2200", "0100"), Weekly("", "", "", "", "起床", "0630", ""),
            Weekly("", "", "", "", "", "", "福祉用具貸与"),
            Weekly("", "", "", "", "", "", "通院")}),
         false,
         {"09:15〜10:45 は 09:00〜11:00", "6 時の行"},
         [](const ImportSet& s) {
             const PlanRecord r = s.plans.at(0).record();
             WeekCellState c;
             // 09:15 to 10:45 does not fit half hours and is widened outwards to 9:00 to 11:00:
             // the cells of 9 and 10 are full and 11 is still white. The name stands in the first
             // cell only; the second is part of the run with an empty text. The widening is
             // reported as a change.
             EXPECT_EQ(Utf(CellAt(r, 0, 9, c).Text), "訪問介護");
             EXPECT_EQ(CellSizeOf(c.Top, c.Height), kCellFull);
             EXPECT_EQ(CellAt(r, 0, 10, c).Text, "");
             EXPECT_EQ(CellSizeOf(c.Top, c.Height), kCellFull);
             EXPECT_EQ(CellAt(r, 0, 11, c).Color, kColorWhite);
             EXPECT_EQ(Utf(CellAt(r, 2, 9, c).Text), "通所");
             // Half past nine is on the grid, so this service starts with the lower half of the 9
             // o'clock cell and needs no message.
             EXPECT_EQ(CellSizeOf(c.Top, c.Height), kCellLowerHalf);
             // Over midnight: one service in Sunday's column, 22:00 to 1:00.
             EXPECT_EQ(Utf(CellAt(r, 6, 22, c).Text), "夜間");
             EXPECT_NE(CellAt(r, 6, 0, c).Color, kColorWhite);
             // Still the 0 o'clock cell, which the line above read into `c`. This check has to
             // stay before the next CellAt call.
             EXPECT_EQ(c.Text, "");
             EXPECT_EQ(CellAt(r, 6, 1, c).Color, kColorWhite);
             // The activity at 6:30 goes to the row of its full hour, and the lost half hour is
             // reported. The row number is the hour less 3: 6 gives 3, and 12 gives the 9 used in
             // a later case.
             EXPECT_EQ(Utf(r.f[Daily(3)]), "起床");
             // The two lines with a service outside the week end up in one field, in file order,
             // joined by CR LF.
             EXPECT_EQ(Utf(r.text(OtherServices)), "福祉用具貸与\r\n通院");
             // Exported again: the services as the grid holds them.
             const std::vector<WeeklyService> again = WeeklyServices(r.weekly());
             // Three weekly services went in and four are expected out. The first comes out with
             // the widened times 9:00 to 11:00, not with the 09:15 it was given, so the rounding
             // is lasting.
             ASSERT_EQ(again.size(), 4u);
             EXPECT_EQ(again[0].startMinute, 9 * 60);
             EXPECT_EQ(again[0].endMinute, 11 * 60);
             EXPECT_EQ(again[1].startMinute, 9 * 60 + 30);
         }},
        {"a typed \"\\\" stays one, as the memos keep it, never a line break",
         L({Supplement()}),
         L({Sheet1()}),
         L({Sheet2(1, 1, 1, "歩き\\たい表", "散歩", "訪問介護")}),
         L({Weekly("", "", "", "", "", "", "福祉用具\\貸与")}),
         false,
         {"「￥」にします",
          "週単位以外のサービス: 計画の欄では「\\」が改行になるため、「￥」にします"},
         [](const ImportSet& s) {
             const PlanRecord r = s.plans.at(0).record();
             // The plan's fields use the backslash as a line break, so a typed one must be
             // replaced. The text also holds 表, whose second byte in code page 932 is 0x5C, the
             // backslash's own value. Replacing byte by byte would break that character; the
             // conversion has to step over whole characters.
             const std::string yen(kFoldedBackslash);
             EXPECT_EQ(Utf(r.sheet2Row(1).needs), "歩き" + Utf(yen) + "たい表");
             EXPECT_EQ(Utf(r.text(OtherServices)), "福祉用具" + Utf(yen) + "貸与");
         }},
        {"rows out of order, a gap and the same numbers twice",
         L({Supplement()}),
         L({Sheet1()}),
         L({Sheet2(3, 1, 1, "三", "", ""), Sheet2(1, 1, 1, "一", "", ""),
            Sheet2(1, 1, 1, "", "", "また"), Sheet2(4, 1, 1, "四", "", ""),
            Sheet2(6, 1, 1, "六", "", "")}),
         "",
         false,
         {"2: 行の順が", "3: 課題・援助目標・援助内容の番号が前", "1: 番号が 1 から続いていません",
          "5: 番号が 1 から"},
         [](const ImportSet& s) {
             const std::vector<Sheet2Row> rows = s.plans.at(0).record().sheet2Rows();
             ASSERT_EQ(rows.size(), 5u);
             const char* needs[5] = {"一", "", "三", "四", "六"};
             for (std::size_t i = 0; i < 5; ++i)
                 EXPECT_EQ(Utf(rows[i].needs), needs[i]) << i;
             // The second row numbered 1-1-1 is neither dropped nor merged with the first. It
             // follows it as a row of its own.
             EXPECT_EQ(Utf(rows[1].services), "また");
         }},
        {"an unknown care level and a character outside code page 932",
         L({Supplement()}),
         L({Sheet1({{20, "99"}, {21, "\"意向\x1f\""}})}),
         "",
         "",
         false,
         {"要介護状態区分: 知らないコード"},
         [](const ImportSet& s) { EXPECT_EQ(s.plans.at(0).record().f[CareLevel], ""); }},
        {"no supplementary data",
         "",
         L({Sheet1()}),
         "",
         "",
         true,
         {},
         [](const ImportSet& s) {
             // The plan is still listed, so that it can be shown with its reason, but it cannot be
             // imported: the client's name comes from the supplementary data. The plan's error
             // names the missing value and the set's issue names the missing file.
             ASSERT_EQ(s.plans.size(), 1u);
             EXPECT_FALSE(s.plans[0].importable());
             ASSERT_FALSE(s.plans[0].errors.empty());
             EXPECT_NE(s.plans[0].errors[0].message.find("利用者氏名"), std::string::npos);
             ASSERT_FALSE(s.issues.empty());
             EXPECT_NE(s.issues[0].message.find("利用者補足情報のファイル"), std::string::npos);
         }},
        {"a combined plan kind and a time off the grid of an activity",
         L({Supplement({{6, "9"}})}),
         L({Sheet1({{15, "51"}, {3, "20260110"}})}),
         "",
         L({Weekly("", "", "", "", "昼食", "1215", "")}),
         false,
         {"作成年月日は", "組み合わせ", "利用者性別", "12 時の行"},
         [](const ImportSet& s) {
             // The combined kind 51 is taken as 初回, the sex code 9 is reported, and 12:15 goes to
             // the row of 12 o'clock. Each is a change the user is told of, not an error that
             // keeps the plan out.
             const PlanRecord r = s.plans.at(0).record();
             EXPECT_EQ(Utf(r.f[UseReason]), "初回");
             EXPECT_EQ(Utf(r.f[Daily(9)]), "昼食");
         }},
    };
    for (const ForeignCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetBytes files;
        // The cases are written in UTF-8 and turned into code page 932 here, in one place, so the
        // table stays readable.
        const std::string bytes[4] = {Sj(c.supplement), Sj(c.sheet1), Sj(c.sheet2), Sj(c.weekly)};
        for (std::size_t k = 0; k < 4; ++k) {
            files.bytes[k] = bytes[k];
            // These names do not follow the pattern of real set files. ConvertSet takes the kind
            // of a file from its slot; the name is only a label here.
            files.names[k] = "F" + std::to_string(k) + ".CSV";
            files.present[k] = !(k == 0 && c.missingSupplement);
        }
        const ImportSet set = Convert(files);
        if (!c.missingSupplement) {
            EXPECT_TRUE(set.issues.empty()) << set.issues.front().where();
            ASSERT_EQ(set.plans.size(), 1u);
            ASSERT_TRUE(set.plans[0].importable()) << set.plans[0].errors.front().where();
            const std::string got = Messages(set.plans[0].changes);
            // Each part is looked for from where the previous one was found, which checks the
            // order. After a miss the position stays, so the later parts are still checked.
            // Messages beyond the listed ones do not fail the case.
            std::size_t at = 0;
            for (const std::string& part : c.changes) {
                const std::size_t found = got.find(part, at);
                EXPECT_NE(found, std::string::npos) << part << " in\n" << got;
                if (found != std::string::npos) at = found;
            }
            // An empty list is strict: it means that no change at all may be reported.
            if (c.changes.empty()) {
                EXPECT_EQ(got, "");
            }
        }
        c.check(set);
    }
}

// A plan of twelve rows, its needs going on over several rows, exported and
// imported comes back field by field (the rows after the fourth included),
// and exported again gives the same files: the 課題/目標/内容 numbers too.
TEST(CareplanImport, TwelveRowsComeBackWholeAndGoOutTheSame) {
    std::mt19937 rng(3412);
    Source src = GeneratedExchangeSource(rng, 5);
    std::vector<Sheet2Row> rows;
    for (int n = 1; n <= 12; ++n) {
        const std::string s = std::to_string(n);
        Sheet2Row r;
        // Needs start on rows 1, 4, 8, 9; long-term goals go on in rows 3,
        // 6, 7; short-term goals in 3 and 7: the rest are new goals.
        const bool newNeed = n == 1 || n == 4 || n == 8 || n == 9;
        // The need holds a line break, a comma and quotes, the three things that the CSV form has
        // to quote or double.
        r.needs = newNeed ? Sj("課題" + s + "\r\n二行目, \"引用\"") : "";
        r.longGoal = newNeed || n == 2 || n == 5 || n == 10 ? Sj("長期" + s) : "";
        r.shortGoal = n == 3 || n == 7 ? "" : Sj("短期" + s);
        // Some periods and marks are left blank on purpose: the period on rows 3, 6, 9 and 12, the
        // mark below on rows 4, 8 and 12. A blank cell has to come back blank and not be filled
        // from the row above.
        r.longPeriod = n % 3 ? Sj("R7.4-R8.3") : "";
        r.shortPeriod = Sj("R7.4-R7.9 ") + s;
        r.services = Sj("サービス" + s + "\r\n二行目");
        r.covered = n % 4 ? Sj("○") : "";
        r.kind = Sj("訪問介護");
        r.provider = Sj("事業所") + s;
        r.frequency = Sj("週" + s + "回");
        r.servicePeriod = Sj("R7.4-R7.9");
        rows.push_back(r);
    }
    src.plan.setSheet2Rows(rows);
    // Makes sure that the record took all twelve rows. Without this a row lost before the export
    // would go unnoticed in the comparison of the files.
    ASSERT_EQ(src.plan.sheet2RowCount(), 12);

    const ExportedSet exported = Export({src});
    const ImportSet set = Convert(exported.files());
    EXPECT_TRUE(set.issues.empty()) << set.issues.front().where();
    ASSERT_EQ(set.plans.size(), 1u);
    const ImportedPlan& p = set.plans[0];
    ASSERT_TRUE(p.importable()) << (p.errors.empty() ? "" : p.errors.front().where());
    EXPECT_EQ(Messages(p.changes), "");
    const PlanRecord back = p.record();
    EXPECT_EQ(FirstDifference(back, src.plan), "");
    ASSERT_EQ(back.sheet2RowCount(), 12);
    // FirstDifference looks at the numbered fields only, so the rows are compared once more
    // through the column table, cell by cell. The message names the row and the column's meaning.
    for (int row = 1; row <= 12; ++row)
        for (const Sheet2Column& c : kSheet2Columns)
            EXPECT_EQ(Utf(back.sheet2Row(row).*c.value), Utf(rows[row - 1].*c.value))
                << row << " " << c.meaning;
    // The lines for the plan file must be equal too, since that is the form in which an imported
    // plan is stored.
    EXPECT_EQ(BuildRecordLine(back), BuildRecordLine(src.plan));

    // Keeps the client and whatever else the source holds and replaces just the plan, so a
    // difference in the second export can only come from the imported record.
    Source again = src;
    again.plan = back;
    const ExportedSet second = Export({again});
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(second.bytes[k], exported.bytes[k]) << k;
    // The numbers as they went out: needs on rows 1, 4, 8, 9.
    const CsvFile sheet2 = ReadCsv(exported.bytes[2], "UP2KYO", 22);
    ASSERT_EQ(sheet2.rows.size(), 12u);
    // The numbers are worked out from which cells are filled. A filled need raises the first
    // number, a filled long- or short-term goal the second, and a row with neither the third. Row
    // 2 has a new goal and gives 1-2-1; row 3 has none and gives 1-2-2; row 6 has only a new
    // short-term goal and still gives 2-3-1.
    const char* const numbers[12] = {"1-1-1", "1-2-1", "1-2-2", "2-1-1", "2-2-1", "2-3-1",
                                     "2-3-2", "3-1-1", "4-1-1", "4-2-1", "4-3-1", "4-4-1"};
    for (std::size_t i = 0; i < 12; ++i) {
        const exchange::CsvRow& l = sheet2.rows[i];
        EXPECT_EQ(std::string(l.at(5)) + "-" + std::string(l.at(7)) + "-" + std::string(l.at(12)),
                  numbers[i])
            << i + 1;
    }
}

// A set from another system: seven needs and twelve services, the need and
// goals written again on every row of their group (some on the first row
// only), a header line and LF line ends. Every row comes in, the continued
// cells empty, and the rows go out again with the numbers they came with.
TEST(CareplanImport, AForeignSetOfSevenNeedsAndTwelveServicesComesInWhole) {
    struct Row {
        int need, goal, service;
        const char *needs, *longGoal, *shortGoal, *services;
    };
    // Two rows are worth noting. 1-2-1 repeats the long-term goal of the row above and changes
    // only the short-term one. 3-1-2 has no need or goal texts at all, while the other continued
    // rows write them again.
    const Row given[12] = {
        {1, 1, 1, "歩いて買物に行きたい", "近所の店まで歩ける", "室内を安全に歩ける", "歩行訓練"},
        {1, 1, 2, "歩いて買物に行きたい", "近所の店まで歩ける", "室内を安全に歩ける",
         "通所リハビリ"},
        {1, 2, 1, "歩いて買物に行きたい", "近所の店まで歩ける", "屋外を杖で歩ける",
         "福祉用具貸与（杖）"},
        {2, 1, 1, "入浴したい", "週2回入浴できる", "見守りで入浴できる", "入浴介助"},
        {3, 1, 1, "食事をとりたい", "栄養状態がよくなる", "毎食とる", "配食"},
        {3, 1, 2, "", "", "", "調理の援助"},
        {4, 1, 1, "薬を飲み忘れたくない", "服薬を自分で管理できる", "飲み忘れがない", "服薬確認"},
        {5, 1, 1, "家族の負担を減らしたい", "介護の負担が軽くなる", "月1回休める", "短期入所"},
        {5, 2, 1, "家族の負担を減らしたい", "介護の負担が軽くなる", "相談できる", "家族相談"},
        {6, 1, 1, "友人と会いたい", "外出の機会を持つ", "週1回外出する", "通所介護"},
        {7, 1, 1, "住まいを安全にしたい", "転ばない住まいになる", "手すりがつく", "住宅改修"},
        {7, 1, 2, "住まいを安全にしたい", "転ばない住まいになる", "手すりがつく",
         "特定福祉用具販売"},
    };
    // The header and LF ends are in this file alone; the other two have CR LF and no header. Each
    // file of a set is read by its own form.
    std::string sheet2 = "CSVバージョン,保険者番号,被保険者番号\n";
    // Column 9 is the short-term goal and column 10 the long-term period, which Sheet2() has no
    // parameters for. The period repeats on every row.
    for (const Row& r : given)
        sheet2 += Sheet2(r.need, r.goal, r.service, r.needs, r.longGoal, r.services,
                         {{9, std::string("\"") + r.shortGoal + "\""},
                          {10, "\"令和7年4月から令和8年3月まで\""}}) +
                  "\n";
    SetBytes files;
    const std::string bytes[4] = {Sj(L({Supplement()})), Sj(L({Sheet1()})), Sj(sheet2), ""};
    for (std::size_t k = 0; k < 4; ++k) {
        files.bytes[k] = bytes[k];
        files.names[k] = "F" + std::to_string(k) + ".CSV";
        files.present[k] = true;
    }
    const ImportSet set = Convert(files);
    EXPECT_TRUE(set.issues.empty()) << set.issues.front().where();
    ASSERT_EQ(set.plans.size(), 1u);
    const ImportedPlan& p = set.plans[0];
    ASSERT_TRUE(p.importable()) << (p.errors.empty() ? "" : p.errors.front().where());
    EXPECT_EQ(Messages(p.changes), "");
    const PlanRecord r = p.record();
    const std::vector<Sheet2Row> rows = r.sheet2Rows();
    ASSERT_EQ(rows.size(), 12u);
    // Works the numbers out from the filled and empty cells of the rows alone. They match the
    // given ones only if the import emptied exactly the cells that continue a group; a repeated
    // need left in place would start a new one.
    const std::vector<Sheet2Place> places = Sheet2Places(rows);
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i + 1);
        const Row& g = given[i];
        EXPECT_EQ(std::tie(places[i].need, places[i].goal, places[i].service),
                  std::tie(g.need, g.goal, g.service));
        // The test for the first row comes first, so given[i - 1] is not read at i = 0.
        const bool newNeed = i == 0 || g.need != given[i - 1].need;
        const bool newGoal = newNeed || g.goal != given[i - 1].goal;
        // A new goal number does not by itself fill the long-term goal. For 1-2-1 the goal is new
        // but its long-term text equals the one above, so that cell is expected empty and the
        // short-term goal filled. 5-2-1 is the same.
        const bool newLong =
            newNeed || (newGoal && std::string(g.longGoal) != given[i - 1].longGoal);
        EXPECT_EQ(Utf(rows[i].needs), newNeed ? g.needs : "");
        EXPECT_EQ(Utf(rows[i].longGoal), newLong ? g.longGoal : "");
        EXPECT_EQ(Utf(rows[i].shortGoal), newGoal ? g.shortGoal : "");
        EXPECT_EQ(Utf(rows[i].services), g.services);
        // Periods are not emptied on continued rows, unlike needs and goals: each row keeps the
        // period it came with.
        EXPECT_EQ(Utf(rows[i].longPeriod), "令和7年4月から令和8年3月まで"); // as written
        EXPECT_EQ(Utf(rows[i].covered), "○");
    }
    // Rows 5 on sit after the 927 fields: a reader of those sees four rows.
    const PlanRecord first = ParseRecordLine(BuildRecordLine(r));
    // Writing the record as a line and parsing it again keeps the rows after the fourth as well.
    EXPECT_EQ(first.sheet2RowCount(), 12);

    // The imported plan and client are all that is set here; they must be enough to build the
    // export tables without a problem.
    Source again;
    again.plan = r;
    again.client = p.client;
    const Built out = BuildTables(again);
    ASSERT_EQ(out.tables.sheet2.size(), 12u);
    const CsvFile sent = ReadCsv(FormatLines(out.tables.sheet2), "UP2KYO", 22);
    ASSERT_EQ(sent.rows.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        const exchange::CsvRow& l = sent.rows[i];
        EXPECT_EQ(std::string(l.at(5)) + "-" + std::string(l.at(7)) + "-" + std::string(l.at(12)),
                  std::to_string(given[i].need) + "-" + std::to_string(given[i].goal) + "-" +
                      std::to_string(given[i].service))
            << i + 1;
        EXPECT_EQ(Utf(std::string(l.at(13))), given[i].services);
    }
}

// A row of sheet (2) that its numbers cannot place keeps the whole plan
// out, and the problem names the file, the line and the column.
TEST(CareplanImport, Sheet2RowsWithoutTheirNumbersKeepThePlanOut) {
    // Each number is once taken away and once spoiled. 0, 100 and a letter are refused like an
    // empty value, so a row is never placed by a guess.
    struct Case {
        int column; // of the number taken away or spoiled
        const char* value;
        const char* name;
    } const cases[] = {
        {7, "", "援助目標ＮＯ"},  {5, "", "課題ＮＯ"},    {12, "", "援助内容ＮＯ"},
        {7, "0", "援助目標ＮＯ"}, {5, "100", "課題ＮＯ"}, {12, "x", "援助内容ＮＯ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        // The middle line continues the group of the first. Its neighbours are correct, so the one
        // error can only come from the changed number.
        std::vector<std::string> lines = {Sheet2(1, 1, 1, "一", "目標", "内容"),
                                          Sheet2(1, 1, 2, "", "", "次の内容"),
                                          Sheet2(2, 1, 1, "二", "目標", "内容")};
        // The middle row, its value replaced.
        std::string& l = lines[1];
        std::vector<std::string> v;
        // A plain split at commas will do, because none of the texts above holds one. At the last
        // value find() gives npos, which min() cuts to the length; b then passes the end and the
        // loop stops. If the line ends in a comma, b equals the length once more and the empty
        // last column is kept.
        for (std::size_t b = 0, e; b <= l.size(); b = e + 1) {
            e = std::min(l.find(',', b), l.size());
            v.push_back(l.substr(b, e - b));
        }
        v[static_cast<std::size_t>(c.column)] = c.value;
        // `l` refers to lines[1], so the line is rebuilt in place. The values in `v` are copies
        // and survive the clear().
        l.clear();
        for (std::size_t i = 0; i < v.size(); ++i)
            l += (i ? "," : "") + v[i];
        SetBytes files;
        const std::string bytes[4] = {Sj(L({Supplement()})), Sj(L({Sheet1()})),
                                      Sj(L({lines[0], lines[1], lines[2]})), ""};
        for (std::size_t k = 0; k < 4; ++k) {
            files.bytes[k] = bytes[k];
            files.names[k] = "UP" + std::to_string(k) + ".CSV";
            files.present[k] = true;
        }
        const ImportSet set = Convert(files);
        ASSERT_EQ(set.plans.size(), 1u);
        const ImportedPlan& p = set.plans[0];
        EXPECT_FALSE(p.importable());
        // With no record line there is nothing that could be appended to a plan file by mistake,
        // even though the other two rows were readable.
        EXPECT_TRUE(p.recordLine.empty());
        // One wrong number gives one error. The row that cannot be placed must not set off further
        // messages about gaps or order.
        ASSERT_EQ(p.errors.size(), 1u);
        EXPECT_EQ(p.errors[0].file, "UP2.CSV");
        EXPECT_EQ(p.errors[0].line, 2);
        EXPECT_EQ(p.errors[0].column, c.name);
    }
}

// Every syntax error names its file, line and column; the other records of
// the file are still read.
TEST(CareplanImport, SyntaxErrorsNameTheirPlace) {
    struct Case {
        const char* text;
        long line;
        const char* column;
        const char* message;
    } const cases[] = {
        {"202407,\"a\nb\",c\r\n202407,\"open\r\n", 3, "2 列目", "閉じられない"},
        {"202407,\"a\"x,c\r\n202407,b,c\r\n", 1, "2 列目", "コンマ以外"},
        {"202407,a\"b,c\r\n202407,b,c\r\n", 1, "2 列目", "値の途中"},
        {"202407,a,c\r\n202407,b,c\r202407,x,y\r\n", 2, "3 列目", "LF がありません"},
        {"202407,a,c\r\n202407,b\r\n", 2, "3 列目", "値が 2 個"},
        {"202407,a,c\r\n202407,b,c,d,e\r\n", 2, "4 列目", "値が 5 個"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CsvFile f = ReadCsv(c.text, "T.CSV", 3);
        ASSERT_EQ(f.issues.size(), 1u);
        EXPECT_EQ(f.issues[0].file, "T.CSV");
        EXPECT_EQ(f.issues[0].line, c.line);
        EXPECT_EQ(f.issues[0].column, c.column);
        EXPECT_NE(f.issues[0].message.find(c.message), std::string::npos) << f.issues[0].message;
        // In each text one record is good and one is not. After the bare CR the rest up to the
        // next line end goes with the bad record, so "202407,x,y" does not become a row.
        EXPECT_EQ(f.rows.size(), 1u);
    }
    // Quoted values keep commas, doubled quotes and line breaks (as CR LF).
    const CsvFile ok = ReadCsv("202407,\"a,\"\"b\"\"\nc\",\r\n\n", "T.CSV", 3);
    ASSERT_EQ(ok.rows.size(), 1u);
    EXPECT_EQ(ok.rows[0].at(1), "a,\"b\"\r\nc");
    EXPECT_EQ(ok.rows[0].at(2), "");
    // The first bytes are the UTF-8 byte order mark; with it in front the line gives no row. The
    // literal is split because a hex escape runs on over hex digits, and "\xBF202407" would be
    // read as one escape.
    EXPECT_TRUE(ReadCsv("\xEF\xBB\xBF"
                        "202407,a,b\r\n",
                        "T.CSV", 3)
                    .rows.empty());
}

TEST(CareplanImport, FileNamesMakeSets) {
    // Case does not matter in a name. The refused ones each break one rule: a time stamp of 13
    // digits instead of 14, a wrong extension, a UPHOSOKU name without its extra number, an
    // unknown prefix. `kind` has no meaning where `ok` is false.
    struct Case {
        const char* name;
        bool ok;
        FileKind kind;
    } const cases[] = {
        {"UP1KYO_0300000100_43_0300000005_11_20191025200201.CSV", true, FileKind::Sheet1},
        {"up2kyo_0300000100_43_0300000005_11_20191025200201.csv", true, FileKind::Sheet2},
        {"UPHOSOKU_000000_0300000100_43_0300000005_11_20191025200201.CSV", true,
         FileKind::Supplement},
        {"DLT1KYO_0300000100_43_0300000005_2A_20191025200201.CSV", true, FileKind::Deletion},
        {"UP3KYO_0300000100_43_0300000005_11_2019102520020.CSV", false, FileKind::Sheet1},
        {"UP3KYO_0300000100_43_0300000005_11_20191025200201.TXT", false, FileKind::Sheet1},
        {"UPHOSOKU_0300000100_43_0300000005_11_20191025200201.CSV", false, FileKind::Sheet1},
        {"UPPLAN_202501_0300000100_43_0300000005_11_20191025200201.CSV", false, FileKind::Sheet1},
    };
    for (const Case& c : cases) {
        const auto n = ParseSetFileName(c.name);
        EXPECT_EQ(n.has_value(), c.ok) << c.name;
        // Looks at the kind only when there is a result and one was expected, so a wrongly refused
        // name fails above and is not dereferenced.
        if (n && c.ok) {
            EXPECT_EQ(n->kind, c.kind) << c.name;
        }
    }
}

class CareplanImportFiles : public TempFolderTest {};

// A folder of two sets, a deletion and a stray file: the sets are found by
// name, the deletion is shown and not applied, the plans append to a plan
// file with their line numbers.
TEST_F(CareplanImportFiles, SetsOnDiskAppendWithLineNumbers) {
    std::mt19937 rng(7);
    // The elements of a braced list are evaluated from left to right, so the generator is used in
    // a fixed order and the plans are the same on each run.
    const std::vector<Source> a = {GeneratedExchangeSource(rng, 1),
                                   GeneratedExchangeSource(rng, 2)};
    const std::vector<Source> b = {GeneratedExchangeSource(rng, 3)};
    // Files with the same tail belong to one set; the prefix tells which of its files each one is.
    // The two tails differ in the receiver, the part before it and the time stamp.
    const std::string tailA = "1300000043_43_1300000111_11_20261217093000.CSV";
    const std::string tailB = "1300000043_43_1300000155_15_20261218093000.CSV";
    // Binary mode keeps the line ends as exported on every platform. The stream is a temporary, so
    // the file is closed when the statement ends and is complete before FindSets looks at the
    // folder.
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    };
    const ExportedSet ea = Export(a), eb = Export(b);
    const char* prefixes[4] = {"UPHOSOKU_000000_", "UP1KYO_", "UP2KYO_", "UP3KYO_"};
    for (std::size_t k = 0; k < 4; ++k) {
        write(prefixes[k] + tailA, ea.bytes[k]);
        write(prefixes[k] + tailB, eb.bytes[k]);
    }
    write("DLT1KYO_" + tailB, "202407,131001,0000000009,20250101\r\n");
    write("memo.txt", "x");
    std::vector<ImportSet> sets = FindSets({dir_.string()});
    ASSERT_EQ(sets.size(), 2u); // memo.txt is not a set's name: a folder skips it
    EXPECT_EQ(sets[0].name.receiver, "1300000111");
    // FindSets groups the files by name; reading their contents is this second step, and the plans
    // and deletions are checked after it.
    for (ImportSet& s : sets)
        ReadSet(s);
    ASSERT_EQ(sets[0].plans.size(), 2u);
    ASSERT_EQ(sets[1].deletions.size(), 1u);
    EXPECT_EQ(sets[1].deletions[0].key.insured, "0000000009");
    // A stray file named on its own is reported.
    const std::vector<ImportSet> loose = FindSets({(dir_ / "memo.txt").string()});
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0].issues.size(), 1u);

    const std::string data = (dir_ / "Plan.txt").string();
    AppendRecordLine(data, BuildRecordLine(PlanRecord::Blank()));
    long first = 0;
    // Both plans go in with one call, and `first` receives the line of the first. The second is on
    // the line after it, hence 3 in the check below.
    AppendRecordLines(data, {sets[0].plans[0].recordLine, sets[0].plans[1].recordLine}, &first);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(ReadRecordAtLine(data, 3), a[1].plan);
}

// An existing client is compared field by field; only chosen fields change,
// every other line stays byte for byte; a new client is appended.
TEST(CareplanImportClients, MasterChangesOnlyWhatWasChosen) {
    // Three lines of different kinds: a client with a number, a client without one, and a line
    // that is no client record. The last is there to show that lines the program cannot make sense
    // of are kept.
    const std::string master = Sj("0000000001,山田 太郎,1935/04/12,架空区1,初回,認定済,2025/10/01,"
                                  "2025/11/01,2026/10/31,要介護１,一人暮らし,131001\r\n"
                                  ",佐藤 花子,1940/01/01,架空区2,継続,認定済,,,,要介護３,\r\n"
                                  "keep this line  as it is\r\n");
    const std::vector<ClientRecord> records = [&] {
        std::vector<ClientRecord> r;
        // Every line gives one record, the free text too, so an index into `records` is also the
        // number of a line. Skipping a line here would shift the positions that FindMasterClient
        // returns.
        ForEachLine(master, [&](std::string_view l) { r.push_back(ClientRecord::Parse(l)); });
        return r;
    }();
    ClientRecord yamada = records[0];
    yamada.careLevel = Sj("要介護２");
    yamada.address = Sj("新住所");
    yamada.phone = "";
    ClientRecord sato;
    sato.name = Sj("佐藤 花子");
    sato.insuredNo = "0000000002";
    ClientRecord newcomer;
    newcomer.name = Sj("新 規");
    newcomer.insuredNo = "0000000003";

    EXPECT_EQ(FindMasterClient(records, yamada), 0u);
    EXPECT_EQ(FindMasterClient(records, sato), 1u); // no number in the master: by name
    // Neither the number nor the name is in the master, so there is no match and the client counts
    // as new.
    EXPECT_FALSE(FindMasterClient(records, newcomer));
    const std::vector<ClientDifference> diff = CompareClient(records[0], yamada);
    // The differences come in the order of the comparison, address before care level, and not in
    // the order the fields were set above. The emptied phone is not expected among them.
    ASSERT_EQ(diff.size(), 2u);
    EXPECT_STREQ(diff[0].caption, "住所");
    EXPECT_STREQ(diff[1].caption, "介護区分");

    std::vector<std::string> read;
    ForEachLine(master, [&](std::string_view l) { read.emplace_back(l); });
    std::vector<ClientNote> notes;
    // Each update holds the incoming client, the master's record and the fields chosen. For the
    // first, the address differs as well but is not chosen. No master record means a new client,
    // which needs no choice of fields.
    const std::vector<std::string> lines = UpdatedClientLines(
        read, {{yamada, records[0], {&ClientRecord::careLevel}}, {newcomer, std::nullopt, {}}},
        notes);
    EXPECT_TRUE(notes.empty());
    // Three lines were read and one was added at the end; none was replaced by the new client.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(ClientRecord::Parse(lines[0]).careLevel, Sj("要介護２"));
    EXPECT_EQ(ClientRecord::Parse(lines[0]).address, Sj("架空区1")); // not chosen
    EXPECT_EQ(lines[2], "keep this line  as it is");
    EXPECT_EQ(ClientRecord::Parse(lines[3]).insuredNo, "0000000003");
}

#ifndef _WIN32
// The import's client update and the master window's write racing on one
// Riyou.txt, each in its own process: every line either side wrote is kept.
// HOMEPLAN_RACE_WRITES sets the writes of each side (the long run: 2000).
TEST_F(CareplanImportFiles, ClientUpdatesRacingTheMasterWindowKeepEveryLine) {
    const char* env = std::getenv("HOMEPLAN_RACE_WRITES");
    const int writes = env ? std::atoi(env) : 150;
    const std::string path = Path("Riyou.txt");
    // Gives each write a number of its own, padded to ten digits: side 1, i = 7 is 100007 and
    // becomes "0000100007". The sides stay apart as long as i is below 100000, which limits the
    // number of writes.
    auto number = [](int side, int i) {
        std::string n = std::to_string(side * 100000 + i);
        return std::string(10 - n.size(), '0') + n;
    };
    // A real second process and not a thread, so that the two sides share nothing but the file and
    // any lock has to work between processes.
    const pid_t importer = fork();
    if (importer == 0) {
        try {
            for (int i = 0; i < writes; ++i) {
                ClientRecord c;
                c.name = "import" + std::to_string(i);
                c.insuredNo = number(1, i);
                WriteClientMaster(path, {{c, std::nullopt, {}}});
            }
        } catch (...) {
            // The child leaves with _exit, here and below, so that it does not return into the
            // test runner and run other tests or flush output buffers copied from the parent. An
            // exception must not escape for the same reason; code 3 tells the parent of it.
            _exit(3);
        }
        _exit(0);
    }
    // The master window's way: its list, written when the file is as read,
    // else merged on top of the file as it is and written again.
    for (int i = 0; i < writes; ++i) {
        // Read anew for each line. On the first pass the file may not exist yet, since nothing
        // creates it before the race.
        MasterSnapshot read = ReadMasterSnapshot(path);
        std::vector<ListLine> list;
        // Each line remembers its place in the snapshot and the new one is marked as added. The
        // merge needs this to tell a line the window read from one it wrote itself.
        for (std::size_t k = 0; k < read.lines.size(); ++k)
            list.push_back({read.lines[k], k});
        list.push_back({number(2, i) + ",window" + std::to_string(i), ListLine::kAdded});
        for (;;) {
            std::vector<std::string> lines;
            for (const ListLine& l : list)
                lines.push_back(l.text);
            MasterSnapshot now;
            // Writes only if the file still equals `read`. If the other side was faster, nothing
            // is written and `now` holds the file as it is, ready for the merge.
            if (WriteMasterIfUnchanged(path, read, lines, now)) break;
            // A three-way merge: what was read, the window's list, and the file now. Both sides
            // only add lines under numbers of their own, so the answer given for a conflict is not
            // what is tested here.
            list = MergeMasterLines(read.lines, list, now.lines,
                                    [](const MergeConflict&) { return true; });
            // Has to come after the merge, which needs the old snapshot as its base. Without this
            // line the next write would be compared with an outdated file and refused again and
            // again.
            read = now;
        }
    }
    int status = 0;
    // Waiting comes before the file is read, so that all the importer's writes are in it. A child
    // that ended by an exception or a signal fails the next check.
    waitpid(importer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<ClientRecord> master = ReadClientFile(path);
    // Counted by insured number, so a line that was lost and one that was written twice show up
    // separately and cannot balance out in the total.
    std::map<std::string, int> seen;
    for (const ClientRecord& c : master)
        ++seen[c.insuredNo];
    int lost = 0, twice = 0;
    for (int side : {1, 2})
        for (int i = 0; i < writes; ++i) {
            const int n = seen.count(number(side, i)) ? seen[number(side, i)] : 0;
            lost += n == 0;
            twice += n > 1;
        }
    std::cout << "[ race     ] " << writes << " writes each side, " << master.size()
              << " lines, lost " << lost << ", twice " << twice << "\n";
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(twice, 0);
    // The total also catches lines that neither side wrote under its numbers, such as a torn or
    // merged one.
    EXPECT_EQ(master.size(), static_cast<std::size_t>(2 * writes));
}
#endif

// The inputs the import's fuzz target once failed on, run as the fuzz target
// runs them (an abort fails the test): dates out of what the export writes
// (a birth date 49350412 became 令和2917年).
TEST(CareplanImportFuzz, InputsThatOnceFailedRunClean) {
    // The length is given because the input starts with a zero byte; without it the string would
    // end there and be empty.
    std::vector<std::string> inputs = {std::string("\x00\x22\x34", 3)};
    if (const char* src = std::getenv("HOMEPLAN_SOURCE_DIR")) {
        // With an error code the iterator of a missing folder is simply empty and does not throw.
        // Without the variable or the folder the test still runs the input above.
        std::error_code ec;
        for (const auto& e :
             fs::directory_iterator(fs::path(src) / "core/fuzz/corpus/fuzz_careplan_import", ec))
            inputs.push_back(ReadWholeFile(e.path().string()));
    }
    for (const std::string& in : inputs)
        EXPECT_EQ(ImportFuzzBytes(reinterpret_cast<const std::uint8_t*>(in.data()), in.size()), 0);
}

// One rule of days for what comes in and what goes out.
TEST(CareplanImportDates, OnlyDaysTheEraTableWritesComeIn) {
    // The days stand in pairs around the limits: 1868-09-08 is the first taken and 2099-12-31 the
    // last. 30 February, seven digits and a letter are refused too. 1989-01-07 and 01-08 lie on
    // both sides of a change of era, where the way back from the era form could go wrong by a day.
    struct Case {
        const char* compact;
        bool in;
    } const cases[] = {
        {"18680908", true},  {"18680907", false}, {"20991231", true},  {"21000101", false},
        {"49350412", false}, {"99991231", false}, {"20240230", false}, {"2024023", false},
        {"19890107", true},  {"19890108", true},  {"20190501", true},  {"2024013a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compact);
        EXPECT_EQ(CompactToShortDate(c.compact).has_value(), c.in);
        // A refused date has no value, so the way back is tried only for those that came in.
        if (!c.in) continue;
        // What comes in goes out again as it came.
        const std::string era = ToEraDate(*CompactToShortDate(c.compact));
        EXPECT_EQ(EraToCompact(era), std::optional<std::string>(c.compact)) << era;
    }
}

// A value longer than the plan file's readers take is a problem naming its
// line and column; only its first bytes are held while reading.
TEST(CareplanImportCsv, AnOverlongValueIsNamedAndLeftOut) {
    for (const bool quoted : {false, true}) {
        SCOPED_TRACE(quoted);
        std::string big(kMaxTextLine + 10, 'a');
        if (quoted) big = "\"" + big.substr(0, 100) + "\r\n" + big + "\"";
        const CsvFile f =
            ReadCsv("202407,a,c\r\n202407," + big + ",c\r\n202407,b,c\r\n", "T.CSV", 3);
        ASSERT_EQ(f.issues.size(), 1u);
        EXPECT_EQ(f.issues[0].line, 2);
        EXPECT_EQ(f.issues[0].column, "2 列目");
        EXPECT_NE(f.issues[0].message.find("値が長すぎます"), std::string::npos);
        ASSERT_EQ(f.rows.size(), 2u);
        EXPECT_EQ(f.rows[1].line, quoted ? 4 : 3);
        EXPECT_EQ(f.rows[1].at(1), "b");
    }
}
