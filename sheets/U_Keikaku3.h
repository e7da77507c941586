#pragma once
#include "sheets/WeekCell.h"

#include <QDialog>

class TF_Keikaku3 : public QDialog {
    Q_OBJECT
public:
    TF_Keikaku3();

    // Cell k (0..167) is the label "Label" + (32 + k).
    homeplan::WeekCellState CellState(int k) const;
    void SetCellState(int k, const homeplan::WeekCellState& s);
    // Copies the grid, the daily texts into the WeekSnapshot (done on close).
    void FillSnapshot();
};

extern TF_Keikaku3* F_Keikaku3;
