/*
 * Compares imported plans with the editors' limits and with the data file. FitToEditors changes
 * the set in place, rewriting recordLine, so it has to run before that line is stored.
 * PlansAlreadyIn changes nothing and returns pointers to the caller's plans, which must outlive
 * the result.
 */
#include "gui/shell/ImportChecks.h"

#include "core/plan/PlanFile.h"
#include "core/plan/PlanRecord.h"
#include "core/platform/Platform.h"
#include "gui/sheets/PlanFit.h"

#include <filesystem>
#include <map>
#include <utility>

namespace homeplan::exchange {

namespace {

// Relies on the field indexes being grouped by sheet in ascending order.
const char* SheetOf(int index) {
    if (index < PlanField::Sheet2MemoFirst) return "第1表";
    if (index < PlanField::CellFirst) return "第2表";
    return "第3表";
}

} // namespace

void FitToEditors(ImportSet& set) {
    EditorsLineRule asEditorsShowIt;
    for (ImportedPlan& p : set.plans) {
        if (!p.importable()) continue;
        const PlanRecord sent = p.record();
        // Sheet (2) keeps every line: its rows grow on paper.
        PlanRecord shown = asEditorsShowIt(sent);
        // Put back before the comparison, so shortened sheet 2 text never counts as a change.
        shown.takeSheet2(sent);
        if (shown == sent) continue;
        for (int i = 0; i < kPlanFieldCount; ++i) {
            const auto at = static_cast<std::size_t>(i);
            if (shown.f[at] == sent.f[at]) continue;
            // Row 0 means no row; ChangeText then leaves it out.
            p.changes.push_back({SheetOf(i), 0,
                                 PlanFieldMeaning(i) +
                                     ": 計画の欄に入りきらないため、画面に表示される行"
                                     "までにします（後ろが入りません）。",
                                 sent.text(i)});
        }
        p.recordLine = BuildRecordLine(shown);
    }
}

std::vector<PlanAlreadyThere> PlansAlreadyIn(const std::string& dataFile,
                                             const std::vector<const ImportedPlan*>& plans) {
    std::vector<PlanAlreadyThere> out;
    // If exists itself fails, the scan still runs, so an unreachable file is not taken for a new
    // one.
    std::error_code ec;
    if (plans.empty() || (!std::filesystem::exists(platform::NativePath(dataFile), ec) && !ec))
        return out;
    std::map<std::pair<std::string, std::string>, long> held;
    ScanPlanFile(
        dataFile, [&](PlanListEntry&& e) { held.emplace(std::make_pair(e.name, e.date), e.line); },
        [](long) {});
    for (const ImportedPlan* p : plans) {
        const auto it = held.find({p->clientName, p->planDate});
        if (it != held.end()) out.push_back({p, it->second});
    }
    return out;
}

} // namespace homeplan::exchange
