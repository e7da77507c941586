// The 期限一覧 window, reached through the main menu, and the start-up line.
#include "gui/shell/DeadlineListWindow.h"
#include "tests/SheetInput.h"
#include "tests/TestWindows.h"

#include "core/masters/Prefs.h"
#include "core/plan/DueReminder.h"
#include "core/plan/HistoryCache.h"
#include "core/plan/PlanFile.h"
#include "core/platform/Platform.h"
#include "core/records/Assessment.h"
#include "gui/sheets/PlanSave.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/shell/LoadPlanDialog.h"
#include "gui/shell/MainWindow.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "tests/DueSamples.h"
#include "tests/GuiFixture.h"
#include "tests/ViewCells.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

using namespace homeplan;
using namespace homeplan::test;

namespace {

class DueListTest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        // The start's reading of the empty folder is done before the files come.
        Windows().main->FinishDueReminder();
        WriteBytes(QStringLiteral("plan.csv"), DueFixture());
        planPath_ = file(QStringLiteral("plan.csv"));
    }
    void rememberPlanFile() {
        Prefs p;
        p.Set("due.file", QFile::encodeName(planPath_).toStdString());
        WritePrefsFile(p);
    }
    // 管理 → 期限一覧, as the user chooses it.
    void openThroughMenu() {
        QMenu* menu = Windows().main->menuBar()->findChild<QMenu*>(QStringLiteral("Show1"));
        ASSERT_TRUE(menu);
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == U("期限一覧")) item = a;
        ASSERT_TRUE(item) << "no menu item 期限一覧";
        item->trigger();
    }
    QTableView* grid() const {
        return FindControl<QTableView>(Windows().dueList.make(), QStringLiteral("GridDue"));
    }
    QString cell(int row, int col) const { return TextAt(grid(), row, col); }
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < RowCount(grid()); ++r)
            out << cell(r, DeadlineListWindow::ColName);
        return out;
    }
    // The background of each row, as names: red, orange, yellow or none.
    QStringList colours() const {
        QStringList out;
        for (int r = 0; r < RowCount(grid()); ++r) {
            const QColor c = BackgroundAt(grid(), r, DeadlineListWindow::ColLevel);
            out << (c == DeadlineListWindow::kExpiredColor  ? "red"
                    : c == DeadlineListWindow::kOrangeColor ? "orange"
                    : c == DeadlineListWindow::kYellowColor ? "yellow"
                    : c.isValid()                           ? c.name()
                                                            : "none");
        }
        return out;
    }
    void doubleClickRow(int row) {
        DoubleClickEntry(grid(), IndexAt(grid(), row, DeadlineListWindow::ColName));
    }
    QString sheetText(QWidget* window, const char* name) const {
        QWidget* w = FindControl<QWidget>(window, QString::fromLatin1(name));
        return w ? ControlText(w) : QStringLiteral("(missing)");
    }
    QString planPath_;
};

} // namespace

TEST_F(DueListTest, ListsLatestPlanPerClientWithMasterDatesAndColours) {
    rememberPlanFile();
    // The client master holds 田中's renewed certification.
    WriteBytes(QStringLiteral("Riyou.txt"), S("9,田中,1940/01/02,住所,初回,認定済,2025/06/01,2025/"
                                              "06/01,2026/02/20,要介護４,その他\r\n"));
    Windows().dueList.make()->SetToday(QDate(2026, 2, 1));
    openThroughMenu();
    ASSERT_TRUE(Windows().dueList.make()->isVisible());
    EXPECT_EQ(Windows().dueList.make()->windowTitle(), U("期限一覧"));
    EXPECT_EQ(Windows().dueList.make()->ListedFile, planPath_); // the last used file, offered first
    // The bad line is named once.
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes[0].startsWith(U("次の行は計画データとして読めないため、一覧に入れていません：\n")));
    EXPECT_TRUE(boxes[0].endsWith(U("plan.csv：3 行目"))) << boxes[0].toStdString();

    EXPECT_EQ(names(), (QStringList{U("佐藤"), U("山田"), U("田中"), U("鈴木")}));
    using C = DeadlineListWindow;
    struct Row {
        int row;
        const char *level, *plan, *cert, *certDays, *periodEnd, *kind, *periodDays, *unknown;
    } rows[] = {
        {0, "要介護１", "令和08年1月1日", "令和8年1月10日", "-22", "令和8年12月31日", "長期目標 1",
         "333", ""},
        {1, "要介護２", "令和08年1月15日", "令和8年3月31日", "58", "令和8年2月14日", "短期目標 1",
         "13", ""},
        {2, "要介護４", "令和08年1月20日", "令和8年2月20日", "19", "", "", "",
         "サービス 2「随時」"},
        {3, "要支援１", "令和08年1月20日", "未定", "", "", "", "", ""},
    };
    for (const Row& r : rows) {
        const QStringList want = {U(r.level),     U(r.plan), U(r.cert),       U(r.certDays),
                                  U(r.periodEnd), U(r.kind), U(r.periodDays), U(r.unknown)};
        QStringList got;
        for (int col = C::ColLevel; col <= C::ColUnknown; ++col)
            got << cell(r.row, col);
        EXPECT_EQ(got, want) << r.row;
    }
    EXPECT_EQ(colours(), (QStringList{"red", "orange", "orange", "none"}));
    // The western date of a deadline in its tooltip.
    EXPECT_EQ(IndexAt(Windows().dueList.make()->GridDue, 0, C::ColCertEnd)
                  .data(Qt::ToolTipRole)
                  .toString(),
              U("2026/01/10"));

    // Thresholds: set in the window, applied at once and remembered.
    Windows().dueList.make()->SpinOrange->setValue(10);
    EXPECT_EQ(colours(), (QStringList{"red", "yellow", "yellow", "none"}));
    Windows().dueList.make()->SpinYellow->setValue(15);
    EXPECT_EQ(colours(), (QStringList{"red", "yellow", "none", "none"}));
    const Prefs p = ReadPrefsFile();
    EXPECT_EQ(p.GetInt("due.orange", -1), 10);
    EXPECT_EQ(p.GetInt("due.yellow", -1), 15);
    CloseWindows();
    OpenWindows();
    EXPECT_EQ(Windows().dueList.make()->SpinOrange->value(), 10);
    EXPECT_EQ(Windows().dueList.make()->SpinYellow->value(), 15);
}

// With a support record in the working folder, each client's last
// monitoring visit and this month's state, coloured after the threshold day
// (orange) and when last month had none (red); the start-up line counts them.
TEST_F(DueListTest, MonitoringVisitsOfTheSupportRecord) {
    rememberPlanFile();
    WriteBytes(QStringLiteral("Keika.txt"),
               S("山田,v1,,,佐藤,2026/02/10,,訪問（モニタリング）,様子,2026/02/10 10:00:00\r\n"
                 "田中,v2,,,佐藤,2026/02/11,,電話,様子,2026/02/11 10:00:00\r\n"));
    Windows().dueList.make()->SetToday(QDate(2026, 3, 2));
    openThroughMenu();
    shown();
    using C = DeadlineListWindow;
    auto column = [&](int col) {
        QStringList out;
        for (int r = 0; r < RowCount(grid()); ++r)
            out << cell(r, col);
        return out;
    };
    auto colourOf = [&](int col) {
        QStringList out;
        for (int r = 0; r < RowCount(grid()); ++r) {
            const QColor c = BackgroundAt(grid(), r, col);
            out << (c == C::kExpiredColor ? "red" : c == C::kOrangeColor ? "orange" : "none");
        }
        return out;
    };
    ASSERT_EQ(names(), (QStringList{U("佐藤"), U("山田"), U("田中"), U("鈴木")}));
    EXPECT_EQ(column(C::ColMonitorLast),
              (QStringList{U("なし"), U("令和8年2月10日"), U("なし"), U("なし")}));
    EXPECT_EQ(
        column(C::ColMonitorMonth),
        (QStringList{U("認定期間外"), U("未"), U("2026/02 訪問なし"), U("2026/02 訪問なし")}));
    EXPECT_EQ(colourOf(C::ColMonitorMonth), (QStringList{"none", "none", "red", "red"}));
    const QString line =
        QString::fromStdString(DueReminderText(ReadPrefsFile(), CalDate{2026, 3, 2}));
    EXPECT_TRUE(line.endsWith(U("の期限、モニタリング訪問がまだの利用者 3 人があります"
                                "（管理 → 期限一覧）")))
        << line.toStdString();

    // The threshold day is the user's, applied at once and remembered.
    Windows().dueList.make()->SpinMonitorDay->setValue(1);
    EXPECT_EQ(colourOf(C::ColMonitorMonth), (QStringList{"none", "orange", "red", "red"}));
    EXPECT_EQ(ReadPrefsFile().GetInt("due.monitoringDay", -1), 1);
}

// Each client's last assessment; a plan made after the months it covers,
// at a care level it did not see, or with none at all is flagged red. The
// interval is the office's setting.
TEST_F(DueListTest, LastAssessmentAndThePlansItDoesNotCover) {
    rememberPlanFile();
    auto assess = [&](const char* client, const char* date, const char* level) {
        AssessmentRecord a;
        a.version.client = S(client);
        a.date = date;
        a.reason = ReasonChoices()[0];
        a.careLevel = S(level);
        SaveAssessment(PathBytes(file(QString::fromLatin1(kAssessmentFileName))), a);
    };
    assess("山田", "2025/07/14", "要介護２"); // plan 2026/01/15: after 6 months
    assess("佐藤", "2025/12/01", "要介護２"); // plan at 要介護１
    assess("田中", "2025/12/20", "要介護４");
    assess("田中", "2025/01/20", "要介護１"); // an older one of 田中
    openThroughMenu();
    shown();
    using C = DeadlineListWindow;
    auto column = [&] {
        QStringList out;
        for (int r = 0; r < RowCount(grid()); ++r) {
            const QColor c = BackgroundAt(grid(), r, C::ColAssessment);
            out << cell(r, C::ColAssessment) + (c == C::kExpiredColor ? " red" : "");
        }
        return out;
    };
    ASSERT_EQ(names(), (QStringList{U("佐藤"), U("山田"), U("田中"), U("鈴木")}));
    EXPECT_EQ(grid()->model()->headerData(C::ColAssessment, Qt::Horizontal).toString(),
              U("アセスメント"));
    EXPECT_EQ(column(), (QStringList{U("令和7年12月1日（介護度変更） red"),
                                     U("令和7年7月14日（6か月超） red"), U("令和7年12月20日"),
                                     U("なし red")}));
    // The interval is set in the window, applied at once and remembered.
    EXPECT_EQ(Windows().dueList.make()->SpinAssessmentInterval->value(), 6);
    Windows().dueList.make()->SpinAssessmentInterval->setValue(12);
    EXPECT_EQ(column()[1], U("令和7年7月14日"));
    EXPECT_EQ(ReadPrefsFile().GetInt(kAssessmentIntervalKey, -1), 12);
    CloseWindows();
    OpenWindows();
    EXPECT_EQ(Windows().dueList.make()->SpinAssessmentInterval->value(), 12);
}

TEST_F(DueListTest, FilterBoxKeepsMatchingNames) {
    openThroughMenu();
    msg::QueueFileName(planPath_);
    QTest::mouseClick(Windows().dueList.make()->BtnFile, Qt::LeftButton);
    shown();
    EXPECT_EQ(RowCount(grid()), 4);
    QLineEdit* filter =
        FindControl<QLineEdit>(Windows().dueList.make(), QStringLiteral("EditFilter"));
    ASSERT_TRUE(filter);
    filter->setFocus();
    filter->setText(U("田"));
    EXPECT_EQ(names(), (QStringList{U("山田"), U("田中")}));
    filter->clear();
    EXPECT_EQ(names().size(), 4);
    // A file chosen in the window becomes the last used one.
    EXPECT_EQ(ReadPrefsFile().Get("due.file"), QFile::encodeName(planPath_).toStdString());
}

TEST_F(DueListTest, DoubleClickLoadsTheLatestPlanAfterTheUnsavedQuestion) {
    rememberPlanFile();
    openThroughMenu();
    shown();
    const int yamada = names().indexOf(U("山田"));
    ASSERT_GE(yamada, 0);

    // Changes in hand, and the user says No: nothing is loaded.
    InHand().markChanged(Sheet::One);
    doubleClickRow(yamada);
    EXPECT_EQ(shown().size(), 1); // the question
    EXPECT_EQ(sheetText(Windows().sheet1.make(), "ComboBox1"), QString());
    EXPECT_TRUE(Windows().dueList.make()->isVisible());

    msg::QueueAnswer(true);
    doubleClickRow(yamada);
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(sheetText(Windows().sheet1.make(), "ComboBox1"), U("山田"));
    EXPECT_EQ(sheetText(Windows().sheet1.make(), "Label16"), U("令和08年1月15日"));
    EXPECT_EQ(sheetText(Windows().sheet2.make(), "Edit5"),
              U("1ヶ月")); // line 1, not the older plan of line 4
    EXPECT_EQ(InHand().client(), S("山田"));
    EXPECT_FALSE(InHand().modified());
    EXPECT_FALSE(Windows().dueList.make()->isVisible());
}

// The rows the filter keeps are the clients' own: a double-click on one, or
// the arrow keys and a double-click, loads that client's plan, and the
// colours stay with their clients.
TEST_F(DueListTest, AFilteredRowLoadsItsOwnClientsPlan) {
    rememberPlanFile();
    Windows().dueList.make()->SetToday(QDate(2026, 2, 1));
    openThroughMenu();
    shown();
    QLineEdit* filter =
        FindControl<QLineEdit>(Windows().dueList.make(), QStringLiteral("EditFilter"));
    ASSERT_TRUE(filter);
    const QStringList allNames = names(), allColours = colours();
    filter->setText(U("田"));
    ASSERT_EQ(names(), (QStringList{U("山田"), U("田中")}));
    EXPECT_EQ(colours(), (QStringList{allColours[allNames.indexOf(U("山田"))],
                                      allColours[allNames.indexOf(U("田中"))]}));
    EXPECT_NE(colours()[0], colours()[1]);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, RectAt(grid(), 0).center());
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_TRUE(SelectedAt(grid(), 1, DeadlineListWindow::ColName));
    EXPECT_FALSE(SelectedAt(grid(), 0, DeadlineListWindow::ColName));
    doubleClickRow(1);
    EXPECT_EQ(sheetText(Windows().sheet1.make(), "ComboBox1"), U("田中"));
    EXPECT_EQ(InHand().client(), S("田中"));
    EXPECT_FALSE(Windows().dueList.make()->isVisible());
}

// The start-up line once its reading (on a thread of its own) is done.
QLabel* StartUpLine() {
    Windows().main->FinishDueReminder();
    return FindControl<QLabel>(Windows().main, QStringLiteral("LabelDue"));
}

TEST_F(DueListTest, StartUpLineFollowsTheLastFileAndTheSwitch) {
    QLabel* line = StartUpLine();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isHidden()); // no file used yet

    // The plan files of the working folder count without being used.
    rememberPlanFile(); // its certifications are long past
    CloseWindows();
    OpenWindows();
    line = StartUpLine();
    EXPECT_FALSE(line->isHidden());
    EXPECT_TRUE(line->text().startsWith(U("期限切れ "))) << line->text().toStdString();
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
    EXPECT_EQ(shown(), QStringList()); // no box at start-up

    // Switched off in the window.
    openThroughMenu();
    shown();
    QTest::mouseClick(Windows().dueList.make()->ChkReminder, Qt::LeftButton);
    EXPECT_FALSE(Windows().dueList.make()->ChkReminder->isChecked());
    CloseWindows();
    OpenWindows();
    EXPECT_TRUE(StartUpLine()->isHidden());

    // On again, with a file whose dates are all far away.
    Prefs p = ReadPrefsFile();
    p.SetInt("due.reminder", 1);
    WritePrefsFile(p);
    WriteBytes(QStringLiteral("plan.csv"),
               BuildRecordLine(DuePlan("山田", "令和08年1月15日", "要介護２", "2099/12/31",
                                       {{1, "R80.1.1～R80.12.31"}})) +
                   "\r\n");
    CloseWindows();
    OpenWindows();
    EXPECT_TRUE(StartUpLine()->isHidden());
}

// A past deadline and a missed visit together make a line of two parts: it
// is shown whole, above the status line, however long it gets.
TEST_F(DueListTest, StartUpLineOfBothKindsIsShownWhole) {
    WriteBytes(QStringLiteral("plan.csv"),
               BuildRecordLine(DuePlan("山田", "令和07年1月15日", "要介護２", "2099/12/31",
                                       {{1, "R7.1.1～R7.12.31"}})) +
                   "\r\n");
    WriteBytes(QStringLiteral("Keika.txt"), ""); // no visit recorded yet
    CloseWindows();
    OpenWindows();
    QLabel* line = StartUpLine();
    ASSERT_TRUE(line);
    ASSERT_FALSE(line->isHidden());
    ASSERT_TRUE(line->text().contains(U("期限切れ "))) << line->text().toStdString();
    ASSERT_TRUE(line->text().contains(U("モニタリング訪問"))) << line->text().toStdString();
    const QRect room = line->fontMetrics().boundingRect(QRect(0, 0, line->width(), 1000),
                                                        Qt::TextWordWrap, line->text());
    EXPECT_LE(room.width(), line->width());
    EXPECT_LE(room.height(), line->height()) << line->text().toStdString();
    EXPECT_TRUE(line->wordWrap());
    Windows().main->show();
    QCoreApplication::processEvents();
    EXPECT_LE(line->geometry().bottom(), line->parentWidget()->height())
        << "the line runs under the status line";
}

TEST_F(DueListTest, SavingAndLoadingRememberTheFile) {
    const QString saved = file(QStringLiteral("saved.csv"));
    SetControlText(FindControl<QWidget>(Windows().sheet1.make(), QStringLiteral("ComboBox1")),
                   U("山田"));
    test::SetSheetText(Windows().sheet1.make(), QStringLiteral("Label16"), U("令和08年1月15日"));
    msg::QueueFileName(saved);
    Windows().main->findChild<QAction*>(QStringLiteral("N1"))->trigger(); // ﾃﾞｰﾀ保存
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(ReadPrefsFile().Get("due.file"), QFile::encodeName(saved).toStdString());

    PickPlanFile(planPath_);
    shown();
    DoubleClickPlan(0);
    EXPECT_EQ(ReadPrefsFile().Get("due.file"), QFile::encodeName(planPath_).toStdString());
}

// An office that keeps one file per client, in folders of its own: the list
// covers every plan file of the working folder and of each folder added,
// each client's latest plan, and a double-click loads it from its file.
TEST_F(DueListTest, EveryPlanFileOfTheFoldersIsListed) {
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("clients/takahashi")));
    const QString other = file(QStringLiteral("clients/takahashi/plan.txt"));
    WriteBytes(other, BuildRecordLine(DuePlan("高橋", "令和08年1月25日", "要介護３",
                                              "令和08年4月30日", {{5, "3ヶ月"}})) +
                          "\r\n");
    Windows().dueList.make()->SetToday(QDate(2026, 2, 1));
    openThroughMenu();
    shown();
    EXPECT_EQ(names().size(), 4) << "the working folder's plan.csv without any choice";
    EXPECT_FALSE(names().contains(U("高橋")));

    msg::QueueFileName(file(QStringLiteral("clients/takahashi")));
    QTest::mouseClick(
        FindControl<QPushButton>(Windows().dueList.make(), QStringLiteral("BtnFolder")),
        Qt::LeftButton);
    shown();
    ASSERT_TRUE(names().contains(U("高橋"))) << names().join(U(",")).toStdString();
    EXPECT_TRUE(
        Windows().dueList.make()->LabelFile->toolTip().contains(QDir::toNativeSeparators(other)));
    // Remembered: the next start lists it again.
    CloseWindows();
    OpenWindows();
    openThroughMenu();
    shown();
    const int row = names().indexOf(U("高橋"));
    ASSERT_GE(row, 0);
    doubleClickRow(row);
    EXPECT_EQ(sheetText(Windows().sheet1.make(), "ComboBox1"), U("高橋"));
    EXPECT_EQ(sheetText(Windows().sheet2.make(), "Edit5"), U("3ヶ月"));
}

namespace {

// Every cell of the list, row by row.
QStringList AllCells(QTableView* grid) {
    QStringList out;
    for (int r = 0; r < RowCount(grid); ++r) {
        QStringList row;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            row << TextAt(grid, r, c);
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

class ExposeCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// The list read through the summaries shows the rows read without them, at
// the first opening, after other saves, and after a new start.
TEST_F(DueListTest, TheListIsTheSameWithAndWithoutSummaries) {
    rememberPlanFile();
    WriteBytes(QStringLiteral("other.txt"),
               BuildRecordLine(DuePlan("高橋", "令和08年1月5日", "要介護３", "令和08年2月28日",
                                       {{2, "2週間"}})) +
                   "\r\n");
    QTemporaryDir summaries;
    auto listed = [&](bool withSummaries) {
        history::SetSummaryFolder(withSummaries ? summaries.path().toStdString() : std::string());
        openThroughMenu();
        shown();
        return AllCells(grid());
    };
    const QStringList without = listed(false);
    ASSERT_GE(without.size(), 5);
    EXPECT_EQ(listed(true), without); // the summaries are made
    history::ResetCounts();
    EXPECT_EQ(listed(true), without); // and used: no file read again
    EXPECT_EQ(history::Counts().wholeReads + history::Counts().partReads, 0);
    AppendRecordLine(
        planPath_.toStdString(),
        BuildRecordLine(DuePlan("伊藤", "令和08年2月2日", "要介護１", "令和08年3月1日")));
    const QStringList grown = listed(false);
    EXPECT_NE(grown, without);
    history::ResetCounts();
    EXPECT_EQ(listed(true), grown);
    EXPECT_EQ(history::Counts().wholeReads, 0); // only what was added
    EXPECT_GE(history::Counts().partReads, 1);
    history::ForgetInMemory(); // a new start
    EXPECT_EQ(listed(true), grown);
    history::SetSummaryFolder({});
}

// Another PC renews a certification in the client master while the plan
// files stay as they were: the next opening shows the new date, also when
// the master was written in place keeping its size and modification time.
TEST_F(DueListTest, AClientMasterChangedByAnotherPcIsSeenAtTheNextOpening) {
    rememberPlanFile();
    QTemporaryDir summaries;
    history::SetSummaryFolder(summaries.path().toStdString());
    WriteBytes(QStringLiteral("Riyou.txt"), S("9,田中,1940/01/02,住所,初回,認定済,2025/06/01,2025/"
                                              "06/01,2026/02/20,要介護４,その他\r\n"));
    // Written long enough ago that the master's stamp alone is trusted.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    Windows().dueList.make()->SetToday(QDate(2026, 2, 1));
    auto listed = [&] {
        openThroughMenu();
        shown();
        return AllCells(grid());
    };
    const QStringList before = listed();
    EXPECT_TRUE(before.join(QLatin1Char('\n')).contains(U("令和8年2月20日")));
    EXPECT_EQ(listed(), before);
    {
        const std::filesystem::path master = "Riyou.txt";
        const auto mtime = std::filesystem::last_write_time(master);
        std::fstream f(master, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        f.seekp(static_cast<std::streamoff>(bytes.find("2026/02/20")));
        f.write("2026/03/20", 10);
        f.close();
        std::filesystem::last_write_time(master, mtime);
    }
    const QStringList after = listed();
    EXPECT_TRUE(after.join(QLatin1Char('\n')).contains(U("令和8年3月20日")));
    EXPECT_FALSE(after.join(QLatin1Char('\n')).contains(U("令和8年2月20日")));
    history::SetSummaryFolder({});
}

// The start reads ahead the listing of the plan file last used: ﾃﾞｰﾀ読込
// then opens without reading the plan file or its summary again, with the
// same rows; a plan another PC saved since is listed as well.
TEST_F(DueListTest, TheStartReadsAheadTheListingOfTheLastPlanFile) {
    rememberPlanFile();
    QTemporaryDir summaries;
    history::SetSummaryFolder(summaries.path().toStdString());
    auto rows = [this] {
        LoadPlanDialog* d = Windows().loadDialog.make();
        d->show();
        shown();
        QListView* list = FindControl<QListView>(d, QStringLiteral("ListBox1"));
        QStringList out;
        for (int r = 0; list && r < RowCount(list); ++r)
            out << TextAt(list, r, 0);
        d->hide();
        return out;
    };
    const QStringList first = rows(); // the summary is made
    ASSERT_GE(first.size(), 3);
    history::ForgetInMemory(); // a new start
    CloseWindows();
    OpenWindows();
    Windows().main->FinishDueReminder();
    history::ResetCounts();
    EXPECT_EQ(rows(), first);
    EXPECT_EQ(history::Counts().bytes, 0u) << "listed from what the start read ahead";
    AppendRecordLine(
        planPath_.toStdString(),
        BuildRecordLine(DuePlan("伊藤", "令和08年2月2日", "要介護１", "令和08年3月1日")));
    const QStringList grown = rows();
    EXPECT_EQ(grown.size(), first.size() + 1);
    history::SetSummaryFolder({});
    EXPECT_EQ(rows(), grown); // as read without summaries
}

// The start-up line is read on a thread of its own: the window paints and
// answers before it is there, and closing meanwhile waits for the reading
// and drops its line.
TEST_F(DueListTest, TheWindowPaintsBeforeTheStartUpLineAndMayCloseMeanwhile) {
    rememberPlanFile(); // past certifications: there is a line to show
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    MainWindow::beforeDueReading = [opened] { opened.wait(); };
    CloseWindows();
    OpenWindows();
    ExposeCounter paints;
    Windows().main->installEventFilter(&paints);
    Windows().main->show();
    for (int i = 0; i < 5 && paints.paints == 0; ++i)
        QTest::qWait(10);
    EXPECT_GT(paints.paints, 0);
    QLabel* line = FindControl<QLabel>(Windows().main, QStringLiteral("LabelDue"));
    EXPECT_TRUE(line->isHidden()); // not read yet
    openThroughMenu();             // the menus work meanwhile
    EXPECT_GT(RowCount(grid()), 0);
    Windows().dueList.make()->hide();
    gate.set_value();
    EXPECT_FALSE(StartUpLine()->isHidden());
    EXPECT_TRUE(StartUpLine()->text().startsWith(U("期限切れ ")));

    // Closed while the reading is held.
    std::promise<void> gate2;
    std::shared_future<void> opened2 = gate2.get_future().share();
    std::atomic<bool> reading{false};
    MainWindow::beforeDueReading = [opened2, &reading] {
        reading = true;
        opened2.wait();
    };
    CloseWindows();
    OpenWindows();
    while (!reading)
        std::this_thread::yield();
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate2.set_value();
    });
    CloseWindows(); // waits for the reading; its line goes nowhere
    release.join();
    QCoreApplication::processEvents();
    MainWindow::beforeDueReading = nullptr;
    OpenWindows();
}

// A batch that a killed import cut off is taken back by the start (its
// start-up line reads the file) and never listed by 期限一覧; while another
// program holds the file, the file stays as it is and the lists still leave
// the batch out.
TEST_F(DueListTest, ACutBatchIsTakenBackAtTheStartAndNeverListed) {
    const std::string before =
        BuildRecordLine(DuePlan("山田", "令和08年1月15日", "要介護２", "令和08年3月31日")) + "\r\n";
    const std::string batch =
        BuildRecordLine(DuePlan("佐藤", "令和08年1月1日", "要介護１", "令和08年1月10日")) + "\r\n" +
        BuildRecordLine(DuePlan("鈴木", "令和08年1月1日", "要介護１", "令和08年1月10日")) + "\r\n";
    const std::string left = before + batch.substr(0, batch.size() - 50);
    WriteBytes(QStringLiteral("plan.csv"), left);
    WriteBytes(QStringLiteral("plan.csv.appending"),
               "homeplan-batch " + std::to_string(before.size()) + " " +
                   std::to_string(before.size() + batch.size()) + "\r\n");
    rememberPlanFile();
#ifndef _WIN32
    {
        const int other = platform::OpenForAppend(PathBytes(planPath_));
        ASSERT_TRUE(platform::LockExclusive(other));
        CloseWindows();
        OpenWindows();
        EXPECT_FALSE(StartUpLine()->isHidden());
        openThroughMenu();
        EXPECT_EQ(names(), QStringList({U("山田")}));
        EXPECT_EQ(ReadBytes(QStringLiteral("plan.csv")), left);
        platform::CloseFd(other);
    }
#endif
    CloseWindows();
    OpenWindows();
    EXPECT_FALSE(StartUpLine()->isHidden());
    EXPECT_EQ(ReadBytes(QStringLiteral("plan.csv")), before);
    EXPECT_FALSE(QFile::exists(QStringLiteral("plan.csv.appending")));
    openThroughMenu();
    EXPECT_EQ(names(), QStringList({U("山田")}));
    EXPECT_EQ(shown(), QStringList());
}
