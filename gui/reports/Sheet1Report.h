#pragma once
// The printed plan sheet (1): header, the five sections and the consent row.
#include "gui/reports/ReportEngine.h"
#include "gui/widgets/AppWindows.h"

#include <QDate>
#include <QWidget>

class Sheet1Report : public QWidget {
    Q_OBJECT
  public:
    Sheet1Report();

    homeplan::report::Report QuickRep1;
    int PageHeaderBand1 = 0;
    int TitleBand1 = 0;
};

namespace homeplan {
struct PlanRecord;
}

// Copies sheet (1) of a plan into the print form (no preview).
void FillPlan1Items(Sheet1Report& form, const homeplan::PlanRecord& plan);
// Fills the program's print form and shows it in the preview.
void PrintPlan1(const homeplan::PlanRecord& plan);

// The consent row's form for a hand-written date: the era of the given date
// (blank for an invalid one), then room for the year, month and day.
QString ConsentDateForm(const QDate& printDate);
