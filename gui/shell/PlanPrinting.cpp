/*
 * Applies the editors' line rule once, then makes one report per entry of the sheet list, so an
 * empty list gives no pages.
 */
#include "gui/shell/PlanPrinting.h"

#include "gui/sheets/PlanFit.h"

namespace homeplan {

std::vector<report::Report> PrintForms(const PlanRecord& plan, const std::vector<Sheet>& sheets,
                                       const PrintSettings& settings) {
    const PlanRecord shown = AsEditorsShowIt(plan);
    std::vector<report::Report> pages;
    pages.reserve(sheets.size());
    for (Sheet s : sheets)
        pages.push_back(MakeSheetReport(s, shown, settings));
    return pages;
}

} // namespace homeplan
