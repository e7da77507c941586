/*
 * Turns a loaded Source into the four tables of an export and gathers the findings met on the way.
 * BuildTables makes the keys first, because the lines of all four tables carry them, then sheet
 * (1), the plan rows, the weekly lines and the supplement, which copies cells out of the finished
 * sheet (1). The converter does not stop at bad data: it records a problem or a note in the shared
 * Built and still hands back a value, so one run reports as much as it can. The finished cells are
 * then checked for foreign characters and for the form of their column.
 */
#include "core/exchange/CareplanCsv.h"

// The four tables of an export built from the plan by meaning (sheet1(),
// sheet2Rows(), weekly()) and the masters, with what is wrong or unknown.
#include "core/exchange/CareplanCsv.h"

#include "core/masters/MasterRecords.h"
#include "core/plan/Sheet2Structure.h"
#include "core/platform/CoreError.h"
#include "core/text/TextHelpers.h"

#include <cstdlib>
#include <functional>

namespace homeplan::exchange {

namespace {

// Spelled as Shift-JIS bytes, so comparing it with a plan cell is byte for byte and does not
// depend on the encoding this source is saved in.
const char* const kCircle = "\x81\x9B"; // ○
// 課題ＮＯ, 援助目標ＮＯ and 援助内容ＮＯ each have two digits.
constexpr int kMaxSheet2Number = 99;
const char* const kMale = "\x92\x6A";   // 男
const char* const kFemale = "\x8F\x97"; // 女

// The false flag marks a value written without quotes; CheckForms tests just these cells, so a
// column that needs a form has to be built with Code.
Cell Code(std::string v) {
    return {std::move(v), false};
}
// The true flag marks quoted text, which may hold commas or line breaks and is therefore passed
// over by CheckForms.
Cell Text(std::string v) {
    return {std::move(v), true};
}

// Collects the findings of one conversion.
class Converter {
  public:
    // Keeps a reference, so the Built must outlive the converter. Findings land there in the order
    // of the calls.
    explicit Converter(Built& out) : out_(out) {}

    // One entry here is enough to make ExportPlan return before it touches the folder; the value
    // is carried along so that the message can show what was found.
    void Problem(const char* sheet, const char* field, std::string message,
                 std::string value = {}) {
        out_.problems.push_back({sheet, field, std::move(message), std::move(value)});
    }
    // A note informs the user but does not hold the export back.
    void Note(const char* sheet, const char* field, std::string message) {
        out_.notes.push_back({sheet, field, std::move(message), {}});
    }

    // A required value: present, else a problem.
    std::string Required(const char* sheet, const char* field, const std::string& v) {
        // The value is returned unchanged even when it is blank; the recorded problem is what
        // keeps it from being written.
        if (TrimBlanks(v).empty()) Problem(sheet, field, "値がありません。");
        return v;
    }
    std::string Optional(const char* sheet, const char* field, const std::string& v) {
        if (TrimBlanks(v).empty()) Note(sheet, field, "不明のため空で出力します。");
        return v;
    }
    // An optional value of a master that is written bare: it must have its
    // form (a hand-edited file may hold anything).
    std::string OptionalFormed(const char* sheet, const char* field, const std::string& v,
                               bool (*formed)(std::string_view)) {
        // The form is tested on the untrimmed value, as that is what would go into the file. A bad
        // value is reported here and replaced by an empty one, which passes every column form, so
        // CheckColumnForms does not report it again.
        if (!TrimBlanks(v).empty() && !formed(v)) {
            Problem(sheet, field, "形が正しくありません。", v);
            return {};
        }
        return Optional(sheet, field, v);
    }
    // An era date of the plan as YYYYMMDD.
    std::string Date(const char* sheet, const char* field, const std::string& v, bool required) {
        if (TrimBlanks(v).empty()) {
            // A missing date is a problem only where the caller requires it, as for the plan date;
            // a missing certification date is just a note.
            if (required)
                Problem(sheet, field, "日付がありません。");
            else
                Note(sheet, field, "不明のため空で出力します。");
            return {};
        }
        if (auto d = EraToCompact(v)) return *d;
        // A date that is filled in but cannot be read is a problem even for an optional field,
        // since sending it as empty would hide a typing mistake.
        Problem(sheet, field, "元号の日付として読めません。", v);
        return {};
    }
    std::string Digits(const char* sheet, const char* field, const std::string& v,
                       std::size_t count, const char* where) {
        // Gets its own message because the cure differs: the number has to be entered in the
        // master that `where` names, not corrected.
        if (v.empty()) {
            Problem(sheet, field, std::string(where) + "にありません。");
            return {};
        }
        if (!IsDigits(v, count))
            Problem(sheet, field, "半角数字" + std::to_string(count) + "桁ではありません。", v);
        // A number of the wrong length is still returned, so the table can be built to its end;
        // the problem recorded above holds the export back.
        return v;
    }
    // A coded word: empty is a note, an unknown word a problem.
    std::string Coded(const char* sheet, const char* field, const std::string& v,
                      std::optional<std::string> (*convert)(std::string_view)) {
        if (TrimBlanks(v).empty()) {
            Note(sheet, field, "不明のため空で出力します。");
            return {};
        }
        // The conversion function answers with no value for a word it does not know. The empty
        // string returned below then stands in the cell, and the problem carries the original
        // word.
        if (auto c = convert(v)) return *c;
        Problem(sheet, field, "コードに変換できない値です。", v);
        return {};
    }

  private:
    Built& out_;
};

void CheckCharacters(const Line& line, const char* sheet, const char* const* names,
                     std::size_t nameCount, Built& out) {
    // `line` usually refers into out.tables while findings are added to out.problems. These are
    // separate vectors, so growing one leaves the reference to the other valid.
    for (std::size_t c = 0; c < line.size(); ++c) {
        // The result describes the bytes of the first character that does not fit and is empty
        // when there is none. A cell with several such characters therefore gives one finding at a
        // time.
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
// Indexed by column, so the order must follow the cells of Sheet2Line and the entries of
// kSheet2Forms; a column added in one place has to be added in all three.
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
// The two time captions occur twice: columns 7 and 8 (counted from 0) belong to the service,
// columns 10 and 11 to the daily activity.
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
// Names just the 18 leading columns. For later ones CheckCharacters and CheckForms fall back to
// the name of the sheet, and ColumnName gives a number.
const char* const kSupplementNames[] = {"CSVバージョン",
                                        "保険者番号",
                                        "被保険者番号",
                                        "居宅サービス計画作成（変更）日",
                                        "利用者氏名フリガナ",
                                        "利用者氏名",
                                        "利用者性別",
                                        "利用者生年月日",
                                        "利用者郵便番号",
                                        "利用者住所１",
                                        "利用者住所２",
                                        "利用者電話番号",
                                        "認定日",
                                        "限度額適用開始年月日",
                                        "限度額適用終了年月日",
                                        "認定状況区分",
                                        "要介護状態変更日",
                                        "要介護状態区分"};

const char* const kSheet1 = "第1表";
const char* const kSheet2 = "第2表";
const char* const kWeekly = "第3表";
const char* const kSupplement = "利用者補足情報";

// What every line begins with: the client's numbers and the plan date, and
// the master lines they come from (empty records when missing).
struct Keys {
    // Both records are borrowed, either from the Source or from the static empty records of
    // BuildKeys, so a Keys must not be used after its Source is gone.
    const ClientRecord& client;
    const AuthorRecord& author;
    std::string insurer, insured, planDate;
};

Keys BuildKeys(const Source& src, const Sheet1Values& plan, Converter& cv) {
    // Static, because the returned Keys may refer to them after this function has ended. With an
    // empty record in place the later code can read k.client and k.author without testing for a
    // missing master line.
    static const ClientRecord noClient;
    static const AuthorRecord noAuthor;
    // A blank name and a name that the master lacks are told apart, since the first is mended in
    // the plan and the second in the master.
    if (TrimBlanks(plan.clientName).empty())
        cv.Problem(kSheet1, "利用者氏名", "計画に利用者がありません。");
    else if (!src.client)
        cv.Problem(kSheet1, "利用者氏名", "利用者マスター（Riyou.txt）にこの利用者がありません。",
                   plan.clientName);
    if (TrimBlanks(plan.authorName).empty())
        cv.Problem(kSheet1, "居宅サービス計画作成者氏名", "値がありません。");
    else if (!src.author)
        cv.Problem(kSheet1, "居宅サービス計画作成者氏名",
                   "作成者マスター（Jisya.txt）にこの作成者がありません。", plan.authorName);
    Keys k{src.client ? *src.client : noClient, src.author ? *src.author : noAuthor, {}, {}, {}};
    const char* const clientMaster = "利用者マスター（Riyou.txt）";
    // Without a client the two numbers stay empty and are not checked; the missing client is
    // already a problem, and two more about its numbers would only repeat it.
    if (src.client) {
        k.insurer = cv.Digits(kSheet1, "保険者番号", k.client.insurerNo, 6, clientMaster);
        k.insured = cv.Digits(kSheet1, "被保険者番号", k.client.insuredNo, 10, clientMaster);
    }
    // Converted once and reused by the lines of all four tables, so an unreadable plan date gives
    // one conversion problem instead of one for each line.
    k.planDate = cv.Date(kSheet1, "居宅サービス計画作成（変更）日", plan.planDate, true);
    return k;
}

Line BuildSheet1(const Source& src, const Sheet1Values& p, const Keys& k, Converter& cv) {
    // This number is also the sender in the file names: ExportPlan reads it back from cell 12 of
    // the finished line, so its position here matters beyond this table.
    const std::string officeNo = src.author
                                     ? cv.Digits(kSheet1, "介護支援事業者コード", k.author.officeNo,
                                                 10, "作成者マスター（Jisya.txt）の事業所番号")
                                     : std::string();
    if (!src.author)
        cv.Problem(kSheet1, "介護支援事業者コード", "作成者が決まらないため求められません。");
    // The reason comes back as a code and a free text, which fill two neighbouring columns. No
    // code is only a note, so the export can go ahead.
    const auto [reasonCode, reasonText] = SupportReasonCode(p.supportReason);
    if (reasonCode.empty())
        cv.Note(kSheet1, "生活援助中心型の算定理由", "不明のため空で出力します。");
    // The position of a cell is its column. BuildSupplement takes cells 4, 5 and 16 to 20 by index
    // and ExportPlan takes cell 12, so inserting a cell shifts those too. A braced list is
    // evaluated from left to right, which puts the findings in column order.
    return {
        Code(kCsvVersion),
        Code(k.insurer),
        Code(k.insured),
        Code(k.planDate),
        Code(src.client
                 ? cv.OptionalFormed(kSheet1, "利用者郵便番号", k.client.postalCode, IsPostalCode)
                 : std::string()),
        Text(p.address),
        Text(""),
        Text(p.authorName),
        Text(cv.Required(kSheet1, "介護支援事業者名", p.officeName)),
        Code(src.author ? cv.OptionalFormed(kSheet1, "介護支援事業者郵便番号", k.author.postalCode,
                                            IsPostalCode)
                        : std::string()),
        Text(p.officeAddress),
        Text(""),
        Code(officeNo),
        Code(k.planDate),
        Code(cv.Date(kSheet1, "初回居宅サービス計画作成日", p.firstPlanDate, true)),
        Code(cv.Coded(kSheet1, "計画書区分", p.useReason, PlanKindCode)),
        Code(cv.Coded(kSheet1, "認定状況区分", p.certState, CertStateCode)),
        Code(cv.Date(kSheet1, "認定日", p.certDate, false)),
        Code(cv.Date(kSheet1, "認定有効期間開始日", p.certFrom, false)),
        Code(cv.Date(kSheet1, "認定有効期間終了日", p.certUntil, false)),
        Code(cv.Coded(kSheet1, "要介護状態区分", p.careLevel, CareLevelCode)),
        Text(p.intentions),
        Text(p.boardOpinion),
        Text(p.assistPolicy),
        Code(reasonCode),
        Text(reasonText),
        Code(""),
        Code(""),
    };
}

Line Sheet2Line(const Source& src, const Sheet2Row& r, const Sheet2Place& at, const Keys& k,
                Converter& cv) {
    // The code is filled in only for exactly one match. If the provider cell names two offices,
    // named.size() is 2 and the code column stays empty, while the text column still carries the
    // whole cell.
    const std::vector<std::size_t> named = OfficesNamedIn(r.provider, src.offices);
    std::string officeCode;
    if (named.size() == 1) {
        // A hand-edited master may hold anything: the number must have its
        // form before it goes bare into the file.
        officeCode = src.offices[named[0]].officeNo;
        // An empty number is let through, as the column may be empty; a number that is present
        // must be ten half-width digits.
        if (!officeCode.empty() && !IsDigits(officeCode, 10)) {
            // The line number is added only if officeLines reaches that far, so a Source filled
            // without line numbers still gets its message.
            const std::string at = named[0] < src.officeLines.size()
                                       ? " " + std::to_string(src.officeLines[named[0]]) + " 行目"
                                       : std::string();
            cv.Problem(kSheet2, "サービス事業者コード",
                       std::string("事業所マスター（Jigyosyo.txt）") + at +
                           "の事業所番号が半角数字10桁ではありません。",
                       officeCode);
            // Cleared once it is reported, so the same number does not fail the D10 form of its
            // column as well.
            officeCode.clear();
        }
    }
    const std::string_view mark = TrimBlanks(r.covered);
    // Blanks around the mark are ignored. Any other mark becomes N in the line below, but the
    // problem recorded here keeps that N from being sent unnoticed.
    if (!mark.empty() && mark != kCircle)
        cv.Problem(kSheet2, "保険対象区分", "「○」か空でなければなりません。", r.covered);
    return {
        Code(kCsvVersion),
        Code(k.insurer),
        Code(k.insured),
        Code(k.planDate),
        Code(k.planDate),
        Code(std::to_string(at.need)),
        Text(r.needs),
        Code(std::to_string(at.goal)),
        Text(r.longGoal),
        Text(r.shortGoal),
        Text(r.longPeriod),
        Text(r.shortPeriod),
        Code(std::to_string(at.service)),
        Text(r.services),
        Code(mark == kCircle ? "Y" : "N"),
        Text(r.kind),
        Code(officeCode),
        Text(r.provider),
        Text(r.frequency),
        Text(r.servicePeriod),
        Code(""),
        Code(""),
    };
}

// One line per row that holds any text, numbered by how the rows hang
// together (Sheet2Places): a row whose need is empty is a further goal or
// service of the need above, and so on. A value a continued cell repeats
// on paper is written on its first row only, as the exchange allows.
std::vector<Line> BuildSheet2(const Source& src, const Keys& k, Converter& cv) {
    const std::vector<Sheet2Row> all = src.plan.sheet2Rows();
    // Only rows with text go on to Sheet2Places, so an empty row between two services does not
    // take part in the numbering. sentRow grows in step with it and keeps the plan's own row
    // numbers.
    std::vector<Sheet2Row> sent;
    std::vector<int> sentRow; // the row number of each sent row, for messages
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Sheet2Row& r = all[i];
        // Counted from 1 over all rows, the empty ones included, so that the message points at the
        // row the user sees in the plan.
        const int row = static_cast<int>(i) + 1;
        const bool hasText = Sheet2RowHasText(r);
        // A mark of insurance cover belongs to a service: on a row without
        // one the exchange would send Y for nothing. An empty row is neither
        // sent nor printed with its mark.
        if (hasText && TrimBlanks(r.covered) == kCircle && TrimBlanks(r.services).empty())
            cv.Problem(kSheet2, "保険対象区分",
                       std::to_string(row) +
                           " 行目はサービス内容が空なのに「○」が付いています。"
                           "計画書（２）でその○をダブルクリックして外してください。");
        if (!hasText) continue;
        sent.push_back(r);
        sentRow.push_back(row);
    }
    // Needs the complete list, because the number of a row depends on the rows above it; places[i]
    // belongs to sent[i].
    const std::vector<Sheet2Place> places = Sheet2Places(sent);
    std::vector<Line> out;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const Sheet2Place& at = places[i];
        // The limit has to be tested here because the column forms do not cover it fully: a need
        // number of 100 fits the form N3 but is above 99.
        const struct {
            int value;
            const char* field;
        } numbers[] = {
            {at.need, "課題ＮＯ"}, {at.goal, "援助目標ＮＯ"}, {at.service, "援助内容ＮＯ"}};
        for (const auto& n : numbers)
            if (n.value > kMaxSheet2Number)
                cv.Problem(kSheet2, n.field,
                           std::to_string(sentRow[i]) + " 行目で " +
                               std::to_string(kMaxSheet2Number) + " を超えます。",
                           std::to_string(n.value));
        // The line is built even when a number is too high, so that problems in its other cells
        // are found in the same run.
        out.push_back(Sheet2Line(src, sent[i], at, k, cv));
    }
    return out;
}

// The services of the grid, then the daily activities, then the memo of the
// services that are not weekly.
std::vector<Line> BuildWeekly(const WeeklyValues& w, const Keys& k) {
    // Fills all 13 columns whichever kind of line is wanted, leaving the unused ones empty. The
    // end time of an activity has no parameter: its cell is always empty, matching the form "-" in
    // kWeeklyForms.
    auto line = [&](std::string service, std::string day, std::string from, std::string to,
                    std::string activity, std::string activityFrom, std::string other) {
        return Line{Code(kCsvVersion),
                    Code(k.insurer),
                    Code(k.insured),
                    Code(k.planDate),
                    Code(k.planDate),
                    Text(std::move(service)),
                    Code(std::move(day)),
                    Code(std::move(from)),
                    Code(std::move(to)),
                    Text(std::move(activity)),
                    Code(std::move(activityFrom)),
                    Code(""),
                    Text(std::move(other))};
    };
    std::vector<Line> out;
    // Weekdays run from 1 for Monday to 7. A service from minute 570 to 630 on a Tuesday gives day
    // 2, 0930 and 1030.
    for (const WeeklyService& s : WeeklyServices(w))
        out.push_back(line(s.text, std::to_string(s.weekday), FormatTime(s.startMinute),
                           FormatTime(s.endMinute), "", "", ""));
    for (int n = 1; n <= 24; ++n) {
        // Rows count from 1 and the array from 0. The activity's time is the full hour of its row.
        const std::string& activity = w.daily[static_cast<std::size_t>(n - 1)];
        if (!TrimBlanks(activity).empty())
            out.push_back(line("", "", "", "", activity, FormatTime(WeeklyRowHour(n) * 60), ""));
    }
    // The memo takes one line of its own at the end, with no day and no times.
    if (!TrimBlanks(w.otherServices).empty())
        out.push_back(line("", "", "", "", "", "", w.otherServices));
    return out;
}

// The client's supplementary data; its first columns repeat sheet (1).
Line BuildSupplement(const Source& src, const Sheet1Values& p, const Line& sheet1, const Keys& k,
                     Converter& cv) {
    // The words are compared byte for byte, without trimming. Anything else leaves the column
    // empty with a note, unless the client is missing, which BuildKeys has already reported.
    std::string sex;
    if (k.client.sex == kMale)
        sex = "1";
    else if (k.client.sex == kFemale)
        sex = "2";
    else if (src.client)
        cv.Note(kSupplement, "利用者性別", "不明のため空で出力します。");
    // Cells that sheet (1) also has are copied from its finished line instead of being converted
    // again; a second conversion would record each finding twice and could let the two files drift
    // apart.
    Line sup = {
        Code(kCsvVersion),
        Code(k.insurer),
        Code(k.insured),
        Code(k.planDate),
        Text(src.client ? cv.Optional(kSupplement, "利用者氏名フリガナ", k.client.kana)
                        : std::string()),
        Text(p.clientName),
        Code(sex),
        Code(cv.Date(kSupplement, "利用者生年月日", p.birthDate, false)),
        sheet1[4], // postal code
        sheet1[5], // address
        Text(""),
        Code(src.client
                 ? cv.OptionalFormed(kSupplement, "利用者電話番号", k.client.phone, IsPhoneNumber)
                 : std::string()),
        sheet1[17], // certification date
        sheet1[18], // valid from
        sheet1[19], // valid to
        sheet1[16], // certification state
        Code(""),
        sheet1[20], // care-need level
    };
    // The list above has 18 cells, so this adds the empty bare cells 18 to 61. The value pushed
    // next then lands at index 62, where SupplementForm expects six digits; a cell added above
    // changes the padding but not that position.
    sup.resize(62, Code(""));
    sup.push_back(Code("000000"));
    return sup;
}

// The form of each column's bare values, the last defence of the file's
// layout: whatever a master or the plan holds, a value written without
// quotes never carries a comma, a quote or a line break. "D8": exactly 8
// half-width digits; "N": up to 2 digits ("N3": up to 3); "P": a postal
// code; "H": a phone number; "Y": Y or N; "-": always empty; "T": quoted
// text (any value). An empty value passes every form (whether it may be
// empty is checked where the value is taken).
const char* const kSheet1Forms[28] = {"D6", "D6", "D10", "D8", "P",  "T", "T", "T",  "T",  "P",
                                      "T",  "T",  "D10", "D8", "D8", "N", "N", "D8", "D8", "D8",
                                      "N",  "T",  "T",   "T",  "N",  "T", "-", "-"};
// Column 5, the need number, is the only one here with N3; the goal and service numbers at 7 and
// 12 take at most two digits.
const char* const kSheet2Forms[22] = {"D6",  "D6", "D10", "D8", "D8", "N3", "T", "N",
                                      "T",   "T",  "T",   "T",  "N",  "T",  "Y", "T",
                                      "D10", "T",  "T",   "T",  "-",  "-"};
// The D4 columns 7, 8 and 10 hold what FormatTime returns, hours and minutes with two digits each.
const char* const kWeeklyForms[13] = {"D6", "D6", "D10", "D8", "D8", "T", "N",
                                      "D4", "D4", "T",   "D4", "-",  "T"};

bool HasForm(std::string_view v, std::string_view form) {
    // Emptiness is settled before the form is looked at, which is why "-" can simply refuse
    // whatever gets past this line.
    if (v.empty() || form == "T") return true;
    if (form == "-") return false;
    if (form == "P") return IsPostalCode(v);
    if (form == "H") return IsPhoneNumber(v);
    if (form == "Y") return v == "Y" || v == "N";
    // Reads the number behind the letter: "D10" gives 10, while a plain "N" leaves an empty
    // string, which atoi turns into 0 and the lines below into the default of two digits.
    const std::size_t n = static_cast<std::size_t>(std::atoi(std::string(form.substr(1)).c_str()));
    if (form[0] == 'D') return IsDigits(v, n);
    const std::size_t most = n == 0 ? 2 : n;
    // Unlike D, N sets only an upper limit: N3 accepts 7 and 120 but not 1200.
    return v.size() <= most && v.find_first_not_of("0123456789") == std::string_view::npos;
}

// The supplement's form of column c.
std::string_view SupplementForm(std::size_t c) {
    // Must stay in step with the first 18 cells of BuildSupplement.
    static const char* const head[18] = {"D6", "D6", "D10", "D8", "T",  "T",  "N", "D8", "P",
                                         "T",  "T",  "H",   "D8", "D8", "D8", "N", "-",  "N"};
    if (c < 18) return head[c];
    // Columns 18 to 61 have to be empty; an answer is given for every index, so a longer line is
    // checked as well.
    return c == 62 ? "D6" : "-";
}

void CheckForms(const Line& line, const char* sheet, const char* const* names,
                std::size_t nameCount, const std::function<std::string_view(std::size_t)>& form,
                std::vector<Finding>& out) {
    for (std::size_t c = 0; c < line.size(); ++c) {
        // Quoted cells are passed over whatever their form says, so the T entries serve mainly to
        // keep the tables aligned with the columns.
        if (line[c].text || HasForm(line[c].value, form(c))) continue;
        out.push_back({sheet, c < nameCount ? names[c] : sheet,
                       "この項目の形（半角数字の桁数など）に合わない値です。", line[c].value});
    }
}

void CheckAllCharacters(Built& out) {
    CheckCharacters(out.tables.sheet1, kSheet1, kSheet1Names, std::size(kSheet1Names), out);
    // Each row is checked by itself, so the same foreign character in three rows gives three
    // findings.
    for (const Line& l : out.tables.sheet2)
        CheckCharacters(l, kSheet2, kSheet2Names, std::size(kSheet2Names), out);
    for (const Line& l : out.tables.weekly)
        CheckCharacters(l, kWeekly, kWeeklyNames, std::size(kWeeklyNames), out);
    // Its first columns repeat sheet (1); the rest are named by the sheet.
    CheckCharacters(out.tables.supplement, kSupplement, kSupplementNames,
                    std::size(kSupplementNames), out);
}

} // namespace

Built BuildTables(const Source& src) {
    Built out;
    // Writes into `out`, so the builders below add their findings while the tables are being
    // filled.
    Converter cv(out);
    const Sheet1Values sheet1 = src.plan.sheet1();
    // Comes before the builders because they all take the keys. It holds references into src,
    // which the caller keeps alive for the whole call.
    const Keys keys = BuildKeys(src, sheet1, cv);
    out.tables.sheet1 = BuildSheet1(src, sheet1, keys, cv);
    out.tables.sheet2 = BuildSheet2(src, keys, cv);
    out.tables.weekly = BuildWeekly(src.plan.weekly(), keys);
    // The files are written even when empty: a send needs all four.
    if (out.tables.sheet2.empty())
        cv.Note(kSheet2, "全体", "文字のある行がないため、空のファイルになります。");
    if (out.tables.weekly.empty())
        cv.Note(kWeekly, "全体", "サービスも活動もないため、空のファイルになります。");
    // Has to follow sheet (1), whose finished cells it copies.
    out.tables.supplement = BuildSupplement(src, sheet1, out.tables.sheet1, keys, cv);
    // Both checks run on the finished tables, so they also see values that went into a cell
    // without passing through the converter, such as the plan's address.
    CheckAllCharacters(out);
    for (Finding& f : CheckColumnForms(out.tables))
        out.problems.push_back(std::move(f));
    if (src.client) {
        // Differences between plan and master go to checks, not problems: the user should look at
        // them, but ExportPlan does not stop for them.
        try {
            for (const ClientFieldOnPlan& f : ClientFieldsOnPlan(sheet1, *src.client))
                if (f.differs)
                    out.checks.push_back(
                        {kSheet1, f.caption,
                         "計画と利用者マスターで違います（計画 ／ 利用者マスター）",
                         f.plan + " \x81\x5E " + f.master}); // ／
        } catch (const CoreError&) {
            // A master line that does not hold a client's dates: nothing to compare.
        }
    }
    return out;
}

// Works on the tables alone and returns its findings, so it can be applied to tables that
// BuildTables did not make.
std::vector<Finding> CheckColumnForms(const Tables& t) {
    std::vector<Finding> out;
    // Wraps a plain array as the function CheckForms wants. The index is not tested, so a line may
    // have no more cells than its form table has entries: 28, 22 or 13.
    auto of = [](const char* const* forms) {
        return [forms](std::size_t c) { return std::string_view(forms[c]); };
    };
    CheckForms(t.sheet1, kSheet1, kSheet1Names, std::size(kSheet1Names), of(kSheet1Forms), out);
    for (const Line& l : t.sheet2)
        CheckForms(l, kSheet2, kSheet2Names, std::size(kSheet2Names), of(kSheet2Forms), out);
    for (const Line& l : t.weekly)
        CheckForms(l, kWeekly, kWeeklyNames, std::size(kWeeklyNames), of(kWeeklyForms), out);
    CheckForms(t.supplement, kSupplement, kSupplementNames, std::size(kSupplementNames),
               SupplementForm, out);
    return out;
}

// The way back from the code that BuildSupplement writes. Blanks around the code are ignored, and
// anything but 1 or 2 gives no value.
std::optional<std::string> SexWord(std::string_view code) {
    const std::string_view c = TrimBlanks(code);
    if (c == "1") return std::string(kMale);
    if (c == "2") return std::string(kFemale);
    return std::nullopt;
}

std::string ColumnName(int table, std::size_t column) {
    // Columns count from 0 but are shown from 1: column 30 of table 1 has no name and becomes
    // number 31.
    auto pick = [&](const char* const* names, std::size_t count) {
        return column < count ? std::string(names[column]) : std::to_string(column + 1) + " 列目";
    };
    switch (table) {
    case 1:
        return pick(kSheet1Names, std::size(kSheet1Names));
    case 2:
        return pick(kSheet2Names, std::size(kSheet2Names));
    case 3:
        return pick(kWeeklyNames, std::size(kWeeklyNames));
    case 4:
        // Column 62 is filled but lies far beyond the 18 named ones, so its name is given here;
        // column 20 of this table comes out as number 21.
        if (column == 62) return "対象年月";
        return pick(kSupplementNames, std::size(kSupplementNames));
    default:
        return std::to_string(column + 1) + " 列目";
    }
}

} // namespace homeplan::exchange
