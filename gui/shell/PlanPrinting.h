#pragma once
// The one way a plan goes to paper, for the print menu and for "--pdf": the
// record first takes the editors' line rule (AsEditorsShowIt; sheet (2)
// keeps every line of its rows), then each sheet becomes its report pages
// (gui/reports/PrintForms.h) that the report engine previews, prints or
// writes as a PDF.
#include "core/plan/PlanInHand.h"
#include "core/plan/PlanRecord.h"
#include "gui/reports/PrintForms.h"

#include <vector>

namespace homeplan {

// The pages of `sheets` of the plan, in that order (sheet (2) may take
// several).
std::vector<report::Report> PrintForms(const PlanRecord& plan, const std::vector<Sheet>& sheets,
                                       const PrintSettings& settings);

} // namespace homeplan
