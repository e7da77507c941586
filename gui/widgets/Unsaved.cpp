/*
 * Keeps a process-wide list of callbacks and runs them afresh on each query, so the answer
 * reflects the moment of the call.
 */
#include "gui/widgets/Unsaved.h"

#include <vector>

namespace homeplan {

namespace {
std::vector<std::function<QString()>>& Checks() {
    static std::vector<std::function<QString()>> checks;
    return checks;
}
} // namespace

// A check stays until ClearUnsavedChecks, so whatever it captures must live that long.
void RegisterUnsavedCheck(std::function<QString()> check) {
    Checks().push_back(std::move(check));
}

QStringList UnsavedChanges() {
    QStringList out;
    for (const auto& c : Checks())
        if (QString what = c(); !what.isEmpty()) out << what;
    return out;
}

bool AnyUnsavedChanges() {
    return !UnsavedChanges().isEmpty();
}

void ClearUnsavedChecks() {
    Checks().clear();
}

} // namespace homeplan
