/*
 * Declares a QDialog subclass and the shared pointer to it.
 */
#pragma once
#include <QDialog>

class TF_ReadDT : public QDialog {
    Q_OBJECT
public:
    TF_ReadDT();
};

extern TF_ReadDT* F_ReadDT;
