/*
 * Builds the Qt dialog in which a client's assessments are listed, edited, saved, printed and
 * carried into the care plan in hand. Data runs in a circle: the client's stored versions are read
 * into memory and listed, one record is shown in the widgets, and the widgets are gathered over a
 * copy of that record when it is saved or printed. The record in hand, the current client and two
 * flags are shared by nearly every handler: one flag silences change signals while widgets are
 * filled by code, the other tells that the user has unsaved edits. Any step that would replace the
 * record or close the window first asks about those edits. Carrying into the plan works from the
 * saved record, not from the widgets, so a save has to come first.
 */
#include "gui/records/AssessmentWindow.h"

#include "core/masters/MasterRecords.h"
#include "core/plan/PlanInHand.h"
#include "core/platform/CoreError.h"
#include "gui/records/RecordControls.h"
#include "gui/reports/AssessmentReport.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

using namespace homeplan;

namespace {

// Plain text is forced so that a caption holding characters such as < or & shows as written and is
// not taken for rich text.
QLabel* Caption(QWidget* parent, const QString& text) {
    auto* lb = new QLabel(text, parent);
    lb->setTextFormat(Qt::PlainText);
    return lb;
}

// A memo as high as its text (at least two lines): the window scrolls, the
// memo does not.
void GrowWithText(LimitedMemo* memo) {
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
    auto fit = [memo] {
        // One spare line is kept below the text, so typing a new line does not push the first one
        // out of sight. A memo showing 1 line gets max(2, 2) = 2, one showing 4 gets 5.
        const int lines = std::max(2, memo->displayedLineCount() + 1);
        const int h = lines * memo->fontMetrics().lineSpacing() + 2 * memo->frameWidth() + 8;
        // A new height can lay the document out again and so call this once more; leaving an equal
        // height alone ends that round.
        if (memo->height() != h) memo->setFixedHeight(h);
    };
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, fit);
    // The text can wrap into more lines without being edited, as when the window gets narrower, so
    // the layout's size is followed as well as the text.
    QObject::connect(memo->document()->documentLayout(),
                     &QAbstractTextDocumentLayout::documentSizeChanged, memo, fit);
    fit();
}

// The choices are held in Shift-JIS and converted for display. With allowEmpty the first entry is
// blank, so a record without a choice has something to show, and each choice then sits one index
// later than in its vector.
QComboBox* ChoiceBox(QWidget* parent, const char* name, const std::vector<std::string>& choices,
                     bool allowEmpty) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    if (allowEmpty) box->addItem(QString());
    for (const std::string& c : choices)
        box->addItem(FromSjis(c));
    return box;
}

} // namespace

// Widgets are made first, then bound to record fields, and the change signals are connected last,
// so filling the boxes here does not count as an edit. Clients and authors are not loaded until
// Open.
AssessmentWindow::AssessmentWindow(QWidget* parent, PlanInHand& plan)
    : QDialog(parent), plan_(plan) {
    setObjectName(QStringLiteral("F_Assessment"));
    setWindowTitle(U("アセスメント（課題分析）"));
    setFont(GothicFont(13));
    auto* top = new QVBoxLayout(this);
    auto make = [this](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    auto* pick = new QHBoxLayout;
    pick->addWidget(Caption(this, U("利用者名")));
    ComboClient = make(new QComboBox(this), "ComboClient");
    ComboClient->setMinimumWidth(140);
    pick->addWidget(ComboClient);
    pick->addWidget(Caption(this, U("アセスメント")));
    ComboAssessments = make(new QComboBox(this), "ComboAssessments");
    ComboAssessments->setMinimumWidth(260);
    pick->addWidget(ComboAssessments, 1);
    ChkHistory = make(new QCheckBox(U("履歴を表示"), this), "ChkHistory");
    pick->addWidget(ChkHistory);
    top->addLayout(pick);

    auto* head = new QHBoxLayout;
    EditDate = make(new QLineEdit(this), "EditDate");
    EditDate->setPlaceholderText(QStringLiteral("YYYY/MM/DD"));
    ComboAuthor = make(new QComboBox(this), "ComboAuthor");
    ComboAuthor->setEditable(true); // the authors of the master, or a name typed
    ComboAuthor->setMinimumWidth(140);
    head->addWidget(Caption(this, U("実施日")));
    head->addWidget(EditDate);
    head->addWidget(Caption(this, U("作成者")));
    head->addWidget(ComboAuthor);
    head->addStretch();
    top->addLayout(head);

    // The items in their groups, in a page that scrolls.
    auto* scroll = make(new QScrollArea(this), "ScrollItems");
    // The page follows the width of the scroll area, so the memos wrap to the window and only the
    // height needs scrolling.
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* pageLayout = new QVBoxLayout(page);
    // These boxes are made ahead of the item loop because the loop places each beside its item;
    // until then the page owns them.
    ComboIndependence = ChoiceBox(page, "ComboIndependence", IndependenceChoices(), true);
    EditIndependenceOn = make(new QLineEdit(page), "EditIndependenceOn");
    ComboDementia = ChoiceBox(page, "ComboDementia", DementiaChoices(), true);
    EditDementiaOn = make(new QLineEdit(page), "EditDementiaOn");
    ComboReason = ChoiceBox(page, "ComboReason", ReasonChoices(), true);
    LabelCertification = make(new QLabel(page), "LabelCertification");
    LabelCertification->setTextFormat(Qt::PlainText);
    for (QLineEdit* e : {EditIndependenceOn, EditDementiaOn})
        e->setPlaceholderText(U("判定日 YYYY/MM/DD"));
    for (const bool basic : {true, false}) {
        auto* group = new QGroupBox(U(AssessmentGroupCaption(basic)), page);
        group->setObjectName(basic ? QStringLiteral("GroupBasic")
                                   : QStringLiteral("GroupAnalysis"));
        auto* grid = new QGridLayout(group);
        grid->setColumnStretch(1, 1);
        const int first = basic ? 1 : kAssessmentBasicItems + 1;
        const int last = basic ? kAssessmentBasicItems : kAssessmentItems;
        for (int n = first; n <= last; ++n) {
            // Each item takes two grid rows, the upper for its extra boxes and the lower for its
            // memo. The third item of a group has (2) * 2 = 4, so it uses rows 4 and 5, while its
            // caption and mark span both.
            const int row = (n - first) * 2;
            auto* caption =
                Caption(group, QString::number(n) + QLatin1Char(' ') + U(AssessmentCaption(n)));
            caption->setObjectName(QStringLiteral("LabelItem%1").arg(n));
            caption->setWordWrap(true);
            caption->setMinimumWidth(200);
            caption->setMaximumWidth(220);
            grid->addWidget(caption, row, 0, 2, 1, Qt::AlignTop);
            // The choices of items 5, 6 and 9 and the master's item 8 above
            // the item's own text.
            QWidget* above[2] = {nullptr, nullptr};
            if (n == AssessmentItem::Independence)
                above[0] = ComboIndependence, above[1] = EditIndependenceOn;
            if (n == AssessmentItem::Dementia) above[0] = ComboDementia, above[1] = EditDementiaOn;
            if (n == AssessmentItem::Reason) above[0] = ComboReason;
            if (n == AssessmentItem::Certification) above[0] = LabelCertification;
            if (above[0]) {
                auto* line = new QHBoxLayout;
                for (QWidget* w : above)
                    if (w) {
                        // The box moves from the page to the group, since a layout can only manage
                        // children of the widget it is installed on.
                        w->setParent(group);
                        line->addWidget(w);
                    }
                line->addStretch();
                grid->addLayout(line, row, 1);
            }
            LimitedMemo* memo = MakeRecordMemo(group, QStringLiteral("MemoItem%1").arg(n),
                                               AssessmentPhraseCategory(n));
            GrowWithText(memo);
            // Items count from 1 and the arrays from 0, so item 8 is at index 7. The same shift is
            // used wherever Memos and Marks are read.
            Memos[static_cast<std::size_t>(n - 1)] = memo;
            grid->addWidget(memo, row + 1, 1);
            auto* mark = new QCheckBox(U("課題"), group);
            mark->setObjectName(QStringLiteral("ChkIssue%1").arg(n));
            Marks[static_cast<std::size_t>(n - 1)] = mark;
            grid->addWidget(mark, row, 2, 2, 1, Qt::AlignTop);
        }
        pageLayout->addWidget(group);
    }
    pageLayout->addStretch();
    scroll->setWidget(page);
    top->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [&](QPushButton*& slot, const char* name, const char* caption,
                      void (AssessmentWindow::*handler)()) {
        slot = new QPushButton(U(caption), this);
        slot->setObjectName(QString::fromLatin1(name));
        // Without this, Enter in a line edit could press one of the buttons, as a QDialog makes
        // its push buttons auto-default.
        slot->setAutoDefault(false);
        buttons->addWidget(slot);
        if (handler) connect(slot, &QPushButton::clicked, this, handler);
    };
    button(BtnNew, "BtnNew", "新規", &AssessmentWindow::startNew);
    button(BtnFromLast, "BtnFromLast", "前回から作成", &AssessmentWindow::startFromLast);
    buttons->addStretch();
    button(BtnSave, "BtnSave", "保存", &AssessmentWindow::save);
    button(BtnPrint, "BtnPrint", "印刷（PDF）", &AssessmentWindow::printAssessment);
    button(BtnToPlan, "BtnToPlan", "計画書へ", &AssessmentWindow::carryIntoPlan);
    button(BtnClose, "BtnClose", "閉じる", nullptr);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    top->addLayout(buttons);
    resize(900, 760);

    // Tab goes through the head, then the items in their order.
    QWidget* previous = ComboAuthor;
    // setTabOrder links one pair at a time, so the last widget linked is carried over from item to
    // item. An item's extra boxes come before its memo, and its mark comes last.
    for (int n = 1; n <= kAssessmentItems; ++n) {
        std::vector<QWidget*> chain;
        if (n == AssessmentItem::Independence) chain = {ComboIndependence, EditIndependenceOn};
        if (n == AssessmentItem::Dementia) chain = {ComboDementia, EditDementiaOn};
        if (n == AssessmentItem::Reason) chain = {ComboReason};
        chain.push_back(Memos[static_cast<std::size_t>(n - 1)]);
        chain.push_back(Marks[static_cast<std::size_t>(n - 1)]);
        for (QWidget* w : chain) {
            setTabOrder(previous, w);
            previous = w;
        }
    }
    setTabOrder(EditDate, ComboAuthor);

    using R = AssessmentRecord;
    // The binding serves both directions, showing a record and gathering it. The marks and the
    // certification label are not in it, so Show handles both itself and Gathered reads the marks.
    binding_.bind(EditDate, &R::date, FieldRead::Trimmed)
        .bind(ComboAuthor, &R::author)
        .bind(ComboReason, &R::reason)
        .bind(ComboIndependence, &R::independence)
        .bind(EditIndependenceOn, &R::independenceOn, FieldRead::Trimmed)
        .bind(ComboDementia, &R::dementia)
        .bind(EditDementiaOn, &R::dementiaOn, FieldRead::Trimmed);
    for (int n = 1; n <= kAssessmentItems; ++n)
        binding_.bind(TextOf(Memos[static_cast<std::size_t>(n - 1)]), R::ItemField(n));

    // currentIndexChanged also fires when code sets the index, which Open relies on to load the
    // first client. The assessment list uses activated instead, which only a user's choice sends.
    connect(ComboClient, &QComboBox::currentIndexChanged, this, &AssessmentWindow::clientChosen);
    connect(ComboAssessments, &QComboBox::activated, this, &AssessmentWindow::assessmentChosen);
    connect(ChkHistory, &QCheckBox::toggled, this, &AssessmentWindow::FillList);
    // Several of the signals below fire for changes made by code too; filling_ keeps those from
    // being taken for edits.
    auto changed = [this] {
        if (!filling_) modified_ = true;
    };
    for (QLineEdit* e : {EditDate, EditIndependenceOn, EditDementiaOn})
        connect(e, &QLineEdit::textEdited, this, changed);
    connect(ComboAuthor, &QComboBox::editTextChanged, this, changed);
    for (QComboBox* c : {ComboReason, ComboIndependence, ComboDementia})
        connect(c, &QComboBox::currentIndexChanged, this, changed);
    for (LimitedMemo* m : Memos)
        connect(m, &QPlainTextEdit::textChanged, this, changed);
    for (QCheckBox* c : Marks)
        connect(c, &QCheckBox::toggled, this, changed);
}

void AssessmentWindow::Open() {
    // Refilling the names changes the boxes, and the flag keeps clientChosen and the change
    // handler from acting on the states in between.
    filling_ = true;
    RefillNames(ComboClient, ClientNames());
    RefillNames(ComboAuthor, AuthorNames());
    filling_ = false;
    // Selecting the first client runs clientChosen, which reads the assessments itself. When a
    // client is already selected, or there are none, no signal comes and the list has to be read
    // here.
    if (ComboClient->currentIndex() < 0 && ComboClient->count() > 0)
        ComboClient->setCurrentIndex(0);
    else
        ReadAssessments();
    show();
    raise();
    activateWindow();
}

void AssessmentWindow::clientChosen() {
    if (filling_ || ComboClient->currentText() == client_) return;
    if (!MayDropChanges(this, modified_, windowTitle())) {
        // The box has already moved when this is called, but client_ still holds the former name,
        // so the choice can be put back. The blocker keeps that from raising the signal again.
        QSignalBlocker block(ComboClient);
        ComboClient->setCurrentIndex(ComboClient->findText(client_));
        return;
    }
    // The order matters: StartNew writes client_ into the blank record, and ReadAssessments ends
    // by selecting the list entry of the record in hand, which must no longer be the former
    // client's.
    client_ = ComboClient->currentText();
    StartNew();
    ReadAssessments();
}

void AssessmentWindow::ReadAssessments() {
    client_ = ComboClient->currentText();
    // Emptied before reading, so that a failed read leaves an empty list and not the versions of
    // another client.
    versions_.clear();
    if (!client_.isEmpty()) {
        try {
            versions_ = ReadClientAssessments(kAssessmentFileName, ToSjis(client_)).versions;
        } catch (const std::exception& e) {
            msg::ReportError(this, e);
        }
    }
    FillList();
}

// Rebuilds the list from the versions in memory without reading the file, so it also serves to put
// the selection back after a refused change. The version id travels as item data, since two
// entries may have the same text.
void AssessmentWindow::FillList() {
    QSignalBlocker block(ComboAssessments);
    ComboAssessments->clear();
    const bool history = ChkHistory->isChecked();
    for (const AssessmentRecord* a : ListedVersions(versions_, history, &AssessmentRecord::date)) {
        const QString text = FromSjis(a->date) + U("　") + FromSjis(a->reason) + U("　") +
                             FromSjis(a->author) + VersionMarks(versions_, *a, history);
        ComboAssessments->addItem(text, QString::fromStdString(a->version.id));
    }
    const int at = ComboAssessments->findData(QString::fromStdString(inHand_.version.id));
    // A record without an id is not saved yet and selects nothing. A version that is not listed,
    // such as one shown only with the history, is not found and gives -1 as well.
    ComboAssessments->setCurrentIndex(inHand_.version.id.empty() ? -1 : at);
}

void AssessmentWindow::assessmentChosen(int index) {
    const std::string id = ComboAssessments->itemData(index).toString().toStdString();
    // Choosing the record already in hand keeps the edits made to it, without a question.
    if (id == inHand_.version.id) return;
    if (!MayDropChanges(this, modified_, windowTitle())) {
        FillList();
        return;
    }
    for (const AssessmentRecord& a : versions_)
        if (a.version.id == id) Show(a);
}

// Puts a record in hand and into the widgets. The whole record is kept in inHand_ because Gathered
// starts from it. It ends with modified_ cleared, so a caller that shows unsaved content must set
// the flag afterwards.
void AssessmentWindow::Show(const AssessmentRecord& a) {
    filling_ = true;
    inHand_ = a;
    binding_.show(a);
    for (int n = 1; n <= kAssessmentItems; ++n)
        Marks[static_cast<std::size_t>(n - 1)]->setChecked(a.marked(n));
    LabelCertification->setText(FromSjis(a.certificationText()));
    filling_ = false;
    modified_ = false;
}

// A new assessment of the client: item 8 from the client master.
void AssessmentWindow::StartNew() {
    AssessmentRecord a;
    a.version.client = ToSjis(client_);
    // The author is read from the box before Show overwrites it, so a new assessment keeps the
    // name last chosen or typed.
    a.author = ToSjis(ComboAuthor->currentText());
    try {
        if (auto c = FindClient(ReadClientFile(kClientFileName), a.version.client))
            a.takeCertification(*c);
    } catch (const std::exception&) {
        // a master that cannot be read leaves item 8 empty
    }
    Show(a);
}

void AssessmentWindow::startNew() {
    if (!MayDropChanges(this, modified_, windowTitle())) return;
    StartNew();
    FillList();
}

void AssessmentWindow::startFromLast() {
    if (!MayDropChanges(this, modified_, windowTitle())) return;
    const AssessmentRecord* last = nullptr;
    // Dates are compared as text, which follows the calendar for zero-padded YYYY/MM/DD. With <=,
    // the later in the list wins a tie: of two dated 2024/04/01 the second is taken.
    for (const AssessmentRecord* a : LatestVersions(versions_))
        if (!last || last->date <= a->date) last = a;
    if (!last) {
        msg::Info(this, U("%1 さんのアセスメントはまだありません。").arg(client_));
        return;
    }
    QStringList reasons;
    for (const std::string& r : ReasonChoices())
        reasons << FromSjis(r);
    const int reason = msg::AskItem(this, U("今回のアセスメントの理由を選んでください。"), reasons);
    // A negative answer means no reason was chosen; the record in hand is still untouched at this
    // point. Otherwise the answer is an index into ReasonChoices, whose order the list shown has
    // kept.
    if (reason < 0) return;
    AssessmentRecord next = StartFromLast(*last, ReasonChoices()[static_cast<std::size_t>(reason)]);
    try {
        // Item 8 is taken from the client master as it stands now. If the client is not found or
        // the master cannot be read, what StartFromLast put there stays.
        if (auto c = FindClient(ReadClientFile(kClientFileName), next.version.client))
            next.takeCertification(*c);
    } catch (const std::exception&) {
    }
    Show(next);
    // Show has just cleared the flag. Content made from the last assessment is not saved yet, so
    // leaving it must raise the question.
    modified_ = true;
    FillList();
}

// Starts from the record in hand, so that whatever has no widget, such as its version data, is
// kept, then lays the widgets' values over it. The window's own state is not changed.
AssessmentRecord AssessmentWindow::Gathered() const {
    AssessmentRecord a = binding_.gathered(inHand_);
    a.version.client = ToSjis(client_);
    for (int n = 1; n <= kAssessmentItems; ++n)
        a.setMarked(n, Marks[static_cast<std::size_t>(n - 1)]->isChecked());
    return a;
}

void AssessmentWindow::save() {
    try {
        if (client_.isEmpty()) throw CoreError("利用者を選んでください。");
        AssessmentRecord a = Gathered();
        const std::string notice = SaveAssessment(kAssessmentFileName, a);
        if (!notice.empty()) msg::Info(this, QString::fromUtf8(notice.c_str()));
        // Reached only if saving did not throw; after a failure the edits and modified_ stay as
        // they were. The record must be in hand before the list is read again, as its id decides
        // which entry is selected. ReadAssessments reports its own read errors, so they do not
        // pass for a failed save.
        inHand_ = a;
        modified_ = false;
        ReadAssessments();
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

// Prints what the widgets hold now, saved or not. A non-empty text from Check is the reason it
// cannot be printed and is shown as an error.
void AssessmentWindow::printAssessment() {
    try {
        AssessmentRecord a = Gathered();
        if (std::string why = a.Check(); !why.empty()) throw CoreError(why);
        report::Preview(report::PagePointers(report::MakeAssessmentReport(a)), this);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

// Item 7 and the marked items into sheet (1)'s 課題分析の結果 box and as
// new needs into the empty rows of sheet (2). Text already in the box is
// replaced only when the user agrees; a row with any text is never
// written over: the needs that find no empty row get rows of their own.
void AssessmentWindow::carryIntoPlan() {
    // The plan notes the date and id of the assessment it was made from, and the content comes
    // from inHand_, so unsaved edits would be missing from it.
    if (modified_ || inHand_.version.id.empty()) {
        msg::Info(this, U("アセスメントを保存してから計画書へ入れてください。"));
        return;
    }
    // Work is done on copies, and plan_ is not touched until the show call near the end, so a No
    // to the next question leaves the plan as it was.
    PlanRecord plan = plan_.record();
    Sheet1Values sheet1 = plan.sheet1();
    const QString planClient = FromSjis(sheet1.clientName);
    if (!planClient.isEmpty() && planClient != client_ &&
        !msg::YesNo(this, U("計画書の利用者は %1 さんです。%2 さんのアセスメントを入れますか？")
                              .arg(planClient, client_)))
        return;
    const AssessmentForPlan carried = ForPlan(inHand_);
    // 課題分析の結果 (利用者及び家族の生活に対する意向を踏まえた課題分析の結果).
    if (!carried.resultBox.empty() && sheet1.intentions != carried.resultBox &&
        (FromSjis(sheet1.intentions).trimmed().isEmpty() ||
         msg::YesNo(this, U("計画書（１）の「課題分析の結果」にはすでに文があります。"
                            "アセスメントの内容に置き換えますか？"))))
        sheet1.intentions = carried.resultBox;

    // Sheet (2): a row is empty when none of its boxes holds text (the
    // insurance mark aside). Needs that find no empty row go into new rows
    // at the end, marked as a fresh sheet's rows are.
    std::vector<Sheet2Row> rows = plan.sheet2Rows();
    std::vector<bool> empty;
    for (const Sheet2Row& row : rows) {
        bool none = true;
        // The columns are compared as member pointers, which leaves out the insurance mark
        // whatever its position in the table. Blanks alone do not count as text.
        for (const Sheet2Column& c : kSheet2Columns)
            if (c.value != &Sheet2Row::covered && !FromSjis(row.*c.value).trimmed().isEmpty())
                none = false;
        empty.push_back(none);
    }
    const std::vector<int> at = RowsForNeeds(empty, carried.needs.size());
    int filled = 0;
    int added = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        // Row numbers count from 1 and 0 means no empty row was found. If at is {2, 0}, the first
        // need goes into rows[1] and the second into a new row at the end.
        if (at[i] == 0) {
            Sheet2Row fresh = PlanRecord::Blank().sheet2Row(1);
            fresh.needs = carried.needs[i];
            rows.push_back(std::move(fresh));
            ++added;
        } else {
            rows[static_cast<std::size_t>(at[i] - 1)].needs = carried.needs[i];
        }
        ++filled;
    }
    // sheet1 and rows are copies taken from the plan, so they have to be set back before it is
    // shown.
    plan.setSheet1(sheet1);
    plan.setSheet2Rows(rows);
    plan.madeFrom = {inHand_.date, inHand_.version.id};
    // The sheets show the plan with the assessment in it: a change of the
    // user's, as if typed.
    plan_.show(plan);
    plan_.markChanged(Sheet::One);
    if (filled > 0) plan_.markChanged(Sheet::Two);
    QString done =
        U("計画書（１）の「課題分析の結果」と計画書（２）の %1 行に入れました。").arg(filled);
    if (added > 0)
        done +=
            U("\n計画書（２）に空いている行がなかった %1 件の課題は、下に行を加えて入れました。")
                .arg(added);
    msg::Info(this, done);
}

// Escape calls reject, which in QDialog hides the window without a close event. Going through
// close makes it ask about unsaved edits too.
void AssessmentWindow::reject() {
    close();
}

// The base handler is not called, because QDialog's would call reject, which here leads back to
// close.
void AssessmentWindow::closeEvent(QCloseEvent* e) {
    if (!MayDropChanges(this, modified_, windowTitle())) {
        e->ignore();
        return;
    }
    // Changes the user agreed to drop are not asked about again when the window is opened the next
    // time.
    modified_ = false;
    e->accept();
}
