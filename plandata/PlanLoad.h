#pragma once
// Puts a plan record back into the three sheet editors and the shared state.
#include "plandata/PlanRecord.h"

// Checks the record and finds every control first, so that a bad record or
// a missing control changes nothing (CoreError); then assigns sheet (1),
// sheet (2) and the weekly grid, sets CurrentClientName, ChosenPlanDate and
// CellSize, and clears PlanModified.
void LoadRecordIntoEditors(const homeplan::PlanRecord& r);
