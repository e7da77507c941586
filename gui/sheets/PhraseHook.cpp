/*
 * Links a sheet memo to the phrase file in both directions. An event filter on the memo turns a
 * right click into a menu and F2 into the picker; the menu can also append the memo's text to the
 * file as a new phrase. Each picker reads the file when it is built and makes one list row per
 * phrase, so a row number is also the index into its phrase vector, and filtering hides rows
 * rather than removing them. A phrase record holds Shift-JIS bytes with CRLF breaks while the
 * widgets work on Unicode with LF, so text is converted at each crossing.
 */
#include "gui/sheets/PhraseHook.h"

#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"
#include "gui/widgets/PhraseMatch.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace homeplan {

namespace {

// The static lives inside the function, so it is built at the first call whatever the order of
// start-up. It is returned by reference because OnPhraseRegistered assigns to it; until then it is
// empty and must be tested before it is called.
std::function<void(const std::string&)>& Registered() {
    static std::function<void(const std::string&)> registered;
    return registered;
}

// CRLF becomes LF so that a break is one character, as in a memo's plain text; the filter, the
// line count and the insertion all work on this form.
QString PhraseText(const Phrase& p) {
    QString text = FromSjis(p.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// open() returns at once, so nothing after it can count on a choice having been made. The picker
// does the insertion itself and is deleted when it closes.
void OpenPicker(LimitedMemo* memo, const std::string& category) {
    auto* picker = new PhrasePicker(memo, category);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->open();
}

void RegisterText(LimitedMemo* memo, const std::string& category) {
    QTextCursor cursor = memo->textCursor();
    QString text = cursor.hasSelection() ? cursor.selectedText() : memo->toPlainText();
    // selectedText() marks a break with U+2029 where toPlainText() uses a line feed; this brings
    // both sources to the same form before the blank test and the encoding.
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    if (text.trimmed().isEmpty()) {
        msg::Info(memo, U("文例に登録する文がありません。"));
        return;
    }
    // replace() works on `text` itself, so after this line it holds CRLF too: "a\nb" is encoded,
    // and left behind, as "a\r\nb".
    SjisResult sjis = EncodeSjis(text.replace(QLatin1Char('\n'), U("\r\n")));
    if (!sjis.ok()) {
        msg::Info(memo, U("文字「") + sjis.unencodable +
                            U("」は文例のファイルに保存できません（Shift-JISにない文字です）。"));
        return;
    }
    // Back to LF for the question below; the encoded bytes keep their CRLF.
    text.replace(U("\r\n"), U("\n"));
    if (!msg::YesNo(memo, U("次の文を分類「") + FromSjis(category) +
                              U("」の文例に登録しますか？\n\n") + text))
        return;
    const Phrase phrase{category, std::move(sjis.bytes)};
    try {
        // A failed write returns from the handler, so the callback below hears only of phrases
        // that were appended.
        AppendPhraseToFile(kPhraseFileName, phrase);
    } catch (const std::exception& e) {
        msg::ReportError(memo, e);
        return;
    }
    // The phrase list shows it too; its own changes stay unsaved.
    if (Registered()) Registered()(PhraseLine(phrase));
    msg::Info(memo, U("文例に登録しました。"));
}

// Watches one memo for its context menu and the F2 key.
class PhraseHook : public QObject {
  public:
    // The memo is the hook's QObject parent and deletes it, so `memo_` needs no check for null or
    // a dead object.
    PhraseHook(LimitedMemo* memo, std::string category, std::function<void(QMenu*)> moreItems)
        : QObject(memo), memo_(memo), category_(std::move(category)),
          moreItems_(std::move(moreItems)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Keys come to the memo, a right click to its viewport.
        if (watched != memo_ && watched != memo_->viewport()) return false;
        // With a modifier held, such as Shift+F2, the key passes on to the memo.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            OpenPicker(memo_, category_);
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            auto* e = static_cast<QContextMenuEvent*>(event);
            // The standard menu is a new object that the caller owns; WA_DeleteOnClose frees it,
            // because popup() below returns while the menu is still open.
            QMenu* menu = memo_->createStandardContextMenu(e->pos());
            menu->setObjectName(QStringLiteral("PhraseMenu"));
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addSeparator();
            // The text after the tab is only shown in the shortcut column. The key itself is
            // handled by the branch above.
            QAction* insert = menu->addAction(U("文例から挿入…\tF2"));
            insert->setObjectName(QStringLiteral("PhraseInsert"));
            // The lambda copies the pointer and the category, so it does not depend on the hook.
            // Having the memo as context object drops the connection if the memo is destroyed.
            connect(insert, &QAction::triggered, memo_,
                    [m = memo_, c = category_] { OpenPicker(m, c); });
            QAction* keep = menu->addAction(U("選択した文を文例に登録"));
            keep->setObjectName(QStringLiteral("PhraseRegister"));
            // RegisterText files the phrase under this category, so without one there is nowhere
            // to put it.
            keep->setEnabled(!category_.empty());
            connect(keep, &QAction::triggered, memo_,
                    [m = memo_, c = category_] { RegisterText(m, c); });
            if (moreItems_) {
                menu->addSeparator();
                moreItems_(menu);
            }
            menu->popup(e->globalPos());
            return true;
        }
        return false;
    }

  private:
    LimitedMemo* memo_;
    std::string category_;
    std::function<void(QMenu*)> moreItems_;
};

} // namespace

// Holds one callback: a second call replaces the first, and an empty function turns the notice
// off.
void OnPhraseRegistered(std::function<void(const std::string& line)> registered) {
    Registered() = std::move(registered);
}

// Meant for one call per memo. Each call adds another hook, and Qt asks the newest filter first,
// so the later hook would take the events with its own category and items.
void InstallPhraseHook(LimitedMemo* memo, const std::string& category,
                       std::function<void(QMenu*)> moreItems) {
    auto* hook = new PhraseHook(memo, category, std::move(moreItems));
    memo->installEventFilter(hook);
    // The memo's own filter of its viewport would take the right click first.
    memo->viewport()->installEventFilter(hook);
}

// The list is filled before the signals are connected, so adding rows triggers no preview; the
// ApplyFilter call at the end picks the first row and fills the preview and the label once.
PhrasePicker::PhrasePicker(LimitedMemo* memo, std::string category)
    : QDialog(memo->window()), memo_(memo), category_(std::move(category)) {
    setObjectName(QStringLiteral("F_PhrasePicker"));
    setWindowTitle(category_.empty() ? U("文例から挿入")
                                     : U("文例から挿入（") + FromSjis(category_) + U("）"));
    setFont(GothicFont(12));
    resize(480, 400);

    Edit1 = MakeEdit(this, QStringLiteral("Edit1"), 8, 8, 313, 22, font());
    Edit1->setPlaceholderText(U("含む文字で絞り込み"));
    CheckBox1 = new QCheckBox(U("すべての分類"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(336, 8, 137, 22);
    // A memo without a category can only show every phrase.
    CheckBox1->setChecked(category_.empty());
    CheckBox1->setEnabled(!category_.empty());

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 38, 465, 193);
    ListBox1->setUniformItemSizes(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 238, 465, 89);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Label1 = MakeLabel(this, QStringLiteral("Label1"), 8, 332, QString(), font(), 465, 30);
    Label1->setWordWrap(true);
    BtnInsert = MakeButton(this, QStringLiteral("BtnInsert"), 320, 368, 73, 25, U("挿入"));
    BtnInsert->setDefault(true); // Enter in the filter or the list
    BtnCancel = MakeButton(this, QStringLiteral("BtnCancel"), 400, 368, 73, 25, U("閉じる"));

    // A file that cannot be read is reported and leaves `phrases_` empty; the picker still opens,
    // with an empty list and its insert button off.
    try {
        phrases_ = ReadPhraseFile(kPhraseFileName);
    } catch (const std::exception& e) {
        msg::ReportError(memo, e);
    }
    for (const Phrase& p : phrases_) {
        // A row is a single line, so breaks are shown as a mark: "a\nb" is listed as "a↵b". The
        // preview and the insertion take the text from `phrases_`, not from the row.
        QString line = PhraseText(p);
        line.replace(QLatin1Char('\n'), U("↵"));
        // The category is prefixed only where it tells the user something: on phrases of other
        // categories, or on every row when the memo has none.
        ListBox1->addItem(category_.empty() || p.category != category_
                              ? U("【") + FromSjis(p.category) + U("】") + line
                              : line);
    }

    connect(Edit1, &QLineEdit::textChanged, this, &PhrasePicker::ApplyFilter);
    connect(CheckBox1, &QCheckBox::toggled, this, &PhrasePicker::ApplyFilter);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &PhrasePicker::ShowCurrent);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &PhrasePicker::InsertCurrent);
    connect(BtnInsert, &QPushButton::clicked, this, &PhrasePicker::InsertCurrent);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->installEventFilter(this);
    ApplyFilter();
    Edit1->setFocus();
}

bool PhrasePicker::eventFilter(QObject* watched, QEvent* event) {
    // The arrow keys in the filter move through the list.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            // The list handles the key while the focus stays in the filter, so the user can go on
            // typing; returning true keeps the key from the filter as well.
            QCoreApplication::sendEvent(ListBox1, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A row is shown when it passes both the category test, which the check box lifts, and the match
// against the typed text. The current row is kept while it stays visible; otherwise the first
// visible row takes over, or -1 (no current row) when none is left.
void PhrasePicker::ApplyFilter() {
    const bool all = CheckBox1->isChecked();
    const QString typed = Edit1->text();
    int first = -1;
    for (int row = 0; row < ListBox1->count(); ++row) {
        const Phrase& p = phrases_[static_cast<std::size_t>(row)];
        const bool shown = (all || p.category == category_) && PhraseMatches(PhraseText(p), typed);
        ListBox1->setRowHidden(row, !shown);
        if (shown && first < 0) first = row;
    }
    const int current = ListBox1->currentRow();
    if (current < 0 || ListBox1->isRowHidden(current)) ListBox1->setCurrentRow(first);
    // Called directly because currentRowChanged is silent when the row stays the same, for example
    // -1 before and after a filter that matches nothing; the label must still be set.
    ShowCurrent();
}

// Works on a copy of the text, so the memo is not changed. Without a selection the replaced length
// is 0 and the text is simply put in at the cursor: "abcdef" with 2 to 4 selected and "X" inserted
// gives "abXef".
int PhrasePicker::LinesAfterInsert(const QString& text) const {
    QString result = memo_->toPlainText();
    const QTextCursor c = memo_->textCursor();
    result.replace(c.selectionStart(), c.selectionEnd() - c.selectionStart(), text);
    memo_->displayedLineCount(); // the memo has taken the font it shows its lines with
    // A twin of the memo without a limit counts the lines as the memo lays
    // them out.
    LimitedMemo twin(nullptr, QString(), 0, 0, memo_->width(), memo_->height(), memo_->font(), 0,
                     memo_->foldsBreaks());
    twin.setPlainText(result);
    return twin.displayedLineCount();
}

void PhrasePicker::ShowCurrent() {
    const int row = ListBox1->currentRow();
    // The current row can be a hidden one while a filter is being applied, so being current is not
    // enough to be offered for insertion.
    const bool any = row >= 0 && !ListBox1->isRowHidden(row);
    BtnInsert->setEnabled(any);
    if (!any) {
        Memo1->clear();
        Label1->setText(phrases_.empty()
                            ? U("文例がありません。「管理」→「文例マスター」で登録できます。")
                            : U("該当する文例がありません。"));
        return;
    }
    const QString text = PhraseText(phrases_[static_cast<std::size_t>(row)]);
    Memo1->setPlainText(text);
    // Zero or less means the memo has no line limit, so there is nothing to tell about space.
    const int limit = memo_->maxLines();
    if (limit <= 0) {
        Label1->clear();
        return;
    }
    // Clamped so that a memo already over its limit reports 0 lines left: limit 6 with 4 lines
    // shown gives 2, with 7 shown gives 0.
    const int left = std::max(0, limit - memo_->displayedLineCount());
    const int after = LinesAfterInsert(text);
    if (after <= limit)
        Label1->setText(U("この欄は %1 行まで、残り %2 行です。挿入後は %3 行になります。")
                            .arg(limit)
                            .arg(left)
                            .arg(after));
    else
        Label1->setText(U("入りきりません。この欄の残りは %1 行です（挿入後 %2 行、上限 %3 "
                          "行）。挿入すると、はみ出した部分は切り捨てられます。")
                            .arg(left)
                            .arg(after)
                            .arg(limit));
    // The colour is set for both outcomes because the label is reused from row to row: red from a
    // phrase that was too long must turn black for one that fits.
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, after <= limit ? QColor(Qt::black) : QColor(Qt::red));
    Label1->setPalette(pal);
}

void PhrasePicker::InsertCurrent() {
    const int row = ListBox1->currentRow();
    // A double-click comes here without passing the button's enabled state, so the row is checked
    // again.
    if (row < 0 || ListBox1->isRowHidden(row)) return;
    const QString text = PhraseText(phrases_[static_cast<std::size_t>(row)]);
    const int limit = memo_->maxLines();
    if (limit > 0) {
        const int after = LinesAfterInsert(text);
        if (after > limit) {
            const int left = std::max(0, limit - memo_->displayedLineCount());
            if (!msg::YesNo(this, U("この文例は欄に入りきりません（残り %1 行、挿入後 %2 行）。\n"
                                    "挿入すると %3 行目より後は切り捨てられます。挿入しますか？")
                                      .arg(left)
                                      .arg(after)
                                      .arg(limit)))
                return;
        }
    }
    // Closing deletes the picker through deleteLater, that is, once control is back in the event
    // loop, so `memo_` can still be used below.
    accept();
    memo_->setFocus();
    // textCursor() returns a copy that carries the selection; inserting through it replaces that
    // selection, as LinesAfterInsert assumed.
    QTextCursor c = memo_->textCursor();
    c.insertText(text);      // the memo cuts what goes beyond its lines
    memo_->setTextCursor(c); // the memo's editor sees the change (textChanged)
}

} // namespace homeplan
