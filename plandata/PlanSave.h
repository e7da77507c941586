#pragma once
#include "plandata/PlanRecord.h"

#include <QString>

#include <optional>

class QWidget;

// "ﾃﾞｰﾀ保存": appends the plan in hand to a data file the user picks.
void SavePlan(QWidget* parent);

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
