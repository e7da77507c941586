#pragma once
// What the exit button asks about: the plan in hand changed since it was
// last saved or loaded, or a master list holds changes not yet written.
#include <QString>
#include <QStringList>

#include <functional>

namespace homeplan {

// A window registers a check that names what it would lose at exit (e.g.
// "利用者マスターの未書込の変更"), or returns nothing when it holds no
// changes.
void RegisterUnsavedCheck(std::function<QString()> check);
// Everything that would be lost, in the order the checks were registered.
QStringList UnsavedChanges();
bool AnyUnsavedChanges();
void ClearUnsavedChecks(); // for tests that recreate windows

} // namespace homeplan
