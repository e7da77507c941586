#pragma once
#include "core/PlanInHand.h"
#include "core/PlanRecord.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// "ﾃﾞｰﾀ保存": appends the plan in hand to a data file the user picks; the
// plan in hand then counts as saved to that file. Returns the file, or empty
// when nothing was saved.
QString SavePlan(QWidget* parent, homeplan::PlanInHand& plan);

// Reads the three editors into a record. Texts that code page 932 cannot
// hold are listed in `problems`, one line per sheet naming the characters;
// the record is only usable when `problems` stays empty. Throws CoreError
// when a control is missing.
homeplan::PlanRecord GatherPlanRecord(QString& problems);

// The plan in hand for saving or printing. When some text cannot be held in
// code page 932, says so naming the characters and the sheet ("保存しません
// でした" with `verb` "保存") and gives nothing. Throws CoreError when a
// control is missing.
std::optional<homeplan::PlanRecord> GatherPlanInHand(QWidget* parent, const QString& verb);

// Takes what the untouched editors hold as the plan in hand at start: the
// exit asks only about the sheets that differ from it.
void KeepEditorsAsStart(homeplan::PlanInHand& plan);

// What the exit would lose of the plan in hand: "計画書（２）の変更" for every
// sheet the user changed that differs from the plan last saved or loaded
// (text the file cannot hold counts as a difference).
QStringList UnsavedSheets(const homeplan::PlanInHand& plan);

// The plan in hand is new, saved nowhere: every sheet that holds anything
// counts as a change until it is saved.
void ForgetPlanInHand(homeplan::PlanInHand& plan);
