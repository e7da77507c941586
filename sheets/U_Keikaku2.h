/*
 * Declares the dialog of plan sheet (2) and the global pointer to it.
 */
#pragma once
#include <QDialog>

class TF_Keikaku2 : public QDialog {
    Q_OBJECT
public:
    TF_Keikaku2();
};

extern TF_Keikaku2* F_Keikaku2;
