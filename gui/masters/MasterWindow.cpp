#include "gui/masters/MasterWindow.h"

#include "gui/masters/MasterListModel.h"

#include "core/masters/MasterLine.h"
#include "core/platform/CoreError.h"
#include "core/platform/SafeFile.h"
#include "core/text/EraDate.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace homeplan {

MasterWindow::MasterWindow(const char* fileName) : fileName_(fileName) {}

QString MasterWindow::UnsavedChangeText() const {
    if (modified_) return windowTitle() + U("の未書込の変更");
    if (InputsTyped()) return windowTitle() + U("に入力して追加・編集していない内容");
    return QString();
}

QStringList MasterWindow::InputTexts() const {
    QStringList out;
    for (QWidget* input : inputs_) {
        if (auto* date = qobject_cast<DatePicker*>(input))
            out << date->storedText();
        else
            out << ControlText(input);
    }
    return out;
}

bool MasterWindow::InputsTyped() const {
    return InputsAreEntries() && !entered_.isEmpty() && InputTexts() != entered_;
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

std::vector<std::string> MasterWindow::Entries() const {
    std::vector<std::string> out;
    for (const ListLine& l : list_->Lines())
        out.push_back(l.text);
    return out;
}

QListView* MasterWindow::MakeList(int x, int y, int w, int h) {
    list_ = new MasterListModel(this, [this](const std::string& line) { return ItemText(line); });
    ListBox1 = new QListView(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setModel(list_);
    ListBox1->setGeometry(x, y, w, h);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setUniformItemSizes(true);
    // Mouse or keyboard: a new selection fills the inputs; a click on the
    // entry already selected fills them again (the user may have typed).
    // The current row and the selection do not move at the same moment, so
    // the inputs follow the selection, not the current row.
    connect(ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (SelectedRow() >= 0) showSelectedEntry();
    });
    connect(ListBox1, &QListView::clicked, this, [this] {
        if (pressOnSelected_) showSelectedEntry();
        pressOnSelected_ = false;
    });
    ListBox1->viewport()->installEventFilter(this);

    ClearTextInputs();
    ReadFile();
    TakeInputsAsEntered();
    return ListBox1;
}

void MasterWindow::ReadFile() {
    std::vector<ListLine> lines;
    try {
        read_ = ReadMasterSnapshot(fileName_);
        for (std::size_t i = 0; i < read_.lines.size(); ++i)
            lines.push_back({read_.lines[i], i});
    } catch (const std::exception& e) {
        // An unreadable file: the message, and the list starts empty.
        lines.clear();
        msg::ReportError(this, e);
    }
    list_->SetLines(std::move(lines));
}

void MasterWindow::AppendSavedEntry(const std::string& line) {
    if (!modified_)
        ReadFile();
    else
        list_->Append({line, ListLine::kSaved});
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
    connect(add, &QPushButton::clicked, this, &MasterWindow::AddClick);
    connect(modify, &QPushButton::clicked, this, &MasterWindow::ModifyClick);
    connect(remove, &QPushButton::clicked, this, &MasterWindow::DeleteClick);
    connect(write, &QPushButton::clicked, this, &MasterWindow::WriteClick);
    connect(back, &QPushButton::clicked, this, &MasterWindow::ReturnClick);
}

int MasterWindow::SelectedRow() const {
    // One entry at most is selected; it need not be the current one yet
    // while the selection is moving.
    const QModelIndexList selected = ListBox1->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void MasterWindow::showSelectedEntry() {
    const int row = SelectedRow();
    if (row < 0) return;
    // A line not written here may be short: the missing fields are empty.
    std::vector<std::string> values = ValuesOf(list_->Line(row).text);
    values.resize(inputs_.size());
    unreadable_.clear();
    fields_.show(values);
    TakeInputsAsEntered();
    if (!unreadable_.isEmpty())
        msg::Error(this, U("日付として読めない値があります。この日付は変更していません。\n") +
                             unreadable_.join(U("\n")));
    unreadable_.clear();
}

std::string MasterWindow::LineOver(const std::string& edited,
                                   const std::vector<std::string>& values) const {
    return lineOver_ ? lineOver_(edited, values) : LineOf(values);
}

bool MasterWindow::BuildLine(std::string& line, const std::string* edited) {
    // Over an edited line, the values it holds beyond the inputs stay.
    std::vector<std::string> values = edited ? ValuesOf(*edited) : std::vector<std::string>{};
    if (values.size() < inputs_.size()) values.resize(inputs_.size());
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
        line = edited ? LineOver(*edited, values) : LineOf(values);
    } catch (const CoreError& e) {
        msg::Info(this, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void MasterWindow::ClearTextInputs(bool datesToo) {
    // A choice list goes back to no choice.
    for (QWidget* input : inputs_) {
        if (auto* date = qobject_cast<DatePicker*>(input); date && datesToo)
            date->clearDate();
        else if (auto* edit = qobject_cast<QLineEdit*>(input))
            edit->clear();
        else if (auto* combo = qobject_cast<QComboBox*>(input); combo && combo->isEditable())
            combo->setEditText(QString());
        else if (combo && combo->property(kChoiceList).toBool())
            ShowChoice(combo, QString());
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(input))
            memo->clear();
    }
    TakeInputsAsEntered();
}

void MasterWindow::AddClick() {
    std::string line;
    if (!BuildLine(line)) return;
    list_->Append({line, ListLine::kAdded});
    modified_ = true;
    TakeInputsAsEntered();
}

void MasterWindow::ModifyClick() {
    const int row = SelectedRow();
    if (row < 0) {
        msg::Info(this, U("編集リストを選択してください"));
        return;
    }
    std::string line;
    const std::string edited = list_->Line(row).text;
    if (!BuildLine(line, &edited)) return;
    list_->Replace(row, line);
    modified_ = true;
    TakeInputsAsEntered();
    msg::Info(this, U("更新しました"));
}

void MasterWindow::DeleteClick() {
    const int row = SelectedRow();
    if (row < 0) {
        msg::Info(this, U("削除リストを選択してください"));
    } else if (msg::YesNo(this, U("削除してもいいですか？"))) {
        {
            // Nothing is selected afterwards, and removing fills no inputs.
            const QSignalBlocker block(ListBox1->selectionModel());
            list_->Remove(row);
            ListBox1->selectionModel()->clear();
        }
        modified_ = true;
    }
    ClearTextInputs();
}

void MasterWindow::WriteClick() {
    const QString file = PathFromBytes(fileName_);
    if (mergeUnconfirmed_ &&
        !msg::YesNo(this, U("一覧は、他の端末の変更にこの画面の変更を重ねたものです。\n"
                            "「%1」に書き込みますか？")
                              .arg(file)))
        return;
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
    list_->TakeAsRead();
    modified_ = false;
    mergeUnconfirmed_ = false;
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
    // A line both sides edited is merged field by field; only a field both
    // changed is asked about, by its caption.
    LineFields fields;
    fields.split = [this](std::string_view line) { return ValuesOf(line); };
    fields.join = [this](const std::vector<std::string>& values) {
        return joinUnchecked_ ? joinUnchecked_(values) : LineOf(values);
    };
    auto askLine = [&](const MergeConflict& c) {
        return msg::YesNo(this, U("次の行は、一方で削除され、もう一方で変更されています。\n"
                                  "読み込んだとき：%1\n他の端末：%2\nこの画面：%3\n\n"
                                  "この画面の内容にしますか？"
                                  "（いいえ：他の端末の内容のままにします）")
                                    .arg(shown(c.base, false), shown(c.theirs, c.theirsDeleted),
                                         shown(c.mine, c.mineDeleted)));
    };
    auto askField = [&](const FieldConflict& c) {
        const QString caption = c.field < inputs_.size()
                                    ? QString::fromStdString(fields_.caption(c.field))
                                    : U("%1番目の項目").arg(c.field + 1);
        auto value = [](const std::string& v) { return v.empty() ? U("（空）") : FromSjis(v); };
        return msg::YesNo(this,
                          U("「%1」の次の項目は、他の端末でも変更されています。\n\n"
                            "%2: %3 ／ %4\n（この画面 ／ 他の端末）\n\n"
                            "この画面の値にしますか？（いいえ：他の端末の値のままにします）")
                              .arg(ItemText(c.line), caption, value(c.mine), value(c.theirs)));
    };
    std::vector<ListLine> merged;
    try {
        merged =
            MergeMasterLines(read_.lines, list_->Lines(), now.lines, askLine, fields, askField);
    } catch (const CoreError&) {
        // Fields that make no line of this format together: whole lines.
        merged = MergeMasterLines(read_.lines, list_->Lines(), now.lines, askLine);
    }
    read_ = now;
    {
        const QSignalBlocker block(ListBox1->selectionModel());
        list_->SetLines(merged);
    }
    modified_ = true;
    // The inputs may show a line that is no longer what the list holds.
    ClearTextInputs(/*datesToo*/ true);
    mergeUnconfirmed_ = !msg::YesNo(
        this, U("他の端末の変更に、この画面の変更を重ねました（一覧に表示しています）。\n"
                "「%1」に書き込みますか？")
                  .arg(file));
    return !mergeUnconfirmed_;
}

void MasterWindow::ReturnClick() {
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
    if (!modified_ && InputsTyped() && !isModal() &&
        !msg::YesNo(this, windowTitle() + U("に入力した内容を、追加・編集していません。\n"
                                            "閉じますか？（入力は処理終了まで残ります）")))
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

DatePicker::DatePicker(QWidget* parent) : DateEntry(parent) {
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
    DateEntry::keyPressEvent(e);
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
