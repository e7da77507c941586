#include "core/PlanRecord.h"

#include "core/CommaText.h"
#include "core/CoreError.h"
#include "core/TextHelpers.h"

#include <charconv>
#include <vector>

namespace homeplan {

using namespace PlanField;

const std::array<Sheet1Field, 18> kSheet1Fields = {{
    {ClientName, "ComboBox1", FieldEncoding::Text},
    {BirthDate, "Label15", FieldEncoding::Text},
    {Address, "Label12", FieldEncoding::Text},
    {AuthorName, "ComboBox2", FieldEncoding::Text},
    {OfficeName, "Edit1", FieldEncoding::Text},
    {OfficeAddress, "Edit2", FieldEncoding::Text},
    {PlanDate, "Label16", FieldEncoding::Text},
    {FirstPlanDate, "Label17", FieldEncoding::Text},
    {CertDate, "Label18", FieldEncoding::Text},
    {CertFrom, "Label19", FieldEncoding::Text},
    {CertUntil, "Label21", FieldEncoding::Text},
    {CareLevel, "Memo_1", FieldEncoding::FirstLine},
    {Intentions, "Memo_2", FieldEncoding::Escaped},
    {BoardOpinion, "Memo_3", FieldEncoding::Escaped},
    {AssistPolicy, "Memo_4", FieldEncoding::Escaped},
    {SupportReason, "Memo_5", FieldEncoding::FirstLine},
    {UseReason, "Label13", FieldEncoding::Text},
    {CertState, "Label14", FieldEncoding::Text},
}};

PlanRecord PlanRecord::Blank() {
    PlanRecord r;
    for (int n = 19; n <= 22; ++n) r.f[Sheet2Mark(n)] = "\x81\x9B"; // "○"
    for (int k = 0; k < 168; ++k) {
        WeekCellState s;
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
    return ec == std::errc() && ptr == e;
}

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

std::uint8_t CellSizeOf(int top, int height) {
    if (height == 17) return 0;
    long long rest = static_cast<long long>(top) - 12;
    return rest % 24 == 0 ? 1 : 2;
}

std::string PlanRecord::text(int index) const {
    const std::string& v = f[static_cast<std::size_t>(index)];
    return IsFoldedField(index) ? UnescapeBreaks(v) : v;
}

std::string DescribePlanField(int index) {
    std::string what;
    if (index < 0 || index >= kPlanFieldCount) {
        what = "範囲外";
    } else if (index < Sheet2MemoFirst) {
        what = std::string("居宅サービス計画書（１） ") + kSheet1Fields[index].control;
    } else if (index < Sheet2EditFirst) {
        what = "居宅サービス計画書（２） Memo" + std::to_string(index - Sheet2MemoFirst + 1);
    } else if (index < Sheet2MarkFirst) {
        what = "居宅サービス計画書（２） Edit" + std::to_string(index - Sheet2EditFirst + 1);
    } else if (index < CellFirst) {
        what = "居宅サービス計画書（２） Label" + std::to_string(index - Sheet2MarkFirst + 19);
    } else if (index < DailyFirst) {
        static const char* const kParts[] = {"文字", "背景色", "文字色", "上端", "高さ"};
        int k = (index - CellFirst) / 5;
        what = "週間サービス計画表 Label" + std::to_string(32 + k) + " の" +
               kParts[(index - CellFirst) % 5];
    } else if (index < OtherServices) {
        what = "週間サービス計画表 Edit" + std::to_string(index - DailyFirst + 1);
    } else {
        what = "週間サービス計画表 Memo1";
    }
    return std::to_string(index + 1) + " 番目の項目（" + what + "）";
}

void CheckPlanRecord(const PlanRecord& r) {
    for (int i = CellFirst; i < DailyFirst; ++i) {
        std::int32_t v;
        if (IsIntegerField(i) && !ParseInt32(r.f[i], v))
            throw CoreError(DescribePlanField(i) + "が整数ではありません。", r.f[i]);
    }
}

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
        std::string msg = "計画データの項目数が " + std::to_string(fields.size()) + " です（" +
                          std::to_string(kPlanFieldCount) + " 項目のはずです）。" +
                          DescribePlanField(static_cast<int>(fields.size())) + "がありません。";
        if (fields.size() == 421) // the layout before the weekly cells had colours
            msg += "古い形式（V.0.0）です。dataconv で変換してください。";
        throw CoreError(msg);
    }
    PlanRecord r;
    for (int i = 0; i < kPlanFieldCount; ++i) r.f[i] = std::move(fields[i]);
    CheckPlanRecord(r);
    return r;
}

} // namespace homeplan
