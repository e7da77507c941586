#pragma once
// The plan files the deadlines are taken from (the working folder's, those
// of the folders the user added, and the last used one), the overview of
// their deadlines and of the monthly visits that the deadline list, the
// start-up line and `homeplan --due` show, and that line (the deadline rules
// themselves: core/plan/Deadlines.h, the visits: core/records/Monitoring.h). No Qt.
#include "core/masters/Prefs.h"
#include "core/plan/Deadlines.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace homeplan {

// Prefs key: 0 switches the reminder off (the deadline list's check box).
inline constexpr const char* kDueReminderKey = "due.reminder";
// Deadlines this many days ahead or fewer count as near.
inline constexpr int kDueReminderDays = 7;

// Prefs key: the folders added to the deadline list, separated by tabs.
inline constexpr const char* kDueFoldersKey = "due.folders";

// The folders added to the deadline list, in the order they were added.
std::vector<std::string> DueAddedFolders(const Prefs& prefs);
// Adds `folder` to them unless it is there already.
void AddDueFolder(Prefs& prefs, const std::string& folder);

// The plan files the deadlines cover: those of the current folder and of
// every added folder (PlanFilesIn), then the file remembered under
// kLastPlanFileKey wherever it is; each file once however it is named, files
// that do not exist left out.
std::vector<std::string> DuePlanFiles(const Prefs& prefs);

// What the lists show of plan files: the deadlines of each client's latest
// plan, and, when the working folder keeps a support record ("Keika.txt"),
// the monitoring visits. Read through the summaries (core/plan/HistoryCache.h).
struct WorkOverview {
    // Never null; shared with the overview the summaries keep in memory.
    std::shared_ptr<const DueOverview> due = std::make_shared<const DueOverview>();
    // Null when the working folder keeps no support record.
    std::shared_ptr<const std::map<std::string, std::vector<CalDate>>> visits;
    std::string visitsError; // the support record could not be read (UTF-8)
};
// With `several`, each client's latest plan across `planFiles`, a file that
// cannot be read named in due.unreadable; else the one file, which must be
// readable. The certification dates of the client master "Riyou.txt" of the
// working folder take part. Throws CoreError when the master or the one file
// cannot be read.
WorkOverview ReadWorkOverview(const std::vector<std::string>& planFiles, bool several);

// The items of the plan files of DuePlanFiles that are past or end within
// kDueReminderDays of `today`, as one UTF-8 line; empty when there are none,
// the reminder is switched off, or nothing can be read. The
// certification dates of the client master "Riyou.txt" in the current folder
// take part as in the deadline list.
std::string DueReminderText(const Prefs& prefs, const CalDate& today);

} // namespace homeplan
