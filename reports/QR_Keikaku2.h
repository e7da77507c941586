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

// Copies sheet (2) of the editor, the client name and the plan date into the
// print form (no preview).
void FillPlan2Items();
// Fills the print form and shows it in the preview.
void FillPlan2Report();
