#include "gui/records/MeetingWindow.h"

#include "core/CoreError.h"
#include "core/Deadlines.h"
#include "core/MasterRecords.h"
#include "core/PlanRecord.h"
#include "core/Prefs.h"
#include "gui/records/RecordControls.h"
#include "gui/reports/MonthReports.h"
#include "gui/widgets/Codec.h"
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

QString Today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

QLabel* Caption(QWidget* parent, const char* text) {
    auto* lb = new QLabel(U(text), parent);
    lb->setTextFormat(Qt::PlainText);
    return lb;
}

} // namespace

MeetingWindow::MeetingWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Kaigi"));
    setWindowTitle(U("サービス担当者会議の要点"));
    setFont(GothicFont(13));
    auto* top = new QVBoxLayout(this);
    auto make = [this](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    auto* pick = new QHBoxLayout;
    pick->addWidget(Caption(this, "利用者名"));
    ComboClient = make(new QComboBox(this), "ComboClient");
    ComboClient->setMinimumWidth(140);
    pick->addWidget(ComboClient);
    pick->addWidget(Caption(this, "会議"));
    ComboMeetings = make(new QComboBox(this), "ComboMeetings");
    ComboMeetings->setMinimumWidth(260);
    pick->addWidget(ComboMeetings, 1);
    ChkHistory = make(new QCheckBox(U("履歴を表示"), this), "ChkHistory");
    pick->addWidget(ChkHistory);
    top->addLayout(pick);

    auto* head = new QGridLayout;
    ComboAuthor = make(new QComboBox(this), "ComboAuthor");
    ComboAuthor->setEditable(true); // the authors of the master, or a name typed
    EditMadeOn = make(new QLineEdit(this), "EditMadeOn");
    EditHeldOn = make(new QLineEdit(this), "EditHeldOn");
    EditPlace = make(new QLineEdit(this), "EditPlace");
    EditStart = make(new QLineEdit(this), "EditStart");
    EditEnd = make(new QLineEdit(this), "EditEnd");
    EditCount = make(new QLineEdit(this), "EditCount");
    for (QLineEdit* e : {EditMadeOn, EditHeldOn})
        e->setPlaceholderText(QStringLiteral("YYYY/MM/DD"));
    for (QLineEdit* e : {EditStart, EditEnd})
        e->setPlaceholderText(QStringLiteral("hh:mm"));
    const std::pair<const char*, QWidget*> cells[] = {{"作成者（担当者）", ComboAuthor},
                                                      {"作成年月日", EditMadeOn},
                                                      {"開催日", EditHeldOn},
                                                      {"開催場所", EditPlace},
                                                      {"開始", EditStart},
                                                      {"終了", EditEnd},
                                                      {"開催回数", EditCount}};
    int i = 0;
    for (auto [caption, w] : cells) {
        head->addWidget(Caption(this, caption), i / 4, (i % 4) * 2);
        head->addWidget(w, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    top->addLayout(head);

    GridAttendees = make(new QTableWidget(kMaxAttendees, 2, this), "GridAttendees");
    GridAttendees->setHorizontalHeaderLabels({U("所属（職種）"), U("氏名")});
    GridAttendees->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    GridAttendees->setMinimumHeight(150);
    top->addWidget(Caption(this, "会議出席者（本人・家族も）"));
    top->addWidget(GridAttendees, 2);

    auto* texts = new QGridLayout;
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
    i = 0;
    for (const M& m : memos) {
        *m.slot = MakeRecordMemo(this, QString::fromLatin1(m.name), PhraseCategory(m.kind));
        texts->addWidget(Caption(this, m.caption), (i / 2) * 2, i % 2);
        texts->addWidget(*m.slot, (i / 2) * 2 + 1, i % 2);
        ++i;
    }
    top->addLayout(texts, 3);

    auto* buttons = new QHBoxLayout;
    auto button = [&](QPushButton*& slot, const char* name, const char* caption,
                      void (MeetingWindow::*handler)()) {
        slot = new QPushButton(U(caption), this);
        slot->setObjectName(QString::fromLatin1(name));
        slot->setAutoDefault(false);
        buttons->addWidget(slot);
        if (handler) connect(slot, &QPushButton::clicked, this, handler);
    };
    button(BtnNeeds, "BtnNeeds", "計画書（２）の課題を検討項目へ", &MeetingWindow::BtnNeedsClick);
    buttons->addStretch();
    button(BtnNew, "BtnNew", "新規", &MeetingWindow::BtnNewClick);
    button(BtnSave, "BtnSave", "保存", &MeetingWindow::BtnSaveClick);
    button(BtnDelete, "BtnDelete", "削除", &MeetingWindow::BtnDeleteClick);
    button(BtnPrint, "BtnPrint", "印刷（PDF）", &MeetingWindow::BtnPrintClick);
    button(BtnClose, "BtnClose", "閉じる", nullptr);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    top->addLayout(buttons);
    resize(960, 720);

    connect(ComboClient, &QComboBox::currentIndexChanged, this, &MeetingWindow::ComboClientChange);
    connect(ComboMeetings, &QComboBox::activated, this, &MeetingWindow::ComboMeetingsChange);
    connect(ChkHistory, &QCheckBox::toggled, this, &MeetingWindow::FillMeetingList);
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

void MeetingWindow::Open() {
    filling_ = true;
    RefillNames(ComboClient, ClientNames());
    RefillNames(ComboAuthor, AuthorNames());
    filling_ = false;
    if (ComboClient->currentIndex() < 0 && ComboClient->count() > 0)
        ComboClient->setCurrentIndex(0);
    else
        ReadMeetings();
    if (inHand_.empty() && !modified_) ClearMeeting();
    show();
    raise();
    activateWindow();
}

void MeetingWindow::ComboClientChange() {
    if (filling_ || ComboClient->currentText() == client_) return;
    if (!MayDropChanges(this, modified_, windowTitle())) {
        QSignalBlocker block(ComboClient);
        ComboClient->setCurrentIndex(ComboClient->findText(client_));
        return;
    }
    ClearMeeting();
    ReadMeetings();
}

void MeetingWindow::ReadMeetings() {
    client_ = ComboClient->currentText();
    versions_.clear();
    if (!client_.isEmpty()) {
        try {
            RecordFileRead<MeetingRecord> read =
                ReadRecordFile<MeetingRecord>(kMeetingFileName, ToSjis(client_));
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

void MeetingWindow::FillMeetingList() {
    QSignalBlocker block(ComboMeetings);
    ComboMeetings->clear();
    std::vector<const MeetingRecord*> shown;
    if (ChkHistory->isChecked()) {
        for (const MeetingRecord& m : versions_)
            shown.push_back(&m);
    } else {
        shown = LatestVersions(versions_);
        std::stable_sort(shown.begin(), shown.end(),
                         [](auto* a, auto* b) { return a->heldOn < b->heldOn; });
    }
    std::vector<std::string> replaced;
    for (const MeetingRecord& m : versions_)
        replaced.push_back(m.version.replaces);
    for (const MeetingRecord* m : shown) {
        QString text =
            FromSjis(m->heldOn) + U("　第") + FromSjis(m->count) + U("回　") + FromSjis(m->place);
        if (ChkHistory->isChecked()) {
            const bool old =
                std::find(replaced.begin(), replaced.end(), m->version.id) != replaced.end();
            text += U("　［") +
                    (m->version.deleted ? U("削除")
                     : old              ? U("変更前")
                                        : U("最新")) +
                    U("　") + FromSjis(m->version.writtenAt) + U("］");
        }
        // A meeting whose ids are tangled in the file is shown, marked.
        if (!VersionNote(versions_, *m).empty()) text += U("（番号に不整合）");
        ComboMeetings->addItem(text, QString::fromStdString(m->version.id));
    }
    ComboMeetings->setCurrentIndex(ComboMeetings->findData(QString::fromStdString(inHand_)));
}

const MeetingRecord* MeetingWindow::InHand() const {
    for (const MeetingRecord& m : versions_)
        if (m.version.id == inHand_) return &m;
    return nullptr;
}

void MeetingWindow::ComboMeetingsChange(int index) {
    const std::string id = ComboMeetings->itemData(index).toString().toStdString();
    if (id == inHand_) return;
    if (!MayDropChanges(this, modified_, windowTitle())) {
        FillMeetingList();
        return;
    }
    for (const MeetingRecord& m : versions_)
        if (m.version.id == id) Show(m);
}

void MeetingWindow::Show(const MeetingRecord& m) {
    filling_ = true;
    inHand_ = m.version.id;
    ComboAuthor->setEditText(FromSjis(m.author));
    EditMadeOn->setText(FromSjis(m.madeOn));
    EditHeldOn->setText(FromSjis(m.heldOn));
    EditPlace->setText(FromSjis(m.place));
    EditStart->setText(FromSjis(m.startTime));
    EditEnd->setText(FromSjis(m.endTime));
    EditCount->setText(FromSjis(m.count));
    for (int r = 0; r < kMaxAttendees; ++r) {
        GridAttendees->setItem(r, 0, new QTableWidgetItem(FromSjis(m.attendees[r].affiliation)));
        GridAttendees->setItem(r, 1, new QTableWidgetItem(FromSjis(m.attendees[r].name)));
    }
    SetControlText(MemoTopics, FromSjis(m.topics));
    SetControlText(MemoDiscussion, FromSjis(m.discussion));
    SetControlText(MemoConclusion, FromSjis(m.conclusion));
    SetControlText(MemoRemaining, FromSjis(m.remaining));
    filling_ = false;
    modified_ = false;
}

void MeetingWindow::ClearMeeting() {
    MeetingRecord blank;
    blank.madeOn = Today().toStdString();
    Show(blank);
    inHand_.clear();
    FillMeetingList();
}

void MeetingWindow::BtnNewClick() {
    if (!MayDropChanges(this, modified_, windowTitle())) return;
    ClearMeeting();
}

MeetingRecord MeetingWindow::Gathered() const {
    MeetingRecord m;
    m.version.client = Stored(client_, "利用者名");
    m.version.replaces = inHand_;
    m.author = Stored(ComboAuthor->currentText(), "作成者");
    m.madeOn = Stored(EditMadeOn->text().trimmed(), "作成年月日");
    m.heldOn = Stored(EditHeldOn->text().trimmed(), "開催日");
    m.place = Stored(EditPlace->text(), "開催場所");
    m.startTime = Stored(EditStart->text().trimmed(), "開催時間");
    m.endTime = Stored(EditEnd->text().trimmed(), "開催時間");
    m.count = Stored(EditCount->text().trimmed(), "開催回数");
    for (int r = 0; r < kMaxAttendees; ++r) {
        QTableWidgetItem* a = GridAttendees->item(r, 0);
        QTableWidgetItem* n = GridAttendees->item(r, 1);
        m.attendees[r].affiliation = Stored(a ? a->text() : QString(), "所属（職種）");
        m.attendees[r].name = Stored(n ? n->text() : QString(), "氏名");
    }
    m.topics = Stored(ControlText(MemoTopics), "検討した項目");
    m.discussion = Stored(ControlText(MemoDiscussion), "検討内容");
    m.conclusion = Stored(ControlText(MemoConclusion), "結論");
    m.remaining = Stored(ControlText(MemoRemaining), "残された課題");
    return m;
}

void MeetingWindow::BtnSaveClick() {
    try {
        if (client_.isEmpty()) throw CoreError("利用者を選んでください。");
        MeetingRecord m = Gathered();
        if (std::string why = m.Check(); !why.empty()) throw CoreError(why);
        const std::string notice = AppendVersion(kMeetingFileName, m);
        if (!notice.empty()) msg::Info(this, QString::fromUtf8(notice.c_str()));
        inHand_ = m.version.id;
        modified_ = false;
        ReadMeetings();
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

void MeetingWindow::BtnDeleteClick() {
    const MeetingRecord* m = InHand();
    if (!m) {
        msg::Info(this, U("削除する会議を選んでください。"));
        return;
    }
    if (!msg::YesNo(this, U("%1 の会議の記録を削除しますか？\n（削除したことも履歴に残ります）")
                              .arg(FromSjis(m->heldOn))))
        return;
    try {
        const std::string notice = AppendDeletion(kMeetingFileName, *m);
        if (!notice.empty()) msg::Info(this, QString::fromUtf8(notice.c_str()));
        ClearMeeting();
        ReadMeetings();
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

void MeetingWindow::BtnNeedsClick() {
    // The needs of the client's latest plan in the plan file last used.
    try {
        const std::string planFile = ReadPrefsFile().Get(kDuePlanFileKey);
        if (planFile.empty() || client_.isEmpty()) {
            msg::Info(this, U("計画データのファイルがまだ使われていません。"));
            return;
        }
        const DueOverview overview = BuildDueOverview(planFile, {});
        const std::string name = ToSjis(client_);
        for (const ClientDue& c : overview.clients) {
            if (c.name != name) continue;
            const PlanRecord plan = ReadRecordAtLine(planFile, c.line);
            QStringList needs;
            for (int row = 1; row <= kSheet2Rows; ++row) {
                const QString n = FromSjis(plan.sheet2Row(row).needs).trimmed();
                if (!n.isEmpty()) needs << U("・") + n;
            }
            if (needs.isEmpty()) break;
            QString text = ControlText(MemoTopics);
            if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += U("\r\n");
            SetControlText(MemoTopics, text + needs.join(U("\r\n")));
            return;
        }
        msg::Info(this, U("「%1」の計画書（２）に課題がありません。").arg(client_));
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

void MeetingWindow::BtnPrintClick() {
    try {
        MeetingRecord m = Gathered();
        if (std::string why = m.Check(); !why.empty()) throw CoreError(why);
        report::Preview(report::PagePointers(report::MakeMeetingReport(m)), this);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

void MeetingWindow::reject() {
    close();
}

void MeetingWindow::closeEvent(QCloseEvent* e) {
    if (!MayDropChanges(this, modified_, windowTitle())) {
        e->ignore();
        return;
    }
    modified_ = false;
    e->accept();
}
