/*
 * Builds the one-line start-up reminder: certificate and plan deadlines are gathered first, wanted
 * monitoring visits are counted from that same overview, and the nonzero results are joined into a
 * sentence.
 */
#include "core/DueReminder.h"

#include "core/MasterRecords.h"
#include "core/Monitoring.h"
#include "core/MonthRecords.h"

#include <filesystem>

namespace homeplan {

std::string DueReminderText(const Prefs& prefs, const CalDate& today) {
    const std::string file = prefs.Get(kDuePlanFileKey);
    if (file.empty() || prefs.GetInt(kDueReminderKey, 1) == 0) return {};
    DueOverview o;
    int visits = 0; // clients whose monthly monitoring visit is wanted
    try {
        o = BuildDueOverview(file, ReadMasterCertDates(kClientFileName));
        std::error_code ec;
        // The support file is optional: without it, visits stays 0 and the deadline part is still
        // built.
        if (std::filesystem::exists(kSupportFileName, ec))
            for (const ClientMonitoring& m :
                 MonitoringOverview(o, ReadMonitoringVisits(kSupportFileName), today,
                                    prefs.GetInt(kMonitoringDayKey, kDefaultMonitoringDay)))
                visits += m.status.Wanted();
    } catch (const std::exception&) {
        // A failure in any of the reads drops the whole reminder, including what was already
        // gathered.
        return {};
    }
    int past = 0, soon = 0;
    // A deadline falling today has daysLeft 0 and counts as near, not past.
    for (const DueLine& l : DueLines(o, today, kDueReminderDays))
        ++(l.daysLeft < 0 ? past : soon);
    std::string text;
    if (past != 0 || soon != 0)
        text = "期限切れ " + std::to_string(past) + " 件・" + std::to_string(kDueReminderDays) +
               " 日以内 " + std::to_string(soon) + " 件の期限";
    if (visits != 0)
        text += (text.empty() ? "" : "、") + std::string("モニタリング訪問がまだの利用者 ") +
                std::to_string(visits) + " 人";
    if (text.empty()) return {};
    return text + "があります（管理 → 期限一覧）";
}

} // namespace homeplan
