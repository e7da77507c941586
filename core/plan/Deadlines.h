#pragma once
// Deadlines of every client: the end of the certification and the end dates
// of the goal and service periods of sheet (2), taken from each client's
// latest plan in a plan file. Period texts and the overview; dates are
// core/text/EraDate.h. No Qt.
// Every std::string is code page 932 bytes exactly as stored.
#include "core/text/EraDate.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace homeplan {

// The end of a period of n weeks, months or years that starts on `start`,
// counted as Japanese law counts periods: the day before the same day n
// weeks, months or years later; where that month has no such day, its last
// day.
enum class PeriodUnit { Week, Month, Year };
CalDate PeriodEnd(const CalDate& start, int n, PeriodUnit unit);

// The end date a period field of sheet (2) gives: a duration of the picker
// ("1週間", "3ヶ月", "1年", ...) counted from the plan date, or the end of
// an explicit range "start～end" ("～", "〜", "~" or "-" between). A bare
// date of the range takes the era of the date before it, else that of the
// plan date. nullopt ("unknown") for anything else, for a range that ends
// before it starts, and for a duration without a plan date.
std::optional<CalDate> PeriodEndDate(std::string_view text, std::optional<CalDate> planDate);

// What a deadline belongs to.
enum class DueKind { Certification, LongTermGoal, ShortTermGoal, Service };

struct DueItem {
    DueKind kind = DueKind::Certification;
    int row = 0;                // row of sheet (2), from 1; 0 for the certification
    std::string text;           // the text the date was read from
    std::optional<CalDate> end; // nullopt: not a date ("unknown")
    // "認定の有効期間", "長期目標 2", "短期目標 1", "サービス 4".
    std::string label() const;
};

// The deadlines of one client, from the client's latest plan.
struct ClientDue {
    std::string name;
    std::string level;        // care-need level of the plan
    std::string planDateText; // as stored
    std::optional<CalDate> planDate;
    std::string file;         // the plan file the plan is in
    long line = 0;            // line of that plan in the file, from 1
    std::uint64_t offset = 0; // byte offset of that line
    DueItem certification;    // the client master's value, else the plan's
    bool certFromMaster = false;
    std::vector<DueItem> periods; // every period field that is not empty, in field order

    // The period with the earliest known end; nullptr when none is known.
    const DueItem* nearestPeriod() const;
    // The earlier of the certification end and the nearest period end.
    std::optional<CalDate> nearest() const;
};

struct DueOverview {
    std::vector<ClientDue> clients; // sorted: nearest date first, clients without any date last
    std::vector<long> badLines;     // lines that are not plan records
    // Of several files: the files with such lines, and the files that could
    // not be read with the reason (UTF-8).
    std::vector<std::pair<std::string, std::vector<long>>> badLinesOf;
    std::vector<std::pair<std::string, std::string>> unreadable;
};

// Certification end dates of the client master ("Riyou.txt"): the name of
// the last line that reaches the "valid to" date, to that date.
using MasterCertDates = std::unordered_map<std::string, std::string>;
// A missing file gives no dates; one that cannot be read throws CoreError.
MasterCertDates ReadMasterCertDates(const std::string& riyouPath);

// The latest plan of every client of one file, gathered line by line: the
// overview of that file before the client master takes part. A summary of
// the file keeps it between runs and feeds it only the lines added since.
struct PlanHeads {
    std::vector<ClientDue> clients; // in the order their first plan came
    std::vector<long> badLines;     // lines that are not plan records
    // Per client: the periods of the latest plan are still to be read
    // (ReadPendingPeriods), and that plan proved cut short before them.
    std::vector<char> pending, cutShort;
    std::unordered_map<std::string, std::size_t> byName;
    // Takes one line of the file (overlong: cut by the reader).
    void Take(std::string_view line, bool overlong, long number, std::uint64_t offset);
    // Rebuilds byName after the clients were set from elsewhere.
    void Reindex();
};
// Reads the period fields of the latest plans whose periods are pending.
// Throws CoreError when the file cannot be read or a plan is no longer
// where it was.
void ReadPendingPeriods(const std::string& planPath, PlanHeads& heads);
// The overview of one file from its heads: `planPath` named as the plan's
// file, the client master's certification dates taken in, sorted.
DueOverview OverviewOfHeads(const PlanHeads& heads, const std::string& planPath,
                            const MasterCertDates& master);

// Reads a plan file: one entry per client name, from the plan with the
// latest creation date (a later line wins a tie; a plan date that is not a
// date counts as the oldest). Lines the load dialog cannot list either
// (fewer than 12 fields) are collected in badLines, and so is a latest plan
// cut short before its period fields (the client is shown without periods);
// empty lines are skipped. The heads of all lines are read, then the period
// fields of the latest plans only. Throws CoreError when the
// file cannot be opened or read, or changes between the two readings.
DueOverview BuildDueOverview(const std::string& planPath, const MasterCertDates& master);

// The plan files of a folder: its regular files named *.csv or *.txt (any
// letter case) that hold at least one plan line, by name. Other files (the
// masters, the settings) are passed over; a folder that cannot be read gives
// none.
std::vector<std::string> PlanFilesIn(const std::string& folder);
// The same, asking `holdsPlans` whether a file holds a plan line.
std::vector<std::string> PlanFilesIn(const std::string& folder,
                                     const std::function<bool(const std::string&)>& holdsPlans);

// The deadlines of several plan files together: each client's latest plan
// across all of them (on a tie the file named later wins). A file that cannot
// be read is named in `unreadable` and the others are still listed.
DueOverview BuildDueOverviewOfFiles(const std::vector<std::string>& planPaths,
                                    const MasterCertDates& master);
// The same, reading each file with `overviewOf` (BuildDueOverview's
// contract).
using OverviewReader = std::function<DueOverview(const std::string&, const MasterCertDates&)>;
DueOverview BuildDueOverviewOfFiles(const std::vector<std::string>& planPaths,
                                    const MasterCertDates& master,
                                    const OverviewReader& overviewOf);

// One deadline as a line of the command-line report.
struct DueLine {
    const ClientDue* client;
    const DueItem* item;
    long daysLeft;
};
// Every deadline with a known end date, sorted by end date (then name and
// kind). With `within`, only those ending at most that many days after
// `today` and those already past.
std::vector<DueLine> DueLines(const DueOverview& overview, const CalDate& today,
                              std::optional<int> within = std::nullopt);
// The columns of a line as --due prints them: client, kind, yyyy/mm/dd,
// days left, plan date, line.
std::vector<std::string> DueColumns(const DueLine& line);

} // namespace homeplan
