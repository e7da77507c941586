#pragma once
// Puts a plan record into the plan in hand, which the three editors show.
#include "core/plan/PlanInHand.h"
#include "core/plan/PlanRecord.h"

#include <QString>

#include <string>
#include <vector>

#include "core/plan/PlanFile.h"
#include "gui/widgets/Codec.h"

class QWidget;

// Checks the record first, so that a bad record changes nothing
// (CoreError); then makes `r` the plan in hand, which the editors show, as
// loaded from `file` (empty: from no file), with no change marked.
void LoadRecordIntoEditors(homeplan::PlanInHand& plan, const homeplan::PlanRecord& r,
                           const std::string& file = std::string());

// A listed plan as the row of a list or table answers it (the models of
// LoadPlanDialog and DeadlineListWindow) so that a double-click finds it
// again: its line and offset in the file, its name and date as stored (code
// page 932 bytes).
namespace listed {
constexpr int kLineRole = Qt::UserRole;
constexpr int kOffsetRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;
constexpr int kDateRole = Qt::UserRole + 3;

// Item: QListWidgetItem or QTableWidgetItem (Put), or a QModelIndex (Entry).
template <class Item> void Put(Item& item, const homeplan::PlanListEntry& e) {
    item.setData(kLineRole, QVariant::fromValue<qlonglong>(e.line));
    item.setData(kOffsetRole, QVariant::fromValue<qulonglong>(e.offset));
    item.setData(kNameRole, homeplan::QBytes(e.name));
    item.setData(kDateRole, homeplan::QBytes(e.date));
}
template <class Item> homeplan::PlanListEntry Entry(const Item& item) {
    homeplan::PlanListEntry e;
    e.name = homeplan::StdBytes(item.data(kNameRole));
    e.date = homeplan::StdBytes(item.data(kDateRole));
    e.line = static_cast<long>(item.data(kLineRole).toLongLong());
    e.offset = item.data(kOffsetRole).toULongLong();
    return e;
}
} // namespace listed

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
ListedLoad LoadListedPlan(QWidget* parent, homeplan::PlanInHand& plan, const std::string& path,
                          const homeplan::PlanListEntry& entry);

// The line numbers of skipped lines for a message: "3, 7, 12 行目", at most
// twenty of them and then how many more.
QString LineList(const std::vector<long>& lines);
