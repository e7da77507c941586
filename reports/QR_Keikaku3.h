#pragma once
#include <QWidget>

class TQR_Keikaku3 : public QWidget {
    Q_OBJECT
public:
    TQR_Keikaku3();
};

extern TQR_Keikaku3* QR_Keikaku3;

void FillWeeklyReport();
