#pragma once
// Sending a plan to the service offices that carry it out: the four files of
// the national care-plan exchange (sheet 1, sheet 2, weekly schedule and the
// client's supplementary data), built from a saved plan and the masters.
// No Qt; values are code page 932 bytes, messages UTF-8. The export reads the
// plan only by meaning (sheet1(), sheet2Rows(), weekly()). Its files:
// CareplanCsvCodes (dates and words as codes, foreign characters),
// CareplanCsvWeekly (runs of the grid), CareplanCsvSource (the masters),
// CareplanCsvTables (the four tables), CareplanCsvFormat (the CSV text),
// CareplanCsvWrite (file names and the sets on disk).
#include "core/masters/MasterRecords.h"
#include "core/plan/PlanRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan::exchange {

inline constexpr const char* kCsvVersion = "202407";
inline constexpr const char* kSenderKind = "43"; // 居宅介護支援

// One value of a line: free text is written in double quotes, codes,
// numbers and dates bare.
struct Cell {
    std::string value;
    bool text = false;
};
using Line = std::vector<Cell>;

// The lines of the four files. Every line of a file has the file's number
// of columns: 28 (sheet 1), 22 (sheet 2), 13 (weekly), 63 (supplementary).
struct Tables {
    Line sheet1;
    std::vector<Line> sheet2;
    std::vector<Line> weekly;
    Line supplement;
};

// Something to tell the user: on which sheet, which field, what is wrong,
// and the value as stored (code page 932) when it helps.
struct Finding {
    std::string sheet; // UTF-8, e.g. "第1表"
    std::string field; // UTF-8
    std::string message;
    std::string value;
};

// What the export reads: the plan and the master lines it needs.
struct Source {
    PlanRecord plan;
    std::optional<ClientRecord> client; // the client's line of Riyou.txt
    std::optional<AuthorRecord> author; // the author's line of Jisya.txt
    std::vector<OfficeRecord> offices;  // Jigyosyo.txt
    std::vector<long> officeLines;      // the line of each office in it, when read from it
};

// Reads the masters of `folder` ("" for the working folder) and finds the
// plan's client (by name, the last line winning) and author. Throws CoreError
// when a master file exists but cannot be read.
Source LoadSource(const PlanRecord& plan, const std::string& folder = {});

struct Built {
    Tables tables;
    std::vector<Finding> problems; // nothing may be written while any is left
    std::vector<Finding> notes;    // optional values written empty
    // 要確認: where the plan's certification fields differ from the client
    // master's (the plan is written as it is); the value is "plan ／ master".
    std::vector<Finding> checks;
};
// Converts the plan. The plan's integer fields must be checked
// (CheckPlanRecord) before.
Built BuildTables(const Source& src);

// Every bare (unquoted) value against the form of its column (digits and
// their count, postal code, phone number, Y/N, always empty): whatever a
// master or the plan holds, a bare value never carries a comma, a quote or
// a line break into the file. One problem per value out of form.
std::vector<Finding> CheckColumnForms(const Tables& tables);

// One file as written: CR LF after every line, no header.
std::string FormatLines(const std::vector<Line>& lines);

// "YYYYMMDD" of an era date, or nothing.
std::optional<std::string> EraToCompact(std::string_view eraDate);

// The codes of the plan's words; nothing for a word they do not know.
std::optional<std::string> PlanKindCode(std::string_view useReason);  // 初回 → 11
std::optional<std::string> CertStateCode(std::string_view certState); // 認定済 → 2
std::optional<std::string> CareLevelCode(std::string_view careLevel); // 要介護１ → 21
// 生活援助中心型の算定理由 and その他理由 of the memo's first line.
std::pair<std::string, std::string> SupportReasonCode(std::string_view reason);

// The words of the codes, from the same words as the conversions above (the
// editors' words; 要介護状態区分 with full-width digits); nothing for a code
// they do not know. 計画書区分 51..54 combine several words: they give the
// words in order (初回, 紹介, 継続), the plan keeps one.
std::optional<std::vector<std::string>> PlanKindWords(std::string_view code);
std::optional<std::string> CertStateWord(std::string_view code);
std::optional<std::string> CareLevelWord(std::string_view code);
// 生活援助中心型の算定理由 from its code and その他理由: 3 with a reason gives the
// reason (as the export writes any other text), 3 without one gives その他.
std::optional<std::string> SupportReasonWord(std::string_view code, std::string_view other);
// 利用者性別: 1 男, 2 女.
std::optional<std::string> SexWord(std::string_view code);

// The name of column `column` (from 0) of a file of the set, for messages;
// "N 列目" for a column without a name here. Tables: 1 第1表, 2 第2表,
// 3 第3表, 4 利用者補足情報.
std::string ColumnName(int table, std::size_t column);

// A weekly service as the grid shows it: a run of filled cells of one day.
struct WeeklyService {
    int weekday;      // 1 Monday .. 7 Sunday
    std::string text; // the service
    int startMinute;  // minutes after 0:00
    int endMinute;    // up to 24 * 60
};
std::vector<WeeklyService> WeeklyServices(const WeeklyValues& week);
// "HHMM"; 24 * 60 gives "2400".
std::string FormatTime(int minute);

// The office numbers of the master named in a text of the plan's office
// column: each office whose name occurs in the text (whole characters).
std::vector<std::size_t> OfficesNamedIn(std::string_view text,
                                        const std::vector<OfficeRecord>& offices);
// The offices named anywhere in the office column of sheet (2).
std::vector<bool> OfficesOfPlan(const PlanRecord& plan, const std::vector<OfficeRecord>& offices);

// The first character that code page 932 does not hold (a broken byte
// sequence, an unassigned row or a user-defined character), as its bytes
// in hex ("F0 40"), or the empty text.
std::string FirstForeignCharacter(std::string_view text);

// The file names of one receiving office.
struct FileSet {
    std::vector<std::string> names; // UPHOSOKU, UP1KYO, UP2KYO, UP3KYO
};
FileSet FileNames(const std::string& senderNo, const std::string& receiverNo,
                  const std::string& receiverKind, const std::string& stamp);

// Builds and writes the four files for each receiving office into `folder`,
// all with the time stamp `stamp` (YYYYMMDDHHMMSS). When the plan or the
// choice of offices has problems (an office chosen twice among them) nothing
// is written and they are returned. First what an earlier export that was
// killed left in the folder is put right (RecoverFileSets). Then each
// office's four files appear together or not at all, whatever happens, even
// a kill (WriteNewFilesTogether); an office whose set fails does not stop
// the others. An office for which the folder already holds a set of the same
// four contents gets no second one: it is reported as already there.
struct OfficeResult {
    enum class State { Written, AlreadyThere, Failed };
    std::size_t office = 0; // index into Source::offices
    State state = State::Failed;
    std::vector<std::string> names; // the set written, or the one already there
    std::string error;              // why it failed (UTF-8)
};
struct Outcome {
    std::vector<Finding> problems;
    std::vector<Finding> notes;
    std::vector<Finding> checks;       // as Built::checks
    std::vector<OfficeResult> offices; // one per receiving office, in order
    std::vector<std::string> written;  // the file names written, in order
    // Sets an earlier export left unfinished, completed before this one.
    std::vector<std::vector<std::string>> recovered;
    bool AnyFailed() const;
};
Outcome ExportPlan(const Source& src, const std::vector<std::size_t>& receivers,
                   const std::string& folder, const std::string& stamp);

} // namespace homeplan::exchange
