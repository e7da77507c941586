#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/sheets/EditorControls.h"

#include "core/plan/TimeBands.h"
#include "core/plan/WeekCellRules.h"
#include "core/text/TextHelpers.h"
#include "gui/sheets/PhraseHook.h"
#include "gui/sheets/SheetFields.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/InputMode.h"
#include "gui/widgets/LimitedMemo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTextDocument>

#include <algorithm>
#include <vector>

using namespace homeplan;

namespace {

constexpr std::int32_t kColorBtnFace = -2147483633; // system button-face colour

// Day columns, Monday to Sunday: the cells' lefts and their frames' lefts.
constexpr int kCellLeft[7] = {82, 171, 259, 347, 435, 523, 611};
constexpr int kColumnLeft[7] = {80, 169, 257, 345, 433, 521, 609};
constexpr int kCellWidth = 86;

// The time-of-day column: a band's frame spans its rows.
int BandTop(const TimeBand& b) {
    return 32 + 24 * (FirstRow(b) - 1);
}
int BandHeight(const TimeBand& b) {
    return 24 * RowCount(b) + 1;
}

// The row of controls under the memo.
constexpr int kBottomRowTop = 654;

// The frames under the grid, drawn in this order (a later frame covers the
// outline of an earlier one where they overlap).
const std::vector<QRect>& Frames() {
    static const std::vector<QRect> frames = [] {
        std::vector<QRect> f;
        f.emplace_back(0, 8, 25, 25); // corner
        for (int left : kColumnLeft)
            f.emplace_back(left, 8, 90, 25);
        f.emplace_back(697, 8, 169, 25); // activity header
        f.emplace_back(24, 8, 57, 601);  // hour captions
        for (int r = 1; r <= 24; ++r) {
            const int top = 32 + 24 * (r - 1);
            for (int left : kColumnLeft)
                f.emplace_back(left, top, 90, 25);
            f.emplace_back(698, top, 168, 25);
        }
        // The bands of the day, each over its rows.
        for (const TimeBand& b : kTimeBands)
            f.emplace_back(0, BandTop(b), 25, BandHeight(b));
        f.emplace_back(0, 608, 81, 41); // memo row
        f.emplace_back(80, 608, 786, 41);
        return f;
    }();
    return frames;
}

ClickButton ToClickButton(Qt::MouseButton b) {
    if (b == Qt::LeftButton) return ClickButton::Left;
    if (b == Qt::RightButton) return ClickButton::Right;
    return ClickButton::Middle; // middle or any other: nothing
}

} // namespace

// ---- WeekCellLabel --------------------------------------------------------

WeekCellLabel::WeekCellLabel(QWidget* parent, int number, int tag)
    : QLabel(parent), number_(number), tag_(tag), color_(kColorWhite),
      fontColor_(kColorWindowText) {
    setObjectName(QStringLiteral("Label%1").arg(number));
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::ClickFocus); // the grid's cursor cell alone takes Tab
}

void WeekCellLabel::SetColor(std::int32_t c) {
    color_ = c;
    update();
}

void WeekCellLabel::SetFontColor(std::int32_t c) {
    fontColor_ = c;
    update();
}

std::string WeekCellLabel::TextBytes() const {
    // Someone may have set the caption directly; the kept bytes only stand
    // for the caption they were decoded into.
    if (FromSjis(bytes_) == text()) return bytes_;
    return EncodeSjis(text()).bytes;
}

void WeekCellLabel::SetTextBytes(const std::string& bytes) {
    bytes_ = bytes;
    setText(FromSjis(bytes));
    // A half cell shows a few pixels of its name: the whole name on hover.
    setToolTip(text());
    update();
}

void WeekCellLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), FromStoredColor(color_));
    p.setClipRect(rect());
    p.setFont(font());
    p.setPen(FromStoredColor(fontColor_));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        // The cell cursor: a frame in the colour of a selection.
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void WeekCellLabel::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers keys = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    switch (e->key()) {
    case Qt::Key_Left:
        Q_EMIT moveCursor(this, -1, 0);
        return;
    case Qt::Key_Right:
        Q_EMIT moveCursor(this, 1, 0);
        return;
    case Qt::Key_Up:
        Q_EMIT moveCursor(this, 0, -1);
        return;
    case Qt::Key_Down:
        Q_EMIT moveCursor(this, 0, 1);
        return;
    case Qt::Key_Space:
        Q_EMIT mouseDown(this, Qt::LeftButton, keys);
        return;
    case Qt::Key_Menu:
        Q_EMIT mouseDown(this, Qt::RightButton, {});
        return;
    case Qt::Key_F10:
        if (keys == Qt::ShiftModifier) {
            Q_EMIT mouseDown(this, Qt::RightButton, {});
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(e);
}

void WeekCellLabel::focusInEvent(QFocusEvent* e) {
    QLabel::focusInEvent(e);
    update();
    Q_EMIT focused(this);
}

void WeekCellLabel::focusOutEvent(QFocusEvent* e) {
    QLabel::focusOutEvent(e);
    update();
}

void WeekCellLabel::mousePressEvent(QMouseEvent* e) {
    e->accept();
    Q_EMIT mouseDown(this, e->button(), e->modifiers());
}

void WeekCellLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    // The window system sends the second press of a double click as this
    // event alone (press, release, double click, release): it is one click.
    e->accept();
    Q_EMIT mouseDown(this, e->button(), e->modifiers());
}

// ---- WeeklyGridEditor -----------------------------------------------------------

namespace homeplan {
std::vector<MemoShape> WeeklyMemoShapes() {
    // The memo of services other than weekly ones, in the grid's font.
    return {{QStringLiteral("Memo1"), 777, 33, GothicFont(12), 2, true}};
}
} // namespace homeplan

WeeklyGridEditor::WeeklyGridEditor(PlanInHand& plan, AppSettingsData& settings)
    : plan_(plan), settings_(settings) {
    setObjectName(QStringLiteral("F_Keikaku3"));
    setWindowTitle(U("週間サービス計画表"));
    setFont(GothicFont(12));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FromStoredColor(kColorBtnFace));
    setPalette(pal);

    // Day names, the activity header, the time-of-day and hour captions.
    static const char* const kDays[7] = {"月", "火", "水", "木", "金", "土", "日"};
    for (int d = 0; d < 7; ++d)
        MakeLabel(this, QStringLiteral("Label%1").arg(d + 1), 116 + 88 * d, 14, U(kDays[d]),
                  GothicFont(16));
    MakeLabel(this, QStringLiteral("Label8"), 706, 14, U("主な日常生活上の活動"), GothicFont(15));
    // The bands' two characters, one above the other in the middle of the
    // band (Label9 to Label18, then Label202 and Label203).
    int bandLabel = 9;
    for (const TimeBand& b : kTimeBands) {
        const QString name = FromSjis(b.name);
        const int apart = std::min(BandHeight(b) / 2, 40);
        const int middle =
            BandTop(b) + BandHeight(b) / 2 - QFontMetrics(GothicFont(15)).height() / 2;
        for (int i = 0; i < 2; ++i) {
            MakeLabel(this, QStringLiteral("Label%1").arg(bandLabel), 5,
                      middle + (2 * i - 1) * apart / 2, name.mid(i, 1), GothicFont(15));
            bandLabel = bandLabel == 18 ? 202 : bandLabel + 1;
        }
    }
    static const char* const kHours[13] = {"４：００",   "６：００",   "８：００",   "１０：００",
                                           "１２：００", "１４：００", "１６：００", "１８：００",
                                           "２０：００", "２２：００", "２４：００", "２：００",
                                           "４：００"};
    for (int j = 0; j < 13; ++j) {
        QLabel* l = MakeLabel(this, QStringLiteral("Label%1").arg(19 + j), 28,
                              j < 12 ? 26 + 48 * j : 594, U(kHours[j]), font(), 50, 12);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    MakeLabel(this, QStringLiteral("Label200"), 8, 616, U("週単位以外"), font());
    MakeLabel(this, QStringLiteral("Label201"), 8, 632, U("のサービス"), font());

    // The 168 cells, Monday rows 1..24 first.
    for (int k = 0; k < kCellCount; ++k) {
        const int day = k / 24;
        const int row = k % 24 + 1;
        auto* cell = new WeekCellLabel(this, kFirstCellLabel + k, row);
        cell->setGeometry(kCellLeft[day], CellRestTop(row), kCellWidth, kFullCellHeight);
        connect(cell, &WeekCellLabel::mouseDown, this, &WeeklyGridEditor::cellMouseDown);
        connect(cell, &WeekCellLabel::moveCursor, this, &WeeklyGridEditor::moveCellCursor);
        connect(cell, &WeekCellLabel::focused, this, &WeeklyGridEditor::takeCellCursor);
        cells_[static_cast<std::size_t>(k)] = cell;
    }
    cells_[0]->setFocusPolicy(Qt::StrongFocus);

    // The daily activities beside the rows, then the memo.
    QWidget* previous = nullptr;
    for (int i = 1; i <= kDailyCount; ++i) {
        QLineEdit* e = MakeEdit(this, QStringLiteral("Edit%1").arg(i), 700, 36 + 24 * (i - 1), 163,
                                18, font(), /*flat*/ true);
        connect(e, &QLineEdit::textEdited, this, [this] { plan_.markChanged(Sheet::Three); });
        connect(e, &QLineEdit::textChanged, this, &WeeklyGridEditor::publish);
        if (previous) setTabOrder(previous, e);
        previous = e;
        edits_[static_cast<std::size_t>(i - 1)] = e;
    }
    const MemoShape memo = WeeklyMemoShapes().front();
    Memo1 = new LimitedMemo(this, memo.name, 84, 612, memo.width, memo.height, memo.font,
                            memo.maxLines, memo.foldsBreaks);
    RequestHiraganaOnFocus(Memo1);
    InstallPhraseHook(Memo1, PhraseCategory(PhraseKind::WeeklyOther));
    setTabOrder(previous, Memo1);
    // An edit the user can undo (typing, a phrase put in) is a change of the
    // plan; a plan being loaded replaces the text without one.
    connect(Memo1->document(), &QTextDocument::undoCommandAdded, this,
            [this] { plan_.markChanged(Sheet::Three); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, &WeeklyGridEditor::otherServicesChanged);

    // Under the memo: whose plan this is, the sizes for the cursor cell and
    // the way back.
    MakeLabel(this, QStringLiteral("Label204"), 8, kBottomRowTop + 5, U("利用者氏名"),
              GothicFont(13));
    clientName_ = MakeLabel(this, QStringLiteral("Label_Name"), 88, kBottomRowTop + 5, QString(),
                            GothicFont(13), 150, 17);
    MakeLabel(this, QStringLiteral("Label205"), 244, kBottomRowTop + 5, U("殿"), GothicFont(13));
    const struct {
        const char* name;
        const char* caption;
        std::uint8_t size;
    } sizes[] = {{"Btn_UpperHalf", "上半分", kCellUpperHalf},
                 {"Btn_LowerHalf", "下半分", kCellLowerHalf},
                 {"Btn_FullHour", "1時間", kCellFull}};
    // Tab goes from the grid's cursor cell along this row, then on to the
    // daily activities and the memo, and from the memo back to the grid.
    int left = 340;
    QWidget* last = cells_.back();
    for (const auto& b : sizes) {
        QPushButton* button = MakeButton(this, QString::fromLatin1(b.name), left, kBottomRowTop, 73,
                                         25, U(b.caption));
        const std::uint8_t size = b.size;
        connect(button, &QPushButton::clicked, this, [this, size] { sizeCursorCell(size); });
        setTabOrder(last, button);
        last = button;
        left += 81;
    }
    QPushButton* back =
        MakeButton(this, QStringLiteral("Btn_RTN"), 793, kBottomRowTop, 73, 25, U("戻る"));
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    setTabOrder(last, back);

    SetOuterGeometry(this, 79, 43, 891, 713);
    restorePosition();

    for (const WeeklyControl& c : WeeklyControls())
        texts_.bind(
            PlanControl(RequireControl(this, kSheet3Title, c.name)),
            [c](WeeklyValues& v) -> std::string& { return WeeklyText(v, c); },
            c.name.toStdString());
    setValues(plan_.weekly());
    watch_ = plan_.watch([this] { setValues(plan_.weekly()); });
}

WeeklyGridEditor::~WeeklyGridEditor() {
    plan_.forget(watch_);
}

WeeklyValues WeeklyGridEditor::values(std::string* unstorable) const {
    WeeklyValues week;
    std::vector<UnstorableField> bad = texts_.gather(week);
    for (int k = 0; k < kCellCount; ++k) {
        WeekCellState cell = CellState(k);
        // The caption's bytes as set are kept; a changed caption is checked.
        if (const SjisResult r = EncodeSjis(Cell(k)->text());
            FromSjis(cell.Text) != Cell(k)->text() && !r.ok())
            bad.push_back({Cell(k)->objectName().toStdString(), Cell(k), r.unencodable});
        week.cells[static_cast<std::size_t>(k)] = std::move(cell);
    }
    if (unstorable) *unstorable = UnstorableCharacters(bad);
    return week;
}

void WeeklyGridEditor::setValues(const WeeklyValues& v) {
    filling_ = true;
    for (int k = 0; k < kCellCount; ++k)
        SetCellState(k, v.cells[static_cast<std::size_t>(k)]);
    texts_.show(v);
    filling_ = false;
    publish();
}

void WeeklyGridEditor::publish() {
    if (filling_) return;
    std::string unstorable;
    const WeeklyValues v = values(&unstorable);
    plan_.setWeekly(v, std::move(unstorable));
}

void WeeklyGridEditor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) SetCaption(clientName_, FromSjis(plan_.client()));
}

void WeeklyGridEditor::sizeCursorCell(std::uint8_t size) {
    WeekCellLabel* cell = Cell(cursor_);
    const WeekCellState before = CellState(cursor_);
    const WeekCellState after = SetCellSize(before, cell->Tag(), size);
    if (after != before) {
        SetCellState(cursor_, after);
        plan_.markChanged(Sheet::Three);
    }
    cell->setFocus(Qt::OtherFocusReason); // the cursor stays where it was
}

void WeeklyGridEditor::restorePosition() {
    move(x(), settings_.WeeklyTop);
    move(settings_.WeeklyLeft, y());
}

void WeeklyGridEditor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor face = FromStoredColor(kColorBtnFace);
    p.setPen(QPen(Qt::black, 1));
    for (const QRect& r : Frames()) {
        p.fillRect(r, face);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

WeekCellState WeeklyGridEditor::CellState(int k) const {
    const WeekCellLabel* c = Cell(k);
    return WeekCellState{c->TextBytes(), c->Color(), c->FontColor(), c->y(), c->height()};
}

void WeeklyGridEditor::SetCellState(int k, const WeekCellState& s) {
    WeekCellLabel* c = Cell(k);
    c->SetTextBytes(s.Text);
    c->SetColor(s.Color);
    c->SetFontColor(s.FontColor);
    c->setGeometry(c->x(), s.Top, kCellWidth, s.Height);
    publish();
}

std::string WeeklyGridEditor::PickedServiceName() const {
    if (!picker_.pickedName) return {};
    return homeplan::PickedServiceName(picker_.pickedName());
}

void WeeklyGridEditor::cellMouseDown(WeekCellLabel* cell, Qt::MouseButton button,
                                     Qt::KeyboardModifiers keys) {
    const int k = cell->Number() - kFirstCellLabel;
    takeCellCursor(cell); // the size buttons act on the cell clicked last
    const WeekClick click{ToClickButton(button), keys.testFlag(Qt::ShiftModifier),
                          keys.testFlag(Qt::ControlModifier)};
    WeekClickInputs inputs;
    if (click.Button == ClickButton::Left) {
        inputs.PickedName = PickedServiceName();
        inputs.FillColor = settings_.InputFillColor;
        inputs.TextColor = settings_.InputTextColor;
    }
    const WeekCellState before = CellState(k);
    const WeekClickOutcome out = ApplyWeekClick(before, cell->Tag(), click, halfCellStep_, inputs);
    if (out.OpensServiceMaster) {
        if (picker_.showForPick) picker_.showForPick();
        return;
    }
    halfCellStep_ = out.HalfCellStep;
    if (out.Cell != before) {
        SetCellState(k, out.Cell);
        plan_.markChanged(Sheet::Three);
    }
}

void WeeklyGridEditor::moveCellCursor(WeekCellLabel* cell, int dx, int dy) {
    const int k = cell->Number() - kFirstCellLabel;
    const int day = std::clamp(k / 24 + dx, 0, 6);
    const int row = std::clamp(k % 24 + dy, 0, 23);
    Cell(day * 24 + row)->setFocus(Qt::OtherFocusReason);
}

void WeeklyGridEditor::takeCellCursor(WeekCellLabel* cell) {
    const int k = cell->Number() - kFirstCellLabel;
    if (k == cursor_) return;
    Cell(cursor_)->setFocusPolicy(Qt::ClickFocus);
    cell->setFocusPolicy(Qt::StrongFocus);
    cursor_ = k;
}

void WeeklyGridEditor::otherServicesChanged() {
    // The memo keeps its own two lines; here only a change by the user
    // counts (a plan being loaded writes the memo while it has no focus).
    if (Memo1->hasFocus()) plan_.markChanged(Sheet::Three);
    publish();
}

void WeeklyGridEditor::keepPosition() {
    settings_.WeeklyTop = y();
    settings_.WeeklyLeft = x();
}

void WeeklyGridEditor::done(int r) {
    // The close box ends here too (closeEvent rejects the dialog).
    keepPosition();
    QDialog::done(r);
}
