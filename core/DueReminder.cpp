#include "core/DueReminder.h"

#include "core/MasterRecords.h"

namespace homeplan {

std::string DueReminderText(const Prefs& prefs, const CalDate& today) {
    const std::string file = prefs.Get(kDuePlanFileKey);
    if (file.empty() || prefs.GetInt(kDueReminderKey, 1) == 0) return {};
    DueOverview o;
    try {
        o = BuildDueOverview(file, ReadMasterCertDates(kClientFileName));
    } catch (const std::exception&) {
        return {};
    }
    int past = 0, soon = 0;
    for (const DueLine& l : DueLines(o, today, kDueReminderDays))
        ++(l.daysLeft < 0 ? past : soon);
    if (past == 0 && soon == 0) return {};
    return "期限切れ " + std::to_string(past) + " 件・" + std::to_string(kDueReminderDays) +
           " 日以内 " + std::to_string(soon) + " 件の期限があります（管理 → 期限一覧）";
}

} // namespace homeplan
