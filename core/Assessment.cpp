/*
 * Handles client assessments as versioned records: a save checks the record, then appends a
 * version naming the one it replaces, and the readers keep only what LatestVersions picks. From
 * those come a date-ordered list for one client, or one newest assessment per client to hold
 * against a plan's date and care level. A follow-up starts as a copy of an earlier assessment
 * without its identity. Choice values are code page 932 bytes compared exactly, so they must match
 * the stored text byte for byte.
 */
#include "core/Assessment.h"

#include "core/Deadlines.h"
#include "core/MasterRecords.h"
#include "core/TextHelpers.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace homeplan {

namespace {

// Entry i belongs to item i + 1, and marks stores those numbers, so reordering the list would give
// saved marks another meaning. Raising kAssessmentItems without adding a caption leaves a null
// entry that NumberedCaption would read as text.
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

const char* const kIdeographicSpace = "\x81\x40";

// Wraps a member pointer in a function returning a reference, so one table entry serves for both
// reading and writing the field.
template <class R> RecordField<R> F(std::string caption, std::string R::*member, FieldKind kind) {
    return {std::move(caption), [member](R& r) -> std::string& { return r.*member; }, kind};
}

// Doesn't check its range, unlike AssessmentCaption: n must be from 1 to kAssessmentItems.
std::string NumberedCaption(int n) {
    return std::to_string(n) + " " + kCaptions[n - 1];
}

bool IsChoice(const std::vector<std::string>& choices, const std::string& value) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

} // namespace

const char* AssessmentCaption(int n) {
    return n >= 1 && n <= kAssessmentItems ? kCaptions[n - 1] : "";
}

const char* AssessmentGroupCaption(bool basic) {
    return basic ? "基本情報に関する項目" : "課題分析（アセスメント）に関する項目";
}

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

// The letters stand in literals of their own because a and b are hex digits: written together,
// "\x55a" would be one escape instead of a byte and a letter.
const std::vector<std::string>& DementiaChoices() {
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

bool AssessmentRecord::marked(int n) const {
    const std::vector<int> all = markedItems();
    return std::find(all.begin(), all.end(), n) != all.end();
}

// Removes n before adding it, so marking twice leaves one entry, and writes the whole text anew in
// order: "3,1" with 2 switched on becomes "1,2,3". Switching on a number out of range adds
// nothing.
void AssessmentRecord::setMarked(int n, bool on) {
    std::vector<int> all = markedItems();
    all.erase(std::remove(all.begin(), all.end(), n), all.end());
    if (on && n >= 1 && n <= kAssessmentItems) all.push_back(n);
    std::sort(all.begin(), all.end());
    marks.clear();
    for (int i : all)
        marks += (marks.empty() ? "" : ",") + std::to_string(i);
}

std::vector<int> AssessmentRecord::markedItems() const {
    std::vector<int> out;
    int n = 0;
    bool any = false;
    // Runs one step past the end, where an assumed comma closes the last number.
    for (std::size_t i = 0; i <= marks.size(); ++i) {
        const char c = i < marks.size() ? marks[i] : ',';
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            any = true;
            // Holds the number just above the range, so a long run of digits can't overflow and is
            // still dropped at the comma.
            if (n > kAssessmentItems) n = kAssessmentItems + 1;
        } else if (c == ',') {
            // Skips empty places, zero, numbers out of range and repeats: ",2,,2,0" gives just 2.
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

void AssessmentRecord::takeCertification(const ClientRecord& client) {
    certState = client.certState;
    careLevel = client.careLevel;
    certFrom = client.certFrom;
    certUntil = client.certUntil;
}

// Empty parts leave no stray space. The period appears once either end is known, so with only an
// end date it begins with the wave dash.
std::string AssessmentRecord::certificationText() const {
    std::string out;
    auto add = [&](const std::string& part) {
        if (part.empty()) return;
        if (!out.empty()) out += kIdeographicSpace;
        out += part;
    };
    add(careLevel);
    add(certState);
    if (!certFrom.empty() || !certUntil.empty()) add(certFrom + "\x81\x60" + certUntil); // ～
    return out;
}

const std::vector<RecordField<AssessmentRecord>>& AssessmentRecord::Fields() {
    static const std::vector<RecordField<AssessmentRecord>> fields = [] {
        using R = AssessmentRecord;
        std::vector<RecordField<R>> f{
            F<R>("実施日", &R::date, FieldKind::Date),
            F<R>("作成者", &R::author, FieldKind::Line),
            F<R>(NumberedCaption(AssessmentItem::Reason), &R::reason, FieldKind::Line),
            F<R>(NumberedCaption(AssessmentItem::Independence), &R::independence, FieldKind::Line),
            F<R>(NumberedCaption(AssessmentItem::Independence) + "の判定日", &R::independenceOn,
                 FieldKind::Line),
            F<R>(NumberedCaption(AssessmentItem::Dementia), &R::dementia, FieldKind::Line),
            F<R>(NumberedCaption(AssessmentItem::Dementia) + "の判定日", &R::dementiaOn,
                 FieldKind::Line),
            F<R>("認定状況", &R::certState, FieldKind::Line),
            F<R>("要介護状態区分", &R::careLevel, FieldKind::Line),
            F<R>("認定の有効期間（開始）", &R::certFrom, FieldKind::Line),
            F<R>("認定の有効期間（終了）", &R::certUntil, FieldKind::Line),
            F<R>("課題", &R::marks, FieldKind::Line),
        };
        // The lambda keeps its own copy of n; a reference would dangle once the loop is over.
        for (int n = 1; n <= kAssessmentItems; ++n)
            f.push_back({NumberedCaption(n), [n](R& r) -> std::string& { return r.item(n); },
                         FieldKind::Text});
        return f;
    }();
    return fields;
}

// Returns the message for the first fault found, or an empty text if there is none. The reason
// must be one from the list, while both grades may stay empty.
std::string AssessmentRecord::Check() const {
    if (std::string why = CheckFields(*this); !why.empty()) return why;
    if (!IsChoice(ReasonChoices(), reason))
        return "「" + NumberedCaption(AssessmentItem::Reason) +
               "」を 初回・更新・区分変更・退院・退所・その他 から選んでください。";
    if (!independence.empty() && !IsChoice(IndependenceChoices(), independence))
        return "「" + NumberedCaption(AssessmentItem::Independence) +
               "」は一覧から選んでください。";
    if (!dementia.empty() && !IsChoice(DementiaChoices(), dementia))
        return "「" + NumberedCaption(AssessmentItem::Dementia) + "」は一覧から選んでください。";
    // The field table holds these two dates as plain lines, so their form is checked here, and
    // only when they are filled in.
    for (const auto& [caption, value] :
         {std::pair{NumberedCaption(AssessmentItem::Independence) + "の判定日", &independenceOn},
          std::pair{NumberedCaption(AssessmentItem::Dementia) + "の判定日", &dementiaOn}})
        if (!value->empty())
            if (std::string why = CheckFieldValue(caption, FieldKind::Date, *value); !why.empty())
                return why;
    // Looks at the characters only: "0" or ",," passes, and markedItems ignores such entries when
    // reading.
    for (char c : marks)
        if (!(c == ',' || (c >= '0' && c <= '9')))
            return "「課題」は項目の番号をカンマで区切って入れてください。";
    return {};
}

// Relies on latest being in date order. The pointer leads into versions and holds only as long as
// that vector is unchanged.
const AssessmentRecord* ClientAssessments::last() const {
    return latest.empty() ? nullptr : &versions[latest.back()];
}

ClientAssessments ReadClientAssessments(const std::string& path, std::string_view client) {
    RecordFileRead<AssessmentRecord> read = ReadRecordFile<AssessmentRecord>(path, client);
    ClientAssessments out;
    out.versions = std::move(read.versions);
    out.badLines = std::move(read.badLines);
    out.unfinishedLine = read.unfinishedLine;
    const AssessmentRecord* first = out.versions.data();
    // Turned into indexes, which stay right when the result is copied; pointers would still lead
    // into the old vector.
    for (const AssessmentRecord* a : LatestVersions(out.versions))
        out.latest.push_back(static_cast<std::size_t>(a - first));
    // Dates are compared as text. Being stable, the sort keeps the order of LatestVersions for
    // equal dates, so the later of two on one day is what last() returns.
    std::stable_sort(out.latest.begin(), out.latest.end(), [&](std::size_t a, std::size_t b) {
        return out.versions[a].date < out.versions[b].date;
    });
    return out;
}

std::vector<LastAssessment> ReadLastAssessments(const std::string& path) {
    RecordFileRead<AssessmentRecord> read = ReadRecordFile<AssessmentRecord>(path);
    // The keys are views into read.versions, which therefore has to outlive the map and stay
    // unchanged.
    std::map<std::string_view, LastAssessment> byClient;
    for (const AssessmentRecord* a : LatestVersions(read.versions)) {
        LastAssessment& l = byClient[a->version.client];
        // With <= the later entry wins on equal dates, in line with ClientAssessments::last().
        if (l.client.empty() || l.date <= a->date)
            l = {a->version.client, a->date, a->careLevel, a->version.id};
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
    if (!last) {
        c.none = true;
        return c;
    }
    // Without a plan date or a positive interval, age isn't judged. A plan dated on the last
    // covered day is still in time.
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
    // A level missing on either side doesn't count as a change, nor do surrounding blanks.
    c.levelChanged = !assessed.empty() && !planned.empty() && assessed != planned;
    return c;
}

AssessmentRecord StartFromLast(const AssessmentRecord& last, const std::string& reason) {
    AssessmentRecord a = last;
    // Only the client survives from the version. The empty id makes SaveAssessment write a new
    // assessment instead of replacing the last one, and the emptied date must be entered afresh.
    a.version = RecordVersion{};
    a.version.client = last.version.client;
    a.date.clear();
    a.reason = reason;
    return a;
}

std::string SaveAssessment(const std::string& path, AssessmentRecord& a) {
    if (std::string why = a.Check(); !why.empty()) throw CoreError(why);
    // Works on a copy: if AppendVersion throws, the caller's record keeps its id and can be saved
    // again. After success it takes over the new version, so a further save replaces that one.
    AssessmentRecord next = a;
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
