#pragma once
// The memo of the sheets: a borderless multi-line text that keeps at most N
// displayed lines (0: no limit).
#include <QPlainTextEdit>

class LimitedMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    // foldsBreaks: the memo's text is stored with its line breaks folded
    // into "\", so a typed half-width backslash or yen sign must not stay.
    LimitedMemo(QWidget* parent, const QString& name, int x, int y, int w, int h,
                const QFont& font, int maxLines, bool foldsBreaks);

    int maxLines() const { return maxLines_; }
    // Lines as displayed: a wrapped paragraph counts once per displayed
    // line; an empty last line does not count.
    int displayedLineCount() const;
    // The text of the first displayed line.
    QString firstDisplayedLine() const;

private:
    int maxLines_;
    bool foldsBreaks_;
};
