/*
 * Lists the support record entries of one client and lets the user write, correct, delete and
 * print them. Picking a client runs ReadEntries, which loads the versions into read_; Refill then
 * filters them into the table model, and a click brings one into the fields through ShowEntry.
 * Saving and deleting append to the file and read it again, so the list follows what is stored.
 * inHand_ holds the id of the version in the fields, empty for a new entry, and modified_ tells
 * whether they hold unsaved changes. filling_ is set while code writes to the fields, so that this
 * does not count as a change.
 */
#include "gui/records/SupportRecordWindow.h"

#include "core/masters/Prefs.h"
#include "core/plan/HistoryCache.h"
#include "core/platform/CoreError.h"
#include "core/text/TextHelpers.h"
#include "gui/records/RecordControls.h"
#include "gui/records/SupportEntriesModel.h"
#include "gui/reports/MonthReports.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/DateEntry.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace homeplan;

namespace {

// The same form as the date fields' placeholder, with leading zeros: 5 March 2024 gives
// 2024/03/05.
QString Today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

// The build functions create the widgets, so they come before bindEntry and connectChanges, which
// use the pointers. Connecting last also means that nothing done while building reaches a handler.
SupportRecordWindow::SupportRecordWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Keika"));
    setWindowTitle(U("支援経過"));
    setFont(GothicFont(13));
    auto* top = new QVBoxLayout(this);
    top->addLayout(buildFilterRow());
    buildEntryList(top);
    top->addLayout(buildEntryFields(), 2);
    top->addLayout(buildButtons());
    resize(900, 640);
    bindEntry();
    connectChanges();
}

namespace {

QLabel* PlainLabel(QWidget* parent, const char* text) {
    auto* lb = new QLabel(U(text), parent);
    lb->setTextFormat(Qt::PlainText);
    return lb;
}

// Returns the widget in its own type, so that making, naming and assigning it fit in one
// expression.
template <class W> W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

QLayout* SupportRecordWindow::buildFilterRow() {
    auto* filter = new QHBoxLayout;
    filter->addWidget(PlainLabel(this, "利用者"));
    ComboClient = Named(new QComboBox(this), "ComboClient");
    ComboClient->setMinimumWidth(140);
    filter->addWidget(ComboClient);
    filter->addWidget(PlainLabel(this, "期間"));
    EditFrom = Named(new QLineEdit(this), "EditFrom");
    EditTo = Named(new QLineEdit(this), "EditTo");
    for (QLineEdit* e : {EditFrom, EditTo}) {
        e->setPlaceholderText(QStringLiteral("YYYY/MM/DD"));
        e->setMaximumWidth(100);
    }
    filter->addWidget(EditFrom);
    filter->addWidget(PlainLabel(this, "～"));
    filter->addWidget(EditTo);
    filter->addWidget(PlainLabel(this, "項目"));
    ComboFilter = Named(new QComboBox(this), "ComboFilter");
    filter->addWidget(ComboFilter);
    filter->addWidget(PlainLabel(this, "検索"));
    EditSearch = Named(new QLineEdit(this), "EditSearch");
    filter->addWidget(EditSearch);
    ChkHistory = Named(new QCheckBox(U("履歴を表示"), this), "ChkHistory");
    filter->addWidget(ChkHistory);
    return filter;
}

void SupportRecordWindow::buildEntryList(QBoxLayout* top) {
    GridEntries = Named(new QTableView(this), "GridEntries");
    // setModel does not take ownership; the table as parent is what deletes the model.
    rows_ = new SupportEntriesModel(GridEntries);
    GridEntries->setModel(rows_);
    GridEntries->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridEntries->setSelectionMode(QAbstractItemView::SingleSelection);
    GridEntries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The mode is set for one section, which exists only once the model has given the header its
    // columns. This has to stay after setModel.
    GridEntries->horizontalHeader()->setSectionResizeMode(ColContent, QHeaderView::Stretch);
    // The date column is as wide as the dates: every date has the same form,
    // so a sample of rows (those in view first) measures it as well as all.
    GridEntries->horizontalHeader()->setResizeContentsPrecision(kDateWidthSample);
    GridEntries->verticalHeader()->hide();
    // Rows of one height: the view never measures a row's contents.
    GridEntries->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    top->addWidget(GridEntries, 3);
    LabelCount = Named(new QLabel(this), "LabelCount");
    LabelCount->setTextFormat(Qt::PlainText);
    top->addWidget(LabelCount);
}

QLayout* SupportRecordWindow::buildEntryFields() {
    auto* entry = new QGridLayout;
    ComboAuthor = Named(new QComboBox(this), "ComboAuthor");
    ComboAuthor->setEditable(true); // the authors of the master, or a name typed
    EditDate = Named(new QLineEdit(this), "EditDate");
    EditDate->setPlaceholderText(QStringLiteral("YYYY/MM/DD"));
    EditTime = Named(new QLineEdit(this), "EditTime");
    EditTime->setPlaceholderText(QStringLiteral("hh:mm"));
    for (QLineEdit* e : {EditDate, EditTime})
        TakeHalfWidthDigits(e); // number fields
    ComboCategory = Named(new QComboBox(this), "ComboCategory");
    ComboCategory->setEditable(true);
    // Enter in the field does not add the typed text to the list; saveEntry adds it once the entry
    // is stored.
    ComboCategory->setInsertPolicy(QComboBox::NoInsert);
    MemoContent = MakeRecordMemo(this, QStringLiteral("MemoContent"),
                                 PhraseCategory(PhraseKind::SupportRecord));
    // Room for a full name and the longest category; the date and the time
    // need little.
    ComboAuthor->setMinimumWidth(160);
    ComboCategory->setMinimumWidth(180);
    EditDate->setMaximumWidth(100);
    EditTime->setMaximumWidth(60);
    const std::pair<const char*, QWidget*> fields[] = {
        {"作成者", ComboAuthor}, {"年月日", EditDate}, {"時刻", EditTime}, {"項目", ComboCategory}};
    int col = 0;
    for (auto [caption, w] : fields) {
        entry->addWidget(PlainLabel(this, caption), 0, col++);
        entry->addWidget(w, 0, col++);
    }
    // What is left goes to the two lists, not between a caption and its field.
    entry->setColumnStretch(1, 1);
    entry->setColumnStretch(7, 1);
    entry->addWidget(new QLabel(U("内容"), this), 1, 0, Qt::AlignTop);
    // Four pairs leave col at 8, so the memo starts in column 1 and spans 7 columns, up to the
    // category field in column 7.
    entry->addWidget(MemoContent, 1, 1, 1, col - 1);
    return entry;
}

QLayout* SupportRecordWindow::buildButtons() {
    auto* buttons = new QHBoxLayout;
    // Takes the member pointer by reference, so the call itself fills BtnNew, BtnSave and the
    // others.
    auto button = [&](QPushButton*& slot, const char* name, const char* caption,
                      void (SupportRecordWindow::*handler)()) {
        slot = new QPushButton(U(caption), this);
        slot->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default; without this, Enter in a line edit such as
        // the search would press one of them.
        slot->setAutoDefault(false);
        buttons->addWidget(slot);
        connect(slot, &QPushButton::clicked, this, handler);
    };
    button(BtnNew, "BtnNew", "新規", &SupportRecordWindow::startNewEntry);
    button(BtnSave, "BtnSave", "保存", &SupportRecordWindow::saveEntry);
    button(BtnDelete, "BtnDelete", "削除", &SupportRecordWindow::deleteEntry);
    buttons->addStretch();
    button(BtnPrint, "BtnPrint", "印刷（PDF）", &SupportRecordWindow::printEntries);
    BtnClose = new QPushButton(U("閉じる"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAutoDefault(false);
    buttons->addWidget(BtnClose);
    // Goes through close and so through closeEvent, which asks about unsaved changes.
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    return buttons;
}

// One list of pairs serves both directions: ShowEntry writes an entry to the fields with it, and
// Gathered reads them back. A new field of the entry needs its line here and its change signal in
// connectChanges.
void SupportRecordWindow::bindEntry() {
    // Each field named as the record names it in its messages.
    entry_.bind(ComboAuthor, &SupportEntry::author)
        .bind(EditDate, &SupportEntry::date, FieldRead::Trimmed)
        .bind(EditTime, &SupportEntry::time, FieldRead::Trimmed)
        .bind(ComboCategory, &SupportEntry::category, FieldRead::Trimmed)
        .bind(MemoContent, &SupportEntry::content);
}

void SupportRecordWindow::connectChanges() {
    connect(ComboClient, &QComboBox::currentIndexChanged, this, &SupportRecordWindow::takeClient);
    for (QLineEdit* e : {EditFrom, EditTo, EditSearch})
        connect(e, &QLineEdit::textChanged, this, &SupportRecordWindow::Refill);
    connect(ComboFilter, &QComboBox::currentIndexChanged, this, &SupportRecordWindow::Refill);
    connect(ChkHistory, &QCheckBox::toggled, this, &SupportRecordWindow::Refill);
    // Only a mouse click loads an entry; moving through the rows with the keys leaves the fields
    // alone.
    connect(GridEntries, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& at) { showClickedEntry(at.row()); });
    // The date and time fields use textEdited, which setText does not raise. The category and the
    // memo also signal changes made by code, and for those the filling_ test is needed.
    auto changed = [this] {
        if (!filling_) SetModified(true);
    };
    connect(EditDate, &QLineEdit::textEdited, this, changed);
    connect(EditTime, &QLineEdit::textEdited, this, changed);
    connect(ComboCategory, &QComboBox::editTextChanged, this, changed);
    // The author alone is no entry yet; for an entry in hand it is a change.
    connect(ComboAuthor, &QComboBox::editTextChanged, this, [this] {
        if (!filling_ && !inHand_.empty()) SetModified(true);
    });
    connect(MemoContent, &QPlainTextEdit::textChanged, this, changed);
}

// Brings the lists up to date and shows the window, on the first call and on later ones. An entry
// in hand stays in the fields as long as its client is still in the list.
void SupportRecordWindow::Open() {
    // Refilling the category box raises editTextChanged, which would otherwise mark the entry as
    // changed just by opening the window.
    filling_ = true;
    RefillNames(ComboClient, ClientNames());
    RefillNames(ComboAuthor, AuthorNames());
    const QString category = ComboCategory->currentText();
    ComboCategory->clear();
    // The filter starts again at its first item, all categories, on each opening.
    ComboFilter->clear();
    ComboFilter->addItem(U("（すべて）"));
    for (const std::string& c : SupportCategories(ReadPrefsFile())) {
        ComboCategory->addItem(FromSjis(c));
        ComboFilter->addItem(FromSjis(c));
    }
    // Clearing and refilling the box alters its edit text, so the text kept above goes back in
    // after the last item.
    ComboCategory->setEditText(category);
    filling_ = false;
    // No current client means the first opening, or a client gone from the master. Choosing the
    // first one raises currentIndexChanged, and takeClient then clears the fields and reads.
    // Otherwise the index does not change and no signal comes, so the entries are read directly.
    if (ComboClient->currentIndex() < 0 && ComboClient->count() > 0)
        ComboClient->setCurrentIndex(0);
    else
        ReadEntries();
    show();
    raise();
    activateWindow();
}

// client_ still names the former client here, because only ReadEntries moves it on. That lets the
// function tell a real change and put the box back when the user keeps the changes.
void SupportRecordWindow::takeClient() {
    if (filling_) return;
    if (ComboClient->currentText() == client_) return;
    if (!MayDropChanges(this, modified_, U("支援経過"))) {
        QSignalBlocker block(ComboClient);
        ComboClient->setCurrentIndex(ComboClient->findText(client_));
        return;
    }
    // Clears inHand_ too. Left as it was, the next save would store an entry of the new client as
    // replacing a version of the former one.
    ClearEntry();
    ReadEntries();
}

// Loads the versions of the client shown in the box and refills the list. The entry fields and
// inHand_ are not touched, so saveEntry can call this and keep its entry on screen. When reading
// fails, the error is reported and the list is left empty.
void SupportRecordWindow::ReadEntries() {
    client_ = ComboClient->currentText();
    rows_->Clear(); // its rows point into what was read
    read_ = {};
    if (!client_.isEmpty()) {
        try {
            read_ = history::SupportEntries(kSupportFileName, ToSjis(client_));
        } catch (const std::exception& e) {
            msg::ReportError(this, e);
        }
    }
    // Runs parallel to read_.versions: Refill looks up both with the same index, so they must be
    // rebuilt together.
    tangled_.clear();
    for (const std::string& note : VersionNotes(read_.versions))
        tangled_.push_back(!note.empty());
    Refill();
}

EntryFilter SupportRecordWindow::Filter() const {
    EntryFilter f;
    f.from = EditFrom->text().trimmed().toStdString();
    f.to = EditTo->text().trimmed().toStdString();
    // Index 0 is the item for all categories and -1 is no choice; both leave the category of the
    // filter unset.
    if (ComboFilter->currentIndex() > 0) f.category = ToSjis(ComboFilter->currentText());
    return f;
}

// Builds the list from what is already in read_, without reading the file, so it can run at each
// keystroke in the filter fields. An entry has to pass the filter and, when search words are
// given, contain them in its content or its category, in upper or lower case.
void SupportRecordWindow::Refill() {
    std::vector<std::size_t> rows;
    if (ChkHistory->isChecked()) {
        for (std::size_t i = 0; i < read_.versions.size(); ++i)
            rows.push_back(i);
    } else {
        rows = read_.latest;
    }
    // When Filter throws, f keeps its default values and the list is still built.
    EntryFilter f;
    try {
        f = Filter();
    } catch (const CoreError&) {
    }
    const QString words = EditSearch->text().trimmed();
    std::vector<SupportEntriesModel::Row> shown;
    for (std::size_t i : rows) {
        const SupportEntry& e = read_.versions[i];
        if (!f.Keeps(e)) continue;
        if (!words.isEmpty() && !FromSjis(e.content).contains(words, Qt::CaseInsensitive) &&
            !FromSjis(e.category).contains(words, Qt::CaseInsensitive))
            continue;
        using S = SupportEntriesModel::State;
        // Deleted is tested first: a version that is both deleted and replaced shows as deleted.
        shown.push_back({i,
                         e.version.deleted   ? S::Deleted
                         : read_.replaced[i] ? S::Replaced
                                             : S::Latest,
                         tangled_[i]});
    }
    // The model keeps this address, which is why ReadEntries clears the model before it replaces
    // read_. The reset also drops the table's selection, while the entry in hand stays, as inHand_
    // and not the row identifies it.
    rows_->SetRows(&read_.versions, std::move(shown));
    GridEntries->resizeColumnToContents(ColDate);
    QString count = U("%1 件").arg(rows_->rowCount());
    // Zero means there is no such line. The notes go after the count, which covers only the rows
    // that passed the filter.
    if (read_.unfinishedLine)
        count +=
            U("（%1 行目は保存が途中で切れた記録のため出していません）").arg(read_.unfinishedLine);
    if (!read_.badLines.empty()) {
        QStringList lines;
        for (long l : read_.badLines)
            lines << QString::number(l);
        count += U("（%1 の %2 行目は読めないため出していません）")
                     .arg(QString::fromLatin1(kSupportFileName), lines.join(U("・")));
    }
    LabelCount->setText(count);
}

void SupportRecordWindow::showClickedEntry(int row) {
    const QModelIndex item = rows_->index(row, ColDate);
    if (!item.isValid()) return;
    const std::size_t i = item.data(kIndexRole).toULongLong();
    if (i >= read_.versions.size()) return;
    // A click on the entry already in hand does nothing, so edits under way are neither asked
    // about nor overwritten.
    if (read_.versions[i].version.id == inHand_) return;
    if (!MayDropChanges(this, modified_, U("支援経過"))) return;
    ShowEntry(read_.versions[i]);
}

// Puts a stored version in hand. The id taken here is what Gathered later names as replaced, so
// saving makes a new version of this record.
void SupportRecordWindow::ShowEntry(const SupportEntry& e) {
    filling_ = true;
    inHand_ = e.version.id;
    entry_.show(e);
    filling_ = false;
    SetModified(false);
}

// Prepares an empty entry dated today. The author is left as it is, so several entries can be
// written in a row under one name.
void SupportRecordWindow::ClearEntry() {
    filling_ = true;
    inHand_.clear();
    EditDate->setText(Today());
    EditTime->clear();
    ComboCategory->setEditText(QString());
    MemoContent->clear();
    filling_ = false;
    SetModified(false);
}

void SupportRecordWindow::startNewEntry() {
    if (!MayDropChanges(this, modified_, U("支援経過"))) return;
    GridEntries->clearSelection();
    ClearEntry();
}

// The client comes from client_, the one whose entries were read, not from the box. Stored throws
// when the name cannot be encoded, so callers need a handler. An empty inHand_ gives an empty
// replaces, which makes the entry a new record.
SupportEntry SupportRecordWindow::Gathered() const {
    SupportEntry e;
    e.version.client = Stored(client_, "利用者名");
    e.version.replaces = inHand_;
    return entry_.gathered(std::move(e));
}

// Appends the fields as a new version; the one in hand stays in the file. When gathering or
// appending throws, the fields, inHand_ and modified_ remain as they were, and the user can
// correct the entry and save again.
void SupportRecordWindow::saveEntry() {
    try {
        if (client_.isEmpty()) throw CoreError("利用者を選んでください。");
        SupportEntry e = Gathered();
        const std::string notice = AppendVersion(kSupportFileName, e); // checks the entry
        // A category typed anew joins the list.
        Prefs prefs = ReadPrefsFile();
        if (AddSupportCategory(prefs, e.category)) {
            WritePrefsFile(prefs);
            ComboCategory->addItem(FromSjis(e.category));
            ComboFilter->addItem(FromSjis(e.category));
        }
        if (!notice.empty()) msg::Info(this, QString::fromUtf8(notice.c_str()));
        // Gathered sets no id, so this is the one e carries after AppendVersion. With it in hand,
        // a second save replaces the version just written instead of starting another record.
        inHand_ = e.version.id;
        SetModified(false);
        ReadEntries();
    } catch (const std::exception& ex) {
        msg::ReportError(this, ex);
    }
}

void SupportRecordWindow::deleteEntry() {
    if (inHand_.empty()) {
        msg::Info(this, U("削除する記録を一覧で選んでください。"));
        return;
    }
    // Looks up the stored version by its id; should the id occur twice, the later one is taken.
    // The question and the deletion use this version, not what is typed in the fields.
    const SupportEntry* e = nullptr;
    for (const SupportEntry& v : read_.versions)
        if (v.version.id == inHand_) e = &v;
    if (!e ||
        !msg::YesNo(this, U("%1 の「%2」の記録を削除しますか？\n（削除したことも履歴に残ります）")
                              .arg(FromSjis(e->date), FromSjis(e->category))))
        return;
    try {
        // Comes before ClearEntry, so a failure leaves the entry in hand. e points into read_, so
        // it must not be used after ReadEntries.
        const std::string notice = AppendDeletion(kSupportFileName, *e);
        if (!notice.empty()) msg::Info(this, QString::fromUtf8(notice.c_str()));
        ClearEntry();
        ReadEntries();
    } catch (const std::exception& ex) {
        msg::ReportError(this, ex);
    }
}

// Prints the latest versions whatever the history switch says. The period and the category narrow
// them; the search words do not. Stored entries are printed, so unsaved changes in the fields do
// not appear.
void SupportRecordWindow::printEntries() {
    std::vector<const SupportEntry*> chosen;
    const EntryFilter f = Filter();
    for (std::size_t i : read_.latest)
        if (f.Keeps(read_.versions[i])) chosen.push_back(&read_.versions[i]);
    if (chosen.empty()) {
        msg::Info(this, U("印刷する記録がありません。"));
        return;
    }
    try {
        // The report gets the author of the last chosen entry; the test for an empty choice above
        // is what makes back() valid.
        const report::Pages pages = report::MakeSupportRecordReport(
            ToSjis(client_), chosen.back()->author, Today().toStdString(), chosen);
        report::Preview(report::PagePointers(pages), this);
    } catch (const std::exception& ex) {
        msg::ReportError(this, ex);
    }
}

// Escape calls reject, which by default hides the dialog without a close event. Going through
// close brings the question about unsaved changes here too.
void SupportRecordWindow::reject() {
    close();
}

void SupportRecordWindow::closeEvent(QCloseEvent* e) {
    if (!MayDropChanges(this, modified_, U("支援経過"))) {
        e->ignore();
        return;
    }
    // Closing may only hide the window, which then lives on as a child of the main window. With
    // the mark left set, UnsavedRecordChanges would go on reporting changes the user has given up.
    SetModified(false);
    e->accept();
}
