/*
 * Shows and edits the minutes of a client's care meetings, kept as a chain of versions: saving and
 * deleting append to the meeting file, and the list is then read again. Choosing a client loads
 * that client's versions into versions_, the list offers them by version id, and picking one
 * copies it into the fields through meeting_, which also gathers the fields back into a record.
 * inHand_ holds the id of the version the fields started from, empty for a new meeting. modified_
 * tells whether there are unsaved edits to ask about before the fields are replaced, and filling_
 * keeps the program's own writes from counting as edits. Open must be called to fill the name
 * lists and show the window.
 */
#include "gui/records/MeetingWindow.h"

#include "core/masters/MasterRecords.h"
#include "core/masters/Prefs.h"
#include "core/plan/Deadlines.h"
#include "core/plan/HistoryCache.h"
#include "core/plan/PlanFile.h"
#include "core/plan/PlanRecord.h"
#include "core/platform/CoreError.h"
#include "gui/records/RecordControls.h"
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
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace homeplan;

namespace {

// The same form as the YYYY/MM/DD placeholder of the date fields.
QString Today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

// Plain text is forced because a QLabel otherwise guesses the format and could take a caption with
// markup characters for rich text.
QLabel* Caption(QWidget* parent, const char* text) {
    auto* lb = new QLabel(U(text), parent);
    lb->setTextFormat(Qt::PlainText);
    return lb;
}

} // namespace

// The build steps create the widgets, so they must run before connectChanges and bindMeeting,
// which use the member pointers. No client or meeting is read here; Open does that.
MeetingWindow::MeetingWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Kaigi"));
    setWindowTitle(U("サービス担当者会議の要点"));
    setFont(GothicFont(13));
    auto* top = new QVBoxLayout(this);
    top->addLayout(buildPickRow());
    top->addLayout(buildHead());
    buildAttendees(top);
    top->addLayout(buildTexts(), 3);
    top->addLayout(buildButtons());
    resize(960, 720);
    connectChanges();
    bindMeeting();
}

namespace {
// Returns the widget with its own type, so that creating, naming and storing it in a member fit in
// one expression.
template <class W> W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

// The client, the client's meetings and the history switch.
QLayout* MeetingWindow::buildPickRow() {
    auto* pick = new QHBoxLayout;
    pick->addWidget(Caption(this, "利用者名"));
    ComboClient = Named(new QComboBox(this), "ComboClient");
    ComboClient->setMinimumWidth(140);
    pick->addWidget(ComboClient);
    pick->addWidget(Caption(this, "会議"));
    ComboMeetings = Named(new QComboBox(this), "ComboMeetings");
    ComboMeetings->setMinimumWidth(260);
    pick->addWidget(ComboMeetings, 1);
    ChkHistory = Named(new QCheckBox(U("履歴を表示"), this), "ChkHistory");
    pick->addWidget(ChkHistory);
    return pick;
}

// 作成者, 作成年月日, 開催日, 開催場所, 開催時間 and 開催回数.
QLayout* MeetingWindow::buildHead() {
    auto* head = new QGridLayout;
    ComboAuthor = Named(new QComboBox(this), "ComboAuthor");
    ComboAuthor->setEditable(true); // the authors of the master, or a name typed
    EditMadeOn = Named(new QLineEdit(this), "EditMadeOn");
    EditHeldOn = Named(new QLineEdit(this), "EditHeldOn");
    EditPlace = Named(new QLineEdit(this), "EditPlace");
    EditStart = Named(new QLineEdit(this), "EditStart");
    EditEnd = Named(new QLineEdit(this), "EditEnd");
    EditCount = Named(new QLineEdit(this), "EditCount");
    for (QLineEdit* e : {EditMadeOn, EditHeldOn})
        e->setPlaceholderText(QStringLiteral("YYYY/MM/DD"));
    for (QLineEdit* e : {EditMadeOn, EditHeldOn, EditStart, EditEnd, EditCount})
        TakeHalfWidthDigits(e); // number fields
    for (QLineEdit* e : {EditStart, EditEnd})
        e->setPlaceholderText(QStringLiteral("hh:mm"));
    const std::pair<const char*, QWidget*> cells[] = {{"作成者（担当者）", ComboAuthor},
                                                      {"作成年月日", EditMadeOn},
                                                      {"開催日", EditHeldOn},
                                                      {"開催場所", EditPlace},
                                                      {"開始", EditStart},
                                                      {"終了", EditEnd},
                                                      {"開催回数", EditCount}};
    // Four caption and field pairs to a grid row, a pair taking two columns. The sixth cell, i =
    // 5, gets row 1, its caption in column 2 and its field in column 3.
    int i = 0;
    for (auto [caption, w] : cells) {
        head->addWidget(Caption(this, caption), i / 4, (i % 4) * 2);
        head->addWidget(w, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    return head;
}

// 会議出席者: rows of 所属（職種） and 氏名, twelve to begin with and as many
// more as the user adds.
void MeetingWindow::buildAttendees(QBoxLayout* top) {
    // Adds to the outer layout itself, as it brings a caption, the table and a button row rather
    // than one layout. The table's stretch of 2 stands against the 3 of the texts when the window
    // grows.
    GridAttendees = Named(new QTableWidget(kAttendeesInLine, 2, this), "GridAttendees");
    GridAttendees->setHorizontalHeaderLabels({U("所属（職種）"), U("氏名")});
    GridAttendees->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    GridAttendees->setMinimumHeight(150);
    BtnAddAttendee = Named(new QPushButton(U("行を追加"), this), "BtnAddAttendee");
    BtnRemoveAttendee = Named(new QPushButton(U("行を削除"), this), "BtnRemoveAttendee");
    auto* rows = new QHBoxLayout;
    rows->addStretch();
    for (QPushButton* b : {BtnAddAttendee, BtnRemoveAttendee}) {
        // In a QDialog a push button is auto-default, so Enter in a line edit could press it; here
        // that would add or remove a row.
        b->setAutoDefault(false);
        rows->addWidget(b);
    }
    connect(BtnAddAttendee, &QPushButton::clicked, this, &MeetingWindow::addAttendeeRow);
    connect(BtnRemoveAttendee, &QPushButton::clicked, this, &MeetingWindow::removeAttendeeRow);
    top->addWidget(Caption(this, "会議出席者（本人・家族も）"));
    top->addWidget(GridAttendees, 2);
    top->addLayout(rows);
}

// Inserting an empty row emits no itemChanged, so it does not mark the meeting as modified until
// something is entered in it.
void MeetingWindow::addAttendeeRow() {
    const int row = GridAttendees->rowCount();
    GridAttendees->insertRow(row);
    GridAttendees->setCurrentCell(row, 0);
    GridAttendees->scrollToItem(GridAttendees->currentItem());
    GridAttendees->setFocus();
}

// Works on the current cell's row, which is -1 when the table has none.
void MeetingWindow::removeAttendeeRow() {
    const int row = GridAttendees->currentRow();
    if (row < 0) {
        msg::Info(this, U("削除する行を選んでください。"));
        return;
    }
    // Removing a row emits no itemChanged, so the change is noted by hand, and just when text is
    // lost. A cell that was never filled may have no item at all, hence the null test.
    for (int c = 0; c < GridAttendees->columnCount(); ++c)
        if (const QTableWidgetItem* item = GridAttendees->item(row, c);
            item && !item->text().isEmpty())
            modified_ = true;
    GridAttendees->removeRow(row);
    // The later attendees move up; the table keeps its twelve rows.
    if (GridAttendees->rowCount() < kAttendeesInLine)
        GridAttendees->insertRow(GridAttendees->rowCount());
}

// The four texts with their phrases.
QLayout* MeetingWindow::buildTexts() {
    // Two texts side by side, each caption in the grid row above its memo. The fourth, i = 3, has
    // its caption in row 2 and its memo in row 3, both in column 1.
    int i = 0;
    auto* texts = new QGridLayout;
    // The slot is the address of the member pointer, so the loop can store the new memo in the
    // member itself; connectChanges and bindMeeting read those members later.
    struct M {
        LimitedMemo** slot;
        const char* name;
        const char* caption;
        PhraseKind kind;
    };
    const M memos[] = {
        {&MemoTopics, "MemoTopics", "検討した項目", PhraseKind::MeetingTopics},
        {&MemoDiscussion, "MemoDiscussion", "検討内容", PhraseKind::Discussion},
        {&MemoConclusion, "MemoConclusion", "結論", PhraseKind::Conclusion},
        {&MemoRemaining, "MemoRemaining", "残された課題（次回の開催時期）", PhraseKind::Remaining},
    };
    for (const M& m : memos) {
        *m.slot = MakeRecordMemo(this, QString::fromLatin1(m.name), PhraseCategory(m.kind));
        texts->addWidget(Caption(this, m.caption), (i / 2) * 2, i % 2);
        texts->addWidget(*m.slot, (i / 2) * 2 + 1, i % 2);
        ++i;
    }
    return texts;
}

QLayout* MeetingWindow::buildButtons() {
    auto* buttons = new QHBoxLayout;
    // Creates a button in the member passed by reference and wires it to a handler of this class.
    // A null handler leaves the connection to the caller, as for BtnClose, whose close() returns
    // bool and does not fit the handler type.
    auto button = [&](QPushButton*& slot, const char* name, const char* caption,
                      void (MeetingWindow::*handler)()) {
        slot = new QPushButton(U(caption), this);
        slot->setObjectName(QString::fromLatin1(name));
        slot->setAutoDefault(false);
        buttons->addWidget(slot);
        if (handler) connect(slot, &QPushButton::clicked, this, handler);
    };
    button(BtnNeeds, "BtnNeeds", "計画書（２）の課題を検討項目へ",
           &MeetingWindow::takeNeedsAsTopics);
    buttons->addStretch();
    button(BtnNew, "BtnNew", "新規", &MeetingWindow::startNewMeeting);
    button(BtnSave, "BtnSave", "保存", &MeetingWindow::saveMeeting);
    button(BtnDelete, "BtnDelete", "削除", &MeetingWindow::deleteMeeting);
    button(BtnPrint, "BtnPrint", "印刷（PDF）", &MeetingWindow::printMeeting);
    button(BtnClose, "BtnClose", "閉じる", nullptr);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    return buttons;
}

void MeetingWindow::connectChanges() {
    // currentIndexChanged also fires when the program sets the index, which Open relies on to load
    // the first client; takeClient filters out the calls that are not a real change.
    connect(ComboClient, &QComboBox::currentIndexChanged, this, &MeetingWindow::takeClient);
    // activated fires for the user's choice alone, so selecting an entry in FillMeetingList does
    // not load a meeting.
    connect(ComboMeetings, &QComboBox::activated, this, &MeetingWindow::showPickedMeeting);
    connect(ChkHistory, &QCheckBox::toggled, this, &MeetingWindow::FillMeetingList);
    // textEdited comes from typing alone, but the combo, table and memo signals below also fire
    // when a record is put into the fields. Without the filling_ test, showing a meeting would
    // mark it as modified.
    auto changed = [this] {
        if (!filling_) modified_ = true;
    };
    for (QLineEdit* e : {EditMadeOn, EditHeldOn, EditPlace, EditStart, EditEnd, EditCount})
        connect(e, &QLineEdit::textEdited, this, changed);
    connect(ComboAuthor, &QComboBox::editTextChanged, this, changed);
    connect(GridAttendees, &QTableWidget::itemChanged, this, changed);
    for (LimitedMemo* m : {MemoTopics, MemoDiscussion, MemoConclusion, MemoRemaining})
        connect(m, &QPlainTextEdit::textChanged, this, changed);
}

// The bindings serve both ways: Show writes the fields through them and Gathered reads the fields
// back. A field of the record without a binding here would be neither shown nor taken from the
// window when saving.
void MeetingWindow::bindMeeting() {
    // Each field named as the record names it in its messages: the head, the
    // attendee table (a row an attendee), the four texts.
    meeting_.bind(ComboAuthor, &MeetingRecord::author)
        .bind(EditMadeOn, &MeetingRecord::madeOn, FieldRead::Trimmed)
        .bind(EditHeldOn, &MeetingRecord::heldOn, FieldRead::Trimmed)
        .bind(EditPlace, &MeetingRecord::place)
        .bind(EditStart, &MeetingRecord::startTime, FieldRead::Trimmed)
        .bind(EditEnd, &MeetingRecord::endTime, FieldRead::Trimmed)
        .bind(EditCount, &MeetingRecord::count, FieldRead::Trimmed);
    meeting_.bindRows(GridAttendees, MeetingRecord::Lists().front(), kAttendeesInLine);
    meeting_.bind(MemoTopics, &MeetingRecord::topics)
        .bind(MemoDiscussion, &MeetingRecord::discussion)
        .bind(MemoConclusion, &MeetingRecord::conclusion)
        .bind(MemoRemaining, &MeetingRecord::remaining);
}

// Can be called again on a window already used: the name lists are refilled and the client's
// meetings read anew, while a meeting in hand or unsaved edits stay in the fields.
void MeetingWindow::Open() {
    // Refilling the combos can change their index and text. filling_ makes takeClient return at
    // once and keeps the author field from setting modified_.
    filling_ = true;
    RefillNames(ComboClient, ClientNames());
    RefillNames(ComboAuthor, AuthorNames());
    filling_ = false;
    // With no client chosen yet, setting index 0 fires takeClient, which does the reading;
    // otherwise the index does not move, so ReadMeetings is called directly.
    if (ComboClient->currentIndex() < 0 && ComboClient->count() > 0)
        ComboClient->setCurrentIndex(0);
    else
        ReadMeetings();
    // Nothing in hand and nothing typed: start a blank meeting, so that the date made is today's
    // even if the window was last used on another day.
    if (inHand_.empty() && !modified_) ClearMeeting();
    show();
    raise();
    activateWindow();
}

// Changes the client after asking about unsaved edits. client_ still holds the previous name here,
// as ReadMeetings is what updates it.
void MeetingWindow::takeClient() {
    if (filling_ || ComboClient->currentText() == client_) return;
    if (!MayDropChanges(this, modified_, windowTitle())) {
        // The user kept the edits, so the combo goes back to the client they belong to; the
        // blocker stops this from calling takeClient again.
        QSignalBlocker block(ComboClient);
        ComboClient->setCurrentIndex(ComboClient->findText(client_));
        return;
    }
    // Clearing comes first so that inHand_ no longer names a meeting of the previous client when
    // ReadMeetings fills the list and looks for an entry to select.
    ClearMeeting();
    ReadMeetings();
}

// Reloads versions_ for the client shown in the combo and refills the list, leaving the fields
// alone. versions_ is emptied first, so after a failed read the list is empty rather than showing
// another client's meetings. Pointers from InHand are invalid after this call.
void MeetingWindow::ReadMeetings() {
    client_ = ComboClient->currentText();
    versions_.clear();
    if (!client_.isEmpty()) {
        try {
            RecordFileRead<MeetingRecord> read =
                history::ClientVersions<MeetingRecord>(kMeetingFileName, ToSjis(client_));
            versions_ = std::move(read.versions);
            // Lines that cannot be read are named, never left out in silence.
            if (!read.badLines.empty()) {
                QStringList lines;
                for (long l : read.badLines)
                    lines << QString::number(l);
                msg::Info(this,
                          U("%1 の %2 行目は会議の記録として読めないため、一覧に出して"
                            "いません。")
                              .arg(QString::fromLatin1(kMeetingFileName), lines.join(U("・"))));
            }
        } catch (const std::exception& e) {
            msg::ReportError(this, e);
        }
    }
    FillMeetingList();
}

// Rebuilds the list from versions_ without reading the file, so the history switch can call it
// directly. Entries carry the version id, since their positions change with that switch.
void MeetingWindow::FillMeetingList() {
    QSignalBlocker block(ComboMeetings);
    ComboMeetings->clear();
    const bool history = ChkHistory->isChecked();
    for (const MeetingRecord* m : ListedVersions(versions_, history, &MeetingRecord::heldOn)) {
        const QString text = FromSjis(m->heldOn) + U("　第") + FromSjis(m->count) + U("回　") +
                             FromSjis(m->place) + VersionMarks(versions_, *m, history);
        ComboMeetings->addItem(text, QString::fromStdString(m->version.id));
    }
    // Selects the meeting in hand again. If it is not listed, or a new meeting is in hand,
    // findData gives -1 and the combo shows no choice, while the fields stay as they are.
    ComboMeetings->setCurrentIndex(ComboMeetings->findData(QString::fromStdString(inHand_)));
}

// The result points into versions_ and is null for a new meeting, or when the version is not among
// those last read.
const MeetingRecord* MeetingWindow::InHand() const {
    for (const MeetingRecord& m : versions_)
        if (m.version.id == inHand_) return &m;
    return nullptr;
}

void MeetingWindow::showPickedMeeting(int index) {
    const std::string id = ComboMeetings->itemData(index).toString().toStdString();
    // Picking the meeting already in hand neither asks nor reloads, so edits in progress survive.
    if (id == inHand_) return;
    if (!MayDropChanges(this, modified_, windowTitle())) {
        // The combo has already moved to the picked entry; refilling puts the selection back on
        // the meeting still in hand.
        FillMeetingList();
        return;
    }
    for (const MeetingRecord& m : versions_)
        if (m.version.id == id) Show(m);
}

// Puts a record into the fields and makes it the one in hand. modified_ is reset last, so whatever
// was in the fields is dropped; callers ask the user beforehand where edits could be lost.
void MeetingWindow::Show(const MeetingRecord& m) {
    filling_ = true;
    inHand_ = m.version.id;
    meeting_.show(m);
    filling_ = false;
    modified_ = false;
}

// Blank fields with today as the date made, which does not count as an edit because Show resets
// modified_. The date is digits and slashes, the same bytes in Shift_JIS, so it needs no
// conversion.
void MeetingWindow::ClearMeeting() {
    MeetingRecord blank;
    blank.madeOn = Today().toStdString();
    Show(blank);
    // With an empty id the next save replaces no version, and the refilled list shows no
    // selection.
    inHand_.clear();
    FillMeetingList();
}

void MeetingWindow::startNewMeeting() {
    if (!MayDropChanges(this, modified_, windowTitle())) return;
    ClearMeeting();
}

// Builds the record from the fields as they stand. The client comes from client_, the one whose
// meetings are loaded, and replaces links the record to the version it was edited from, or is
// empty for a new meeting.
MeetingRecord MeetingWindow::Gathered() const {
    MeetingRecord m;
    m.version.client = Stored(client_, "利用者名");
    m.version.replaces = inHand_;
    return meeting_.gathered(std::move(m));
}

// If gathering or appending throws, inHand_ and modified_ are untouched, so the edits stay in the
// fields and are still guarded by the question on closing.
void MeetingWindow::saveMeeting() {
    try {
        if (client_.isEmpty()) throw CoreError("利用者を選んでください。");
        MeetingRecord m = Gathered();
        const std::string notice = AppendVersion(kMeetingFileName, m); // checks the meeting
        if (!notice.empty()) msg::Info(this, QString::fromUtf8(notice.c_str()));
        // The id is taken from the record after the append and before ReadMeetings, which selects
        // the list entry by inHand_. The next save then replaces the version just written.
        inHand_ = m.version.id;
        modified_ = false;
        ReadMeetings();
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

// Deletes the stored version in hand, not the text in the fields; after it succeeds the fields are
// cleared together with any unsaved edits.
void MeetingWindow::deleteMeeting() {
    const MeetingRecord* m = InHand();
    if (!m) {
        msg::Info(this, U("削除する会議を選んでください。"));
        return;
    }
    if (!msg::YesNo(this, U("%1 の会議の記録を削除しますか？\n（削除したことも履歴に残ります）")
                              .arg(FromSjis(m->heldOn))))
        return;
    try {
        // m points into versions_, so it must be used before ReadMeetings replaces them. If the
        // append throws, the fields keep the meeting.
        const std::string notice = AppendDeletion(kMeetingFileName, *m);
        if (!notice.empty()) msg::Info(this, QString::fromUtf8(notice.c_str()));
        ClearMeeting();
        ReadMeetings();
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

// Adds the needs from the plan to the topics already typed, without replacing them. Where the
// client, the record or any need is not found, the loop ends and the message after it is shown.
void MeetingWindow::takeNeedsAsTopics() {
    // The needs of the client's latest plan in the plan file last used.
    try {
        const std::string planFile = LastPlanFile();
        if (planFile.empty() || client_.isEmpty()) {
            msg::Info(this, U("計画データのファイルがまだ使われていません。"));
            return;
        }
        const DueOverview overview = history::Overview(planFile, {});
        // The overview holds names in Shift_JIS, so the client's name is converted once and
        // compared in that form.
        const std::string name = ToSjis(client_);
        for (const ClientDue& c : overview.clients) {
            if (c.name != name) continue;
            // The plan's own line, found where the overview saw it.
            PlanListEntry entry;
            entry.name = c.name;
            entry.date = c.planDateText;
            entry.line = c.line;
            entry.offset = c.offset;
            const std::optional<FoundRecord> found = LocatePlanRecord(planFile, entry);
            if (!found) break;
            // A record whose saving was cut short is refused with its line number, since its needs
            // could be incomplete.
            if (found->unfinished)
                throw CoreError(
                    LineMessage(found->line, "保存が途中で切れた記録のため、読み込みません。"));
            const PlanRecord& plan = found->record;
            QStringList needs;
            for (const Sheet2Row& row : plan.sheet2Rows()) {
                const QString n = FromSjis(row.needs).trimmed();
                if (!n.isEmpty()) needs << U("・") + n;
            }
            if (needs.isEmpty()) break;
            QString text = ControlText(MemoTopics);
            // Starts the needs on a new line unless the text is empty or already ends with one.
            // Topics "A" and needs "B" and "C" become the lines A, ・B and ・C.
            if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += U("\r\n");
            SetControlText(MemoTopics, text + needs.join(U("\r\n")));
            return;
        }
        msg::Info(this, U("「%1」の計画書（２）に課題がありません。").arg(client_));
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

// Prints what the fields hold now, saved or not, and writes nothing to the meeting file. The
// record's own check runs first, because no append is there to do it.
void MeetingWindow::printMeeting() {
    try {
        MeetingRecord m = Gathered();
        if (std::string why = m.Check(); !why.empty()) throw CoreError(why);
        report::Preview(report::PagePointers(report::MakeMeetingReport(m)), this);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

// Escape reaches a QDialog as reject, which would hide the window without a close event. Going
// through close() brings it to the question in closeEvent, which does not call the base class and
// so does not come back here.
void MeetingWindow::reject() {
    close();
}

void MeetingWindow::closeEvent(QCloseEvent* e) {
    if (!MayDropChanges(this, modified_, windowTitle())) {
        e->ignore();
        return;
    }
    // The user agreed to drop the edits, so a later Open does not take them for unsaved work.
    modified_ = false;
    e->accept();
}
