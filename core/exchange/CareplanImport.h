#pragma once
// Bringing plans in: the four files of the national care-plan exchange
// (sheet 1, sheet 2, weekly schedule, the client's supplementary data) read
// back into plan records, the inverse of CareplanCsv. What a plan record
// cannot hold as sent is listed for the user ("要確認"), never dropped
// silently. No Qt; values are code page 932 bytes, messages UTF-8.
#include "core/masters/MasterRecords.h"
#include "core/plan/PlanRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan::exchange {

// The kinds of file of a set, by the start of their names.
enum class FileKind { Supplement, Sheet1, Sheet2, Weekly, Deletion };

// What a file name of a set says: UP1KYO_{sender 10}_{kind 2}_{receiver 10}_
// {kind 2}_{YYYYMMDDHHMMSS}.CSV (UPHOSOKU_ has a month or 000000 before it).
struct SetFileName {
    FileKind kind = FileKind::Sheet1;
    std::string month; // UPHOSOKU only: 000000 or YYYYMM
    std::string sender, senderKind, receiver, receiverKind, stamp;
    // The part every file of one set shares.
    std::string setKey() const;
};
// Nothing for a name of no file of a set (letter case of the prefix and the
// extension does not count).
std::optional<SetFileName> ParseSetFileName(std::string_view fileName);

// A place in the files and what is wrong there; `value` as stored (code page
// 932) when it helps.
struct Issue {
    std::string file;   // file name
    long line = 0;      // from 1; 0: the whole file
    std::string column; // the column's name, or empty
    std::string message;
    std::string value;
    // "FILE 3 行目（被保険者番号）: message"
    std::string where() const;
};

// One record of a file: its values and the line it starts on. The values
// sit end to end in one text (a set of thousands of plans stays small).
struct CsvRow {
    long line = 0;
    std::string text;
    std::vector<std::uint32_t> ends; // the end of each value in text
    std::size_t size() const { return ends.size(); }
    std::string_view at(std::size_t i) const {
        const std::size_t b = i == 0 ? 0 : ends[i - 1];
        return std::string_view(text).substr(b, ends[i] - b);
    }
};

// Reads the syntax of the standard: code page 932, CR LF or LF, values
// separated by commas, a value in double quotes may hold commas, line breaks
// (kept as CR LF) and doubled quotes. A first line whose first value is not a
// six-digit version is a header and skipped. A record of another number of
// values than `columns`, a stray quote or a lone CR is an issue naming the
// line and column; such records are left out. With `moreColumns`, a record
// may hold values after the `columns` expected (they are kept).
struct CsvFile {
    std::vector<CsvRow> rows;
    std::vector<Issue> issues;
    bool header = false;
};
CsvFile ReadCsv(std::string_view bytes, const std::string& fileName, std::size_t columns,
                bool moreColumns = false);

// The key of a plan in the files: 保険者番号, 被保険者番号,
// 居宅サービス計画作成（変更）日 (YYYYMMDD).
struct PlanKey {
    std::string insurer, insured, planDate;
    bool operator==(const PlanKey&) const = default;
    bool operator<(const PlanKey& o) const;
};

// Something of the sent plan that the plan record takes otherwise: the plan
// is imported only when the user agrees to every such change.
struct Change {
    std::string sheet; // UTF-8, e.g. "第3表"
    int row = 0;       // the row of that sheet in the file (from 1), 0 for none
    std::string message;
    std::string value; // as sent (code page 932), when it helps
};

// One plan as read from a set.
struct ImportedPlan {
    PlanKey key;
    std::string recordLine;           // the plan as a line of the plan file (BuildRecordLine)
    std::string clientName, planDate; // as the plan holds them
    std::vector<Change> changes;      // 要確認
    std::vector<Issue> errors;        // the plan cannot be imported
    // The client as the supplementary data and sheet 1 give it (dates
    // yyyy/mm/dd, words as the client master holds them), when the set has
    // the supplementary data.
    std::optional<ClientRecord> client;
    std::string file; // its sheet 1 file and line
    long line = 0;
    bool importable() const { return errors.empty() && !recordLine.empty(); }
    PlanRecord record() const { return ParseRecordLine(recordLine); }
};

// A deletion of a sheet 1 that a set asks for: shown, never applied.
struct Deletion {
    PlanKey key;
    std::string file;
    long line = 0;
};

// The files of one set and what they hold.
struct ImportSet {
    SetFileName name;                 // of its sheet 1 file (or of any file)
    std::array<std::string, 5> paths; // by FileKind; empty when missing
    std::vector<ImportedPlan> plans;  // in the order of sheet 1
    std::vector<Deletion> deletions;
    std::vector<Issue> issues; // the set's own: missing files, bad rows
};

// How imported weekly cells look (the grid's input colours).
struct ImportLook {
    std::int32_t fillColor = kColorYellow;
    std::int32_t textColor = 0;
};

// Groups files (and the files of folders) into sets by their names; a file
// whose name belongs to no set is an issue of a set of its own with no plans.
// Files are read when converted, not here. Sets come in the order of their
// time stamps.
std::vector<ImportSet> FindSets(const std::vector<std::string>& paths);

// Reads the files of a set and converts every plan. File errors become
// issues of the set.
void ReadSet(ImportSet& set, const ImportLook& look = {});

// The conversion alone, from the bytes of the files (an empty view: the file
// is missing). Names are used in messages.
struct SetBytes {
    std::array<std::string_view, 5> bytes; // by FileKind
    std::array<std::string, 5> names;      // file names, by FileKind
    std::array<bool, 5> present{};         // the file is part of the set
};
void ConvertSet(ImportSet& set, const SetBytes& files, const ImportLook& look = {});

// The minute of a "HHMM" time (0000..2400), or nothing.
std::optional<int> ParseTime(std::string_view hhmm);
// "yyyy/mm/dd" of a YYYYMMDD date that exists, or nothing.
std::optional<std::string> CompactToShortDate(std::string_view yyyymmdd);

} // namespace homeplan::exchange
