#pragma once
// The plan files the deadlines are taken from (the working folder's, those
// of the folders the user added, and the last used one), and the one line
// the main window shows at start-up about them (the deadline rules
// themselves: core/Deadlines.h). No Qt.
#include "core/Deadlines.h"
#include "core/Prefs.h"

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
// kDuePlanFileKey wherever it is; each file once however it is named, files
// that do not exist left out.
std::vector<std::string> DuePlanFiles(const Prefs& prefs);

// The items of the plan files of DuePlanFiles that are past or end within
// kDueReminderDays of `today`, as one UTF-8 line; empty when there are none,
// the reminder is switched off, or nothing can be read. The
// certification dates of the client master "Riyou.txt" in the current folder
// take part as in the deadline list.
std::string DueReminderText(const Prefs& prefs, const CalDate& today);

} // namespace homeplan
