#include "gui/sheets/PlanFit.h"

#include "gui/sheets/EditorControls.h"
#include "gui/sheets/SheetFields.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"

#include <map>
#include <tuple>

namespace homeplan {

namespace {

// A memo of each shape, made when first needed: memos of one size, font and
// rule keep a text alike, so one of them measures for all.
class MemoSet {
  public:
    explicit MemoSet(const std::vector<MemoShape>& shapes) {
        for (const MemoShape& m : shapes)
            shapes_.emplace(m.name, m);
    }
    LimitedMemo* memo(const QString& name) {
        const auto it = shapes_.find(name);
        if (it == shapes_.end()) return nullptr;
        const MemoShape& m = it->second;
        std::unique_ptr<LimitedMemo>& made =
            memos_[{m.width, m.height, m.font.key(), m.maxLines, m.foldsBreaks}];
        if (!made)
            made = std::make_unique<LimitedMemo>(nullptr, m.name, 0, 0, m.width, m.height, m.font,
                                                 m.maxLines, m.foldsBreaks);
        return made.get();
    }
    bool limited(const QString& name) const {
        const auto it = shapes_.find(name);
        return it != shapes_.end() && it->second.maxLines > 0;
    }

  private:
    using Shape = std::tuple<int, int, QString, int, bool>; // width, height, font, lines, folds
    std::map<QString, MemoShape> shapes_;
    std::map<Shape, std::unique_ptr<LimitedMemo>> memos_;
};

// `text` as a memo of that shape keeps it and saving reads it. An empty text
// needs no measuring.
void Fit(MemoSet& memos, const QString& name, ControlRead read, std::string& text) {
    if (text.empty()) return;
    if (!memos.limited(name) && read == ControlRead::Whole) return;
    LimitedMemo* memo = memos.memo(name);
    if (!memo) return;
    const QString before = FromSjis(text);
    // What the memo cannot hold is never laid out.
    const qsizetype most = memo->mostCharacters();
    SetControlText(memo, most >= 0 && before.size() > most ? before.left(most) : before);
    const QString after =
        read == ControlRead::FirstLine ? memo->firstDisplayedLine() : ControlText(memo);
    if (after != before) text = EncodeSjis(after).bytes;
}

} // namespace

struct EditorsLineRule::Memos {
    MemoSet sheet1{Sheet1MemoShapes()};
    MemoSet weekly{WeeklyMemoShapes()};
};

EditorsLineRule::EditorsLineRule() : memos_(std::make_unique<Memos>()) {}
EditorsLineRule::~EditorsLineRule() = default;

PlanRecord EditorsLineRule::operator()(const PlanRecord& plan) {
    PlanRecord out = plan;

    Sheet1Values sheet1 = plan.sheet1();
    for (const Sheet1Control& c : kSheet1Controls)
        Fit(memos_->sheet1, QString::fromLatin1(c.name), c.read, sheet1.*c.value);
    out.setSheet1(sheet1);

    // Sheet (2) keeps every line: its cells grow with their texts.

    WeeklyValues week = plan.weekly();
    for (const WeeklyControl& c : WeeklyControls())
        Fit(memos_->weekly, c.name, ControlRead::Whole, WeeklyText(week, c));
    out.setWeekly(week);
    return out;
}

PlanRecord AsEditorsShowIt(const PlanRecord& plan) {
    EditorsLineRule rule;
    return rule(plan);
}

} // namespace homeplan
