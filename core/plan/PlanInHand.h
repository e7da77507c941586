#pragma once
// The plan in hand: the one plan the editors show while the program runs,
// held by meaning (sheet (1), the rows of sheet (2), the weekly sheet), with
// the file it belongs to and the plan as last kept there. The window owner
// creates one; each editor hands it its values on every change, and saving,
// printing, the export, the period picker and the exit question read it
// here, never from the editors' controls. Tests make a fresh one with every
// start of the windows. No Qt.
#include "core/plan/PlanRecord.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace homeplan {

// The sheets of a plan, as the editors and the print menu name them.
enum class Sheet { One, Two, Three }; // Three: 週間サービス計画表

class PlanInHand {
  public:
    PlanInHand();

    // The plan as the editors show it now.
    const Sheet1Values& sheet1() const { return sheet1_; }
    const std::vector<Sheet2Row>& sheet2() const { return sheet2_; }
    const WeeklyValues& weekly() const { return weekly_; }
    // What an editor shows after a change. `unstorable` (UTF-8) holds each
    // character of the sheet that code page 932 cannot hold, once (left out
    // of the values); empty when the file can hold the whole sheet.
    void setSheet1(const Sheet1Values& v, std::string unstorable = {});
    void setSheet2(const std::vector<Sheet2Row>& rows, std::string unstorable = {});
    void setWeekly(const WeeklyValues& v, std::string unstorable = {});
    // The assessment the plan was made from (shown on sheet (1)); empty
    // when it was made from none.
    const PlanMadeFrom& madeFrom() const { return madeFrom_; }
    void setMadeFrom(const PlanMadeFrom& m) { madeFrom_ = m; }
    const std::string& unstorable(Sheet sheet) const { return unstorable_[Index(sheet)]; }
    bool storable() const;

    // The plan as one record; PlanRecord alone knows where each value sits
    // in it.
    PlanRecord record() const;
    // Takes `record` as the plan shown (a load, a new start): the editors
    // that watch the plan show it and hand back what they hold of it. The
    // kept plan, the file and the marks stay.
    void show(const PlanRecord& record);

    // An editor shows the plan while it exists: `onShow` runs after every
    // show(). Returns the id that forget() takes when the editor goes.
    int watch(std::function<void()> onShow);
    void forget(int id);

    // The client the plan is for, code page 932: the one picked from the
    // client master on sheet (1) or the one of the plan loaded last (sheet
    // (2) shows it; a name merely typed does not change it).
    const std::string& client() const { return client_; }
    void setClient(std::string name) { client_ = std::move(name); }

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
    // use, perhaps after a load): kept to compare with, as the editors' own
    // rules hold it, unless there are changes to keep (a new plan saved
    // nowhere); the change marks and the file stay as they are.
    void keepEditorsStart() {
        if (!modified()) kept_ = record();
    }
    // The plan as last saved or loaded (the untouched editors at start).
    const PlanRecord& kept() const { return kept_; }
    // The plan file it came from or went to last; empty before either.
    const std::string& file() const { return file_; }

    // Whether the plan now shown differs from the kept plan on `sheet`
    // (text the file cannot hold counts as a difference).
    bool differs(Sheet sheet) const;

  private:
    static std::vector<Sheet2Row> Sheet2Shown(const PlanRecord& record);
    static std::size_t Index(Sheet s) { return static_cast<std::size_t>(s); }

    Sheet1Values sheet1_;
    std::vector<Sheet2Row> sheet2_;
    WeeklyValues weekly_;
    PlanMadeFrom madeFrom_;
    std::array<std::string, 3> unstorable_;
    std::string client_;
    std::vector<std::pair<int, std::function<void()>>> watchers_;
    int nextWatcher_ = 0;
    PlanRecord kept_ = PlanRecord::Blank();
    std::array<bool, 3> changed_{};
    std::string file_;
};

} // namespace homeplan
