#pragma once
// What the import checks that needs more than the files of a set: the
// editors' line rule (which measures texts with the forms' fonts) and the
// plans the data file already holds.
#include "core/exchange/CareplanImport.h"

#include <string>
#include <vector>

namespace homeplan::exchange {

// Gives every plan of the set the editors' line rule: a text that the
// editors would cut (a memo over its displayed lines, a one-line box over
// its width) becomes a change to agree to, naming the field and keeping the
// text as sent, and the plan is stored as the editors would show it.
void FitToEditors(ImportSet& set);

// A plan that the data file already holds: same client name and plan date.
struct PlanAlreadyThere {
    const ImportedPlan* plan;
    long line; // the first such record of the file, from 1
};
// The plans of `plans` that the data file already holds; none when the file
// does not exist yet. Throws CoreError when the file cannot be read.
std::vector<PlanAlreadyThere> PlansAlreadyIn(const std::string& dataFile,
                                             const std::vector<const ImportedPlan*>& plans);

} // namespace homeplan::exchange
