#pragma once
// The period picker: six fixed period texts for the period fields of
// sheet (2).
#include "gui/widgets/AppWindows.h"
#include <QDialog>
#include <QLineEdit>
#include <QPointer>

class QListWidget;
class QLineEdit;

class PeriodPicker : public QDialog {
    Q_OBJECT
  public:
    PeriodPicker();

    QListWidget* ListBox1 = nullptr;

    // The period field the picked text goes into (none: the pick only closes).
    void SetTarget(QLineEdit* field) { target_ = field; }
    QLineEdit* Target() const { return target_; }

  private:
    // Writes the selected text into the target field and closes; with
    // nothing selected it does nothing.
    void writePicked();

    QPointer<QLineEdit> target_;
};
