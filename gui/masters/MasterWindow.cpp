#include "gui/masters/MasterWindow.h"

#include "core/CoreError.h"
#include "core/EraDate.h"
#include "core/MasterLine.h"
#include "core/SafeFile.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace homeplan {

MasterWindow::MasterWindow(const char* fileName) : fileName_(fileName) {}

QString MasterWindow::UnsavedChangeText() const {
    return modified_ ? windowTitle() + U("の未書込の変更") : QString();
}

std::vector<std::string> MasterWindow::ValuesOf(std::string_view line) const {
    return valuesOf_ ? valuesOf_(line) : SplitMasterLine(line);
}

std::string MasterWindow::LineOf(const std::vector<std::string>& values) const {
    return lineOf_ ? lineOf_(values) : JoinMasterLine(values);
}

QString MasterWindow::ItemText(const std::string& line) const {
    return FromSjis(line);
}

namespace {

// The text of an input as a master line keeps it, and back: a date picker's
// short date (empty when not entered), a memo's lines joined by CR LF, a
// combo box's text (a code table's list keeps a value outside it, any other
// fixed list shows nothing for a value it does not offer).
FieldControl MasterInput(QWidget* input, QStringList& unreadable, const QString& caption) {
    FieldControl c{input, nullptr, nullptr};
    if (auto* date = qobject_cast<DatePicker*>(input)) {
        c.read = [date] { return date->storedText(); };
        c.write = [date, &unreadable, caption](const QString& value) {
            // An empty date was never entered; one that cannot be read
            // leaves the picker as it is.
            if (value.isEmpty()) {
                date->clearDate();
                return;
            }
            try {
                const CalDate d = ParseShortDate(ToSjis(value));
                const QDate q(d.year, d.month, d.day);
                if (!q.isValid()) throw CoreError("date");
                date->setDate(q);
            } catch (const CoreError&) {
                unreadable << caption + U("：「") + value + U("」");
            }
        };
    } else if (auto* edit = qobject_cast<QLineEdit*>(input)) {
        c.read = [edit] { return edit->text(); };
        c.write = [edit](const QString& value) { edit->setText(value); };
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(input)) {
        c.read = [memo] { return memo->toPlainText().replace(QLatin1Char('\n'), U("\r\n")); };
        c.write = [memo](const QString& value) {
            QString text = value;
            text.replace(U("\r\n"), U("\n"));
            memo->setPlainText(text);
        };
    } else if (auto* combo = qobject_cast<QComboBox*>(input)) {
        c.read = [combo] { return combo->currentText(); };
        c.write = [combo](const QString& value) {
            if (combo->isEditable())
                combo->setEditText(value);
            else if (combo->property(kChoiceList).toBool())
                ShowChoice(combo, value);
            else
                combo->setCurrentIndex(combo->findText(value));
        };
    } else {
        c.read = [] { return QString(); };
        c.write = [](const QString&) {};
    }
    return c;
}

} // namespace

void MasterWindow::AddField(QWidget* input, const QString& caption) {
    const std::size_t i = inputs_.size();
    inputs_.push_back(input);
    fields_.bind(
        MasterInput(input, unreadable_, caption),
        [i](std::vector<std::string>& values) -> std::string& {
            if (values.size() <= i) values.resize(i + 1);
            return values[i];
        },
        caption.toStdString());
}

QListWidget* MasterWindow::MakeList(int x, int y, int w, int h) {
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(x, y, w, h);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setUniformItemSizes(true);
    // Mouse or keyboard: a new selection fills the inputs; a click on the
    // entry already selected fills them again (the user may have typed).
    // The current row and the selection do not move at the same moment, so
    // the inputs follow the selection, not the current row.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        if (SelectedRow() >= 0) showSelectedEntry();
    });
    connect(ListBox1, &QListWidget::itemClicked, this, [this] {
        if (pressOnSelected_) showSelectedEntry();
        pressOnSelected_ = false;
    });
    ListBox1->viewport()->installEventFilter(this);

    ClearTextInputs();
    ReadFile();
    return ListBox1;
}

void MasterWindow::ReadFile() {
    ListBox1->clear();
    try {
        read_ = ReadMasterSnapshot(fileName_);
        for (std::size_t i = 0; i < read_.lines.size(); ++i)
            AppendItem(read_.lines[i], i);
    } catch (const std::exception& e) {
        // An unreadable file: the message, and the list starts empty.
        ListBox1->clear();
        msg::ReportError(this, e);
    }
}

void MasterWindow::AppendSavedEntry(const std::string& line) {
    if (!modified_)
        ReadFile();
    else
        AppendItem(line, ListLine::kSaved);
}

std::vector<ListLine> MasterWindow::ListLines() const {
    std::vector<ListLine> lines;
    for (int row = 0; row < ListBox1->count(); ++row)
        lines.push_back(LineAt(row));
    return lines;
}

std::vector<std::string> MasterWindow::Entries() const {
    std::vector<std::string> entries;
    for (int row = 0; row < ListBox1->count(); ++row)
        entries.push_back(LineAt(row).text);
    return entries;
}

ListLine MasterWindow::LineAt(int row) const {
    const QListWidgetItem* item = ListBox1->item(row);
    return {StdBytes(item->data(kLineRole)),
            static_cast<std::size_t>(item->data(kOriginRole).toULongLong())};
}

void MasterWindow::SetLineAt(int row, const ListLine& line) {
    QListWidgetItem* item = ListBox1->item(row);
    item->setText(ItemText(line.text));
    item->setData(kLineRole, QBytes(line.text));
    item->setData(kOriginRole, QVariant::fromValue<qulonglong>(line.origin));
}

void MasterWindow::ShowLines(const std::vector<ListLine>& lines) {
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    for (const ListLine& l : lines)
        AppendItem(l.text, l.origin);
}

bool MasterWindow::eventFilter(QObject* watched, QEvent* event) {
    if (ListBox1 && watched == ListBox1->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        const int row = ListBox1->indexAt(me->position().toPoint()).row();
        pressOnSelected_ = row >= 0 && row == SelectedRow();
    }
    return QDialog::eventFilter(watched, event);
}

void MasterWindow::ConnectButtons(QPushButton* add, QPushButton* modify, QPushButton* remove,
                                  QPushButton* write, QPushButton* back) {
    connect(add, &QPushButton::clicked, this, &MasterWindow::addEntry);
    connect(modify, &QPushButton::clicked, this, &MasterWindow::replaceEntry);
    connect(remove, &QPushButton::clicked, this, &MasterWindow::deleteEntry);
    connect(write, &QPushButton::clicked, this, &MasterWindow::writeFile);
    connect(back, &QPushButton::clicked, this, &MasterWindow::goBack);
}

int MasterWindow::SelectedRow() const {
    // One entry at most is selected; it need not be the current one yet
    // while the selection is moving.
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : ListBox1->row(selected.front());
}

void MasterWindow::AppendItem(const std::string& line, std::size_t origin) {
    // The item is whole before the list shows it (a filter looks at it then).
    auto* item = new QListWidgetItem(ItemText(line));
    item->setData(kLineRole, QBytes(line));
    item->setData(kOriginRole, QVariant::fromValue<qulonglong>(origin));
    ListBox1->addItem(item);
}

void MasterWindow::showSelectedEntry() {
    const int row = SelectedRow();
    if (row < 0) return;
    // A line not written here may be short: the missing fields are empty.
    std::vector<std::string> values = ValuesOf(LineAt(row).text);
    values.resize(inputs_.size());
    unreadable_.clear();
    fields_.show(values);
    if (!unreadable_.isEmpty())
        msg::Error(this, U("日付として読めない値があります。この日付は変更していません。\n") +
                             unreadable_.join(U("\n")));
    unreadable_.clear();
}

bool MasterWindow::BuildLine(std::string& line) {
    std::vector<std::string> values(inputs_.size());
    const std::vector<UnstorableField> unstorable = fields_.gather(values);
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        const std::string& value = values[i];
        const std::string& caption = fields_.caption(i);
        // The file keeps one record per line and splits it at commas, so
        // neither a comma nor a line break can be stored in a field (neither
        // is ever the second byte of a double-byte character).
        if (!FieldsKeepCommas() && value.find(',') != std::string::npos) {
            msg::Info(this, QString::fromStdString(CommaInValueMessage(caption)));
            return false;
        }
        const bool memo = qobject_cast<QPlainTextEdit*>(inputs_[i]) != nullptr;
        if (!memo && value.find_first_of("\r\n") != std::string::npos) {
            msg::Info(this, QString::fromStdString(BreakInValueMessage(caption)));
            return false;
        }
        for (const UnstorableField& u : unstorable)
            if (u.widget == inputs_[i]) {
                msg::Info(this, U("「") + QString::fromStdString(caption) + U("」の文字「") +
                                    u.characters +
                                    U("」はファイルに保存できません（Shift-JISにない文字です）。"
                                      "別の文字に替えてください。"));
                return false;
            }
    }
    try {
        line = LineOf(values);
    } catch (const CoreError& e) {
        msg::Info(this, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void MasterWindow::ClearTextInputs() {
    // The date pickers keep their dates; a choice list goes back to no choice.
    for (QWidget* input : inputs_) {
        if (auto* edit = qobject_cast<QLineEdit*>(input))
            edit->clear();
        else if (auto* combo = qobject_cast<QComboBox*>(input); combo && combo->isEditable())
            combo->setEditText(QString());
        else if (combo && combo->property(kChoiceList).toBool())
            ShowChoice(combo, QString());
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(input))
            memo->clear();
    }
}

void MasterWindow::addEntry() {
    std::string line;
    if (!BuildLine(line)) return;
    AppendItem(line);
    modified_ = true;
}

void MasterWindow::replaceEntry() {
    const int row = SelectedRow();
    if (row < 0) {
        msg::Info(this, U("編集リストを選択してください"));
        return;
    }
    std::string line;
    if (!BuildLine(line)) return;
    SetLineAt(row, {line, LineAt(row).origin});
    modified_ = true;
    msg::Info(this, U("更新しました"));
}

void MasterWindow::deleteEntry() {
    const int row = SelectedRow();
    if (row < 0) {
        msg::Info(this, U("削除リストを選択してください"));
    } else if (msg::YesNo(this, U("削除してもいいですか？"))) {
        {
            // Nothing is selected afterwards, and removing fills no inputs.
            const QSignalBlocker block(ListBox1);
            delete ListBox1->takeItem(row);
            ListBox1->setCurrentRow(-1);
            ListBox1->clearSelection();
        }
        modified_ = true;
    }
    ClearTextInputs();
}

void MasterWindow::writeFile() {
    for (;;) {
        MasterSnapshot now;
        try {
            if (WriteMasterIfUnchanged(fileName_, read_, Entries(), now)) break;
        } catch (const std::exception& e) {
            msg::ReportError(this, e); // the old file stays as it was
            return;
        }
        if (!MergeWithChangedFile(now)) return; // the list shows the merge, not written
    }
    for (int row = 0; row < ListBox1->count(); ++row)
        SetLineAt(row, {LineAt(row).text, static_cast<std::size_t>(row)});
    modified_ = false;
    msg::Info(this, U("保存しました"));
}

bool MasterWindow::MergeWithChangedFile(const MasterSnapshot& now) {
    const QString file = PathFromBytes(fileName_);
    msg::Info(this, U("「%1」は、この画面で読み込んだ後に他の端末で変更されています。\n"
                      "ファイルを読み直し、この画面での追加・編集・削除をその上に重ねます。")
                        .arg(file));
    auto shown = [&](const std::string& line, bool deleted) {
        return deleted ? U("（削除）") : U("「") + ItemText(line) + U("」");
    };
    const std::vector<ListLine> merged =
        MergeMasterLines(read_.lines, ListLines(), now.lines, [&](const MergeConflict& c) {
            return msg::YesNo(this, U("次の行は、他の端末でも変更されています。\n"
                                      "読み込んだとき：%1\n他の端末：%2\nこの画面：%3\n\n"
                                      "この画面の内容にしますか？"
                                      "（いいえ：他の端末の内容のままにします）")
                                        .arg(shown(c.base, false), shown(c.theirs, c.theirsDeleted),
                                             shown(c.mine, c.mineDeleted)));
        });
    read_ = now;
    ShowLines(merged);
    modified_ = true;
    ClearTextInputs();
    return msg::YesNo(this,
                      U("他の端末の変更に、この画面の変更を重ねました（一覧に表示しています）。\n"
                        "「%1」に書き込みますか？")
                          .arg(file));
}

void MasterWindow::goBack() {
    reject();
}

void MasterWindow::reject() {
    // Opened modally to pick an entry (the weekly grid's service), closing
    // only ends the pick: the window is left as an ordinary one, no question.
    if (modified_ && !isModal() &&
        !msg::YesNo(this,
                    windowTitle() + U("に書込していない変更があります。\n"
                                      "書込せずに閉じますか？（変更は処理終了まで残ります）")))
        return;
    QDialog::reject();
}

QComboBox* MakeOfferCombo(QWidget* parent, const QString& name, int x, int y, int w, int h,
                          const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->addItems(items);
    c->setInsertPolicy(QComboBox::NoInsert); // typed text is stored, not offered
    c->setGeometry(x, y, w, h);
    auto* completer = new QCompleter(c->model(), c);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    completer->setModelSorting(QCompleter::UnsortedModel); // the first offered value wins
    c->setCompleter(completer);
    c->setEditText(QString());
    return c;
}

QComboBox* MakeChoiceCombo(QWidget* parent, const QString& name, int x, int y, int w, int h,
                           const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setProperty(kChoiceList, true);
    c->addItem(QString()); // no choice yet
    c->addItems(items);
    c->setGeometry(x, y, w, h);
    return c;
}

void ShowChoice(QComboBox* c, const QString& value) {
    // A value kept from the file is offered only while it is shown.
    for (int i = c->count() - 1; i >= 0; --i)
        if (c->itemData(i, kKeptRole).toBool()) c->removeItem(i);
    int at = c->findText(value, Qt::MatchExactly);
    if (at < 0) {
        c->addItem(value);
        at = c->count() - 1;
        c->setItemData(at, true, kKeptRole);
    }
    c->setCurrentIndex(at);
}

namespace {
// Below every date a master can hold: the value of a picker nobody set.
const QDate kNotEntered(100, 1, 1);
} // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    setCalendarPopup(true);
    setMinimumDate(kNotEntered);
    setMaximumDate(QDate(9999, 12, 31));
    setSpecialValueText(U("未入力"));
    clearDate();
}

QString DatePicker::storedText() const {
    return isEntered() ? date().toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

void DatePicker::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete) {
        clearDate();
        return;
    }
    if (!isEntered()) {
        const bool digit = e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9;
        const bool step = e->key() == Qt::Key_Up || e->key() == Qt::Key_Down ||
                          e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown;
        if (digit || step) {
            // The first key starts from today: an arrow shows it, a digit
            // begins typing the year over it.
            setDate(QDate::currentDate());
            setSelectedSection(QDateTimeEdit::YearSection);
            if (step) return;
        }
    }
    const bool wasEntered = isEntered();
    QDateEdit::keyPressEvent(e);
    if (!wasEntered) showTodayInCalendar(); // Alt+Down or F4 opened it
}

void DatePicker::mousePressEvent(QMouseEvent* e) {
    const bool wasEntered = isEntered();
    QDateEdit::mousePressEvent(e);
    if (!wasEntered) showTodayInCalendar();
}

void DatePicker::showTodayInCalendar() {
    if (isEntered() || !calendarPopup()) return;
    if (QCalendarWidget* c = calendarWidget(); c && c->isVisible()) {
        const QDate today = QDate::currentDate();
        c->setCurrentPage(today.year(), today.month());
    }
}

DatePicker* MakeDatePicker(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* d = new DatePicker(parent);
    d->setObjectName(name);
    // Never narrower than the whole date and its button.
    d->setGeometry(x, y, std::max(w, d->sizeHint().width()), h);
    return d;
}

} // namespace homeplan
