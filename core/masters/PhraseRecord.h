#pragma once
// The phrase library "Bunrei.txt": one phrase a line, its category and its
// text joined by the quoted comma text, the text's line breaks folded into
// "\" as the plan records fold them. Every std::string is code page 932 bytes
// exactly as stored; a phrase's text holds its line breaks as CR LF.
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

inline constexpr const char* kPhraseFileName = "Bunrei.txt";

// The categories in the order the windows offer them: the rows of sheet (1),
// the text columns of sheet (2), the weekly memo, the texts of the meeting
// notes and the support record.
const std::vector<std::string>& PhraseCategories();
bool IsPhraseCategory(std::string_view category);

// The categories by what they are for, in the same order.
enum class PhraseKind {
    Intentions,     // 意向: sheet (1), the client's and family's intentions
    BoardOpinion,   // 審査会意見: the certification board's opinion
    AssistPolicy,   // 援助方針: the overall policy
    Needs,          // 課題: sheet (2), first column
    LongTermGoal,   // 長期目標
    ShortTermGoal,  // 短期目標
    ServiceContent, // サービス内容
    ServiceType,    // サービス種別
    Frequency,      // 頻度
    WeeklyOther,    // 週単位以外: the weekly sheet's memo
    MeetingTopics,  // 検討した項目: the meeting notes (第4表)
    Discussion,     // 検討内容
    Conclusion,     // 結論
    Remaining,      // 残された課題
    SupportRecord,  // 支援経過: an entry of the support record (第5表)
};
const std::string& PhraseCategory(PhraseKind kind);

struct Phrase {
    std::string category;
    std::string text;
    bool operator==(const Phrase&) const = default;
};

// The text folded into one line: CR LF, a lone CR and a lone LF each become
// "\"; a single-byte "\" (the half-width yen sign of code page 932) becomes
// the full-width yen sign, so that it cannot come back as a break. Second
// bytes 0x5C of double-byte characters stay. A lead byte followed by a CR or
// LF is no character and becomes "?": the result never holds CR or LF.
std::string FoldPhraseText(std::string_view text);

// The stored line of a phrase, and the phrase of a line (values after the
// second are ignored; missing ones are empty).
std::string PhraseLine(const Phrase& phrase);
Phrase ParsePhraseLine(std::string_view line);

// The phrases of the file in file order, empty lines left out. A missing file
// gives none; an unreadable one throws CoreError.
std::vector<Phrase> ReadPhraseFile(const std::string& path);

// Adds a phrase as the file's last line, under the lock every writer of a
// master takes (MasterFileLock); the file is replaced as a whole, so it is
// never left half-written. Throws CoreError naming the file.
void AppendPhraseToFile(const std::string& path, const Phrase& phrase);

} // namespace homeplan
