#pragma once
#include "core/plan/PlanInHand.h"
#include "core/plan/PlanRecord.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// "ﾃﾞｰﾀ保存": appends the plan in hand to a data file the user picks; the
// plan in hand then counts as saved to that file. Returns the file, or empty
// when nothing was saved.
QString SavePlan(QWidget* parent, homeplan::PlanInHand& plan);

// The texts of the plan in hand that code page 932 cannot hold: one line
// per sheet naming the characters ("居宅サービス計画書（２）：「…」"), or empty.
QString UnstorableProblems(const homeplan::PlanInHand& plan);

// The plan in hand as a record for saving or printing. When some text cannot
// be held in code page 932, says so naming the characters and the sheet
// ("保存しませんでした" with `verb` "保存") and gives nothing.
std::optional<homeplan::PlanRecord> StorablePlan(QWidget* parent, const homeplan::PlanInHand& plan,
                                                 const QString& verb);

// What the exit would lose of the plan in hand: "計画書（２）の変更" for every
// sheet the user changed that differs from the plan last saved or loaded
// (text the file cannot hold counts as a difference).
QStringList UnsavedSheets(const homeplan::PlanInHand& plan);

// The plan in hand is new, saved nowhere: every sheet that holds anything
// counts as a change until it is saved.
void ForgetPlanInHand(homeplan::PlanInHand& plan);
