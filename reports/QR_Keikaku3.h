#pragma once
// The printed weekly service schedule: the 7 x 24 grid with the service
// names, the daily activities and the memo of other services.
#include "reports/ReportEngine.h"

#include <QWidget>

class TQR_Keikaku3 : public QWidget {
    Q_OBJECT
public:
    TQR_Keikaku3();

    homeplan::report::Report QuickRep1;
    int PageHeaderBand1 = 0;
    int TitleBand1 = 0;
};

extern TQR_Keikaku3* QR_Keikaku3;

// Copies the weekly snapshot, the print colours, the header and the memo
// into the print form (no preview).
void FillWeeklyItems();
// Fills the print form and shows it in the preview.
void FillWeeklyReport();
