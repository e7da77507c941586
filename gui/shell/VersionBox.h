#pragma once
#include <QDialog>

class QLabel;

// The version box: two texts, closed with the title-bar close box.
class VersionBox : public QDialog {
    Q_OBJECT
  public:
    VersionBox();
    static constexpr int kMargin = 32; // of the texts from the box's edges
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
};
