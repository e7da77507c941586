#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/EditorControls.h"

#include "core/masters/MasterRecords.h"
#include "core/masters/Prefs.h"
#include "core/platform/CoreError.h"
#include "core/text/EraDate.h"
#include "gui/sheets/PhraseHook.h"
#include "gui/sheets/PlanSave.h"
#include "gui/sheets/PlanStart.h"
#include "gui/sheets/SheetFields.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/DateEntry.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/InputMode.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>

#include <optional>
#include <utility>

using namespace homeplan;

namespace {

// The property of a name box holding the name the sheet was last filled for.
constexpr const char* kNameInHand = "nameInHand";
// Set on a name box while its drop-down list is open (kNameBoxOfList: the
// box of a list).
constexpr const char* kListOpened = "listOpened";
constexpr const char* kNameBoxOfList = "nameBoxOfList";

struct ShapeBox {
    const char* name;
    int x, y, w, h;
};

// Rules under the header rows and the frame of the sheet number.
const ShapeBox kHeaderShapes[] = {
    {"Shape1", 8, 18, 49, 25},     {"Shape12", 8, 96, 193, 1},    {"Shape13", 240, 96, 193, 1},
    {"Shape14", 440, 96, 353, 1},  {"Shape15", 8, 128, 313, 1},   {"Shape16", 8, 160, 785, 1},
    {"Shape17", 8, 192, 353, 1},   {"Shape18", 424, 192, 369, 1}, {"Shape19", 8, 224, 209, 1},
    {"Shape20", 248, 224, 393, 1},
};

struct FixedCaption {
    const char* name;
    int x, y;
    const char* caption;
    int fontPx;
};

const FixedCaption kHeaderCaptions[] = {
    {"Label1", 16, 24, "第１表", 13},
    {"Label2", 8, 80, "利用者氏名", 13},
    {"Label7", 192, 80, "殿", 13},
    {"Label8", 240, 80, "生年月日", 13},
    {"Label9", 440, 80, "住所", 13},
    {"Label3", 8, 112, "居宅サービス計画作成者氏名", 13},
    {"Label4", 8, 144, "居宅介護支援事業者・事業所名及び所在地", 13},
    {"Label5", 8, 176, "居宅サービス計画作成（変更）日", 13},
    {"Label11", 424, 176, "初回居宅サービス計画作成日", 13},
    {"Label6", 8, 208, "認定日", 13},
    {"Label10", 248, 208, "認定の有効期間", 13},
    {"Label20", 480, 208, "～", 16},
};

struct Box {
    int x, y, w, h;
};

// The five sections: title label and its frame, memo and its frame.
struct Section {
    const char* label;
    Box labelBox;
    int labelPx;
    const char* title; // lines joined by "\n"
    const char* titleFrame;
    Box titleBox;
    const char* memo;
    Box memoBox;
    const char* contentFrame;
    Box contentBox;
    bool whiteBackground;
    int maxLines; // 0: no limit
};

// clang-format off
const Section kSections[5] = {
    {"Label_1", {16, 248, 233, 20}, 13, "要介護状態区分",
     "Shape11", {8, 240, 249, 33}, "Memo_1", {264, 248, 529, 20}, "Shape10", {256, 240, 544, 33},
     false, 0},
    {"Label_2", {16, 288, 81, 65}, 13, "利用者及び\n家族の生活に\n対する意向を\n踏まえた課題\n分析の結果",
     "Shape2", {8, 280, 97, 81}, "Memo_2", {112, 288, 681, 65}, "Shape3", {104, 280, 697, 81},
     true, 5},
    {"Label_3", {16, 374, 81, 45}, 11, "介護認定審査会\nの意見及び\nサービスの\n種類の指定",
     "Shape5", {8, 368, 97, 57}, "Memo_3", {112, 376, 681, 41}, "Shape4", {104, 368, 697, 57},
     true, 3},
    {"Label_4", {16, 440, 81, 81}, 13, "総合的な援助\nの方針",
     "Shape7", {8, 432, 97, 97}, "Memo_4", {112, 440, 681, 81}, "Shape6", {103, 432, 697, 97},
     true, 6},
    {"Label_5", {16, 544, 81, 25}, 11, "生活援助中心\n型の算定理由",
     "Shape8", {8, 536, 97, 41}, "Memo_5", {112, 544, 681, 25}, "Shape9", {104, 536, 697, 41},
     false, 0},
};
// clang-format on

constexpr int kMemoPx = 13; // the font of the five memos

// The phrases each row takes in; rows 1 and 5 have none of their own.
const std::optional<PhraseKind> kPhraseKinds[5] = {std::nullopt, PhraseKind::Intentions,
                                                   PhraseKind::BoardOpinion,
                                                   PhraseKind::AssistPolicy, std::nullopt};

QString Name(const char* n) {
    return QString::fromLatin1(n);
}

// The records of a master file; a file that is not there or cannot be read
// gives none and no message.
template <class Record>
std::vector<Record> ReadQuietly(std::vector<Record> (*read)(const std::string&), const char* file) {
    try {
        return read(file);
    } catch (const CoreError&) {
        return {};
    }
}

// The name as the master files hold it, or nothing when there is none to look
// up: a name still being typed away, a name the code page cannot hold.
std::optional<std::string> MasterKey(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    SjisResult key = EncodeSjis(name);
    if (!key.ok()) return std::nullopt;
    return std::move(key.bytes);
}

// A one-line box of the sheet shows its text from the first character; a
// text wider than the box is drawn smaller, down to a legible 9 pixels.
void ShowWholeText(QLineEdit* edit) {
    QFont f = edit->font();
    f.setPixelSize(12);
    const int room = edit->width() - 4;
    while (f.pixelSize() > 9 && QFontMetrics(f).horizontalAdvance(edit->text()) > room)
        f.setPixelSize(f.pixelSize() - 1);
    edit->setFont(f);
    edit->setCursorPosition(0);
}

QPalette ButtonFaceBase(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    return pal;
}

} // namespace

Sheet1Editor::Sheet1Editor(PlanInHand& plan, AppSettingsData& settings)
    : plan_(plan), settings_(settings) {
    setObjectName(QStringLiteral("F_Keikaku1"));
    setWindowTitle(U("居宅サービス計画書（１）"));
    setFont(GothicFont(12));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    BuildHeader();
    BuildSections();

    setTabOrder(Memo[1], Memo[2]);
    setTabOrder(Memo[2], Memo[3]);
    setTabOrder(Memo[3], Memo[4]);
    setTabOrder(Memo[4], Memo[0]);
    setTabOrder(Memo[0], clientNameBox_);
    setTabOrder(clientNameBox_, authorBox_);
    setTabOrder(authorBox_, officeNameEdit_);
    setTabOrder(officeNameEdit_, officeAddressEdit_);
    setTabOrder(officeAddressEdit_, planDatePicker_);
    setTabOrder(planDatePicker_, firstPlanDatePicker_);
    Memo[1]->setFocus();
    ShowFocusFrame(this);

    // The values of the sheet, each in the control the table names.
    for (const Sheet1Control& c : kSheet1Controls)
        binding_.bind(
            PlanControl(RequireControl(this, kSheet1Title, Name(c.name))),
            [m = c.value](Sheet1Values& v) -> std::string& { return v.*m; }, c.name,
            c.read == ControlRead::FirstLine ? FieldRead::FirstLine : FieldRead::Whole);

    clearSheet();
    setValues(plan_.sheet1()); // before any change counts as the user's

    // Every change the user makes marks the plan as changed and goes to the
    // plan in hand; showing a plan (setValues) is none.
    auto modified = [this] {
        if (filling_) return;
        plan_.markChanged(Sheet::One);
        publish();
    };
    for (LimitedMemo* m : Memo)
        connect(m, &QPlainTextEdit::textChanged, this, modified);
    connect(clientNameBox_, &QComboBox::editTextChanged, this, modified);
    connect(authorBox_, &QComboBox::editTextChanged, this, modified);
    connect(officeNameEdit_, &QLineEdit::textChanged, this, modified);
    connect(officeAddressEdit_, &QLineEdit::textChanged, this, modified);
    showMadeFrom();
    watch_ = plan_.watch([this] {
        setValues(plan_.sheet1());
        showMadeFrom();
    });
}

Sheet1Editor::~Sheet1Editor() {
    plan_.forget(watch_);
}

Sheet1Values Sheet1Editor::values(std::string* unstorable) const {
    Sheet1Values v;
    const std::vector<UnstorableField> bad = binding_.gather(v);
    if (unstorable) *unstorable = UnstorableCharacters(bad);
    return v;
}

void Sheet1Editor::setValues(const Sheet1Values& v) {
    filling_ = true;
    binding_.show(v);
    filling_ = false;
    publish();
}

void Sheet1Editor::publish() {
    if (filling_) return;
    std::string unstorable;
    Sheet1Values v = values(&unstorable);
    plan_.setSheet1(v, std::move(unstorable));
}

void Sheet1Editor::BuildHeader() {
    for (const ShapeBox& s : kHeaderShapes)
        new OutlineShape(this, Name(s.name), s.x, s.y, s.w, s.h);
    new OutlineShape(this, QStringLiteral("Shape21"), 648, 42, 41, 25, Qt::white);
    new OutlineShape(this, QStringLiteral("Shape22"), 720, 42, 57, 25, Qt::white);
    for (const FixedCaption& c : kHeaderCaptions)
        MakeLabel(this, Name(c.name), c.x, c.y, U(c.caption), GothicFont(c.fontPx));

    const QFont f13 = GothicFont(13);
    clientNameBox_ = new QComboBox(this);
    clientNameBox_->setObjectName(QStringLiteral("ComboBox1"));
    clientNameBox_->setGeometry(80, 75, 105, 21);
    authorBox_ = new QComboBox(this);
    authorBox_->setObjectName(QStringLiteral("ComboBox2"));
    authorBox_->setGeometry(184, 107, 137, 21); // right of the whole caption
    SetUpNameBox(clientNameBox_, &Sheet1Editor::lookUpClient);
    SetUpNameBox(authorBox_, &Sheet1Editor::lookUpAuthor);

    birthDateLabel_ = MakeLabel(this, QStringLiteral("Label15"), 312, 80, QString(), f13);
    addressLabel_ = MakeLabel(this, QStringLiteral("Label12"), 480, 80, QString(), f13);
    officeNameEdit_ =
        MakeEdit(this, QStringLiteral("Edit1"), 280, 144, 150, 13, GothicFont(12), true);
    officeAddressEdit_ =
        MakeEdit(this, QStringLiteral("Edit2"), 440, 144, 353, 13, GothicFont(12), true);
    planDateLabel_ =
        MakeLabel(this, QStringLiteral("Label16"), 216, 176, QString(), GothicFont(13), 121, 17);
    firstPlanDateLabel_ =
        MakeLabel(this, QStringLiteral("Label17"), 600, 176, QString(), GothicFont(13), 120, 17);
    certDateLabel_ = MakeLabel(this, QStringLiteral("Label18"), 56, 208, QString(), f13);
    certFromLabel_ = MakeLabel(this, QStringLiteral("Label19"), 352, 208, QString(), f13, 120, 13);
    certUntilLabel_ = MakeLabel(this, QStringLiteral("Label21"), 504, 208, QString(), f13, 120, 13);
    // Empty until a client is picked (or a plan loaded).
    useReasonLabel_ = MakeLabel(this, QStringLiteral("Label13"), 656, 48, QString(), f13, 25, 13);
    certStateLabel_ = MakeLabel(this, QStringLiteral("Label14"), 728, 48, QString(), f13, 41, 13);
    // Below the sections: the assessment the plan was made from.
    assessmentLabel_ = MakeLabel(this, QStringLiteral("LabelAssessment"), 112, 584, QString(),
                                 GothicFont(12), 681, 15);

    // The pickers are only their drop-down buttons: the sheet holds the
    // chosen dates as era texts in the labels beside them.
    auto makePicker = [this](const char* name, int x) {
        auto* p = new DateEntry(this);
        p->setObjectName(Name(name));
        p->setMinimumDate(QDate(1868, 1, 1)); // the first day an era name exists for
        p->setGeometry(x, 172, 18, 17);
        return p;
    };
    planDatePicker_ = makePicker("DateTimePicker1", 344);
    firstPlanDatePicker_ = makePicker("DateTimePicker2", 728);
    connect(planDatePicker_, &QDateEdit::dateChanged, this, &Sheet1Editor::takePlanDate);
    connect(firstPlanDatePicker_, &QDateEdit::dateChanged, this, &Sheet1Editor::takeFirstPlanDate);
}

void Sheet1Editor::HookCalendars() {
    // Picking the date the picker already shows still sets the label. The
    // calendars are built on the first opening, not while the hidden window
    // is created.
    if (calendarsHooked_) return;
    calendarsHooked_ = true;
    connect(planDatePicker_->calendarWidget(), &QCalendarWidget::clicked, this,
            &Sheet1Editor::takePlanDate);
    connect(firstPlanDatePicker_->calendarWidget(), &QCalendarWidget::clicked, this,
            &Sheet1Editor::takeFirstPlanDate);
}

void Sheet1Editor::SetUpNameBox(QComboBox* box, void (Sheet1Editor::*lookup)()) {
    box->setEditable(true);
    box->setFont(GothicFont(13));
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr); // completion below, in list order
    box->setPalette(ButtonFaceBase(box));
    box->lineEdit()->installEventFilter(this);
    QLineEdit* edit = box->lineEdit();
    // Typing: a typed beginning of a name in the list becomes the first such
    // name, the completed part selected, and counts as picking it.
    connect(edit, &QLineEdit::textEdited, this, [this, box, edit, lookup](const QString& typed) {
        bool grew = !deleting_ && !typed.isEmpty() && edit->cursorPosition() == typed.size();
        deleting_ = false;
        if (grew) {
            for (int i = 0; i < box->count(); ++i) {
                const QString name = box->itemText(i);
                if (!name.startsWith(typed, Qt::CaseInsensitive)) continue;
                if (name != typed) {
                    edit->setText(name);
                    edit->setSelection(static_cast<int>(typed.size()),
                                       static_cast<int>(name.size() - typed.size()));
                }
                break;
            }
        }
        (this->*lookup)();
    });
    // A pick from the list looks the name up. The box also reports its text
    // as picked when it merely loses the focus; the name the sheet was
    // filled for (or loaded with) is not looked up again.
    // A name picked from the opened list is looked up even when it is the
    // name in hand: picking the client again takes the master's values now.
    box->installEventFilter(this);
    box->view()->installEventFilter(this);
    box->view()->setProperty(kNameBoxOfList, QVariant::fromValue<QObject*>(box));
    connect(box, &QComboBox::textActivated, this, [this, box, lookup](const QString& text) {
        const bool fromList = box->property(kListOpened).toBool();
        box->setProperty(kListOpened, false);
        if (!fromList && text == box->property(kNameInHand).toString()) return;
        (this->*lookup)();
    });
}

bool Sheet1Editor::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Show) {
        if (auto* box = watched->property(kNameBoxOfList).value<QObject*>())
            box->setProperty(kListOpened, true);
    }
    if (e->type() == QEvent::FocusIn) {
        // Entering a name box takes its text as the name in hand (a loaded
        // plan's name included); coming back from the list does not.
        auto* box = qobject_cast<QComboBox*>(watched);
        if (box && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            box->setProperty(kNameInHand, box->currentText());
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        deleting_ = k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete ||
                    k->matches(QKeySequence::Cut);
    } else if (e->type() == QEvent::InputMethod) {
        deleting_ = false; // a committed text is typing
    }
    return QDialog::eventFilter(watched, e);
}

namespace homeplan {
std::vector<MemoShape> Sheet1MemoShapes() {
    std::vector<MemoShape> out;
    for (const Section& s : kSections)
        out.push_back({Name(s.memo), s.memoBox.w, s.memoBox.h, GothicFont(kMemoPx), s.maxLines,
                       s.maxLines > 0});
    return out;
}
} // namespace homeplan

void Sheet1Editor::BuildSections() {
    for (int i = 0; i < 5; ++i) {
        const Section& s = kSections[i];
        new OutlineShape(this, Name(s.titleFrame), s.titleBox.x, s.titleBox.y, s.titleBox.w,
                         s.titleBox.h);
        new OutlineShape(this, Name(s.contentFrame), s.contentBox.x, s.contentBox.y, s.contentBox.w,
                         s.contentBox.h);
        // A title of several lines keeps all of them in sight where the font
        // draws its lines a little taller than designed: the label reaches
        // down to the inside of its frame.
        const int titleHeight =
            std::max(s.labelBox.h, s.titleBox.y + s.titleBox.h - 1 - s.labelBox.y);
        TitleLabel[i] = MakeLabel(this, Name(s.label), s.labelBox.x, s.labelBox.y, QString(),
                                  GothicFont(s.labelPx), s.labelBox.w, titleHeight);
        // Rows 2 to 4 are stored with their line breaks folded.
        bool folds = s.maxLines > 0;
        Memo[i] = new LimitedMemo(this, Name(s.memo), s.memoBox.x, s.memoBox.y, s.memoBox.w,
                                  s.memoBox.h, GothicFont(kMemoPx), s.maxLines, folds);
        QPalette pal = Memo[i]->palette();
        pal.setColor(QPalette::Base,
                     s.whiteBackground ? QColor(Qt::white) : pal.color(QPalette::Button));
        Memo[i]->setPalette(pal);
        RequestHiraganaOnFocus(Memo[i]);
        InstallPhraseHook(Memo[i], kPhraseKinds[i] ? PhraseCategory(*kPhraseKinds[i]) : "");
    }
}

void Sheet1Editor::clearSheet() {
    SetOuterGeometry(this, settings_.Sheet1Left, settings_.Sheet1Top, 824, 621);
    for (int i = 0; i < 5; ++i) {
        SetCaption(TitleLabel[i], U(kSections[i].title));
        Memo[i]->clear();
    }
}

void Sheet1Editor::showMadeFrom() {
    const PlanMadeFrom& m = plan_.madeFrom();
    assessmentLabel_->setText(m.empty() ? QString()
                                        : U("アセスメント（課題分析）　実施日 ") +
                                              FromSjis(m.date) + U("　に基づく計画"));
}

void Sheet1Editor::showEvent(QShowEvent* e) {
    HookCalendars();
    QDialog::showEvent(e);
    if (!e->spontaneous()) refreshNameLists();
}

void Sheet1Editor::refreshNameLists() {
    // The lists follow the files; the texts in the boxes stay as they are.
    auto refill = [](QComboBox* box, const QStringList& names) {
        const QString text = box->currentText();
        QSignalBlocker block(box);
        box->clear();
        box->addItems(names);
        box->setCurrentIndex(-1);
        box->setEditText(text);
    };
    QStringList clients, authors;
    for (const ClientRecord& c : ReadQuietly(ReadClientFile, kClientFileName))
        clients << FromSjis(c.name);
    for (const AuthorRecord& a : ReadQuietly(ReadAuthorFile, kAuthorFileName))
        authors << FromSjis(a.authorName);
    refill(clientNameBox_, clients);
    refill(authorBox_, authors);
}

void Sheet1Editor::lookUpClient() {
    clientNameBox_->setProperty(kNameInHand, clientNameBox_->currentText());
    const std::optional<std::string> key = MasterKey(clientNameBox_->currentText());
    if (!key) return;
    const std::optional<ClientRecord> c =
        FindClient(ReadQuietly(ReadClientFile, kClientFileName), *key);
    if (!c) return;
    // The dates are worked out first: a line that does not hold what a
    // client line holds changes nothing on the sheet.
    ClientEraDates dates;
    try {
        dates = EraDatesOf(*c);
    } catch (const CoreError&) {
        return;
    }
    if (!askHowToStartFor(c->name)) return;
    SetCaption(addressLabel_, FromSjis(c->address));
    SetCaption(useReasonLabel_, FromSjis(c->useReason));
    SetCaption(certStateLabel_, FromSjis(c->certState));
    SetCaption(birthDateLabel_, FromSjis(dates.birth));
    SetCaption(certDateLabel_, FromSjis(dates.certified));
    SetCaption(certFromLabel_, FromSjis(dates.validFrom));
    SetCaption(certUntilLabel_, FromSjis(dates.validUntil));
    Memo[0]->setPlainText(FromSjis(c->careLevel));
    Memo[4]->setPlainText(FromSjis(c->supportReason));
    plan_.setClient(c->name);
    plan_.markChanged(Sheet::One);
    publish();
}

bool Sheet1Editor::askHowToStartFor(const std::string& client) {
    // The sheets hold another client's plan: its texts must not pass to
    // this client unasked.
    const std::string previous = plan_.client();
    if (previous.empty() || previous == client) return true;
    if (!HoldsPlanTexts(plan_.record())) return true;
    // The name just picked is not a change of the previous client's plan.
    bool unsaved = !plan_.storable();
    if (plan_.changed(Sheet::One)) {
        Sheet1Values s1 = plan_.sheet1();
        s1.clientName = previous;
        unsaved = unsaved || s1 != plan_.kept().sheet1();
    }
    for (Sheet s : {Sheet::Two, Sheet::Three})
        unsaved = unsaved || (plan_.changed(s) && plan_.differs(s));
    // Keeping the texts carries one client's words into another's plan: it
    // is never what Enter or Escape chooses.
    const int answer = msg::Choose(
        this,
        U("計画書には「%1」さんの計画が入っています。「%2」さんの計画をどう始めますか？")
                .arg(FromSjis(previous), FromSjis(client)) +
            (unsaved ? U("\n（「%1」さんの計画には保存していない変更があります）")
                           .arg(FromSjis(previous))
                     : QString()),
        {U("新しい計画"), U("前回の計画から作成"), U("文章を残す")}, 0);
    if (answer == 2) return true;
    const QString typed = clientNameBox_->currentText();
    const std::string planFile = LastPlanFile();
    if (answer != 1 || planFile.empty() || !StartFromLastPlan(this, plan_, planFile, client))
        StartNewPlan(plan_);
    // The name box keeps the name picked; the master then fills the rest.
    {
        const QSignalBlocker block(clientNameBox_);
        const QSignalBlocker blockEdit(clientNameBox_->lineEdit());
        clientNameBox_->setEditText(typed);
    }
    return true;
}

void Sheet1Editor::lookUpAuthor() {
    authorBox_->setProperty(kNameInHand, authorBox_->currentText());
    const std::optional<std::string> key = MasterKey(authorBox_->currentText());
    if (!key) return;
    const std::optional<AuthorRecord> a =
        FindAuthor(ReadQuietly(ReadAuthorFile, kAuthorFileName), *key);
    if (!a) return;
    for (auto [edit, text] :
         {std::pair{officeNameEdit_, &a->officeName}, {officeAddressEdit_, &a->officeAddress}}) {
        edit->setText(FromSjis(*text));
        ShowWholeText(edit);
    }
}

namespace {

// True when the label took the date.
bool SetEraCaption(QWidget* parent, QLabel* label, QDate date) {
    try {
        const std::string shortDate = ToSjis(date.toString(QStringLiteral("yyyy/MM/dd")));
        SetCaption(label, FromSjis(ToEraDate(shortDate)));
        return true;
    } catch (const std::exception& e) {
        msg::ReportError(parent, e);
        return false;
    }
}

} // namespace

void Sheet1Editor::takePlanDate() {
    if (!SetEraCaption(this, planDateLabel_, planDatePicker_->date())) return;
    plan_.markChanged(Sheet::One);
    publish();
}
void Sheet1Editor::takeFirstPlanDate() {
    if (!SetEraCaption(this, firstPlanDateLabel_, firstPlanDatePicker_->date())) return;
    plan_.markChanged(Sheet::One);
    publish();
}

void Sheet1Editor::done(int r) {
    settings_.Sheet1Top = y();
    settings_.Sheet1Left = x();
    QDialog::done(r);
}
