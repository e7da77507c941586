/*
 * Declares the dialog of plan sheet (1) and the global pointer to it.
 */
#pragma once
#include <QDialog>

class TF_Keikaku1 : public QDialog {
    Q_OBJECT
public:
    TF_Keikaku1();
};

extern TF_Keikaku1* F_Keikaku1;
