/*
 * Turns one client assessment into a stored line and back, and derives from it what a care plan
 * needs. AssessmentRecord::Fields() is the centre: the order of that table is the order of the
 * columns, and checking, item lookup and the quick scan for last assessments find their way
 * through it. Records are read as versions, reduced to the latest ones and ordered by date. Saving
 * checks the record, then appends a copy that points back at the version it replaces. Captions and
 * messages are UTF-8 while stored values and plan texts are code page 932, so the two must not be
 * mixed in one string.
 */
#include "core/records/Assessment.h"

#include "core/masters/MasterRecords.h"
#include "core/plan/Deadlines.h"
#include "core/text/CommaText.h"
#include "core/text/TextHelpers.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace homeplan {

namespace {

// Entry n - 1 belongs to item n, here and in the code page 932 table below, so both must keep the
// same order and agree with the constants in AssessmentItem. The compiler rejects a surplus
// string, but one too few would leave a null pointer at the end.
const char* const kCaptions[kAssessmentItems] = {
    "基本情報（受付、利用者等基本情報）",
    "これまでの生活と現在の状況",
    "利用者の社会保障制度の利用情報",
    "現在利用している支援や社会資源の状況",
    "日常生活自立度（障害）",
    "日常生活自立度（認知症）",
    "主訴・意向",
    "認定情報",
    "今回のアセスメントの理由",
    "健康状態",
    "ＡＤＬ",
    "ＩＡＤＬ",
    "認知機能や判断能力",
    "コミュニケーションにおける理解と表出の状況",
    "生活リズム",
    "排泄の状況",
    "清潔の保持に関する状況",
    "口腔内の状況",
    "食事摂取の状況",
    "社会との関わり",
    "家族等の状況",
    "居住環境",
    "その他留意すべき事項・状況",
};

// The same captions in code page 932: the phrase library's category of
// each item.
const char* const kCaptionsSjis[kAssessmentItems] = {
    "\x8A\xEE\x96\x7B\x8F\xEE\x95\xF1\x81\x69\x8E\xF3\x95\x74\x81\x41\x97\x98\x97\x70"
    "\x8E\xD2\x93\x99\x8A\xEE\x96\x7B\x8F\xEE\x95\xF1\x81\x6A", // 基本情報（受付、利用者等基本情報）
    "\x82\xB1\x82\xEA\x82\xDC\x82\xC5\x82\xCC\x90\xB6\x8A\x88\x82\xC6\x8C\xBB\x8D\xDD"
    "\x82\xCC\x8F\xF3\x8B\xB5", // これまでの生活と現在の状況
    "\x97\x98\x97\x70\x8E\xD2\x82\xCC\x8E\xD0\x89\xEF\x95\xDB\x8F\xE1\x90\xA7\x93\x78"
    "\x82\xCC\x97\x98\x97\x70\x8F\xEE\x95\xF1", // 利用者の社会保障制度の利用情報
    "\x8C\xBB\x8D\xDD\x97\x98\x97\x70\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x8E\x78\x89\x87"
    "\x82\xE2\x8E\xD0\x89\xEF\x8E\x91\x8C\xB9\x82\xCC\x8F\xF3\x8B\xB5", // 現在利用している支援や社会資源の状況
    "\x93\xFA\x8F\xED\x90\xB6\x8A\x88\x8E\xA9\x97\xA7\x93\x78\x81\x69\x8F\xE1\x8A\x51"
    "\x81\x6A", // 日常生活自立度（障害）
    "\x93\xFA\x8F\xED\x90\xB6\x8A\x88\x8E\xA9\x97\xA7\x93\x78\x81\x69\x94\x46\x92\x6D"
    "\x8F\xC7\x81\x6A",                         // 日常生活自立度（認知症）
    "\x8E\xE5\x91\x69\x81\x45\x88\xD3\x8C\xFC", // 主訴・意向
    "\x94\x46\x92\xE8\x8F\xEE\x95\xF1",         // 認定情報
    "\x8D\xA1\x89\xF1\x82\xCC\x83\x41\x83\x5A\x83\x58\x83\x81\x83\x93\x83\x67\x82\xCC"
    "\x97\x9D\x97\x52",                 // 今回のアセスメントの理由
    "\x8C\x92\x8D\x4E\x8F\xF3\x91\xD4", // 健康状態
    "\x82\x60\x82\x63\x82\x6B",         // ＡＤＬ
    "\x82\x68\x82\x60\x82\x63\x82\x6B", // ＩＡＤＬ
    "\x94\x46\x92\x6D\x8B\x40\x94\x5C\x82\xE2\x94\xBB\x92\x66\x94\x5C\x97\xCD", // 認知機能や判断能力
    "\x83\x52\x83\x7E\x83\x85\x83\x6A\x83\x50\x81\x5B\x83\x56\x83\x87\x83\x93\x82\xC9"
    "\x82\xA8\x82\xAF\x82\xE9\x97\x9D\x89\xF0\x82\xC6\x95\x5C\x8F\x6F\x82\xCC\x8F\xF3"
    "\x8B\xB5", // コミュニケーションにおける理解と表出の状況
    "\x90\xB6\x8A\x88\x83\x8A\x83\x59\x83\x80", // 生活リズム
    "\x94\x72\x9F\x95\x82\xCC\x8F\xF3\x8B\xB5", // 排泄の状況
    "\x90\xB4\x8C\x89\x82\xCC\x95\xDB\x8E\x9D\x82\xC9\x8A\xD6\x82\xB7\x82\xE9\x8F\xF3"
    "\x8B\xB5",                                                 // 清潔の保持に関する状況
    "\x8C\xFB\x8D\x6F\x93\xE0\x82\xCC\x8F\xF3\x8B\xB5",         // 口腔内の状況
    "\x90\x48\x8E\x96\x90\xDB\x8E\xE6\x82\xCC\x8F\xF3\x8B\xB5", // 食事摂取の状況
    "\x8E\xD0\x89\xEF\x82\xC6\x82\xCC\x8A\xD6\x82\xED\x82\xE8", // 社会との関わり
    "\x89\xC6\x91\xB0\x93\x99\x82\xCC\x8F\xF3\x8B\xB5",         // 家族等の状況
    "\x8B\x8F\x8F\x5A\x8A\xC2\x8B\xAB",                         // 居住環境
    "\x82\xBB\x82\xCC\x91\xBC\x97\xAF\x88\xD3\x82\xB7\x82\xD7\x82\xAB\x8E\x96\x8D\x80"
    "\x81\x45\x8F\xF3\x8B\xB5", // その他留意すべき事項・状況
};

const char* const kIdeographicSpace = "\x81\x40";

template <class R> RecordField<R> F(std::string caption, std::string R::*member, FieldKind kind) {
    return MemberField<R>(std::move(caption), member, kind);
}

// Item 5 gives "5 日常生活自立度（障害）". The index is not checked here, so n must be 1..23.
std::string NumberedCaption(int n) {
    return std::to_string(n) + " " + kCaptions[n - 1];
}

// The place of a member in the field table.
std::size_t FieldIndexOf(std::string AssessmentRecord::*member) {
    // A member pointer cannot be compared with a table entry directly, so each entry is applied to
    // a throwaway record and the addresses are compared. This finds a column by member and stays
    // right when the table is reordered. A string member missing from the table ends in the
    // logic_error.
    AssessmentRecord probe;
    const auto& fields = AssessmentRecord::Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (&fields[i].get(probe) == &(probe.*member)) return i;
    throw std::logic_error("no such field");
}

// The comparison is byte for byte, so value must be in the same code page as the list.
bool IsChoice(const std::vector<std::string>& choices, const std::string& value) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

} // namespace

const char* AssessmentCaption(int n) {
    return n >= 1 && n <= kAssessmentItems ? kCaptions[n - 1] : "";
}

// A number outside 1..23 gives an empty string, as in AssessmentCaption.
std::string AssessmentPhraseCategory(int n) {
    return n >= 1 && n <= kAssessmentItems ? kCaptionsSjis[n - 1] : "";
}

const char* AssessmentGroupCaption(bool basic) {
    return basic ? "基本情報に関する項目" : "課題分析（アセスメント）に関する項目";
}

// Check compares stored values with these bytes, so changing or removing an entry makes records
// that hold the old text fail their next save. The same goes for the two lists below.
const std::vector<std::string>& IndependenceChoices() {
    static const std::vector<std::string> list{
        "\x8E\xA9\x97\xA7", // 自立
        "J1",
        "J2",
        "A1",
        "A2",
        "B1",
        "B2",
        "C1",
        "C2",
    };
    return list;
}

const std::vector<std::string>& DementiaChoices() {
    // The letter after a numeral stands in a literal of its own because a hex escape takes in all
    // hex digits that follow: written together, the "a" or "b" would become part of the escape.
    static const std::vector<std::string> list{
        "\x8E\xA9\x97\xA7", // 自立
        "\x87\x54",         // Ⅰ
        "\x87\x55"
        "a", // Ⅱa
        "\x87\x55"
        "b", // Ⅱb
        "\x87\x56"
        "a", // Ⅲa
        "\x87\x56"
        "b",        // Ⅲb
        "\x87\x57", // Ⅳ
        "M",
    };
    return list;
}

const std::vector<std::string>& ReasonChoices() {
    static const std::vector<std::string> list{
        "\x8F\x89\x89\xF1",                         // 初回
        "\x8D\x58\x90\x56",                         // 更新
        "\x8B\xE6\x95\xAA\x95\xCF\x8D\x58",         // 区分変更
        "\x91\xDE\x89\x40\x81\x45\x91\xDE\x8F\x8A", // 退院・退所
        "\x82\xBB\x82\xCC\x91\xBC",                 // その他
    };
    return list;
}

// Works on the parsed numbers, not on the text, so item 1 is not found in "11".
bool AssessmentRecord::marked(int n) const {
    const std::vector<int> all = markedItems();
    return std::find(all.begin(), all.end(), n) != all.end();
}

// Rebuilds marks from the parsed list, which also tidies it: sorted, without duplicates or numbers
// out of range. With "11,7", setting item 9 gives "7,9,11". An n outside 1..23 adds nothing.
void AssessmentRecord::setMarked(int n, bool on) {
    std::vector<int> all = markedItems();
    // Removing n first serves both cases: switching off is then done, and switching on cannot
    // enter it twice.
    all.erase(std::remove(all.begin(), all.end(), n), all.end());
    if (on && n >= 1 && n <= kAssessmentItems) all.push_back(n);
    std::sort(all.begin(), all.end());
    marks.clear();
    for (int i : all)
        marks += (marks.empty() ? "" : ",") + std::to_string(i);
}

// Reads leniently: empty parts, repeats and numbers outside 1..23 are dropped, and the result is
// ascending. "11,7,,7,99" gives 7 and 11.
std::vector<int> AssessmentRecord::markedItems() const {
    std::vector<int> out;
    int n = 0;
    bool any = false;
    // The loop runs one step past the end and treats that step as a comma, so the last number is
    // stored by the same branch as the others.
    for (std::size_t i = 0; i <= marks.size(); ++i) {
        const char c = i < marks.size() ? marks[i] : ',';
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            any = true;
            // Holding the value at 24 keeps a long run of digits from overflowing the int, and 24
            // is still out of range, so the number is dropped at its comma.
            if (n > kAssessmentItems) n = kAssessmentItems + 1;
        } else if (c == ',') {
            if (any && n >= 1 && n <= kAssessmentItems &&
                std::find(out.begin(), out.end(), n) == out.end())
                out.push_back(n);
            n = 0;
            any = false;
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Copies the values, so a later change in the client master does not alter the assessment until
// this is called again.
void AssessmentRecord::takeCertification(const ClientRecord& client) {
    certState = client.certState;
    careLevel = client.careLevel;
    certFrom = client.certFrom;
    certUntil = client.certUntil;
}

std::string AssessmentRecord::certificationText() const {
    std::string out;
    // The separator goes in only between two parts that have text, so an empty care level leaves
    // no leading space.
    auto add = [&](const std::string& part) {
        if (part.empty()) return;
        if (!out.empty()) out += kIdeographicSpace;
        out += part;
    };
    add(careLevel);
    add(certState);
    // One known end is enough to show the period; the other side of the wave dash then stays
    // blank.
    if (!certFrom.empty() || !certUntil.empty()) add(certFrom + "\x81\x60" + certUntil); // ～
    return out;
}

const std::vector<RecordField<AssessmentRecord>>& AssessmentRecord::Fields() {
    // Built once, on first use. Twelve fixed fields come first, at 0..11, then the 23 item texts,
    // so item 1 is at 12 and item 23 at 34. Moving or inserting a field shifts the columns of
    // lines already in the file. The item accessors capture n by value because they outlive the
    // loop.
    static const std::vector<RecordField<AssessmentRecord>> fields = [] {
        using R = AssessmentRecord;
        std::vector<RecordField<R>> f{
            F<R>("実施日", &R::date, FieldKind::Date),
            F<R>("作成者", &R::author, FieldKind::Line),
            F<R>(NumberedCaption(AssessmentItem::Reason) + "（区分）", &R::reason, FieldKind::Line),
            F<R>(NumberedCaption(AssessmentItem::Independence) + "の判定", &R::independence,
                 FieldKind::Line),
            F<R>(NumberedCaption(AssessmentItem::Independence) + "の判定日", &R::independenceOn,
                 FieldKind::Line),
            F<R>(NumberedCaption(AssessmentItem::Dementia) + "の判定", &R::dementia,
                 FieldKind::Line),
            F<R>(NumberedCaption(AssessmentItem::Dementia) + "の判定日", &R::dementiaOn,
                 FieldKind::Line),
            F<R>("認定状況", &R::certState, FieldKind::Line),
            F<R>("要介護状態区分", &R::careLevel, FieldKind::Line),
            F<R>("認定の有効期間（開始）", &R::certFrom, FieldKind::Line),
            F<R>("認定の有効期間（終了）", &R::certUntil, FieldKind::Line),
            F<R>("課題", &R::marks, FieldKind::Line),
        };
        // The texts of the items, named by the items alone.
        for (int n = 1; n <= kAssessmentItems; ++n)
            f.push_back(ReachedField<R>(
                NumberedCaption(n), [n](auto& r) -> auto& { return r.item(n); }, FieldKind::Text));
        return f;
    }();
    return fields;
}

// Finds the place by address, like FieldIndexOf. n must be 1..23, since item() does not check its
// index.
std::size_t AssessmentRecord::ItemField(int n) {
    AssessmentRecord probe;
    const auto& fields = Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (&fields[i].get(probe) == &probe.item(n)) return i;
    throw std::logic_error("no such item");
}

// Stops at the first problem, so the order of the tests decides which message is shown. The
// general field checks run before the rules special to this record.
std::string AssessmentRecord::Check() const {
    if (std::string why = CheckFields(*this); !why.empty()) return why;
    // Unlike the two judgements below, the reason may not be empty, as no entry of the list is.
    if (!IsChoice(ReasonChoices(), reason))
        return "「" + NumberedCaption(AssessmentItem::Reason) +
               "」を 初回・更新・区分変更・退院・退所・その他 から選んでください。";
    if (!independence.empty() && !IsChoice(IndependenceChoices(), independence))
        return "「" + NumberedCaption(AssessmentItem::Independence) +
               "」は一覧から選んでください。";
    if (!dementia.empty() && !IsChoice(DementiaChoices(), dementia))
        return "「" + NumberedCaption(AssessmentItem::Dementia) + "」は一覧から選んでください。";
    // The table lists the judging dates as plain lines, so their date format is tested here, and
    // only when they are filled in.
    for (const auto& [caption, value] :
         {std::pair{NumberedCaption(AssessmentItem::Independence) + "の判定日", &independenceOn},
          std::pair{NumberedCaption(AssessmentItem::Dementia) + "の判定日", &dementiaOn}})
        if (!value->empty())
            if (std::string why = CheckFieldValue(caption, FieldKind::Date, *value); !why.empty())
                return why;
    // Tests the characters only. A number such as 99 passes and is later left out by markedItems.
    for (char c : marks)
        if (!(c == ',' || (c >= '0' && c <= '9')))
            return "「課題」は項目の番号をカンマで区切って入れてください。";
    return {};
}

// Relies on latest being sorted by date, so its end is the newest. The pointer goes into versions
// and holds only while that vector is unchanged.
const AssessmentRecord* ClientAssessments::last() const {
    return latest.empty() ? nullptr : &versions[latest.back()];
}

ClientAssessments ReadClientAssessments(const std::string& path, std::string_view client) {
    RecordFileRead<AssessmentRecord> read = ReadRecordFile<AssessmentRecord>(path, client);
    ClientAssessments out;
    out.versions = std::move(read.versions);
    out.badLines = std::move(read.badLines);
    out.unfinishedLine = read.unfinishedLine;
    // LatestVersions gives pointers into out.versions, so the vector must be in its final place
    // before this. The distance from the first element is kept as an index, which stays right when
    // the whole struct is copied or moved.
    const AssessmentRecord* first = out.versions.data();
    for (const AssessmentRecord* a : LatestVersions(out.versions))
        out.latest.push_back(static_cast<std::size_t>(a - first));
    // The dates are compared as text, which gives calendar order because yyyy/mm/dd has fixed
    // widths with the year first. The stable sort leaves equal dates in the order they came in.
    std::stable_sort(out.latest.begin(), out.latest.end(), [&](std::size_t a, std::size_t b) {
        return out.versions[a].date < out.versions[b].date;
    });
    return out;
}

std::vector<LastAssessment> ReadLastAssessments(const std::string& path) {
    // Only the head of every line: the version, the date and the care level
    // (the first and the ninth of the record's own fields).
    struct Head {
        RecordVersion version;
        std::string date, careLevel;
    };
    const std::size_t kDate = FieldIndexOf(&AssessmentRecord::date);
    const std::size_t kCareLevel = FieldIndexOf(&AssessmentRecord::careLevel);
    std::vector<Head> heads;
    std::vector<long> bad;
    long unfinished = 0;
    const std::size_t fieldCount = AssessmentRecord::Fields().size();
    // The care level is the later of the two, at index 8, so nine of the 35 fields are asked for
    // and the long item texts behind them are not needed.
    const std::size_t needed = std::max(kDate, kCareLevel) + 1;
    detail::ScanRecordFile(
        path, {},
        [&](std::string_view line, long number) {
            try {
                Head h;
                std::vector<std::string> own =
                    detail::SplitVersionHead(line, needed, fieldCount, h.version);
                // The line number comes from the scan and is no part of the line's text, so it is
                // set after the split.
                h.version.line = number;
                h.date = std::move(own[kDate]);
                h.careLevel = std::move(own[kCareLevel]);
                heads.push_back(std::move(h));
            } catch (const CoreError&) {
                // not an assessment: left out
            }
        },
        bad, unfinished);
    // The keys are views of the client names inside heads, so heads must not change while this map
    // is in use. The map's order makes the result sorted by client.
    std::map<std::string_view, LastAssessment> byClient;
    for (const Head* h : LatestVersions(heads)) {
        LastAssessment& l = byClient[h->version.client];
        // An empty client marks an entry just created by the lookup. The comparison includes
        // equality, so of two records with the same date the one met later wins.
        if (l.client.empty() || l.date <= h->date)
            l = {h->version.client, h->date, h->careLevel, h->version.id};
    }
    std::vector<LastAssessment> out;
    for (auto& [name, l] : byClient)
        out.push_back(std::move(l));
    return out;
}

PlanAssessmentCheck CheckPlanAgainstAssessment(const std::optional<CalDate>& planDate,
                                               std::string_view planLevel,
                                               const LastAssessment* last, int intervalMonths) {
    PlanAssessmentCheck c;
    // Without an assessment there is nothing to compare, so the other two flags stay false.
    if (!last) {
        c.none = true;
        return c;
    }
    // With no plan date, or an interval of zero or less, the age is not judged and tooOld stays
    // false. A plan dated on the last covered day is still in time.
    if (planDate && intervalMonths > 0) {
        try {
            const CalDate covered =
                PeriodEnd(ParseShortDate(last->date), intervalMonths, PeriodUnit::Month);
            c.tooOld = *planDate > covered;
        } catch (const CoreError&) {
            c.tooOld = true; // a date that is no date covers nothing
        }
    }
    const std::string_view assessed = TrimBlanks(last->careLevel);
    const std::string_view planned = TrimBlanks(planLevel);
    // An empty level on either side counts as unknown, not as a change.
    c.levelChanged = !assessed.empty() && !planned.empty() && assessed != planned;
    return c;
}

namespace {
// If neither mark is found both searches give npos, and substr returns the whole text. Searching
// by byte works in code page 932 because the second byte of a character is never CR or LF.
std::string FirstLine(const std::string& text) {
    return text.substr(0, std::min(text.find('\r'), text.find('\n')));
}
} // namespace

AssessmentForPlan ForPlan(const AssessmentRecord& a) {
    AssessmentForPlan out;
    // Item 7 goes in with all its lines. If it is marked as well, its first line appears again
    // under its caption.
    out.resultBox = a.item(AssessmentItem::Wishes);
    for (int n : a.markedItems()) {
        const std::string first = FirstLine(a.item(n));
        if (!out.resultBox.empty()) out.resultBox += "\r\n";
        out.resultBox += "\x81\x79" + AssessmentPhraseCategory(n) + "\x81\x7A" + first; // 【】
        // needs gets one entry per marked item, in item order. Text that is empty or starts with a
        // line break has an empty first line, so the caption stands in.
        out.needs.push_back(first.empty() ? AssessmentPhraseCategory(n) : first);
    }
    return out;
}

std::vector<int> RowsForNeeds(const std::vector<bool>& rowIsEmpty, std::size_t needs) {
    std::vector<int> out;
    std::size_t row = 0;
    for (std::size_t i = 0; i < needs; ++i) {
        while (row < rowIsEmpty.size() && !rowIsEmpty[row])
            ++row;
        // The increment steps past the row just taken and also turns the index into a row number
        // from 1, which leaves 0 free for "no row". With rows full, empty, full, empty and three
        // needs the result is 2, 4, 0.
        out.push_back(row < rowIsEmpty.size() ? static_cast<int>(++row) : 0);
    }
    return out;
}

AssessmentRecord StartFromLast(const AssessmentRecord& last, const std::string& reason) {
    AssessmentRecord a = last;
    // Clearing the version drops the old id, so SaveAssessment finds nothing to replace and starts
    // a new record. Only the client is put back. The certification values stay those of the old
    // assessment until takeCertification is called.
    a.version = RecordVersion{};
    a.version.client = last.version.client;
    a.date.clear();
    a.reason = reason;
    return a;
}

std::string SaveAssessment(const std::string& path, AssessmentRecord& a) {
    if (std::string why = a.Check(); !why.empty()) throw CoreError(why);
    // The work is done on a copy, and a is overwritten only after the append has returned. If the
    // check or the append throws, the caller's record is as it was.
    AssessmentRecord next = a;
    // Must come before the id is cleared in the copy: this link tells readers which version the
    // new line supersedes.
    next.version.replaces = a.version.id; // empty for a new assessment
    next.version.id.clear();
    next.version.writtenAt.clear();
    next.version.deleted = false;
    next.version.line = 0;
    std::string notice = AppendVersion(path, next);
    a = std::move(next);
    return notice;
}

} // namespace homeplan
