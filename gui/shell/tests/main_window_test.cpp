#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "gui/masters/AuthorMasterWindow.h"
#include "gui/masters/ClientMasterWindow.h"
#include "gui/sheets/PlanSave.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/shell/DeadlineListWindow.h"
#include "gui/shell/LoadPlanDialog.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/SettingsWindow.h"
#include "gui/shell/Start.h"
#include "gui/shell/VersionBox.h"
#include "gui/shell/WorkingFolder.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"
#include "tests/SheetInput.h"
#include "tests/TestUtil.h"
#include "tests/TestWindows.h"
#include "tests/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <gtest/gtest.h>

#include "tests/QStringPrinter.h"

#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace homeplan;
using homeplan::test::ClickEndsProgram;
using homeplan::test::EndsProgram;
using homeplan::test::ReadBytes;
using homeplan::test::ScopedWorkDir;
using homeplan::test::WriteBytes;

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings() = {};
        InHand().clearChanges();
        msg::History().clear();
    }
    void TearDown() override { CloseWindows(); }
    ScopedWorkDir work;
};

TEST_F(MainWindowTest, CreatesEveryWindowOnceWithItsCaption) {
    OpenWindows();
    struct W {
        QWidget* w;
        const char* name;
        const char* caption;
    } windows[] = {
        {Windows().main, "F_Main", "居宅介護サービス計画書メイン"},
        {Windows().sheet1.make(), "F_Keikaku1", "居宅サービス計画書（１）"},
        {Windows().authorMaster.make(), "FrmJisya", "自社情報（作成者マスター）"},
        {Windows().loadDialog.make(), "F_ReadDT", "読込データー指定"},
        {Windows().versionBox.make(), "F_Version", "version 情報"},
        {Windows().settings.make(), "F_Conf", "環境設定"},
    };
    for (const auto& w : windows) {
        ASSERT_NE(w.w, nullptr) << w.name;
        EXPECT_EQ(w.w->objectName(), QString::fromLatin1(w.name));
        EXPECT_EQ(w.w->windowTitle(), U(w.caption)) << w.name;
        EXPECT_FALSE(w.w->isVisible()) << w.name;
    }
    EXPECT_NE(Windows().weekly.make(), nullptr);
}

// The start makes the main window only; a window not shown at the start is
// made when the user first opens it, under its name. Reaching one plan
// editor makes all three, and what they show then is the plan at the start:
// the exit question finds nothing lost.
TEST_F(MainWindowTest, WindowsNotShownAtTheStartAreMadeWhenFirstOpened) {
    OpenWindows();
    EXPECT_EQ(Windows().sheet1.made(), nullptr);
    EXPECT_EQ(Windows().sheet2.made(), nullptr);
    EXPECT_EQ(Windows().weekly.made(), nullptr);
    InHand().markChanged(Sheet::Two); // a change and its undoing, before the editors exist
    QWidget* sheet2 = Windows().sheet2.make();
    ASSERT_NE(sheet2, nullptr);
    EXPECT_EQ(sheet2->objectName(), QStringLiteral("F_Keikaku2"));
    EXPECT_FALSE(sheet2->isVisible());
    ASSERT_NE(Windows().sheet1.made(), nullptr);
    ASSERT_NE(Windows().weekly.made(), nullptr);
    EXPECT_EQ(Windows().sheet1.made()->objectName(), QStringLiteral("F_Keikaku1"));
    EXPECT_EQ(Windows().weekly.made()->objectName(), QStringLiteral("F_Keikaku3"));
    EXPECT_TRUE(InHand().changed(Sheet::Two));
    for (Sheet s : {Sheet::One, Sheet::Three})
        InHand().markChanged(s);
    EXPECT_EQ(UnsavedSheets(InHand()), QStringList());

    EXPECT_EQ(Windows().clientMaster.made(), nullptr);
    EXPECT_EQ(Windows().authorMaster.made(), nullptr);
    EXPECT_EQ(Windows().serviceMaster.made(), nullptr);
    EXPECT_EQ(Windows().phraseMaster.made(), nullptr);
    EXPECT_EQ(Windows().loadDialog.made(), nullptr);
    EXPECT_EQ(Windows().dueList.made(), nullptr);
    EXPECT_EQ(Windows().settings.made(), nullptr);
    EXPECT_EQ(Windows().versionBox.made(), nullptr);

    auto* clients = Windows().main->findChild<QAction*>(QStringLiteral("N8")); // 利用者情報
    ASSERT_NE(clients, nullptr);
    clients->trigger();
    QWidget* made = Windows().clientMaster.made();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->objectName(), QStringLiteral("F_RiyoM"));
    EXPECT_TRUE(made->isVisible());
    clients->trigger(); // the same window again
    EXPECT_EQ(Windows().clientMaster.made(), made);
}

// Every window the menu and the sheet buttons open is made once: opened a
// second time it is the same window, and no other window appears. When the
// owner goes, every window goes with it.
TEST_F(MainWindowTest, EachWindowIsMadeOnceAndGoesWithTheOwner) {
    OpenWindows();
    const auto topLevel = [] {
        QList<QWidget*> all = QApplication::topLevelWidgets();
        std::sort(all.begin(), all.end());
        return all;
    };
    // A modal window opened by the action is closed as soon as it shows.
    const auto openAndClose = [](const std::function<void()>& open) {
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        open();
        QApplication::processEvents();
    };
    std::vector<std::pair<const char*, std::function<void()>>> openers;
    for (const char* action : {"N2", "N7", "N8", "N9", "NJigyosyo", "N13", "N12", "N11", "N10",
                               "NRenkei", "NTorikomi", "NKaigi", "NKeika"})
        openers.emplace_back(action, [action] {
            Windows().main->findChild<QAction*>(QString::fromLatin1(action))->trigger();
        });
    for (Sheet s : {Sheet::One, Sheet::Two, Sheet::Three})
        openers.emplace_back("sheet button", [s] { Windows().main->sheetButton(s)->click(); });
    for (const auto& [name, open] : openers) {
        SCOPED_TRACE(name);
        openAndClose(open);
        const QList<QWidget*> once = topLevel();
        openAndClose(open);
        EXPECT_EQ(topLevel(), once) << "opened again, a window was made again";
    }
    msg::History().clear();
    CloseWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList left;
    for (QWidget* w : QApplication::topLevelWidgets())
        left << w->objectName();
    EXPECT_EQ(left, QStringList());
}

TEST_F(MainWindowTest, ButtonsAndMenuAsDesigned) {
    OpenWindows();
    struct B {
        const char* name;
        const char* caption;
        QRect geometry;
    } buttons[] = {
        {"BtnKeikaku1", "居宅サービス計画書（１）", {56, 64, 241, 25}},
        {"BtnKeikaku2", "居宅サービス計画書（２）", {56, 104, 241, 25}},
        {"BtnKeikaku3", "週間サービス計画書", {56, 144, 241, 25}},
        {"BtnOwari", "処理終了", {56, 184, 241, 25}},
    };
    for (const auto& b : buttons) {
        auto* btn = FindControl<QPushButton>(Windows().main, QString::fromLatin1(b.name));
        ASSERT_NE(btn, nullptr) << b.name;
        EXPECT_EQ(btn->text(), U(b.caption));
        EXPECT_EQ(btn->geometry(), b.geometry);
    }
    struct M {
        const char* name;
        const char* caption;
    } items[] = {{"N1", "ﾃﾞｰﾀ保存"},     {"N2", "ﾃﾞｰﾀ読込"},     {"N4", "計画書（１）"},
                 {"N5", "計画書（２）"}, {"N6", "計画書（３）"}, {"N7", "自社情報"},
                 {"N8", "利用者情報"},   {"N9", "サービス内容"}, {"N11", "環境設定"},
                 {"N10", "ｳﾞｧｰｼﾞｮﾝ"}};
    for (const auto& m : items) {
        auto* a = Windows().main->findChild<QAction*>(QString::fromLatin1(m.name));
        ASSERT_NE(a, nullptr) << m.name;
        EXPECT_EQ(a->text(), U(m.caption));
    }
    QStringList tops;
    for (QAction* a : Windows().main->menuBar()->actions())
        tops << a->text();
    EXPECT_EQ(tops, (QStringList{U("ﾌｧｲﾙ"), U("印刷"), U("管理"), U("記録"), U("ヘルプ")}));
}

// The title-bar close box ends the program as "処理終了" does, with the
// same question about changes; いいえ keeps it running.
TEST_F(MainWindowTest, CloseBoxActsAsTheExitButton) {
    OpenWindows();
    Windows().main->show();
    EXPECT_TRUE(Windows().main->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    SetControlText(FindControl(Windows().sheet1.make(), QStringLiteral("ComboBox1")), U("山田"));
    InHand().markChanged(Sheet::One);
    msg::History().clear();
    msg::QueueAnswer(false);
    EXPECT_FALSE(EndsProgram([] { Windows().main->close(); }));
    EXPECT_TRUE(Windows().main->isVisible());
    ASSERT_EQ(msg::History().size(), 1);
    EXPECT_TRUE(msg::LastText().contains(U("計画書（１）の変更"))) << msg::LastText().toStdString();

    QFile::remove(QStringLiteral("Conf.txt"));
    msg::QueueAnswer(true);
    EXPECT_TRUE(EndsProgram([] { Windows().main->close(); }));
    EXPECT_FALSE(ReadBytes(QStringLiteral("Conf.txt")).empty()) << "the settings were written";
}

// Every question that may lose work takes いいえ on Enter and on Escape.
TEST_F(MainWindowTest, QuestionsDefaultToNo) {
    std::unique_ptr<QMessageBox> box(msg::MakeQuestionBox(nullptr, U("終了しますか？")));
    ASSERT_NE(box->button(QMessageBox::No), nullptr);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
    EXPECT_EQ(box->button(QMessageBox::No)->text(), U("いいえ"));
}

TEST_F(MainWindowTest, ReadsConfAtStartAndWritesItAtExit) {
    WriteBytes(QStringLiteral("Conf.txt"),
               "255\r\n0\r\n0\r\n0\r\n10\r\n20\r\n30\r\n40\r\n50\r\n60\r\n");
    OpenWindows();
    EXPECT_EQ(Settings().InputFillColor, 255);
    EXPECT_EQ(Settings().WeeklyLeft, 60);
    EXPECT_TRUE(msg::History().isEmpty());
    Settings().Sheet1Top = 99;
    auto* exitButton = FindControl<QPushButton>(Windows().main, QStringLiteral("BtnOwari"));
    ASSERT_NE(exitButton, nullptr);
    EXPECT_TRUE(ClickEndsProgram(exitButton));
    EXPECT_EQ(ReadBytes(QStringLiteral("Conf.txt")),
              "255\r\n10789024\r\n0\r\n0\r\n99\r\n20\r\n30\r\n40\r\n50\r\n60\r\n");
}

TEST_F(MainWindowTest, FirstRunWithoutConfShowsNoErrorAndWritesDefaults) {
    OpenWindows();
    EXPECT_TRUE(msg::History().isEmpty());
    // The first run already has the colours the exit writes: a clicked
    // weekly cell is yellow with black text, not black on black.
    EXPECT_EQ(Settings().InputFillColor, 65535);
    EXPECT_EQ(Settings().PrintFillColor, 10789024);
    Windows().weekly.make()->show();
    QTest::mouseClick(Windows().weekly.make()->Cell(0), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Windows().weekly.make()->Cell(0)->grab().toImage().pixelColor(2, 2),
              QColor(255, 255, 0));
    EXPECT_EQ(Windows().weekly.make()->CellState(0).FontColor, 0);
    Windows().weekly.make()->hide();
    InHand().clearChanges();
    auto* exitButton = FindControl<QPushButton>(Windows().main, QStringLiteral("BtnOwari"));
    ASSERT_NE(exitButton, nullptr);
    EXPECT_TRUE(ClickEndsProgram(exitButton));
    EXPECT_EQ(ReadBytes(QStringLiteral("Conf.txt")),
              "65535\r\n10789024\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
}

TEST_F(MainWindowTest, BadConfIsReportedAndStartUpGoesOn) {
    WriteBytes(QStringLiteral("Conf.txt"), "1\r\nxyz\r\n");
    OpenWindows();
    ASSERT_EQ(msg::History().size(), 1);
    EXPECT_EQ(msg::History()[0].kind, msg::Kind::Error);
    EXPECT_TRUE(msg::History()[0].text.contains(QStringLiteral("xyz")));
    EXPECT_EQ(Settings().InputFillColor, 1);
    EXPECT_NE(Windows().sheet1.make(), nullptr);
}

// When "Conf.txt" cannot be written the exit says so and offers to end
// without the settings.
TEST_F(MainWindowTest, ExitThatCannotWriteAsksToEndWithoutTheSettings) {
    WriteBytes(QStringLiteral("Conf.txt"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
    OpenWindows();
    // Replace the file by a folder: the rename over it fails.
    QFile::remove(QStringLiteral("Conf.txt"));
    QDir().mkpath(QStringLiteral("Conf.txt/x"));
    for (bool answer : {false, true}) {
        msg::History().clear();
        msg::QueueAnswer(answer);
        Windows().main->endButton()->click();
        ASSERT_EQ(msg::History().size(), 2);
        EXPECT_EQ(msg::History()[0].kind, msg::Kind::Error);
        EXPECT_EQ(msg::History()[1].kind, msg::Kind::Question);
        EXPECT_EQ(msg::History()[1].text, U("設定を保存せずに終了しますか？"));
        // はい ends: the main window then accepts its close.
        EXPECT_EQ(Windows().main->close(), answer);
    }
    EXPECT_TRUE(QFileInfo(QStringLiteral("Conf.txt/x")).isDir());
}

// The exit asks only about real changes and names each thing that would be
// lost; いいえ keeps the program running.
TEST_F(MainWindowTest, ExitNamesWhatWouldBeLost) {
    OpenWindows();
    auto* exitButton = FindControl<QPushButton>(Windows().main, QStringLiteral("BtnOwari"));
    ASSERT_NE(exitButton, nullptr);
    auto exitAsks = [exitButton] { // a question is answered いいえ
        msg::History().clear();
        const bool ended = ClickEndsProgram(exitButton);
        return ended ? QString() : msg::LastText();
    };
    // A change mark without a changed text asks nothing.
    InHand().markChanged(Sheet::One);
    EXPECT_EQ(exitAsks(), QString());
    EXPECT_TRUE(msg::History().isEmpty());

    auto* memo = FindControl<QWidget>(Windows().sheet2.make(), QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    QTest::keyClicks(memo, QStringLiteral("a"));
    QString asked = exitAsks();
    EXPECT_TRUE(asked.contains(U("計画書（２）の変更"))) << asked.toStdString();
    EXPECT_FALSE(asked.contains(U("計画書（１）")));
    EXPECT_TRUE(asked.endsWith(U("終了しますか？")));

    // A client added but not written.
    auto* number = FindControl<QLineEdit>(Windows().clientMaster.make(), QStringLiteral("Edit1"));
    ASSERT_NE(number, nullptr);
    number->setText(QStringLiteral("0000000001"));
    FindControl<QPushButton>(Windows().clientMaster.make(), QStringLiteral("Btn_ADD"))->click();
    asked = exitAsks();
    EXPECT_TRUE(asked.contains(U("計画書（２）の変更")));
    EXPECT_TRUE(asked.contains(U("利用者マスターの未書込の変更"))) << asked.toStdString();

    // After saving the plan only the master list is left.
    SetControlText(FindControl(Windows().sheet1.make(), QStringLiteral("ComboBox1")), U("山田"));
    test::SetSheetText(Windows().sheet1.make(), QStringLiteral("Label16"), U("令和08年1月5日"));
    msg::QueueFileName(work.file(QStringLiteral("plan.csv")));
    Windows().main->findChild<QAction*>(QStringLiteral("N1"))->trigger();
    ASSERT_TRUE(QFile::exists(work.file(QStringLiteral("plan.csv"))));
    asked = exitAsks();
    EXPECT_FALSE(asked.contains(U("計画書")));
    EXPECT_TRUE(asked.contains(U("利用者マスターの未書込の変更")));

    // Written: nothing to ask.
    FindControl<QPushButton>(Windows().clientMaster.make(), QStringLiteral("Btn_Write"))->click();
    EXPECT_EQ(exitAsks(), QString());
    EXPECT_TRUE(QFile::exists(QStringLiteral("Conf.txt")));
}

TEST_F(MainWindowTest, ColourDialogOpensOnTheSwatchColour) {
    OpenWindows();
    // The weekly sheet's colours and the working folder: no empty pages.
    ASSERT_EQ(Windows().settings.make()->PageControl1->count(), 2);
    EXPECT_EQ(Windows().settings.make()->PageControl1->tabText(0), U("週間計画"));
    EXPECT_EQ(Windows().settings.make()->PageControl1->tabText(1), U("作業フォルダ"));
    OutlineShape* swatch[4] = {};
    for (int i = 0; i < 4; ++i) {
        swatch[i] = FindControl<OutlineShape>(Windows().settings.make(),
                                              QStringLiteral("Shape%1").arg(i + 1));
        ASSERT_NE(swatch[i], nullptr) << i;
    }
    // Showing the window shows the settings as they are now.
    Settings().InputFillColor = 65535;
    Windows().settings.make()->show();
    EXPECT_EQ(swatch[0]->fill(), QColor(255, 255, 0));
    EXPECT_EQ(swatch[3]->fill(), QColor(0, 0, 0)); // 0 shows black

    msg::QueueColor(QColor(255, 0, 0));
    QTest::mouseClick(swatch[0], Qt::LeftButton);
    EXPECT_EQ(msg::LastColorOffered(), QColor(255, 255, 0)) << "opens on the current colour";
    EXPECT_EQ(Settings().InputFillColor, 255);
    // a cancel after a confirmation changes nothing
    msg::QueueColor(std::nullopt);
    QTest::mouseClick(swatch[1], Qt::LeftButton);
    EXPECT_EQ(msg::LastColorOffered(), FromStoredColor(10789024));
    EXPECT_EQ(Settings().PrintFillColor, 10789024); // as the first run set it
    // the right button does nothing (and takes no queued answer)
    msg::QueueColor(QColor(0, 0, 255));
    QTest::mouseClick(swatch[2], Qt::RightButton);
    EXPECT_EQ(Settings().InputTextColor, 0);
    QTest::mouseClick(swatch[2], Qt::LeftButton);
    EXPECT_EQ(Settings().InputTextColor, 16711680);
    EXPECT_EQ(swatch[2]->fill(), QColor(0, 0, 255));
    Windows().settings.make()->hide();
}

// 環境設定 → 作業フォルダ → 変更…: the chosen folder is made, gets the
// sample masters and plan without losing a file of the user's, and is where
// the next start goes.
TEST_F(MainWindowTest, WorkingFolderChosenInSettingsIsFilledAndUsedAtTheNextStart) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, work.file("user-settings"));
    const QString demo = QString::fromLocal8Bit(qgetenv("HOMEPLAN_SOURCE_DIR")) + "/demo";
    ASSERT_TRUE(QFileInfo::exists(demo + "/SamplePlan.txt")) << demo.toStdString();
    // An office folder that already holds its own client master.
    const QString chosen = work.file(U("共有フォルダ/居宅介護支援"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    WriteBytes(chosen + "/Riyou.txt", "own\r\n");
    EXPECT_EQ(PrepareWorkingFolder(chosen, demo), QString());
    EXPECT_EQ(ReadBytes(chosen + "/Riyou.txt"), "own\r\n");
    for (const QString& f : QDir(demo).entryList(QDir::Files))
        EXPECT_TRUE(QFileInfo::exists(chosen + "/" + f)) << f.toStdString();

    OpenWindows();
    auto* button =
        FindControl<QPushButton>(Windows().settings.make(), QStringLiteral("ButtonFolder"));
    ASSERT_NE(button, nullptr);
    Windows().settings.make()->show();
    // A folder that cannot be made (a file is in the way): said, not kept.
    WriteBytes(work.file("file"), "x");
    msg::QueueFileName(work.file("file/sub"));
    button->click();
    EXPECT_TRUE(msg::LastText().contains(U("作れません"))) << msg::LastText().toStdString();
    EXPECT_EQ(ChosenWorkingFolder(), QString());

    const QString fresh = work.file(U("ドキュメント/homeplan"));
    msg::QueueFileName(fresh);
    button->click();
    EXPECT_EQ(ChosenWorkingFolder(), fresh);
    EXPECT_TRUE(QFileInfo(fresh).isDir());
    EXPECT_EQ(FindControl<QLabel>(Windows().settings.make(), QStringLiteral("LabelFolder"))->text(),
              QDir::toNativeSeparators(fresh));
    EXPECT_TRUE(msg::LastText().contains(U("次回の起動から"))) << msg::LastText().toStdString();
    Windows().settings.make()->hide();

    // The next start enters it.
    EXPECT_EQ(StartingWorkingFolder(), fresh);
    EXPECT_EQ(EnterWorkingFolder(), QString());
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(),
              QFileInfo(fresh).canonicalFilePath());
}

// ﾍﾙﾌﾟ → ｳﾞｧｰｼﾞｮﾝ: the heading keeps its margin from both edges of the box.
TEST_F(MainWindowTest, VersionBoxTextsKeepTheirMargins) {
    OpenWindows();
    EXPECT_EQ(Windows().versionBox.make()->Label1->text(), U("居宅介護サービス計画 homeplan"));
    EXPECT_EQ(Windows().versionBox.make()->Label3->text(), U("version 0.1.0"));
    EXPECT_EQ(Windows().versionBox.make()->Label1->textFormat(), Qt::PlainText);
    QStringList tooClose;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<VersionBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown = true;
        for (QLabel* l : {box->Label1, box->Label3}) {
            const int ink = QFontMetrics(l->font()).horizontalAdvance(l->text());
            if (l->x() < VersionBox::kMargin || l->x() + ink > box->width() - VersionBox::kMargin)
                tooClose << l->text();
        }
        box->reject();
    });
    Windows().main->findChild<QAction*>(QStringLiteral("N10"))->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(tooClose, QStringList());
}

// Qt's own menus and dialogs speak Japanese, and a question always answers
// with はい／いいえ.
TEST_F(MainWindowTest, QtTextsAndQuestionButtonsAreJapanese) {
    ASSERT_TRUE(SetUpApplication()) << "Qt's Japanese translation (qtbase_ja.qm) is not installed";
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    const QString undo = menu->actions().first()->text();
    EXPECT_TRUE(undo.startsWith(U("元に戻す"))) << undo.toStdString();

    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        box->button(QMessageBox::No)->click();
    });
    msg::SetTestMode(false);
    const bool yes = msg::YesNo(nullptr, U("終了しますか？"));
    msg::SetTestMode(true);
    EXPECT_FALSE(yes);
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{U("いいえ"), U("はい")}));
}

// Qt's file dialogs list the sizes and dates of the files in Japanese and
// whole, also where the system is set to English (this test runs under
// LC_ALL=C): the
// open dialog of ﾃﾞｰﾀ読込 → ファイル選択 and the folder dialog of
// 期限一覧 → フォルダ追加.
TEST_F(MainWindowTest, FileDialogsListSizesAndDatesInJapanese) {
    ASSERT_TRUE(SetUpApplication()) << "Qt's Japanese translation (qtbase_ja.qm) is not installed";
    OpenWindows();
    WriteBytes(QStringLiteral("plan.csv"), "0123456789");
    QDir().mkdir(QStringLiteral("sub"));
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    auto modified = [&](const char* name) {
        return japanese.toString(QFileInfo(QString::fromLatin1(name)).lastModified(),
                                 QLocale::ShortFormat);
    };
    auto click = [](QWidget* window, const char* button) {
        window->show();
        auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    };
    struct Case {
        const char* dialog;
        std::function<void()> open;
        const char* entry;
        int column; // 1 size, 3 date modified
        QString expected;
    };
    const Case cases[] = {
        {"ファイル選択", [&] { click(Windows().loadDialog.make(), "Button1"); }, "plan.csv", 1,
         U("10 バイト")},
        {"ファイル選択", [&] { click(Windows().loadDialog.make(), "Button1"); }, "plan.csv", 3,
         modified("plan.csv")},
        {"フォルダ追加",
         [&] {
             Windows().main->findChild<QAction*>(QStringLiteral("N12"))->trigger();
             click(Windows().dueList.make(), "BtnFolder");
         },
         "sub", 3, modified("sub")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.entry);
        QString cell;
        bool shown = false, whole = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            shown = true;
            auto* tree = d->findChild<QTreeView*>();
            QAbstractItemModel* m = tree ? tree->model() : nullptr;
            QModelIndex row;
            // The list is read in the background.
            const bool listed = m && QTest::qWaitFor([&] {
                                    for (int r = 0; r < m->rowCount(tree->rootIndex()); ++r)
                                        if (m->index(r, 0, tree->rootIndex()).data().toString() ==
                                            QString::fromLatin1(c.entry))
                                            row = m->index(r, 0, tree->rootIndex());
                                    return row.isValid();
                                });
            if (listed) cell = row.siblingAtColumn(c.column).data().toString();
            // Shown whole, not cut to "2027/0…".
            auto* view = static_cast<QAbstractItemView*>(tree);
            whole = listed && QTest::qWaitFor(
                                  [&] {
                                      return tree->header()->sectionSize(c.column) >=
                                             view->sizeHintForColumn(c.column);
                                  },
                                  500);
            d->reject();
        });
        msg::SetTestMode(false);
        c.open();
        msg::SetTestMode(true);
        EXPECT_TRUE(shown);
        EXPECT_EQ(cell, c.expected);
        EXPECT_TRUE(whole);
    }
}

// No application display name: the window system would append it to every
// caption (" — 居宅介護サービス計画書"), cutting short ones like "期間入力".
TEST_F(MainWindowTest, CaptionsCarryNoApplicationSuffix) {
    SetUpApplication();
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    QCoreApplication::setApplicationName(name);
}

// "Conf.txt" and the master files as FIFOs (or links to a device): start-up,
// the master lists and sheet (1) go on at once, with each file named in the
// message: the settings at the start, a master list when it is first opened.
TEST_F(MainWindowTest, SpecialFilesInPlaceOfConfAndMastersDoNotBlock) {
    ASSERT_EQ(::mkfifo("Conf.txt", 0600), 0);
    ASSERT_EQ(::mkfifo("Riyou.txt", 0600), 0);
    QFile::link(QStringLiteral("/dev/zero"), QStringLiteral("Jisya.txt"));
    OpenWindows();
    ASSERT_EQ(msg::History().size(), 1);
    for (const char* item : {"N7", "N8"}) // 自社情報, 利用者情報
        Windows().main->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    // Each file named once, with the reason.
    ASSERT_EQ(msg::History().size(), 3);
    const char* names[] = {"Conf.txt", "Jisya.txt", "Riyou.txt"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(msg::History()[i].text.contains(QString::fromLatin1(names[i])));
        EXPECT_TRUE(msg::History()[i].text.contains(U("通常のファイルではありません")))
            << msg::History()[i].text.toStdString();
    }
    Windows().sheet1.make()->show();
    auto* clients = Windows().sheet1.make()->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    ASSERT_NE(clients, nullptr);
    EXPECT_EQ(clients->count(), 0);
    clients->setEditText(U("山田")); // looks the name up in "Riyou.txt"
    Windows().sheet1.make()->hide();
}

// A bad word of a megabyte is quoted short, and named by its line.
TEST_F(MainWindowTest, AHugeBadWordInConfIsQuotedShort) {
    WriteBytes(QStringLiteral("Conf.txt"), "1\r\n\r\n" + std::string(1 << 20, 'w') + "\r\n");
    OpenWindows();
    ASSERT_EQ(msg::History().size(), 1);
    const QString text = msg::History()[0].text;
    EXPECT_TRUE(text.contains(U("3 行目"))) << text.toStdString();
    EXPECT_LT(text.size(), 200);
}

// A box with a short text is still wide enough for its whole title.
TEST_F(MainWindowTest, MessageBoxesAreWideEnoughForTheirTitle) {
    std::unique_ptr<QMessageBox> box(msg::MakeQuestionBox(nullptr, U("はい？")));
    box->show();
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    EXPECT_GE(box->width(), QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) + 100)
        << box->windowTitle().toStdString();
    box->hide();
}

// 自社情報 opens the window that says 自社情報 in its title, and the client
// master, the tallest window, fits a 1366×768 screen above a 40-pixel task
// bar where it first stands.
TEST_F(MainWindowTest, AuthorMasterTitleSaysItsMenuItemAndTheClientMasterFits) {
    OpenWindows();
    QAction* item = Windows().main->findChild<QAction*>(QStringLiteral("N7"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    QWidget* author = Windows().authorMaster.make();
    ASSERT_TRUE(author->isVisible());
    EXPECT_TRUE(author->windowTitle().startsWith(item->text()))
        << item->text().toStdString() << " / " << author->windowTitle().toStdString();
    author->hide();

    QWidget* client = Windows().clientMaster.make();
    constexpr int kFrameTop = 23, kFrameBottom = 4; // the designed frame
    EXPECT_LE(client->y() + kFrameTop + client->height() + kFrameBottom, 768 - 40);
    EXPECT_GE(client->y(), 0);
}

// Typed into 利用者情報 and neither added nor edited in: 処理終了 names it
// among what would be lost.
TEST_F(MainWindowTest, ExitNamesTypedInputOfAMasterThatWasNotAdded) {
    OpenWindows();
    Windows().main->findChild<QAction*>(QStringLiteral("N8"))->trigger(); // 利用者情報
    auto* name = FindControl<QLineEdit>(Windows().clientMaster.make(), QStringLiteral("Edit2"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Sato"));
    auto* exitButton = FindControl<QPushButton>(Windows().main, QStringLiteral("BtnOwari"));
    ASSERT_NE(exitButton, nullptr);
    msg::History().clear();
    EXPECT_FALSE(ClickEndsProgram(exitButton)) << "いいえ keeps the program running";
    EXPECT_TRUE(msg::LastText().contains(U("利用者マスターに入力して追加・編集していない内容")))
        << msg::LastText().toStdString();
}
