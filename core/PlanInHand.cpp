/*
 * Takes over a saved or loaded plan as the baseline and compares a current record with it, one
 * sheet at a time.
 */
#include "core/PlanInHand.h"

namespace homeplan {

void PlanInHand::keep(const PlanRecord& record, std::string file) {
    kept_ = record;
    file_ = std::move(file);
    changed_ = {};
}

bool PlanInHand::differs(const PlanRecord& now, Sheet sheet) const {
    switch (sheet) {
    case Sheet::One:
        return now.sheet1() != kept_.sheet1();
    case Sheet::Two:
        for (int row = 1; row <= kSheet2Rows; ++row)
            if (now.sheet2Row(row) != kept_.sheet2Row(row)) return true;
        return false;
    case Sheet::Three:
        return now.weekly() != kept_.weekly();
    }
    // Only a value outside Sheet gets here; it counts as differing.
    return true;
}

} // namespace homeplan
