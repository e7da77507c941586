// Reading the files of a set: the syntax of the standard, the record's key
// and the dates and times of its values.
#include "core/exchange/CareplanImport.h"

#include "core/exchange/CareplanImportParts.h"
#include "core/platform/SafeFile.h"

#include <tuple>

namespace homeplan::exchange {

using namespace parts;

std::string Issue::where() const {
    std::string w = file;
    if (line > 0) w += " " + std::to_string(line) + " 行目";
    if (!column.empty()) w += "（" + column + "）";
    return w + ": " + message;
}

bool PlanKey::operator<(const PlanKey& o) const {
    return std::tie(insurer, insured, planDate) < std::tie(o.insurer, o.insured, o.planDate);
}

// ---- The syntax ----

namespace {

// Steps through the bytes of a file record by record, counting lines.
class CsvScanner {
  public:
    explicit CsvScanner(std::string_view bytes) : b_(bytes), n_(bytes.size()) {}
    bool done() const { return i_ >= n_; }
    long line() const { return line_; }

    // The values of the record at the current place, up to a line end
    // outside quotes, into `row`; the problem found, else empty, with the
    // column it is in.
    std::string Record(CsvRow& row, std::size_t& column) {
        for (;;) {
            column = row.ends.size();
            const std::size_t start = row.text.size();
            tooLong_ = false;
            std::string problem = i_ < n_ && b_[i_] == '"' ? Quoted(row, start) : Bare(row, start);
            if (!problem.empty()) return problem;
            if (tooLong_)
                return "値が長すぎます（" + std::to_string(kMaxTextLine >> 20) +
                       " MB まで）。計画データの読み込みで読めない長さのため取り込みません。";
            row.ends.push_back(static_cast<std::uint32_t>(row.text.size()));
            if (i_ >= n_) return {};
            if (b_[i_] == ',') {
                ++i_;
                continue;
            }
            if (b_[i_] == '\r' && !(i_ + 1 < n_ && b_[i_ + 1] == '\n'))
                return "改行（CR）の後に LF がありません。";
            i_ += b_[i_] == '\r' ? 2 : 1;
            ++line_;
            return {};
        }
    }
    // After a problem: on after the physical line.
    void SkipLine() {
        while (i_ < n_ && b_[i_] != '\n')
            ++i_;
        if (i_ < n_) ++i_;
        ++line_;
    }

  private:
    // Adds to the value that starts at `start` unless it has grown past what
    // the readers of plan files take (only its first bytes are kept).
    void Add(CsvRow& row, std::size_t start, std::string_view bytes) {
        if (row.text.size() - start >= kMaxTextLine)
            tooLong_ = true;
        else
            row.text += bytes;
    }
    // A value in double quotes: it may hold commas, line breaks (kept as
    // CR LF) and doubled quotes.
    std::string Quoted(CsvRow& row, std::size_t start) {
        ++i_;
        while (i_ < n_) {
            const char c = b_[i_];
            if (c == '"') {
                if (i_ + 1 < n_ && b_[i_ + 1] == '"') {
                    Add(row, start, "\"");
                    i_ += 2;
                    continue;
                }
                ++i_;
                if (i_ < n_ && b_[i_] != ',' && b_[i_] != '\r' && b_[i_] != '\n')
                    return "引用符で囲んだ値の後に、区切りのコンマ以外の文字があります。";
                return {};
            }
            if (c == '\r' || c == '\n') {
                Add(row, start, "\r\n");
                i_ += (c == '\r' && i_ + 1 < n_ && b_[i_ + 1] == '\n') ? 2 : 1;
                ++line_;
                continue;
            }
            Add(row, start, std::string_view(&b_[i_], 1));
            ++i_;
        }
        return "引用符（\"）が閉じられないままファイルが終わっています。";
    }
    // A value without quotes, up to a comma or a line end.
    std::string Bare(CsvRow& row, std::size_t start) {
        std::string problem;
        while (i_ < n_ && b_[i_] != ',' && b_[i_] != '\r' && b_[i_] != '\n') {
            if (b_[i_] == '"' && problem.empty()) problem = "引用符（\"）が値の途中にあります。";
            Add(row, start, std::string_view(&b_[i_], 1));
            ++i_;
        }
        return problem;
    }

    std::string_view b_;
    std::size_t n_, i_ = 0;
    long line_ = 1;
    bool tooLong_ = false;
};

} // namespace

CsvFile ReadCsv(std::string_view bytes, const std::string& fileName, std::size_t columns,
                bool moreColumns) {
    CsvFile out;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        out.issues.push_back({fileName,
                              1,
                              {},
                              "UTF-8 の印（BOM）で始まっています。Shift-JIS（コードページ932）の"
                              "ファイルではないため読みません。",
                              {}});
        return out;
    }
    CsvScanner scan(bytes);
    bool first = true;
    while (!scan.done()) {
        CsvRow row;
        row.line = scan.line();
        std::size_t column = 0;
        if (const std::string problem = scan.Record(row, column); !problem.empty()) {
            out.issues.push_back(
                {fileName, row.line, std::to_string(column + 1) + " 列目", problem, {}});
            scan.SkipLine();
            first = false;
            continue;
        }
        if (row.ends.size() == 1 && row.text.empty()) continue; // an empty line
        if (first) {
            first = false;
            if (!IsDigits(row.at(0), 6)) {
                out.header = true;
                continue;
            }
        }
        if (row.ends.size() != columns && !(moreColumns && row.ends.size() > columns)) {
            out.issues.push_back({fileName,
                                  row.line,
                                  std::to_string(std::min(row.ends.size(), columns) + 1) + " 列目",
                                  "値が " + std::to_string(row.ends.size()) + " 個あります（" +
                                      std::to_string(columns) + " 個のはずです）。",
                                  {}});
            continue;
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

std::optional<int> ParseTime(std::string_view t) {
    if (!IsDigits(t, 4)) return std::nullopt;
    const int h = (t[0] - '0') * 10 + (t[1] - '0');
    const int m = (t[2] - '0') * 10 + (t[3] - '0');
    if (m > 59 || h > 24 || (h == 24 && m != 0)) return std::nullopt;
    return h * 60 + m;
}

std::optional<std::string> CompactToShortDate(std::string_view d) {
    // The same days as the export writes (ParseCompactDate).
    const std::optional<CalDate> day = ParseCompactDate(d);
    if (!day) return std::nullopt;
    return FormatShortDate(*day);
}

} // namespace homeplan::exchange
