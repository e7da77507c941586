/*
 * Decides which plan files count for deadlines, reads them through the summaries and condenses the
 * result into one start-up line. DuePlanFiles joins the current folder, the folders stored in
 * Prefs and the last used file; ReadWorkOverview reads their deadlines and adds the visits of the
 * support record; DueReminderText runs both and counts. ReadWorkOverview lets errors of the master
 * or a single file through, while DueReminderText answers them with an empty text.
 */
#include "core/plan/DueReminder.h"

#include "core/masters/MasterRecords.h"
#include "core/plan/HistoryCache.h"
#include "core/plan/PlanFile.h"
#include "core/records/Monitoring.h"
#include "core/records/MonthRecords.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace homeplan {

std::vector<std::string> DueAddedFolders(const Prefs& prefs) {
    std::vector<std::string> out;
    const std::string all = prefs.Get(kDueFoldersKey);
    for (std::size_t at = 0; at < all.size();) {
        // A missing tab gives npos, which min turns into the end of the text. Empty pieces are
        // skipped, so a, tab, tab, b gives two folders.
        const std::size_t tab = std::min(all.find('\t', at), all.size());
        if (tab > at) out.push_back(all.substr(at, tab - at));
        at = tab + 1;
    }
    return out;
}

void AddDueFolder(Prefs& prefs, const std::string& folder) {
    std::vector<std::string> folders = DueAddedFolders(prefs);
    if (folder.empty() || std::find(folders.begin(), folders.end(), folder) != folders.end())
        return;
    folders.push_back(folder);
    std::string joined;
    for (const std::string& f : folders)
        joined += (joined.empty() ? "" : "\t") + f;
    // Set refuses a value with a line break by throwing CoreError, so such a folder is not stored.
    prefs.Set(kDueFoldersKey, joined);
}

std::vector<std::string> DuePlanFiles(const Prefs& prefs) {
    namespace fs = std::filesystem;
    std::vector<std::string> folders{"."};
    for (std::string& f : DueAddedFolders(prefs))
        folders.push_back(std::move(f));
    std::vector<std::string> files;
    std::set<fs::path> seen;
    auto add = [&](const std::string& file) {
        std::error_code ec;
        // canonical fails for a missing file and maps different spellings to one path; the first
        // spelling met is the one returned.
        const fs::path canonical = fs::canonical(fs::path(file), ec);
        if (ec || !seen.insert(canonical).second) return;
        files.push_back(file);
    };
    for (const std::string& folder : folders)
        for (const std::string& file : history::PlanFilesIn(folder))
            add(file);
    if (const std::string last = LastPlanFile(prefs); !last.empty()) add(last);
    return files;
}

WorkOverview ReadWorkOverview(const std::vector<std::string>& planFiles, bool several) {
    WorkOverview o;
    const MasterCertDates master = ReadMasterCertDates(kClientFileName);
    // An empty list also takes the shared way, so front() is called only with exactly one file,
    // whose errors go to the caller.
    o.due = several || planFiles.size() != 1
                ? history::SharedOverviewOfFiles(planFiles, master)
                : std::make_shared<const DueOverview>(history::Overview(planFiles.front(), master));
    std::error_code ec;
    if (std::filesystem::exists(kSupportFileName, ec)) try {
            o.visits = history::SharedMonitoringVisits(kSupportFileName);
        } catch (const std::exception& e) {
            o.visitsError = e.what();
        }
    return o;
}

std::string DueReminderText(const Prefs& prefs, const CalDate& today) {
    if (prefs.GetInt(kDueReminderKey, 1) == 0) return {};
    WorkOverview o;
    int visits = 0; // clients whose monthly monitoring visit is wanted
    try {
        // The start shows no line of a batch a kill cut off: taken back first.
        const std::vector<std::string> files = DuePlanFiles(prefs);
        for (const std::string& f : files)
            TakeBackCutBatch(f);
        o = ReadWorkOverview(files, true);
    } catch (const std::exception&) {
        return {};
    }
    // An unreadable support record silences the whole line, even the deadlines that were read.
    if (!o.visitsError.empty()) return {};
    if (o.visits)
        for (const ClientMonitoring& m : MonitoringOverview(
                 *o.due, *o.visits, today, prefs.GetInt(kMonitoringDayKey, kDefaultMonitoringDay)))
            visits += m.status.Wanted();
    int past = 0, soon = 0;
    // An end today has 0 days left and counts as soon, as do 1 to 7; -1 and below is past.
    for (const DueLine& l : DueLines(*o.due, today, kDueReminderDays))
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
