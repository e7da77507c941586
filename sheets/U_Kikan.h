#pragma once
// The period picker: six fixed period texts for the period fields of
// sheet (2).
#include <QDialog>

class QListWidget;

class TF_Kikan : public QDialog {
    Q_OBJECT
  public:
    TF_Kikan();

    QListWidget* ListBox1 = nullptr;

    // Writes the selected text into the period field named by PeriodTarget
    // and closes; with nothing selected it does nothing.
    void ListBox1DblClick();
};

extern TF_Kikan* F_Kikan;
