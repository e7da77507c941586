#include "gui/sheets/PlanLoad.h"

#include "core/masters/Prefs.h"
#include "core/plan/PlanFile.h"
#include "core/text/TextHelpers.h"
#include "gui/sheets/PlanSave.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"

#include <QFile>

#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

using namespace homeplan;

void LoadRecordIntoEditors(PlanInHand& plan, const PlanRecord& r, const std::string& file) {
    // Everything that can fail happens before the plan in hand changes.
    CheckPlanRecord(r);
    plan.show(r);
    plan.setClient(r.clientName());
    // The editors' own rules (cut memos, folded marks) may hold a little
    // less than the record: the plan in hand is what they show.
    plan.keep(plan.record(), file);
}

ListedLoad LoadListedPlan(QWidget* parent, PlanInHand& plan, const std::string& path,
                          const PlanListEntry& entry) {
    // The entry dates from when the list was made and the file may have changed since, so not
    // finding the record is an ordinary outcome with its own message, not an exception.
    std::optional<FoundRecord> found = LocatePlanRecord(path, entry);
    if (!found) {
        msg::Info(parent, U("「%1」の作成日「%2」の計画データがファイルにありません。")
                              .arg(FromSjis(entry.name), FromSjis(entry.date)));
        return ListedLoad::Missing;
    }
    if (found->unfinished &&
        !msg::YesNo(parent, U("この記録（%1 行目）は保存が途中で切れた記録です。\n"
                              "最後の項目が欠けているおそれがあります。読み込みますか？")
                                .arg(found->line)))
        return ListedLoad::Declined;
    // Throws when the record or a control is bad, so the file is remembered only after a load that
    // worked.
    LoadRecordIntoEditors(plan, found->record, path);
    RememberPlanFile(path);
    return ListedLoad::Loaded;
}

// "3, 7, 12 行目" with at most 20 numbers.
QString LineList(const std::vector<long>& lines) {
    QStringList parts;
    // With 25 lines the first 20 are written out and "（ほか 5 行）" follows; with 20 or fewer nothing
    // is added. An empty list leaves just the suffix.
    const std::size_t shown = std::min<std::size_t>(lines.size(), 20);
    for (std::size_t i = 0; i < shown; ++i)
        parts << QString::number(lines[i]);
    QString text = parts.join(QStringLiteral(", ")) + U(" 行目");
    if (lines.size() > shown) text += U("（ほか %1 行）").arg(lines.size() - shown);
    return text;
}
