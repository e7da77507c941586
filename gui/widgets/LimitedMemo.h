#pragma once
// The memo of the sheets: a borderless multi-line text that keeps at most N
// displayed lines (0: no limit).
#include <QPlainTextEdit>
#include <QPointer>

class QFrame;
class QLabel;

class LimitedMemo : public QPlainTextEdit {
    Q_OBJECT
  public:
    // foldsBreaks: the memo's text is stored with its line breaks folded
    // into "\", so a typed half-width backslash or yen sign becomes the
    // full-width yen sign as it is typed (kFoldedBackslash, core/text/TextHelpers.h).
    LimitedMemo(QWidget* parent, const QString& name, int x, int y, int w, int h, const QFont& font,
                int maxLines, bool foldsBreaks);

    int maxLines() const { return maxLines_; }
    bool foldsBreaks() const { return foldsBreaks_; }
    // Lines as displayed: a wrapped paragraph counts once per displayed
    // line; an empty last line does not count.
    int displayedLineCount() const;
    // The text of the first displayed line.
    QString firstDisplayedLine() const;
    // How many characters the allowed lines can hold at most (one per pixel
    // of a line's width): more is never kept, so a longer text may be cut
    // to it before it is laid out. -1 without a line limit.
    qsizetype mostCharacters() const;
    // setPlainText for the program's own texts: what the lines cannot hold
    // is dropped before the text is laid out (the cut note still counts it).
    void setLimitedText(const QString& text);

    // The note shown under the memo after text was cut at its line limit
    // (objectName "CutNote"; nullptr before the first cut). It says how much
    // was left out and offers the whole text to copy ("BtnCutCopy") or the
    // memo as it was before that edit ("BtnCutRestore"); "BtnCutClose"
    // closes it. It is no modal box: typing goes on.
    QFrame* cutNote() const { return cutNote_; }
    // The whole text of the last edit that was cut (what 全文をコピー copies).
    const QString& textBeforeCut() const { return cutFull_; }

  protected:
    void inputMethodEvent(QInputMethodEvent* e) override;
    // A paste is bounded as setLimitedText bounds a text.
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    // Lays the document out at the width the memo shows it with, also while
    // the memo has never been shown.
    void ensureLayout() const;
    // Takes the largest font size at which all allowed lines show; done once,
    // when the memo is first shown or measured, so creating hidden windows
    // measures no text.
    void fitFont() const;
    // True while the input method is composing text that is not committed.
    bool composing() const;
    void textChangedHandler();
    void replaceFoldedCharacters();
    void cutToLimit();
    void showCutNote(qsizetype leftOut);
    void showFirstLine();

    int maxLines_;
    bool foldsBreaks_;
    bool adjusting_ = false; // our own edits must not re-enter
    bool pending_ = false;   // a change arrived while composing
    int layoutWidth_ = -1;   // the viewport width the document was laid out for
    bool fontFitted_ = false;
    QString accepted_;  // the text after the last finished edit
    QString cutFull_;   // the whole text of the last edit that was cut
    QString whole_;     // while a bounded text goes in: the text as given
    QString cutBefore_; // the memo before that edit
    QPointer<QFrame> cutNote_;
    QLabel* cutLabel_ = nullptr;
};
