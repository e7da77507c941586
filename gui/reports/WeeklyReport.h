#pragma once
// The printed weekly service schedule: the 7 x 24 grid with the service
// names, the daily activities and the memo of other services.
#include "gui/reports/ReportEngine.h"
#include "gui/widgets/AppWindows.h"

#include <QWidget>

class WeeklyReport : public QWidget {
    Q_OBJECT
  public:
    WeeklyReport();

    homeplan::report::Report QuickRep1;
    int PageHeaderBand1 = 0;
    int TitleBand1 = 0;
};

namespace homeplan {
struct PlanRecord;
struct AppSettingsData;
} // namespace homeplan

// Copies the weekly schedule of a plan with its client name and date, in the
// given print colours, into the print form (no preview).
void FillWeeklyItems(WeeklyReport& form, const homeplan::PlanRecord& plan,
                     const homeplan::AppSettingsData& colours);
// Fills the program's print form with the settings' print colours and shows
// it in the preview.
void PrintWeekly(const homeplan::PlanRecord& plan, const homeplan::AppSettingsData& colours);
