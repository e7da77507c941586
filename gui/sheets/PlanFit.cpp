#include "gui/sheets/PlanFit.h"

#include "gui/sheets/EditorControls.h"
#include "gui/sheets/SheetFields.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"

#include <map>

namespace homeplan {

namespace {

using Shapes = std::map<QString, MemoShape>;

Shapes ByName(const std::vector<MemoShape>& list) {
    Shapes out;
    for (const MemoShape& m : list)
        out.emplace(m.name, m);
    return out;
}

// `text` as a memo of that shape keeps it and saving reads it.
void Fit(const Shapes& shapes, const QString& name, ControlRead read, std::string& text) {
    const auto it = shapes.find(name);
    if (it == shapes.end()) return;
    const MemoShape& shape = it->second;
    if (shape.maxLines == 0 && read == ControlRead::Whole) return;
    const QString before = FromSjis(text);
    LimitedMemo memo(nullptr, shape.name, 0, 0, shape.width, shape.height, shape.font,
                     shape.maxLines, shape.foldsBreaks);
    SetControlText(&memo, before);
    const QString after =
        read == ControlRead::FirstLine ? memo.firstDisplayedLine() : ControlText(&memo);
    if (after != before) text = EncodeSjis(after).bytes;
}

} // namespace

PlanRecord AsEditorsShowIt(const PlanRecord& plan) {
    PlanRecord out = plan;

    const Shapes sheet1Memos = ByName(Sheet1MemoShapes());
    Sheet1Values sheet1 = plan.sheet1();
    for (const Sheet1Control& c : kSheet1Controls)
        Fit(sheet1Memos, QString::fromLatin1(c.name), c.read, sheet1.*c.value);
    out.setSheet1(sheet1);

    const Shapes sheet2Memos = ByName(Sheet2MemoShapes());
    std::array<Sheet2Row, kSheet2Rows> rows;
    for (int row = 1; row <= kSheet2Rows; ++row)
        rows[static_cast<std::size_t>(row - 1)] = plan.sheet2Row(row);
    for (const Sheet2Control& c : Sheet2Controls())
        Fit(sheet2Memos, c.name, ControlRead::Whole,
            rows[static_cast<std::size_t>(c.row - 1)].*c.value);
    for (int row = 1; row <= kSheet2Rows; ++row)
        out.setSheet2Row(row, rows[static_cast<std::size_t>(row - 1)]);

    const Shapes weeklyMemos = ByName(WeeklyMemoShapes());
    WeeklyValues week = plan.weekly();
    for (const WeeklyControl& c : WeeklyControls())
        Fit(weeklyMemos, c.name, ControlRead::Whole, WeeklyText(week, c));
    out.setWeekly(week);
    return out;
}

} // namespace homeplan
