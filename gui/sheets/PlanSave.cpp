/*
 * Saves the plan in hand and tells what of it is still unsaved. SavePlan checks, encodes and
 * appends in that order and updates the plan in hand only after the append has succeeded, so a
 * refusal, a cancelled dialog or an error leaves it unsaved. UnsavedSheets relies on the
 * comparison plan and the change marks that SavePlan and ForgetPlanInHand set.
 */
#include "gui/sheets/PlanSave.h"

#include "core/masters/Prefs.h"
#include "core/plan/PlanFile.h"
#include "core/text/TextHelpers.h"
#include "gui/sheets/EditorControls.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"
#include "gui/widgets/PlanFileDialog.h"

#include <QFile>

using namespace homeplan;

// A sheet with nothing to report adds no line, so an empty result means that all three sheets can
// be stored; StorablePlan tests just that.
QString UnstorableProblems(const PlanInHand& plan) {
    struct Titled {
        Sheet sheet;
        const char* title;
    };
    static const Titled sheets[] = {
        {Sheet::One, kSheet1Title}, {Sheet::Two, kSheet2Title}, {Sheet::Three, kSheet3Title}};
    QStringList lines;
    for (const Titled& s : sheets)
        if (const std::string& bad = plan.unstorable(s.sheet); !bad.empty())
            lines << QString::fromUtf8(s.title) + U("：「") + QString::fromStdString(bad) + U("」");
    return lines.join(QLatin1Char('\n'));
}

std::optional<PlanRecord> StorablePlan(QWidget* parent, const PlanInHand& plan,
                                       const QString& verb) {
    if (const QString problems = UnstorableProblems(plan); !problems.isEmpty()) {
        msg::Error(parent, U("Shift-JIS で保存できない文字があるため、") + verb +
                               U("しませんでした。\n") + problems +
                               U("\nこれらの文字を書き換えてから") + verb + U("してください。"));
        return std::nullopt;
    }
    return plan.record();
}

// Both tests are needed: a sheet that was edited and then typed back to its saved text is marked
// as changed but differs in nothing, so it is not listed.
QStringList UnsavedSheets(const PlanInHand& plan) {
    struct SheetLoss {
        Sheet sheet;
        const char* lost;
    };
    static const SheetLoss sheets[] = {
        {Sheet::One, "計画書（１）の変更"},
        {Sheet::Two, "計画書（２）の変更"},
        {Sheet::Three, "週間サービス計画表の変更"},
    };
    QStringList out;
    for (const SheetLoss& s : sheets)
        if (plan.changed(s.sheet) && plan.differs(s.sheet)) out << QString::fromUtf8(s.lost);
    return out;
}

// The blank plan becomes the one to compare with, and every sheet is marked. UnsavedSheets then
// lists the sheets that differ from blank, and a sheet left empty is not reported.
void ForgetPlanInHand(PlanInHand& plan) {
    plan.keep(PlanRecord::Blank(), std::string());
    for (Sheet s : {Sheet::One, Sheet::Two, Sheet::Three})
        plan.markChanged(s);
}

QString SavePlan(QWidget* parent, PlanInHand& plan) {
    try {
        // The name and the date come first: they find the plan in the file.
        if (plan.sheet1().clientName.empty() || plan.sheet1().planDate.empty()) {
            msg::Info(parent, U("利用者名又は作成日が入力されていません。"));
            return QString();
        }
        const std::optional<PlanRecord> record = StorablePlan(parent, plan, U("保存"));
        if (!record) return QString();
        // The line is built before the user is asked for a file, so a record that cannot be
        // written fails without a needless dialog.
        const std::string line = BuildRecordLine(*record);
        const QString path = AskPlanFileToSave(parent);
        if (path.isEmpty()) return QString();
        // Refused, with nothing written, where plan lines may not go.
        const std::string notice = AppendPlanLine(PathBytes(path), line);
        // Keeps the very record that was written, not a fresh reading of the editors.
        plan.keep(*record, PathBytes(path));
        RememberPlanFile(plan.file());
        if (!notice.empty()) msg::Info(parent, QString::fromUtf8(notice.c_str()));
        return path;
    } catch (const std::exception& e) {
        msg::ReportError(parent, e);
        return QString();
    }
}
