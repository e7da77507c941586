/*
 * Turns a plan record and print settings into report pages by choosing the form builder for a
 * sheet.
 */
#include "gui/reports/PrintForms.h"

#include "gui/widgets/FormControls.h"

namespace homeplan {

PrintSettings PrintSettings::From(const AppSettingsData& settings, const QDate& date) {
    PrintSettings s;
    s.cellFill = FromStoredColor(settings.PrintFillColor);
    s.cellText = FromStoredColor(settings.PrintTextColor);
    s.date = date;
    return s;
}

std::vector<report::Report> MakeSheetReports(Sheet sheet, const PlanRecord& plan,
                                             const PrintSettings& settings) {
    // Only sheet two can run to several pages; the others are wrapped as a one-element vector.
    if (sheet == Sheet::Two) return MakeSheet2Reports(plan, settings);
    return {MakeSheetReport(sheet, plan, settings)};
}

report::Report MakeSheetReport(Sheet sheet, const PlanRecord& plan, const PrintSettings& settings) {
    switch (sheet) {
    case Sheet::One:
        return MakeSheet1Report(plan, settings);
    case Sheet::Two:
        return MakeSheet2Report(plan, settings);
    case Sheet::Three:
        // Sheet three leaves the switch, so the weekly form also answers any other value.
        break;
    }
    return MakeWeeklyReport(plan, settings);
}

} // namespace homeplan
