#pragma once
// The monthly monitoring visit: every client with a plan needs an entry of
// the category 訪問（モニタリング） in the support record every month. Which
// month needs one, and how the deadline list and `homeplan --due` show a
// month without one. No Qt.
#include "core/plan/Deadlines.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

// A month of the calendar.
struct CalMonth {
    int year = 0, month = 0;
    bool operator==(const CalMonth&) const = default;
};
// "yyyy/mm".
std::string FormatCalMonth(const CalMonth& m);

enum class MonitoringState {
    Done,      // this month has a visit
    Open,      // none yet this month, before the threshold day
    Late,      // none yet this month, after the threshold day (orange)
    Missed,    // the last month needed one and has none (red)
    PlanMonth, // the plan was made this month: its own visit covers the month
    Ended,     // the plan ended before this month (certification over)
};

// The default threshold day: after the 20th a month without a visit is late.
inline constexpr int kDefaultMonitoringDay = 20;

struct MonitoringStatus {
    MonitoringState state = MonitoringState::Open;
    CalMonth month;                   // the month the state is about
    std::optional<CalDate> lastVisit; // the latest visit up to today
    bool visitedThisMonth = false;
    // The states the list shows as wanting a visit.
    bool Wanted() const {
        return state == MonitoringState::Open || state == MonitoringState::Late ||
               state == MonitoringState::Missed;
    }
};

// The state of a client on `today`. A month needs a visit when the plan was
// made before its first day and has not ended before it (`planEnd`, the end
// of the certification; unknown: not ended). A plan date that is unknown
// counts as made long ago. Visits after `today` do not count yet. The last
// month without a visit it needed makes the state Missed whatever this
// month holds; then this month's own state is in visitedThisMonth.
MonitoringStatus MonitoringOf(const CalDate& today, std::optional<CalDate> planDate,
                              std::optional<CalDate> planEnd, const std::vector<CalDate>& visits,
                              int thresholdDay = kDefaultMonitoringDay);

// The monitoring visits of every client in a support record file: the dates
// of the latest versions of the category 訪問（モニタリング）, deletions left
// out, sorted. Only the head fields of each line are taken apart. A missing
// file gives none; one that cannot be read throws CoreError.
std::map<std::string, std::vector<CalDate>> ReadMonitoringVisits(const std::string& keikaPath);

// The same gathered line by line (a summary keeps it between runs): the
// heads of the monitoring visits that are not deletions, and every id some
// line replaces.
struct VisitLines {
    struct Head {
        std::string client, id;
        CalDate date;
    };
    std::vector<Head> heads;
    std::set<std::string, std::less<>> replaced;
    // Takes one whole line (an overlong or cut-off one is passed over by
    // the caller).
    void Take(std::string_view line);
    // The visits as ReadMonitoringVisits gives them.
    std::map<std::string, std::vector<CalDate>> Visits() const;
};

// The state of every client of a deadline overview (the client's latest
// plan and certification end), in the overview's order.
struct ClientMonitoring {
    const ClientDue* client = nullptr;
    MonitoringStatus status;
};
std::vector<ClientMonitoring>
MonitoringOverview(const DueOverview& overview,
                   const std::map<std::string, std::vector<CalDate>>& visits, const CalDate& today,
                   int thresholdDay = kDefaultMonitoringDay);

// The line of `homeplan --due` for a client whose visit is wanted:
// "client\tmonitoring\tyyyy/mm\tlast visit (or empty)\tplan date\tline".
std::string FormatMonitoringLine(const ClientMonitoring& m);
// The same values as columns.
std::vector<std::string> MonitoringColumns(const ClientMonitoring& m);

// The key of the threshold day in Option.txt.
inline constexpr const char* kMonitoringDayKey = "due.monitoringDay";

} // namespace homeplan
