/*
 * Declares a QDialog subclass and the shared pointer to it.
 */
#pragma once
#include <QDialog>

class TFrmJisya : public QDialog {
    Q_OBJECT
public:
    TFrmJisya();
};

extern TFrmJisya* FrmJisya;
