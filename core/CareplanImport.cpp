/*
 * Turns the CSV files of a care plan exchange into record lines for the plan file, with lists of
 * what was changed, refused or not understood. FindSets groups the chosen paths into sets by their
 * file names, ReadSet loads one set's files, and ConvertSet parses them, matches rows to plans by
 * insurer, insured person and plan date, and builds each plan. Findings travel at two levels:
 * issues belong to a set, while changes and errors belong to one plan. A plan with an error found
 * during building gets no record line, and a bad row in one file puts an error on every plan of
 * its set.
 */
#include "core/CareplanImport.h"

#include "core/CareplanCsv.h"
#include "core/CoreError.h"
#include "core/EraDate.h"
#include "core/Platform.h"
#include "core/SafeFile.h"
#include "core/Sjis.h"
#include "core/TextHelpers.h"
#include "core/WeekCellRules.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <tuple>

namespace homeplan::exchange {

using namespace PlanField;

namespace {

// The five-entry tables here share the order of FileKind: Index turns a kind into the subscript,
// and ParseSetFileName turns the position of a prefix back into a kind. A kind added or moved must
// change in all of them together.
constexpr std::size_t kColumns[5] = {63, 28, 22, 13, 4}; // by FileKind
// Table numbers that ColumnName expects. The 0 for deletions is never passed on, because ColumnOf
// answers for that kind itself.
constexpr int kTableOf[5] = {4, 1, 2, 3, 0};
const char* const kSheetNames[5] = {"利用者補足情報", "第1表", "第2表", "第3表", "削除"};
// Kept in upper case, since ParseSetFileName compares them with an upper-cased copy of the file
// name.
const char* const kPrefixes[5] = {"UPHOSOKU_", "UP1KYO_", "UP2KYO_", "UP3KYO_", "DLT1KYO_"};
const char* const kDeletionNames[4] = {"CSVバージョン", "保険者番号", "被保険者番号",
                                       "居宅サービス計画作成（変更）日"};
const char* const kGeta = "\x81\xAC"; // 〓, put where a character cannot be held

std::size_t Index(FileKind k) {
    return static_cast<std::size_t>(k);
}

// Takes a zero-based column and gives the name shown in messages. A deletion column beyond the
// four named ones falls back to its one-based position, so column 4 reads "5 列目".
std::string ColumnOf(FileKind kind, std::size_t column) {
    if (kind == FileKind::Deletion)
        return column < 4 ? kDeletionNames[column] : std::to_string(column + 1) + " 列目";
    return ColumnName(kTableOf[Index(kind)], column);
}

// Accepts digits of any length but not an empty text, where all_of alone would say true.
bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The cast to unsigned char matters: toupper is undefined for negative values, which the high
// bytes of a code page 932 name can be where char is signed.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Text for messages only: puts a colon after the first two characters of what FormatTime returns.
std::string Time(int minute) {
    std::string t = FormatTime(minute);
    return t.substr(0, 2) + ":" + t.substr(2);
}

} // namespace

// ---- File names ----

std::string SetFileName::setKey() const {
    // Leaves out the file kind and the month of a supplement, so the files sent together give the
    // same key and land in one entry of the map in FindSets.
    return sender + "_" + senderKind + "_" + receiver + "_" + receiverKind + "_" + stamp;
}

// Peels the name from both ends: the prefix decides the kind, the suffix must be .CSV in either
// case, and what is left is split at the underscores and checked piece by piece. One misfit
// anywhere gives nothing, and callers take that as "not a file of the exchange".
std::optional<SetFileName> ParseSetFileName(std::string_view fileName) {
    const std::string name = Upper(fileName);
    SetFileName out;
    std::string_view rest;
    bool found = false;
    for (std::size_t k = 0; k < 5 && !found; ++k) {
        const std::string_view prefix = kPrefixes[k];
        if (name.compare(0, prefix.size(), prefix) == 0) {
            out.kind = static_cast<FileKind>(k);
            // Cut from the name as given, not from the upper-cased copy. Upper changes no lengths,
            // so the offset fits both.
            rest = std::string_view(fileName).substr(prefix.size());
            found = true;
        }
    }
    if (!found) return std::nullopt;
    if (rest.size() < 4 || Upper(rest.substr(rest.size() - 4)) != ".CSV") return std::nullopt;
    rest.remove_suffix(4);
    std::vector<std::string> parts;
    // Splits at each underscore and keeps empty pieces, so a doubled underscore yields an extra
    // part and the name fails the checks below instead of being read as if it had one.
    for (std::size_t start = 0;;) {
        const std::size_t end = rest.find('_', start);
        parts.emplace_back(
            rest.substr(start, end == std::string_view::npos ? rest.npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // A supplement carries one more part in front, the month. Once that is removed, every kind has
    // the same five parts and one check serves them all.
    if (out.kind == FileKind::Supplement) {
        if (parts.empty() || !IsDigits(parts.front(), 6)) return std::nullopt;
        out.month = parts.front();
        parts.erase(parts.begin());
    }
    if (parts.size() != 5) return std::nullopt;
    // The two office kinds are checked for length only; the numbers and the stamp must be digits.
    if (!IsDigits(parts[0], 10) || parts[1].size() != 2 || !IsDigits(parts[2], 10) ||
        parts[3].size() != 2 || !IsDigits(parts[4], 14))
        return std::nullopt;
    out.sender = parts[0];
    // Upper case here makes names that differ only in case give the same setKey.
    out.senderKind = Upper(parts[1]);
    out.receiver = parts[2];
    out.receiverKind = Upper(parts[3]);
    out.stamp = parts[4];
    return out;
}

std::string Issue::where() const {
    std::string w = file;
    if (line > 0) w += " " + std::to_string(line) + " 行目";
    if (!column.empty()) w += "（" + column + "）";
    return w + ": " + message;
}

// Compares insurer, then insured person, then date, which gives the strict order std::map needs.
// Two rows belong to the same plan exactly when all three texts are equal.
bool PlanKey::operator<(const PlanKey& o) const {
    return std::tie(insurer, insured, planDate) < std::tie(o.insurer, o.insured, o.planDate);
}

// ---- The syntax ----

CsvFile ReadCsv(std::string_view bytes, const std::string& fileName, std::size_t columns) {
    // Reads the bytes in one pass, one record per turn of the outer loop. A record with a fault
    // becomes an issue and reading goes on with the next physical line, so one bad line does not
    // hide the faults of later ones. Rows returned have exactly the expected number of columns.
    CsvFile out;
    const std::size_t n = bytes.size();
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
    // Counts physical lines, including those inside quoted values. A record keeps the number of
    // the line it starts on, so messages point to where an editor would show it.
    long line = 1;
    bool first = true;
    while (i < n) {
        CsvRow row;
        row.line = line;
        // Stays empty while the record is sound; any text here ends the record and sends it to the
        // recovery step after the inner loop.
        std::string problem;
        std::size_t problemColumn = 0;
        // A record: values up to a line end outside quotes.
        for (;;) {
            // Values are stored end to end in row.text, and row.ends holds where each one stops,
            // so the count of ends is also the zero-based number of the value being read. The
            // values "ab", "" and "c" give the text "abc" with ends 2, 2 and 3.
            const std::size_t column = row.ends.size();
            // A value longer than the readers of plan files take is not kept
            // (only its first bytes, for the message).
            const std::size_t valueStart = row.text.size();
            auto full = [&] { return row.text.size() - valueStart >= kMaxTextLine; };
            // Only remembered at first: the scan still runs to the end of the value so that
            // position and line count stay right, and the problem is raised after that.
            bool tooLong = false;
            if (i < n && bytes[i] == '"') {
                ++i;
                bool closed = false;
                while (i < n) {
                    const char c = bytes[i];
                    if (c == '"') {
                        // Two quotes in a row stand for one quote within the value, so "a""b" is
                        // read as a"b. A single one closes the value.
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
                        // CR LF, a lone CR and a lone LF each count as one break here, and all are
                        // stored as CR LF. Outside quotes a lone CR is refused instead.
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
                // By now the whole rest of the file has been taken into this value, so nothing
                // remains to recover and the outer loop ends too.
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
                // An unquoted value runs to the next comma or line end. A quote inside it is a
                // fault, but the scan goes on to the delimiter, and the check on problem keeps the
                // first message.
                while (i < n && bytes[i] != ',' && bytes[i] != '\r' && bytes[i] != '\n') {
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
            row.ends.push_back(static_cast<std::uint32_t>(row.text.size()));
            // The last record needs no line end. A file that ends right after a comma still gets
            // its empty last value, because the comma starts another turn of the loop before this
            // test is reached.
            if (i >= n) break;
            if (bytes[i] == ',') {
                ++i;
                continue;
            }
            if (bytes[i] == '\r' && !(i + 1 < n && bytes[i + 1] == '\n')) {
                problem = "改行（CR）の後に LF がありません。";
                problemColumn = column;
                break;
            }
            i += bytes[i] == '\r' ? 2 : 1;
            ++line;
            break;
        }
        // The position may be anywhere in the line when a problem is found, so reading resumes
        // after the next LF. Clearing first means that the line after a broken first line is not
        // taken for a header.
        if (!problem.empty()) {
            out.issues.push_back(
                {fileName, row.line, std::to_string(problemColumn + 1) + " 列目", problem, {}});
            // Go on after the physical line.
            while (i < n && bytes[i] != '\n')
                ++i;
            if (i < n) ++i;
            ++line;
            first = false;
            continue;
        }
        // A blank line gives one empty value. It is passed over without an issue and without
        // clearing first, so a header may follow blank lines.
        if (row.ends.size() == 1 && row.text.empty()) continue; // an empty line
        if (first) {
            first = false;
            // Data rows start with a six-digit version, so a first record that starts otherwise is
            // the header. It is not held to the column count, and later records get no such
            // allowance.
            if (!IsDigits(row.at(0), 6)) {
                out.header = true;
                continue;
            }
        }
        // The issue names the first column that is missing or too many: with 28 expected, 27
        // values point to column 28 and 30 values to column 29.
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

std::optional<int> ParseTime(std::string_view t) {
    // Gives minutes from midnight: "0930" becomes 570. "2400" is accepted as 1440 for the end of a
    // day, but "2401" is not.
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

namespace {

// ---- Converting one plan ----

// Why a date of the files is not taken: the same days as the export writes.
std::string DateProblem() {
    return "日付（YYYYMMDD）として読めないか、1868年9月8日から2099年12月31日までの日付では"
           "ありません。";
}

// The era text of a YYYYMMDD date, or nothing.
std::optional<std::string> EraOf(std::string_view compact) {
    // A date has to pass twice: as a calendar day in the permitted range, then as a day that has
    // an era. Either failure gives nothing, so callers need only one test.
    const auto shortDate = CompactToShortDate(compact);
    if (!shortDate) return std::nullopt;
    try {
        return ToEraDate(*shortDate);
    } catch (const CoreError&) {
        return std::nullopt; // before the first era
    }
}

// The rows of one plan in the other files.
struct PlanRows {
    // These point into the parsed files that ConvertSet holds, so they are valid only while those
    // stay alive and unchanged. The sheet 1 row is set for each plan; the supplement may be null,
    // and Build reports that.
    const CsvRow* sheet1 = nullptr;
    std::vector<const CsvRow*> sheet2, weekly;
    const CsvRow* supplement = nullptr;
};

// Fills one blank plan record from the rows of one plan and writes the outcome into the
// ImportedPlan it was given. It serves a single plan, since the record is never reset. What can be
// left out or altered is listed as a change and the plan still goes through; what makes the plan
// unusable is listed as an error, and Build then makes no record line.
class PlanBuilder {
  public:
    PlanBuilder(ImportedPlan& plan, const SetBytes& files, const ImportLook& look)
        : plan_(plan), files_(files), look_(look), r_(PlanRecord::Blank()) {}

    void Build(const PlanRows& rows);

  private:
    // A value of a row with the characters code page 932 cannot hold
    // replaced (and listed).
    std::string Value(FileKind kind, const CsvRow& row, std::size_t column) {
        // Most values are fetched through here. A value without foreign characters is returned as
        // it is; otherwise the note names the first one and keeps the value as it was before the
        // replacement.
        std::string v(row.at(column));
        if (FirstForeignCharacter(v).empty()) return v;
        std::string clean;
        // Steps by whole characters, not bytes. The second byte of a double-byte character can
        // look like an ASCII character, so a bytewise walk could test half a character.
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
    // Lists something the user should know about; it does not stop the plan.
    void Note(FileKind kind, const CsvRow& row, std::string message, std::string value = {}) {
        plan_.changes.push_back({kSheetNames[Index(kind)], static_cast<int>(row.line),
                                 std::move(message), std::move(value)});
    }
    void Error(FileKind kind, const CsvRow& row, std::size_t column, std::string message,
               std::string value = {}) {
        // One entry here is enough for Build to leave the record line empty.
        plan_.errors.push_back({files_.names[Index(kind)], row.line, ColumnOf(kind, column),
                                std::move(message), std::move(value)});
    }
    // Puts a text into a field; a text the field shows otherwise is listed.
    void Put(FileKind kind, const CsvRow& row, const std::string& what, int index,
             std::string text) {
        // Fields that are not folded hold a single line, so each break becomes one blank, CR LF
        // counting as one break. The note keeps the text with its breaks.
        if (!IsFoldedField(index) && text.find_first_of("\r\n") != std::string::npos) {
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
        // Written and then read back: if the record gives the text back differently, the user is
        // told, since the plan will not show what was sent.
        r_.setText(index, text);
        if (r_.text(index) != text)
            Note(kind, row, what + ": 計画の欄では「\\」が改行になるため、表示が変わります。",
                 text);
    }
    // An optional date of sheet 1 as the plan's era text.
    void PutDate(FileKind kind, const CsvRow& row, std::size_t column, int index) {
        // An empty date is fine and leaves the field as the blank record has it. One that is
        // present but unreadable is an error, unlike an unknown code in PutWord.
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
        // An unknown code costs only this field: it stays as the blank record has it, and the note
        // shows the code.
        const std::string v = Value(kind, row, column);
        if (v.empty()) return;
        if (auto w = word(v))
            r_.setText(index, *w);
        else
            Note(kind, row, ColumnOf(kind, column) + ": 知らないコードのため空にします。", v);
    }
    void Required(FileKind kind, const CsvRow& row, std::size_t column) {
        // Looks at the raw value without blanks at its ends, so a value made only of blanks counts
        // as missing.
        if (TrimBlanks(row.at(column)).empty())
            Error(kind, row, column, "必須の項目に値がありません。");
    }

    void Sheet1(const CsvRow& row);
    void Supplement(const CsvRow& row);
    void Sheet2(const std::vector<const CsvRow*>& rows);
    void Weekly(const std::vector<const CsvRow*>& rows);

    // The three references are borrowed from ConvertSet. The plan lives in a vector, which
    // therefore must not grow while a builder works on it.
    ImportedPlan& plan_;
    const SetBytes& files_;
    const ImportLook& look_;
    // The plan taking shape; it leaves this class only as the line that Build makes at the end.
    PlanRecord r_;
};

// Runs first in Build, because Supplement reads the reason of use and the support reason back from
// the record. The plan date is converted without a test because KeyOf has let through only keys
// that have an era date.
void PlanBuilder::Sheet1(const CsvRow& row) {
    const FileKind k = FileKind::Sheet1;
    for (std::size_t c : {7, 8, 14}) // author, office, first plan date
        Required(k, row, c);
    r_.setText(PlanDate, *EraOf(plan_.key.planDate)); // the key was checked
    // The record has no field for this date, so it is mentioned only when it differs from the plan
    // date; an equal one loses nothing.
    const std::string made = Value(k, row, 3);
    if (!made.empty() && made != plan_.key.planDate)
        Note(k, row, "作成年月日は計画に記録する欄がありません（計画の作成（変更）日を使います）。",
             made);
    // The address comes in two columns and is joined with nothing between them, as is the office
    // address below.
    Put(k, row, "利用者住所", Address, Value(k, row, 5) + Value(k, row, 6));
    Put(k, row, "居宅サービス計画作成者氏名", AuthorName, Value(k, row, 7));
    Put(k, row, "介護支援事業者名", OfficeName, Value(k, row, 8));
    Put(k, row, "介護支援事業者住所", OfficeAddress, Value(k, row, 10) + Value(k, row, 11));
    // An empty value was already reported by Required above, so only a value that is present but
    // unreadable adds an error here.
    const std::string first = Value(k, row, 14);
    if (!first.empty()) {
        if (auto era = EraOf(first))
            r_.setText(FirstPlanDate, *era);
        else
            Error(k, row, 14, DateProblem(), first);
    }
    const std::string kind = Value(k, row, 15);
    if (!kind.empty()) {
        // One code can stand for several words, but the field takes one. The first is used, and
        // the note says which code a later export would then send.
        if (auto words = PlanKindWords(kind)) {
            r_.setText(UseReason, words->front());
            if (words->size() > 1)
                Note(k, row,
                     "計画書区分 " + kind +
                         " は組み合わせです。計画には最初の区分だけが入ります（再び送るときは " +
                         *PlanKindCode(words->front()) + " になります）。",
                     kind);
        } else {
            Note(k, row, "計画書区分: 知らないコードのため空にします。", kind);
        }
    }
    PutWord(k, row, 16, CertState, CertStateWord);
    PutDate(k, row, 17, CertDate);
    PutDate(k, row, 18, CertFrom);
    PutDate(k, row, 19, CertUntil);
    PutWord(k, row, 20, CareLevel, CareLevelWord);
    Put(k, row, "課題分析の結果", Intentions, Value(k, row, 21));
    Put(k, row, "介護認定審査会の意見及びサービスの種類の指定", BoardOpinion, Value(k, row, 22));
    Put(k, row, "総合的な援助の方針", AssistPolicy, Value(k, row, 23));
    // Code and free text are looked up together, because the free text counts only with code "3".
    // With another code the text is dropped and listed.
    const std::string reason = Value(k, row, 24), other = Value(k, row, 25);
    if (auto w = SupportReasonWord(reason, other)) {
        Put(k, row, "生活援助中心型の算定理由", SupportReason, *w);
        if (reason != "3" && !other.empty())
            Note(k, row, "その他理由: 算定理由が「その他」でないため取り込みません。", other);
    } else {
        Note(k, row, "生活援助中心型の算定理由: 知らないコードのため空にします。", reason);
    }
}

void PlanBuilder::Supplement(const CsvRow& row) {
    // Serves two targets: the plan gets the name and birth date, and a ClientRecord is made up for
    // the client master. Needs Sheet1 to have run, since two fields are copied from the record.
    const FileKind k = FileKind::Supplement;
    const std::string name = Value(k, row, 5);
    // The name is the one text here whose absence stops the plan.
    if (TrimBlanks(name).empty()) Error(k, row, 5, "利用者氏名がありません。");
    Put(k, row, "利用者氏名", ClientName, name);
    PutDate(k, row, 7, BirthDate);

    // The client as the master holds it.
    ClientRecord c;
    c.insuredNo = plan_.key.insured;
    c.insurerNo = plan_.key.insurer;
    c.name = r_.f[ClientName];
    // The master takes the short date form where the plan takes the era text, so dates are
    // converted separately here. An empty date gives an empty text; an unreadable one is an error.
    auto date = [&](std::size_t column) {
        const std::string v = Value(k, row, column);
        const auto d = CompactToShortDate(v);
        if (!d && !v.empty()) Error(k, row, column, DateProblem(), v);
        return d ? *d : std::string();
    };
    c.birthDate = date(7);
    // The loop after this keeps the address on one line and without commas. Going byte by byte
    // cannot harm a double-byte character, since second bytes in code page 932 start at 0x40,
    // above CR, LF and the comma.
    c.address = Value(k, row, 9) + Value(k, row, 10);
    for (char& ch : c.address)
        if (ch == '\r' || ch == '\n' || ch == ',') ch = ' ';
    // Copied from the record that Sheet1 filled, so both places hold the same word.
    c.useReason = r_.f[UseReason];
    c.certState = CertStateWord(Value(k, row, 15)).value_or("");
    c.certDate = date(12);
    c.certFrom = date(13);
    c.certUntil = date(14);
    c.careLevel = CareLevelWord(Value(k, row, 17)).value_or("");
    c.supportReason = r_.f[SupportReason];
    for (char& ch : c.supportReason)
        if (ch == ',') ch = ' ';
    // A postal code, phone number or reading of the wrong form is left out of the master with a
    // note. None of them is part of the plan, so the plan itself is not held up.
    const std::string postal = Value(k, row, 8), phone = Value(k, row, 11);
    const std::string sex = Value(k, row, 6), kana = Value(k, row, 4);
    if (!postal.empty() && !IsPostalCode(postal))
        Note(k, row, "利用者郵便番号: 形が違うため利用者マスターに入れません。", postal);
    else
        c.postalCode = postal;
    if (!phone.empty() && !IsPhoneNumber(phone))
        Note(k, row, "利用者電話番号: 形が違うため利用者マスターに入れません。", phone);
    else
        c.phone = phone;
    if (!sex.empty() && !SexWord(sex))
        Note(k, row, "利用者性別: 知らないコードのため空にします。", sex);
    // An unknown or empty code gives an empty text; the unknown one was listed just above.
    c.sex = SexWord(sex).value_or("");
    if (!kana.empty() && !IsKatakana(kana))
        Note(k, row, "利用者氏名フリガナ: 全角カタカナでないため利用者マスターに入れません。",
             kana);
    else
        c.kana = kana;
    for (std::string* v : {&c.name, &c.kana})
        for (char& ch : *v)
            if (ch == ',' || ch == '\r' || ch == '\n') ch = ' ';
    // Handed over even when errors were found, so the presence of a client does not mean that the
    // plan can be imported.
    plan_.client = std::move(c);
}

void PlanBuilder::Sheet2(const std::vector<const CsvRow*>& rows) {
    const FileKind k = FileKind::Sheet2;
    // The row above as it stands in the record, with its need and goal numbers, for filling in
    // values that were sent only once per group.
    Sheet2Row prev;
    std::string prevNeed, prevGoal;
    std::vector<std::tuple<std::string, std::string, std::string>> seen;
    int row = 0;
    for (const CsvRow* rp : rows) {
        const CsvRow& l = *rp;
        std::string need = Value(k, l, 5), goal = Value(k, l, 7), content = Value(k, l, 12);
        // The numbers only serve to group rows, so an odd one is listed and the row still goes in.
        // "01" and "99" pass; "0", "00", "100" and "1a" are listed.
        for (std::size_t c : {5, 7, 12}) {
            const std::string v = Value(k, l, c);
            if (!v.empty() && (!AllDigits(v) || v.size() > 2 || v == "0" || v == "00"))
                Note(k, l, ColumnOf(k, c) + ": 1〜99 の番号ではありません。", v);
        }
        // Rows are compared only when all three numbers are present, since missing ones say
        // nothing about being the same. A repeated row is listed but still imported.
        if (!need.empty() && !goal.empty() && !content.empty()) {
            auto key = std::make_tuple(need, goal, content);
            if (std::find(seen.begin(), seen.end(), key) != seen.end())
                Note(k, l,
                     "課題・援助目標・援助内容の番号が前の行と同じです（別の行として取り込みます）"
                     "。");
            seen.push_back(key);
        }
        // Counts from 1, as the field lookup below expects. Rows beyond the sheet are listed with
        // their need and skipped; they do not stop the plan.
        if (++row > kSheet2Rows) {
            Note(k, l, "計画書（２）は4行までのため、この行は取り込みません（値は課題）。",
                 Value(k, l, 6));
            continue;
        }
        Sheet2Row v;
        v.needs = Value(k, l, 6);
        v.longGoal = Value(k, l, 8);
        v.shortGoal = Value(k, l, 9);
        v.longPeriod = Value(k, l, 10);
        v.shortPeriod = Value(k, l, 11);
        v.services = Value(k, l, 13);
        // "Y" becomes the circle; "N" and an empty value leave the column blank, and other values
        // do the same but are listed.
        const std::string covered = Value(k, l, 14);
        if (covered == "Y")
            v.covered = "\x81\x9B"; // ○
        else if (!covered.empty() && covered != "N")
            Note(k, l, "保険対象区分: Y でも N でもないため空にします。", covered);
        v.kind = Value(k, l, 15);
        v.provider = Value(k, l, 17);
        v.frequency = Value(k, l, 18);
        v.servicePeriod = Value(k, l, 19);
        // A value repeated on the printed sheet may be written on its
        // group's first row only: the rows below show it again.
        const bool sameNeed = row > 1 && !need.empty() && need == prevNeed;
        // A goal number counts only within its need: goal 1 under need 2 is not goal 1 under need
        // 1. So goals and periods are carried down only when both numbers match the row above,
        // while the need text requires the need number alone. Values that were sent are never
        // overwritten.
        const bool sameGoal = sameNeed && !goal.empty() && goal == prevGoal;
        if (sameNeed && v.needs.empty()) v.needs = prev.needs;
        if (sameGoal) {
            if (v.longGoal.empty()) v.longGoal = prev.longGoal;
            if (v.shortGoal.empty()) v.shortGoal = prev.shortGoal;
            if (v.longPeriod.empty()) v.longPeriod = prev.longPeriod;
            if (v.shortPeriod.empty()) v.shortPeriod = prev.shortPeriod;
        }
        // Each value through Put, so what a field shows otherwise is listed.
        for (const Sheet2Column& c : kSheet2Columns) {
            // A label goes into the record as it is, without the line break handling and the notes
            // of Put.
            if (c.box == Sheet2Box::Label)
                r_.f[Sheet2FieldOf(c, row)] = v.*c.value;
            else
                Put(k, l, c.meaning, Sheet2FieldOf(c, row), v.*c.value);
        }
        // Read back after the filling, so a value sent on row 1 alone reaches row 2 and from there
        // row 3.
        prev = r_.sheet2Row(row);
        prevNeed = need;
        prevGoal = goal;
    }
}

void PlanBuilder::Weekly(const std::vector<const CsvRow*>& rows) {
    // Works in stages: collect services, daily activities and other services from the rows, join
    // services that run through midnight, lay them on a grid of half hours, then turn the grid
    // into cells of one hour. The grid is needed because overlaps and half-filled cells can only
    // be seen once all rows are in.
    const FileKind k = FileKind::Weekly;
    struct Service {
        int day; // 0 Monday
        // Minutes from midnight, already on the half-hour grid, with from below to and to at most
        // 1440. A service over midnight is therefore kept as two entries.
        int from, to;
        std::string text;
        // Index in services of the entry that stands for the whole run. The two parts of a service
        // over midnight share it, as do runs joined further down, so the grid treats them as one
        // service rather than an overlap.
        int owner;
        const CsvRow* row;
    };
    std::vector<Service> services;
    // One list for each hour row, in the order of the sheet: index 0 is 4 o'clock and index 23 is
    // 3 o'clock.
    std::array<std::vector<std::string>, 24> daily;
    std::vector<std::string> others;

    for (const CsvRow* rp : rows) {
        const CsvRow& l = *rp;
        // Says whether a raw column from a to b, both included, has a value, so that an unused
        // part of a row raises no notes.
        auto any = [&](std::size_t a, std::size_t b) {
            for (std::size_t c = a; c <= b; ++c)
                if (!l.at(c).empty()) return true;
            return false;
        };
        // One row may carry a service, a daily activity and another service side by side; each
        // part is judged alone, and a bad one does not take the others with it.
        if (any(5, 8)) {
            const std::string text = Value(k, l, 5), day = Value(k, l, 6);
            const auto from = ParseTime(Value(k, l, 7)), to = ParseTime(Value(k, l, 8));
            // Day 1 to 7, two readable times, a start that is not 2400 and an end that differs
            // from the start are needed. Otherwise this service is listed and left out.
            if (day.size() != 1 || day[0] < '1' || day[0] > '7' || !from || !to ||
                *from == 24 * 60 || *from == *to) {
                Note(k, l,
                     "曜日か時刻が読めないため、このサービスは取り込みません（値は曜日・開始・"
                     "終了・サービス）。",
                     day + "," + Value(k, l, 7) + "," + Value(k, l, 8) + "," + text);
            } else {
                const int d = day[0] - '1';
                // An end of 0000 means the end of the day, so 2200 to 0000 becomes 1320 to 1440
                // and needs no second part.
                const int e = *to == 0 ? 24 * 60 : *to;
                // Out to the half-hour grid.
                const int s2 = *from / 30 * 30, e2 = (e + 29) / 30 * 30;
                // The start is rounded down and the end up, so a service never loses time: 0910 to
                // 1015 is 550 to 615 and becomes 540 to 630, shown as 09:00 to 10:30.
                if (s2 != *from || e2 != e)
                    Note(k, l,
                         "時刻が30分の区切りにないため、" + Time(*from) + "〜" + Time(e) + " は " +
                             Time(s2) + "〜" + Time(e2) + " のマスになります。",
                         text);
                // Taken before the entry is added, so it is the index of the first part, and the
                // second part after midnight gets the same number.
                const int owner = static_cast<int>(services.size());
                if (e2 > s2) {
                    services.push_back({d, s2, e2, text, owner, &l});
                } else { // over midnight: on to the column's night rows
                    // Both parts keep the same day, because a column runs from 4 o'clock round to
                    // 3 o'clock. For 2200 to 0600 the entries are 1320 to 1440 and 0 to 360.
                    services.push_back({d, s2, 24 * 60, text, owner, &l});
                    if (e2 > 0) services.push_back({d, 0, e2, text, owner, &l});
                }
                if (text.empty())
                    Note(k, l, "介護サービス内容がないため、マスに文字が入りません。");
            }
        }
        if (any(9, 11)) {
            const std::string text = Value(k, l, 9), at = Value(k, l, 10), end = Value(k, l, 11);
            const auto t = ParseTime(at);
            if (!t) {
                Note(k, l, "主な日常生活上の活動: 開始時間が読めないため取り込みません。", text);
            } else {
                // The remainder brings 2400 to hour 0. Minutes are dropped, so 0745 goes to the
                // row of 7 o'clock with a note.
                const int hour = *t / 60 % 24;
                if (*t % 60 != 0)
                    Note(k, l,
                         "主な日常生活上の活動: " + Time(*t) + " は " + std::to_string(hour) +
                             " 時の行に入ります。",
                         text);
                if (!end.empty())
                    Note(k, l,
                         "主な日常生活上の活動: 終了時間は計画に入る欄がないため取り込みません。",
                         end);
                // Shifts the hour to the row order of the sheet: hour 4 gives index 0, hour 0
                // gives 20 and hour 3 gives 23.
                daily[static_cast<std::size_t>((hour + 20) % 24)].push_back(text);
            }
        }
        if (any(12, 12)) others.push_back(Value(k, l, 12));
    }

    // A run that ends at 2400 and goes on from 0000 in the same column is one
    // service.
    for (Service& a : services)
        if (a.to == 24 * 60)
            for (Service& b : services)
                if (b.from == 0 && b.day == a.day && b.text == a.text && &b != &a &&
                    b.owner == static_cast<int>(&b - services.data())) // not joined yet
                    b.owner = a.owner;

    // Half-hour slots of each day, by owner.
    std::array<std::array<int, 48>, 7> slot;
    // -1 marks a free half hour; 0 cannot, since it is the first service.
    for (auto& d : slot)
        d.fill(-1);
    // Limits the overlap note to one for each entry, at the first half hour it could not have.
    std::vector<bool> warned(services.size(), false);
    for (std::size_t i = 0; i < services.size(); ++i) {
        const Service& s = services[i];
        for (int m = s.from; m < s.to; m += 30) {
            // Half hour within the day: 0930 is 570 minutes and gives slot 19.
            int& o = slot[static_cast<std::size_t>(s.day)][static_cast<std::size_t>(m / 30)];
            // The earlier row keeps a slot it has taken. The later service still gets its free
            // slots, so it may appear in part.
            if (o == -1 || o == s.owner) {
                o = s.owner;
            } else if (!warned[i]) {
                warned[i] = true;
                Note(k, *s.row,
                     "サービスが重なるため、" + Time(m) +
                         " からは先の行のサービスのマスのままです（値はこの行のサービス）。",
                     s.text);
            }
        }
    }
    // Kept by owner, so a long text is listed as cut once even when it starts in several cells.
    std::vector<bool> cutNoted(services.size(), false);
    auto ownerText = [&](int owner) { return services[static_cast<std::size_t>(owner)].text; };
    for (int d = 0; d < 7; ++d) {
        // Owner of the cell above. Starting each day with -1 makes the first filled cell of a
        // column show its text.
        int prev = -1;
        for (int row = 1; row <= 24; ++row) {
            // Row 1 is 4 o'clock, row 20 is 23, row 21 is 0 and row 24 is 3.
            const int hour = (row + 3) % 24;
            const int a = slot[static_cast<std::size_t>(d)][static_cast<std::size_t>(2 * hour)];
            const int b = slot[static_cast<std::size_t>(d)][static_cast<std::size_t>(2 * hour + 1)];
            WeekCellState c;
            c.Top = CellRestTop(row);
            // The upper half decides when both are taken; the lower half counts only when the
            // upper one is free.
            const int owner = a != -1 ? a : b;
            if (owner == -1) {
                // Cells are numbered day by day, 24 to a day: row 1 of day 0 is 0 and row 24 of
                // day 6 is 167. An empty cell is stored too, for its position, and resetting prev
                // makes a service that resumes after a gap show its text again.
                r_.setCell(d * 24 + row - 1, c);
                prev = -1;
                continue;
            }
            // White is replaced by yellow, so a cell with a service is never filled white.
            c.Color = look_.fillColor == kColorWhite ? kColorYellow : look_.fillColor;
            c.FontColor = look_.textColor;
            // A service in one half only gets a half-height cell, moved down when it is the lower
            // half. When both halves have the same owner, the cell keeps its default height.
            if (a != -1 && b == -1) {
                c.Height = kHalfCellHeight;
            } else if (a == -1) {
                c.Top += kLowerHalfOffset;
                c.Height = kHalfCellHeight;
            } else if (a != b) {
                // A cell can show one service, so the upper one takes the whole hour and the other
                // is listed. If the lower one goes on into the next hour, its text starts there.
                Note(k, *services[static_cast<std::size_t>(b)].row,
                     "1時間のマスに2つのサービスが入るため、" + Time(hour * 60 + 30) +
                         " からはその前のサービスのマスになります（値はこの行のサービス）。",
                     ownerText(b));
            }
            // Only the first cell of a run carries the text; cells below with the same owner have
            // just the colours.
            if (owner != prev) {
                std::string text = ownerText(owner);
                for (char& ch : text)
                    if (ch == '\r' || ch == '\n') ch = ' ';
                // CutBytes limits the text to what a cell holds. The note gives the text after the
                // cut, so the user sees what remains.
                const std::string_view cut = CutBytes(text, kCellNameBytes);
                if (cut.size() < text.size() && !cutNoted[static_cast<std::size_t>(owner)]) {
                    cutNoted[static_cast<std::size_t>(owner)] = true;
                    Note(k, *services[static_cast<std::size_t>(owner)].row,
                         "介護サービス内容: マスに入るのは12バイト（全角6文字）までのため、後ろを"
                         "切ります（値は切った後）。",
                         std::string(cut));
                }
                c.Text = std::string(cut);
            }
            prev = owner;
            r_.setCell(d * 24 + row - 1, c);
        }
    }
    // The field number n counts rows of the sheet, so its hour is n + 3 modulo 24, the reverse of
    // the shift used when collecting.
    for (int n = 1; n <= 24; ++n) {
        const auto& texts = daily[static_cast<std::size_t>(n - 1)];
        std::string joined;
        for (const std::string& t : texts)
            joined += (joined.empty() ? "" : "\x81\x41") + t; // 、
        if (texts.size() > 1)
            plan_.changes.push_back({kSheetNames[Index(k)], 0,
                                     "主な日常生活上の活動: " + std::to_string((n + 3) % 24) +
                                         " 時の行に " + std::to_string(texts.size()) +
                                         " つの活動があるため「、」でつなぎます。",
                                     joined});
        if (!joined.empty()) {
            // Put is not used here for the same lack of a single row, so the line breaks of this
            // one-line field are replaced by hand and the text is set a second time.
            r_.setText(Daily(n), joined);
            if (joined.find_first_of("\r\n") != std::string::npos) {
                for (char& ch : joined)
                    if (ch == '\r' || ch == '\n') ch = ' ';
                plan_.changes.push_back(
                    {kSheetNames[Index(k)], 0,
                     "主な日常生活上の活動: 1行の欄のため、改行を空白にします。", joined});
                r_.setText(Daily(n), joined);
            }
        }
    }
    std::string other;
    // Entries from different rows go on lines of their own, in the order of the file.
    for (const std::string& t : others)
        other += (other.empty() ? "" : "\r\n") + t;
    if (!others.empty()) {
        r_.setText(OtherServices, other);
        // The same read-back test as in Put, made here because the text is gathered from many
        // rows.
        if (r_.text(OtherServices) != other)
            plan_.changes.push_back({kSheetNames[Index(k)], 0,
                                     "週単位以外のサービス: 計画の欄では「\\」が改行になるため、"
                                     "表示が変わります。",
                                     other});
    }
}

void PlanBuilder::Build(const PlanRows& rows) {
    // Has to come before Supplement, which copies two of the fields it sets.
    Sheet1(*rows.sheet1);
    // The client's name comes from the supplement alone, so a plan without that row cannot be
    // imported.
    if (rows.supplement)
        Supplement(*rows.supplement);
    else
        plan_.errors.push_back({files_.names[Index(FileKind::Sheet1)],
                                rows.sheet1->line,
                                {},
                                "利用者補足情報（UPHOSOKU）にこの計画の行がないため、利用者氏名が"
                                "わかりません。",
                                {}});
    Sheet2(rows.sheet2);
    Weekly(rows.weekly);
    // Set before the test for errors, so that a refused plan can still be listed with its name and
    // date.
    plan_.clientName = r_.f[ClientName];
    plan_.planDate = r_.f[PlanDate];
    if (!plan_.errors.empty()) return;
    plan_.recordLine = BuildRecordLine(r_);
    // A line the readers of plan files would refuse is never written.
    if (plan_.recordLine.size() >= kMaxTextLine) {
        plan_.errors.push_back({files_.names[Index(FileKind::Sheet1)],
                                rows.sheet1->line,
                                {},
                                "計画の行が長すぎます（" + std::to_string(kMaxTextLine >> 20) +
                                    " MB まで）。読み込めない行になるため取り込みません。",
                                {}});
        plan_.recordLine.clear();
    }
}

// The key of a row, or an issue naming the bad column.
std::optional<PlanKey> KeyOf(const CsvRow& row, FileKind kind, const std::string& file,
                             std::vector<Issue>& issues) {
    // The plan date stands in a different column in each kind; the last value, 3, serves both
    // supplements and deletions.
    const std::size_t dateColumn = kind == FileKind::Sheet1   ? 13
                                   : kind == FileKind::Sheet2 ? 4
                                   : kind == FileKind::Weekly ? 4
                                                              : 3;
    PlanKey key{std::string(row.at(1)), std::string(row.at(2)), std::string(row.at(dateColumn))};
    // Adds the issue and returns nullopt, so each check below is a single statement. Checks run
    // from left to right, and only the first bad column of a row is reported.
    auto bad = [&](std::size_t column, const char* what, std::string_view value) {
        issues.push_back({file, row.line, ColumnOf(kind, column), what, std::string(value)});
        return std::nullopt;
    };
    if (!IsDigits(row.at(0), 6)) return bad(0, "6桁の数字ではありません。", row.at(0));
    if (!IsDigits(key.insurer, 6)) return bad(1, "6桁の数字ではありません。", key.insurer);
    if (!IsDigits(key.insured, 10)) return bad(2, "10桁の数字ではありません。", key.insured);
    // Tested with EraOf rather than as a plain calendar date, because PlanBuilder::Sheet1 uses the
    // era text of this key without asking again.
    if (!EraOf(key.planDate)) return bad(dateColumn, DateProblem().c_str(), key.planDate);
    return key;
}

} // namespace

void ConvertSet(ImportSet& set, const SetBytes& files, const ImportLook& look) {
    // Owns the parsed rows. Plans refer to them by pointer until the end of the function, so the
    // rows must not be moved or added to after reading.
    std::array<CsvFile, 5> read;
    for (std::size_t k = 0; k < 5; ++k) {
        // An absent file leaves an empty entry, so the loops below simply find no rows in it.
        if (!files.present[k]) continue;
        read[k] = ReadCsv(files.bytes[k], files.names[k], kColumns[k]);
        for (Issue& i : read[k].issues)
            set.issues.push_back(std::move(i));
    }
    const auto kIdx = [](FileKind k) { return Index(k); };
    // A deletion file may come without sheet 1, but not when sheet 2 or the weekly file is there,
    // since their rows would belong to no plan.
    if (!files.present[kIdx(FileKind::Sheet1)]) {
        if (!files.present[kIdx(FileKind::Deletion)] || files.present[kIdx(FileKind::Sheet2)] ||
            files.present[kIdx(FileKind::Weekly)])
            set.issues.push_back({files.names[kIdx(FileKind::Sheet1)],
                                  0,
                                  {},
                                  "第1表のファイル（UP1KYO_…）がないため、計画は取り込めません。",
                                  {}});
    }
    for (FileKind k : {FileKind::Supplement, FileKind::Sheet2, FileKind::Weekly})
        if (files.present[kIdx(FileKind::Sheet1)] && !files.present[kIdx(k)])
            set.issues.push_back(
                {set.name.setKey(),
                 0,
                 {},
                 std::string(kSheetNames[Index(k)]) + "のファイル（" + kPrefixes[Index(k)] +
                     "…）がありません。標準の送付は4つのファイルがそろっています。",
                 {}});

    // Deletions are shown, never applied.
    for (const CsvRow& row : read[kIdx(FileKind::Deletion)].rows)
        if (auto key =
                KeyOf(row, FileKind::Deletion, files.names[kIdx(FileKind::Deletion)], set.issues))
            set.deletions.push_back({*key, files.names[kIdx(FileKind::Deletion)], row.line});

    // Gives the position of a plan in rows, which is also its position in set.plans: the two grow
    // together. This requires set.plans to be empty on entry.
    std::map<PlanKey, std::size_t> index;
    std::vector<PlanRows> rows;
    for (const CsvRow& row : read[kIdx(FileKind::Sheet1)].rows) {
        auto key = KeyOf(row, FileKind::Sheet1, files.names[kIdx(FileKind::Sheet1)], set.issues);
        if (!key) continue;
        // The first row with a key wins. The issue has a line number, so the repeat also holds
        // back all plans of the set at the end.
        if (index.count(*key)) {
            set.issues.push_back({files.names[kIdx(FileKind::Sheet1)],
                                  row.line,
                                  {},
                                  "同じ計画（保険者番号・被保険者番号・作成（変更）日）の第1表が"
                                  "前の行にもあるため、この行は取り込みません。",
                                  {}});
            continue;
        }
        // Uses the size before the new entry is added, which is the index it will get.
        index.emplace(*key, rows.size());
        PlanRows pr;
        pr.sheet1 = &row;
        rows.push_back(pr);
        ImportedPlan p;
        p.key = *key;
        p.file = files.names[kIdx(FileKind::Sheet1)];
        p.line = row.line;
        set.plans.push_back(std::move(p));
    }
    // Runs after all sheet 1 rows are indexed, so a row without a plan is really without one,
    // whatever the order of the rows.
    for (FileKind k : {FileKind::Supplement, FileKind::Sheet2, FileKind::Weekly}) {
        const std::string& file = files.names[kIdx(k)];
        for (const CsvRow& row : read[kIdx(k)].rows) {
            auto key = KeyOf(row, k, file, set.issues);
            if (!key) continue;
            auto it = index.find(*key);
            if (it == index.end()) {
                set.issues.push_back({file,
                                      row.line,
                                      {},
                                      "この行の計画（保険者番号・被保険者番号・作成（変更）日）が"
                                      "第1表にないため、取り込みません。",
                                      {}});
                continue;
            }
            PlanRows& pr = rows[it->second];
            if (k == FileKind::Sheet2) {
                pr.sheet2.push_back(&row);
            } else if (k == FileKind::Weekly) {
                pr.weekly.push_back(&row);
            } else if (pr.supplement) {
                // As with sheet 1, the first row stays and the repeat is an issue.
                set.issues.push_back({file,
                                      row.line,
                                      {},
                                      "同じ計画の利用者補足情報が前の行にもあるため、この行は"
                                      "取り込みません。",
                                      {}});
            } else if (row.at(62) != "000000") {
                // The last of the 63 columns must say 000000. FindSets checks the same value in
                // the file name; here it is checked for each row.
                set.issues.push_back({file, row.line, ColumnName(4, 62),
                                      "第1表・第2表とともに送る補足情報（000000）ではないため"
                                      "取り込みません。",
                                      std::string(row.at(62))});
            } else {
                pr.supplement = &row;
            }
        }
    }
    // Starts only when all rows are attached and set.plans has its final size, so the references
    // held by the builders stay valid.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        PlanBuilder b(set.plans[i], files, look);
        b.Build(rows[i]);
    }
    // A plan goes in whole or not at all: a row of the set that was left out
    // may be a part of any of its plans.
    const auto damaged = std::find_if(set.issues.begin(), set.issues.end(),
                                      [](const Issue& i) { return i.line > 0; });
    if (damaged != set.issues.end())
        for (ImportedPlan& p : set.plans)
            p.errors.push_back({damaged->file,
                                damaged->line,
                                damaged->column,
                                "この組のファイルに読めない行があるため、計画のどの部分も"
                                "取り込みません（" +
                                    damaged->message + "）。",
                                {}});
}

namespace {
// The name of the file a UTF-8 path leads to.
std::string FileName(const std::string& path) {
    return platform::PathString(platform::NativePath(path).filename());
}
} // namespace

std::vector<ImportSet> FindSets(const std::vector<std::string>& paths) {
    namespace fs = std::filesystem;
    // Folders are first opened up into a flat list of paths; then the paths are grouped by key.
    // What cannot be read goes to loose, as sets without paths that carry only a message.
    std::vector<std::string> files;
    std::vector<ImportSet> loose;
    auto skipped = [&](const std::string& name, std::string why) {
        ImportSet s;
        s.issues.push_back({name, 0, {}, std::move(why), {}});
        loose.push_back(std::move(s));
    };
    for (const std::string& p : paths) {
        // The error_code forms report a failure instead of throwing. A path that cannot be
        // examined counts as a file here and is dealt with by name and on reading.
        std::error_code ec;
        if (fs::is_directory(platform::NativePath(p), ec)) {
            std::vector<std::string> inside;
            std::size_t others = 0;
            for (const auto& e : fs::directory_iterator(platform::NativePath(p), ec)) {
                const std::string f = platform::PathString(e.path());
                // Other files in a folder are expected, so they are only counted. A file chosen
                // directly with such a name gets its own message further down.
                if (!ParseSetFileName(FileName(f))) {
                    ++others;
                    continue;
                }
                std::error_code kind;
                if (e.is_regular_file(kind))
                    inside.push_back(f);
                else // a folder, a FIFO, a device, a link that leads nowhere
                    skipped(FileName(f),
                            "連携CSVの名前ですが、読める通常のファイルではないため読みません。");
            }
            if (ec)
                skipped(p, "フォルダを読めません（" + ec.message() + "）。");
            else if (inside.empty())
                skipped(p, "このフォルダには連携CSVのファイルがありません（ほかのファイル " +
                               std::to_string(others) + " 個）。");
            // The order of a folder listing is not defined. Sorting settles which of two files for
            // the same place comes first and is kept.
            std::sort(inside.begin(), inside.end());
            for (std::string& f : inside)
                files.push_back(f);
        } else {
            files.push_back(p);
        }
    }
    std::map<std::string, ImportSet> sets;
    for (const std::string& f : files) {
        const std::string name = FileName(f);
        const auto parsed = ParseSetFileName(name);
        if (!parsed) {
            ImportSet s;
            s.issues.push_back({name,
                                0,
                                {},
                                "連携CSVのファイル名（UP1KYO_・UP2KYO_・UP3KYO_・UPHOSOKU_・"
                                "DLT1KYO_ で始まる名前）ではないため読みません。",
                                {}});
            loose.push_back(std::move(s));
            continue;
        }
        // A supplement for a real month belongs to the monthly plans and would share its key with
        // a care plan set, so it is kept apart before the grouping.
        if (parsed->kind == FileKind::Supplement && parsed->month != "000000") {
            ImportSet s;
            s.name = *parsed;
            s.issues.push_back({name,
                                0,
                                {},
                                "月ごとの計画・実績（第6・7表）とともに送る利用者補足情報のため"
                                "読みません。",
                                {}});
            loose.push_back(std::move(s));
            continue;
        }
        // Creates the set at its first file; later files with the same key join it, whatever
        // folder they come from.
        ImportSet& s = sets[parsed->setKey()];
        std::string& slot = s.paths[Index(parsed->kind)];
        // The first file names the set, and sheet 1 overrides it when it comes. This has to stand
        // before the slot is filled, since "first" is told by all paths being empty.
        if (s.paths == std::array<std::string, 5>{} || parsed->kind == FileKind::Sheet1)
            s.name = *parsed;
        // The same path chosen twice is passed over silently. A different path for the same place
        // is an issue, and the earlier one stays.
        if (!slot.empty() && slot != f)
            s.issues.push_back(
                {name, 0, {}, "同じ組のファイルが2つあります（" + slot + "）。", {}});
        else
            slot = f;
    }
    std::vector<ImportSet> out;
    for (auto& [key, s] : sets)
        out.push_back(std::move(s));
    // The stamp has a fixed 14 digits, so comparing texts orders it like a number. Being stable,
    // the sort leaves sets with equal stamps in the key order of the map.
    std::stable_sort(out.begin(), out.end(), [](const ImportSet& a, const ImportSet& b) {
        return a.name.stamp < b.name.stamp;
    });
    // Added after the sort, so the messages without a readable set come last.
    for (ImportSet& s : loose)
        out.push_back(std::move(s));
    return out;
}

void ReadSet(ImportSet& set, const ImportLook& look) {
    namespace fs = std::filesystem;
    // Holds the contents until ConvertSet has returned.
    std::array<std::string, 5> bytes;
    SetBytes files;
    for (std::size_t k = 0; k < 5; ++k) {
        const std::string& path = set.paths[k];
        // A file that is absent gets the name it would have had, so messages can say which one is
        // meant. The supplement needs the month part 000000 as well, which setKey does not
        // contain.
        files.names[k] =
            path.empty() ? std::string(kPrefixes[k]) + set.name.setKey() + ".CSV" : FileName(path);
        if (k == Index(FileKind::Supplement) && path.empty())
            files.names[k] = std::string(kPrefixes[k]) + "000000_" + set.name.setKey() + ".CSV";
        if (path.empty()) continue;
        // A file that cannot be read is reported and stays marked as not present, so ConvertSet
        // goes on as if it were missing and the other files are still looked at.
        try {
            bytes[k] = ReadWholeFile(path);
            files.bytes[k] = bytes[k];
            files.present[k] = true;
        } catch (const CoreError& e) {
            set.issues.push_back({files.names[k], 0, {}, e.what(), {}});
        }
    }
    ConvertSet(set, files, look);
}

} // namespace homeplan::exchange
