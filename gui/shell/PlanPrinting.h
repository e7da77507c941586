#pragma once
// The one way a plan goes to paper, for the print menu and for "--pdf": the
// record first takes the editors' line rule (AsEditorsShowIt), then each
// sheet becomes a report value (gui/reports/PrintForms.h) that the report
// engine previews, prints or writes as a PDF.
#include "core/PlanInHand.h"
#include "core/PlanRecord.h"
#include "gui/reports/PrintForms.h"

#include <vector>

namespace homeplan {

// The pages of `sheets` of the plan, in that order.
std::vector<report::Report> PrintForms(const PlanRecord& plan, const std::vector<Sheet>& sheets,
                                       const PrintSettings& settings);

} // namespace homeplan
