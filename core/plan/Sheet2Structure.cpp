/*
 * Turns the filled and empty cells of sheet (2) into need, goal and service numbers, and turns
 * numbered rows back into such cells. Sheet2Places derives each place from the row's texts and the
 * place before it. LaySheet2Rows sorts indices by the three numbers, then walks them once,
 * emptying cells that repeat what stands above and noting where numbers and texts disagree.
 */
#include "core/plan/Sheet2Structure.h"

#include "core/text/TextHelpers.h"

#include <algorithm>
#include <numeric>
#include <tuple>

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
        // The counters start at 1, so a new need resets goal and service: after 1/2/3 comes 2/1/1,
        // while a new goal gives 1/3/1 and a further service 1/2/4.
        Sheet2Place p;
        p.needGoesOn = TrimBlanks(r.needs).empty();
        // Each flag needs the one before it, so a filled need starts new goals even when its goal
        // cells are empty.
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

namespace {

bool Blank(const std::string& s) {
    return TrimBlanks(s).empty();
}

// A continued cell: written empty, or as the cell above it holds it.
bool Continues(const std::string& value, const std::string& above) {
    // Apart from blank cells the comparison is exact, so an extra trailing blank makes a different
    // text.
    return Blank(value) || value == above;
}

} // namespace

Sheet2Laid LaySheet2Rows(const std::vector<NumberedSheet2Row>& in) {
    Sheet2Laid out;
    auto key = [&](std::size_t i) { return std::tie(in[i].need, in[i].goal, in[i].service); };
    std::vector<std::size_t> order(in.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so rows with equal numbers keep their input order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    for (std::size_t i = 1; i < in.size(); ++i)
        if (key(i) < key(i - 1)) out.notes.push_back({i, Sheet2Layout::Reordered});

    // What the continued cells of the group above show on paper.
    std::string need, longGoal, shortGoal;
    const NumberedSheet2Row* prev = nullptr;
    for (std::size_t i : order) {
        const NumberedSheet2Row& n = in[i];
        Sheet2Row r = n.row;
        auto note = [&](Sheet2Layout what) { out.notes.push_back({i, what}); };
        const bool sameNeed = prev && n.need == prev->need;
        const bool sameGoal = sameNeed && n.goal == prev->goal;
        if (sameGoal && n.service == prev->service) note(Sheet2Layout::SameNumbers);
        // After the sort a service number cannot fall within a goal, so only a jump counts: 1 to 3
        // is a gap, 1 to 1 is not.
        const bool gap = !prev       ? (n.need != 1 || n.goal != 1 || n.service != 1)
                         : !sameNeed ? (n.need != prev->need + 1 || n.goal != 1 || n.service != 1)
                         : !sameGoal ? (n.goal != prev->goal + 1 || n.service != 1)
                                     : n.service > prev->service + 1;
        if (gap) note(Sheet2Layout::NumberGap);
        prev = &n;

        bool needGoesOn = false;
        // The first row has nothing above it and keeps its texts, even blank ones.
        if (out.rows.empty()) {
        } else if (sameNeed) {
            needGoesOn = Continues(r.needs, need);
            if (!needGoesOn) note(Sheet2Layout::OtherNeed);
        } else if (Blank(r.needs)) {
            // Under a new need number only a blank text continues; the same words written again
            // start a need of their own.
            needGoesOn = true;
            note(Sheet2Layout::NoNeedText);
        }
        if (!needGoesOn) { // a need of its own, with its own goals
            need = r.needs;
            longGoal = r.longGoal;
            shortGoal = r.shortGoal;
        } else {
            r.needs.clear();
            const bool longGoesOn = Continues(r.longGoal, longGoal);
            // Under a new long-term goal a repeated short-term goal keeps its text, which would
            // otherwise be lost from that goal.
            const bool shortGoesOn = longGoesOn && Continues(r.shortGoal, shortGoal);
            if (sameGoal && !shortGoesOn) note(Sheet2Layout::OtherGoal);
            if (!sameGoal && shortGoesOn) note(Sheet2Layout::NoGoalText);
            if (longGoesOn)
                r.longGoal.clear();
            else
                longGoal = r.longGoal;
            if (shortGoesOn)
                r.shortGoal.clear();
            else
                shortGoal = r.shortGoal;
        }
        out.rows.push_back(std::move(r));
        out.from.push_back(i);
    }
    return out;
}

} // namespace homeplan
