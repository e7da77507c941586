/*
 * Answers whether work would be lost by asking the PlanModified flag first, then the registered
 * checks until one says yes.
 */
#include "app/Unsaved.h"

#include "app/U_Gloval.h"

#include <vector>

namespace homeplan {

namespace {
// Built on first use, so registration works however early.
std::vector<std::function<bool()>>& Checks() {
    static std::vector<std::function<bool()>> checks;
    return checks;
}
} // namespace

void RegisterUnsavedCheck(std::function<bool()> check) { Checks().push_back(std::move(check)); }

bool AnyUnsavedChanges() {
    if (PlanModified) return true;
    for (const auto& c : Checks())
        if (c()) return true;
    return false;
}

void ClearUnsavedChecks() { Checks().clear(); }

} // namespace homeplan
