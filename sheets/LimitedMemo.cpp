/*
 * Sets up a frameless plain-text editor for the sheets and stores the line limit and the fold flag
 * it is given.
 */
#include "sheets/LimitedMemo.h"

LimitedMemo::LimitedMemo(QWidget* parent, const QString& name, int x, int y, int w, int h,
                         const QFont& font, int maxLines, bool foldsBreaks)
    : QPlainTextEdit(parent), maxLines_(maxLines), foldsBreaks_(foldsBreaks) {
    setObjectName(name);
    setFont(font);
    setGeometry(x, y, w, h);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wrapping at the widget's width keeps long lines readable, since there is no horizontal
    // scroll bar to reach their ends.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

int LimitedMemo::displayedLineCount() const { return document()->blockCount(); }

QString LimitedMemo::firstDisplayedLine() const {
    return toPlainText().section(QLatin1Char('\n'), 0, 0);
}
