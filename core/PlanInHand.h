#pragma once
// The plan in hand: the one plan the editors show while the program runs.
// The window owner creates one and hands it to the editors (which mark their
// changes), to saving and loading (which take the plan as the file holds it),
// to the print menu, the export window and the exit question. Tests make a
// fresh one with every start of the windows. No Qt.
#include "core/PlanRecord.h"

#include <array>
#include <string>

namespace homeplan {

// The sheets of a plan, as the editors and the print menu name them.
enum class Sheet { One, Two, Three }; // Three: 週間サービス計画表

class PlanInHand {
  public:
    PlanInHand() = default;

    // A change the user made on a sheet.
    void markChanged(Sheet sheet) { changed_[Index(sheet)] = true; }
    // Whether the user changed the sheet since the last save or load.
    bool changed(Sheet sheet) const { return changed_[Index(sheet)]; }
    bool modified() const { return changed_[0] || changed_[1] || changed_[2]; }
    // Forgets the marks without taking a new plan (the editors' own start).
    void clearChanges() { changed_ = {}; }

    // The plan as it stands in `file` after a save or a load: kept as the
    // plan to compare with, the change marks cleared.
    void keep(const PlanRecord& record, std::string file);
    // What the editors show when they are made (they are made on first
    // use): kept to compare with until the first save or load; the change
    // marks and the file stay as they are.
    void keepEditorsStart(const PlanRecord& record) { kept_ = record; }
    // The plan as last saved or loaded (the untouched editors at start).
    const PlanRecord& kept() const { return kept_; }
    // The plan file it came from or went to last; empty before either.
    const std::string& file() const { return file_; }

    // Whether `now` differs from the kept plan on `sheet`.
    bool differs(const PlanRecord& now, Sheet sheet) const;

    // The client chosen on sheet (1) (shown on sheet (2)) and the date of
    // the plan loaded last, code page 932.
    std::string clientName;
    std::string planDate;

  private:
    static std::size_t Index(Sheet s) { return static_cast<std::size_t>(s); }

    PlanRecord kept_ = PlanRecord::Blank();
    std::array<bool, 3> changed_{};
    std::string file_;
};

} // namespace homeplan
