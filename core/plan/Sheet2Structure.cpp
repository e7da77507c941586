#include "core/plan/Sheet2Structure.h"

#include "core/text/TextHelpers.h"

namespace homeplan {

bool Sheet2RowHasText(const Sheet2Row& r) {
    for (const Sheet2Column& c : kSheet2Columns)
        if (c.value != &Sheet2Row::covered && !TrimBlanks(r.*c.value).empty()) return true;
    return false;
}

std::vector<Sheet2Place> Sheet2Places(const std::vector<Sheet2Row>& rows) {
    std::vector<Sheet2Place> out;
    out.reserve(rows.size());
    for (const Sheet2Row& r : rows) {
        if (out.empty()) {
            out.emplace_back();
            continue;
        }
        const Sheet2Place& above = out.back();
        Sheet2Place p;
        p.needGoesOn = TrimBlanks(r.needs).empty();
        p.longGoalGoesOn = p.needGoesOn && TrimBlanks(r.longGoal).empty();
        p.shortGoalGoesOn = p.longGoalGoesOn && TrimBlanks(r.shortGoal).empty();
        if (!p.needGoesOn) {
            p.need = above.need + 1;
        } else if (!p.shortGoalGoesOn) {
            p.need = above.need;
            p.goal = above.goal + 1;
        } else {
            p.need = above.need;
            p.goal = above.goal;
            p.service = above.service + 1;
        }
        out.push_back(p);
    }
    return out;
}

} // namespace homeplan
