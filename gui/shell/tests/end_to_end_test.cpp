// A care manager's whole session, played through the controls a user
// touches: the masters typed in from the 管理 menu, the three sheets filled
// in from the main window's buttons, the plan saved, the program ended and
// started again, the plan loaded from the list of the load dialog, and the
// three sheets printed to PDF from the preview.
#include "core/plan/WeekCellRules.h"
#include "gui/masters/AuthorMasterWindow.h"
#include "gui/masters/ClientMasterWindow.h"
#include "gui/masters/ServiceMasterWindow.h"
#include "gui/reports/ReportEngine.h"
#include "gui/reports/ReportPreview.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/widgets/FormControls.h"
#include "tests/GuiFixture.h"
#include "tests/ReportTestUtil.h"
#include "tests/ViewCells.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace homeplan;
using namespace homeplan::test;

namespace {

// Does `act`, a click or menu choice that may bring up a modal window, and
// plays `inside` on that window while it is up. A window still up afterwards
// is closed, so that a miswired control fails the test instead of hanging
// it. Returns the object name of the window that came up, or an empty text.
QString WithModal(const std::function<void()>& act,
                  const std::function<void(QWidget*)>& inside = {}) {
    QWidget* const before = QApplication::activeModalWidget();
    QString cameUp;
    bool looked = false;
    QTimer::singleShot(0, [&] {
        looked = true;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == before) return;
        cameUp = modal->objectName();
        if (inside) inside(modal);
        if (modal->isVisible()) modal->close();
    });
    act();
    while (!looked)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return cameUp;
}

template <class T = QWidget> T* Ctl(const QWidget* window, const char* name) {
    return FindControl<T>(window, QString::fromLatin1(name));
}

// The main window's menu item, chosen as the user chooses it.
QString Choose(const char* item, const std::function<void(QWidget*)>& inside = {}) {
    QAction* a = Windows().main->findChild<QAction*>(QString::fromLatin1(item));
    if (!a) {
        ADD_FAILURE() << "no menu item " << item;
        return QString();
    }
    return WithModal([a] { a->trigger(); }, inside);
}

void Click(QWidget* w, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(w, button, keys);
}

// Clicks into a control and types a text, committed through the input
// method as Japanese is typed.
void Type(QWidget* w, const QString& text) {
    QWidget* target = w;
    if (auto* box = qobject_cast<QComboBox*>(w)) target = box->lineEdit();
    auto* area = qobject_cast<QAbstractScrollArea*>(target);
    QTest::mouseClick(area ? area->viewport() : target, Qt::LeftButton);
    // What the control held is typed over.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent e(QString(), {});
    e.setCommitString(text);
    QApplication::sendEvent(target, &e);
}

// Opens a drop-down list from the keyboard (Alt+Down), walks down to the
// entry `text` and takes it with Enter.
void Pick(QComboBox* box, const QString& text) {
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << box->objectName().toStdString() << " does not offer "
                      << text.toStdString();
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view->isVisible()) << box->objectName().toStdString() << ": the list did not open";
    for (int i = 0; i <= box->count() && view->currentIndex().row() != row; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
    ASSERT_EQ(box->currentText(), text);
}

// Tabs into a date picker and types the digits of a date; each full
// section moves on to the next.
void TypeDate(QDateEdit* d, int y, int m, int day) {
    d->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(d, QStringLiteral("%1%2%3")
                            .arg(y, 4, 10, QLatin1Char('0'))
                            .arg(m, 2, 10, QLatin1Char('0'))
                            .arg(day, 2, 10, QLatin1Char('0')));
}

void DoubleClickEntry(QListWidget* list, QListWidgetItem* item) {
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// All words of the first page of a PDF, run together.
QString PageText(const QString& pdf) {
    QString out;
    for (const PdfWord& w : PdfWords(pdf, 1))
        out += w.text;
    return out;
}

// What the session types.
const char* const kOffice = "ひまわり介護支援センター";
const char* const kOfficeAddress = "東京都練馬区豊玉北１丁目";
const char* const kAuthor = "佐藤花子";
const char* const kClient = "山田太郎";
const char* const kClientAddress = "東京都練馬区桜台２丁目";
const char* const kService = "訪問介護";
const char* const kIntentions = "自宅で暮らし続けたい";
const char* const kPolicy = "転倒を防ぎ入浴を続ける";
const char* const kNeed = "一人で入浴できない";
const char* const kGoal = "週二回入浴する";
const char* const kPeriod = "3ヶ月";
const char* const kDaily = "昼食・服薬";
const char* const kWeeklyMemo = "月一回通院";
// The end of the certification typed in the client master, as sheet (1)
// shows it.
const char* const kCertUntil = "令和9年3月31日";

constexpr int kNamedCell = 60;   // Tuesday, the 5th row
constexpr int kHalfCell = 61;    // coloured, then made the upper half
constexpr int kClearedCell = 62; // named, then cleared

class EndToEndTest : public WindowsTest {
  protected:
    // A new start of the program in the same folder: what the last run kept
    // is only what it wrote to its files.
    void restart() {
        CloseWindows();
        OpenWindows(); // a fresh plan in hand and settings
    }
    QString pdf(const char* name) const { return file(QString::fromLatin1(name)); }

    void typeMasters();
    void fillSheet1();
    void fillSheet2();
    void fillWeekly();
    void checkEditorsHoldThePlan();

    QString planDate_; // as sheet (1) showed it when the date was picked
};

void EndToEndTest::typeMasters() {
    // 自社情報: the office and the author.
    EXPECT_EQ(Choose("N7"), QString()) << "the master opens as an ordinary window";
    QWidget* m = Windows().authorMaster.make();
    ASSERT_TRUE(m && m->isVisible());
    for (const char* name :
         {"Edit1", "Edit2", "Edit3", "Edit4", "Button1", "Btn_Write", "Bnt_Cansel"})
        ASSERT_NE(Ctl(m, name), nullptr) << name;
    Type(Ctl(m, "Edit1"), U(kOffice));
    Type(Ctl(m, "Edit2"), U(kOfficeAddress));
    Type(Ctl(m, "Edit3"), U(kAuthor));
    QTest::keyClicks(Ctl(m, "Edit4"), QStringLiteral("1312345678"));
    Click(Ctl(m, "Button1"));
    Click(Ctl(m, "Btn_Write"));
    EXPECT_EQ(shown(), QStringList{U("保存しました")});
    Click(Ctl(m, "Bnt_Cansel"));
    EXPECT_FALSE(m->isVisible());

    // 利用者情報: the client with the dates of the certification.
    EXPECT_EQ(Choose("N8"), QString());
    m = Windows().clientMaster.make();
    ASSERT_TRUE(m && m->isVisible());
    for (const char* name : {"Edit1", "Edit2", "Edit4", "ComboBox1", "ComboBox2", "ComboBox3",
                             "ComboBox4", "DateTimePicker1", "DateTimePicker2", "DateTimePicker3",
                             "DateTimePicker4", "Btn_ADD", "Btn_Write", "Btn_RTN"})
        ASSERT_NE(Ctl(m, name), nullptr) << name;
    QTest::keyClicks(Ctl(m, "Edit1"), QStringLiteral("0000123456"));
    Type(Ctl(m, "Edit2"), U(kClient));
    TypeDate(Ctl<QDateEdit>(m, "DateTimePicker4"), 1940, 5, 6);
    Type(Ctl(m, "Edit4"), U(kClientAddress));
    Pick(Ctl<QComboBox>(m, "ComboBox1"), U("継続"));
    Pick(Ctl<QComboBox>(m, "ComboBox2"), U("認定済"));
    TypeDate(Ctl<QDateEdit>(m, "DateTimePicker1"), 2025, 3, 20);
    TypeDate(Ctl<QDateEdit>(m, "DateTimePicker2"), 2025, 4, 1);
    TypeDate(Ctl<QDateEdit>(m, "DateTimePicker3"), 2027, 3, 31);
    ASSERT_EQ(Ctl<QDateEdit>(m, "DateTimePicker3")->date(), QDate(2027, 3, 31))
        << "the typed date was not taken";
    Pick(Ctl<QComboBox>(m, "ComboBox3"), U("要介護２"));
    Pick(Ctl<QComboBox>(m, "ComboBox4"), U("一人暮らし"));
    Click(Ctl(m, "Btn_ADD"));
    Click(Ctl(m, "Btn_Write"));
    EXPECT_EQ(shown(), QStringList{U("保存しました")});
    Click(Ctl(m, "Btn_RTN"));

    // サービス内容.
    EXPECT_EQ(Choose("N9"), QString());
    m = Windows().serviceMaster.make();
    ASSERT_TRUE(m && m->isVisible());
    for (const char* name : {"Edit1", "Button1", "Btn_Write", "Bnt_Cansel"})
        ASSERT_NE(Ctl(m, name), nullptr) << name;
    for (const char* service : {"通所介護", kService}) {
        Type(Ctl(m, "Edit1"), U(service));
        Click(Ctl(m, "Button1"));
    }
    Click(Ctl(m, "Btn_Write"));
    EXPECT_EQ(shown(), QStringList{U("保存しました")});
    Click(Ctl(m, "Bnt_Cansel"));
    EXPECT_FALSE(m->isVisible());
}

void EndToEndTest::fillSheet1() {
    const QString cameUp =
        WithModal([] { Click(Windows().main->sheetButton(Sheet::One)); },
                  [&](QWidget* s) {
                      for (const char* name :
                           {"ComboBox1", "ComboBox2", "DateTimePicker1", "Label12", "Label15",
                            "Label16", "Label21", "Edit1", "Edit2", "Memo_1", "Memo_2", "Memo_4"})
                          ASSERT_NE(Ctl(s, name), nullptr) << name;
                      // The client: the lookup fills the sheet from the client master.
                      Pick(Ctl<QComboBox>(s, "ComboBox1"), U(kClient));
                      EXPECT_EQ(ControlText(Ctl(s, "Label12")), U(kClientAddress));
                      EXPECT_EQ(ControlText(Ctl(s, "Label15")), U("昭和15年5月6日"));
                      EXPECT_EQ(ControlText(Ctl(s, "Label21")), U(kCertUntil));
                      EXPECT_EQ(ControlText(Ctl(s, "Memo_1")), U("要介護２"));
                      // The author: the office comes from the author master.
                      Pick(Ctl<QComboBox>(s, "ComboBox2"), U(kAuthor));
                      EXPECT_EQ(ControlText(Ctl(s, "Edit1")), U(kOffice));
                      EXPECT_EQ(ControlText(Ctl(s, "Edit2")), U(kOfficeAddress));
                      // The date of the plan, picked in the calendar.
                      auto* picker = Ctl<QDateEdit>(s, "DateTimePicker1");
                      QTest::mouseClick(picker, Qt::LeftButton, {},
                                        QPoint(picker->width() - 4, picker->height() / 2));
                      QCalendarWidget* calendar = picker->calendarWidget();
                      ASSERT_TRUE(calendar->isVisible()) << "the calendar did not open";
                      auto* days = calendar->findChild<QAbstractItemView*>(
                          QStringLiteral("qt_calendar_calendarview"));
                      ASSERT_NE(days, nullptr);
                      // The third week of the month shown, on Wednesday.
                      QTest::mouseClick(days->viewport(), Qt::LeftButton, {},
                                        days->visualRect(days->model()->index(3, 3)).center());
                      planDate_ = ControlText(Ctl(s, "Label16"));
                      EXPECT_TRUE(planDate_.startsWith(U("令和"))) << planDate_.toStdString();
                      Type(Ctl(s, "Memo_2"), U(kIntentions));
                      Type(Ctl(s, "Memo_4"), U(kPolicy));
                      s->close();
                  });
    EXPECT_EQ(cameUp, QStringLiteral("F_Keikaku1"));
}

void EndToEndTest::fillSheet2() {
    const QString cameUp =
        WithModal([] { Click(Windows().main->sheetButton(Sheet::Two)); },
                  [&](QWidget* s) {
                      for (const char* name : {"Label3", "Memo1", "Memo5", "Edit1", "Button1"})
                          ASSERT_NE(Ctl(s, name), nullptr) << name;
                      EXPECT_EQ(ControlText(Ctl(s, "Label3")), U(kClient));
                      Type(Ctl(s, "Memo1"), U(kNeed));
                      Type(Ctl(s, "Memo5"), U(kGoal));
                      // The period of the goal from the period picker.
                      const QString picker =
                          WithModal([&] { Click(Ctl(s, "Edit1"), Qt::RightButton); },
                                    [](QWidget* p) {
                                        auto* list = Ctl<QListWidget>(p, "ListBox1");
                                        ASSERT_NE(list, nullptr);
                                        QListWidgetItem* item =
                                            list->findItems(U(kPeriod), Qt::MatchExactly).value(0);
                                        ASSERT_NE(item, nullptr);
                                        DoubleClickEntry(list, item);
                                    });
                      EXPECT_EQ(picker, QStringLiteral("F_Kikan"));
                      EXPECT_EQ(ControlText(Ctl(s, "Edit1")), U(kPeriod));
                      Click(Ctl(s, "Button1"));
                      EXPECT_FALSE(s->isVisible()) << "戻る closes the sheet";
                  });
    EXPECT_EQ(cameUp, QStringLiteral("F_Keikaku2"));
}

void EndToEndTest::fillWeekly() {
    const QString cameUp =
        WithModal([] { Click(Windows().main->sheetButton(Sheet::Three)); },
                  [&](QWidget* w) {
                      auto cell = [w](int n) {
                          return Ctl(w, QStringLiteral("Label%1").arg(n).toLatin1().constData());
                      };
                      for (int n : {kNamedCell, kHalfCell, kClearedCell})
                          ASSERT_NE(cell(n), nullptr) << n;
                      for (const char* name : {"Edit3", "Memo1"})
                          ASSERT_NE(Ctl(w, name), nullptr) << name;
                      // A right click brings up the service master to pick the service.
                      const QString master =
                          WithModal([&] { Click(cell(kNamedCell), Qt::RightButton); },
                                    [](QWidget* m) {
                                        auto* list = Ctl<QListView>(m, "ListBox1");
                                        ASSERT_TRUE(list && Ctl(m, "Bnt_Cansel"));
                                        const QModelIndexList found = list->model()->match(
                                            list->model()->index(0, 0), Qt::DisplayRole,
                                            U(kService), 1, Qt::MatchExactly);
                                        ASSERT_FALSE(found.isEmpty())
                                            << "the service written to the master is not listed";
                                        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                          list->visualRect(found[0]).center());
                                        Click(Ctl(m, "Bnt_Cansel"));
                                    });
                      EXPECT_EQ(master, QStringLiteral("F_Service"));
                      Click(cell(kNamedCell));
                      Click(cell(kHalfCell), Qt::LeftButton, Qt::ShiftModifier);
                      Click(cell(kHalfCell), Qt::LeftButton, Qt::ControlModifier);
                      Click(cell(kClearedCell));
                      Click(cell(kClearedCell), Qt::LeftButton, Qt::ShiftModifier);
                      Type(Ctl(w, "Edit3"), U(kDaily));
                      Type(Ctl(w, "Memo1"), U(kWeeklyMemo));
                      w->close();
                  });
    EXPECT_EQ(cameUp, QStringLiteral("F_Keikaku3"));
}

void EndToEndTest::checkEditorsHoldThePlan() {
    QWidget* s1 = Windows().sheet1.make();
    for (const char* name :
         {"ComboBox1", "ComboBox2", "Label16", "Label21", "Edit1", "Memo_2", "Memo_4"})
        ASSERT_NE(Ctl(s1, name), nullptr) << name;
    EXPECT_EQ(ControlText(Ctl(s1, "ComboBox1")), U(kClient));
    EXPECT_EQ(ControlText(Ctl(s1, "ComboBox2")), U(kAuthor));
    EXPECT_EQ(ControlText(Ctl(s1, "Edit1")), U(kOffice));
    EXPECT_EQ(ControlText(Ctl(s1, "Label16")), planDate_);
    EXPECT_EQ(ControlText(Ctl(s1, "Label21")), U(kCertUntil));
    EXPECT_EQ(ControlText(Ctl(s1, "Memo_2")), U(kIntentions));
    EXPECT_EQ(ControlText(Ctl(s1, "Memo_4")), U(kPolicy));

    QWidget* s2 = Windows().sheet2.make();
    for (const char* name : {"Memo1", "Memo5", "Edit1"})
        ASSERT_NE(Ctl(s2, name), nullptr) << name;
    EXPECT_EQ(ControlText(Ctl(s2, "Memo1")), U(kNeed));
    EXPECT_EQ(ControlText(Ctl(s2, "Memo5")), U(kGoal));
    EXPECT_EQ(ControlText(Ctl(s2, "Edit1")), U(kPeriod));

    WeeklyGridEditor* w = Windows().weekly.make();
    for (const char* name : {"Edit3", "Memo1"})
        ASSERT_NE(Ctl(w, name), nullptr) << name;
    EXPECT_EQ(ControlText(Ctl(w, "Edit3")), U(kDaily));
    EXPECT_EQ(ControlText(Ctl(w, "Memo1")), U(kWeeklyMemo));
    const int first = WeeklyGridEditor::kFirstCellLabel;
    const WeekCellState named = w->CellState(kNamedCell - first);
    EXPECT_EQ(named.Text, S(kService));
    EXPECT_EQ(named.Color, Settings().InputFillColor);
    const WeekCellState half = w->CellState(kHalfCell - first);
    EXPECT_TRUE(half.Text.empty());
    EXPECT_EQ(half.Color, Settings().InputFillColor);
    EXPECT_EQ(half.Height, kHalfCellHeight);
    const WeekCellState cleared = w->CellState(kClearedCell - first);
    EXPECT_TRUE(cleared.Text.empty());
    EXPECT_EQ(cleared.Color, kColorWhite);
    EXPECT_EQ(cleared.Height, kFullCellHeight);
}

} // namespace

TEST_F(EndToEndTest, ACareManagersSessionFromMastersToPrintedSheets) {
    // Day one: the masters, then the plan, saved.
    typeMasters();
    fillSheet1();
    fillSheet2();
    fillWeekly();
    ASSERT_FALSE(HasFailure()) << "the plan could not be filled in";

    msg::QueueFileName(file(QStringLiteral("plan.csv")));
    EXPECT_EQ(Choose("N1"), QString()) << "saving opens no window";
    ASSERT_EQ(shown(), QStringList());
    ASSERT_TRUE(QFile::exists(file(QStringLiteral("plan.csv")))) << "ﾃﾞｰﾀ保存 wrote no file";

    // 処理終了 asks nothing after the save.
    Click(Windows().main->endButton());
    EXPECT_EQ(shown(), QStringList());

    // Day two: a new start reads the files the first day wrote.
    restart();
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(ControlText(Ctl(Windows().sheet1.make(), "ComboBox1")), QString());

    const QString loader = Choose("N2", [&](QWidget* d) {
        for (const char* name : {"Button1", "ListBox1"})
            ASSERT_NE(Ctl(d, name), nullptr) << name;
        msg::QueueFileName(file(QStringLiteral("plan.csv")));
        Click(Ctl(d, "Button1"));
        auto* list = Ctl<QListView>(d, "ListBox1");
        ASSERT_EQ(RowCount(list), 1);
        EXPECT_TRUE(TextAt(list, 0).contains(U(kClient))) << TextAt(list, 0).toStdString();
        test::DoubleClickEntry(list, IndexAt(list, 0));
        EXPECT_FALSE(d->isVisible()) << "the double-click loads and closes the dialog";
    });
    EXPECT_EQ(loader, QStringLiteral("F_ReadDT"));
    ASSERT_EQ(shown(), QStringList());
    checkEditorsHoldThePlan();

    // Each print item shows its sheet in the preview, whose PDF保存 saves it.
    const char* items[] = {"N4", "N5", "N6"};
    const char* files[] = {"sheet1.pdf", "sheet2.pdf", "weekly.pdf"};
    for (int i = 0; i < 3; ++i) {
        const QString preview = Choose(items[i], [&](QWidget* w) {
            auto* save = w->findChild<QAction*>(QStringLiteral("ActSavePdf"));
            auto* close = w->findChild<QAction*>(QStringLiteral("ActClose"));
            ASSERT_TRUE(save && close);
            msg::QueueFileName(pdf(files[i]));
            save->trigger();
            close->trigger();
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_EQ(preview, QStringLiteral("QRStandardPreview")) << items[i];
        EXPECT_TRUE(QFile::exists(pdf(files[i]))) << items[i] << " printed nothing";
    }
    ASSERT_EQ(shown(), QStringList());

    const QString sheet1 = PageText(pdf("sheet1.pdf"));
    const QString sheet2 = PageText(pdf("sheet2.pdf"));
    const QString weekly = PageText(pdf("weekly.pdf"));
    struct OnPaper {
        const char* text;
        bool one, two, week; // printed on sheet (1), (2), the weekly sheet
    } printed[] = {
        {"居宅サービス計画書（１）", true, false, false},
        {"居宅サービス計画書（２）", false, true, false},
        {"週間サービス計画表", false, false, true},
        {kClient, true, true, true},
        {kAuthor, true, false, false},
        {kOffice, true, false, false},
        {kCertUntil, true, false, false},
        {kIntentions, true, false, false},
        {kPolicy, true, false, false},
        {kNeed, false, true, false},
        {kGoal, false, true, false},
        {kPeriod, false, true, false},
        {kService, false, false, true},
        {kDaily, false, false, true},
        {kWeeklyMemo, false, false, true},
    };
    for (const OnPaper& p : printed) {
        const QString text = U(p.text);
        EXPECT_EQ(sheet1.contains(text), p.one) << "sheet (1): " << p.text;
        EXPECT_EQ(sheet2.contains(text), p.two) << "sheet (2): " << p.text;
        EXPECT_EQ(weekly.contains(text), p.week) << "weekly sheet: " << p.text;
    }
    EXPECT_TRUE(sheet1.contains(planDate_)) << planDate_.toStdString();

    // The version box and the settings come up and close with Esc.
    for (const char* item : {"N10", "N11"}) {
        QWidget* box = nullptr;
        Choose(item, [&](QWidget* w) {
            box = w;
            QTest::keyClick(w, Qt::Key_Escape);
        });
        ASSERT_NE(box, nullptr) << item;
        EXPECT_FALSE(box->isVisible()) << item;
    }
    EXPECT_EQ(shown(), QStringList());
}
