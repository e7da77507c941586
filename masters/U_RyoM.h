/*
 * Declares a QDialog subclass and the shared pointer to it.
 */
#pragma once
#include <QDialog>

class TF_RiyoM : public QDialog {
    Q_OBJECT
public:
    TF_RiyoM();
};

extern TF_RiyoM* F_RiyoM;
