#pragma once
// The colour settings dialog: four swatches of the weekly schedule's colours.
#include <QDialog>

class QLabel;
class QTabWidget;
namespace homeplan {
class VclShape;
}

class TF_Conf : public QDialog {
    Q_OBJECT
public:
    TF_Conf();

    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr;
    QLabel* Labels[4] = {};
    homeplan::VclShape* Shapes[4] = {};

    // Shows the current settings on the swatches.
    void FormActivate();
    // A mouse press on swatch n (0..3): the left button opens the colour
    // dialog, preset to the colour confirmed last in this run.
    void ShapeMouseDown(int n, Qt::MouseButton button);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QColor lastConfirmed_ = Qt::black;
};

extern TF_Conf* F_Conf;
