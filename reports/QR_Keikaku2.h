#pragma once
#include <QWidget>

class TQR_Keikaku2 : public QWidget {
    Q_OBJECT
public:
    TQR_Keikaku2();
};

extern TQR_Keikaku2* QR_Keikaku2;

void FillPlan2Report();
