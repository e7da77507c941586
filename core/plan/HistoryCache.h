#pragma once
// What the program read from the working folder's growing files — the plan
// files, "Kaigi.txt" and "Keika.txt", which saves only ever append to —
// summarised per PC, so that a start or an opening reads only what was
// added since. No Qt.
//
// A summary of a file holds the file's stamp (size, modification and change
// times, identity), how far it was read (whole lines only), a hash of the
// last 4 KiB before that point, and one part of what the lists need: the
// listing of the load dialog, the latest plan of each client with its
// deadline fields, the monitoring visits, or where each client's record
// versions are. Before a summary is used, the file is asked again: a file
// that only grew (same identity, the hash still matching) is read from where
// the summary ends; one that was replaced, cut, written in place (same size,
// other times) or whose hash does not match is read whole. Each part is a
// file of its own in the summary folder, replaced atomically as soon as it
// was brought up to date. The summaries are a cache: without a folder, or
// when a summary is missing, broken, of another version or cannot be
// written, the answers are read from the files as without them — the same
// rows in the same order.
#include "core/plan/Deadlines.h"
#include "core/plan/PlanFile.h"
#include "core/records/MonthRecords.h"
#include "core/records/RecordVersions.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan::history {

// The folder the summaries are kept in (created when missing); empty: none
// are kept and every answer is read from the files.
void SetSummaryFolder(const std::string& folder);
std::string SummaryFolder();
// Forgets the summaries held in memory (the files stay): as a new start.
void ForgetInMemory();

// What the reading cost, for tests and the benchmark: the bytes read from
// the summarised files (the hash checks included) and how often a file was
// read whole.
struct ReadCounts {
    std::uint64_t bytes = 0;
    int wholeReads = 0, partReads = 0;
    std::uint64_t summaryBytes = 0; // read of the summaries' own files
};
ReadCounts Counts();
void ResetCounts();

// ListPlanFile, from the summary.
PlanListing Listing(const std::string& planPath);
// The same, shared with the summary held in memory instead of copied (a
// summary's listing never changes once made: more lines make another).
std::shared_ptr<const PlanListing> SharedListing(const std::string& planPath);
// Brings the summary of Listing into memory ahead of the list's opening
// (the start does so on its own thread for the plan file last used, which
// the load dialog lists first); nothing when no summary is kept.
void PrepareListing(const std::string& planPath);
// Whether a file holds a plan line, as PlanFilesIn decides.
bool HoldsPlans(const std::string& path);
// PlanFilesIn, from the summaries. The files of the folder are read at most
// once for everything the start needs of them.
std::vector<std::string> PlanFilesIn(const std::string& folder);
// BuildDueOverview and BuildDueOverviewOfFiles, from the summaries.
DueOverview Overview(const std::string& planPath, const MasterCertDates& master);
DueOverview OverviewOfFiles(const std::vector<std::string>& planPaths,
                            const MasterCertDates& master);
// The same, shared with the overview held in memory instead of copied (an
// office's overview is a list of hundreds of clients, read at every opening
// of the deadline list).
std::shared_ptr<const DueOverview> SharedOverviewOfFiles(const std::vector<std::string>& planPaths,
                                                         const MasterCertDates& master);
// ReadMonitoringVisits, from the summary.
std::map<std::string, std::vector<CalDate>> MonitoringVisits(const std::string& keikaPath);
// The same, shared with the summary held in memory instead of copied.
using VisitDates = std::map<std::string, std::vector<CalDate>>;
std::shared_ptr<const VisitDates> SharedMonitoringVisits(const std::string& keikaPath);

// Where a client's lines are in a record file.
struct ClientLines {
    struct Spot {
        long line = 0;
        std::uint64_t offset = 0;
        bool overlong = false, unfinished = false;
    };
    std::vector<Spot> spots; // in file order
};
// The lines of a record file whose first field is `client`; false when no
// summary can tell (then the file is read as without one).
bool LinesOfClient(const std::string& path, std::string_view client, ClientLines& out);

// ReadRecordFile of one client (not empty), from the summary: only the
// client's lines are read.
template <class R>
RecordFileRead<R> ClientVersions(const std::string& path, std::string_view client) {
    ClientLines where;
    if (client.empty() || !LinesOfClient(path, client, where))
        return ReadRecordFile<R>(path, client);
    RecordFileRead<R> out;
    if (where.spots.empty()) return out;
    // As ReadRecordFile reads; a read for each line of a usual length.
    LineReader reader(path, 2048, kMaxRecordLine + 1, true);

    std::string_view line;
    for (const ClientLines::Spot& s : where.spots) {
        if (s.overlong) {
            out.badLines.push_back(s.line);
            continue;
        }
        if (s.unfinished) {
            out.unfinishedLine = s.line;
            continue;
        }
        if (!reader.LineAt(s.offset, s.line, line) || reader.overlong())
            return ReadRecordFile<R>(path, client); // changed meanwhile
        try {
            R r = ParseVersionLine<R>(line);
            r.version.line = s.line;
            if (r.version.client != client) continue;
            out.versions.push_back(std::move(r));
        } catch (const CoreError&) {
            out.badLines.push_back(s.line);
        }
    }
    return out;
}

// ReadClientEntries, from the summary.
inline ClientEntries SupportEntries(const std::string& keikaPath, std::string_view client) {
    return ClientEntriesOf(ClientVersions<SupportEntry>(keikaPath, client));
}

} // namespace homeplan::history
