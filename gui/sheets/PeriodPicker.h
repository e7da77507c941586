#pragma once
// The period picker for the period fields of sheet (2): six fixed durations,
// or a range of dates written in the short era form ("R8.12.1～R9.5.31").
#include "core/plan/PlanInHand.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

class QComboBox;
class QDateEdit;
class QListWidget;
class QLineEdit;
class QPushButton;

class PeriodPicker : public QDialog {
    Q_OBJECT
  public:
    // A range starts on the date of `plan` when it has one.
    explicit PeriodPicker(const homeplan::PlanInHand& plan);

    QListWidget* ListBox1 = nullptr;
    // The range: its first and last day; a length sets the last day from the
    // first as periods are counted (the day before the same day later).
    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QComboBox* ComboLength = nullptr;
    QPushButton* BtnRange = nullptr;

    // The period field the picked text goes into (none: the pick only closes).
    void SetTarget(QLineEdit* field) { target_ = field; }
    QLineEdit* Target() const { return target_; }

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void takeLength();
    // Writes the range into the target field and closes; a range that ends
    // before it starts is refused with a message.
    void writeRange();
    void writeTarget(const QString& text);
    // Writes the selected text into the target field and closes; with
    // nothing selected it does nothing.
    void writePicked();

    QPointer<QLineEdit> target_;
    const homeplan::PlanInHand& plan_;
};
