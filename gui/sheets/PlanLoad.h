#pragma once
// Puts a plan record back into the three sheet editors and the shared state.
#include "core/PlanRecord.h"

#include <QString>

#include <string>
#include <vector>

class QWidget;
namespace homeplan {
struct PlanListEntry;
}

// Checks the record and finds every control first, so that a bad record or
// a missing control changes nothing (CoreError); then assigns sheet (1),
// sheet (2) and the weekly grid, sets CurrentClientName, ChosenPlanDate and
// CellSize, and clears PlanModified.
void LoadRecordIntoEditors(const homeplan::PlanRecord& r);

// What became of a plan chosen from a list of a plan file.
enum class ListedLoad {
    Loaded,   // the plan is in the editors and the file is remembered as the last used
    Missing,  // the file no longer holds it; the user was told
    Declined, // a record cut off by an unfinished save, and the user said no
};

// Loads the listed plan `entry` of the plan file `path` as "ﾃﾞｰﾀ読込" does:
// finds the record again, asks before loading a record cut off by an
// unfinished save, loads it and remembers the file. Throws CoreError when
// the file or the record cannot be read (nothing is loaded then).
ListedLoad LoadListedPlan(QWidget* parent, const std::string& path,
                          const homeplan::PlanListEntry& entry);

// The line numbers of skipped lines for a message: "3, 7, 12 行目", at most
// twenty of them and then how many more.
QString LineList(const std::vector<long>& lines);
