/*
 * Turns one care plan, with the client, author and offices found for it in the master files, into
 * four CSV files for each receiving office. LoadSource gathers the input, BuildTables maps it to
 * lines of bare and quoted cells, and ExportPlan formats and writes them. Findings are collected
 * in Built instead of stopping the conversion: a note lets the export go on, while a single
 * problem keeps every file from being written. Receivers are positions in Source::offices, so they
 * must be chosen from the same Source that is exported. Plan texts are code page 932 bytes, so
 * searching and trimming must respect double-byte characters.
 */
#include "core/CareplanCsv.h"

#include "core/CoreError.h"
#include "core/Platform.h"
#include "core/SafeFile.h"
#include "core/Sjis.h"
#include "core/TextHelpers.h"

#include <cstdio>
#include <filesystem>

namespace homeplan::exchange {

using namespace PlanField;

namespace {

// Code page 932 words of the plan.
const char* const kFirst = "\x8F\x89\x89\xF1";                                 // 初回
const char* const kIntroduced = "\x8F\xD0\x89\xEE";                            // 紹介
const char* const kContinued = "\x8C\x70\x91\xB1";                             // 継続
const char* const kCertified = "\x94\x46\x92\xE8\x8D\xCF";                     // 認定済
const char* const kApplying = "\x90\x5C\x90\xBF\x92\x86";                      // 申請中
const char* const kCareLevel = "\x97\x76\x89\xEE\x8C\xEC";                     // 要介護
const char* const kSupportLevel = "\x97\x76\x8E\x78\x89\x87";                  // 要支援
const char* const kProgramTarget = "\x8E\x96\x8B\xC6\x91\xCE\x8F\xDB\x8E\xD2"; // 事業対象者
const char* const kLivingAlone = "\x88\xEA\x90\x6C\x95\xE9\x82\xE7\x82\xB5";   // 一人暮らし
// 家族が障害、疾病 (older wording) and 家族等が障害、疾病等.
const char* const kFamilyOld = "\x89\xC6\x91\xB0\x82\xAA\x8F\xE1\x8A\x51\x81\x41\x8E\xBE\x95\x61";
const char* const kFamilyNew =
    "\x89\xC6\x91\xB0\x93\x99\x82\xAA\x8F\xE1\x8A\x51\x81\x41\x8E\xBE\x95\x61\x93\x99";
const char* const kOther = "\x82\xBB\x82\xCC\x91\xBC"; // その他
const char* const kCircle = "\x81\x9B";                // ○
const char* const kMale = "\x92\x6A";                  // 男
const char* const kFemale = "\x8F\x97";                // 女

// Takes one blank, tab or full-width blank (81 40) off an end in each pass until neither end has
// one. The result is a view into the argument, so it must not outlive that text.
std::string_view Trim(std::string_view s) {
    for (;;) {
        // At the end, 81 40 is a blank only if a character starts at the 81. In 8A 81 40 the bytes
        // 8A 81 form one character and 40 is "@", so the CutBytes test leaves it alone. Blank and
        // tab need no such test, as they are never second bytes.
        if (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        else if (s.size() >= 2 && s.substr(0, 2) == "\x81\x40")
            s.remove_prefix(2);
        else if (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        else if (s.size() >= 2 && s.substr(s.size() - 2) == "\x81\x40" &&
                 CutBytes(s, s.size() - 2).size() == s.size() - 2)
            s.remove_suffix(2);
        else
            return s;
    }
}

// Full-width digits become half-width.
std::string HalfDigits(std::string_view s) {
    std::string out;
    // The loop moves by whole characters, so a second byte is never taken for the start of a
    // digit.
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = CharLength(s, i);
        const auto b = static_cast<unsigned char>(s[i + len - 1]);
        // Full-width 0 to 9 are 82 4F to 82 58: for 82 53 the difference is 4, which gives "4".
        // All other characters are copied unchanged.
        if (len == 2 && static_cast<unsigned char>(s[i]) == 0x82 && b >= 0x4F && b <= 0x58)
            out += static_cast<char>('0' + (b - 0x4F));
        else
            out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

// The position of `needle` in `hay` at a character boundary, or npos.
std::size_t FindWhole(std::string_view hay, std::string_view needle) {
    // An empty needle would match at once, so it counts as not found.
    if (needle.empty()) return std::string_view::npos;
    // Moving by whole characters prevents a match that begins at the second byte of a character.
    // The needle's size is added on the left, because subtracting it from a shorter hay would wrap
    // around.
    for (std::size_t i = 0; i + needle.size() <= hay.size(); i += CharLength(hay, i))
        if (hay.substr(i, needle.size()) == needle) return i;
    return std::string_view::npos;
}

// A bare cell: FormatLines writes its value without quotes.
Cell Code(std::string v) {
    return {std::move(v), false};
}
// A text cell: FormatLines puts it in quotes and doubles the quotes inside.
Cell Text(std::string v) {
    return {std::move(v), true};
}

// Collects the findings of one conversion.
class Converter {
  public:
    // Keeps a reference only, so the Built must outlive the converter.
    explicit Converter(Built& out) : out_(out) {}

    void Problem(const char* sheet, const char* field, std::string message,
                 std::string value = {}) {
        // One entry here is enough for ExportPlan to write nothing.
        out_.problems.push_back({sheet, field, std::move(message), std::move(value)});
    }
    void Note(const char* sheet, const char* field, std::string message) {
        out_.notes.push_back({sheet, field, std::move(message), {}});
    }

    // A required value: present, else a problem.
    std::string Required(const char* sheet, const char* field, const std::string& v) {
        // The value is returned untrimmed even when blank, so the line keeps its number of
        // columns.
        if (Trim(v).empty()) Problem(sheet, field, "値がありません。");
        return v;
    }
    std::string Optional(const char* sheet, const char* field, const std::string& v) {
        if (Trim(v).empty()) Note(sheet, field, "不明のため空で出力します。");
        return v;
    }
    // An optional value of a master that is written bare: it must have its
    // form (a hand-edited file may hold anything).
    std::string OptionalFormed(const char* sheet, const char* field, const std::string& v,
                               bool (*formed)(std::string_view)) {
        // A malformed value is reported and replaced by an empty cell. A blank one goes on to
        // Optional, which leaves a note instead.
        if (!Trim(v).empty() && !formed(v)) {
            Problem(sheet, field, "形が正しくありません。", v);
            return {};
        }
        return Optional(sheet, field, v);
    }
    // An era date of the plan as YYYYMMDD.
    std::string Date(const char* sheet, const char* field, const std::string& v, bool required) {
        // A missing date is a problem only where it is required. A date that is present but
        // unreadable is a problem in both cases.
        if (Trim(v).empty()) {
            if (required)
                Problem(sheet, field, "日付がありません。");
            else
                Note(sheet, field, "不明のため空で出力します。");
            return {};
        }
        if (auto d = EraToCompact(v)) return *d;
        Problem(sheet, field, "元号の日付として読めません。", v);
        return {};
    }
    std::string Digits(const char* sheet, const char* field, const std::string& v,
                       std::size_t count, const char* where) {
        // Only a truly empty value counts as missing; one made of blanks goes on to the digit
        // check. A wrong number is returned as it stands, since its problem already prevents the
        // export.
        if (v.empty()) {
            Problem(sheet, field, std::string(where) + "にありません。");
            return {};
        }
        if (!IsDigits(v, count))
            Problem(sheet, field, "半角数字" + std::to_string(count) + "桁ではありません。", v);
        return v;
    }
    // A coded word: empty is a note, an unknown word a problem.
    std::string Coded(const char* sheet, const char* field, const std::string& v,
                      std::optional<std::string> (*convert)(std::string_view)) {
        if (Trim(v).empty()) {
            Note(sheet, field, "不明のため空で出力します。");
            return {};
        }
        // The converters give nullopt for a word they do not know, which keeps an unknown word
        // apart from an empty one.
        if (auto c = convert(v)) return *c;
        Problem(sheet, field, "コードに変換できない値です。", v);
        return {};
    }

  private:
    Built& out_;
};

const std::string& F(const PlanRecord& r, int i) {
    return r.f[static_cast<std::size_t>(i)];
}

void CheckCharacters(const Line& line, const char* sheet, const char* const* names,
                     std::size_t nameCount, Built& out) {
    // Reports at most one finding per cell, for its first foreign character. Columns beyond the
    // given names carry the sheet's name, so a line may be longer than its list of names.
    for (std::size_t c = 0; c < line.size(); ++c) {
        std::string bad = FirstForeignCharacter(line[c].value);
        if (!bad.empty())
            out.problems.push_back(
                {sheet,
                 c < nameCount ? names[c] : sheet,
                 "Shift-JIS（コードページ932）にない文字があります（バイト " + bad + "）。",
                 {}});
    }
}

// Column names for messages about characters.
const char* const kSheet1Names[28] = {"CSVバージョン",
                                      "保険者番号",
                                      "被保険者番号",
                                      "作成年月日",
                                      "利用者郵便番号",
                                      "利用者住所１",
                                      "利用者住所２",
                                      "居宅サービス計画作成者氏名",
                                      "介護支援事業者名",
                                      "介護支援事業者郵便番号",
                                      "介護支援事業者住所１",
                                      "介護支援事業者住所２",
                                      "介護支援事業者コード",
                                      "居宅サービス計画作成（変更）日",
                                      "初回居宅サービス計画作成日",
                                      "計画書区分",
                                      "認定状況区分",
                                      "認定日",
                                      "認定有効期間開始日",
                                      "認定有効期間終了日",
                                      "要介護状態区分",
                                      "課題分析の結果",
                                      "介護認定審査会の意見及びサービスの種類の指定",
                                      "総合的な援助の方針",
                                      "生活援助中心型の算定理由",
                                      "その他理由",
                                      "更新業者コード",
                                      "識別子"};
// The order must match the cells BuildTables pushes for sheet (2), as the names are looked up by
// column number.
const char* const kSheet2Names[22] = {"CSVバージョン",
                                      "保険者番号",
                                      "被保険者番号",
                                      "居宅計画書作成年月日",
                                      "居宅サービス計画作成（変更）日",
                                      "課題ＮＯ",
                                      "課題",
                                      "援助目標ＮＯ",
                                      "長期目標",
                                      "短期目標",
                                      "長期期間",
                                      "短期期間",
                                      "援助内容ＮＯ",
                                      "サービス内容",
                                      "保険対象区分",
                                      "サービス種別",
                                      "サービス事業者コード",
                                      "サービス事業所名",
                                      "頻度",
                                      "実施期間",
                                      "更新業者コード",
                                      "識別子"};
const char* const kWeeklyNames[13] = {"CSVバージョン",
                                      "保険者番号",
                                      "被保険者番号",
                                      "週間サービス計画表作成年月日",
                                      "居宅サービス計画作成（変更）日",
                                      "介護サービス内容",
                                      "曜日",
                                      "開始時間",
                                      "終了時間",
                                      "主な日常生活上の活動",
                                      "開始時間",
                                      "終了時間",
                                      "週単位以外のサービス"};
const char* const kSupplementNames[] = {
    "CSVバージョン",      "保険者番号",   "被保険者番号", "居宅サービス計画作成（変更）日",
    "利用者氏名フリガナ", "利用者氏名",   "利用者性別",   "利用者生年月日",
    "利用者郵便番号",     "利用者住所１", "利用者住所２", "利用者電話番号"};

} // namespace

std::optional<std::string> EraToCompact(std::string_view eraDate) {
    DateParts d;
    // A text that is no era date gives nullopt, which Converter::Date turns into a problem.
    if (!ParseEraDate(eraDate, d)) return std::nullopt;
    char buf[16];
    // Zero padding keeps the result at eight digits: year 2000, month 4, day 1 gives 20000401.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
    return std::string(buf);
}

std::optional<std::string> PlanKindCode(std::string_view useReason) {
    // The whole trimmed word must match; a longer text that merely contains it gives nullopt.
    const std::string_view w = Trim(useReason);
    if (w == kFirst) return "11";
    if (w == kIntroduced) return "12";
    if (w == kContinued) return "21";
    return std::nullopt;
}

std::optional<std::string> CertStateCode(std::string_view certState) {
    const std::string_view w = Trim(certState);
    if (w == kCertified) return "2";
    if (w == kApplying) return "1";
    return std::nullopt;
}

std::optional<std::string> CareLevelCode(std::string_view careLevel) {
    // Digits are made half-width first, so the level may be typed in either width and is a single
    // byte in the tests below.
    const std::string w = HalfDigits(Trim(careLevel));
    if (w == kProgramTarget) return "06";
    const std::string care = kCareLevel, support = kSupportLevel;
    // The size test allows exactly one byte after the word, so the bare word and 要介護12 both fail.
    // 要介護3 gives "23"; 0 and 6 to 9 fall through to nullopt.
    if (w.size() == care.size() + 1 && w.compare(0, care.size(), care) == 0) {
        const char n = w.back();
        if (n >= '1' && n <= '5') return std::string("2") + n;
    }
    // Here the codes do not repeat the digit: 要支援1 gives "12" and 要支援2 gives "13".
    if (w.size() == support.size() + 1 && w.compare(0, support.size(), support) == 0) {
        const char n = w.back();
        if (n == '1') return "12";
        if (n == '2') return "13";
    }
    return std::nullopt;
}

std::pair<std::string, std::string> SupportReasonCode(std::string_view reason) {
    // Gives the code and the free text that goes with it. A blank reason gives two empty strings,
    // which BuildTables notes as unknown.
    const std::string_view w = Trim(reason);
    if (w.empty()) return {};
    if (w == kLivingAlone) return {"1", ""};
    // Plans may hold either wording, and both stand for the same code.
    if (w == kFamilyOld || w == kFamilyNew) return {"2", ""};
    if (w == kOther) return {"3", ""};
    // Any other text is kept as the reason under the code for "other", so nothing is rejected
    // here.
    return {"3", std::string(w)};
}

std::string FormatTime(int minute) {
    char buf[32];
    // The hour is not wrapped at 24: minute 1440 gives "2400", the form in which a run ending at
    // midnight is written, and minute 90 gives "0130".
    std::snprintf(buf, sizeof buf, "%02d%02d", minute / 60, minute % 60);
    return buf;
}

// Walks each day's 24 rows from top to bottom with at most one open run. A coloured cell with a
// new text starts a run, a coloured cell with the same text or none extends it, and a white cell
// ends it.
std::vector<WeeklyService> WeeklyServices(const PlanRecord& plan) {
    std::vector<WeeklyService> out;
    for (int day = 0; day < 7; ++day) {
        // The run belongs to one day, so a service never continues into the next day's column.
        WeeklyService run{};
        bool open = false;
        // Closing without an open run does nothing, so the callers need not check first.
        auto close = [&] {
            if (open) out.push_back(run);
            open = false;
        };
        auto start = [&](std::string text, int begin, int end) {
            run = WeeklyService{day + 1, std::move(text), begin, end};
            open = true;
        };
        for (int row = 1; row <= 24; ++row) {
            // Cells are stored day after day: day 2, row 1 is cell 48.
            const WeekCellState c = plan.cell(day * 24 + row - 1);
            // The grid starts at four in the morning: row 1 is hour 4, row 20 hour 23, row 21 hour
            // 0 and row 24 hour 3.
            const int hour = (row + 3) % 24;
            // The grid turns midnight between rows 20 and 21: a run ends there
            // at 2400, and a cell after it that continues the run starts a
            // new one at 0000 with the same service.
            std::string carried;
            // The run closed here has its end from row 20, at most 23 * 60 + 60 = 1440. The
            // carried text lives for this row only, so a white row 21 drops it.
            if (row == 21 && open) {
                carried = run.text;
                close();
            }
            // White means empty, even if the cell still holds a text.
            if (c.Color == kColorWhite) {
                close();
                continue;
            }
            // Size 2 is the second half of the hour and size 1 the first; other sizes take the
            // full hour. At hour 9 they give 570 to 600, 540 to 570 and 540 to 600.
            const std::uint8_t size = CellSizeOf(c.Top, c.Height);
            const int begin = hour * 60 + (size == 2 ? 30 : 0);
            const int end = hour * 60 + (size == 1 ? 30 : 60);
            // Repeating the open run's text does not split it, while a different text closes it
            // and starts another. A filled cell without a text never starts a run by itself.
            if (!c.Text.empty() && (!open || run.text != c.Text)) {
                close();
                start(c.Text, begin, end);
            } else if (open) {
                // Only the end moves; the start and the text stay those of the run's first cell.
                run.endMinute = end;
            } else if (!carried.empty()) {
                start(carried, begin, end);
            } // else: a filled cell without a text and nothing to continue
        }
        // A run still open after row 24 ends with the day's column, at 0400 if that last cell is
        // full.
        close();
    }
    return out;
}

std::vector<std::size_t> OfficesNamedIn(std::string_view text,
                                        const std::vector<OfficeRecord>& offices) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < offices.size(); ++i) {
        // An office without a name is passed over. Where one name is part of another, both are
        // found: a text with "AB" names the offices "A" and "AB".
        const std::string_view name = Trim(offices[i].name);
        if (!name.empty() && FindWhole(text, name) != std::string_view::npos) found.push_back(i);
    }
    return found;
}

std::vector<bool> OfficesOfPlan(const PlanRecord& plan, const std::vector<OfficeRecord>& offices) {
    // One flag per office, in the order of the list, so an office named in several rows is still
    // marked once.
    std::vector<bool> named(offices.size(), false);
    for (int row = 1; row <= 4; ++row)
        for (std::size_t i : OfficesNamedIn(F(plan, Sheet2Memo(20 + row)), offices))
            named[i] = true;
    return named;
}

std::string FirstForeignCharacter(std::string_view text) {
    // Writes the bytes as two hex digits each with a blank between, such as "F0 40", because the
    // character itself could not be shown in a message.
    auto hex = [](std::string_view bytes) {
        std::string s;
        char buf[4];
        for (char b : bytes) {
            std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(b));
            if (!s.empty()) s += ' ';
            s += buf;
        }
        return s;
    };
    // Steps by one or two bytes according to the lead byte and stops at the first character
    // outside the code page; an empty result means none was found.
    for (std::size_t i = 0; i < text.size();) {
        const auto a = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(a)) {
            // A lead byte at the very end has no second byte and is reported alone.
            if (i + 1 >= text.size()) return hex(text.substr(i, 1));
            const auto b = static_cast<unsigned char>(text[i + 1]);
            // A second byte may be 40 to 7E or 80 to FC; 7F is left out.
            const bool trailOk = (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
            // Rows 85, 86, EB, EC, EF are unassigned; F0..F9 are user-defined.
            const bool rowOk = a != 0x85 && a != 0x86 && a != 0xEB && a != 0xEC && a != 0xEF &&
                               !(a >= 0xF0 && a <= 0xF9);
            if (!trailOk || !rowOk) return hex(text.substr(i, 2));
            i += 2;
        } else {
            // These single bytes have no character in the code page. ASCII and half-width katakana
            // pass.
            if (a == 0x80 || a == 0xA0 || a >= 0xFD) return hex(text.substr(i, 1));
            ++i;
        }
    }
    return {};
}

Source LoadSource(const PlanRecord& plan, const std::string& folder) {
    namespace fs = std::filesystem;
    // Without a folder the bare file name is used, which means the current directory.
    auto path = [&](const char* name) {
        return folder.empty() ? std::string(name)
                              : platform::PathString(platform::NativePath(folder) /
                                                     platform::NativePath(name));
    };
    Source src;
    src.plan = plan;
    // A name missing from the master is no error here: client stays unset and BuildTables reports
    // it. The same holds for the author below.
    src.client = FindClient(ReadClientFile(path(kClientFileName)), F(plan, ClientName));
    src.author = FindAuthor(ReadAuthorFile(path(kAuthorFileName)), F(plan, AuthorName));
    // An empty line is no office.
    for (OfficeRecord& o : ReadOfficeFile(path(kOfficeFileName)))
        if (o.fieldsInLine > 1 || !o.name.empty()) src.offices.push_back(std::move(o));
    // As empty lines were dropped, a position in src.offices is not a line number of the office
    // file.
    return src;
}

Built BuildTables(const Source& src) {
    // Goes on after a finding and fills every table, so one run shows the user all the problems
    // together.
    Built out;
    Converter cv(out);
    const PlanRecord& p = src.plan;
    const char* s1 = "第1表";
    const char* s2 = "第2表";
    const char* s3 = "第3表";
    const char* sh = "利用者補足情報";

    // The key of every line.
    static const ClientRecord noClient;
    // Empty records for a client or author that was not found. They are static, so the references
    // bound to them below stay valid.
    static const AuthorRecord noAuthor;
    // A plan without a name and a name missing from the master are different findings, and at most
    // one of them is given.
    if (Trim(F(p, ClientName)).empty())
        cv.Problem(s1, "利用者氏名", "計画に利用者がありません。");
    else if (!src.client)
        cv.Problem(s1, "利用者氏名", "利用者マスター（Riyou.txt）にこの利用者がありません。",
                   F(p, ClientName));
    if (Trim(F(p, AuthorName)).empty())
        cv.Problem(s1, "居宅サービス計画作成者氏名", "値がありません。");
    else if (!src.author)
        cv.Problem(s1, "居宅サービス計画作成者氏名",
                   "作成者マスター（Jisya.txt）にこの作成者がありません。", F(p, AuthorName));
    const ClientRecord& client = src.client ? *src.client : noClient;
    const AuthorRecord& author = src.author ? *src.author : noAuthor;
    // The number is checked only if there is a client; otherwise the missing client would be
    // reported again for each of its fields.
    const std::string insurer =
        src.client ? cv.Digits(s1, "保険者番号", client.insurerNo, 6, "利用者マスター（Riyou.txt）")
                   : std::string();
    const std::string insured = src.client ? cv.Digits(s1, "被保険者番号", client.insuredNo, 10,
                                                       "利用者マスター（Riyou.txt）")
                                           : std::string();
    // The date is converted once and reused in several columns and sheets, so a bad one is
    // reported once.
    const std::string planDate =
        cv.Date(s1, "居宅サービス計画作成（変更）日", F(p, PlanDate), true);
    const Cell version = Code(kCsvVersion);

    // Sheet (1).
    const std::string officeNo = src.author
                                     ? cv.Digits(s1, "介護支援事業者コード", author.officeNo, 10,
                                                 "作成者マスター（Jisya.txt）の事業所番号")
                                     : std::string();
    if (!src.author)
        cv.Problem(s1, "介護支援事業者コード", "作成者が決まらないため求められません。");
    const auto [reasonCode, reasonText] = SupportReasonCode(F(p, SupportReason));
    if (reasonCode.empty()) cv.Note(s1, "生活援助中心型の算定理由", "不明のため空で出力します。");
    // The cells follow the order of kSheet1Names. Code elsewhere picks them by number: the
    // supplement takes 4, 5 and 16 to 20, ExportPlan takes 12. Inserting a column means changing
    // those too. A braced list is evaluated from left to right, so the findings come in column
    // order.
    out.tables.sheet1 = {
        version,
        Code(insurer),
        Code(insured),
        Code(planDate),
        Code(src.client ? cv.OptionalFormed(s1, "利用者郵便番号", client.postalCode, IsPostalCode)
                        : std::string()),
        Text(F(p, Address)),
        Text(""),
        Text(F(p, AuthorName)),
        Text(cv.Required(s1, "介護支援事業者名", F(p, OfficeName))),
        Code(src.author
                 ? cv.OptionalFormed(s1, "介護支援事業者郵便番号", author.postalCode, IsPostalCode)
                 : std::string()),
        Text(F(p, OfficeAddress)),
        Text(""),
        Code(officeNo),
        Code(planDate),
        Code(cv.Date(s1, "初回居宅サービス計画作成日", F(p, FirstPlanDate), true)),
        Code(cv.Coded(s1, "計画書区分", F(p, UseReason), PlanKindCode)),
        Code(cv.Coded(s1, "認定状況区分", F(p, CertState), CertStateCode)),
        Code(cv.Date(s1, "認定日", F(p, CertDate), false)),
        Code(cv.Date(s1, "認定有効期間開始日", F(p, CertFrom), false)),
        Code(cv.Date(s1, "認定有効期間終了日", F(p, CertUntil), false)),
        Code(cv.Coded(s1, "要介護状態区分", F(p, CareLevel), CareLevelCode)),
        Text(UnescapeBreaks(F(p, Intentions))),
        Text(UnescapeBreaks(F(p, BoardOpinion))),
        Text(UnescapeBreaks(F(p, AssistPolicy))),
        Code(reasonCode),
        Text(reasonText),
        Code(""),
        Code(""),
    };
    const Line& l1 = out.tables.sheet1;

    // Sheet (2): one line per row that holds any text.
    int need = 0;
    for (int row = 1; row <= 4; ++row) {
        // The sheet's fields are numbered column by column, four rows each: column 5, row 2 is
        // memo 22.
        auto memo = [&](int column) { return UnescapeBreaks(F(p, Sheet2Memo(4 * column + row))); };
        auto edit = [&](int column) { return F(p, Sheet2Edit(4 * column + row)); };
        bool any = false;
        for (int c = 0; c < 7; ++c)
            any = any || !Trim(memo(c)).empty();
        for (int c = 0; c < 3; ++c)
            any = any || !Trim(edit(c)).empty();
        // The mark is not among the texts tested, so a row with nothing but a mark gives no line.
        if (!any) continue;
        // Only rows that are written are counted: if rows 1 and 3 hold text, they get the numbers
        // 1 and 2.
        ++need;
        const std::string office = memo(5);
        const std::vector<std::size_t> named = OfficesNamedIn(office, src.offices);
        std::string officeCode;
        // The code is filled in only when exactly one office is named. With none or several the
        // choice would be arbitrary, so it stays empty.
        if (named.size() == 1) officeCode = src.offices[named[0]].officeNo;
        const std::string& mark = F(p, Sheet2Mark(19 + row - 1));
        // A circle gives Y and a blank N. Any other mark also gives N, but the problem below then
        // stops the export.
        std::string covered = Trim(mark) == kCircle ? "Y" : "N";
        if (!Trim(mark).empty() && Trim(mark) != kCircle)
            cv.Problem(s2, "保険対象区分", "「○」か空でなければなりません。", mark);
        // The 22 cells follow kSheet2Names, so the memos and edits are taken out of their own
        // numbering: memo 3 comes after edit 1, and edit 2 near the end.
        out.tables.sheet2.push_back({
            version,        Code(insurer),    Code(insured),
            Code(planDate), Code(planDate),   Code(std::to_string(need)),
            Text(memo(0)),  Code("1"),        Text(memo(1)),
            Text(memo(2)),  Text(edit(0)),    Text(edit(1)),
            Code("1"),      Text(memo(3)),    Code(covered),
            Text(memo(4)),  Code(officeCode), Text(office),
            Text(memo(6)),  Text(edit(2)),    Code(""),
            Code(""),
        });
    }

    // Weekly schedule.
    auto weeklyLine = [&](std::string service, std::string day, std::string from, std::string to,
                          std::string activity, std::string aFrom, std::string other) {
        // Every weekly line has all 13 columns, but a caller fills just one group: a service with
        // day and times, an activity with its start, or the other services. An activity has no end
        // time, so that column is always empty.
        return Line{version,
                    Code(insurer),
                    Code(insured),
                    Code(planDate),
                    Code(planDate),
                    Text(std::move(service)),
                    Code(std::move(day)),
                    Code(std::move(from)),
                    Code(std::move(to)),
                    Text(std::move(activity)),
                    Code(std::move(aFrom)),
                    Code(""),
                    Text(std::move(other))};
    };
    for (const WeeklyService& s : WeeklyServices(p))
        out.tables.weekly.push_back(weeklyLine(s.text, std::to_string(s.weekday),
                                               FormatTime(s.startMinute), FormatTime(s.endMinute),
                                               "", "", ""));
    for (int n = 1; n <= 24; ++n) {
        const std::string& activity = F(p, Daily(n));
        if (Trim(activity).empty()) continue;
        // Activities use the same grid as the services: n = 1 gives 0400 and n = 21 gives 0000.
        // The remainder is taken before multiplying by 60.
        out.tables.weekly.push_back(
            weeklyLine("", "", "", "", activity, FormatTime((n + 3) % 24 * 60), ""));
    }
    if (!Trim(F(p, OtherServices)).empty())
        out.tables.weekly.push_back(
            weeklyLine("", "", "", "", "", "", UnescapeBreaks(F(p, OtherServices))));

    // The files are written even when empty: a send needs all four.
    if (out.tables.sheet2.empty())
        cv.Note(s2, "全体", "文字のある行がないため、空のファイルになります。");
    if (out.tables.weekly.empty())
        cv.Note(s3, "全体", "サービスも活動もないため、空のファイルになります。");

    // Supplementary data of the client.
    std::string sex;
    // Without a client this is the empty word of noClient. It then gets no note, because the
    // missing client is already a problem.
    const std::string& sexWord = client.sex;
    if (sexWord == kMale)
        sex = "1";
    else if (sexWord == kFemale)
        sex = "2";
    else if (src.client)
        cv.Note(sh, "利用者性別", "不明のため空で出力します。");
    Line& sup = out.tables.supplement;
    // Cells shared with sheet (1) are copied from there instead of being converted again, which
    // would report the same finding twice.
    sup = {version,
           Code(insurer),
           Code(insured),
           Code(planDate),
           Text(src.client ? cv.Optional(sh, "利用者氏名フリガナ", client.kana) : std::string()),
           Text(F(p, ClientName)),
           Code(sex),
           Code(cv.Date(sh, "利用者生年月日", F(p, BirthDate), false)),
           l1[4],
           l1[5],
           Text(""),
           Code(src.client ? cv.OptionalFormed(sh, "利用者電話番号", client.phone, IsPhoneNumber)
                           : std::string()),
           l1[17],
           l1[18],
           l1[19],
           l1[16],
           Code(""),
           l1[20]};
    // The 18 cells above are filled up with empty bare cells to 62, so that the last value lands
    // in column 63.
    sup.resize(62, Code(""));
    sup.push_back(Code("000000"));

    // The characters are checked once all lines are complete. A foreign character in the address
    // is reported for both sheet (1) and the supplement, since the cell stands in both.
    CheckCharacters(l1, s1, kSheet1Names, std::size(kSheet1Names), out);
    for (const Line& l : out.tables.sheet2)
        CheckCharacters(l, s2, kSheet2Names, std::size(kSheet2Names), out);
    for (const Line& l : out.tables.weekly)
        CheckCharacters(l, s3, kWeeklyNames, std::size(kWeeklyNames), out);
    // Its first columns repeat sheet (1); the rest are named by the sheet.
    CheckCharacters(sup, sh, kSupplementNames, std::size(kSupplementNames), out);
    return out;
}

// Every line ends in CR LF, the last one too; no lines give an empty string.
std::string FormatLines(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& line : lines) {
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c > 0) out += ',';
            const Cell& cell = line[c];
            // A bare value is copied as it stands, so it must not hold a comma, a quote or a line
            // break.
            if (!cell.text) {
                out += cell.value;
                continue;
            }
            out += '"';
            // Line breaks in a text are copied too and stay inside its quotes, so one record may
            // run over several lines of the file.
            for (char ch : cell.value) {
                // A quote byte is never the second byte of a double-byte
                // character, so doubling runs on bytes.
                if (ch == '"') out += '"';
                out += ch;
            }
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

FileSet FileNames(const std::string& senderNo, const std::string& receiverNo,
                  const std::string& receiverKind, const std::string& stamp) {
    // All four names share this ending, which ties the files of one receiver and one export
    // together.
    const std::string tail =
        senderNo + "_" + kSenderKind + "_" + receiverNo + "_" + receiverKind + "_" + stamp + ".CSV";
    // ExportPlan pairs names and contents by position: supplement, sheet (1), sheet (2), weekly
    // schedule. The order here must stay the same as there.
    return {{"UPHOSOKU_000000_" + tail, "UP1KYO_" + tail, "UP2KYO_" + tail, "UP3KYO_" + tail}};
}

Outcome ExportPlan(const Source& src, const std::vector<std::size_t>& receivers,
                   const std::string& folder, const std::string& stamp) {
    Built built = BuildTables(src);
    Outcome result;
    // Only the findings are moved out; the tables stay in built for the formatting below.
    result.notes = std::move(built.notes);
    result.problems = std::move(built.problems);
    if (receivers.empty())
        result.problems.push_back({"送付先", "事業所", "送付先の事業所が選ばれていません。", {}});
    for (std::size_t i : receivers) {
        // at() throws for a position outside the list, so the plain index in the writing loop is
        // known to be in range.
        const OfficeRecord& o = src.offices.at(i);
        const std::string msg = o.Check();
        if (!msg.empty()) result.problems.push_back({"事業所マスター", "事業所", msg, o.name});
    }
    // A bad stamp is the caller's error and not a finding about the plan, so it throws, even when
    // problems have been found as well.
    if (stamp.size() != 14 || !IsDigits(stamp, 14))
        throw CoreError("時刻の印が正しくありません: " + stamp);
    // Up to here nothing has been written, so a return with problems leaves no files behind.
    if (!result.problems.empty()) return result;

    // Column 12 is the author's office number. It has passed the check for ten digits, or the
    // function would have returned above.
    const std::string sender = built.tables.sheet1[12].value;
    // The contents are the same for every receiver and are formatted once; only the file names
    // differ.
    const std::string supplement = FormatLines({built.tables.supplement});
    const std::string sheet1 = FormatLines({built.tables.sheet1});
    const std::string sheet2 = FormatLines(built.tables.sheet2);
    const std::string weekly = FormatLines(built.tables.weekly);
    for (std::size_t i : receivers) {
        const OfficeRecord& o = src.offices[i];
        const FileSet names = FileNames(sender, o.officeNo, ServiceKindCode(o.kind), stamp);
        // The four files of one receiver go out in one call. The grouping does not span receivers:
        // if a later call throws, the files of earlier receivers have already been handed over.
        WriteNewFilesTogether(folder, {{names.names[0], supplement},
                                       {names.names[1], sheet1},
                                       {names.names[2], sheet2},
                                       {names.names[3], weekly}});
        // Names are listed only after the call for their receiver has returned.
        for (const std::string& n : names.names)
            result.written.push_back(n);
    }
    return result;
}

} // namespace homeplan::exchange
