#pragma once
// The assessment (課題分析) on A4 portrait, the way the sheet is usually
// kept: a header with the client, the date, the author and the page on every
// page, then the two groups of items, each item's caption beside its text.
// A text runs on over as many pages as it needs; nothing is cut.
#include "core/records/Assessment.h"
#include "gui/reports/MonthReports.h"

namespace homeplan::report {

Pages MakeAssessmentReport(const AssessmentRecord& a);

// What an item shows besides its text: the choice of items 5, 6 and 9 with
// the judging date, item 8 from the client master; empty for the others.
QString AssessmentItemHead(const AssessmentRecord& a, int n);

} // namespace homeplan::report
