/*
 * Declares a QDialog subclass and the shared pointer to it.
 */
#pragma once
#include <QDialog>

class TF_Service : public QDialog {
    Q_OBJECT
public:
    TF_Service();
};

extern TF_Service* F_Service;
