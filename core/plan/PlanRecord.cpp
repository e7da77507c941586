/*
 * Converts a care plan between three forms: the sheets' values by meaning, the array of stored
 * fields, and one comma-text line. Tables map each value to its field, so getters, setters and
 * messages walk the same lists. Sheet (2) rows 1-4 live in fixed fields, while rows from the fifth
 * on sit packed in one string with a list of end offsets. Loading splits a line, moves the fields
 * in, checks the integers and then takes the later rows; saving refuses line breaks before it
 * joins. Callers that read many plans can take just the head or the periods of a line.
 */
#include "core/plan/PlanRecord.h"

#include "core/platform/CoreError.h"
#include "core/text/CommaText.h"
#include "core/text/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <vector>

namespace homeplan {

using namespace PlanField;

namespace {

// Sheet (1): each value's field, and what the value is called in messages.
struct Sheet1Slot {
    std::string Sheet1Values::*value;
    int index;
    const char* meaning;
};
// The entry at position i must be the one for field i: PlanFieldMeaning looks entries up by field
// number, while sheet1() and setSheet1() go by the index inside the entry. An entry out of order
// would still load and save correctly but would give messages the wrong name.
const Sheet1Slot kSheet1Slots[] = {
    {&Sheet1Values::clientName, ClientName, "利用者名"},
    {&Sheet1Values::birthDate, BirthDate, "生年月日"},
    {&Sheet1Values::address, Address, "住所"},
    {&Sheet1Values::authorName, AuthorName, "居宅サービス計画作成者氏名"},
    {&Sheet1Values::officeName, OfficeName, "居宅介護支援事業者・事業所名"},
    {&Sheet1Values::officeAddress, OfficeAddress, "居宅介護支援事業者・事業所所在地"},
    {&Sheet1Values::planDate, PlanDate, "居宅サービス計画作成（変更）日"},
    {&Sheet1Values::firstPlanDate, FirstPlanDate, "初回居宅サービス計画作成日"},
    {&Sheet1Values::certDate, CertDate, "認定日"},
    {&Sheet1Values::certFrom, CertFrom, "認定の有効期間（開始）"},
    {&Sheet1Values::certUntil, CertUntil, "認定の有効期間（終了）"},
    {&Sheet1Values::careLevel, CareLevel, "要介護状態区分"},
    {&Sheet1Values::intentions, Intentions, "利用者及び家族の生活に対する意向"},
    {&Sheet1Values::boardOpinion, BoardOpinion, "介護認定審査会の意見及びサービスの種類の指定"},
    {&Sheet1Values::assistPolicy, AssistPolicy, "総合的な援助の方針"},
    {&Sheet1Values::supportReason, SupportReason, "生活援助中心型の算定理由"},
    {&Sheet1Values::useReason, UseReason, "初回・紹介・継続"},
    {&Sheet1Values::certState, CertState, "認定済・申請中"},
};
// Catches a missing or extra entry, since sheet (1) fills the fields before the first memo of
// sheet (2). It does not check the order of the entries.
static_assert(std::size(kSheet1Slots) == Sheet2MemoFirst);

// Rows count from 1 as on the sheet. The setter passes the present row count too, so writing one
// row can replace it but not add one; setSheet2Rows is the way to lengthen the sheet.
void CheckRow(int row, int count) {
    if (row < 1 || row > count) throw CoreError("計画書（２）の行番号が範囲外です。");
}

// A later row's value as stored: the memos fold their breaks.
std::string StoredText(const Sheet2Column& c, std::string_view shown) {
    return c.box == Sheet2Box::Memo ? EscapeBreaks(shown) : std::string(shown);
}
// Puts the values in kSheet2Columns order, the order in which StoredSheet2Rows and the saved line
// hold them.
std::array<std::string, kSheet2ColumnCount> StoredRow(const Sheet2Row& v) {
    std::array<std::string, kSheet2ColumnCount> stored;
    for (std::size_t i = 0; i < kSheet2ColumnCount; ++i)
        stored[i] = StoredText(kSheet2Columns[i], v.*kSheet2Columns[i].value);
    return stored;
}

std::string LaterRowMeaning(int row, const Sheet2Column& c) {
    return "居宅サービス計画書（２） " + std::to_string(row) + " 行目の" + c.meaning;
}

} // namespace

// The order here is part of the file format for the later rows, which are stored by position
// alone; moving an entry would make saved plans read into the wrong columns. For rows 1-4 only the
// box kind and number count, and there the numbers of a kind must not overlap: each column takes
// four from first + 1.
const std::array<Sheet2Column, kSheet2ColumnCount> kSheet2Columns = {{
    {&Sheet2Row::needs, Sheet2Box::Memo, 0, "生活全般の解決すべき課題（ニーズ）"},
    {&Sheet2Row::longGoal, Sheet2Box::Memo, 4, "長期目標"},
    {&Sheet2Row::longPeriod, Sheet2Box::Edit, 0, "長期目標の期間"},
    {&Sheet2Row::shortGoal, Sheet2Box::Memo, 8, "短期目標"},
    {&Sheet2Row::shortPeriod, Sheet2Box::Edit, 4, "短期目標の期間"},
    {&Sheet2Row::services, Sheet2Box::Memo, 12, "サービス内容"},
    {&Sheet2Row::covered, Sheet2Box::Label, 18, "※1（保険給付の対象）"},
    {&Sheet2Row::kind, Sheet2Box::Memo, 16, "サービス種別"},
    {&Sheet2Row::provider, Sheet2Box::Memo, 20, "※2（事業所）"},
    {&Sheet2Row::frequency, Sheet2Box::Memo, 24, "頻度"},
    {&Sheet2Row::servicePeriod, Sheet2Box::Edit, 8, "サービスの期間"},
}};

// Valid for rows 1-4 only. For the short-term period (Edit, first 4) in row 2, n is 6 and the
// field is 46 + 6 - 1 = 51. For the mark (Label, first 18) in row 1, n is 19, which Sheet2Mark
// turns into field 58.
int Sheet2FieldOf(const Sheet2Column& column, int row) {
    const int n = column.first + row;
    switch (column.box) {
    case Sheet2Box::Memo:
        return Sheet2Memo(n);
    case Sheet2Box::Edit:
        return Sheet2Edit(n);
    case Sheet2Box::Label:
        return Sheet2Mark(n);
    }
    return -1;
}

std::string Sheet2BoxName(const Sheet2Column& column, int row) {
    // In the order of the Sheet2Box enumerators, whose values index this array.
    static const char* const kKinds[] = {"Memo", "Edit", "Label"};
    const std::string kind = kKinds[static_cast<int>(column.box)];
    if (row <= kSheet2Rows) return kind + std::to_string(column.first + row);
    // Adding the row to the box number would run into the next column's boxes, so a later row
    // keeps the number of row 1 and carries its own row as a suffix.
    return kind + std::to_string(column.first + 1) + "_" + std::to_string(row);
}

std::string PlanRecord::text(int index) const {
    const std::string& v = f[static_cast<std::size_t>(index)];
    return IsFoldedField(index) ? UnescapeBreaks(v) : v;
}

// Counterpart of text(): the caller passes unfolded text and need not know which fields fold.
// Writing a memo straight into f would skip the folding, and BuildRecordLine would then refuse its
// line breaks.
void PlanRecord::setText(int index, std::string_view shown) {
    f[static_cast<std::size_t>(index)] =
        IsFoldedField(index) ? EscapeBreaks(shown) : std::string(shown);
}

Sheet1Values PlanRecord::sheet1() const {
    Sheet1Values v;
    for (const Sheet1Slot& s : kSheet1Slots)
        v.*s.value = text(s.index);
    return v;
}

void PlanRecord::setSheet1(const Sheet1Values& v) {
    for (const Sheet1Slot& s : kSheet1Slots)
        setText(s.index, v.*s.value);
}

void StoredSheet2Rows::clear() {
    text_.clear();
    ends_.clear();
}

// Only the ends are stored, as a start follows from the end before it. For the values "ab", "" and
// "c" the text is "ab,,c" and the ends are 2, 3 and 5, so value 2 begins at 3 + 1 = 4.
std::size_t StoredSheet2Rows::begin(std::size_t i) const {
    return i == 0 ? 0 : ends_[i - 1] + 1; // after the comma
}

// The view points into text_ and holds only until the rows are changed. Commas inside a value do
// no harm, because values are found by their offsets and not by searching for separators.
std::string_view StoredSheet2Rows::value(std::size_t row, std::size_t column) const {
    const std::size_t i = row * kSheet2ColumnCount + column;
    if (i >= ends_.size()) throw CoreError("計画書（２）の行番号が範囲外です。");
    return std::string_view(text_).substr(begin(i), ends_[i] - begin(i));
}

// Walks the ends once, each start being the previous end plus one, instead of working out both
// bounds anew for each value. The views share the lifetime limit of value().
std::array<std::string_view, kSheet2ColumnCount> StoredSheet2Rows::row(std::size_t row) const {
    if (row >= size()) throw CoreError("計画書（２）の行番号が範囲外です。");
    std::array<std::string_view, kSheet2ColumnCount> out;
    const std::size_t first = row * kSheet2ColumnCount;
    const char* const text = text_.data();
    std::size_t from = begin(first);
    for (std::size_t k = 0; k < kSheet2ColumnCount; ++k) {
        out[k] = std::string_view(text + from, ends_[first + k] - from);
        from = ends_[first + k] + 1;
    }
    return out;
}

void StoredSheet2Rows::appendRow(const std::array<std::string, kSheet2ColumnCount>& values) {
    for (const std::string& v : values) {
        // Tests the ends and not the text: after a first value that is empty the text is still
        // empty, yet the second value needs its comma.
        if (!ends_.empty()) text_.push_back(',');
        text_ += v;
        ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
}

// Rebuilds the row's stretch of text, swaps it in and moves the ends of the rows behind it. The
// old bounds must be read first, because the loop overwrites this row's ends.
void StoredSheet2Rows::setRow(std::size_t row,
                              const std::array<std::string, kSheet2ColumnCount>& values) {
    if (row >= size()) throw CoreError("計画書（２）の行番号が範囲外です。");
    const std::size_t first = row * kSheet2ColumnCount;
    const std::size_t from = begin(first);
    const std::size_t end = ends_[first + kSheet2ColumnCount - 1];
    std::string middle;
    for (std::size_t k = 0; k < kSheet2ColumnCount; ++k) {
        if (k > 0) middle.push_back(',');
        middle += values[k];
        ends_[first + k] = static_cast<std::uint32_t>(from + middle.size());
    }
    text_.replace(from, end - from, middle);
    // Signed, as the row may shrink. If its text goes from 21 to 23 bytes, each later end grows by
    // 2; if it goes from 23 to 21, each drops by 2.
    const auto shift =
        static_cast<std::int64_t>(middle.size()) - static_cast<std::int64_t>(end - from);
    for (std::size_t i = first + kSheet2ColumnCount; i < ends_.size(); ++i)
        ends_[i] = static_cast<std::uint32_t>(ends_[i] + shift);
}

// The caller must make sure that `ends` covers at least `rows` full rows, as ReadLaterRows does;
// resizing a shorter list would fill it up with zero offsets.
void StoredSheet2Rows::take(std::string&& text, std::vector<std::uint32_t>&& ends,
                            std::size_t rows) {
    text_ = std::move(text);
    ends_ = std::move(ends);
    ends_.resize(rows * kSheet2ColumnCount);
    // Cuts the text at the last kept end, so neither surplus values nor their comma remain. The
    // comparison of records looks at the raw text, and appendRow expects the text to stop right
    // there.
    text_.resize(ends_.empty() ? 0 : ends_.back());
}

// The mark counts: a blank row has it set, so a row without text whose mark was taken away is not
// blank and is kept.
bool IsBlankSheet2Row(const Sheet2Row& r) {
    static const Sheet2Row kBlank = PlanRecord::Blank().sheet2Row(1);
    return r == kBlank;
}

namespace {

// Row `row` (checked) into `v`, whose texts are empty.
void FillSheet2Row(const PlanRecord& r, int row, Sheet2Row& v) {
    if (row > kSheet2Rows) {
        // Later rows count from 0 in their store, so sheet row 5 is stored row 0.
        const auto values = r.laterRows.row(static_cast<std::size_t>(row - kSheet2Rows - 1));
        for (std::size_t i = 0; i < kSheet2ColumnCount; ++i) {
            std::string& shown = v.*kSheet2Columns[i].value;
            if (kSheet2Columns[i].box == Sheet2Box::Memo)
                shown = UnescapeBreaks(values[i]);
            else
                shown.assign(values[i]);
        }
        return;
    }
    for (const Sheet2Column& c : kSheet2Columns)
        v.*c.value = r.text(Sheet2FieldOf(c, row));
}

} // namespace

Sheet2Row PlanRecord::sheet2Row(int row) const {
    CheckRow(row, sheet2RowCount());
    Sheet2Row v;
    FillSheet2Row(*this, row, v);
    return v;
}

void PlanRecord::setSheet2Row(int row, const Sheet2Row& v) {
    CheckRow(row, sheet2RowCount());
    if (row > kSheet2Rows) {
        laterRows.setRow(static_cast<std::size_t>(row - kSheet2Rows - 1), StoredRow(v));
        return;
    }
    for (const Sheet2Column& c : kSheet2Columns)
        setText(Sheet2FieldOf(c, row), v.*c.value);
}

std::vector<Sheet2Row> PlanRecord::sheet2Rows() const {
    // Each row made once; the blank ones at the end go again.
    std::vector<Sheet2Row> rows;
    rows.reserve(static_cast<std::size_t>(sheet2RowCount()));
    for (int row = 1; row <= sheet2RowCount(); ++row)
        FillSheet2Row(*this, row, rows.emplace_back()); // in place
    // Stops at one row, so an untouched plan still gives the editor a row to show. Blank rows
    // between written ones stay.
    while (rows.size() > 1 && IsBlankSheet2Row(rows.back()))
        rows.pop_back();
    return rows;
}

void PlanRecord::setSheet2Rows(const std::vector<Sheet2Row>& rows) {
    std::size_t kept = rows.size();
    // Trims no further than the four rows that have fields of their own. Of seven rows with the
    // last two blank, five are kept and one goes to the later rows; this way blank rows at the end
    // do not lengthen the line.
    while (kept > static_cast<std::size_t>(kSheet2Rows) && IsBlankSheet2Row(rows[kept - 1]))
        --kept;
    static const Sheet2Row kBlank = Blank().sheet2Row(1);
    // Writes all four rows even when fewer are given, so that nothing of the former plan is left
    // in them. Given two rows, rows 3 and 4 become blank with their marks set.
    for (int row = 1; row <= kSheet2Rows; ++row)
        setSheet2Row(row, static_cast<std::size_t>(row) <= kept
                              ? rows[static_cast<std::size_t>(row - 1)]
                              : kBlank);
    laterRows.clear();
    for (std::size_t i = kSheet2Rows; i < kept; ++i)
        laterRows.appendRow(StoredRow(rows[i]));
}

// Copies the stored fields as they are, from the first memo up to the weekly cells, without
// unfolding and folding them again.
void PlanRecord::takeSheet2(const PlanRecord& other) {
    for (int i = Sheet2MemoFirst; i < CellFirst; ++i)
        f[static_cast<std::size_t>(i)] = other.f[static_cast<std::size_t>(i)];
    laterRows = other.laterRows;
}

WeeklyValues PlanRecord::weekly() const {
    WeeklyValues v;
    for (int k = 0; k < 168; ++k)
        v.cells[static_cast<std::size_t>(k)] = cell(k);
    for (int n = 1; n <= 24; ++n)
        v.daily[static_cast<std::size_t>(n - 1)] = text(Daily(n));
    v.otherServices = text(OtherServices);
    return v;
}

void PlanRecord::setWeekly(const WeeklyValues& v) {
    for (int k = 0; k < 168; ++k)
        setCell(k, v.cells[static_cast<std::size_t>(k)]);
    for (int n = 1; n <= 24; ++n)
        setText(Daily(n), v.daily[static_cast<std::size_t>(n - 1)]);
    setText(OtherServices, v.otherServices);
}

// Also the measure of a blank row of sheet (2), through IsBlankSheet2Row and setSheet2Rows: a
// change to the marks here changes which rows are dropped at the end.
PlanRecord PlanRecord::Blank() {
    PlanRecord r;
    // Written as code page 932 bytes, the encoding of the record's values, while the messages in
    // this file are UTF-8.
    for (int n = 19; n <= 22; ++n)
        r.f[Sheet2Mark(n)] = "\x81\x9B"; // "○"
    for (int k = 0; k < 168; ++k) {
        WeekCellState s;
        // Each cell rests at a height of its own row, so the top has to be worked out per row; the
        // other members keep the defaults of WeekCellState.
        s.Top = CellRestTop(k % 24 + 1);
        r.setCell(k, s);
    }
    return r;
}

bool ParseInt32(std::string_view text, std::int32_t& out) {
    if (text.empty()) return false;
    const char* b = text.data();
    const char* e = b + text.size();
    if (*b == '-' && text.size() == 1) return false;
    // from_chars takes the leading "-" itself but no "+" and no blanks.
    auto [ptr, ec] = std::from_chars(b, e, out);
    // Requires the whole text to be used up and the value to fit. For "12a" the result is false
    // although `out` already holds 12, so callers must use `out` only on true.
    return ec == std::errc() && ptr == e;
}

// A number that does not parse is passed over without an error and its member keeps the default.
// ParseRecordLine runs CheckPlanRecord so that a bad number in a file is reported rather than
// replaced this way.
WeekCellState PlanRecord::cell(int k) const {
    WeekCellState s;
    s.Text = f[Cell(k, CellText)];
    std::int32_t v = 0;
    if (ParseInt32(f[Cell(k, CellColor)], v)) s.Color = v;
    if (ParseInt32(f[Cell(k, CellFontColor)], v)) s.FontColor = v;
    if (ParseInt32(f[Cell(k, CellTop)], v)) s.Top = v;
    if (ParseInt32(f[Cell(k, CellHeight)], v)) s.Height = v;
    return s;
}

void PlanRecord::setCell(int k, const WeekCellState& s) {
    f[Cell(k, CellText)] = s.Text;
    f[Cell(k, CellColor)] = std::to_string(s.Color);
    f[Cell(k, CellFontColor)] = std::to_string(s.FontColor);
    f[Cell(k, CellTop)] = std::to_string(s.Top);
    f[Cell(k, CellHeight)] = std::to_string(s.Height);
}

// A height of 17 decides alone, whatever the top. Otherwise the top decides: 36 - 12 = 24 divides
// by 24 and gives 1, while 48 - 12 = 36 leaves 12 and gives 2.
std::uint8_t CellSizeOf(int top, int height) {
    if (height == 17) return 0;
    // Widened first, so that the subtraction cannot overflow for a very low top taken from a file.
    long long rest = static_cast<long long>(top) - 12;
    return rest % 24 == 0 ? 1 : 2;
}

std::string PlanFieldMeaning(int index) {
    if (index < 0 || index >= kPlanFieldCount) return "範囲外";
    if (index < Sheet2MemoFirst)
        return std::string("居宅サービス計画書（１） ") + kSheet1Slots[index].meaning;
    // The eleven columns times four rows cover each field from the first memo up to the cells, so
    // the search finds a match for each index that gets here.
    if (index < CellFirst) {
        // By column and row as the sheet shows them, never by control.
        for (const Sheet2Column& c : kSheet2Columns)
            for (int row = 1; row <= kSheet2Rows; ++row)
                if (Sheet2FieldOf(c, row) == index)
                    return "居宅サービス計画書（２） " + std::to_string(row) + " 行目の" +
                           c.meaning;
    }
    if (index < DailyFirst) {
        static const char* const kParts[] = {"文字", "背景色", "文字色", "上端", "高さ"};
        static const char* const kDays[] = {"月", "火", "水", "木", "金", "土", "日"};
        // Five fields a cell and 24 cells a day. Index 186 is 124 past the first cell field: cell
        // 24, part 4, hence the height of Tuesday's 4:00 cell.
        const int k = (index - CellFirst) / 5;
        return std::string("週間サービス計画表 ") + kDays[k / 24] + "曜 " +
               std::to_string(WeeklyRowHour(k % 24 + 1)) + "時のマスの" +
               kParts[(index - CellFirst) % 5];
    }
    if (index < OtherServices)
        return "週間サービス計画表 " + std::to_string(WeeklyRowHour(index - DailyFirst + 1)) +
               "時の主な日常生活上の活動";
    return "週間サービス計画表 週単位以外のサービス";
}

std::string DescribePlanField(int index) {
    return std::to_string(index + 1) + " 番目の項目（" + PlanFieldMeaning(index) + "）";
}

namespace {

// The masks have 64 bits, so a part can keep only fields below 64; the last period box is field
// 57.
constexpr std::uint64_t Bit(int i) {
    return std::uint64_t{1} << i;
}

// The fields a part reaches (from the first) and those of them it keeps.
struct PartFields {
    std::size_t count = 0;
    std::uint64_t keep = 0;
};

// Derives the reach and the mask from the field tables. The head reaches 12 fields and keeps 4 of
// them; the periods reach 58 and keep the name, the date and the twelve period boxes.
PartFields FieldsOf(PlanPart part) {
    PartFields p;
    p.keep = Bit(ClientName) | Bit(PlanDate);
    if (part == PlanPart::Head) {
        p.keep |= Bit(CertUntil) | Bit(CareLevel);
        p.count = CareLevel + 1;
        return p;
    }
    for (const Sheet2Column& c : kSheet2Columns)
        if (c.box == Sheet2Box::Edit)
            for (int row = 1; row <= kSheet2Rows; ++row) {
                const int i = Sheet2FieldOf(c, row);
                p.keep |= Bit(i);
                p.count = std::max(p.count, static_cast<std::size_t>(i) + 1);
            }
    return p;
}

} // namespace

namespace {

// The rows after the fourth from the fields after the assessment: their
// count (in `fields`, the first ones of the line), then eleven fields a row
// (end to end in `rest`). An empty count (or none) is no rows.
void ReadLaterRows(const std::vector<std::string>& fields, std::string&& rest,
                   std::vector<std::uint32_t>&& restEnds, PlanRecord& r) {
    r.laterRows.clear();
    const std::size_t at = kSheet2LaterRowsCountField;
    if (fields.size() <= at || fields[at].empty()) return;
    std::int32_t count = 0;
    if (!ParseInt32(fields[at], count) || count < 0)
        throw CoreError(std::to_string(at + 1) +
                            " 番目の項目（居宅サービス計画書（２） 5 行目以降の行数）が"
                            "0 以上の整数ではありません。",
                        fields[at]);
    // Counts whole rows only, and does so before anything is taken. With a count of 5 but values
    // for just two full rows, the message names row 7 as cut off and 9 rows as expected. Values
    // beyond the count are ignored.
    const std::size_t have = restEnds.size() / kSheet2ColumnCount;
    if (have < static_cast<std::size_t>(count)) {
        const int row = kSheet2Rows + static_cast<int>(have) + 1;
        throw CoreError("計画データの居宅サービス計画書（２）が " + std::to_string(row) +
                        " 行目の途中で切れています（" + std::to_string(kSheet2Rows + count) +
                        " 行のはずです）。");
    }
    r.laterRows.take(std::move(rest), std::move(restEnds), static_cast<std::size_t>(count));
}

} // namespace

PartRead ReadRecordPart(std::string_view line, PlanPart part, PlanRecord& out) {
    static const PartFields kHead = FieldsOf(PlanPart::Head);
    static const PartFields kPeriods = FieldsOf(PlanPart::Periods);
    const PartFields& p = part == PlanPart::Head ? kHead : kPeriods;
    // Kept from call to call to save allocations when many plans are read; one per thread, so
    // calls on different threads do not share it.
    thread_local std::vector<std::string> values;
    const std::size_t found = SplitCommaTextSelected(line, p.count, p.keep, values);
    for (std::size_t i = 0; i < p.count; ++i) {
        if (!(p.keep & Bit(static_cast<int>(i)))) continue;
        // Swapping hands the old string back to the buffer instead of copying the new one out of
        // it.
        if (i < found)
            out.f[i].swap(values[i]);
        else
            out.f[i].clear();
    }
    if (found == 0) return PartRead::Empty;
    if (found < p.count) return PartRead::Short;
    if (part == PlanPart::Periods) {
        // Rows after the fourth: only a line that holds their count is read
        // to its end.
        out.laterRows.clear();
        // The count is field 929, counted from 0, so a line that has it holds at least 929 commas.
        // Lines of short plans are spared the full split.
        if (HasCommas(line, kSheet2LaterRowsCountField)) {
            std::vector<std::string> first;
            std::string rest;
            std::vector<std::uint32_t> restEnds;
            SplitCommaTextPacked(line, kSheet2LaterRowsFirstField, first, rest, restEnds);
            try {
                ReadLaterRows(first, std::move(rest), std::move(restEnds), out);
            } catch (const CoreError&) {
                // A bad count or a cut-off row is reported as a short line, not thrown, so one
                // damaged plan does not stop a reader of many. The later rows are then empty,
                // since ReadLaterRows clears them first and fills them only after its checks.
                return PartRead::Short;
            }
        }
    }
    return PartRead::Whole;
}

void CheckPlanRecord(const PlanRecord& r) {
    for (int i = CellFirst; i < DailyFirst; ++i) {
        std::int32_t v;
        if (IsIntegerField(i) && !ParseInt32(r.f[i], v))
            throw CoreError(DescribePlanField(i) + "が整数ではありません。", r.f[i]);
    }
}

// Appends the tail only when there is something to put in it. A plan of six rows gives 927 + 2 + 1
// + 22 = 952 fields.
std::string BuildRecordLine(const PlanRecord& r) {
    for (int i = 0; i < kPlanFieldCount; ++i)
        if (r.f[i].find_first_of("\r\n") != std::string::npos)
            throw CoreError(DescribePlanField(i) + "に改行が含まれているため保存できません。");
    std::vector<std::string> fields(r.f.begin(), r.f.end());
    // Later rows alone are reason enough to write both assessment fields, even empty: they hold
    // the places before the row count, which the reader expects at a fixed position.
    if (!r.madeFrom.empty() || !r.laterRows.empty()) {
        for (const std::string* v : {&r.madeFrom.date, &r.madeFrom.id})
            if (v->find_first_of("\r\n") != std::string::npos)
                throw CoreError("元のアセスメントの項目に改行が含まれているため保存できません。");
        fields.push_back(r.madeFrom.date); // empty when the plan was made from none
        fields.push_back(r.madeFrom.id);
    }
    if (!r.laterRows.empty()) {
        fields.reserve(kSheet2LaterRowsFirstField + r.laterRows.size() * kSheet2ColumnCount);
        fields.push_back(std::to_string(r.laterRows.size()));
        for (std::size_t later = 0; later < r.laterRows.size(); ++later)
            for (std::size_t i = 0; i < kSheet2ColumnCount; ++i) {
                const std::string_view v = r.laterRows.value(later, i);
                if (v.find_first_of("\r\n") != std::string_view::npos)
                    throw CoreError(LaterRowMeaning(kSheet2Rows + 1 + static_cast<int>(later),
                                                    kSheet2Columns[i]) +
                                    "に改行が含まれているため保存できません。");
                fields.emplace_back(v);
            }
    }
    return JoinCommaText(fields);
}

PlanRecord ParseRecordLine(std::string_view line) {
    // The rows after the fourth are kept end to end, as they are stored.
    std::vector<std::string> fields;
    std::string rest;
    std::vector<std::uint32_t> restEnds;
    SplitCommaTextPacked(line, kSheet2LaterRowsFirstField, fields, rest, restEnds);
    // Fields after the last one this layout knows are ignored.
    if (fields.size() < static_cast<std::size_t>(kPlanFieldCount)) {
        // Fields count from 0, so the number found is also the index of the first missing one,
        // which the message names.
        std::string msg = "計画データの項目数が " + std::to_string(fields.size()) + " です（" +
                          std::to_string(kPlanFieldCount) + " 項目のはずです）。" +
                          DescribePlanField(static_cast<int>(fields.size())) + "がありません。";
        if (fields.size() == 421) // the layout before the weekly cells had colours
            msg += "古い形式（V.0.0）です。dataconv で変換してください。";
        throw CoreError(msg);
    }
    PlanRecord r;
    for (int i = 0; i < kPlanFieldCount; ++i)
        r.f[i] = std::move(fields[i]);
    // The two are tested separately, as a line may end after either; what is missing stays empty.
    if (fields.size() > static_cast<std::size_t>(kMadeFromDateField))
        r.madeFrom.date = std::move(fields[kMadeFromDateField]);
    if (fields.size() > static_cast<std::size_t>(kMadeFromIdField))
        r.madeFrom.id = std::move(fields[kMadeFromIdField]);
    CheckPlanRecord(r);
    // Reads the count from `fields`, which still holds it because the moves above stop at the
    // assessment's id.
    ReadLaterRows(fields, std::move(rest), std::move(restEnds), r);
    return r;
}

} // namespace homeplan
