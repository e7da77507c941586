#include "gui/shell/PlanPrinting.h"

#include "gui/sheets/PlanFit.h"

namespace homeplan {

std::vector<report::Report> PrintForms(const PlanRecord& plan, const std::vector<Sheet>& sheets,
                                       const PrintSettings& settings) {
    // Sheet (2) prints every line of every row over the pages it needs: the
    // line rule of its boxes does not apply to paper.
    PlanRecord shown = AsEditorsShowIt(plan);
    shown.takeSheet2(plan);
    std::vector<report::Report> pages;
    pages.reserve(sheets.size());
    for (Sheet s : sheets)
        for (report::Report& page : MakeSheetReports(s, shown, settings))
            pages.push_back(std::move(page));
    return pages;
}

} // namespace homeplan
