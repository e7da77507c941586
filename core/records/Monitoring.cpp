/*
 * Works out whether a client's monthly monitoring visit is done, open, late or missed. Lines of
 * the support record go through VisitLines::Take, which gathers visit heads and replaced ids;
 * Visits then leaves out the replaced ones and gives sorted dates per client. MonitoringOverview
 * looks these dates up by client name and hands them to MonitoringOf, which judges the last month
 * before the current one. Call Visits after the last Take, since a later line can still replace a
 * visit gathered earlier.
 */
#include "core/records/Monitoring.h"

#include "core/plan/PlanFile.h"
#include "core/platform/Platform.h"
#include "core/records/MonthRecords.h"
#include "core/text/CommaText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace homeplan {

namespace {

CalMonth MonthOf(const CalDate& d) {
    return {d.year, d.month};
}
CalMonth Previous(const CalMonth& m) {
    return m.month == 1 ? CalMonth{m.year - 1, 12} : CalMonth{m.year, m.month - 1};
}
CalDate FirstDay(const CalMonth& m) {
    return {m.year, m.month, 1};
}

// The plan is in force for the whole month: made before its first day and
// not ended before it.
bool Needs(const CalMonth& m, const std::optional<CalDate>& planDate,
           const std::optional<CalDate>& planEnd) {
    // Both tests use the first day of the month. A plan dated 2024/04/01 does not need a visit for
    // April, only from May on; a plan that ends on 2024/04/01 still needs one for April.
    const CalDate first = FirstDay(m);
    if (planDate && !(*planDate < first)) return false;
    if (planEnd && *planEnd < first) return false;
    return true;
}

} // namespace

std::string FormatCalMonth(const CalMonth& m) {
    char buf[16];
    // The remainders bound the digits so that the text fits the buffer; May 2024 gives "2024/05".
    std::snprintf(buf, sizeof buf, "%04d/%02d", m.year % 10000, m.month % 100);
    return buf;
}

MonitoringStatus MonitoringOf(const CalDate& today, std::optional<CalDate> planDate,
                              std::optional<CalDate> planEnd, const std::vector<CalDate>& visits,
                              int thresholdDay) {
    MonitoringStatus s;
    const CalMonth now = MonthOf(today), last = Previous(now);
    bool visitedLast = false;
    auto take = [&](const CalDate& v) {
        if (!s.lastVisit || *s.lastVisit < v) s.lastVisit = v;
        if (MonthOf(v) == now) s.visitedThisMonth = true;
        if (MonthOf(v) == last) visitedLast = true;
    };
    if (std::is_sorted(visits.begin(), visits.end())) {
        // In date order, as the readers give them (years of them): from the
        // last one up to today back to the month before this one.
        const CalDate firstOfLast{last.year, last.month, 1};
        // upper_bound skips visits after today, and the walk back stops at the first date before
        // last month. With today 2024/05/10 and visits 03/15, 04/20 and 05/12, only 04/20 is
        // taken.
        for (auto v = std::upper_bound(visits.begin(), visits.end(), today);
             v != visits.begin() && !(*std::prev(v) < firstOfLast);)
            take(*--v);
        // Nothing since the start of last month: the state needs no older visit, but lastVisit
        // still has to show the latest one.
        if (!s.lastVisit) {
            const auto upToToday = std::upper_bound(visits.begin(), visits.end(), today);
            if (upToToday != visits.begin()) s.lastVisit = *std::prev(upToToday);
        }
    } else {
        for (const CalDate& v : visits)
            if (!(today < v)) take(v);
    }
    // Last month is judged first and returns at once, so a visit this month does not hide a missed
    // one. visitedThisMonth is already set by then.
    if (Needs(last, planDate, planEnd) && !visitedLast) {
        s.state = MonitoringState::Missed;
        s.month = last;
        return s;
    }
    s.month = now;
    // A visit counts as Done even in a month that needs none. The threshold day itself is still
    // Open: with 20, the 20th is Open and the 21st is Late.
    if (s.visitedThisMonth)
        s.state = MonitoringState::Done;
    else if (Needs(now, planDate, planEnd))
        s.state = today.day > thresholdDay ? MonitoringState::Late : MonitoringState::Open;
    else if (planDate && MonthOf(*planDate) == now)
        s.state = MonitoringState::PlanMonth;
    else
        s.state = MonitoringState::Ended;
    return s;
}

void VisitLines::Take(std::string_view line) {
    // client 0, id 1, replaces 2, state 3, author 4, date 5, time 6, category 7
    constexpr std::size_t kCount = 8;
    constexpr std::uint64_t kKeep = 1 | 2 | 4 | 8 | (1 << 5) | (1 << 7);
    thread_local std::vector<std::string> f;
    if (SplitCommaTextSelected(line, kCount, kKeep, f) < kCount) return;
    // Every replaced id counts, whatever the category of the line that
    // replaces it; only monitoring visits are kept.
    if (!f[2].empty()) replaced.insert(std::move(f[2]));
    if (f[7] != MonitoringCategory() || !f[3].empty()) return;
    const std::optional<CalDate> date = ParseDateText(f[5]);
    if (date) heads.push_back({std::move(f[0]), std::move(f[1]), *date});
}

std::map<std::string, std::vector<CalDate>> VisitLines::Visits() const {
    std::map<std::string, std::vector<CalDate>> out;
    // A client whose visits are all replaced gets no key at all, not an empty list.
    for (const Head& h : heads)
        if (!replaced.contains(h.id)) out[h.client].push_back(h.date);
    // Sorted dates let MonitoringOf use its binary search.
    for (auto& [client, dates] : out)
        std::sort(dates.begin(), dates.end());
    return out;
}

std::map<std::string, std::vector<CalDate>> ReadMonitoringVisits(const std::string& keikaPath) {
    std::error_code ec;
    // Only a file known to be missing gives an empty result; when the check itself fails, the
    // reader goes on to open the path.
    if (!std::filesystem::exists(platform::NativePath(keikaPath), ec) && !ec) return {};
    VisitLines visits;
    LineReader reader(keikaPath, LineReader::kDefaultChunk, kMaxRecordLine + 1);
    std::string_view line;
    while (reader.Next(line))
        if (!reader.overlong() && !reader.unterminated()) visits.Take(line);
    return visits.Visits();
}

std::vector<ClientMonitoring>
MonitoringOverview(const DueOverview& overview,
                   const std::map<std::string, std::vector<CalDate>>& visits, const CalDate& today,
                   int thresholdDay) {
    // A named empty list lets both branches of the choice below be references, so a client's dates
    // are not copied.
    static const std::vector<CalDate> none;
    std::vector<ClientMonitoring> out;
    for (const ClientDue& c : overview.clients) {
        auto v = visits.find(c.name);
        // The result points into overview.clients, so the overview must outlive it and its client
        // list must not change meanwhile.
        out.push_back({&c, MonitoringOf(today, c.planDate, c.certification.end,
                                        v == visits.end() ? none : v->second, thresholdDay)});
    }
    return out;
}

std::vector<std::string> MonitoringColumns(const ClientMonitoring& m) {
    return {m.client->name,
            "monitoring",
            FormatCalMonth(m.status.month),
            m.status.lastVisit ? FormatShortDate(*m.status.lastVisit) : std::string(),
            m.client->planDateText,
            std::to_string(m.client->line)};
}

std::string FormatMonitoringLine(const ClientMonitoring& m) {
    std::string line;
    for (const std::string& c : MonitoringColumns(m))
        line += (line.empty() ? "" : "\t") + c;
    return line;
}

} // namespace homeplan
