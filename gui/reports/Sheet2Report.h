#pragma once
// The printed plan sheet (2): the ruled table of needs, goals and services.
#include "gui/reports/ReportEngine.h"
#include "gui/widgets/AppWindows.h"

#include <QWidget>

class Sheet2Report : public QWidget {
    Q_OBJECT
  public:
    Sheet2Report();

    homeplan::report::Report QuickRep1;
    int PageHeaderBand1 = 0;
    int TitleBand1 = 0;
};

namespace homeplan {
struct PlanRecord;
}

// Copies sheet (2) of a plan with the plan's client name and date into the
// print form (no preview).
void FillPlan2Items(Sheet2Report& form, const homeplan::PlanRecord& plan);
// Fills the program's print form and shows it in the preview.
void PrintPlan2(const homeplan::PlanRecord& plan);
