#pragma once
// The assessment of a client before a plan (課題分析, the 23 standard items
// of the October 2023 revision), kept in "Assessment.txt" as versions like
// the month's records (core/records/RecordVersions.h): every save appends a line,
// nothing is rewritten. No Qt; texts are code page 932 bytes as stored,
// captions and messages UTF-8, dates "yyyy/mm/dd".
#include "core/records/RecordVersions.h"
#include "core/text/EraDate.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

struct ClientRecord;

inline constexpr const char* kAssessmentFileName = "Assessment.txt";

inline constexpr int kAssessmentItems = 23;
// Items 1..9 are the basic information, 10..23 the analysis.
inline constexpr int kAssessmentBasicItems = 9;

// Item numbers (1-based) with a meaning of their own.
namespace AssessmentItem {
inline constexpr int Independence = 5;  // 日常生活自立度（障害）
inline constexpr int Dementia = 6;      // 日常生活自立度（認知症）
inline constexpr int Wishes = 7;        // 主訴・意向
inline constexpr int Certification = 8; // 認定情報
inline constexpr int Reason = 9;        // 今回のアセスメントの理由
} // namespace AssessmentItem

// The caption of item n (1..23), UTF-8, without its number.
const char* AssessmentCaption(int n);
// The phrase library's category of item n: its caption in code page 932.
std::string AssessmentPhraseCategory(int n);
// The two groups' captions (UTF-8).
const char* AssessmentGroupCaption(bool basic);

// The choices of items 5, 6 and 9, code page 932.
const std::vector<std::string>& IndependenceChoices(); // 自立, J1 .. C2
const std::vector<std::string>& DementiaChoices();     // 自立, Ⅰ .. M
const std::vector<std::string>& ReasonChoices(); // 初回, 更新, 区分変更, 退院・退所, その他

struct AssessmentRecord {
    RecordVersion version;                    // version.client: 利用者名
    std::string date;                         // 実施日, yyyy/mm/dd
    std::string author;                       // 作成者
    std::string reason;                       // item 9: one of ReasonChoices()
    std::string independence, independenceOn; // item 5 and its judging date (or empty)
    std::string dementia, dementiaOn;         // item 6 and its judging date (or empty)
    // Item 8 as the client master gave it when the assessment was made.
    std::string certState, careLevel, certFrom, certUntil;
    std::array<std::string, kAssessmentItems> items{}; // text of item n at n - 1
    std::string marks; // 課題: item numbers carried into the plan, "7,11,16"

    const std::string& item(int n) const { return items[static_cast<std::size_t>(n - 1)]; }
    std::string& item(int n) { return items[static_cast<std::size_t>(n - 1)]; }
    bool marked(int n) const;
    void setMarked(int n, bool on);
    std::vector<int> markedItems() const;

    // Item 8 from the client's master line (certification, care level,
    // validity).
    void takeCertification(const ClientRecord& client);
    // Item 8 as one line: "要介護２　認定済　2026/04/01～2027/03/31" (code
    // page 932; parts the master leaves empty are left out).
    std::string certificationText() const;

    static const std::vector<RecordField<AssessmentRecord>>& Fields();
    // The place of item n's text in Fields().
    static std::size_t ItemField(int n);
    // The UTF-8 message naming the first field that does not fit, or empty.
    std::string Check() const;
    std::string Line() const { return VersionLine(*this); }
    static AssessmentRecord Parse(std::string_view line) {
        return ParseVersionLine<AssessmentRecord>(line);
    }
    bool operator==(const AssessmentRecord&) const = default;
};

// A client's assessments from the file: every version in file order and the
// latest ones sorted by date (oldest first, equal dates in file order).
struct ClientAssessments {
    std::vector<AssessmentRecord> versions;
    std::vector<std::size_t> latest; // indexes into versions
    std::vector<long> badLines;
    long unfinishedLine = 0;
    // The latest version with the latest date, or nullptr.
    const AssessmentRecord* last() const;
};
ClientAssessments ReadClientAssessments(const std::string& path, std::string_view client);

// Each client's last assessment (the latest versions only), sorted by
// client, read in one pass over the file. A missing file gives none.
struct LastAssessment {
    std::string client, date, careLevel, versionId;
};
std::vector<LastAssessment> ReadLastAssessments(const std::string& path);

// The office's interval between assessments, in months (Option.txt).
inline constexpr const char* kAssessmentIntervalKey = "assessment.interval";
inline constexpr int kDefaultAssessmentInterval = 6;

// How a plan stands to the client's last assessment. The assessment covers
// `intervalMonths` counted from its date as periods are counted
// (PeriodEnd): a plan dated after that is made on an assessment too old. A
// plan whose care level is not the one the last assessment took from the
// master follows a change of level that was not assessed.
struct PlanAssessmentCheck {
    bool none = false;         // the client has no assessment
    bool tooOld = false;       // plan date after the interval
    bool levelChanged = false; // plan's care level differs from the assessment's
    bool flagged() const { return none || tooOld || levelChanged; }
};
PlanAssessmentCheck CheckPlanAgainstAssessment(const std::optional<CalDate>& planDate,
                                               std::string_view planLevel,
                                               const LastAssessment* last, int intervalMonths);

// What 「計画書へ」 puts into the plan: for sheet (1)'s 課題分析の結果 box,
// item 7 and then a line for each item marked 課題 (its caption in 【】 and
// the first line of its text); for sheet (2), one need per marked item (the
// first line of its text, or its caption when it has none). Code page 932,
// lines ended by CR LF.
struct AssessmentForPlan {
    std::string resultBox;
    std::vector<std::string> needs;
};
AssessmentForPlan ForPlan(const AssessmentRecord& a);
// The rows of sheet (2) that take `needs` new needs: the empty rows from the
// top, one each; a need for which no row is free gets 0.
std::vector<int> RowsForNeeds(const std::vector<bool>& rowIsEmpty, std::size_t needs);

// A new assessment that starts from `last`: its texts, choices and marks,
// no date, a new record (not a version of the old one) with the reason
// given.
AssessmentRecord StartFromLast(const AssessmentRecord& last, const std::string& reason);

// Checks `a` (CoreError with the message of Check) and appends it as a new
// version under the file's lock: an assessment read from the file (it has
// an id) is replaced by the new version, one without an id starts a new
// record. `a` then holds what was written. Returns the notice about a
// cut-off save moved aside, or empty.
std::string SaveAssessment(const std::string& path, AssessmentRecord& a);

} // namespace homeplan
