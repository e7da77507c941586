#pragma once
// The one line the main window shows at start-up about the deadlines of the
// last used plan file (the deadline rules themselves: core/Deadlines.h).
// No Qt.
#include "core/Deadlines.h"
#include "core/Prefs.h"

#include <string>

namespace homeplan {

// Prefs key: 0 switches the reminder off (the deadline list's check box).
inline constexpr const char* kDueReminderKey = "due.reminder";
// Deadlines this many days ahead or fewer count as near.
inline constexpr int kDueReminderDays = 7;

// The items of the file remembered under kDuePlanFileKey that are past or end
// within kDueReminderDays of `today`, as one UTF-8 line; empty when there are
// none, the reminder is switched off, or the file cannot be read. The
// certification dates of the client master "Riyou.txt" in the current folder
// take part as in the deadline list.
std::string DueReminderText(const Prefs& prefs, const CalDate& today);

} // namespace homeplan
