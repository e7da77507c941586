#pragma once
// One saved plan: a line of 927 comma-text fields, layout "V.0.1", and for
// a sheet (2) of more than four rows a tail of those rows after them. The
// windows only gather the values from their controls and put them back; the
// order of the fields, their encodings and the checks live here. No Qt.
#include "core/plan/WeekCell.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

constexpr int kPlanFieldCount = 927;

// Index names of the fields.
namespace PlanField {
// Sheet (1), window F_Keikaku1.
constexpr int ClientName = 0;     // ComboBox1
constexpr int BirthDate = 1;      // Label15
constexpr int Address = 2;        // Label12
constexpr int AuthorName = 3;     // ComboBox2
constexpr int OfficeName = 4;     // Edit1
constexpr int OfficeAddress = 5;  // Edit2
constexpr int PlanDate = 6;       // Label16
constexpr int FirstPlanDate = 7;  // Label17
constexpr int CertDate = 8;       // Label18
constexpr int CertFrom = 9;       // Label19
constexpr int CertUntil = 10;     // Label21
constexpr int CareLevel = 11;     // Memo_1, first displayed line
constexpr int Intentions = 12;    // Memo_2, escaped
constexpr int BoardOpinion = 13;  // Memo_3, escaped
constexpr int AssistPolicy = 14;  // Memo_4, escaped
constexpr int SupportReason = 15; // Memo_5, first displayed line
constexpr int UseReason = 16;     // Label13
constexpr int CertState = 17;     // Label14
// Sheet (2), window F_Keikaku2.
constexpr int Sheet2MemoFirst = 18; // Memo1..Memo28, escaped
constexpr int Sheet2EditFirst = 46; // Edit1..Edit12
constexpr int Sheet2MarkFirst = 58; // Label19..Label22
// Weekly grid, window F_Keikaku3.
constexpr int CellFirst = 62;      // 5 fields per cell Label32..Label199
constexpr int DailyFirst = 902;    // Edit1..Edit24
constexpr int OtherServices = 926; // Memo1, escaped

constexpr int Sheet2Memo(int n) {
    return Sheet2MemoFirst + n - 1;
} // n = 1..28
constexpr int Sheet2Edit(int n) {
    return Sheet2EditFirst + n - 1;
} // n = 1..12
constexpr int Sheet2Mark(int n) {
    return Sheet2MarkFirst + n - 19;
} // n = 19..22
constexpr int Daily(int n) {
    return DailyFirst + n - 1;
} // n = 1..24

// The five fields of weekly cell k (0..167).
enum CellPart { CellText = 0, CellColor = 1, CellFontColor = 2, CellTop = 3, CellHeight = 4 };
constexpr int Cell(int k, CellPart part) {
    return CellFirst + 5 * k + part;
}
} // namespace PlanField

// Sheet (1) by meaning, texts as the sheet shows them (line breaks CR LF).
struct Sheet1Values {
    std::string clientName, birthDate, address;
    std::string authorName, officeName, officeAddress;
    std::string planDate, firstPlanDate;
    std::string certDate, certFrom, certUntil;
    std::string careLevel;     // 要介護状態区分
    std::string intentions;    // 利用者及び家族の生活に対する意向
    std::string boardOpinion;  // 介護認定審査会の意見及びサービスの種類の指定
    std::string assistPolicy;  // 総合的な援助の方針
    std::string supportReason; // 生活援助中心型の算定理由
    std::string useReason;     // 初回・紹介・継続
    std::string certState;     // 認定済・申請中
    bool operator==(const Sheet1Values&) const = default;
};

// One row of sheet (2), texts as the sheet shows them.
struct Sheet2Row {
    std::string needs; // 生活全般の解決すべき課題（ニーズ）
    std::string longGoal, longPeriod;
    std::string shortGoal, shortPeriod;
    std::string services; // サービス内容
    std::string covered;  // ※1 保険給付の対象: "○" or empty
    std::string kind;     // サービス種別
    std::string provider; // ※2 事業所
    std::string frequency, servicePeriod;
    bool operator==(const Sheet2Row&) const = default;
};
// The rows the 927 fields hold; a plan may have more.
constexpr int kSheet2Rows = 4;

// The columns of sheet (2) from left to right. The record keeps each value
// of a row as the text of one box of the original form: row r of a column is
// box number first + r of its kind (Memo5 holds the long-term goal of row 1;
// the insurance marks are Label19..Label22).
enum class Sheet2Box { Memo, Edit, Label };
struct Sheet2Column {
    std::string Sheet2Row::*value;
    Sheet2Box box;
    int first;
    const char* meaning; // as the sheet names it (UTF-8): "長期目標の期間"
};
constexpr std::size_t kSheet2ColumnCount = 11;
extern const std::array<Sheet2Column, kSheet2ColumnCount> kSheet2Columns;
// The field of a column's value in row 1..4.
int Sheet2FieldOf(const Sheet2Column& column, int row);
// The name of the box that shows it in the editor: rows 1-4 as the original
// form names them ("Memo5", "Edit1", "Label19"); a later row r by its
// column's box of row 1 followed by "_r" ("Memo5_9" is the long-term goal of
// row 9, "Label19_12" the mark of row 12).
std::string Sheet2BoxName(const Sheet2Column& column, int row);

// Rows after the fourth follow the 927 fields: fields 927 and 928 hold the
// assessment the plan was made from (empty when it has none), field 929 the
// number of later rows, then eleven fields a row in the order of
// kSheet2Columns, the memos folded as in rows 1-4. A plan of four rows or
// fewer writes none of it, so its line is the V.0.1 line; a reader of the
// first 927 fields reads a longer plan as its first four rows.
constexpr int kSheet2LaterRowsCountField = kPlanFieldCount + 2;
constexpr int kSheet2LaterRowsFirstField = kPlanFieldCount + 3;
// Those rows as the line stores them (memos folded): eleven values a row in
// kSheet2Columns order, in one text with a comma between each two (as the
// line has them when no value needs quotes), so that a plan read from its
// line makes one string of them rather than one a value.
class StoredSheet2Rows {
  public:
    std::size_t size() const { return ends_.size() / kSheet2ColumnCount; }
    bool empty() const { return ends_.empty(); }
    void clear();
    // Value `column` of later row `row` (both from 0).
    std::string_view value(std::size_t row, std::size_t column) const;
    // Every value of later row `row`, in column order.
    std::array<std::string_view, kSheet2ColumnCount> row(std::size_t row) const;
    // Appends a row's values in column order.
    void appendRow(const std::array<std::string, kSheet2ColumnCount>& values);
    // Replaces the values of row `row`.
    void setRow(std::size_t row, const std::array<std::string, kSheet2ColumnCount>& values);
    // Takes `rows` rows whose values are in `text` with a comma between each
    // two, value i ending at ends[i] (more values than that are left out).
    void take(std::string&& text, std::vector<std::uint32_t>&& ends, std::size_t rows);
    bool operator==(const StoredSheet2Rows&) const = default;

  private:
    std::size_t begin(std::size_t i) const; // where value i begins in text_
    std::string text_;
    std::vector<std::uint32_t> ends_; // where each value ends in text_
};

// A row of no text whose mark is as a fresh sheet has it: what the rows
// after the last written one hold.
bool IsBlankSheet2Row(const Sheet2Row& r);

// The weekly sheet: 168 cells (day k / 24 from Monday, row k % 24 + 1),
// the 24 lines of daily activities and the memo of other services.
struct WeeklyValues {
    std::array<WeekCellState, 168> cells{};
    std::array<std::string, 24> daily{};
    std::string otherServices;
    bool operator==(const WeeklyValues&) const = default;
};
// The hour a row (1..24) of the weekly grid and of the daily activities
// starts at: the grid begins at 4:00 and turns midnight after row 20.
constexpr int WeeklyRowHour(int row) {
    return (row + 3) % 24;
}

// The assessment a plan was made from (core/records/Assessment.h). The record keeps
// it after its 927 fields, as field 927 (the assessment's date) and field
// 928 (its version id), and only when the plan has one: the line of a plan
// without one is what it always was.
constexpr int kMadeFromDateField = kPlanFieldCount;
constexpr int kMadeFromIdField = kPlanFieldCount + 1;
struct PlanMadeFrom {
    std::string date; // yyyy/mm/dd
    std::string id;   // the version of the assessment
    bool empty() const { return date.empty() && id.empty(); }
    bool operator==(const PlanMadeFrom&) const = default;
};

struct PlanRecord {
    std::array<std::string, kPlanFieldCount> f{};
    PlanMadeFrom madeFrom;      // fields 927 and 928, when the plan has them
    StoredSheet2Rows laterRows; // sheet (2) rows 5, 6, ...

    // A plan whose every control is untouched: empty texts, white cells at
    // rest with the window-text colour, the four marks of sheet (2) set.
    static PlanRecord Blank();

    // The text of field `index` as the sheets show it: line breaks that the
    // record folds are unfolded again.
    std::string text(int index) const;
    // Sets field `index` from the text as the sheets show it.
    void setText(int index, std::string_view shown);

    WeekCellState cell(int k) const; // needs integer cell fields (CheckPlanRecord)
    void setCell(int k, const WeekCellState& s);

    // The sheets by meaning. Setters fold the line breaks the record folds.
    const std::string& clientName() const { return f[PlanField::ClientName]; }
    const std::string& planDate() const { return f[PlanField::PlanDate]; }
    Sheet1Values sheet1() const;
    void setSheet1(const Sheet1Values& v);
    // Rows 1..sheet2RowCount() (four at least: rows 1-4 have their fields).
    int sheet2RowCount() const { return kSheet2Rows + static_cast<int>(laterRows.size()); }
    Sheet2Row sheet2Row(int row) const;
    void setSheet2Row(int row, const Sheet2Row& v);
    // The rows of sheet (2) up to the last that is not blank, one at least.
    std::vector<Sheet2Row> sheet2Rows() const;
    // Rows 1-4 in their fields (those missing blank), the rest after them;
    // blank rows at the end are not kept.
    void setSheet2Rows(const std::vector<Sheet2Row>& rows);
    // Every row of sheet (2) as `other` holds it, all else as it is.
    void takeSheet2(const PlanRecord& other);
    WeeklyValues weekly() const;
    void setWeekly(const WeeklyValues& v);
    // Values of sheet (1) for readers of many plans (the deadline rules),
    // without building the whole sheet.
    const std::string& certUntil() const { return f[PlanField::CertUntil]; }
    const std::string& careLevel() const { return f[PlanField::CareLevel]; }
    bool operator==(const PlanRecord&) const = default;
};

// True for the fields that hold integers (colours, tops, heights).
constexpr bool IsIntegerField(int index) {
    return index >= PlanField::CellFirst && index < PlanField::DailyFirst &&
           (index - PlanField::CellFirst) % 5 != PlanField::CellText;
}

// True for the free-text fields whose line breaks the record folds (the
// memos of sheet (1) rows 2 to 4, the 28 memos of sheet (2), the weekly memo).
constexpr bool IsFoldedField(int index) {
    using namespace PlanField;
    return (index >= Intentions && index <= AssistPolicy) ||
           (index >= Sheet2MemoFirst && index < Sheet2EditFirst) || index == OtherServices;
}

// What a field holds, by what the sheet shows there and never by a control
// (UTF-8, for messages): "居宅サービス計画書（２） 2 行目の長期目標",
// "週間サービス計画表 月曜 4時のマスの背景色".
std::string PlanFieldMeaning(int index);

// The same with the field's number, e.g.
// "64 番目の項目（週間サービス計画表 月曜 4時のマスの背景色）".
std::string DescribePlanField(int index);

// Parses a 32-bit signed decimal integer ("-" allowed, nothing else).
bool ParseInt32(std::string_view text, std::int32_t& out);

// The size class of a cell: 0 full height, 1 upper half, 2 lower half.
std::uint8_t CellSizeOf(int top, int height);

// Checks every integer field; throws CoreError naming the first bad one.
void CheckPlanRecord(const PlanRecord& r);

// The record as one line (no line break). Throws CoreError when a field holds
// a line break, which would split the record.
std::string BuildRecordLine(const PlanRecord& r);

// Takes a record line apart and checks it whole (at least 927 fields, every
// colour and geometry field an integer; fields 927 and 928 are the
// assessment the plan was made from, then the later rows of sheet (2) whole
// as their count says; fields after them are ignored). Throws CoreError
// naming the field.
PlanRecord ParseRecordLine(std::string_view line);

// Parts of a record that readers of many plans take from a line without
// taking the whole line apart (the deadline rules read the head of every
// plan, then the periods of the latest ones).
enum class PlanPart {
    Head,    // client name, plan date, end of certification, care-need level
    Periods, // client name, plan date and the period boxes of every row of sheet (2)
};
enum class PartRead {
    Empty, // the line holds no value (empty or blanks only)
    Short, // the line ends before the last field of the part
    Whole,
};
// Reads `part` of a record line into `out`: its fields are set (those the
// line lacks to the empty text), the other fields are left as they are. The
// line is scanned no further than the part reaches.
PartRead ReadRecordPart(std::string_view line, PlanPart part, PlanRecord& out);

// The record at line `lineNumber` (from 1) of a plan file. Throws CoreError
// on a missing file, a missing line or a bad record (naming line and field).
PlanRecord ReadRecordAtLine(const std::string& path, long lineNumber);

} // namespace homeplan
