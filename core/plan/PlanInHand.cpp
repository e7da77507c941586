#include "core/plan/PlanInHand.h"

namespace homeplan {

PlanInHand::PlanInHand() {
    show(PlanRecord::Blank());
}

void PlanInHand::setSheet1(const Sheet1Values& v, std::string unstorable) {
    sheet1_ = v;
    unstorable_[Index(Sheet::One)] = std::move(unstorable);
}

void PlanInHand::setSheet2(const std::vector<Sheet2Row>& rows, std::string unstorable) {
    sheet2_ = rows;
    unstorable_[Index(Sheet::Two)] = std::move(unstorable);
}

void PlanInHand::setWeekly(const WeeklyValues& v, std::string unstorable) {
    weekly_ = v;
    unstorable_[Index(Sheet::Three)] = std::move(unstorable);
}

bool PlanInHand::storable() const {
    for (const std::string& u : unstorable_)
        if (!u.empty()) return false;
    return true;
}

// The rows of sheet (2) as the editors show them: every row of the plan,
// and rows 1-4 always, as they stand in the record's fields (a blank row
// keeps its fresh mark).
std::vector<Sheet2Row> PlanInHand::Sheet2Shown(const PlanRecord& record) {
    std::vector<Sheet2Row> rows = record.sheet2Rows();
    for (int row = static_cast<int>(rows.size()) + 1; row <= kSheet2Rows; ++row)
        rows.push_back(record.sheet2Row(row));
    return rows;
}

PlanRecord PlanInHand::record() const {
    PlanRecord r = PlanRecord::Blank();
    r.setSheet1(sheet1_);
    r.setSheet2Rows(sheet2_);
    r.setWeekly(weekly_);
    r.madeFrom = madeFrom_;
    return r;
}

void PlanInHand::show(const PlanRecord& record) {
    sheet1_ = record.sheet1();
    sheet2_ = Sheet2Shown(record);
    weekly_ = record.weekly();
    madeFrom_ = record.madeFrom;
    unstorable_ = {};
    // A watcher may forget itself or others while it runs: a copy is called.
    const auto watchers = watchers_;
    for (const auto& w : watchers)
        w.second();
}

int PlanInHand::watch(std::function<void()> onShow) {
    watchers_.emplace_back(++nextWatcher_, std::move(onShow));
    return nextWatcher_;
}

void PlanInHand::forget(int id) {
    std::erase_if(watchers_, [id](const auto& w) { return w.first == id; });
}

void PlanInHand::keep(const PlanRecord& record, std::string file) {
    kept_ = record;
    file_ = std::move(file);
    changed_ = {};
}

bool PlanInHand::differs(Sheet sheet) const {
    if (!unstorable(sheet).empty()) return true;
    switch (sheet) {
    case Sheet::One:
        return sheet1_ != kept_.sheet1();
    case Sheet::Two: {
        PlanRecord now = PlanRecord::Blank();
        now.setSheet2Rows(sheet2_);
        return now.sheet2Rows() != kept_.sheet2Rows();
    }
    case Sheet::Three:
        return weekly_ != kept_.weekly();
    }
    return true;
}

} // namespace homeplan
