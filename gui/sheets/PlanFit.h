#pragma once
// The editors' rule for the texts of a plan, applied to a record without any
// editor: what loading the record into the editors would keep.
#include "core/plan/PlanRecord.h"

#include <memory>

namespace homeplan {

// The record as the editors hold it once it is loaded: each memo cut to the
// displayed lines it keeps (e.g. six lines of 総合的な援助の方針), a one-line
// box's text cut to its first displayed line, as saving reads them. Printing
// applies it to every record, so a plan stored elsewhere with more lines
// prints the same from a file ("--pdf") as from the editors. Each memo is
// measured by a memo of the editor's size and font made for the purpose; no
// editor window is created. Texts that need no cut keep their bytes. Sheet
// (2) has no line rule: its cells grow with their texts, so its rows stay as
// they are.
PlanRecord AsEditorsShowIt(const PlanRecord& plan);

// The same rule for many records: the memos that measure are made once and
// kept for the next record (making them is what the rule costs).
class EditorsLineRule {
  public:
    EditorsLineRule();
    ~EditorsLineRule();
    EditorsLineRule(const EditorsLineRule&) = delete;
    EditorsLineRule& operator=(const EditorsLineRule&) = delete;
    PlanRecord operator()(const PlanRecord& plan);

  private:
    struct Memos;
    std::unique_ptr<Memos> memos_;
};

} // namespace homeplan
