#pragma once
#include <QWidget>

class TQR_Keikaku1 : public QWidget {
    Q_OBJECT
public:
    TQR_Keikaku1();
};

extern TQR_Keikaku1* QR_Keikaku1;

void FillPlan1Report();
