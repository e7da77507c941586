#pragma once
#include "core/PlanRecord.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// "ﾃﾞｰﾀ保存": appends the plan in hand to a data file the user picks.
// Returns the file, or empty when nothing was saved.
QString SavePlan(QWidget* parent);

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

// Takes the plan in hand as the one last saved or loaded: the exit asks only
// about the sheets that differ from it. Called at start, after a save and
// after a load.
void RememberPlanInHand();

// Registers the exit's checks of the three sheets ("計画書（２）の変更").
void RegisterPlanUnsavedChecks();
// What of the plan in hand would be lost now, as the exit names it.
QStringList UnsavedPlanChanges();
// The plan in hand is new, saved nowhere: every sheet that holds anything
// counts as a change until it is saved.
void ForgetPlanInHand();
