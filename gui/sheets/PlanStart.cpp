/*
 * Puts a new plan in hand, either blank or carried on from a client's last plan, and guards the
 * one being replaced. StartFromLastPlan finds the record through the history overview, adapts it,
 * refreshes the client's fields from the client master, loads it and then marks it as unsaved.
 * Neither start function asks about unsaved work, so a caller has to go through ConfirmLeavingPlan
 * first.
 */
#include "gui/sheets/PlanStart.h"

#include "core/masters/MasterRecords.h"
#include "core/masters/Prefs.h"
#include "core/plan/Deadlines.h"
#include "core/plan/HistoryCache.h"
#include "core/plan/PlanFile.h"
#include "core/plan/PlanWords.h"
#include "core/platform/CoreError.h"
#include "gui/sheets/PlanLoad.h"
#include "gui/sheets/PlanSave.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"

#include <QFile>

#include <algorithm>

using namespace homeplan;

// The blank record is also what the sheets are compared with afterwards, so an untouched new plan
// has nothing to lose.
void StartNewPlan(PlanInHand& plan) {
    LoadRecordIntoEditors(plan, PlanRecord::Blank());
}

// Pairs of name and plan date, sorted by name and then by date text. Both are compared as stored
// bytes, so the order is not a dictionary's.
std::vector<std::pair<std::string, std::string>> ClientsWithPlans(const std::string& planFile) {
    const DueOverview o = history::Overview(planFile, {});
    std::vector<std::pair<std::string, std::string>> out;
    for (const ClientDue& c : o.clients)
        out.emplace_back(c.name, c.planDateText);
    std::sort(out.begin(), out.end());
    return out;
}

// Takes a copy, so the record that was found stays as it is. The date is emptied because it
// belongs to the old plan; SavePlan refuses an empty date, so the user has to enter a new one.
PlanRecord NextPlanFrom(PlanRecord last) {
    Sheet1Values s1 = last.sheet1();
    s1.planDate.clear();
    s1.useReason = words::Continued();
    last.setSheet1(s1);
    last.madeFrom = {}; // the next plan is made on an assessment of its own
    return last;
}

namespace {

// The fields of sheet (1) that follow the client, as the client master has
// them now; the lines of what changed against the last plan ("・認定日：
// 令和07年1月1日 → 令和8年1月10日"), or a line saying why the master could
// not be read.
QString TakeClientMaster(PlanRecord& next) {
    // An empty result means that the client is not in the master or that no field differs. `next`
    // is changed only after the reading has succeeded, so a CoreError leaves the last plan's
    // values in place.
    const Sheet1Values s1 = next.sheet1();
    std::vector<ClientFieldOnPlan> fields;
    try {
        const std::optional<ClientRecord> c =
            FindClient(ReadClientFile(kClientFileName), s1.clientName);
        if (!c) return {};
        fields = ClientFieldsOnPlan(s1, *c);
    } catch (const CoreError& e) {
        return U("・利用者マスターを読めないため、前回の計画の値のままです：") +
               QString::fromUtf8(e.what());
    }
    next.setSheet1(WithClientMaster(s1, fields));
    // An empty value is spelled out so that both sides of the arrow show something, as in "（空） →
    // 令和8年1月10日".
    auto shown = [](const std::string& v) { return v.empty() ? U("（空）") : FromSjis(v); };
    QStringList lines;
    for (const ClientFieldOnPlan& f : fields)
        if (f.differs)
            lines << U("・%1：%2 → %3")
                         .arg(QString::fromUtf8(f.caption), shown(f.plan), shown(f.master));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

bool StartFromLastPlan(QWidget* parent, PlanInHand& plan, const std::string& planFile,
                       const std::string& client) {
    try {
        const DueOverview o = history::Overview(planFile, {});
        for (const ClientDue& c : o.clients) {
            if (c.name != client) continue;
            PlanListEntry entry;
            entry.name = c.name;
            entry.date = c.planDateText;
            entry.line = c.line;
            entry.offset = c.offset;
            const std::optional<FoundRecord> found = LocatePlanRecord(planFile, entry);
            // Leaving the loop leads to the same message as a client who is not in the overview at
            // all.
            if (!found) break;
            PlanRecord next = NextPlanFrom(found->record);
            const QString renewed = TakeClientMaster(next);
            // The order matters: loading makes the new plan its own comparison, as if it were
            // saved, and ForgetPlanInHand then replaces that with the blank plan. The other way
            // round, leaving the plan would ask nothing.
            LoadRecordIntoEditors(plan, next);
            ForgetPlanInHand(plan); // a new plan, saved nowhere yet
            if (!renewed.isEmpty())
                msg::Info(parent, U("「%1」さんの次の項目は、前回の計画と利用者マスターで違うため、"
                                    "利用者マスターの今の内容にしました（前回 → 今）。\n")
                                          .arg(FromSjis(client)) +
                                      renewed);
            return true;
        }
        msg::Info(parent, U("「%1」には「%2」の計画がありません。")
                              .arg(PathFromBytes(planFile), FromSjis(client)));
    } catch (const std::exception& e) {
        msg::ReportError(parent, e);
    }
    return false;
}

bool HoldsPlanTexts(const PlanRecord& plan) {
    // What the client master fills (name, dates, level, reason) does not
    // count: it is the client's, not the plan's.
    const Sheet1Values s1 = plan.sheet1();
    if (!s1.intentions.empty() || !s1.boardOpinion.empty() || !s1.assistPolicy.empty()) return true;
    const PlanRecord blank = PlanRecord::Blank();
    for (int row = 1; row <= kSheet2Rows; ++row) {
        Sheet2Row r = plan.sheet2Row(row);
        // `covered` is set to the blank row's value in this copy, so a row that differs in that
        // field alone does not count as text.
        r.covered = blank.sheet2Row(row).covered;
        if (r != blank.sheet2Row(row)) return true;
    }
    return plan.weekly() != blank.weekly();
}

// True means that the caller may go on: at once when nothing would be lost, otherwise only on a
// yes. `doing` opens the question, so it must be a phrase that "と" can follow.
bool ConfirmLeavingPlan(QWidget* parent, const PlanInHand& plan, const QString& doing) {
    const QStringList lost = UnsavedSheets(plan);
    if (lost.isEmpty()) return true;
    return msg::YesNo(parent, doing + U("と、次の内容が失われます。\n\n・") + lost.join(U("\n・")) +
                                  U("\n\n続けますか？"));
}
