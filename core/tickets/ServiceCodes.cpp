// The service code master and the insurers' code lists.
#include "core/tickets/ServiceCodes.h"

#include "core/exchange/CareplanImport.h"
#include "core/masters/MasterLine.h"
#include "core/masters/MasterLineMerge.h"
#include "core/platform/CoreError.h"

#include <map>
#include <tuple>

namespace homeplan {

// Keeps the service code master: parses and checks its fields, finds the row of a code in force in
// a month, reads an insurer's CSV list and merges it into the master file. A list passes through
// ReadInsurerCodeCsv, which turns rows into checked records or throws, then through ImportCodes,
// which plans the merge on a snapshot of the file and writes it. The table here ties members to
// captions, and Parse and Line of the record are used to go between records and master lines.
// Months stay six-character texts throughout, so plain text comparison orders them by time.
const std::array<MasterField<ServiceCodeRecord>, 10>& ServiceCodeRecord::Fields() {
    static const std::array<MasterField<ServiceCodeRecord>, 10> fields = {{
        {&ServiceCodeRecord::code, "サービスコード"},
        {&ServiceCodeRecord::name, "サービス内容略称"},
        {&ServiceCodeRecord::units, "単位数"},
        {&ServiceCodeRecord::countUnit, "算定単位"},
        {&ServiceCodeRecord::limited, "限度額管理対象"},
        {&ServiceCodeRecord::from, "適用開始年月"},
        {&ServiceCodeRecord::until, "適用終了年月"},
        {&ServiceCodeRecord::maxCount, "制限日数回数"},
        {&ServiceCodeRecord::unitPrice, "単位数単価"},
        {&ServiceCodeRecord::note, "備考"},
    }};
    return fields;
}

namespace {

// Takes digits and capital ASCII letters in exactly n characters; lower-case and full-width
// letters fail, so codes can be compared byte by byte.
bool IsCodePart(std::string_view s, std::size_t n) {
    if (s.size() != n) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

bool IsMonth(std::string_view s) {
    // The open end passes before the month test, which would refuse it because 99 is no month.
    if (s == "999999") return true;
    if (!IsDigits(s, 6)) return false;
    const int month = (s[4] - '0') * 10 + (s[5] - '0');
    return month >= 1 && month <= 12;
}

bool IsCount(std::string_view s) {
    // The cap of four digits keeps a later std::stoi of such a text well within int.
    if (s.empty() || s.size() > 4) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "10.00", "10.7", "10": a yen amount with at most two decimals.
bool IsPrice(std::string_view s) {
    // Without a dot, find gives npos and the whole text becomes the yen part. "10.7" splits into
    // "10" and "7"; "10." and ".5" fail because one side is empty.
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    if (whole.empty() || !IsCount(whole)) return false;
    if (dot == std::string_view::npos) return true;
    const std::string_view frac = s.substr(dot + 1);
    return !frac.empty() && frac.size() <= 2 && IsCount(frac);
}

} // namespace

// Sets one of the two members and leaves the other at its default, so percent() tells the kinds
// apart. A percentage of zero still counts as a percentage, since its hundredths are 0 and not -1.
std::optional<CodeUnits> ParseCodeUnits(std::string_view text) {
    CodeUnits u;
    if (!text.empty() && text.back() == '%') {
        text.remove_suffix(1);
        const std::size_t dot = text.find('.');
        const std::string_view whole = text.substr(0, dot);
        const std::string_view frac =
            dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
        if (whole.empty() || whole.size() > 3 || !IsCount(whole)) return std::nullopt;
        if (dot != std::string_view::npos && (frac.empty() || frac.size() > 2 || !IsCount(frac)))
            return std::nullopt;
        // Hundredths keep the percentage exact without floating point. "13.7%" gives 13 × 100 + 7
        // × 10 = 1370, and "13.75%" gives 1300 + 75 = 1375; a single decimal stands for tenths,
        // hence the factor 10.
        int hundredths = std::stoi(std::string(whole)) * 100;
        if (!frac.empty()) hundredths += std::stoi(std::string(frac)) * (frac.size() == 1 ? 10 : 1);
        u.percentHundredths = hundredths;
        return u;
    }
    if (text.empty() || text.size() > 6) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    u.units = std::stoi(std::string(text));
    return u;
}

// Tests the fields in order and returns at the first misfit. The note is not tested.
std::string ServiceCodeRecord::Check() const {
    if (!IsCodePart(code, 6))
        return "「サービスコード」は半角の英数字6文字（種類2文字と項目4文字）で入力してください。";
    if (name.empty()) return "「サービス内容略称」を入力してください。";
    if (!ParseCodeUnits(units))
        return "「単位数」は半角数字（または 13.7% のような割合）で入力してください。";
    if (!countUnit.empty() && countUnit != "01" && countUnit != "02" && countUnit != "03")
        return "「算定単位」は 01（回）、02（日）、03（月）のどれかにしてください。";
    if (limited != "1" && limited != "0")
        return "「限度額管理対象」は 1（対象）か 0（対象外）にしてください。";
    if (!IsMonth(from)) return "「適用開始年月」は YYYYMM の形で入力してください。";
    if (!IsMonth(until))
        return "「適用終了年月」は YYYYMM（終わりがなければ 999999）で入力してください。";
    // Both texts have passed IsMonth by now, so they are six digits each and text order is time
    // order; 999999 sorts after every real month.
    if (until < from) return "「適用終了年月」が「適用開始年月」より前です。";
    if (!maxCount.empty() && !IsCount(maxCount))
        return "「制限日数回数」は半角数字で入力するか、空にしてください。";
    if (!unitPrice.empty() && !IsPrice(unitPrice))
        return "「単位数単価」は 10.00 のように入力するか、空にしてください。";
    return {};
}

// Both ends are included: a code from 202404 until 202703 applies in 202404 and in 202703. The
// argument must be six digits too, or the text comparison means nothing.
bool ServiceCodeRecord::AppliesIn(std::string_view yyyymm) const {
    return from <= yyyymm && yyyymm <= until;
}

// Rows are parsed but not put through Check, so users of the result have to cope with fields that
// don't parse.
std::vector<ServiceCodeRecord> ReadServiceCodeFile(const std::string& path) {
    std::vector<ServiceCodeRecord> codes;
    for (const std::string& line : ReadMasterFile(path))
        if (!line.empty()) codes.push_back(ServiceCodeRecord::Parse(line));
    return codes;
}

// Returns the first row in file order that applies, even if a later one applies too. The pointer
// leads into `codes` and is good only while that vector is left unchanged.
const ServiceCodeRecord* FindCode(const std::vector<ServiceCodeRecord>& codes,
                                  std::string_view code, std::string_view yyyymm, bool any) {
    const ServiceCodeRecord* last = nullptr;
    for (const ServiceCodeRecord& c : codes) {
        if (c.code != code) continue;
        if (c.AppliesIn(yyyymm)) return &c;
        last = &c;
    }
    return any ? last : nullptr;
}

// ---- the insurers' layout ----

namespace {

// The columns of the insurers' lists, in order.
constexpr const char* kInsurerColumns[19] = {"保険者番号",
                                             "サービス種類コード",
                                             "サービス項目コード",
                                             "適用開始年月",
                                             "適用終了年月",
                                             "サービス名称",
                                             "単位数",
                                             "算定単位",
                                             "制限日数回数",
                                             "算定回数制限期間",
                                             "限度額管理対象区分",
                                             "単位数単価",
                                             "給付率",
                                             "利用者負担額",
                                             "事業対象者実施区分",
                                             "支援1受給者実施区分",
                                             "支援2受給者実施区分",
                                             "国保連委託区分",
                                             "作成日"};

} // namespace

std::vector<ServiceCodeRecord> ReadInsurerCodeCsv(std::string_view bytes,
                                                  const std::string& fileName) {
    const exchange::CsvFile csv = exchange::ReadCsv(bytes, fileName, 19, true);
    // One malformed row rejects the whole list, so a partly read file never reaches the import.
    if (!csv.issues.empty()) throw CoreError(csv.issues.front().where());
    // A first line that is no code is the header only when it names the
    // first column.
    const std::string_view first = bytes.substr(!bytes.empty() && bytes[0] == '"' ? 1 : 0);
    if (csv.header &&
        first.substr(0, 10) != "\x95\xDB\x8C\xAF\x8E\xD2\x94\xD4\x8D\x86") // 保険者番号
        throw CoreError(fileName + " 1 行目（" + kInsurerColumns[0] +
                        "）: 保険者番号（6桁の数字）でも見出しでもありません。");
    std::vector<ServiceCodeRecord> out;
    for (const exchange::CsvRow& row : csv.rows) {
        // Throws and never returns, so the code after each call may rely on the value having
        // passed. Columns are counted from 0, as row.at counts them.
        auto fail = [&](int column, const std::string& why, std::string_view value) {
            throw CoreError(fileName + " " + std::to_string(row.line) + " 行目（" +
                                kInsurerColumns[column] + "）: " + why,
                            std::string(value));
        };
        if (!IsDigits(row.at(0), 6)) fail(0, "保険者番号は6桁の数字です。", row.at(0));
        const std::string_view kind = row.at(1), item = row.at(2);
        if (!IsCodePart(kind, 2)) fail(1, "サービス種類コードは英数字2文字です。", kind);
        if (!IsCodePart(item, 4)) fail(2, "サービス項目コードは英数字4文字です。", item);
        ServiceCodeRecord r;
        r.code = std::string(kind) + std::string(item);
        r.from = std::string(row.at(3));
        r.until = std::string(row.at(4));
        if (!IsMonth(r.from)) fail(3, "年月は YYYYMM の6桁です。", r.from);
        if (!IsMonth(r.until))
            fail(4, "年月は YYYYMM の6桁（終わりがなければ 999999）です。", r.until);
        r.name = std::string(row.at(5));
        if (r.name.empty()) fail(5, "名称が空です。", r.name);
        // A quoted CSV value may hold these characters, but a code takes one line of the master.
        // Searching bytes is sound in code page 932, where the second byte of a character is never
        // a comma, CR or LF.
        if (r.name.find_first_of(",\r\n") != std::string::npos)
            fail(5, "名称にコンマか改行があります。", r.name);
        r.units = std::string(row.at(6));
        if (!ParseCodeUnits(r.units)) fail(6, "単位数は半角数字です。", r.units);
        r.countUnit = std::string(row.at(7));
        if (!r.countUnit.empty() && r.countUnit != "01" && r.countUnit != "02" &&
            r.countUnit != "03")
            fail(7, "算定単位は 01、02、03 のどれかです。", r.countUnit);
        r.maxCount = std::string(row.at(8));
        if (!r.maxCount.empty() && !IsCount(r.maxCount))
            fail(8, "制限日数回数は半角数字です。", r.maxCount);
        // Ordinary rows carry a class (3); rows outside the limit (the
        // percentage additions) leave it empty.
        r.limited = row.at(10).empty() ? "0" : "1";
        r.unitPrice = std::string(row.at(11));
        if (!r.unitPrice.empty() && !IsPrice(r.unitPrice))
            fail(11, "単位数単価は 10.00 のような数です。", r.unitPrice);
        // Catches what the single columns can't show, such as an end month before the first month.
        if (const std::string why = r.Check(); !why.empty()) fail(5, why, r.name);
        out.push_back(std::move(r));
    }
    // A file with a header and no rows ends here too, so the caller never gets an empty list.
    if (out.empty())
        throw CoreError(fileName +
                        ": サービスコードの行がありません（19 列の形のファイルではありません）。");
    return out;
}

CodeImportPlan PlanCodeImport(const std::vector<std::string>& current,
                              const std::vector<ServiceCodeRecord>& incoming) {
    CodeImportPlan plan;
    plan.lines = current;
    // Maps code and first month to a position in plan.lines. Positions are kept rather than
    // references, since appending may move the strings. If the master holds a key twice, the later
    // line is the one compared and replaced.
    std::map<std::pair<std::string, std::string>, std::size_t> at;
    for (std::size_t i = 0; i < plan.lines.size(); ++i) {
        const ServiceCodeRecord r = ServiceCodeRecord::Parse(plan.lines[i]);
        at[{r.code, r.from}] = i;
    }
    for (const ServiceCodeRecord& r : incoming) {
        // Rows are compared as written lines, so any field that differs in the text, the note
        // included, makes the row changed.
        const std::string line = r.Line();
        const auto it = at.find({r.code, r.from});
        if (it == at.end()) {
            // The new row is entered in the index as well, so a repeat of its key in the same list
            // meets this line and isn't appended again.
            at[{r.code, r.from}] = plan.lines.size();
            plan.lines.push_back(line);
            plan.added.push_back(r);
        } else if (plan.lines[it->second] != line) {
            // The old line has to be parsed before the next statement overwrites it.
            plan.changed.emplace_back(ServiceCodeRecord::Parse(plan.lines[it->second]), r);
            plan.lines[it->second] = line;
        }
    }
    // Master lines the list doesn't mention count as unchanged: 100 lines with 2 added and 3
    // changed give 102 - 2 - 3 = 97.
    plan.unchanged = plan.lines.size() - plan.added.size() - plan.changed.size();
    return plan;
}

CodeImportPlan ImportCodes(const std::string& path, const std::vector<ServiceCodeRecord>& incoming,
                           const MasterSnapshot* shown) {
    // Starting from the snapshot the user was shown makes the first write fail if the file has
    // changed since, instead of overwriting the other PC's work.
    MasterSnapshot read = shown ? *shown : ReadMasterSnapshot(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        CodeImportPlan plan = PlanCodeImport(read.lines, incoming);
        MasterSnapshot now;
        // On refusal `now` holds the file as it stands, and the next round plans on that. The plan
        // returned is the one written, which may differ from the one shown.
        if (WriteMasterIfUnchanged(path, read, plan.lines, now)) return plan;
        read = std::move(now);
    }
    throw CoreError(path + ": ほかの端末が書き込み続けているため、取り込めませんでした。");
}

} // namespace homeplan
