/*
 * Steers typing in a date picker and folds digits in number fields. In the picker, separator keys
 * are swallowed and only change the selected part; other keys go to QDateEdit, and movedOn_
 * carries to the next key whether a digit advanced the part.
 */
#include "gui/widgets/DateEntry.h"

#include "core/text/TextHelpers.h"
#include "gui/widgets/Codec.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace homeplan {

namespace {

bool IsDateSeparator(const QString& text) {
    static const QString separators = QString::fromUtf8("/.-／．－ー");
    return text.size() == 1 && separators.contains(text.front());
}

} // namespace

DateEntry::DateEntry(QWidget* parent, const QDate& start) : QDateEdit(start, parent) {
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    setCalendarPopup(true);
}

void DateEntry::keyPressEvent(QKeyEvent* e) {
    if (IsDateSeparator(e->text()) && e->modifiers() == Qt::NoModifier) {
        // The part to type next is selected, so that digits replace it.
        const int part = currentSectionIndex();
        // Typing 2024 fills the year and selects the month, so a "/" right after reselects the
        // month; a second "/" goes on to the day. In the last part a separator changes nothing.
        if (movedOn_)
            setSelectedSection(sectionAt(part));
        else if (part + 1 < sectionCount())
            setSelectedSection(sectionAt(part + 1));
        movedOn_ = false;
        return;
    }
    const int before = currentSectionIndex();
    QDateEdit::keyPressEvent(e);
    const bool digit = e->text().size() == 1 && e->text().front().isDigit();
    movedOn_ = digit && currentSectionIndex() != before;
}

void TakeHalfWidthDigits(QLineEdit* edit) {
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    // textEdited is emitted for the user's edits, not for setText, so the setText below does not
    // call this again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& typed) {
        const SjisResult sjis = EncodeSjis(typed);
        if (!sjis.ok()) return; // the check at 追加 names the character
        const QString folded = FromSjis(HalfWidthDigits(sjis.bytes));
        if (folded == typed) return;
        const int at = edit->cursorPosition(); // a digit stays one character
        edit->setText(folded);
        edit->setCursorPosition(at);
    });
}

} // namespace homeplan
