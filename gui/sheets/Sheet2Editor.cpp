#include "gui/sheets/Sheet2Editor.h"
#include "gui/sheets/EditorControls.h"

#include "gui/sheets/PhraseHook.h"
#include "gui/sheets/SheetFields.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/InputMode.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/WholeTextTip.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <optional>

using namespace homeplan;

namespace {

// What a column holds: memos, period fields or the insurance marks.
enum class Kind { Text, Period, Mark };

struct Column {
    const char* header; // caption of the lower header row (nullptr: first column)
    int cellX, cellW;   // the ruled cell
    int ctrlX, ctrlW;   // the controls inside it
    Kind kind;
};

// Columns 2 to 5 sit under "援助目標", columns 6 to 11 under "援助内容".
// clang-format off
const Column kColumns[11] = {
    {nullptr,        8,   122, 12,  115, Kind::Text},   // needs
    {"長期目標",     129, 120, 132, 115, Kind::Text},
    {"期間",         248, 41,  252, 34,  Kind::Period},
    {"短期目標",     288, 120, 290, 115, Kind::Text},
    {"期間",         407, 41,  410, 34,  Kind::Period},
    {"サービス内容", 447, 173, 454, 160, Kind::Text},
    {"*1",           619, 25,  620, 22,  Kind::Mark},
    {"サービス種別", 643, 94,  648, 84,  Kind::Text},
    {"*2",           736, 81,  739, 76,  Kind::Text},   // provider office
    {"頻度",         816, 49,  819, 44,  Kind::Text},
    {"期間",         864, 40,  868, 34,  Kind::Period},
};
// clang-format on
static_assert(std::size(kColumns) == std::tuple_size_v<decltype(kSheet2Columns)>);

// The phrases of the text columns in order; the provider office has none.
const std::optional<PhraseKind> kTextPhrases[7] = {
    PhraseKind::Needs,          PhraseKind::LongTermGoal, PhraseKind::ShortTermGoal,
    PhraseKind::ServiceContent, PhraseKind::ServiceType,  std::nullopt,
    PhraseKind::Frequency};

struct Row {
    int cellY, cellH;
    int memoY, memoH;
    int periodY;
    int markY;
    int maxLines;
};

const Row kRows[4] = {
    {160, 105, 162, 100, 200, 200, 8},
    {264, 105, 266, 100, 312, 304, 8},
    {368, 105, 370, 100, 408, 408, 8},
    {472, 73, 474, 68, 498, 496, 5},
};

const QString kMarked = QString::fromUtf8("○");

// The name of the box of column c (0..10), row r (0..3), as the plan record
// names it: the columns above are those of kSheet2Columns, in order.
QString BoxName(int c, int r) {
    return QString::fromStdString(
        Sheet2BoxName(kSheet2Columns[static_cast<std::size_t>(c)], r + 1));
}
constexpr int kMemoPx = 12; // the font of the 28 memos

} // namespace

Sheet2Editor::Sheet2Editor(PlanInHand& plan, AppSettingsData& settings)
    : plan_(plan), settings_(settings) {
    setObjectName(QStringLiteral("F_Keikaku2"));
    setWindowTitle(U("居宅サービス計画書（２）"));
    setFont(GothicFont(12));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    BuildTable();
    BuildDataControls();
    backButton_ = MakeButton(this, QStringLiteral("Button1"), 768, 552, 73, 25, U("戻る"));
    connect(backButton_, &QPushButton::clicked, this, &Sheet2Editor::goBack);

    for (int i = 0; i + 1 < 28; ++i)
        setTabOrder(Memo[i], Memo[i + 1]);
    setTabOrder(Memo[27], Edit[0]);
    for (int i = 0; i + 1 < 12; ++i)
        setTabOrder(Edit[i], Edit[i + 1]);
    setTabOrder(Edit[11], backButton_);
    ShowFocusFrame(this);
    Memo[0]->setFocus();

    SetOuterGeometry(this, settings_.Sheet2Left, settings_.Sheet2Top, 932, 625);

    // The values of each row, in the boxes the plan record names.
    rows_.resize(kSheet2Rows);
    for (const Sheet2Control& c : Sheet2Controls())
        rows_[static_cast<std::size_t>(c.row - 1)].bind(
            PlanControl(RequireControl(this, kSheet2Title, c.name)),
            [m = c.value](Sheet2Row& r) -> std::string& { return r.*m; }, c.name.toStdString());
    setValues(plan_.sheet2()); // before any change counts as the user's

    // Every change the user makes marks the plan as changed and goes to the
    // plan in hand; showing a plan (setValues) is none.
    auto modified = [this] {
        if (filling_) return;
        plan_.markChanged(Sheet::Two);
        publish();
    };
    for (LimitedMemo* m : Memo)
        connect(m, &QPlainTextEdit::textChanged, this, modified);
    for (QLineEdit* e : Edit)
        connect(e, &QLineEdit::textChanged, this, modified);
    watch_ = plan_.watch([this] { setValues(plan_.sheet2()); });
}

Sheet2Editor::~Sheet2Editor() {
    plan_.forget(watch_);
}

std::vector<Sheet2Row> Sheet2Editor::values(std::string* unstorable) const {
    std::vector<Sheet2Row> rows(rows_.size());
    std::vector<UnstorableField> bad;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        std::vector<UnstorableField> b = rows_[i].gather(rows[i]);
        bad.insert(bad.end(), b.begin(), b.end());
    }
    if (unstorable) *unstorable = UnstorableCharacters(bad);
    // The rows after those the sheet shows go on as they came.
    rows.insert(rows.end(), beyond_.begin(), beyond_.end());
    return rows;
}

void Sheet2Editor::setValues(const std::vector<Sheet2Row>& rows) {
    filling_ = true;
    beyond_.assign(rows.size() > rows_.size()
                       ? rows.begin() + static_cast<std::ptrdiff_t>(rows_.size())
                       : rows.end(),
                   rows.end());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rows_[i].show(i < rows.size() ? rows[i] : Sheet2Row{});
    filling_ = false;
    publish();
}

void Sheet2Editor::publish() {
    if (filling_) return;
    std::string unstorable;
    const std::vector<Sheet2Row> rows = values(&unstorable);
    plan_.setSheet2(rows, std::move(unstorable));
}

void Sheet2Editor::BuildTable() {
    int shape = 1;
    auto rule = [&](int x, int y, int w, int h) {
        new OutlineShape(this, QStringLiteral("Shape%1").arg(shape++), x, y, w, h);
    };
    int label = 1;
    auto nextLabelName = [&] {
        // clientNameLabel_ and Label19 .. Label22 hold data.
        while (label == 3 || (label >= 19 && label <= 22))
            ++label;
        return QStringLiteral("Label%1").arg(label++);
    };
    auto caption = [&](int x, int y, const char* text, int px = 12) {
        return MakeLabel(this, nextLabelName(), x, y, U(text), GothicFont(px));
    };
    auto centred = [&](int cellX, int cellW, int y, const char* text) {
        QLabel* l =
            MakeLabel(this, nextLabelName(), cellX + 1, y, U(text), GothicFont(12), cellW - 2, 13);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    };

    rule(8, 18, 49, 25);
    caption(16, 24, "第２表", 13);
    caption(8, 80, "利用者氏名", 13);
    clientNameLabel_ =
        MakeLabel(this, QStringLiteral("Label3"), 96, 80, QString(), GothicFont(13), 89, 17);
    caption(192, 80, "殿", 13);
    rule(8, 96, 193, 1);

    // Header: the first column's cell spans both header rows.
    rule(8, 112, 122, 49);
    centred(8, 122, 120, "生活全般の解決す");
    centred(8, 122, 144, "べき課題（ニーズ）");
    rule(129, 112, 319, 25);
    centred(129, 319, 120, "援助目標");
    rule(447, 112, 457, 25);
    centred(447, 457, 120, "援助内容");
    for (int c = 1; c < 11; ++c) {
        rule(kColumns[c].cellX, 136, kColumns[c].cellW, 25);
        centred(kColumns[c].cellX, kColumns[c].cellW, 144, kColumns[c].header);
    }
    // Body: one ruled cell per column and row.
    for (const Row& r : kRows)
        for (const Column& c : kColumns)
            rule(c.cellX, r.cellY, c.cellW, r.cellH);

    caption(
        8, 552,
        "＊１　「保険給付対象か否かの区分」について、保険給付対象内サービスについては○印を付す。");
    caption(8, 568, "＊２　「当該サービス提供を行う事業所」について記入する。");
}

namespace homeplan {
std::vector<MemoShape> Sheet2MemoShapes() {
    std::vector<MemoShape> out;
    for (int c = 0; c < 11; ++c) {
        if (kColumns[c].kind != Kind::Text) continue;
        for (int r = 0; r < 4; ++r)
            out.push_back({BoxName(c, r), kColumns[c].ctrlW, kRows[r].memoH, GothicFont(kMemoPx),
                           kRows[r].maxLines, true});
    }
    return out;
}
} // namespace homeplan

void Sheet2Editor::BuildDataControls() {
    int textColumn = 0, periodColumn = 0;
    for (int c = 0; c < 11; ++c) {
        const Column& col = kColumns[c];
        for (int r = 0; r < 4; ++r) {
            const Row& row = kRows[r];
            switch (col.kind) {
            case Kind::Text: {
                int n = 4 * textColumn + r + 1;
                auto* m = new LimitedMemo(this, BoxName(c, r), col.ctrlX, row.memoY, col.ctrlW,
                                          row.memoH, GothicFont(kMemoPx), row.maxLines, true);
                RequestHiraganaOnFocus(m);
                InstallPhraseHook(
                    m, kTextPhrases[textColumn] ? PhraseCategory(*kTextPhrases[textColumn]) : "");
                Memo[n - 1] = m;
                break;
            }
            case Kind::Period: {
                int n = 4 * periodColumn + r + 1;
                int y = n == 12 ? 488 : row.periodY;
                QLineEdit* e = MakeEdit(this, BoxName(c, r), col.ctrlX, y, col.ctrlW, 18,
                                        MinchoFont(12), true);
                e->setContextMenuPolicy(Qt::NoContextMenu); // the right button picks a period
                e->setProperty("periodNumber", n);
                e->installEventFilter(this);
                ShowWholeTextWhenCut(e); // a range is wider than the box
                Edit[n - 1] = e;
                break;
            }
            case Kind::Mark: {
                QLabel* l = MakeLabel(this, BoxName(c, r), col.ctrlX, row.markY, kMarked,
                                      GothicFont(21), 22, 25);
                l->setAlignment(Qt::AlignCenter);
                l->setProperty("markRow", r + 1);
                l->installEventFilter(this);
                Mark[r] = l;
                break;
            }
            }
        }
        if (col.kind == Kind::Text) ++textColumn;
        if (col.kind == Kind::Period) ++periodColumn;
    }
}

bool Sheet2Editor::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (int row = watched->property("markRow").toInt(); row > 0) {
            toggleMark(row);
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonPress) {
        int number = watched->property("periodNumber").toInt();
        if (number > 0 && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            openPeriodPicker(number);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void Sheet2Editor::toggleMark(int row) {
    QLabel* mark = Mark[row - 1];
    SetCaption(mark, mark->text() == kMarked ? QString() : kMarked);
    plan_.markChanged(Sheet::Two);
    publish();
}

void Sheet2Editor::openPeriodPicker(int number) {
    if (pickPeriod_) pickPeriod_(Edit[static_cast<std::size_t>(number - 1)]);
}

void Sheet2Editor::showClientName() {
    SetCaption(clientNameLabel_, FromSjis(plan_.client()));
}

void Sheet2Editor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) showClientName();
}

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
    QDialog::done(r);
}
