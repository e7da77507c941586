#pragma once
#include <QDialog>

class TF_Keikaku3 : public QDialog {
    Q_OBJECT
public:
    TF_Keikaku3();
};

extern TF_Keikaku3* F_Keikaku3;
