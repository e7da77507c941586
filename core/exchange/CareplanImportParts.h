#pragma once
// What the readers of the exchange files share inside the core: the file
// kinds' tables and names, and the builder that makes one plan record of a
// plan's rows (its sheets in CareplanImportSheets.cpp and
// CareplanImportWeekly.cpp). Not for use outside the import.
#include "core/exchange/CareplanCsv.h"
#include "core/exchange/CareplanImport.h"
#include "core/platform/CoreError.h"
#include "core/text/EraDate.h"
#include "core/text/Sjis.h"
#include "core/text/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan::exchange::parts {

using namespace PlanField;

inline constexpr std::size_t kColumns[5] = {63, 28, 22, 13, 4}; // by FileKind
inline constexpr int kTableOf[5] = {4, 1, 2, 3, 0};
inline const char* const kSheetNames[5] = {"利用者補足情報", "第1表", "第2表", "第3表", "削除"};
inline const char* const kPrefixes[5] = {"UPHOSOKU_", "UP1KYO_", "UP2KYO_", "UP3KYO_", "DLT1KYO_"};
inline const char* const kDeletionNames[4] = {"CSVバージョン", "保険者番号", "被保険者番号",
                                              "居宅サービス計画作成（変更）日"};
inline const char* const kGeta = "\x81\xAC"; // 〓, put where a character cannot be held

inline std::size_t Index(FileKind k) {
    return static_cast<std::size_t>(k);
}

inline std::string ColumnOf(FileKind kind, std::size_t column) {
    if (kind == FileKind::Deletion)
        return column < 4 ? kDeletionNames[column] : std::to_string(column + 1) + " 列目";
    return ColumnName(kTableOf[Index(kind)], column);
}

inline bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

inline std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

inline std::string Time(int minute) {
    std::string t = FormatTime(minute);
    return t.substr(0, 2) + ":" + t.substr(2);
}

// Why a date of the files is not taken: the same days as the export writes.
std::string DateProblem();
// The era text of a YYYYMMDD date, or nothing.
std::optional<std::string> EraOf(std::string_view compact);

// The rows of one plan in the other files.
struct PlanRows {
    const CsvRow* sheet1 = nullptr;
    std::vector<const CsvRow*> sheet2, weekly;
    const CsvRow* supplement = nullptr;
};

class PlanBuilder {
  public:
    PlanBuilder(ImportedPlan& plan, const SetBytes& files, const ImportLook& look)
        : plan_(plan), files_(files), look_(look), r_(PlanRecord::Blank()) {}

    void Build(const PlanRows& rows);

  private:
    // A value of a row with the characters code page 932 cannot hold
    // replaced (and listed).
    std::string Value(FileKind kind, const CsvRow& row, std::size_t column) {
        std::string v(row.at(column));
        if (FirstForeignCharacter(v).empty()) return v;
        std::string clean;
        for (std::size_t i = 0; i < v.size();) {
            const std::size_t len = CharLength(v, i);
            const std::string_view ch = std::string_view(v).substr(i, len);
            clean += FirstForeignCharacter(ch).empty() ? std::string(ch) : std::string(kGeta);
            i += len;
        }
        Note(kind, row,
             ColumnOf(kind, column) + ": Shift-JIS（コードページ932）にない文字（バイト " +
                 FirstForeignCharacter(v) + " など）を「〓」にします。",
             v);
        return clean;
    }
    void Note(FileKind kind, const CsvRow& row, std::string message, std::string value = {}) {
        plan_.changes.push_back({kSheetNames[Index(kind)], static_cast<int>(row.line),
                                 std::move(message), std::move(value)});
    }
    void Error(FileKind kind, const CsvRow& row, std::size_t column, std::string message,
               std::string value = {}) {
        plan_.errors.push_back({files_.names[Index(kind)], row.line, ColumnOf(kind, column),
                                std::move(message), std::move(value)});
    }
    // A text as a field of the plan can hold it: line breaks in a one-line
    // field become blanks, a typed "\" in a folded one becomes "￥" (listed).
    std::string Fit(FileKind kind, const CsvRow& row, const std::string& what, bool folded,
                    std::string text) {
        if (!folded && text.find_first_of("\r\n") != std::string::npos) {
            std::string one;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '\r' || text[i] == '\n') {
                    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                    one += ' ';
                } else {
                    one += text[i];
                }
            }
            Note(kind, row, what + ": 1行の欄のため、改行を空白にします。", text);
            text = std::move(one);
        }
        if (folded) {
            std::string kept = FoldTypedBackslashes(text);
            if (kept != text)
                Note(kind, row, what + ": 計画の欄では「\\」が改行になるため、「￥」にします。",
                     text);
            text = std::move(kept);
        }
        return text;
    }
    // Puts a text into a field; a text the field shows otherwise is listed.
    void Put(FileKind kind, const CsvRow& row, const std::string& what, int index,
             std::string text) {
        text = Fit(kind, row, what, IsFoldedField(index), std::move(text));
        r_.setText(index, text);
        if (r_.text(index) != text)
            Note(kind, row, what + ": 計画の欄に入れると表示が変わります。", text);
    }
    // An optional date of sheet 1 as the plan's era text.
    void PutDate(FileKind kind, const CsvRow& row, std::size_t column, int index) {
        const std::string v = Value(kind, row, column);
        if (v.empty()) return;
        if (auto era = EraOf(v))
            r_.setText(index, *era);
        else
            Error(kind, row, column, DateProblem(), v);
    }
    // A coded value as the editors' word.
    void PutWord(FileKind kind, const CsvRow& row, std::size_t column, int index,
                 std::optional<std::string> (*word)(std::string_view)) {
        const std::string v = Value(kind, row, column);
        if (v.empty()) return;
        if (auto w = word(v))
            r_.setText(index, *w);
        else
            Note(kind, row, ColumnOf(kind, column) + ": 知らないコードのため空にします。", v);
    }
    void Required(FileKind kind, const CsvRow& row, std::size_t column) {
        if (TrimBlanks(row.at(column)).empty())
            Error(kind, row, column, "必須の項目に値がありません。");
    }

    void Sheet1(const CsvRow& row);
    void Supplement(const CsvRow& row);
    void Sheet2(const std::vector<const CsvRow*>& rows);
    void Weekly(const std::vector<const CsvRow*>& rows);

    // The weekly schedule's pieces (CareplanImportWeekly.cpp).
    struct Service {
        int day; // 0 Monday
        int from, to;
        std::string text;
        int owner; // the service a run over midnight continues, else itself
        const CsvRow* row;
    };
    using Slots = std::array<std::array<int, 48>, 7>; // half hours of each day: owner or -1
    struct WeekRead {
        std::vector<Service> services;
        std::array<std::vector<std::string>, 24> daily; // by row of the daily column
        std::vector<std::string> others;
    };
    void WeeklyService(const CsvRow& row, WeekRead& week);
    void WeeklyActivity(const CsvRow& row, WeekRead& week);
    Slots WeeklySlots(std::vector<Service>& services);
    void WeeklyCells(const std::vector<Service>& services, const Slots& slot);
    void WeeklyTexts(const WeekRead& week);

    ImportedPlan& plan_;
    const SetBytes& files_;
    const ImportLook& look_;
    PlanRecord r_;
};

} // namespace homeplan::exchange::parts
