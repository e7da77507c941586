#include "gui/sheets/Sheet2Editor.h"

#include "core/plan/Sheet2Structure.h"
#include "core/text/TextHelpers.h"
#include "gui/sheets/EditorControls.h"
#include "gui/sheets/PhraseHook.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FieldBinding.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/InputMode.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"
#include "gui/widgets/UserSettings.h"
#include "gui/widgets/WholeTextTip.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

using namespace homeplan;

namespace {

constexpr int kColumnCount = static_cast<int>(std::tuple_size_v<decltype(kSheet2Columns)>);

// How a column of kSheet2Columns looks: its caption under 援助目標 or 援助内容
// (the need's caption spans both header rows), its width on the paper form
// (the least it takes; wider windows share out in the same proportions) and
// the phrases of its memos.
struct ColumnLook {
    const char* header;
    int width;
    std::optional<PhraseKind> phrases;
};
// clang-format off
const ColumnLook kLook[kColumnCount] = {
    {"生活全般の解決す\nべき課題（ニーズ）", 122, PhraseKind::Needs},
    {"長期目標",     120, PhraseKind::LongTermGoal},
    {"期間",         41,  std::nullopt},
    {"短期目標",     120, PhraseKind::ShortTermGoal},
    {"期間",         41,  std::nullopt},
    {"サービス内容", 173, PhraseKind::ServiceContent},
    {"*1",           25,  std::nullopt},
    {"サービス種別", 94,  PhraseKind::ServiceType},
    {"*2",           81,  std::nullopt},   // provider office: no phrases
    {"頻度",         49,  PhraseKind::Frequency},
    {"期間",         40,  std::nullopt},
};
// clang-format on

// The columns whose cell goes on into the next row: the need, the long-term
// and the short-term goal (indexes of kSheet2Columns), in the order of
// Sheet2Place's flags.
constexpr int kJoinable[3] = {0, 1, 3};
bool GoesOn(const Sheet2Place& p, int k) {
    return k == 0 ? p.needGoesOn : k == 1 ? p.longGoalGoesOn : p.shortGoalGoesOn;
}

constexpr int kNumberWidth = 24; // the row numbers left of the table
constexpr int kMemoPx = 12;
constexpr int kRule = 1; // the ruled lines between the cells
const QString kMarked = QString::fromUtf8("○");
// A new row is marked as a fresh sheet's rows are.
Sheet2Row FreshRow() {
    Sheet2Row r;
    r.covered = EncodeSjis(kMarked).bytes;
    return r;
}

QString BoxName(int column, int row) {
    return QString::fromStdString(
        Sheet2BoxName(kSheet2Columns[static_cast<std::size_t>(column)], row));
}

// A memo of the table: as tall as its text at the width the table gives it,
// however many lines that is.
class GrowingMemo : public LimitedMemo {
  public:
    GrowingMemo(QWidget* parent, const QString& name)
        : LimitedMemo(parent, name, 0, 0, 100, 20, GothicFont(kMemoPx), 0, true) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
        connect(this, &QPlainTextEdit::textChanged, this, &GrowingMemo::fitHeight);
        textHeight_ = measure();
    }
    QSize sizeHint() const override { return {0, textHeight_}; }
    QSize minimumSizeHint() const override { return {0, textHeight_}; }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        LimitedMemo::resizeEvent(e);
        if (e->oldSize().width() != e->size().width()) fitHeight();
        // All of the text shows: nothing to scroll to.
        verticalScrollBar()->setValue(0);
    }

  private:
    // Only a change of the height asks the table to lay out again.
    void fitHeight() {
        const int h = measure();
        if (h == textHeight_) return;
        textHeight_ = h;
        updateGeometry();
    }
    int measure() const {
        displayedLineCount(); // lays the text out at the memo's width
        const QTextDocument* doc = document();
        QAbstractTextDocumentLayout* layout = doc->documentLayout();
        qreal h = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            h += layout->blockBoundingRect(b).height();
        return static_cast<int>(std::ceil(h)) + 2;
    }
    int textHeight_ = 0;
};

// The colours of the table: black rules between white cells.
void Paint(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QLabel* CellLabel(QWidget* parent, const QString& text, const QFont& font) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Paint(l, QPalette::Window, Qt::white);
    return l;
}

// The grid of the header and of the rows: same columns, same rules, so the
// header's columns stand over the rows' columns.
QGridLayout* TableGrid(QWidget* w) {
    Paint(w, QPalette::Window, Qt::black);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(kRule, kRule, kRule, kRule);
    g->setSpacing(kRule);
    g->setColumnMinimumWidth(0, kNumberWidth);
    g->setColumnStretch(0, 0);
    for (int c = 0; c < kColumnCount; ++c) {
        g->setColumnMinimumWidth(c + 1, kLook[c].width - kRule);
        g->setColumnStretch(c + 1, kLook[c].width);
    }
    return g;
}

// The rows of the table: black rules between the cells down to the last
// row; the area below it stays empty.
class RuledRows : public QWidget {
  public:
    // The number of the last row: the bottom of the rows.
    QPointer<QWidget> lastRow;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        if (lastRow)
            p.fillRect(QRect(0, 0, width(), lastRow->geometry().bottom() + 1 + kRule), Qt::black);
    }
};

std::string JoinedUnstorable(const std::vector<std::vector<UnstorableField>>& byRow) {
    std::vector<UnstorableField> all;
    for (const std::vector<UnstorableField>& b : byRow)
        all.insert(all.end(), b.begin(), b.end());
    return UnstorableCharacters(all);
}

struct CommandLook {
    const char* name; // the button's object name; the action's is "Act" + name
    const char* caption;
    const char* keys; // as the menu shows them
};
// clang-format off
const CommandLook kCommands[7] = {
    {"RowAdd",      "行を追加",       "Ctrl+Enter"},
    {"RowInsert",   "行を挿入",       "Ctrl+Shift+Enter"},
    {"RowDelete",   "行を削除",       "Ctrl+Shift+Delete"},
    {"RowUp",       "上へ",           "Alt+↑"},
    {"RowDown",     "下へ",           "Alt+↓"},
    {"RowContinue", "上の課題に続ける", ""},
    {"RowOwnCells", "この行に課題・目標を書く", ""},
};
// clang-format on

} // namespace

struct Sheet2Editor::RowBoxes {
    QLabel* number = nullptr;
    std::array<QWidget*, kColumnCount> cell{};
    FieldBinding<Sheet2Row> binding;
};

Sheet2Editor::Sheet2Editor(PlanInHand& plan, AppSettingsData& settings)
    : plan_(plan), settings_(settings) {
    setObjectName(QStringLiteral("F_Keikaku2"));
    setWindowTitle(U("居宅サービス計画書（２）"));
    setFont(GothicFont(12));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);

    // 第２表, the client.
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(U("第２表"), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(GothicFont(13));
    title->setFrameStyle(QFrame::Box | QFrame::Plain);
    title->setContentsMargins(6, 3, 6, 3);
    top->addWidget(title);
    top->addSpacing(24);
    auto caption = [this](const char* name, const char* text) {
        auto* l = new QLabel(U(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setFont(GothicFont(13));
        return l;
    };
    top->addWidget(caption("Label2", "利用者氏名"));
    clientNameLabel_ = caption("Label3", "");
    clientNameLabel_->setMinimumWidth(89);
    top->addWidget(clientNameLabel_);
    top->addWidget(caption("Label4", "殿"));
    top->addStretch(1);
    page->addLayout(top);

    buildCommands();
    auto* commands = new QHBoxLayout;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        auto* b = new QPushButton(commands_[i]->text(), this);
        b->setObjectName(QStringLiteral("Btn") + QLatin1String(kCommands[i].name));
        b->setFocusPolicy(Qt::NoFocus); // the cursor stays in its row
        if (*kCommands[i].keys) b->setToolTip(QString::fromUtf8(kCommands[i].keys));
        QAction* a = commands_[i];
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        commands->addWidget(b);
    }
    commands->addStretch(1);
    page->addLayout(commands);

    // The header stays; the rows scroll under it.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Sheet2Header"));
    buildHeader(TableGrid(header));
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(0);
    headerRow->addWidget(header, 1);
    headerRow->addSpacing(scrollBar);
    page->addLayout(headerRow);

    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("Sheet2Rows"));
    area_->setFrameShape(QFrame::NoFrame);
    area_->setWidgetResizable(true);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* table = new RuledRows;
    table_ = table;
    table_->setObjectName(QStringLiteral("Sheet2Table"));
    grid_ = TableGrid(table_);
    grid_->setAlignment(Qt::AlignTop);
    table_->setAutoFillBackground(false); // RuledRows rules only the rows
    area_->setWidget(table_);
    area_->setMinimumWidth(header->minimumSizeHint().width() + scrollBar);
    page->addWidget(area_, 1);

    auto* note1 = caption(
        "Label5",
        "＊１　「保険給付対象か否かの区分」について、保険給付対象内サービスについては○印を付す。");
    auto* note2 = caption("Label6", "＊２　「当該サービス提供を行う事業所」について記入する。");
    note1->setFont(GothicFont(12));
    note2->setFont(GothicFont(12));
    auto* foot = new QHBoxLayout;
    auto* notes = new QVBoxLayout;
    notes->addWidget(note1);
    notes->addWidget(note2);
    foot->addLayout(notes);
    foot->addStretch(1);
    backButton_ = new QPushButton(U("戻る"), this);
    backButton_->setObjectName(QStringLiteral("Button1"));
    backButton_->setMinimumWidth(73);
    connect(backButton_, &QPushButton::clicked, this, &Sheet2Editor::goBack);
    foot->addWidget(backButton_, 0, Qt::AlignBottom);
    page->addLayout(foot);

    // Its place from Conf.txt, its size from the user's settings; a new
    // window fits a screen of 1366 x 768.
    QSize size = RememberedWindowSize("sheet2");
    if (!size.isValid()) size = QSize(1200, 680);
    SetOuterGeometry(this, settings_.Sheet2Left, settings_.Sheet2Top, size.width(), size.height());

    setValues(plan_.sheet2()); // before any change counts as the user's
    watch_ = plan_.watch([this] { setValues(plan_.sheet2()); });
    focusRow(1);
}

Sheet2Editor::~Sheet2Editor() {
    plan_.forget(watch_);
    // The boxes outlive the rows' table by a moment: what they do then
    // (lose the focus) must not reach it.
    for (const auto* list : {&rows_, &spare_})
        for (const auto& r : *list) {
            r->number->removeEventFilter(this);
            for (QWidget* w : r->cell) {
                w->removeEventFilter(this);
                w->disconnect(this);
            }
        }
}

void Sheet2Editor::buildHeader(QGridLayout* grid) {
    QWidget* header = grid->parentWidget();
    int label = 1;
    auto cell = [&](const QString& text, int row, int column, int rowSpan, int columnSpan) {
        QLabel* l = CellLabel(header, text, GothicFont(12));
        l->setObjectName(QStringLiteral("HeaderLabel%1").arg(label++));
        l->setWordWrap(true);
        grid->addWidget(l, row, column, rowSpan, columnSpan);
    };
    cell(QString(), 0, 0, 2, 1);
    cell(U(kLook[0].header), 0, 1, 2, 1);
    cell(U("援助目標"), 0, 2, 1, 4);
    cell(U("援助内容"), 0, 6, 1, 6);
    for (int c = 1; c < kColumnCount; ++c)
        cell(U(kLook[c].header), 1, c + 1, 1, 1);
}

void Sheet2Editor::buildCommands() {
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        auto* a = new QAction(U(kCommands[i].caption), this);
        a->setObjectName(QStringLiteral("Act") + QLatin1String(kCommands[i].name));
        // The keys are the table's own (eventFilter, before a box takes
        // them as text): the menus show them, no shortcut binds them.
        a->setProperty("keys", QString::fromUtf8(kCommands[i].keys));
        const auto command = static_cast<Command>(i);
        connect(a, &QAction::triggered, this, [this, command] { run(command); });
        commands_[i] = a;
    }
}

void Sheet2Editor::appendRow() {
    const int row = rowCount() + 1;
    auto boxes = std::make_unique<RowBoxes>();
    boxes->number = CellLabel(table_, QString::number(row), GothicFont(11));
    boxes->number->setObjectName(QStringLiteral("RowNumber%1").arg(row));
    Paint(boxes->number, QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    boxes->number->setProperty("sheet2Row", row);
    boxes->number->installEventFilter(this);

    for (int c = 0; c < kColumnCount; ++c) {
        const Sheet2Column& column = kSheet2Columns[static_cast<std::size_t>(c)];
        const QString name = BoxName(c, row);
        QWidget* w = nullptr;
        switch (column.box) {
        case Sheet2Box::Memo: {
            auto* m = new GrowingMemo(table_, name);
            RequestHiraganaOnFocus(m);
            InstallPhraseHook(m, kLook[c].phrases ? PhraseCategory(*kLook[c].phrases) : "",
                              [this, row](QMenu* menu) { addRowMenu(menu, row); });
            connect(m, &QPlainTextEdit::textChanged, this, [this, row, c] { cellEdited(row, c); });
            connect(m, &QPlainTextEdit::cursorPositionChanged, this,
                    [this, m] { followCursor(m); });
            w = m;
            break;
        }
        case Sheet2Box::Edit: {
            auto* e = new QLineEdit(table_);
            e->setObjectName(name);
            e->setFont(MinchoFont(12));
            e->setFrame(false);
            e->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
            e->setMinimumWidth(1);
            e->setContextMenuPolicy(Qt::NoContextMenu); // the right button picks a period
            e->setProperty("periodField", true);
            ShowWholeTextWhenCut(e); // a range is wider than the box
            connect(e, &QLineEdit::textChanged, this, [this, row, c] { cellEdited(row, c); });
            w = e;
            break;
        }
        case Sheet2Box::Label: {
            QLabel* l = CellLabel(table_, kMarked, GothicFont(21));
            l->setObjectName(name);
            l->setMinimumSize(22, 25);
            w = l;
            break;
        }
        }
        w->setProperty("sheet2Row", row);
        w->installEventFilter(this);
        boxes->cell[static_cast<std::size_t>(c)] = w;
        boxes->binding.bind(
            PlanControl(w), [m = column.value](Sheet2Row& r) -> std::string& { return r.*m; },
            name.toStdString());
    }
    rows_.push_back(std::move(boxes));
}

void Sheet2Editor::setRowCount(int count) {
    count = std::max(count, 1);
    if (count == rowCount()) return;
    while (rowCount() < count) {
        if (spare_.empty()) {
            appendRow();
            continue;
        }
        // A row that was there before takes its names again.
        const int row = rowCount() + 1;
        std::unique_ptr<RowBoxes> boxes = std::move(spare_.back());
        spare_.pop_back();
        boxes->number->setObjectName(QStringLiteral("RowNumber%1").arg(row));
        for (int c = 0; c < kColumnCount; ++c)
            boxes->cell[static_cast<std::size_t>(c)]->setObjectName(BoxName(c, row));
        rows_.push_back(std::move(boxes));
    }
    while (rowCount() > count) {
        // The boxes of a row that goes are kept, hidden and without names,
        // for the next plan that has that row (making them is what showing
        // a long plan costs); a command run from a key of a box in this row
        // is still being handled, so they could not go at once anyway.
        RowBoxes& last = *rows_.back();
        std::vector<QWidget*> gone(last.cell.begin(), last.cell.end());
        gone.push_back(last.number);
        for (QWidget* w : gone) {
            grid_->removeWidget(w);
            w->hide();
            w->setObjectName(QString());
        }
        spare_.push_back(std::move(rows_.back()));
        rows_.pop_back();
    }
    static_cast<RuledRows*>(table_)->lastRow = rows_.back()->number;
    joined_.clear(); // every cell is placed again
    chainTabOrder();
}

void Sheet2Editor::chainTabOrder() {
    // The boxes are made row after row, left to right, and rows only come
    // and go at the end, so the focus chain already runs through each row
    // and on to the next (setting it box by box costs a walk of the chain
    // for each box); after the last row comes 戻る.
    for (auto r = rows_.rbegin(); r != rows_.rend(); ++r)
        for (auto w = (*r)->cell.rbegin(); w != (*r)->cell.rend(); ++w)
            if ((*w)->focusPolicy() != Qt::NoFocus) {
                setTabOrder(*w, backButton_);
                return;
            }
}

void Sheet2Editor::placeCells(const std::vector<Sheet2Row>& rows, bool force) {
    const std::vector<Sheet2Place> places = Sheet2Places(rows);
    std::vector<std::array<bool, 3>> joined(places.size());
    for (std::size_t i = 0; i < places.size(); ++i)
        for (int k = 0; k < 3; ++k)
            joined[i][static_cast<std::size_t>(k)] =
                GoesOn(places[i], k) && static_cast<int>(i) + 1 != openRow_;
    if (!force && joined == joined_) return;
    joined_ = joined;

    const int n = rowCount();
    for (int i = 0; i < n; ++i) {
        RowBoxes& r = *rows_[static_cast<std::size_t>(i)];
        if (grid_->indexOf(r.number) < 0) grid_->addWidget(r.number, i, 0);
        r.number->show(); // a row kept from before was hidden
        for (int c = 0; c < kColumnCount; ++c) {
            QWidget* w = r.cell[static_cast<std::size_t>(c)];
            int span = 1;
            bool hidden = false;
            for (int k = 0; k < 3; ++k) {
                if (kJoinable[k] != c) continue;
                const auto kk = static_cast<std::size_t>(k);
                hidden = joined[static_cast<std::size_t>(i)][kk];
                while (i + span < n && joined[static_cast<std::size_t>(i + span)][kk])
                    ++span;
            }
            const int at = grid_->indexOf(w);
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            if (at >= 0) grid_->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
            if (hidden) {
                if (at >= 0) grid_->removeWidget(w);
                w->hide();
                continue;
            }
            if (row != i || rowSpan != span) {
                if (at >= 0) grid_->removeWidget(w);
                grid_->addWidget(w, i, c + 1, span, 1);
            }
            w->show();
        }
    }
}

QWidget* Sheet2Editor::box(int row, int column) const {
    if (row < 1 || row > rowCount() || column < 0 || column >= kColumnCount) return nullptr;
    return rows_[static_cast<std::size_t>(row - 1)]->cell[static_cast<std::size_t>(column)];
}

int Sheet2Editor::rowOf(const QObject* o) const {
    return o ? o->property("sheet2Row").toInt() : 0;
}

std::vector<Sheet2Row>
Sheet2Editor::gatherRows(std::vector<std::vector<UnstorableField>>& unstorable) const {
    std::vector<Sheet2Row> rows(rows_.size());
    unstorable.assign(rows_.size(), {});
    for (std::size_t i = 0; i < rows_.size(); ++i)
        unstorable[i] = rows_[i]->binding.gather(rows[i]);
    return rows;
}

std::vector<Sheet2Row> Sheet2Editor::values(std::string* unstorable) const {
    std::vector<std::vector<UnstorableField>> bad;
    std::vector<Sheet2Row> rows = gatherRows(bad);
    if (unstorable) *unstorable = JoinedUnstorable(bad);
    return rows;
}

void Sheet2Editor::setValues(const std::vector<Sheet2Row>& given) {
    std::vector<Sheet2Row> rows = given;
    if (rows.empty()) rows.push_back(FreshRow());
    showRows(rows, 0, true);
    current_ = std::min(current_, rowCount());
    publish();
    updateCommands();
}

void Sheet2Editor::showRows(const std::vector<Sheet2Row>& rows, int openRow, bool keepCursor) {
    QWidget* had = keepCursor ? focusWidget() : nullptr;
    const int hadRow = rowOf(had);
    int hadColumn = -1;
    for (int c = 0; hadRow > 0 && c < kColumnCount; ++c)
        if (box(hadRow, c) == had) hadColumn = c;
    // Hidden while its boxes change: a box shown in a table on the screen
    // lays the whole table out at once, so many of them would take as many
    // layouts.
    const bool onScreen = table_->isVisible();
    if (onScreen) table_->hide();
    filling_ = true;
    setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows_[i]->binding.show(rows[i]);
    filling_ = false;
    openRow_ = openRow;
    placeCells(rows, true);
    if (onScreen) table_->show();
    if (QWidget* w = box(hadRow, hadColumn); w && w->isVisibleTo(this)) w->setFocus();
}

void Sheet2Editor::publish() {
    if (filling_) return;
    handed_ = gatherRows(unstorable_);
    handOn();
}

void Sheet2Editor::handOn() {
    plan_.setSheet2(handed_, JoinedUnstorable(unstorable_));
}

void Sheet2Editor::cellEdited(int row, int column) {
    if (filling_) return;
    plan_.markChanged(Sheet::Two);
    const auto at = static_cast<std::size_t>(row - 1);
    if (handed_.size() != rows_.size() || at >= rows_.size()) {
        publish();
    } else {
        handed_[at] = Sheet2Row{};
        unstorable_[at] = rows_[at]->binding.gather(handed_[at]);
        handOn();
    }
    const std::vector<Sheet2Row>& rows = handed_;
    // Emptying or filling a need or goal may join or part its cell; the row
    // being typed in keeps its own cells until the cursor leaves it.
    if (column == kJoinable[0] || column == kJoinable[1] || column == kJoinable[2]) {
        const std::vector<Sheet2Place> places = Sheet2Places(rows);
        const auto i = static_cast<std::size_t>(row - 1);
        if (i < places.size() && (GoesOn(places[i], 0) || GoesOn(places[i], 1))) openRow_ = row;
        placeCells(rows);
        updateCommands();
    }
}

void Sheet2Editor::followCursor(QWidget* w) {
    auto* memo = static_cast<QPlainTextEdit*>(w);
    if (!memo->hasFocus()) return;
    // Once the table has taken the memo's new height.
    QTimer::singleShot(0, memo, [this, memo] {
        if (!memo->isVisible()) return; // its row went meanwhile
        const QRect caret = memo->cursorRect();
        const QPoint at = memo->viewport()->mapTo(table_, caret.center());
        area_->ensureVisible(at.x(), at.y(), 8, caret.height());
    });
}

void Sheet2Editor::focusRow(int row) {
    row = std::clamp(row, 1, rowCount());
    current_ = row;
    for (QWidget* w : rows_[static_cast<std::size_t>(row - 1)]->cell)
        if (w->isVisibleTo(this) && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus();
            area_->ensureWidgetVisible(w, 8, 8);
            break;
        }
    updateCommands();
}

void Sheet2Editor::updateCommands() {
    const int n = rowCount();
    const int r = std::clamp(current_, 1, n);
    auto at = [this](Command c) { return commands_[static_cast<std::size_t>(c)]; };
    at(Command::Delete)->setEnabled(n > 1);
    at(Command::Up)->setEnabled(r > 1);
    at(Command::Down)->setEnabled(r < n);
    at(Command::Continue)->setEnabled(r > 1);
    const auto i = static_cast<std::size_t>(r - 1);
    at(Command::OwnCells)->setEnabled(i < joined_.size() && (joined_[i][0] || joined_[i][1]));
}

void Sheet2Editor::addRowMenu(QMenu* menu, int row) {
    current_ = row;
    updateCommands();
    for (QAction* a : commands_) {
        const QString keys = a->property("keys").toString();
        QAction* item = menu->addAction(keys.isEmpty() ? a->text() : a->text() + "\t" + keys);
        item->setObjectName(a->objectName());
        item->setEnabled(a->isEnabled());
        connect(item, &QAction::triggered, a, &QAction::trigger);
    }
}

void Sheet2Editor::changeRows(std::vector<Sheet2Row> rows, int focus, int openRow) {
    // The cursor leaves a row that is about to go before its boxes do.
    focus = std::clamp(focus, 1, static_cast<int>(rows.size()));
    showRows(rows, openRow, false);
    plan_.markChanged(Sheet::Two);
    publish();
    focusRow(focus);
    // From a menu: the menu gives the focus back as it closes, to the box
    // it came from; the row moved on takes it after that.
    if (QApplication::activePopupWidget())
        QTimer::singleShot(0, this, [this, focus] {
            if (focus <= rowCount()) focusRow(focus);
        });
}

void Sheet2Editor::run(Command command) {
    std::vector<Sheet2Row> rows = values();
    const int n = static_cast<int>(rows.size());
    const int r = std::clamp(current_, 1, n);
    const auto i = static_cast<std::size_t>(r - 1);
    const Sheet2Row blank = FreshRow();
    switch (command) {
    case Command::Add:
        rows.insert(rows.begin() + r, blank);
        changeRows(std::move(rows), r + 1, r + 1);
        return;
    case Command::Insert:
        rows.insert(rows.begin() + (r - 1), blank);
        changeRows(std::move(rows), r, r);
        return;
    case Command::Delete: {
        if (n <= 1) return; // a sheet has at least one row
        // The need and goals this row begins stay with the rows that go on
        // with them.
        const std::vector<Sheet2Place> places = Sheet2Places(rows);
        const bool handsOn =
            r < n && places[i + 1].needGoesOn && !TrimBlanks(rows[i].needs).empty();
        if (Sheet2RowHasText(rows[i])) {
            QString ask = U("%1 行目を削除しますか？").arg(r);
            if (handsOn) ask += U("\n（この行の課題と、続く行が引き継ぐ目標は次の行に残ります）");
            if (!msg::YesNo(this, ask)) return;
        }
        if (handsOn) {
            Sheet2Row& next = rows[i + 1];
            next.needs = rows[i].needs;
            if (places[i + 1].longGoalGoesOn) {
                next.longGoal = rows[i].longGoal;
                if (next.longPeriod.empty()) next.longPeriod = rows[i].longPeriod;
                if (places[i + 1].shortGoalGoesOn) {
                    next.shortGoal = rows[i].shortGoal;
                    if (next.shortPeriod.empty()) next.shortPeriod = rows[i].shortPeriod;
                }
            }
        }
        rows.erase(rows.begin() + (r - 1));
        changeRows(std::move(rows), std::min(r, n - 1), 0);
        return;
    }
    case Command::Up:
        if (r <= 1) return;
        std::swap(rows[i], rows[i - 1]);
        changeRows(std::move(rows), r - 1, 0);
        return;
    case Command::Down:
        if (r >= n) return;
        std::swap(rows[i], rows[i + 1]);
        changeRows(std::move(rows), r + 1, 0);
        return;
    case Command::Continue:
        if (r <= 1) return;
        if (!TrimBlanks(rows[i].needs).empty()) {
            // The need's text would go: only when the user says so.
            if (!msg::YesNo(this, U("%1 行目の課題「%2」を消して、上の行の課題に続けますか？")
                                      .arg(r)
                                      .arg(FromSjis(rows[i].needs))))
                return;
            rows[i].needs.clear();
        }
        changeRows(std::move(rows), r, 0);
        return;
    case Command::OwnCells:
        openRow_ = r;
        placeCells(rows);
        if (QWidget* w = box(r, 0); w && w->isVisibleTo(this)) w->setFocus();
        updateCommands();
        return;
    }
}

bool Sheet2Editor::eventFilter(QObject* watched, QEvent* e) {
    const int row = rowOf(watched);
    // Boxes of a row kept hidden for later are none of the table's now.
    if (row <= 0 || row > rowCount()) return QDialog::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonDblClick:
        if (auto* l = qobject_cast<QLabel*>(watched); l && l == box(row, 6)) { // the insurance mark
            toggleMark(row);
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == rows_[static_cast<std::size_t>(row - 1)]->number &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            focusRow(row); // a click on a row's number goes into the row
            return true;
        }
        if (watched->property("periodField").toBool() &&
            static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            current_ = row;
            if (pickPeriod_) pickPeriod_(static_cast<QLineEdit*>(watched));
            return true;
        }
        break;
    case QEvent::ContextMenu:
        if (qobject_cast<QLabel*>(watched)) { // a row number or a mark
            QMenu menu(this);
            menu.setObjectName(QStringLiteral("RowMenu"));
            addRowMenu(&menu, row);
            menu.exec(static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
        break;
    case QEvent::FocusIn: {
        current_ = row;
        // Leaving the row that showed its own cells: they join again.
        if (openRow_ != 0 && openRow_ != row) {
            openRow_ = 0;
            placeCells(values());
        }
        if (auto* w = qobject_cast<QWidget*>(watched))
            Paint(w, QPalette::Base, QColor(0xFF, 0xFB, 0xE0));
        updateCommands();
        break;
    }
    case QEvent::FocusOut:
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, Qt::white);
            w->setPalette(p);
        }
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods =
            k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        std::optional<Command> c;
        if (enter && mods == Qt::ControlModifier) c = Command::Add;
        if (enter && mods == (Qt::ControlModifier | Qt::ShiftModifier)) c = Command::Insert;
        if (k->key() == Qt::Key_Delete && mods == (Qt::ControlModifier | Qt::ShiftModifier))
            c = Command::Delete;
        if (k->key() == Qt::Key_Up && mods == Qt::AltModifier) c = Command::Up;
        if (k->key() == Qt::Key_Down && mods == Qt::AltModifier) c = Command::Down;
        if (c) {
            current_ = row;
            updateCommands();
            QAction* a = commands_[static_cast<std::size_t>(*c)];
            if (a->isEnabled()) a->trigger();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, e);
}

void Sheet2Editor::toggleMark(int row) {
    auto* mark = static_cast<QLabel*>(box(row, 6));
    mark->setText(mark->text() == kMarked ? QString() : kMarked);
    plan_.markChanged(Sheet::Two);
    publish();
}

void Sheet2Editor::showClientName() {
    SetCaption(clientNameLabel_, FromSjis(plan_.client()));
}

void Sheet2Editor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) showClientName();
}

// Refreshes the name when the user comes back to this window, as the plan may have changed
// meanwhile. The event also arrives on deactivation, hence the isActiveWindow() test.
void Sheet2Editor::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) showClientName();
}

void Sheet2Editor::goBack() {
    close();
    if (backTo_) {
        backTo_->show();
        backTo_->raise();
        backTo_->activateWindow();
    }
}

void Sheet2Editor::done(int r) {
    settings_.Sheet2Top = y();
    settings_.Sheet2Left = x();
    // As SetOuterGeometry takes it: the frame around the client area; a
    // maximized window keeps the size it had before.
    const QSize inner = isMaximized() ? normalGeometry().size() : size();
    RememberWindowSize("sheet2", inner + QSize(8, 27));
    QDialog::done(r);
}
