#pragma once
// The one date entry of the program (the masters, sheet (1), the period
// picker): a date picker showing yyyy/mm/dd with a drop-down calendar, and
// the number fields' half-width digits.
#include <QDateEdit>

class QLineEdit;

namespace homeplan {

// Typed as people write dates: "/", "." and "-" (half- or full-width) move
// on to the next part of the same date and never out of it; one right after
// a part the digits filled (which moved on by itself) is taken as already
// done. Tab leaves the picker for the next control instead of stepping
// through the parts (the arrow keys do that).
class DateEntry : public QDateEdit {
    Q_OBJECT
  public:
    explicit DateEntry(QWidget* parent, const QDate& start = QDate::currentDate());

  protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    void keyPressEvent(QKeyEvent* e) override;

  private:
    bool movedOn_ = false; // the last key filled a part and moved to the next
};

// A number field: no input method, and full-width digits (０..９), typed or
// pasted, become half-width ones as they come in.
void TakeHalfWidthDigits(QLineEdit* edit);

} // namespace homeplan
