// The weekly grid window: its cells and controls, real clicks with Shift and
// Ctrl, the pick through the service master, and what closing leaves behind.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "core/plan/PlanRecord.h"
#include "gui/masters/ClientMasterWindow.h"
#include "gui/masters/ServiceMasterWindow.h"
#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"
#include "tests/TestUtil.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace homeplan;
using homeplan::test::S;

namespace {

constexpr std::int32_t kYellow = 65535;
constexpr std::int32_t kRed = 255;

class WeeklyWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        settings.InputFillColor = kYellow;
        settings.InputTextColor = kRed;
        settings.WeeklyTop = 120;
        settings.WeeklyLeft = 60;
        master = new ServiceMasterWindow();
        w = new WeeklyGridEditor(plan, settings);
        // As the window owner wires it: names and the pick from the master.
        w->setServicePicker(
            {[this] { return master->PickedName(); }, [this] { master->ShowModalForPick(); }});
        // The grid takes the name in hand from the master's name field.
        ASSERT_NE(ServiceName(), nullptr);
    }
    void TearDown() override {
        delete w;
        w = nullptr;
        delete master;
        master = nullptr;
    }

    void Open() {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    QLineEdit* ServiceName() { return FindControl<QLineEdit>(master, QStringLiteral("Edit1")); }
    WeekCellLabel* Label(int n) {
        auto* l = FindControl<WeekCellLabel>(w, QStringLiteral("Label%1").arg(n));
        EXPECT_NE(l, nullptr) << n;
        return l;
    }
    void Click(int n, Qt::KeyboardModifiers keys = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(Label(n), button, keys);
    }
    WeekCellState State(int n) { return w->CellState(n - 32); }
    // The size class of cell k (0..167): 0 full, 1 upper, 2 lower half.
    int Size(int k) {
        const WeekCellState c = w->CellState(k);
        return CellSizeOf(c.Top, c.Height);
    }

    PlanInHand& InHand() { return plan; }
    AppSettingsData& Settings() { return settings; }
    PlanInHand plan;
    AppSettingsData settings;
    WeeklyGridEditor* w = nullptr;
    ServiceMasterWindow* master = nullptr;
};

// Answers the service master when it comes up modally: records whether it was
// the modal window, types a name and closes it.
struct MasterAnswer {
    ServiceMasterWindow* master = nullptr;
    bool cameModal = false;
    void Arm(const QString& name) {
        QTimer::singleShot(0, [this, name] {
            cameModal = QApplication::activeModalWidget() == master && master->isVisible();
            FindControl<QLineEdit>(master, QStringLiteral("Edit1"))->setText(name);
            master->reject();
        });
    }
};

} // namespace

TEST_F(WeeklyWindow, CellsSitInTheirDayAndRow) {
    struct Case {
        int label, left, top, tag;
    } cases[] = {
        {32, 82, 36, 1},    // Monday 4:00
        {55, 82, 588, 24},  // Monday 3:00
        {56, 171, 36, 1},   // Tuesday
        {106, 347, 84, 3},  // Thursday row 3
        {199, 611, 588, 24} // Sunday 3:00
    };
    for (const Case& c : cases) {
        WeekCellLabel* l = Label(c.label);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->geometry(), QRect(c.left, c.top, 86, 17)) << c.label;
        EXPECT_EQ(l->Tag(), c.tag);
        EXPECT_EQ(l->property("Tag").toInt(), c.tag);
        EXPECT_EQ(l->Color(), kColorWhite);
        EXPECT_EQ(l->FontColor(), kColorWindowText);
        EXPECT_EQ(l->property("FontColor").toInt(), kColorWindowText);
        EXPECT_TRUE(l->text().isEmpty());
    }
    EXPECT_EQ(FindControl<WeekCellLabel>(w, QStringLiteral("Label31")), nullptr);
    EXPECT_EQ(FindControl<WeekCellLabel>(w, QStringLiteral("Label200")), nullptr);
    EXPECT_EQ(w->findChildren<WeekCellLabel*>().size(), 168);

    EXPECT_EQ(ControlText(FindControl(w, QStringLiteral("Label1"))), U("月"));
    EXPECT_EQ(ControlText(FindControl(w, QStringLiteral("Label7"))), U("日"));
    EXPECT_EQ(ControlText(FindControl(w, QStringLiteral("Label8"))), U("主な日常生活上の活動"));
    EXPECT_EQ(ControlText(FindControl(w, QStringLiteral("Label30"))), U("２：００"));
    EXPECT_EQ(FindControl(w, QStringLiteral("Label31"))->geometry(), QRect(28, 594, 50, 12));
    EXPECT_EQ(ControlText(FindControl(w, QStringLiteral("Label201"))), U("のサービス"));
    EXPECT_EQ(FindControl(w, QStringLiteral("Edit1"))->geometry(), QRect(700, 36, 163, 18));
    EXPECT_EQ(FindControl(w, QStringLiteral("Edit24"))->geometry(), QRect(700, 588, 163, 18));
    auto* memo = FindControl<LimitedMemo>(w, QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->geometry(), QRect(84, 612, 777, 33));
    EXPECT_EQ(memo->maxLines(), 2);
    EXPECT_EQ(FindControl(w, QStringLiteral("Edit24"))->nextInFocusChain(), memo);
    EXPECT_EQ(w->windowTitle(), U("週間サービス計画表"));
}

TEST_F(WeeklyWindow, CreationPlacesTheWindowFromTheSettings) {
    EXPECT_EQ(w->y(), 120);
    EXPECT_EQ(w->x(), 60);
}

// The cell paints the colour integers it holds (blue * 65536 + green * 256 + red).
TEST_F(WeeklyWindow, CellPaintsItsColourIntegers) {
    Open();
    w->SetCellState(0, WeekCellState{"", kRed, 0, 36, 17});
    w->SetCellState(1, WeekCellState{"", 0xFF0000, 0, 60, 17}); // blue
    EXPECT_EQ(Label(32)->grab().toImage().pixelColor(2, 2), QColor(255, 0, 0));
    EXPECT_EQ(Label(33)->grab().toImage().pixelColor(2, 2), QColor(0, 0, 255));
    EXPECT_EQ(Label(34)->grab().toImage().pixelColor(2, 2), QColor(255, 255, 255));
}

TEST_F(WeeklyWindow, CellStateRoundTripKeepsColoursAndBytes) {
    const WeekCellState states[] = {
        {"", kColorWhite, kColorWindowText, 36, 17},
        {S("訪問介護"), kYellow, kColorWindowText, 36, 8},
        {S("表示"), 10789024, 0, 45, 8},
        {"\xed\x40\x87\x40", -2147483633, -2147483640, 30, 8}, // extension characters
        {"abc", 0, 16777215, 36, 17},
    };
    for (const WeekCellState& s : states) {
        w->SetCellState(0, s);
        EXPECT_EQ(w->CellState(0), s);
    }
    // A caption set directly on the label is what the cell holds from then on.
    Label(32)->setText(U("通所"));
    EXPECT_EQ(w->CellState(0).Text, S("通所"));
}

TEST_F(WeeklyWindow, PlainShiftAndCtrlClicks) {
    Open();
    ServiceName()->setText(U("訪問介護")); // 8 bytes

    Click(35);
    EXPECT_EQ(State(35), (WeekCellState{S("訪問介護"), kYellow, kRed, 108, 17}));
    EXPECT_EQ(Label(35)->text(), U("訪問介護"));
    EXPECT_EQ(Size(3), 0);
    EXPECT_TRUE(InHand().modified());

    InHand().clearChanges();
    ServiceName()->setText(U("通所介護"));
    Click(35); // filled with text: a plain click does nothing
    Click(35, Qt::ControlModifier);
    EXPECT_EQ(State(35).Text, S("訪問介護"));
    EXPECT_FALSE(InHand().modified());

    Click(35, Qt::ShiftModifier); // clear
    EXPECT_EQ(State(35), (WeekCellState{"", kColorWhite, kRed, 108, 17}));
    EXPECT_TRUE(InHand().modified());

    // Colour without a name, halve it three times, and label it.
    Click(40, Qt::ShiftModifier);
    EXPECT_EQ(State(40), (WeekCellState{"", kYellow, kRed, 228, 17}));
    Click(40, Qt::ShiftModifier | Qt::ControlModifier); // nothing
    EXPECT_EQ(State(40).Height, 17);
    Click(40, Qt::ControlModifier);
    EXPECT_EQ(Label(40)->geometry(), QRect(82, 228, 86, 8));
    EXPECT_EQ(Size(8), 1);
    EXPECT_EQ(w->HalfCellStep(), 1);
    Click(40, Qt::ControlModifier);
    EXPECT_EQ(Label(40)->geometry(), QRect(82, 237, 86, 8));
    EXPECT_EQ(Size(8), 2);
    EXPECT_EQ(w->HalfCellStep(), 2);
    Click(40);
    EXPECT_EQ(State(40), (WeekCellState{S("通所介護"), kYellow, kRed, 237, 8}));
    Click(40, Qt::ControlModifier); // with text: Ctrl does nothing
    EXPECT_EQ(State(40).Top, 237);
    EXPECT_EQ(w->HalfCellStep(), 2);
    Click(40, Qt::ShiftModifier);
    EXPECT_EQ(State(40), (WeekCellState{"", kColorWhite, kRed, 228, 17}));
    EXPECT_EQ(Size(8), 0);
}

// Each press is one click, the second of a double click included. A widget
// gets press, release, double click, release from the window system.
TEST_F(WeeklyWindow, DoubleClickCountsEachPressOnce) {
    Open();
    ServiceName()->setText(U("訪問介護"));
    QWindow* win = w->windowHandle();
    // Near the top: the first Ctrl click leaves the upper half of the cell.
    auto at = [win](WeekCellLabel* cell) {
        return win->mapFromGlobal(cell->mapToGlobal(QPoint(cell->width() / 2, 3)));
    };
    // Sent to the window, so that the application itself turns the second
    // press into a double click, or to the cell in the same order.
    const std::function<void(WeekCellLabel*, Qt::KeyboardModifiers)> ways[] = {
        [&](WeekCellLabel* cell, Qt::KeyboardModifiers keys) {
            QTest::mouseDClick(win, Qt::LeftButton, keys, at(cell));
        },
        [](WeekCellLabel* cell, Qt::KeyboardModifiers keys) {
            const QPoint p(cell->width() / 2, 3);
            QTest::mouseClick(cell, Qt::LeftButton, keys, p);
            QTest::mouseDClick(cell, Qt::LeftButton, keys, p);
            QTest::mouseRelease(cell, Qt::LeftButton, keys, p);
        },
    };
    int n = 50;
    for (const auto& doubleClick : ways) {
        const int k = n - 32;
        // Ctrl on a coloured empty cell: full -> upper half -> lower half.
        QTest::mouseClick(win, Qt::LeftButton, Qt::ShiftModifier, at(Label(n)));
        ASSERT_EQ(State(n).Color, kYellow);
        doubleClick(Label(n), Qt::ControlModifier);
        EXPECT_EQ(Size(k), 2) << n;
        EXPECT_EQ(w->HalfCellStep(), 2) << n;

        // Shift on an empty cell: filled, then cleared.
        doubleClick(Label(n + 1), Qt::ShiftModifier);
        EXPECT_EQ(State(n + 1).Color, kColorWhite) << n;
        n += 2;
    }
}

TEST_F(WeeklyWindow, PickedNameIsCutToTwelveBytesOfWholeCharacters) {
    Open();
    struct Case {
        const char* field;
        const char* cell;
    } cases[] = {
        {"訪問介護サービス", "訪問介護サー"}, // 16 bytes -> 12
        {"a訪問介護表表", "a訪問介護表"},     // the last 表 would straddle byte 12
        {"ﾎｰﾑﾍﾙﾌﾟｻｰﾋﾞｽﾃ", "ﾎｰﾑﾍﾙﾌﾟｻｰﾋﾞｽ"},    // half-width kana are single bytes
        {"", ""},
    };
    int n = 32;
    for (const Case& c : cases) {
        ServiceName()->setText(U(c.field));
        EXPECT_EQ(w->PickedServiceName(), S(c.cell)) << c.field;
        Click(n);
        EXPECT_EQ(Label(n)->text(), U(c.cell)) << c.field;
        EXPECT_EQ(Label(n)->Color(), kYellow);
        ++n;
    }
}

TEST_F(WeeklyWindow, RightClickPicksInTheServiceMasterAndLeavesTheCell) {
    Open();
    ServiceName()->setText(U("通所介護"));
    const WeekCellState before = State(60);
    MasterAnswer answer{master};
    answer.Arm(U("福祉用具"));
    Click(60, Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(answer.cameModal);
    EXPECT_FALSE(master->isVisible());
    EXPECT_EQ(State(60), before);
    EXPECT_FALSE(InHand().modified());

    Click(60);
    EXPECT_EQ(State(60).Text, S("福祉用具"));
}

// One click on an entry of the master while it is up for picking makes that
// entry the name in hand.
TEST_F(WeeklyWindow, OneClickInTheMasterPicksTheEntry) {
    Open();
    auto* add = FindControl<QPushButton>(master, QStringLiteral("Button1")); // 追加
    ASSERT_NE(add, nullptr);
    for (const char* name : {"通所介護", "福祉用具"}) {
        ServiceName()->setText(U(name));
        add->click();
    }
    QListView* list = master->ListBox1;
    ASSERT_EQ(list->model()->rowCount(), 2);
    list->setCurrentIndex(list->model()->index(0, 0)); // 通所介護 in hand
    ASSERT_EQ(ServiceName()->text(), U("通所介護"));
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(1, 0)).center());
        clicked = true;
        master->reject();
    });
    Click(60, Qt::NoModifier, Qt::RightButton);
    ASSERT_TRUE(clicked);
    Click(60);
    EXPECT_EQ(State(60).Text, S("福祉用具"));
}

// Left open from the menu as an ordinary window, the master still comes up
// modally for the pick.
TEST_F(WeeklyWindow, RightClickWhileMasterIsOpenModeless) {
    Open();
    master->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(master));
    ASSERT_FALSE(master->isModal());
    MasterAnswer answer{master};
    answer.Arm(U("短期入所"));
    Click(70, Qt::ShiftModifier, Qt::RightButton);
    EXPECT_TRUE(answer.cameModal);
    EXPECT_EQ(ServiceName()->text(), U("短期入所"));
    Click(70);
    EXPECT_EQ(State(70).Text, S("短期入所"));
}

TEST_F(WeeklyWindow, MiddleClickDoesNothing) {
    Open();
    Click(80, Qt::NoModifier, Qt::MiddleButton);
    EXPECT_EQ(State(80), (WeekCellState{"", kColorWhite, kColorWindowText, 24 * 1 + 12, 17}));
    EXPECT_FALSE(InHand().modified());
}

TEST_F(WeeklyWindow, ClosingKeepsTheGridAndStoresThePosition) {
    Open();
    ServiceName()->setText(U("訪問介護"));
    Click(33); // filled yellow, red text
    w->DailyEdit(1)->setText(U("起床"));
    w->move(200, 150);
    const QPoint pos = w->pos();

    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(State(33).Text, S("訪問介護"));
    EXPECT_EQ(w->DailyEdit(1)->text(), U("起床"));
    EXPECT_EQ(Settings().WeeklyTop, pos.y());
    EXPECT_EQ(Settings().WeeklyLeft, pos.x());
}

TEST_F(WeeklyWindow, EscapeClosesLikeTheCloseBox) {
    Open();
    w->move(220, 160);
    const QPoint pos = w->pos();
    w->DailyEdit(3)->setText(U("昼食"));
    w->reject();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->DailyEdit(3)->text(), U("昼食"));
    EXPECT_EQ(Settings().WeeklyTop, pos.y());
}

TEST_F(WeeklyWindow, OnlyChangesByTheUserMarkThePlanModified) {
    Open();
    // What a loader writes is not a change by the user.
    w->SetCellState(5, WeekCellState{"x", kYellow, 0, 156, 17});
    SetControlText(w->DailyEdit(2), U("散歩"));
    SetControlText(w->Memo1, U("月１回受診"));
    EXPECT_FALSE(InHand().modified());

    QTest::keyClicks(w->DailyEdit(2), QStringLiteral("a"));
    EXPECT_TRUE(InHand().modified());

    InHand().clearChanges();
    w->activateWindow();
    w->Memo1->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_TRUE(w->Memo1->hasFocus());
    QTest::keyClicks(w->Memo1, QStringLiteral("b"));
    EXPECT_TRUE(InHand().modified());
}

// Flat one-line edits show a thin frame around a white field.
TEST_F(WeeklyWindow, FlatEditsShowAFrameAndAWhiteField) {
    Open();
    ClientMasterWindow clients;
    clients.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&clients));
    struct Case {
        QWidget* window;
        const char* edit;
    } cases[] = {
        {w, "Edit1"}, {w, "Edit24"}, {&clients, "Edit1"}, {&clients, "Edit2"}, {&clients, "Edit4"}};
    for (const Case& c : cases) {
        auto* e = FindControl<QLineEdit>(c.window, QString::fromLatin1(c.edit));
        ASSERT_NE(e, nullptr) << c.edit;
        const QImage img = e->grab().toImage();
        const int mid = img.height() / 2;
        const QColor frame = img.pixelColor(0, mid), field = img.pixelColor(img.width() - 3, mid);
        EXPECT_EQ(field, QColor(Qt::white)) << c.edit;
        EXPECT_LT(frame.lightness(), 200) << c.edit;
        EXPECT_LT(img.pixelColor(img.width() / 2, 0).lightness(), 200) << c.edit;
    }
}

// Without a mouse: Tab reaches the grid's cursor cell, the arrows move it,
// Space, Shift+Space and Ctrl+Space do what the clicks do, and the menu key
// picks in the service master as the right button does.
TEST_F(WeeklyWindow, TheKeyboardWorksTheGridAsTheMouseDoes) {
    Open();
    ServiceName()->setText(U("訪問介護"));
    auto* memo = FindControl<QWidget>(w, QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Label(32)) << "Tab reaches the grid";
    auto key = [](int k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), m);
    };
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), Label(32 + 24 + 2)); // Tuesday, third row
    EXPECT_EQ(Label(58)->grab().toImage().pixelColor(1, 1),
              Label(58)->palette().color(QPalette::Highlight))
        << "the cursor cell shows a frame";
    key(Qt::Key_Space);
    EXPECT_EQ(State(58).Text, S("訪問介護"));
    EXPECT_EQ(State(58).Color, kYellow);
    key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(State(58).Color, kColorWhite);
    key(Qt::Key_Down);
    key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(State(59), (WeekCellState{"", kYellow, kRed, State(59).Top, 17}));
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(State(59).Height, 8) << "Ctrl+Space halves as Ctrl+click";
    key(Qt::Key_Left);
    key(Qt::Key_Left); // stops at Monday
    EXPECT_EQ(QApplication::focusWidget(), Label(32 + 3));

    MasterAnswer answer{master};
    answer.Arm(U("通所介護"));
    key(Qt::Key_Menu);
    EXPECT_TRUE(answer.cameModal);
    EXPECT_EQ(ServiceName()->text(), U("通所介護"));
    EXPECT_EQ(State(35).Text, "") << "picking leaves the cell";
}

// The time-of-day column follows the bands of the benefit rules on the grid
// that starts at 4:00: 深夜 4-6, 早朝 6-8, 午前 8-12, 午後 12-18, 夜間 18-22,
// 深夜 22-4. Each band's two characters stand inside its frame, and the
// frames are ruled at the bands' borders only.
TEST_F(WeeklyWindow, TimeBandsFollowTheBenefitRules) {
    Open();
    struct Band {
        const char* name;
        int firstRow, rows;
    } bands[] = {{"深夜", 1, 2}, {"早朝", 3, 2},  {"午前", 5, 4},
                 {"午後", 9, 6}, {"夜間", 15, 4}, {"深夜", 19, 6}};
    std::vector<QLabel*> captions;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->geometry().right() < 25 && l->y() > 32 && !l->text().isEmpty())
            captions.push_back(l);
    std::sort(captions.begin(), captions.end(),
              [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });
    ASSERT_EQ(captions.size(), 12u);
    auto rowTop = [](int row) { return 32 + 24 * (row - 1); };
    const QImage img = w->grab().toImage();
    for (std::size_t i = 0; i < std::size(bands); ++i) {
        const Band& b = bands[i];
        SCOPED_TRACE(b.firstRow);
        QLabel* first = captions[2 * i];
        QLabel* second = captions[2 * i + 1];
        EXPECT_EQ(first->text() + second->text(), U(b.name));
        for (const QLabel* c : {first, second}) {
            EXPECT_GT(c->y(), rowTop(b.firstRow));
            EXPECT_LT(c->geometry().bottom(), rowTop(b.firstRow + b.rows));
        }
        for (int row = b.firstRow; row < b.firstRow + b.rows; ++row)
            EXPECT_EQ(qGray(img.pixel(2, rowTop(row))) < 100, row == b.firstRow)
                << "rule above row " << row;
    }
    EXPECT_LT(qGray(img.pixel(2, rowTop(25))), 100) << "the column closes under the last row";
}

// 上半分, 下半分 and 1時間 size the cell under the cursor (the last one
// clicked or reached with the arrows), named or not, keeping its name and
// colours; the click rules and their half-cell step stay as they are.
TEST_F(WeeklyWindow, SizeButtonsActOnTheCursorCellAndKeepItsName) {
    Open();
    ServiceName()->setText(U("訪問介護"));
    struct Button {
        const char* name;
        const char* caption;
    } buttons[] = {
        {"Btn_UpperHalf", "上半分"}, {"Btn_LowerHalf", "下半分"}, {"Btn_FullHour", "1時間"}};
    QPushButton* b[3] = {};
    for (int i = 0; i < 3; ++i) {
        b[i] = FindControl<QPushButton>(w, QString::fromLatin1(buttons[i].name));
        ASSERT_NE(b[i], nullptr) << buttons[i].name;
        EXPECT_EQ(b[i]->text(), U(buttons[i].caption));
        EXPECT_TRUE(w->rect().contains(b[i]->geometry())) << buttons[i].name;
    }
    QPushButton *upper = b[0], *lower = b[1], *hour = b[2];

    Click(35); // named, full: top 108
    InHand().clearChanges();
    const std::uint8_t step = w->HalfCellStep();
    QTest::mouseClick(upper, Qt::LeftButton);
    EXPECT_EQ(State(35), (WeekCellState{S("訪問介護"), kYellow, kRed, 108, 8}));
    EXPECT_EQ(Size(3), 1);
    EXPECT_TRUE(InHand().modified());
    EXPECT_EQ(QApplication::focusWidget(), Label(35)) << "the cursor stays on the cell";
    QTest::mouseClick(lower, Qt::LeftButton);
    EXPECT_EQ(State(35), (WeekCellState{S("訪問介護"), kYellow, kRed, 117, 8}));
    EXPECT_EQ(Size(3), 2);
    QTest::mouseClick(hour, Qt::LeftButton);
    EXPECT_EQ(State(35), (WeekCellState{S("訪問介護"), kYellow, kRed, 108, 17}));
    EXPECT_EQ(w->HalfCellStep(), step);

    // A coloured cell without a name, reached with the arrow keys from the
    // last one clicked: halved first, then named by a plain click.
    Click(41, Qt::ShiftModifier);
    Click(40, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), Label(41));
    QTest::mouseClick(lower, Qt::LeftButton);
    EXPECT_EQ(State(41), (WeekCellState{"", kYellow, kRed, 24 * 10 + 21, 8}));
    EXPECT_EQ(State(40).Height, 17) << "only the cursor cell";
    Click(41);
    EXPECT_EQ(State(41), (WeekCellState{S("訪問介護"), kYellow, kRed, 24 * 10 + 21, 8}));

    // Nothing changes a cell already of that size.
    InHand().clearChanges();
    QTest::mouseClick(lower, Qt::LeftButton);
    EXPECT_FALSE(InHand().modified());
}

// The window shows whose plan it is, as plain text, and 戻る closes it as the
// close box does; everything fits in a 768-pixel screen with its task bar.
TEST_F(WeeklyWindow, ShowsTheClientsNameAndGoesBackWithItsButton) {
    InHand().setClient(S("<b>山田</b>"));
    Open();
    auto* name = FindControl<QLabel>(w, QStringLiteral("Label_Name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("<b>") + U("山田") + QStringLiteral("</b>"));
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_TRUE(w->rect().contains(name->geometry()));

    w->hide();
    InHand().setClient(S("田中花子"));
    Open();
    EXPECT_EQ(name->text(), U("田中花子")) << "the name in hand when the window opens";

    auto* back = FindControl<QPushButton>(w, QStringLiteral("Btn_RTN"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), U("戻る"));
    EXPECT_TRUE(w->rect().contains(back->geometry()));
    for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(w->rect().contains(c->geometry())) << c->objectName().toStdString();
    EXPECT_LE(w->height() + 27, 768 - 40) << "outer height with the caption";

    w->move(210, 140);
    const QPoint pos = w->pos();
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Settings().WeeklyTop, pos.y());
    EXPECT_EQ(Settings().WeeklyLeft, pos.x());
}

// Every cell, daily activity and the memo come back from the grid and reach
// the plan in hand.
TEST_F(WeeklyWindow, ValuesComeBackFieldByField) {
    WeeklyValues v = PlanRecord::Blank().weekly();
    for (int k = 0; k < kCellCount; ++k) {
        WeekCellState& c = v.cells[static_cast<std::size_t>(k)];
        c.Text = "c" + std::to_string(k);
        c.Color = k;
        c.FontColor = 1000 + k;
        if (k % 3 == 1) c.Height = 8;
    }
    for (int i = 0; i < kDailyCount; ++i)
        v.daily[static_cast<std::size_t>(i)] = "d" + std::to_string(i + 1);
    v.otherServices = "other\r\nline 2";
    w->setValues(v);
    EXPECT_EQ(w->values(), v);
    EXPECT_EQ(InHand().weekly(), v);
    EXPECT_FALSE(InHand().modified());
}
