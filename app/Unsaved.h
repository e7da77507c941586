#pragma once
// What the exit button asks about: the plan in hand changed since it was
// last saved or loaded, or a master list holds changes not yet written.
#include <functional>

namespace homeplan {

// A master window registers a check that tells whether it holds unwritten
// changes.
void RegisterUnsavedCheck(std::function<bool()> check);
bool AnyUnsavedChanges();
void ClearUnsavedChecks(); // for tests that recreate windows

} // namespace homeplan
