#include "gui/widgets/LimitedMemo.h"

#include "core/text/TextHelpers.h"
#include "gui/widgets/Codec.h"

#include <algorithm>

#include <QTimer>

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolButton>

namespace {

// The text starts one pixel from the memo's left and right edges and at its
// top edge, as the designed memos show it.
constexpr int kSideMargin = 1;

// The memos are sized for their line limits with the designed fonts. Where a
// substituted font draws taller lines, the last allowed line would be cut
// off at the bottom; the memo then takes the largest pixel size at which all
// its lines show.
QFont FittingFont(QFont font, int maxLines, int height) {
    if (maxLines <= 0 || font.pixelSize() <= 0) return font;
    while (font.pixelSize() > 8 && QFontMetrics(font).lineSpacing() * maxLines > height)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

} // namespace

LimitedMemo::LimitedMemo(QWidget* parent, const QString& name, int x, int y, int w, int h,
                         const QFont& font, int maxLines, bool foldsBreaks)
    : QPlainTextEdit(parent), maxLines_(maxLines), foldsBreaks_(foldsBreaks) {
    setObjectName(name);
    setGeometry(x, y, w, h);
    document()->setDocumentMargin(0);
    setViewportMargins(kSideMargin, 0, kSideMargin, 0);
    setFont(font);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true); // Tab moves on to the next control
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedMemo::textChangedHandler);
    if (maxLines_ > 0) {
        // The memo never holds more than it shows: it has nothing to scroll
        // to, and a scroll would hide the first line.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
            if (v != 0) verticalScrollBar()->setValue(0);
        });
        auto later = [this] { QTimer::singleShot(0, this, &LimitedMemo::showFirstLine); };
        connect(this, &QPlainTextEdit::textChanged, this, later);
        connect(this, &QPlainTextEdit::cursorPositionChanged, this, later);
    }
}

void LimitedMemo::fitFont() const {
    if (fontFitted_) return;
    auto* self = const_cast<LimitedMemo*>(this);
    self->fontFitted_ = true;
    const QFont fitted = FittingFont(font(), maxLines_, height());
    if (fitted != font()) self->setFont(fitted);
}

void LimitedMemo::showEvent(QShowEvent* e) {
    fitFont();
    QPlainTextEdit::showEvent(e);
}

void LimitedMemo::ensureLayout() const {
    fitFont();
    // A hidden widget receives its resize events only when it is first
    // shown; until then the document would be laid out without wrapping.
    // Deliver them now (the scroll area places its viewport, the viewport's
    // resize lays the text out) so the lines are the ones the memo will show.
    auto* self = const_cast<LimitedMemo*>(this);
    if (viewport()->size() != contentsRect().marginsRemoved(viewportMargins()).size()) {
        QResizeEvent e(size(), QSize(-1, -1));
        QCoreApplication::sendEvent(self, &e);
    }
    if (layoutWidth_ != viewport()->width()) {
        QResizeEvent e(viewport()->size(), QSize(-1, -1));
        QCoreApplication::sendEvent(viewport(), &e);
    }
}

void LimitedMemo::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    layoutWidth_ = viewport()->width();
}

bool LimitedMemo::composing() const {
    const QTextLayout* l = textCursor().block().layout();
    return l && !l->preeditAreaText().isEmpty();
}

int LimitedMemo::displayedLineCount() const {
    ensureLayout();
    const QTextDocument* doc = document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    int count = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        bool last = !b.next().isValid();
        if (last && b.text().isEmpty() && b.layout()->preeditAreaText().isEmpty()) break;
        layout->blockBoundingRect(b); // lays the block out when it is not yet
        count += std::max(1, b.layout()->lineCount());
    }
    return count;
}

QString LimitedMemo::firstDisplayedLine() const {
    ensureLayout();
    QTextBlock b = document()->begin();
    document()->documentLayout()->blockBoundingRect(b);
    const QTextLayout* l = b.layout();
    if (!l || l->lineCount() == 0) return b.text();
    QTextLine line = l->lineAt(0);
    return b.text().mid(line.textStart(), line.textLength());
}

void LimitedMemo::inputMethodEvent(QInputMethodEvent* e) {
    QPlainTextEdit::inputMethodEvent(e);
    // Text that changed while the input method was composing is put right
    // once the composition is committed or abandoned.
    if (pending_ && !composing()) textChangedHandler();
}

void LimitedMemo::textChangedHandler() {
    if (adjusting_) return;
    if (composing()) {
        pending_ = true;
        return;
    }
    pending_ = false;
    adjusting_ = true;
    if (foldsBreaks_) replaceFoldedCharacters();
    if (maxLines_ > 0) {
        const QString full = whole_.isNull() ? toPlainText() : whole_;
        cutToLimit();
        const QString kept = toPlainText();
        if (kept.size() < full.size()) {
            cutFull_ = full;
            cutBefore_ = accepted_;
            showCutNote(full.mid(kept.size()).remove(QLatin1Char('\n')).size());
        }
    }
    accepted_ = toPlainText();
    adjusting_ = false;
}

void LimitedMemo::hideEvent(QHideEvent* e) {
    // A note belongs to the edit just made: it does not outlive the window.
    if (cutNote_) cutNote_->hide();
    QPlainTextEdit::hideEvent(e);
}

void LimitedMemo::showCutNote(qsizetype leftOut) {
    QWidget* host = window();
    if (!cutNote_) {
        cutNote_ = new QFrame(host);
        cutNote_->setObjectName(QStringLiteral("CutNote"));
        cutNote_->setFrameStyle(QFrame::Box | QFrame::Plain);
        cutNote_->setAutoFillBackground(true);
        QPalette pal = cutNote_->palette();
        pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1)); // a tooltip's yellow
        cutNote_->setPalette(pal);
        auto* row = new QHBoxLayout(cutNote_);
        row->setContentsMargins(4, 1, 2, 1);
        row->setSpacing(4);
        cutLabel_ = new QLabel(cutNote_);
        cutLabel_->setObjectName(QStringLiteral("CutNoteText"));
        cutLabel_->setTextFormat(Qt::PlainText);
        row->addWidget(cutLabel_);
        auto button = [&](const char* name, const QString& caption) {
            auto* b = new QToolButton(cutNote_);
            b->setObjectName(QString::fromLatin1(name));
            b->setText(caption);
            b->setAutoRaise(false);
            row->addWidget(b);
            return b;
        };
        connect(button("BtnCutCopy", QString::fromUtf8("全文をコピー")), &QToolButton::clicked,
                this, [this] { QGuiApplication::clipboard()->setText(cutFull_); });
        connect(button("BtnCutRestore", QString::fromUtf8("入力前に戻す")), &QToolButton::clicked,
                this, [this] {
                    setPlainText(cutBefore_);
                    moveCursor(QTextCursor::End);
                    cutNote_->hide();
                });
        connect(button("BtnCutClose", QString::fromUtf8("×")), &QToolButton::clicked, cutNote_,
                &QWidget::hide);
    }
    cutLabel_->setText(QString::fromUtf8("欄に入りきらない %1 文字を省きました。").arg(leftOut));
    cutNote_->adjustSize();
    // Just under the memo, inside the window; it floats over the controls
    // below until it is closed.
    QPoint at = mapTo(host, QPoint(0, height() + 1));
    at.setX(std::min(at.x(), std::max(0, host->width() - cutNote_->width())));
    if (at.y() + cutNote_->height() > host->height())
        at.setY(std::max(0, mapTo(host, QPoint(0, 0)).y() - cutNote_->height() - 1));
    cutNote_->move(at);
    cutNote_->raise();
    cutNote_->show();
}

void LimitedMemo::showFirstLine() {
    // The view follows the cursor onto the empty line after the last allowed
    // one (or onto a line that the cut has removed) without telling the
    // scroll bar's listeners; it is put back once the edit has finished.
    if (verticalScrollBar()->value() != 0) verticalScrollBar()->setValue(0);
}

void LimitedMemo::replaceFoldedCharacters() {
    // Positions of the plain text are document positions (one per character,
    // one per line break), and the replacement keeps the length.
    const QString text = toPlainText();
    QTextCursor c(document());
    bool editing = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t ch = text[i].unicode();
        if (ch != u'\\' && ch != 0x00A5) continue;
        if (!editing) {
            c.beginEditBlock();
            editing = true;
        }
        c.setPosition(static_cast<int>(i));
        c.setPosition(static_cast<int>(i) + 1, QTextCursor::KeepAnchor);
        c.insertText(homeplan::FromSjis(homeplan::kFoldedBackslash));
    }
    if (editing) c.endEditBlock();
}

void LimitedMemo::setLimitedText(const QString& text) {
    const qsizetype most = mostCharacters();
    if (most < 0 || text.size() <= most) return setPlainText(text);
    whole_ = text;
    setPlainText(text.left(most));
    whole_ = QString();
}

void LimitedMemo::insertFromMimeData(const QMimeData* source) {
    const qsizetype most = mostCharacters();
    if (most < 0 || !source->hasText() || source->text().size() <= most)
        return QPlainTextEdit::insertFromMimeData(source);
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor c = textCursor();
    const QString all = toPlainText();
    whole_ = all.left(c.selectionStart()) + text + all.mid(c.selectionEnd());
    c.insertText(text.left(most));
    setTextCursor(c);
    whole_ = QString();
}

qsizetype LimitedMemo::mostCharacters() const {
    if (maxLines_ <= 0) return -1;
    const qsizetype perLine = std::max({1, width(), viewport()->width()}) + 1;
    return perLine * maxLines_;
}

void LimitedMemo::cutToLimit() {
    // A displayed line holds at most one character per pixel of its width:
    // text beyond what the allowed lines can hold goes before anything is
    // laid out, so that the layout's cost (which grows faster than the
    // length of an unbroken run of letters) is bounded by the memo's size,
    // not by the text given.
    const qsizetype most = mostCharacters();
    if (most >= 0 && document()->characterCount() > most + 1) {
        QTextCursor c(document());
        c.setPosition(static_cast<int>(most));
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    // Each pass removes everything after the last allowed displayed line; a
    // second pass only runs should the shortened paragraph wrap differently.
    for (int pass = 0; pass < 3 && displayedLineCount() > maxLines_; ++pass) {
        QTextDocument* doc = document();
        QAbstractTextDocumentLayout* layout = doc->documentLayout();
        int seen = 0;
        int cutAt = -1;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (seen == maxLines_) {
                // The allowed lines end with the previous paragraph: its
                // line break stays, this paragraph and the rest go.
                cutAt = b.position();
                break;
            }
            layout->blockBoundingRect(b);
            int n = std::max(1, b.layout()->lineCount());
            if (seen + n <= maxLines_) {
                seen += n;
                continue;
            }
            QTextLine line = b.layout()->lineAt(maxLines_ - seen - 1);
            cutAt = b.position() + line.textStart() + line.textLength();
            break;
        }
        if (cutAt < 0) break;
        QTextCursor c(doc);
        c.setPosition(cutAt);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
}
