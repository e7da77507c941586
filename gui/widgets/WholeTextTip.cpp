#include "gui/widgets/WholeTextTip.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The width the text has in the box: inside the frame and the margins the
// style and the box itself keep.
int TextRoom(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    constexpr int kHorizontalMargin = 2; // QLineEdit's own, beside the cursor
    return contents.width() - margins.left() - margins.right() - 2 * kHorizontalMargin;
}

void UpdateTip(QLineEdit* edit) {
    const QString text = edit->text();
    const bool cut = edit->fontMetrics().horizontalAdvance(text) > TextRoom(edit);
    edit->setToolTip(cut ? text : QString());
}

} // namespace

void ShowWholeTextWhenCut(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { UpdateTip(edit); });
    UpdateTip(edit);
}
