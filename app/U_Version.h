#pragma once
#include <QDialog>

class QLabel;

// The version box: two texts, closed with the title-bar close box.
class TF_Version : public QDialog {
    Q_OBJECT
public:
    TF_Version();
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
};

extern TF_Version* F_Version;
