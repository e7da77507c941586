#pragma once
#include <QDialog>

class TF_Kikan : public QDialog {
    Q_OBJECT
public:
    TF_Kikan();
};

extern TF_Kikan* F_Kikan;
