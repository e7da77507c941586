/*
 * Keeps a plan as one flat list of strings, in the order of a saved line, and translates between
 * that list and the values the sheets work with. Sheets (1) and (2) go through tables that pair a
 * struct member with a field index, while the weekly sheet is copied cell by cell. Sheet text
 * passes through text() and setText(), which undo and apply the folding of line breaks. Loading
 * splits a line, checks the number of fields and then the integers; saving refuses raw line breaks
 * before it joins the fields. Errors name a field by its place on the sheet.
 */
#include "core/PlanRecord.h"

#include "core/CommaText.h"
#include "core/CoreError.h"
#include "core/TextHelpers.h"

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
// The entries must stand in field-index order, because DescribePlanField uses the field index as
// the subscript. Copying a sheet goes by the index member instead, so two swapped entries would
// still load and save correctly but be misnamed in error messages.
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
// With an entry too few, DescribePlanField would read past the table's end. Only the count is
// checked here, not the order.
static_assert(std::size(kSheet1Slots) == Sheet2MemoFirst);

// Sheet (2): a row's values by column. Memos n = 4 column + row, periods
// Edit n = 4 column + row, the insurance mark Label 18 + row.
struct Sheet2Slot {
    std::string Sheet2Row::*value;
    int (*index)(int row);
};
// Rows count from 1, so the second row's long-term goal is Sheet2Memo(6) and its insurance mark
// Sheet2Mark(20).
const Sheet2Slot kSheet2Slots[] = {
    {&Sheet2Row::needs, [](int row) { return Sheet2Memo(row); }},
    {&Sheet2Row::longGoal, [](int row) { return Sheet2Memo(4 + row); }},
    {&Sheet2Row::longPeriod, [](int row) { return Sheet2Edit(row); }},
    {&Sheet2Row::shortGoal, [](int row) { return Sheet2Memo(8 + row); }},
    {&Sheet2Row::shortPeriod, [](int row) { return Sheet2Edit(4 + row); }},
    {&Sheet2Row::services, [](int row) { return Sheet2Memo(12 + row); }},
    {&Sheet2Row::covered, [](int row) { return Sheet2Mark(18 + row); }},
    {&Sheet2Row::kind, [](int row) { return Sheet2Memo(16 + row); }},
    {&Sheet2Row::provider, [](int row) { return Sheet2Memo(20 + row); }},
    {&Sheet2Row::frequency, [](int row) { return Sheet2Memo(24 + row); }},
    {&Sheet2Row::servicePeriod, [](int row) { return Sheet2Edit(8 + row); }},
};

// Has to run before an index is computed from a row: row 0 of the long-term goal would give
// Sheet2Memo(4), which is row 4 of the needs column, so a wrong row would quietly reach another
// value.
void CheckRow(int row) {
    if (row < 1 || row > kSheet2Rows) throw CoreError("計画書（２）の行番号が範囲外です。");
}

} // namespace

// Gives the value as shown, with the breaks of a folded field restored. The index is not checked;
// it must lie from 0 to kPlanFieldCount - 1.
std::string PlanRecord::text(int index) const {
    const std::string& v = f[static_cast<std::size_t>(index)];
    return IsFoldedField(index) ? UnescapeBreaks(v) : v;
}

// The inverse of text(): a folded field is stored escaped, since BuildRecordLine refuses a plan
// with a raw line break in it.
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

Sheet2Row PlanRecord::sheet2Row(int row) const {
    CheckRow(row);
    Sheet2Row v;
    for (const Sheet2Slot& s : kSheet2Slots)
        v.*s.value = text(s.index(row));
    return v;
}

void PlanRecord::setSheet2Row(int row, const Sheet2Row& v) {
    CheckRow(row);
    for (const Sheet2Slot& s : kSheet2Slots)
        setText(s.index(row), v.*s.value);
}

WeeklyValues PlanRecord::weekly() const {
    WeeklyValues v;
    // 168 is 7 days of 24 cells. k runs through one day completely before the next, so k = 24 is
    // the first cell of Tuesday.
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

PlanRecord PlanRecord::Blank() {
    PlanRecord r;
    // Marks 19 to 22 are 18 + row for rows 1 to 4, so a new plan starts with these rows marked as
    // covered by insurance.
    for (int n = 19; n <= 22; ++n)
        r.f[Sheet2Mark(n)] = "\x81\x9B"; // "○"
    for (int k = 0; k < 168; ++k) {
        WeekCellState s;
        // k % 24 + 1 is the row within the day, from 1 to 24, so a cell rests at the same height
        // on each day. The other values keep the defaults of WeekCellState.
        s.Top = CellRestTop(k % 24 + 1);
        r.setCell(k, s);
    }
    return r;
}

// Accepts only a complete decimal number within 32 bits: "-12" passes, while "+5", "5x" and
// "3000000000" fail. On false, out may have changed all the same ("5x" stores 5 before the
// leftover character is noticed), so it must not be used then.
bool ParseInt32(std::string_view text, std::int32_t& out) {
    if (text.empty()) return false;
    const char* b = text.data();
    const char* e = b + text.size();
    if (*b == '-' && text.size() == 1) return false;
    // from_chars takes the leading "-" itself but no "+" and no blanks.
    auto [ptr, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && ptr == e;
}

WeekCellState PlanRecord::cell(int k) const {
    WeekCellState s;
    s.Text = f[Cell(k, CellText)];
    std::int32_t v = 0;
    // A field that is not an integer leaves the default of WeekCellState in place. The four reads
    // share v, which is why it is copied only after a successful parse.
    if (ParseInt32(f[Cell(k, CellColor)], v)) s.Color = v;
    if (ParseInt32(f[Cell(k, CellFontColor)], v)) s.FontColor = v;
    if (ParseInt32(f[Cell(k, CellTop)], v)) s.Top = v;
    if (ParseInt32(f[Cell(k, CellHeight)], v)) s.Height = v;
    return s;
}

// Numbers are written in plain form, so a cell read as "007" and stored again holds "7". The text
// goes in as given, without the escaping of setText().
void PlanRecord::setCell(int k, const WeekCellState& s) {
    f[Cell(k, CellText)] = s.Text;
    f[Cell(k, CellColor)] = std::to_string(s.Color);
    f[Cell(k, CellFontColor)] = std::to_string(s.FontColor);
    f[Cell(k, CellTop)] = std::to_string(s.Top);
    f[Cell(k, CellHeight)] = std::to_string(s.Height);
}

// Height decides first: 17 gives 0 whatever the top. Otherwise a top that lies a multiple of 24
// away from 12 gives 1, as 36 does (36 - 12 = 24), and another top gives 2, as 24 does (remainder
// 12).
std::uint8_t CellSizeOf(int top, int height) {
    if (height == 17) return 0;
    // Widened before subtracting, as a top near the smallest int would overflow.
    long long rest = static_cast<long long>(top) - 12;
    return rest % 24 == 0 ? 1 : 2;
}

// Takes an index out of range too, so error paths need no check of their own. The branches rely on
// the blocks following one another in ascending order.
std::string DescribePlanField(int index) {
    std::string what;
    if (index < 0 || index >= kPlanFieldCount) {
        what = "範囲外";
    } else if (index < Sheet2MemoFirst) {
        what = std::string("居宅サービス計画書（１） ") + kSheet1Slots[index].meaning;
    } else if (index < CellFirst) {
        // By column and row as the sheet shows them, never by control.
        static const char* const kMemoColumns[] = {"生活全般の解決すべき課題（ニーズ）",
                                                   "長期目標",
                                                   "短期目標",
                                                   "サービス内容",
                                                   "サービス種別",
                                                   "※2（事業所）",
                                                   "頻度"};
        static const char* const kEditColumns[] = {"長期目標の期間", "短期目標の期間",
                                                   "サービスの期間"};
        int n;
        const char* column;
        if (index < Sheet2EditFirst) {
            // n counts from 0 within its block, four rows to a column: memo n = 9 gives column 9 /
            // 4 = 2 (短期目標) and row 9 % 4 + 1 = 2.
            n = index - Sheet2MemoFirst;
            column = kMemoColumns[n / 4];
        } else if (index < Sheet2MarkFirst) {
            n = index - Sheet2EditFirst;
            column = kEditColumns[n / 4];
        } else {
            n = index - Sheet2MarkFirst;
            column = "※1（保険給付の対象）";
        }
        what = "居宅サービス計画書（２） " + std::to_string(n % 4 + 1) + " 行目の" + column;
    } else if (index < DailyFirst) {
        static const char* const kParts[] = {"文字", "背景色", "文字色", "上端", "高さ"};
        static const char* const kDays[] = {"月", "火", "水", "木", "金", "土", "日"};
        // Five fields make a cell, and a day starts at 4 o'clock. An offset of 126 is cell k = 25,
        // part 1: Tuesday, (1 + 4) % 24 = 5 o'clock, background colour.
        const int k = (index - CellFirst) / 5;
        what = std::string("週間サービス計画表 ") + kDays[k / 24] + "曜 " +
               std::to_string((k % 24 + 4) % 24) + "時のマスの" + kParts[(index - CellFirst) % 5];
    } else if (index < OtherServices) {
        what = "週間サービス計画表 " + std::to_string((index - DailyFirst + 4) % 24) +
               "時の主な日常生活上の活動";
    } else {
        what = "週間サービス計画表 週単位以外のサービス";
    }
    return std::to_string(index + 1) + " 番目の項目（" + what + "）";
}

// Needed at loading because cell() would silently put a default in place of a bad number, and
// setCell() would then write that default over it. Stops at the first bad field.
void CheckPlanRecord(const PlanRecord& r) {
    for (int i = CellFirst; i < DailyFirst; ++i) {
        std::int32_t v;
        if (IsIntegerField(i) && !ParseInt32(r.f[i], v))
            throw CoreError(DescribePlanField(i) + "が整数ではありません。", r.f[i]);
    }
}

// A record is a single line, so a raw break would split it in two. Cell text is stored unescaped
// by setCell() and can still be stopped here.
std::string BuildRecordLine(const PlanRecord& r) {
    for (int i = 0; i < kPlanFieldCount; ++i)
        if (r.f[i].find_first_of("\r\n") != std::string::npos)
            throw CoreError(DescribePlanField(i) + "に改行が含まれているため保存できません。");
    return JoinCommaText(std::vector<std::string>(r.f.begin(), r.f.end()));
}

PlanRecord ParseRecordLine(std::string_view line) {
    std::vector<std::string> fields = SplitCommaText(line);
    // Fields after the last one this layout knows are ignored.
    if (fields.size() < static_cast<std::size_t>(kPlanFieldCount)) {
        // The fields present have the indexes 0 to size - 1, so size itself is the index of the
        // first missing one: 421 fields mean index 421, reported as number 422.
        std::string msg = "計画データの項目数が " + std::to_string(fields.size()) + " です（" +
                          std::to_string(kPlanFieldCount) + " 項目のはずです）。" +
                          DescribePlanField(static_cast<int>(fields.size())) + "がありません。";
        if (fields.size() == 421) // the layout before the weekly cells had colours
            msg += "古い形式（V.0.0）です。dataconv で変換してください。";
        throw CoreError(msg);
    }
    // Fields stay in the file's escaped form; text() unfolds them when they are read. The count
    // check above makes fields[i] valid for each i.
    PlanRecord r;
    for (int i = 0; i < kPlanFieldCount; ++i)
        r.f[i] = std::move(fields[i]);
    CheckPlanRecord(r);
    return r;
}

} // namespace homeplan
