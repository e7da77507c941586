// Reading the files of a set: the syntax of the standard, the record's key
// and the dates and times of its values.
#include "core/CareplanImport.h"

#include "core/CareplanImportParts.h"
#include "core/SafeFile.h"

#include <tuple>

namespace homeplan::exchange {

using namespace parts;

std::string Issue::where() const {
    std::string w = file;
    if (line > 0) w += " " + std::to_string(line) + " 行目";
    if (!column.empty()) w += "（" + column + "）";
    return w + ": " + message;
}

// Compares insurer first, then insured, then plan date, so an ordered container sorts a person's
// plans by the text of their date and takes two keys as the same only when all three parts agree.
bool PlanKey::operator<(const PlanKey& o) const {
    return std::tie(insurer, insured, planDate) < std::tie(o.insurer, o.insured, o.planDate);
}

// ---- The syntax ----

CsvFile ReadCsv(std::string_view bytes, const std::string& fileName, std::size_t columns) {
    // A bad record becomes an issue and is dropped, and reading goes on behind it. What reaches
    // `rows` therefore has exactly `columns` values.
    CsvFile out;
    const std::size_t n = bytes.size();
    // substr stops at the end of the text, so a file shorter than three bytes simply compares
    // unequal.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        out.issues.push_back({fileName,
                              1,
                              {},
                              "UTF-8 の印（BOM）で始まっています。Shift-JIS（コードページ932）の"
                              "ファイルではないため読みません。",
                              {}});
        return out;
    }
    std::size_t i = 0;
    long line = 1;
    // Stays true over leading empty lines, so the header may come after them.
    bool first = true;
    while (i < n) {
        CsvRow row;
        // The line where the record starts. `line` itself moves on with breaks inside quotes, and
        // messages name the start.
        row.line = line;
        std::string problem;
        std::size_t problemColumn = 0;
        // A record: values up to a line end outside quotes.
        for (;;) {
            // The values stand in row.text without separators, and `ends` holds where each one
            // stops: ab,c gives the text "abc" and the ends 2 and 3. Its size is thus the index of
            // the value now being read.
            const std::size_t column = row.ends.size();
            // A value longer than the readers of plan files take is not kept
            // (only its first bytes, for the message).
            const std::size_t valueStart = row.text.size();
            auto full = [&] { return row.text.size() - valueStart >= kMaxTextLine; };
            // Once set, the scan still runs to the end of the value without storing more, so that
            // `i` stops at the separator and the quotes stay in step.
            bool tooLong = false;
            if (i < n && bytes[i] == '"') {
                ++i;
                bool closed = false;
                while (i < n) {
                    const char c = bytes[i];
                    if (c == '"') {
                        // A doubled quote stands for one quote and does not close the value:
                        // "a""b" reads as a"b.
                        if (i + 1 < n && bytes[i + 1] == '"') {
                            if (full())
                                tooLong = true;
                            else
                                row.text += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (c == '\r' || c == '\n') {
                        // A line break inside quotes is part of the value (as CR LF).
                        if (full())
                            tooLong = true;
                        else
                            row.text += "\r\n";
                        // CR LF, a lone CR and a lone LF each count as one line here, so later
                        // records keep their right line numbers.
                        i += (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
                        ++line;
                        continue;
                    }
                    if (full())
                        tooLong = true;
                    else
                        row.text += c;
                    ++i;
                }
                // The missing quote has used up the rest of the file, so this is also the last
                // record.
                if (!closed) {
                    problem = "引用符（\"）が閉じられないままファイルが終わっています。";
                    problemColumn = column;
                    break;
                }
                if (i < n && bytes[i] != ',' && bytes[i] != '\r' && bytes[i] != '\n') {
                    problem = "引用符で囲んだ値の後に、区切りのコンマ以外の文字があります。";
                    problemColumn = column;
                    break;
                }
            } else {
                while (i < n && bytes[i] != ',' && bytes[i] != '\r' && bytes[i] != '\n') {
                    // Only the first stray quote is noted. The scan goes on to the separator and
                    // the record is given up below.
                    if (bytes[i] == '"' && problem.empty()) {
                        problem = "引用符（\"）が値の途中にあります。";
                        problemColumn = column;
                    }
                    if (full())
                        tooLong = true;
                    else
                        row.text += bytes[i];
                    ++i;
                }
                if (!problem.empty()) break;
            }
            if (tooLong) {
                problem = "値が長すぎます（" + std::to_string(kMaxTextLine >> 20) +
                          " MB まで）。計画データの読み込みで読めない長さのため取り込みません。";
                problemColumn = column;
                break;
            }
            // Reached only for a value without a problem. A comma as the last byte of the file
            // leads to one more pass, which adds an empty last value.
            row.ends.push_back(static_cast<std::uint32_t>(row.text.size()));
            if (i >= n) break;
            if (bytes[i] == ',') {
                ++i;
                continue;
            }
            // Outside quotes a lone CR does not end a record, unlike inside them, where it is
            // taken as a line break.
            if (bytes[i] == '\r' && !(i + 1 < n && bytes[i + 1] == '\n')) {
                problem = "改行（CR）の後に LF がありません。";
                problemColumn = column;
                break;
            }
            i += bytes[i] == '\r' ? 2 : 1;
            ++line;
            break;
        }
        if (!problem.empty()) {
            out.issues.push_back(
                {fileName, row.line, std::to_string(problemColumn + 1) + " 列目", problem, {}});
            // Go on after the physical line.
            while (i < n && bytes[i] != '\n')
                ++i;
            // The line end is consumed only after a good record, so `i` is never past it here and
            // this skip cannot swallow the record that follows it.
            if (i < n) ++i;
            ++line;
            // A broken first record uses up the chance of a header, so the next one is read as
            // data.
            first = false;
            continue;
        }
        if (row.ends.size() == 1 && row.text.empty()) continue; // an empty line
        if (first) {
            first = false;
            // Data starts with a six-digit number. A first record that does not is taken as the
            // header, before its values are counted, so its width does not matter.
            if (!IsDigits(row.at(0), 6)) {
                out.header = true;
                continue;
            }
        }
        // The column named is the first one missing or the first one too many: with 7 expected, 5
        // values point at column 6 and 9 values at column 8.
        if (row.ends.size() != columns) {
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

// Minutes since midnight: "0930" gives 570. "2400" is accepted as the end of the day and gives
// 1440, while "2401" and "0960" give nothing.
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
