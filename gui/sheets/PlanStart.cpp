#include "gui/sheets/PlanStart.h"

#include "core/Deadlines.h"
#include "core/PlanFile.h"
#include "core/PlanWords.h"
#include "core/Prefs.h"
#include "gui/sheets/PlanLoad.h"
#include "gui/sheets/PlanSave.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"

#include <QFile>

#include <algorithm>

using namespace homeplan;

void StartNewPlan(PlanInHand& plan) {
    LoadRecordIntoEditors(plan, PlanRecord::Blank());
}

std::vector<std::pair<std::string, std::string>> ClientsWithPlans(const std::string& planFile) {
    const DueOverview o = BuildDueOverview(planFile, {});
    std::vector<std::pair<std::string, std::string>> out;
    for (const ClientDue& c : o.clients)
        out.emplace_back(c.name, c.planDateText);
    std::sort(out.begin(), out.end());
    return out;
}

PlanRecord NextPlanFrom(PlanRecord last) {
    Sheet1Values s1 = last.sheet1();
    s1.planDate.clear();
    s1.useReason = words::Continued();
    last.setSheet1(s1);
    return last;
}

bool StartFromLastPlan(QWidget* parent, PlanInHand& plan, const std::string& planFile,
                       const std::string& client) {
    try {
        const DueOverview o = BuildDueOverview(planFile, {});
        for (const ClientDue& c : o.clients) {
            if (c.name != client) continue;
            PlanListEntry entry;
            entry.name = c.name;
            entry.date = c.planDateText;
            entry.line = c.line;
            entry.offset = c.offset;
            const std::optional<FoundRecord> found = LocatePlanRecord(planFile, entry);
            if (!found) break;
            LoadRecordIntoEditors(plan, NextPlanFrom(found->record));
            ForgetPlanInHand(plan); // a new plan, saved nowhere yet
            return true;
        }
        msg::Info(parent, U("「%1」には「%2」の計画がありません。")
                              .arg(PathFromBytes(planFile), FromSjis(client)));
    } catch (const std::exception& e) {
        msg::ReportError(parent, e);
    }
    return false;
}

std::string LastPlanFile() {
    try {
        const std::string file = ReadPrefsFile().Get(kDuePlanFileKey);
        if (!file.empty() && QFile::exists(PathFromBytes(file))) return file;
    } catch (const std::exception&) {
    }
    return {};
}

bool HoldsPlanTexts(const PlanRecord& plan) {
    // What the client master fills (name, dates, level, reason) does not
    // count: it is the client's, not the plan's.
    const Sheet1Values s1 = plan.sheet1();
    if (!s1.intentions.empty() || !s1.boardOpinion.empty() || !s1.assistPolicy.empty()) return true;
    const PlanRecord blank = PlanRecord::Blank();
    for (int row = 1; row <= kSheet2Rows; ++row) {
        Sheet2Row r = plan.sheet2Row(row);
        r.covered = blank.sheet2Row(row).covered;
        if (r != blank.sheet2Row(row)) return true;
    }
    return plan.weekly() != blank.weekly();
}

bool ConfirmLeavingPlan(QWidget* parent, const PlanInHand& plan, const QString& doing) {
    const QStringList lost = UnsavedSheets(plan);
    if (lost.isEmpty()) return true;
    return msg::YesNo(parent, doing + U("と、次の内容が失われます。\n\n・") + lost.join(U("\n・")) +
                                  U("\n\n続けますか？"));
}
