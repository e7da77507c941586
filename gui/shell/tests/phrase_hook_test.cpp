// The phrase library at the sheets' memos: the context menu and F2 open the
// picker of the memo's category, Enter or a double-click puts the phrase in
// at the cursor (asking first when it does not fit), and a selection can be
// kept as a phrase.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "gui/masters/PhraseMasterWindow.h"
#include "gui/sheets/PhraseHook.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/shell/MainWindow.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"
#include "tests/TestUtil.h"
#include "tests/TestWindows.h"
#include "tests/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace homeplan;
using homeplan::test::ReadBytes;
using homeplan::test::S;
using homeplan::test::WriteBytes;

namespace {

// The phrase file of the tests: 意向 and 援助方針 phrases, one weekly phrase
// of three lines, no 頻度 phrase.
const char* const kFile = "意向,本人：自宅で暮らし続けたい。\r\n"
                          "援助方針,関係者が連携して支援します。\r\n"
                          "意向,家族：ヘルパーの手を借りたい。\r\n"
                          "週単位以外,\"一行目\\二行目\\三行目\"\r\n";

class PhraseHookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        msg::History().clear();
        WriteBytes(QStringLiteral("Bunrei.txt"), S(kFile));
        OpenWindows();
    }
    void TearDown() override {
        CloseWindows();
        QFile::remove(QStringLiteral("Bunrei.txt"));
    }

    // A right click on the memo: the menu it pops up.
    static QMenu* RightClick(LimitedMemo* memo) {
        QWidget* vp = memo->viewport();
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(3, 3), vp->mapToGlobal(QPoint(3, 3)));
        QCoreApplication::sendEvent(vp, &e);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // Clicks a menu item as the user would.
    static void Choose(QMenu* menu, const char* actionName) {
        auto* action = menu->findChild<QAction*>(QString::fromLatin1(actionName));
        ASSERT_NE(action, nullptr) << actionName;
        ASSERT_TRUE(action->isEnabled()) << actionName;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
    static PhrasePicker* Picker(LimitedMemo* memo) {
        auto* p = memo->window()->findChild<PhrasePicker*>();
        return p && p->isVisible() ? p : nullptr;
    }
    static QStringList ShownRows(PhrasePicker* p) {
        QStringList out;
        for (int i = 0; i < p->ListBox1->count(); ++i)
            if (!p->ListBox1->isRowHidden(i)) out << p->ListBox1->item(i)->text();
        return out;
    }
    static void PutCursor(LimitedMemo* memo, int position) {
        QTextCursor c = memo->textCursor();
        c.setPosition(position);
        memo->setTextCursor(c);
    }
};

TEST_F(PhraseHookTest, ContextMenuInsertsAPhraseOfTheMemosCategoryAtTheCursor) {
    LimitedMemo* memo = Windows().sheet1.make()->Memo[1]; // 意向, five lines
    memo->setPlainText(U("前\n後"));
    InHand().clearChanges();
    PutCursor(memo, 1);

    QMenu* menu = RightClick(memo);
    ASSERT_NE(menu, nullptr);
    // The memo's own items (undo, cut, copy, paste ...) stay above ours.
    EXPECT_GT(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions().value(menu->actions().size() - 2)->objectName(),
              QStringLiteral("PhraseInsert"));
    Choose(menu, "PhraseInsert");
    PhrasePicker* picker = Picker(memo);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(ShownRows(picker), QStringList({U("本人：自宅で暮らし続けたい。"),
                                              U("家族：ヘルパーの手を借りたい。")}));

    // Typing filters, ignoring width and katakana/hiragana.
    picker->Edit1->setText(U("へるぱｰ"));
    EXPECT_EQ(ShownRows(picker), QStringList({U("家族：ヘルパーの手を借りたい。")}));
    EXPECT_EQ(picker->Memo1->toPlainText(), U("家族：ヘルパーの手を借りたい。"));
    EXPECT_TRUE(picker->Label1->text().contains(U("残り 3 行")))
        << picker->Label1->text().toStdString();

    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), U("前家族：ヘルパーの手を借りたい。\n後"));
    EXPECT_EQ(memo->textCursor().position(), 16) << "the cursor follows the phrase";
    EXPECT_EQ(Picker(memo), nullptr);
    EXPECT_TRUE(InHand().modified());
    EXPECT_TRUE(msg::History().isEmpty());
}

TEST_F(PhraseHookTest, PhraseLongerThanTheLinesLeftIsInsertedOnlyWhenConfirmed) {
    LimitedMemo* memo = Windows().weekly.make()->Memo1; // 週単位以外, two lines
    memo->setPlainText(U("既存"));
    PutCursor(memo, 2);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_F2);
    PhrasePicker* picker = Picker(memo);
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(ShownRows(picker), QStringList({U("一行目↵二行目↵三行目")}));
    EXPECT_EQ(picker->Memo1->toPlainText(), U("一行目\n二行目\n三行目"));
    const QString warning = picker->Label1->text();
    EXPECT_TRUE(warning.contains(U("入りきりません")) && warning.contains(U("残りは 1 行")))
        << warning.toStdString();

    // No: nothing changes and the picker stays.
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    ASSERT_EQ(msg::History().size(), 1);
    EXPECT_EQ(msg::History().back().kind, msg::Kind::Question);
    EXPECT_EQ(memo->toPlainText(), U("既存"));
    EXPECT_EQ(Picker(memo), picker);

    // Yes (a double-click this time): the memo keeps what fits.
    msg::QueueAnswer(true);
    QListWidget* list = picker->ListBox1;
    ASSERT_GT(list->count(), 3);
    test::DoubleClickEntry(list, list->model()->index(3, 0)); // the weekly phrase
    EXPECT_EQ(msg::History().size(), 2);
    EXPECT_EQ(memo->displayedLineCount(), 2);
    EXPECT_TRUE(memo->toPlainText().startsWith(U("既存一行目\n二行目")))
        << memo->toPlainText().toStdString();
    EXPECT_FALSE(memo->toPlainText().contains(U("三行目")));
}

TEST_F(PhraseHookTest, CategoryWithoutPhrasesAndTheSwitchToAll) {
    LimitedMemo* memo = FindControl<LimitedMemo>(Windows().sheet2.make(),
                                                 QStringLiteral("Memo25")); // 頻度, first row
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_F2);
    PhrasePicker* picker = Picker(memo);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(ShownRows(picker).isEmpty());
    EXPECT_FALSE(picker->BtnInsert->isEnabled());
    EXPECT_FALSE(picker->Label1->text().isEmpty());
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_TRUE(memo->toPlainText().isEmpty());

    // Every phrase, each naming its category.
    picker->CheckBox1->click();
    EXPECT_EQ(ShownRows(picker).size(), 4);
    EXPECT_EQ(ShownRows(picker).value(1), U("【援助方針】関係者が連携して支援します。"));
    QTest::keyClick(picker->Edit1, Qt::Key_Down);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), U("関係者が連携して支援します。"));
}

TEST_F(PhraseHookTest, MemoWithoutCategoryShowsEveryPhraseAndKeepsNone) {
    LimitedMemo* memo = FindControl<LimitedMemo>(Windows().sheet2.make(),
                                                 QStringLiteral("Memo21")); // the provider office
    QMenu* menu = RightClick(memo);
    ASSERT_NE(menu, nullptr);
    auto* keep = menu->findChild<QAction*>(QStringLiteral("PhraseRegister"));
    ASSERT_NE(keep, nullptr);
    EXPECT_FALSE(keep->isEnabled());
    Choose(menu, "PhraseInsert");
    PhrasePicker* picker = Picker(memo);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->CheckBox1->isChecked());
    EXPECT_FALSE(picker->CheckBox1->isEnabled());
    EXPECT_EQ(ShownRows(picker).size(), 4);
}

// A row after the fourth of sheet (2): its memo's menu has the phrases and
// the row commands, and a phrase goes in at the cursor and on to that row of
// the plan in hand, whole (no line limit in sheet (2)).
TEST_F(PhraseHookTest, APhraseGoesIntoALaterRowOfSheet2) {
    Sheet2Editor* sheet = Windows().sheet2.make();
    std::vector<Sheet2Row> rows(6);
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r].needs = "N" + std::to_string(r + 1);
    sheet->setValues(rows);
    auto* memo = FindControl<LimitedMemo>(sheet, QStringLiteral("Memo21_6")); // the provider office
    ASSERT_NE(memo, nullptr);
    memo->setPlainText(U("前"));
    PutCursor(memo, 1);
    QMenu* menu = RightClick(memo);
    ASSERT_NE(menu, nullptr);
    for (const char* item : {"PhraseInsert", "PhraseRegister", "ActRowAdd", "ActRowDelete"})
        EXPECT_NE(menu->findChild<QAction*>(QString::fromLatin1(item)), nullptr) << item;
    Choose(menu, "PhraseInsert");
    PhrasePicker* picker = Picker(memo);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(ShownRows(picker).value(3).startsWith(U("【週単位以外】一行目")));
    picker->ListBox1->setCurrentRow(3);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), U("前一行目\n二行目\n三行目"));
    EXPECT_EQ(InHand().sheet2()[5].provider, S("前一行目\r\n二行目\r\n三行目"));
    EXPECT_EQ(InHand().sheet2()[4].provider, "");
}

TEST_F(PhraseHookTest, RegistersTheSelectionOrTheWholeMemoAfterConfirmation) {
    LimitedMemo* memo = Windows().sheet1.make()->Memo[3]; // 援助方針
    memo->setPlainText(U("見守り, 声かけ \"毎日\"\n次の行"));
    QTextCursor c = memo->textCursor();
    c.setPosition(0);
    c.setPosition(13, QTextCursor::KeepAnchor);
    memo->setTextCursor(c);
    const std::string before = ReadBytes(QStringLiteral("Bunrei.txt"));

    // No keeps the file as it was.
    Choose(RightClick(memo), "PhraseRegister");
    ASSERT_EQ(msg::History().size(), 1);
    EXPECT_EQ(msg::History()[0].kind, msg::Kind::Question);
    EXPECT_TRUE(msg::History()[0].text.contains(U("援助方針")));
    EXPECT_TRUE(msg::History()[0].text.endsWith(U("見守り, 声かけ \"毎日\"")))
        << msg::History()[0].text.toStdString();
    EXPECT_EQ(ReadBytes(QStringLiteral("Bunrei.txt")), before);

    msg::QueueAnswer(true);
    Choose(RightClick(memo), "PhraseRegister");
    std::string expected = before + S("援助方針,\"見守り, 声かけ \"\"毎日\"\"\"\r\n");
    EXPECT_EQ(ReadBytes(QStringLiteral("Bunrei.txt")), expected);
    // The master window lists it as saved.
    ASSERT_EQ(Windows().phraseMaster.make()->Entries().size(), 5u);
    EXPECT_FALSE(Windows().phraseMaster.make()->HasUnsavedChanges());

    // Nothing selected: the whole memo, its line break folded.
    PutCursor(memo, 2);
    msg::QueueAnswer(true);
    Choose(RightClick(memo), "PhraseRegister");
    expected += S("援助方針,\"見守り, 声かけ \"\"毎日\"\"\\次の行\"\r\n");
    EXPECT_EQ(ReadBytes(QStringLiteral("Bunrei.txt")), expected);

    // The kept phrase is offered at once, with its break.
    memo->clear();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_F2);
    PhrasePicker* picker = Picker(memo);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(ShownRows(picker).size(), 3);
    picker->ListBox1->setCurrentRow(picker->ListBox1->count() - 1);
    picker->BtnInsert->click();
    EXPECT_EQ(memo->toPlainText(), U("見守り, 声かけ \"毎日\"\n次の行"));
}

} // namespace
