#pragma once
// The printed plan sheet (1): header, the five sections and the consent row.
#include "reports/ReportEngine.h"

#include <QDate>
#include <QWidget>

class TQR_Keikaku1 : public QWidget {
    Q_OBJECT
public:
    TQR_Keikaku1();

    homeplan::report::Report QuickRep1;
    int PageHeaderBand1 = 0;
    int TitleBand1 = 0;
};

extern TQR_Keikaku1* QR_Keikaku1;

namespace homeplan {
struct PlanRecord;
}

// Copies sheet (1) of a plan into the print form (no preview).
void FillPlan1Items(TQR_Keikaku1& form, const homeplan::PlanRecord& plan);
// Fills the program's print form and shows it in the preview.
void PrintPlan1(const homeplan::PlanRecord& plan);

// The consent row's form for a hand-written date: the era of the given date
// (blank for an invalid one), then room for the year, month and day.
QString ConsentDateForm(const QDate& printDate);
