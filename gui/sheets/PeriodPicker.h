#pragma once
// The period picker: six fixed period texts for the period fields of
// sheet (2).
#include "gui/widgets/AppWindows.h"
#include <QDialog>

class QListWidget;

class PeriodPicker : public QDialog {
    Q_OBJECT
  public:
    PeriodPicker();

    QListWidget* ListBox1 = nullptr;

  private:
    // Writes the selected text into the period field named by PeriodTarget
    // and closes; with nothing selected it does nothing.
    void ListBox1DblClick();
};
