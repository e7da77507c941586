#include "gui/sheets/PlanLoad.h"

#include "core/PlanFile.h"
#include "core/Prefs.h"
#include "core/TextHelpers.h"
#include "gui/sheets/EditorControls.h"
#include "gui/sheets/PlanSave.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/sheets/SheetFields.h"
#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalBlocker>

#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

using namespace homeplan;

namespace {

struct Assignment {
    QWidget* control;
    QString text;
};

void Assign(const Assignment& a) {
    // The client and author boxes take the stored text as it is: their
    // master lookups must not run and overwrite what the record holds.
    if (auto* combo = qobject_cast<QComboBox*>(a.control)) {
        QSignalBlocker blockCombo(combo);
        std::optional<QSignalBlocker> blockEdit;
        if (combo->lineEdit()) blockEdit.emplace(combo->lineEdit());
        SetControlText(combo, a.text);
        return;
    }
    SetControlText(a.control, a.text);
    // A long text shows its beginning, not its end.
    if (auto* edit = qobject_cast<QLineEdit*>(a.control)) edit->setCursorPosition(0);
}

} // namespace

void LoadRecordIntoEditors(PlanInHand& plan, const PlanRecord& r, const std::string& file) {
    // Everything that can fail happens before the first assignment.
    CheckPlanRecord(r);
    if (!Windows().weekly) throw CoreError(std::string(kSheet3Title) + " の画面がありません。");

    std::vector<Assignment> assignments;
    assignments.reserve(18 + 44 + 25);
    const Sheet1Values sheet1 = r.sheet1();
    for (const Sheet1Control& c : kSheet1Controls)
        assignments.push_back(
            {RequireControl(Windows().sheet1, kSheet1Title, QString::fromLatin1(c.name)),
             FromSjis(sheet1.*c.value)});
    std::array<Sheet2Row, kSheet2Rows> rows;
    for (int row = 1; row <= kSheet2Rows; ++row)
        rows[static_cast<std::size_t>(row - 1)] = r.sheet2Row(row);
    for (const Sheet2Control& c : Sheet2Controls())
        assignments.push_back({RequireControl(Windows().sheet2, kSheet2Title, c.name),
                               FromSjis(rows[static_cast<std::size_t>(c.row - 1)].*c.value)});
    WeeklyValues week = r.weekly();
    std::vector<Assignment> weekly;
    for (const WeeklyControl& c : WeeklyControls())
        weekly.push_back({RequireControl(Windows().weekly, kSheet3Title, c.name),
                          FromSjis(WeeklyText(week, c))});

    for (const Assignment& a : assignments)
        Assign(a);
    if (Sheet1Editor* e = Windows().sheet1) e->setMadeFrom(r.madeFrom);
    for (int k = 0; k < kCellCount; ++k)
        Windows().weekly->SetCellState(k, week.cells[static_cast<std::size_t>(k)]);
    for (const Assignment& a : weekly)
        Assign(a);

    plan.clientName = r.clientName();
    plan.planDate = r.planDate();
    // The editors' own rules (cut memos, folded marks) may hold a little
    // less than the record: the plan in hand is what they show.
    QString problems;
    plan.keep(GatherPlanRecord(problems), file);
}

ListedLoad LoadListedPlan(QWidget* parent, PlanInHand& plan, const std::string& path,
                          const PlanListEntry& entry) {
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
    LoadRecordIntoEditors(plan, found->record, path);
    RememberPlanFile(path);
    return ListedLoad::Loaded;
}

// "3, 7, 12 行目" with at most 20 numbers.
QString LineList(const std::vector<long>& lines) {
    QStringList parts;
    const std::size_t shown = std::min<std::size_t>(lines.size(), 20);
    for (std::size_t i = 0; i < shown; ++i)
        parts << QString::number(lines[i]);
    QString text = parts.join(QStringLiteral(", ")) + U(" 行目");
    if (lines.size() > shown) text += U("（ほか %1 行）").arg(lines.size() - shown);
    return text;
}
