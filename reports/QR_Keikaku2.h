#pragma once
// The printed plan sheet (2): the ruled table of needs, goals and services.
#include "reports/ReportEngine.h"

#include <QWidget>

class TQR_Keikaku2 : public QWidget {
    Q_OBJECT
public:
    TQR_Keikaku2();

    homeplan::report::Report QuickRep1;
    int PageHeaderBand1 = 0;
    int TitleBand1 = 0;
};

extern TQR_Keikaku2* QR_Keikaku2;

namespace homeplan {
struct PlanRecord;
}

// Copies sheet (2) of a plan with the plan's client name and date into the
// print form (no preview).
void FillPlan2Items(TQR_Keikaku2& form, const homeplan::PlanRecord& plan);
// Fills the program's print form and shows it in the preview.
void PrintPlan2(const homeplan::PlanRecord& plan);
