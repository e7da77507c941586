// The exchange files built from plans: every column of the four layouts for
// a sample plan, the conversions and the weekly runs as tables, refusals,
// the file set on disk and a generated plan read back.
#include "core/exchange/CareplanCsv.h"

#include "core/masters/MasterRecords.h"
#include "core/plan/PlanWords.h"
#include "core/platform/CoreError.h"
#include "core/platform/SafeFile.h"
#include "core/text/TextHelpers.h"
#include "tests/CsvReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <unistd.h>

// The kill test at the end runs the export in a child process (POSIX).
#include "tests/KillChild.h"

using namespace homeplan;
using namespace homeplan::exchange;
using namespace homeplan::test;
namespace fs = std::filesystem;

namespace {

using namespace PlanField;

// The fields go by position: 0 is the insured number, 1 the name, 11 the insurer number, then
// postal code, kana, sex and phone. The refusal cases replace the first ten characters and search
// for "131001" and "100-0001", so these have to stay as they are.
const char* const kClientLine =
    "0000100001,山田 太郎,1935/04/12,架空区1-2,初回,認定済,2026/10/01,2026/11/01,2027/10/31,"
    "要介護２,一人暮らし,131001,100-0001,ヤマダ タロウ,男,03-1234-5678";
// The fourth field, 1300000043, is the support office number that appears in each exported file
// name; the kill test searches for it.
const char* const kAuthorLine =
    "みどり居宅介護支援センター,架空区9-9,高橋 由美,1300000043,100-0009";
// The indexes 0 and 1 are what the tests pass to ExportPlan. The number and the leading digits of
// the third field, 11 and 15, go into the file names.
const char* const kOfficeLines[] = {
    "ひまわりヘルパー,1300000111,11 訪問介護,100-0011,架空区1",
    "あおぞらデイ,1300000155,15 通所介護,100-0015,架空区5",
};

// A folder of its own with the three masters.
class Folder {
  public:
    // The process id keeps parallel test processes apart and the counter keeps the folders of one
    // process apart. remove_all clears what an earlier process with the same id may have left.
    Folder() {
        static int n = 0;
        path_ = fs::temp_directory_path() /
                ("hp_exchange_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    // Takes UTF-8 lines and writes them through Sj with CR LF in binary mode, so the bytes are the
    // same on any platform. An existing file of that name is replaced, which lets a test override
    // one master after writeMasters.
    void write(const char* name, const std::vector<std::string>& utf8Lines) const {
        std::ofstream out(path_ / name, std::ios::binary);
        for (const std::string& l : utf8Lines)
            out << Sj(l) << "\r\n";
    }
    // The client and author lines can be replaced one at a time, while the two offices are fixed.
    // A test that needs other offices writes that file again afterwards.
    void writeMasters(const std::string& client = kClientLine,
                      const std::string& author = kAuthorLine) const {
        write(kClientFileName, {client});
        write(kAuthorFileName, {author});
        write(kOfficeFileName, {kOfficeLines[0], kOfficeLines[1]});
    }
    std::string str() const { return path_.string(); }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path path_;
};

// The plan behind most tests here; its values appear literally in the expected columns, so a
// change has to be made in both places. A backslash in a memo stands for a line break and comes
// out as CR LF.
PlanRecord SamplePlan() {
    // Sheet (2) memos are numbered down each column of four rows, as 4 * column + row. Memo 13 is
    // 4 * 3 + 1, the service of row 1, and memo 23 is 4 * 5 + 3, the provider of row 3.
    PlanRecord p = PlanRecord::Blank();
    auto set = [&](int i, const char* utf8) { p.f[static_cast<std::size_t>(i)] = Sj(utf8); };
    set(ClientName, "山田 太郎");
    set(BirthDate, "昭和10年4月12日");
    set(Address, "架空区1-2, \"ひかり\"ハイツ");
    set(AuthorName, "高橋 由美");
    set(OfficeName, "みどり居宅介護支援センター");
    set(OfficeAddress, "架空区9-9");
    set(PlanDate, "令和08年12月17日");
    set(FirstPlanDate, "令和8年12月1日");
    set(CertDate, "令和08年10月01日");
    set(CertFrom, "令和08年11月01日");
    set(CertUntil, "令和09年10月31日");
    set(CareLevel, "要介護２");
    set(Intentions, "自宅で暮らしたい\\「歩く」練習");
    set(BoardOpinion, "特になし");
    set(AssistPolicy, "見守り");
    set(SupportReason, "一人暮らし");
    set(UseReason, "初回");
    set(CertState, "認定済");
    // Sheet (2): rows 1 and 3 hold text, row 2 only its mark, row 4 nothing.
    set(Sheet2Memo(1), "入浴できる");
    set(Sheet2Memo(5), "清潔を保つ");
    set(Sheet2Memo(9), "週2回入浴");
    set(Sheet2Memo(13), "入浴介助\\洗髪");
    set(Sheet2Memo(17), "訪問介護");
    set(Sheet2Memo(21), "ひまわりヘルパー");
    set(Sheet2Memo(25), "週2回");
    set(Sheet2Edit(1), "R8.12～R9.5");
    set(Sheet2Edit(5), "R8.12～R9.2");
    set(Sheet2Edit(9), "R8.12～R9.2");
    set(Sheet2Memo(3), "外出, \"楽しむ\"");
    set(Sheet2Memo(23), "あおぞらデイ ひまわりヘルパー");
    // Without its mark, row 3 goes out with "N" in column 14, while row 1 keeps the mark a blank
    // plan has and goes out with "Y".
    p.f[Sheet2Mark(21)] = "";
    // Weekly: Monday 9:00-10:30 (a full cell, then an upper half).
    auto cell = [&](int day, int row, const char* text, int size) {
        WeekCellState s;
        s.Text = Sj(text);
        s.Color = kColorYellow;
        s.Top = CellRestTop(row) + (size == 2 ? 9 : 0);
        s.Height = size == 0 ? 17 : 8;
        p.setCell(day * 24 + row - 1, s);
    };
    // Rows start at 4:00, so row 6 is the hour from 9:00. The upper half below it has no text and
    // continues the service, which makes one run from 0900 to 1030.
    cell(0, 6, "訪問介護", 0);
    cell(0, 7, "", 1);
    set(Daily(3), "起床");
    set(OtherServices, "通院\\福祉用具貸与");
    return p;
}

// Writes the standard masters on each call, over whatever the folder holds. Tests with masters of
// their own therefore call LoadSource directly.
Source SampleSource(const Folder& f, const PlanRecord& p = SamplePlan()) {
    f.writeMasters();
    return LoadSource(p, f.str());
}

// Turns one line back into UTF-8 so that it can be compared with the literals. A row that does not
// exist makes at() throw, which fails the test instead of reading past the end.
std::vector<std::string> Values(const std::vector<Line>& lines, std::size_t row) {
    std::vector<std::string> out;
    for (const exchange::Cell& c : lines.at(row))
        out.push_back(Utf(c.value));
    return out;
}

TEST(ExchangeColumns, SampleSheet1AndSupplement) {
    Folder f;
    const Built b = BuildTables(SampleSource(f));
    // The streamed text is evaluated on a failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(b.problems.empty()) << b.problems.front().field << b.problems.front().message;
    const std::vector<std::string> sheet1 = Values({b.tables.sheet1}, 0);
    // In the order of the file's 28 columns. The plan date stands in columns 3 and 13, counted
    // from 0, both filled from the one field PlanDate.
    const std::vector<std::string> want1 = {"202407",
                                            "131001",
                                            "0000100001",
                                            "20261217",
                                            "100-0001",
                                            "架空区1-2, \"ひかり\"ハイツ",
                                            "",
                                            "高橋 由美",
                                            "みどり居宅介護支援センター",
                                            "100-0009",
                                            "架空区9-9",
                                            "",
                                            "1300000043",
                                            "20261217",
                                            "20261201",
                                            "11",
                                            "2",
                                            "20261001",
                                            "20261101",
                                            "20271031",
                                            "22",
                                            "自宅で暮らしたい\r\n「歩く」練習",
                                            "特になし",
                                            "見守り",
                                            "1",
                                            "",
                                            "",
                                            ""};
    EXPECT_EQ(sheet1, want1);

    std::vector<std::string> want = {"202407",
                                     "131001",
                                     "0000100001",
                                     "20261217",
                                     "ヤマダ タロウ",
                                     "山田 太郎",
                                     "1",
                                     "19350412",
                                     "100-0001",
                                     "架空区1-2, \"ひかり\"ハイツ",
                                     "",
                                     "03-1234-5678",
                                     "20261001",
                                     "20261101",
                                     "20271031",
                                     "2",
                                     "",
                                     "22"};
    // The 18 values above are followed by empty ones up to column 61, and the last one makes 63
    // columns in all.
    want.resize(62);
    want.push_back("000000");
    EXPECT_EQ(Values({b.tables.supplement}, 0), want);

    // The file text: free text quoted with doubled quotes, the rest bare.
    const std::string text = Utf(FormatLines({b.tables.sheet1}));
    // An empty free text is written as two quotes, while an empty bare value is nothing between
    // its commas. The tail below shows both side by side.
    const std::string head =
        "202407,131001,0000100001,20261217,100-0001,\"架空区1-2, \"\"ひかり\"\"ハイツ\",\"\",";
    const std::string tail = ",\"見守り\",1,\"\",,\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(ExchangeColumns, SampleSheet2) {
    Folder f;
    const Built b = BuildTables(SampleSource(f));
    // An ASSERT, since the lines below index both rows and would be meaningless with fewer.
    ASSERT_EQ(b.tables.sheet2.size(), 2u) << "rows 2 and 4 are skipped";
    EXPECT_EQ(Values(b.tables.sheet2, 0), (std::vector<std::string>{"202407",
                                                                    "131001",
                                                                    "0000100001",
                                                                    "20261217",
                                                                    "20261217",
                                                                    "1",
                                                                    "入浴できる",
                                                                    "1",
                                                                    "清潔を保つ",
                                                                    "週2回入浴",
                                                                    "R8.12～R9.5",
                                                                    "R8.12～R9.2",
                                                                    "1",
                                                                    "入浴介助\r\n洗髪",
                                                                    "Y",
                                                                    "訪問介護",
                                                                    "1300000111",
                                                                    "ひまわりヘルパー",
                                                                    "週2回",
                                                                    "R8.12～R9.2",
                                                                    "",
                                                                    ""}));
    // The second line numbers the third row 2; its office text names two
    // offices, so no code; its mark is empty.
    const std::vector<std::string> second = Values(b.tables.sheet2, 1);
    // Column 5 is the need's number. Rows that are not sent use up no number, so row 3 of the plan
    // becomes need 2.
    EXPECT_EQ(second[5], "2");
    EXPECT_EQ(second[6], "外出, \"楽しむ\"");
    EXPECT_EQ(second[14], "N");
    EXPECT_EQ(second[16], "");
    EXPECT_EQ(second[17], "あおぞらデイ ひまわりヘルパー");
    // Reading the text back shows that commas, quotes and line breaks inside a value survive the
    // quoting, and that the office number in column 16 stays bare.
    const std::vector<CsvRow> read = ReadExchangeCsv(FormatLines(b.tables.sheet2));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(Utf(read[0][13].text), "入浴介助\r\n洗髪");
    EXPECT_TRUE(read[0][13].quoted);
    EXPECT_FALSE(read[0][16].quoted);
    EXPECT_EQ(Utf(read[1][6].text), "外出, \"楽しむ\"");
    // The empty rows 2 and 4 keep the marks a new sheet starts with: neither
    // sent nor printed, so the check says nothing of them.
    for (const Finding& n : b.notes)
        EXPECT_NE(n.field, "保険対象区分") << n.message;
    EXPECT_TRUE(b.problems.empty());
}

// Every row goes out, numbered by how the rows hang together: a row with an
// empty need continues the need above, an empty long-term goal the goals
// above; an empty row in between is not sent and breaks nothing.
TEST(ExchangeColumns, Sheet2OfManyRowsNumbersNeedsGoalsAndServices) {
    Folder f;
    PlanRecord p = SamplePlan();
    struct RowCase {
        const char *need, *longGoal, *shortGoal, *service;
        int needNo, goalNo, serviceNo; // 0: not sent
    };
    // In the fourth row a new short-term goal under the same need raises the goal to 2 and starts
    // the services again at 1. In the fifth a new long-term goal alone does the same and gives
    // goal 3. A new need starts both counts again.
    const RowCase rows[] = {
        {"入浴できる", "清潔", "週2回入浴", "入浴介助", 1, 1, 1},
        {"", "", "", "洗髪", 1, 1, 2},
        {"", "", "", "", 0, 0, 0},
        {"", "", "更衣", "更衣介助", 1, 2, 1},
        {"", "整容", "", "整髪", 1, 3, 1},
        {"外出したい", "外出", "散歩", "付き添い", 2, 1, 1},
        {"", "", "", "通所介護", 2, 1, 2},
        {"", "", "", "送迎", 2, 1, 3},
        {"食事", "栄養", "三食", "配食", 3, 1, 1},
        {"", "", "", "調理", 3, 1, 2},
        {"服薬", "管理", "飲み忘れなし", "服薬確認", 4, 1, 1},
        {"", "", "", "訪問看護", 4, 1, 2},
    };
    std::vector<Sheet2Row> values;
    for (const RowCase& c : rows) {
        Sheet2Row v;
        v.needs = Sj(c.need);
        v.longGoal = Sj(c.longGoal);
        v.shortGoal = Sj(c.shortGoal);
        v.services = Sj(c.service);
        values.push_back(v);
    }
    // Twelve rows, more than the four that the numbered memo fields of the sample cover, so the
    // rows are set as a list.
    p.setSheet2Rows(values);
    const Built b = BuildTables(SampleSource(f, p));
    std::vector<std::vector<std::string>> want, got;
    for (const RowCase& c : rows)
        if (c.needNo)
            want.push_back({std::to_string(c.needNo), c.need, std::to_string(c.goalNo), c.longGoal,
                            c.shortGoal, std::to_string(c.serviceNo), c.service});
    for (std::size_t i = 0; i < b.tables.sheet2.size(); ++i) {
        // Picks the three numbers and the four texts in the order `want` has them; the period
        // columns between them are left out.
        const std::vector<std::string> v = Values(b.tables.sheet2, i);
        got.push_back({v[5], v[6], v[7], v[8], v[9], v[12], v[13]});
    }
    EXPECT_EQ(got, want);
    // A mark on a row without a service is named by the row's number.
    values[11].services.clear();
    values[11].covered = "\x81\x9B";
    // A row that holds nothing except its mark is neither sent nor checked, as the sample's rows 2
    // and 4 show. The frequency gives this row content, so its mark without a service has to be
    // reported.
    values[11].frequency = Sj("週1回");
    p.setSheet2Rows(values);
    const Built marked = BuildTables(SampleSource(f, p));
    ASSERT_EQ(marked.problems.size(), 1u);
    // The row is counted from 1 in the plan, not among the lines sent: values[11] is row 12,
    // although the empty third row is not sent.
    EXPECT_EQ(marked.problems[0].message.substr(0, 3), "12 ");
}

TEST(ExchangeColumns, EmptySheetsGiveEmptyFilesAndANote) {
    Folder f;
    PlanRecord p = SamplePlan();
    // Seven memo columns and three period columns of four rows each, so 28 and 12 fields empty
    // sheet (2). The marks are left as they are and must not cause a line by themselves.
    for (int n = 1; n <= 28; ++n)
        p.f[static_cast<std::size_t>(Sheet2Memo(n))].clear();
    for (int n = 1; n <= 12; ++n)
        p.f[static_cast<std::size_t>(Sheet2Edit(n))].clear();
    const Outcome o = ExportPlan(SampleSource(f, p), {0}, f.str(), "20261217093000");
    ASSERT_TRUE(o.problems.empty());
    // The set still has its four files. Index 2 is sheet (2), after the supplement and sheet 1,
    // and it is written with no bytes at all.
    ASSERT_EQ(o.written.size(), 4u);
    EXPECT_EQ(f.read(o.written[2]), "");
    bool noted = false;
    for (const Finding& n : o.notes)
        noted = noted || n.sheet == "第2表";
    EXPECT_TRUE(noted);
}

TEST(ExchangeColumns, SampleWeekly) {
    Folder f;
    const Built b = BuildTables(SampleSource(f));
    const std::string text = Utf(FormatLines(b.tables.weekly));
    // Services, daily activities and the services not on a weekly basis each get lines of their
    // own, with the columns of the other two kinds left empty. Daily row 3 gives 0600, because row
    // 1 is 4:00.
    EXPECT_EQ(
        text,
        "202407,131001,0000100001,20261217,20261217,\"訪問介護\",1,0900,1030,\"\",,,\"\"\r\n"
        "202407,131001,0000100001,20261217,20261217,\"\",,,,\"起床\",0600,,\"\"\r\n"
        "202407,131001,0000100001,20261217,20261217,\"\",,,,\"\",,,\"通院\r\n福祉用具貸与\"\r\n");
    // The last field holds a line break inside its quotes. A reader that split there would give
    // rows with a wrong number of columns.
    for (const CsvRow& row : ReadExchangeCsv(FormatLines(b.tables.weekly)))
        EXPECT_EQ(row.size(), 13u);
}

// One field of the sample is replaced by `value`, and `column` of sheet 1 has to show `expected`.
// The column counts from 1, so the test subtracts 1 before indexing.
struct ConversionCase {
    int field;
    const char* value;
    int column; // of sheet (1), from 1
    const char* expected;
    const char* other = ""; // その他理由 (column 26)
};

TEST(ExchangeColumns, ConversionsOfSheet1) {
    // The dates cover a missing leading zero, full-width digits, blanks around the text, the first
    // year written as 元年 and the last day of an era. PlanDate is looked for in columns 4 and 14,
    // since it fills both.
    const ConversionCase cases[] = {
        {PlanDate, "令和8年12月17日", 4, "20261217"},
        {PlanDate, "令和０８年１２月１７日", 14, "20261217"},
        {PlanDate, " 平成元年1月8日 ", 4, "19890108"},
        {FirstPlanDate, "平成31年4月30日", 15, "20190430"},
        {UseReason, "紹介", 16, "12"},
        {UseReason, "継続", 16, "21"},
        {UseReason, "", 16, ""},
        {CertState, "申請中", 17, "1"},
        {CareLevel, "要介護１", 21, "21"},
        {CareLevel, "要介護5", 21, "25"},
        {CareLevel, "要支援２", 21, "13"},
        {CertDate, "", 18, ""},
        {SupportReason, "家族が障害、疾病", 25, "2"},
        {SupportReason, "家族等が障害、疾病等", 25, "2"},
        {SupportReason, "その他", 25, "3"},
        {SupportReason, "日中独居", 25, "3", "日中独居"},
        {SupportReason, "", 25, ""},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(std::string(c.value));
        Folder f;
        PlanRecord p = SamplePlan();
        p.f[static_cast<std::size_t>(c.field)] = Sj(c.value);
        const Built b = BuildTables(SampleSource(f, p));
        EXPECT_TRUE(b.problems.empty());
        const std::vector<std::string> v = Values({b.tables.sheet1}, 0);
        EXPECT_EQ(v[static_cast<std::size_t>(c.column - 1)], c.expected);
        // Checked for each case, so a reason with a code of its own must leave column 26 empty. A
        // reason outside the list goes out as code 3 with its text here, while その他 itself gives
        // code 3 and no text.
        EXPECT_EQ(v[25], c.other);
        // The optional fields may be empty: the column stays empty and a note is given, but no
        // problem that would stop the export.
        if (!*c.value) {
            EXPECT_FALSE(b.notes.empty()) << "an unknown optional value is noted";
        }
    }
}

// Describes a filled cell by its day from 0 and its row from 1. Rows start at 4:00, so row 6 is
// 9:00, row 20 is 23:00 and row 21 is midnight.
struct Cells {
    int day, row;
    const char* text;
    int size; // 0 full, 1 upper half, 2 lower half
};
// The expected runs are written with the weekday as the file has it, from 1, so day 0 appears as
// "1".
struct RunCase {
    const char* title;
    std::vector<Cells> cells;
    std::vector<std::string> runs; // "weekday text start-end"
};

TEST(ExchangeWeekly, RunsOfFilledCells) {
    // A run goes on through filled cells with no text or the same text, and ends at a white cell,
    // another text or midnight. In the lower and upper half case the two halves touch at 10:00,
    // which makes 0930 to 1030. Rows 20 and 21 lie next to each other in the column but are split
    // at 2400.
    const std::vector<RunCase> cases = {
        {"one full cell", {{0, 6, "A", 0}}, {"1 A 0900-1000"}},
        {"continued by empty and same text",
         {{0, 6, "A", 0}, {0, 7, "", 0}, {0, 8, "A", 0}},
         {"1 A 0900-1200"}},
        {"another text starts anew",
         {{2, 6, "A", 0}, {2, 7, "B", 0}},
         {"3 A 0900-1000", "3 B 1000-1100"}},
        {"a white cell ends, an orphan filled cell is no service",
         {{0, 6, "A", 0}, {0, 8, "", 0}},
         {"1 A 0900-1000"}},
        {"lower half then upper half", {{0, 6, "A", 2}, {0, 7, "", 1}}, {"1 A 0930-1030"}},
        {"upper half alone", {{4, 1, "B", 1}}, {"5 B 0400-0430"}},
        {"an end at midnight", {{6, 20, "C", 0}}, {"7 C 2300-2400"}},
        {"a run over midnight splits",
         {{6, 19, "C", 0}, {6, 20, "", 0}, {6, 21, "", 0}},
         {"7 C 2200-2400", "7 C 0000-0100"}},
        {"same text after a gap is a second service",
         {{1, 6, "A", 0}, {1, 8, "A", 0}},
         {"2 A 0900-1000", "2 A 1100-1200"}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.title);
        PlanRecord p = PlanRecord::Blank();
        for (const Cells& cl : c.cells) {
            WeekCellState s;
            s.Text = cl.text;
            s.Color = kColorYellow;
            s.Top = CellRestTop(cl.row) + (cl.size == 2 ? 9 : 0);
            s.Height = cl.size == 0 ? 17 : 8;
            p.setCell(cl.day * 24 + cl.row - 1, s);
        }
        std::vector<std::string> got;
        // The order is compared as well, so the services have to come by day and then down the
        // column, with the part after midnight behind the part before it.
        for (const WeeklyService& s : WeeklyServices(p.weekly()))
            got.push_back(std::to_string(s.weekday) + " " + s.text + " " +
                          FormatTime(s.startMinute) + "-" + FormatTime(s.endMinute));
        EXPECT_EQ(got, c.runs);
    }
}

// The change gets the plan and both master lines before anything is written, so a case can spoil
// whichever of the three it needs.
struct RefusalCase {
    const char* title;
    std::function<void(PlanRecord&, std::string& client, std::string& author)> change;
    const char* field; // UTF-8 field named in a problem
};

TEST(ExchangeRefusals, MissingOrUnconvertibleValuesWriteNothing) {
    // Each case spoils one thing in a sample that exports without problems. The cases cover
    // missing numbers, wrong lengths, dates in another form or on a day that does not exist, words
    // without a code and bytes that are no character.
    const std::vector<RefusalCase> cases = {
        {"client not in master", [](PlanRecord& p, auto&, auto&) { p.f[ClientName] = Sj("別人"); },
         "利用者氏名"},
        {"insurer number missing",
         [](auto&, std::string& c, auto&) { c = "0000100001,山田 太郎,,,,,,,,,,,,,"; },
         "保険者番号"},
        {"insurer number short",
         [](auto&, std::string& c, auto&) { c.replace(c.find("131001"), 6, "13100"); },
         "保険者番号"},
        {"insured number not digits",
         [](auto&, std::string& c, auto&) { c.replace(0, 10, "A000100001"); }, "被保険者番号"},
        {"support office number missing",
         [](auto&, auto&, std::string& a) { a = "みどり,架空区9-9,高橋 由美"; },
         "介護支援事業者コード"},
        {"plan date not an era date",
         [](PlanRecord& p, auto&, auto&) { p.f[PlanDate] = "2026/12/17"; },
         "居宅サービス計画作成（変更）日"},
        {"a day that does not exist",
         [](PlanRecord& p, auto&, auto&) { p.f[CertFrom] = Sj("令和08年02月30日"); },
         "認定有効期間開始日"},
        {"first plan date missing", [](PlanRecord& p, auto&, auto&) { p.f[FirstPlanDate].clear(); },
         "初回居宅サービス計画作成日"},
        {"a hand-edited postal code",
         [](auto&, std::string& c, auto&) { c.replace(c.find("100-0001"), 8, "100\"0001"); },
         "利用者郵便番号"},
        {"author missing", [](PlanRecord& p, auto&, auto&) { p.f[AuthorName].clear(); },
         "居宅サービス計画作成者氏名"},
        {"unknown care level", [](PlanRecord& p, auto&, auto&) { p.f[CareLevel] = Sj("重い"); },
         "要介護状態区分"},
        {"user-defined character",
         [](PlanRecord& p, auto&, auto&) { p.f[Intentions] += "\xF0\x40"; }, "課題分析の結果"},
        {"a mark of cover on a row without services",
         [](PlanRecord& p, auto&, auto&) { p.f[Sheet2Memo(13)].clear(); }, "保険対象区分"},
        {"broken byte in sheet (2)",
         [](PlanRecord& p, auto&, auto&) { p.f[Sheet2Memo(13)] += "\x81"; }, "サービス内容"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.title);
        Folder f;
        PlanRecord p = SamplePlan();
        std::string client = kClientLine, author = kAuthorLine;
        c.change(p, client, author);
        // Has to follow the change, which edits the two lines in memory; LoadSource then reads the
        // spoiled masters from the folder.
        f.writeMasters(client, author);
        // The output goes into a folder of its own, since the masters lie in the outer one and the
        // check for an empty folder would fail there.
        const std::string out = (f.path_ / "out").string();
        fs::create_directory(out);
        const Outcome o = ExportPlan(LoadSource(p, f.str()), {0}, out, "20261217093000");
        std::vector<std::string> fields;
        for (const Finding& fd : o.problems)
            fields.push_back(fd.field);
        // The named field has to be among the problems; others beside it are accepted.
        EXPECT_NE(std::find(fields.begin(), fields.end(), c.field), fields.end())
            << "problems: " << ::testing::PrintToString(fields);
        // One problem is enough to hold back the whole export, so neither the list of written
        // files nor the folder may show a part of a set.
        EXPECT_TRUE(o.written.empty());
        EXPECT_TRUE(fs::is_empty(out));
    }
}

TEST(ExchangeFiles, OneSetPerOfficeWithOneStamp) {
    Folder f;
    const Source src = SampleSource(f);
    const Outcome o = ExportPlan(src, {0, 1}, f.str(), "20261217093000");
    ASSERT_TRUE(o.problems.empty());
    // The order of `written` matters to other tests that index it: by office, and in each set the
    // supplement first, then sheets 1 to 3. The names hold the support office, the service office
    // with its service code, and the stamp shared by both sets.
    const std::vector<std::string> want = {
        "UPHOSOKU_000000_1300000043_43_1300000111_11_20261217093000.CSV",
        "UP1KYO_1300000043_43_1300000111_11_20261217093000.CSV",
        "UP2KYO_1300000043_43_1300000111_11_20261217093000.CSV",
        "UP3KYO_1300000043_43_1300000111_11_20261217093000.CSV",
        "UPHOSOKU_000000_1300000043_43_1300000155_15_20261217093000.CSV",
        "UP1KYO_1300000043_43_1300000155_15_20261217093000.CSV",
        "UP2KYO_1300000043_43_1300000155_15_20261217093000.CSV",
        "UP3KYO_1300000043_43_1300000155_15_20261217093000.CSV",
    };
    EXPECT_EQ(o.written, want);
    const std::string sheet1 = f.read(want[1]);
    // The contents do not depend on the office that receives them, so the second office's sheet 1
    // equals the first one's byte for byte.
    EXPECT_EQ(sheet1, FormatLines({BuildTables(src).tables.sheet1}));
    EXPECT_EQ(f.read(want[5]), sheet1);
    // The column counts of the layouts: 63 in the supplement, 28 in sheet 1 and 22 in sheet 2.
    EXPECT_EQ(ReadExchangeCsv(f.read(want[0])).at(0).size(), 63u);
    EXPECT_EQ(ReadExchangeCsv(sheet1).at(0).size(), 28u);
    EXPECT_EQ(ReadExchangeCsv(f.read(want[2])).at(0).size(), 22u);
}

TEST(ExchangeFiles, AFailedSetLeavesNothingOfItAndTheOthersStand) {
    Folder f;
    const Source src = SampleSource(f);
    const std::string out = (f.path_ / "out").string();
    fs::create_directory(out);
    // The third file's name of the first office is taken: that set leaves
    // none of its own files, the file that was there stays, and the second
    // office's set is written all the same.
    const std::string taken = "UP2KYO_1300000043_43_1300000111_11_20261217093000.CSV";
    // The stream is a temporary and closes at the end of the statement, so the file is on disk
    // before the export starts.
    std::ofstream(fs::path(out) / taken) << "old";
    const Outcome o = ExportPlan(src, {0, 1}, out, "20261217093000");
    ASSERT_EQ(o.offices.size(), 2u);
    EXPECT_EQ(o.offices[0].state, OfficeResult::State::Failed);
    EXPECT_NE(o.offices[0].error.find(taken), std::string::npos) << o.offices[0].error;
    EXPECT_EQ(o.offices[1].state, OfficeResult::State::Written);
    EXPECT_TRUE(o.AnyFailed());
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(out))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    // What may be left is the second office's four names and the file that was there before. One
    // more name would be a remnant of the failed set.
    std::vector<std::string> want = o.offices[1].names;
    want.push_back(taken);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want);
    // A missing output folder is an exception, not a failed office, and the export must not create
    // the folder.
    EXPECT_THROW(ExportPlan(src, {0}, (f.path_ / "missing").string(), "20261217093000"), CoreError);
    EXPECT_FALSE(fs::exists(f.path_ / "missing"));

    // An office chosen twice: decided before anything is written.
    fs::remove_all(out);
    fs::create_directory(out);
    // Office 0 is chosen once and would be fine by itself, but the repeated office 1 stops the
    // whole call, so the folder stays empty.
    const Outcome twice = ExportPlan(src, {1, 0, 1}, out, "20261217093001");
    ASSERT_FALSE(twice.problems.empty());
    EXPECT_EQ(twice.problems.back().message, "同じ事業所が2回選ばれています。");
    EXPECT_TRUE(fs::is_empty(out));

    // Written once; the same plan again finds its set and writes none.
    ASSERT_EQ(ExportPlan(src, {1}, out, "20261217093002").offices.at(0).state,
              OfficeResult::State::Written);
    // A later stamp and the offices in another order. The results follow the order asked for, so
    // offices[0] is office 1, and its names carry the earlier stamp 20261217093002 of the set
    // found on disk.
    const Outcome again = ExportPlan(src, {1, 0}, out, "20261217093003");
    ASSERT_EQ(again.offices.size(), 2u);
    EXPECT_EQ(again.offices[0].state, OfficeResult::State::AlreadyThere);
    EXPECT_EQ(again.offices[0].names.at(1),
              "UP1KYO_1300000043_43_1300000155_15_20261217093002.CSV");
    EXPECT_EQ(again.offices[1].state, OfficeResult::State::Written);
    // Two sets of four files: the one written before and the one for office 0. A second copy of
    // the first set would make twelve.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 8);
}

// A plan with every field that the files carry filled with its own value:
// each value is found in its column.
TEST(ExchangeFiles, GeneratedPlanReadsBack) {
    // A fixed seed gives the same plans on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 rng(15);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Folder f;
        PlanRecord p = SamplePlan();
        // The number makes it likely that each field has its own value, so a swapped column shows.
        // About half of the words carry a comma and quotes, which the file has to quote and
        // double.
        auto word = [&](const char* tag) {
            std::string s = Sj(tag) + std::to_string(rng() % 100000);
            if (rng() % 2) s += ",\"" + Sj("表") + "\"";
            return s;
        };
        // Says where a field comes out: the file by its digit, then the line and column from 0.
        // `escaped` marks fields whose backslash turns into a line break on the way out.
        struct Where {
            int field;
            char file; // '1', '2', '3'
            std::size_t line, column;
            bool escaped;
        };
        std::vector<Where> places = {
            {Address, '1', 0, 5, false},      {AuthorName, '1', 0, 7, false},
            {OfficeName, '1', 0, 8, false},   {OfficeAddress, '1', 0, 10, false},
            {Intentions, '1', 0, 21, true},   {BoardOpinion, '1', 0, 22, true},
            {AssistPolicy, '1', 0, 23, true}, {OtherServices, '3', 0, 12, true},
        };
        const std::size_t sheet2Columns[7] = {6, 8, 9, 13, 15, 17, 18};
        const std::size_t editColumns[3] = {10, 11, 19};
        for (int row = 1; row <= 4; ++row) {
            for (int c = 0; c < 7; ++c)
                places.push_back({Sheet2Memo(4 * c + row), '2', static_cast<std::size_t>(row - 1),
                                  sheet2Columns[c], true});
            for (int c = 0; c < 3; ++c)
                places.push_back({Sheet2Edit(4 * c + row), '2', static_cast<std::size_t>(row - 1),
                                  editColumns[c], false});
        }
        for (const Where& w : places) {
            std::string v = word("値");
            if (w.escaped) v += "\\" + word("次");
            p.f[static_cast<std::size_t>(w.field)] = v;
        }
        p.f[AuthorName] = Sj("高橋 由美"); // the master must find the author
        p.f[OfficeName] = Sj("支援") + std::to_string(round);
        for (int n = 1; n <= 24; ++n)
            p.f[Daily(n)] = word("活動");
        // Replaces the value from the loop above. Its line in the weekly file depends on how many
        // services and activities come before it, so the loop over the places skips it and the
        // last line is checked instead.
        p.f[OtherServices] = word("他");
        for (int k = 0; k < 168; ++k)
            p.setCell(k, WeekCellState{});
        for (int k = 0; k < 168; ++k) {
            WeekCellState s;
            s.Top = CellRestTop(k % 24 + 1);
            // The white cell after each filled one ends the run, so each of the 84 filled cells
            // gives a service of its own, lasting one hour.
            if (k % 2 == 0) { // every other cell its own service
                s.Text = Sj("サ") + std::to_string(k);
                s.Color = kColorYellow;
            }
            p.setCell(k, s);
        }
        f.writeMasters();
        const Outcome o = ExportPlan(LoadSource(p, f.str()), {0}, f.str(), "20261217093000");
        ASSERT_TRUE(o.problems.empty());
        std::map<char, std::vector<CsvRow>> files;
        // The third character of the name tells the files apart: UP1KYO gives '1' and UPHOSOKU
        // gives 'H'.
        for (const std::string& n : o.written)
            files[n[2] == 'H' ? 'H' : n[2]] = ReadExchangeCsv(f.read(n));
        for (const Where& w : places) {
            if (w.field == OtherServices) continue;
            // Read from the plan after it is complete, so the author and office names set after
            // the loop are the ones expected.
            const std::string& v = p.f[static_cast<std::size_t>(w.field)];
            EXPECT_EQ(files[w.file].at(w.line).at(w.column).text, w.escaped ? UnescapeBreaks(v) : v)
                << DescribePlanField(w.field);
        }
        const std::vector<CsvRow>& weekly = files['3'];
        // 84 services, 24 daily activities and one line for the services not on a weekly basis, in
        // this order; the indexes below depend on it.
        ASSERT_EQ(weekly.size(), 84u + 24u + 1u);
        for (int k = 0; k < 168; k += 2) {
            const CsvRow& r = weekly[static_cast<std::size_t>(k / 2)];
            EXPECT_EQ(r[5].text, p.cell(k).Text);
            EXPECT_EQ(r[6].text, std::to_string(k / 24 + 1));
            // Cell 0 of a day is 4:00 and gives 0400; cell 20 is (20 + 4) % 24, so 0000.
            EXPECT_EQ(r[7].text, FormatTime((k % 24 + 4) % 24 * 60));
        }
        for (int n = 1; n <= 24; ++n) {
            const CsvRow& r = weekly[static_cast<std::size_t>(84 + n - 1)];
            EXPECT_EQ(r[9].text, p.f[static_cast<std::size_t>(Daily(n))]);
            // Daily rows count from 1, hence n + 3: row 1 gives 0400 and row 21 gives 0000.
            EXPECT_EQ(r[10].text, FormatTime((n + 3) % 24 * 60));
        }
        EXPECT_EQ(weekly.back()[12].text, UnescapeBreaks(p.f[OtherServices]));
        EXPECT_EQ(files['H'].at(0).at(5).text, p.f[ClientName]);
    }
}

// `which` chooses the record type that parses the line. An empty complaint means that Check has to
// return an empty message.
struct MasterCheckCase {
    int which; // 0 client, 1 author, 2 office
    const char* line;
    const char* complaint; // part of the message, "" when fine
};

TEST(MasterChecks, AddedFields) {
    // Lines may end early; the fields they leave out count as empty. Client fields 11 to 15 are
    // the insurer number, postal code, kana, sex and phone. Digits have to be half-width and kana
    // full-width. An author line needs an office name or address once it names a person, but a
    // line of commas alone passes.
    const MasterCheckCase cases[] = {
        {0, "0000000001,名,,,,,,,,,", ""},
        {0, ",名,,,,,,,,,", ""}, // not known yet
        {0, "000000001,名,,,,,,,,,", "被保険者番号"},
        {0, "１２３４５６７８９０,名,,,,,,,,,", "被保険者番号"},
        {0, "05/20,名,,,,,,,,,", "被保険者番号"},
        {0, "0000000001,名,,,,,,,,,,131001,100-0001,ヤマダ　タロウ,女,03-1234-5678", ""},
        {0, "0000000001,名,,,,,,,,,,13100", "保険者番号"},
        {0, "0000000001,名,,,,,,,,,,１３１００１", "保険者番号"},
        {0, "0000000001,名,,,,,,,,,,,1000001", "郵便番号"},
        {0, "0000000001,名,,,,,,,,,,,,やまだ", "フリガナ"},
        {0, "0000000001,名,,,,,,,,,,,,ﾔﾏﾀﾞ", "フリガナ"},
        {0, "0000000001,名,,,,,,,,,,,,,M", "性別"},
        {0, "0000000001,名,,,,,,,,,,,,,,03(1234)5678", "電話番号"},
        {0, "0000000001,名,,,,,,,,,,,,,,0312345678901234", "電話番号"},
        {1, "所,住所,人", ""},
        {1, ",,人", "「事業所名」と「事業所住所」"},
        {1, "所,,人", ""},
        {1, ",,", ""},
        {1, "所,住所,人,1300000043,100-0009", ""},
        {1, "所,住所,人,130000004", "事業所番号"},
        {1, "所,住所,人,1300000043,100_0009", "郵便番号"},
        {2, "ひまわり,1300000111,11 訪問介護,,", ""},
        {2, "ひまわり,1300000111,2A,,", ""},
        {2, ",1300000111,11 訪問介護,,", "事業所名"},
        {2, "ひまわり,13000001119,11 訪問介護,,", "事業所番号"},
        {2, "ひまわり,1300000111,99 何か,,", "サービス種類コード"},
        {2, "ひまわり,1300000111,,,", "サービス種類コード"},
        {2, "ひまわり,1300000111,11,1-1,", "郵便番号"},
    };
    for (const MasterCheckCase& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = Sj(c.line);
        const std::string msg = c.which == 0   ? ClientRecord::Parse(line).Check()
                                : c.which == 1 ? AuthorRecord::Parse(line).Check()
                                               : OfficeRecord::Parse(line).Check();
        // EXPECT_EQ prints the message that came back, so an unexpected complaint can be read from
        // the failure.
        if (!*c.complaint)
            EXPECT_EQ(msg, "");
        else
            EXPECT_NE(msg.find(c.complaint), std::string::npos) << msg;
    }
}

} // namespace

// The character check at every edge of the rows that code page 932 leaves
// unassigned (85, 86, EB, EC, EF) or gives to user-defined characters
// (F0..F9): the last good row before each edge passes, the first bad one is
// named by its bytes, and so on the way out.
TEST(ExchangeCharacters, RowEdgesOfTheCheck) {
    // The last two cases put the bad character behind others. The check has to step by whole
    // characters, over one byte in the first and over a two-byte character in the second, to name
    // the right pair.
    struct Case {
        const char* bytes;
        const char* bad; // "" for a character code page 932 holds
    } cases[] = {
        {"\x84\x40", ""},        {"\x85\x40", "85 40"},
        {"\x86\x9F", "86 9F"},   {"\x87\x40", ""},
        {"\xEA\x9E", ""},        {"\xEB\x40", "EB 40"},
        {"\xEC\xFC", "EC FC"},   {"\xED\x40", ""},
        {"\xEE\xFC", ""},        {"\xEF\x40", "EF 40"},
        {"\xF0\x40", "F0 40"},   {"\xF9\xFC", "F9 FC"},
        {"\xFA\x40", ""},        {"\xFC\x4B", ""},
        {"a\xF5\x80z", "F5 80"}, {"\x82\xA0\xF9\x40", "F9 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        EXPECT_EQ(FirstForeignCharacter(c.bytes), c.bad);
    }
}

// An office line that holds only a name is an office of the list (its
// number is then missing); only an empty line is none.
TEST(ExchangeSource, AnOfficeLineOfOneFieldIsAnOffice) {
    Folder f;
    f.writeMasters();
    // Overwrites the office master of writeMasters. The empty line in the middle gives no entry,
    // so the office on the third line has index 1.
    f.write(kOfficeFileName, {"ひまわりヘルパー", "", kOfficeLines[1]});
    const Source src = LoadSource(SamplePlan(), f.str());
    ASSERT_EQ(src.offices.size(), 2u);
    EXPECT_EQ(Utf(src.offices[0].name), "ひまわりヘルパー");
    EXPECT_EQ(src.offices[0].officeNo, "");
    EXPECT_EQ(Utf(src.offices[1].name), "あおぞらデイ");
}

// Every bare value is checked against its column's form, whatever master it
// came from: a hand-edited office number of the office that column *2
// names is a problem naming the master, its line and the field.
TEST(ExchangeRefusals, AnOfficeNumberOfColumnTwoHasItsForm) {
    // The first value holds a quote, an escape sequence and a carriage return; the other two have
    // nine and eleven digits instead of ten.
    for (const char* bad : {"13\"00\x1b[7m\rX", "130000011", "13000001111"}) {
        SCOPED_TRACE(bad);
        Folder f;
        f.writeMasters();
        // Row 1 of the sample names this office alone.
        f.write(kOfficeFileName,
                {"", std::string("ひまわりヘルパー,") + bad + ",11 訪問介護", kOfficeLines[1]});
        const Built b = BuildTables(LoadSource(SamplePlan(), f.str()));
        // Exactly one problem, so the bad number is not reported a second time by another check.
        ASSERT_EQ(b.problems.size(), 1u);
        EXPECT_EQ(b.problems[0].field, "サービス事業者コード");
        EXPECT_NE(b.problems[0].message.find("Jigyosyo.txt） 2 行目の事業所番号"),
                  std::string::npos)
            << b.problems[0].message;
        // The value is reported unchanged, including the lone carriage return of the first case,
        // which must not end the line when the master is read.
        EXPECT_EQ(b.problems[0].value, Sj(bad));
        // The bad number must not reach the table either: column 16 holds digits or nothing. An
        // empty value also gives npos.
        for (const Line& l : b.tables.sheet2)
            EXPECT_EQ(l.at(16).value.find_first_not_of("0123456789"), std::string::npos);
    }
}

// The last defence: a bare value that does not have its column's form is a
// problem, whichever file and column it is in; quoted text passes.
TEST(ExchangeRefusals, BareValuesOutOfFormAreProblems) {
    Folder f;
    const Tables good = BuildTables(SampleSource(f)).tables;
    // Shows that the unspoiled tables give no finding, so the single finding of each case below
    // comes from its change.
    ASSERT_TRUE(CheckColumnForms(good).empty());
    // Each case spoils one bare cell, by its column from 0. Column 40 of the supplement is one
    // that the sample leaves empty; it is reported under the name of the sheet itself.
    struct Case {
        std::function<void(Tables&)> spoil;
        const char* sheet;
        const char* field;
    } cases[] = {
        {[](Tables& t) { t.sheet1[12].value = "13000000X3"; }, "第1表", "介護支援事業者コード"},
        {[](Tables& t) { t.sheet1[4].value = "100\"0001"; }, "第1表", "利用者郵便番号"},
        {[](Tables& t) { t.sheet2[0][16].value = "1300000111,"; }, "第2表", "サービス事業者コード"},
        {[](Tables& t) { t.sheet2[0][14].value = "Yes"; }, "第2表", "保険対象区分"},
        {[](Tables& t) { t.weekly[0][7].value = "9:00"; }, "第3表", "開始時間"},
        {[](Tables& t) { t.supplement[11].value = "03\r\n1234"; }, "利用者補足情報",
         "利用者電話番号"},
        {[](Tables& t) { t.supplement[40].value = "x"; }, "利用者補足情報", "利用者補足情報"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + " " + c.field);
        // A fresh copy for each case, so the changes do not add up and one finding remains the
        // right count.
        Tables t = good;
        c.spoil(t);
        const std::vector<Finding> found = CheckColumnForms(t);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].sheet, c.sheet);
        EXPECT_EQ(found[0].field, c.field);
    }
    // The same kinds of characters in a quoted column: a comma, quotes and a line break are
    // allowed there because the quoting carries them.
    Tables quoted = good;
    quoted.sheet1[5].value = "架空区, \"ひかり\"\r\n2階";
    EXPECT_TRUE(CheckColumnForms(quoted).empty());
}

#ifndef _WIN32
// An export killed at any instant, then the next export's start (or the next
// start of the program) that puts right what it left: the output folder
// holds each office's four files whole or none of them, and nothing else.
// HOMEPLAN_KILL_RUNS sets the number of runs (the long run: 1000).
TEST(ExchangeFiles, AKillAtAnyInstantLeavesWholeSetsOnly) {
    const char* env = std::getenv("HOMEPLAN_KILL_RUNS");
    const int runs = env ? std::atoi(env) : 60;
    Folder f;
    PlanRecord p = SamplePlan();
    // Large memos, so that the writing takes long enough to be cut anywhere.
    std::string memo;
    // About 300 KB in each of two fields, and both offices get a copy, so the export writes more
    // than a megabyte in all.
    while (memo.size() < 300 * 1024)
        memo += Sj("長い記録の文です。");
    p.f[Intentions] = memo;
    p.f[Sheet2Memo(9)] = memo;
    const Source src = SampleSource(f, p);
    const fs::path out = f.path_ / "out";
    const std::string stamp = "20261217093000";

    // The outer call empties the output folder at once, before the run; what it returns is the
    // export that runs in the child. Each run therefore starts without the remains of the one
    // before.
    const auto exportInChild = [&] {
        fs::remove_all(out);
        fs::create_directory(out);
        return [&] { ExportPlan(src, {0, 1}, out.string(), stamp); };
    };
    // How long one export takes, to spread the kills over it.
    bool killed = false;
    // Measures one undisturbed export. The delays below are drawn from this range, so a negative
    // result has to stop the test here.
    const long whole = test::WholeRunMicros(exportInChild());
    ASSERT_GE(whole, 0);

    std::mt19937 rng(2026);
    int kills = 0, partial = 0, leftovers = 0, complete = 0, completedByRecovery = 0;
    for (int run = 0; run < runs; ++run) {
        // Up to nine tenths of the measured time: with 20000 us the delays lie between 0 and
        // 18000. A kill after the export's end would show nothing, so the last tenth is left out.
        const long delay = std::uniform_int_distribution<long>(0, whole * 9 / 10)(rng);
        test::RunChildKilledAfter(exportInChild(), delay, killed);
        kills += killed;
        // The next export begins by putting the folder right; then it finds
        // the sets that are there or writes them.
        const Outcome next = ExportPlan(src, {0, 1}, out.string(), "20261217093001");
        // Counts the sets that the next export reports as recovered from the killed one. It is
        // printed and not checked, since it depends on where the kills fell.
        completedByRecovery += static_cast<int>(next.recovered.size());
        EXPECT_FALSE(next.AnyFailed());
        // Cutting at the support office number drops the prefix and the supplement's month, so the
        // four files of a set share one key. The stamp stays in it, so a set of the killed export
        // and one of the next are counted apart.
        std::map<std::string, int> sets; // by the name after the prefix
        for (const auto& e : fs::directory_iterator(out)) {
            const std::string name = e.path().filename().string();
            const std::size_t cut = name.find("_1300000043_");
            // Anything that is no regular file, lacks the office number or does not end in .CSV
            // was left behind by the killed export or its recovery.
            if (!e.is_regular_file() || cut == std::string::npos || name.size() < 4 ||
                name.compare(name.size() - 4, 4, ".CSV") != 0) {
                ++leftovers;
                ADD_FAILURE() << "left: " << name;
                continue;
            }
            ++sets[name.substr(cut)];
        }
        for (const auto& [tail, count] : sets) {
            // A set is whole with its four files: the supplement and the three sheets.
            if (count == 4)
                ++complete;
            else
                ++partial;
        }
    }
    std::cout << "[ kills    ] " << runs << " runs, " << kills << " killed (one export: " << whole
              << " us), " << complete << " whole sets, " << completedByRecovery
              << " completed by the next run, " << partial << " partial sets, " << leftovers
              << " leftovers\n";
    EXPECT_EQ(partial, 0);
    EXPECT_EQ(leftovers, 0);
    // Most runs are cut (the time of one export varies with the machine's load).
    EXPECT_GT(kills, runs / 4);
}
#endif

// Every word of the plan's code tables has its code, and the code gives the
// same word back: the export and the import share the one list.
TEST(CareplanCsvCodes, EveryWordOfTheTablesHasItsCodeAndBack) {
    // Checked in both directions. Each of these codes gives a list of one word; codes that combine
    // several words are not part of this table.
    const std::vector<std::pair<std::string, std::string>> useReasons{
        {words::First(), "11"}, {words::Introduced(), "12"}, {words::Continued(), "21"}};
    for (const auto& [word, code] : useReasons) {
        EXPECT_EQ(PlanKindCode(word), code);
        EXPECT_EQ(PlanKindWords(code), std::vector<std::string>{word});
    }
    ASSERT_EQ(words::CertStates().size(), 2u);
    // The codes run against the order of the list: the first state has code 2 and the second code
    // 1.
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string code = i == 0 ? "2" : "1";
        EXPECT_EQ(CertStateCode(words::CertStates()[i]), code);
        EXPECT_EQ(CertStateWord(code), words::CertStates()[i]);
    }
    std::vector<std::pair<std::string, std::string>> levels;
    // The care levels take the codes from 21 upwards in list order, so the order of the list is
    // part of the format. The support levels and the program target have codes outside this
    // pattern and are added by hand.
    for (std::size_t i = 0; i < words::CareLevels().size(); ++i)
        levels.emplace_back(words::CareLevels()[i], "2" + std::to_string(i + 1));
    levels.emplace_back(words::SupportLevels()[0], "12");
    levels.emplace_back(words::SupportLevels()[1], "13");
    levels.emplace_back(words::ProgramTarget(), "06");
    // Five care levels, two support levels and the program target. A word added to the care levels
    // fails here and needs a code first.
    ASSERT_EQ(levels.size(), 8u);
    for (const auto& [word, code] : levels) {
        EXPECT_EQ(CareLevelCode(word), code) << code;
        EXPECT_EQ(CareLevelWord(code), word) << code;
    }
    // Compares with literal bytes, which ties the word tables to code page 932. The checks above
    // would still pass if the words and codes shared a wrong encoding.
    EXPECT_EQ(words::CareLevels()[2], "\x97\x76\x89\xEE\x8C\xEC\x82\x52"); // 要介護３
    // The code is the position in the list, counted from 1, so inserting a reason in the middle
    // would change the codes after it.
    for (std::size_t i = 0; i < words::SupportReasons().size(); ++i)
        EXPECT_EQ(SupportReasonCode(words::SupportReasons()[i]).first, std::to_string(i + 1));
    // The older wording of the family reason is still understood and gives the same code 2. Just
    // this direction is checked, since a code leads back to a single word.
    EXPECT_EQ(SupportReasonCode(words::FamilyReasonOld()).first, "2");
}
