// The phrase master window and the matching that its filter and the
// picker share.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "gui/masters/MasterListModel.h"
#include "gui/masters/PhraseMasterWindow.h"
#include "gui/shell/MainWindow.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"
#include "gui/widgets/PhraseMatch.h"
#include "tests/TestUtil.h"
#include "tests/TestWindows.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace homeplan;
using homeplan::test::ReadBytes;
using homeplan::test::S;
using homeplan::test::ScopedWorkDir;
using homeplan::test::WriteBytes;

namespace {

// One row of the matching table. The phrase is the text searched and typed is what must be found
// in it, so the order matters: 介護 is found in 訪問介護（身体）, not the reverse.
struct MatchCase {
    const char* phrase;
    const char* typed;
    bool matches;
};

TEST(PhraseMatch, WidthKanaCaseAndPlace) {
    const MatchCase cases[] = {
        {"訪問介護（身体）", "介護", true},       // anywhere, not only the start
        {"ホームヘルプ", "へるぷ", true},         // hiragana finds katakana
        {"ほーむへるぷ", "ホーム", true},         // and the other way round
        {"ホームヘルプ", "ﾍﾙﾌﾟ", true},           // half-width katakana, voiced mark joined
        {"ﾍﾙﾊﾟｰ", "ヘルパー", true},              // half-width in the phrase
        {"週２回、ＡＤＬ確認", "2回", true},      // full-width digits
        {"週２回、ＡＤＬ確認", "adl", true},      // full-width letters, any case
        {"自宅で\n暮らす", "自宅で暮らす", true}, // across a line break
        {"ヴィラ", "ゔぃら", true},               // the rare kana pair
        {"訪問介護", "訪問看護", false},
        {"かいご", "がいご", false}, // voiced is not unvoiced
        {"ヘルプ", "ヘルパ", false},
        {"何でも", "", true}, // nothing typed: everything
    };
    // A failed row does not end the loop. All rows fail on the same source line, so the message
    // prints both strings to tell them apart.
    for (const MatchCase& c : cases)
        EXPECT_EQ(PhraseMatches(U(c.phrase), U(c.typed)), c.matches)
            << c.phrase << " / " << c.typed;
}

// SetUp leaves the windows closed, so that a test can first put its own Bunrei.txt in place and
// then call OpenWindows.
class PhraseMasterTest : public ::testing::Test {
  protected:
    void SetUp() override { msg::History().clear(); }
    void TearDown() override { CloseWindows(); }
    // The text comes from the model and the hidden flag from the view. Filtering hides rows
    // without removing them, so the same number i fits both.
    static QStringList Shown(PhraseMasterWindow* w) {
        QStringList out;
        for (int i = 0; i < w->List()->rowCount(); ++i)
            if (!w->ListBox1->isRowHidden(i)) out << w->List()->index(i).data().toString();
        return out;
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the windows are closed
    // while it still exists.
    ScopedWorkDir work;
};

TEST_F(PhraseMasterTest, MenuOpensItAndItKeepsCommasBlanksAndBreaks) {
    OpenWindows();
    auto* item = Windows().main->menuBar()->findChild<QAction*>(QStringLiteral("N13"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), U("文例マスター"));
    item->trigger();
    ASSERT_TRUE(Windows().phraseMaster.make()->isVisible());
    EXPECT_EQ(Windows().phraseMaster.make()->windowTitle(), U("文例マスター"));
    ASSERT_EQ(Windows().phraseMaster.make()->ComboBox1->count(), 15 + 23)
        << "ten plan categories, five of the month's records, one per item of the assessment";
    EXPECT_EQ(Windows().phraseMaster.make()->ComboBox1->itemText(9), U("週単位以外"));

    // The text holds a comma, a line break and quotes, the characters that need special treatment
    // in a line of the file.
    Windows().phraseMaster.make()->ComboBox1->setCurrentText(U("頻度"));
    Windows().phraseMaster.make()->Memo1->setPlainText(U("週2回, 火・金\n\"午前\""));
    Windows().phraseMaster.make()->Button1->click();
    EXPECT_EQ(Shown(Windows().phraseMaster.make()),
              QStringList({U("【頻度】週2回, 火・金↵\"午前\"")}));
    EXPECT_TRUE(msg::History().isEmpty());
    Windows().phraseMaster.make()->Btn_Write->click();
    // The comma puts the field in quotes, the line break becomes one backslash and each inner
    // quote is doubled. The line therefore ends in three quotes: two for the one after 午前 and one
    // that closes the field.
    EXPECT_EQ(ReadBytes(QStringLiteral("Bunrei.txt")),
              S("頻度,\"週2回, 火・金\\\"\"午前\"\"\"\r\n"));

    // A new window reads it back; selecting fills both inputs.
    CloseWindows();
    OpenWindows();
    Windows().phraseMaster.make()->ComboBox1->setCurrentIndex(0);
    Windows().phraseMaster.make()->ListBox1->setCurrentIndex(
        Windows().phraseMaster.make()->List()->index(0));
    EXPECT_EQ(Windows().phraseMaster.make()->ComboBox1->currentText(), U("頻度"));
    EXPECT_EQ(Windows().phraseMaster.make()->Memo1->toPlainText(), U("週2回, 火・金\n\"午前\""));
}

TEST_F(PhraseMasterTest, RefusesAnEmptyPhraseAndAnUnknownCategory) {
    // A line of an unknown category stays in the list as it was.
    WriteBytes(QStringLiteral("Bunrei.txt"), S("メモ,自由な文\r\n"));
    OpenWindows();
    // Blanks and a line break alone count as empty, so the list keeps its one entry.
    Windows().phraseMaster.make()->Memo1->setPlainText(U(" \n "));
    Windows().phraseMaster.make()->Button1->click();
    EXPECT_EQ(Windows().phraseMaster.make()->Entries().size(), 1u);
    EXPECT_TRUE(msg::LastText().contains(U("文例"))) << msg::LastText().toStdString();

    Windows().phraseMaster.make()->ListBox1->setCurrentIndex(
        Windows().phraseMaster.make()->List()->index(0));
    // A category that the combo box lacks leaves it with no choice, while the phrase itself is
    // still loaded.
    EXPECT_EQ(Windows().phraseMaster.make()->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(Windows().phraseMaster.make()->Memo1->toPlainText(), U("自由な文"));
    // With no category chosen the change is refused before the entry is touched, hence no unsaved
    // changes.
    Windows().phraseMaster.make()->BtnMody->click();
    EXPECT_TRUE(msg::LastText().contains(U("分類"))) << msg::LastText().toStdString();
    EXPECT_FALSE(Windows().phraseMaster.make()->HasUnsavedChanges());
}

TEST_F(PhraseMasterTest, FilterByCategoryAndText) {
    WriteBytes(QStringLiteral("Bunrei.txt"), S("サービス種別,ホームヘルプ\r\n"
                                               "頻度,週１回\r\n"
                                               "サービス種別,デイサービス\r\n"
                                               "課題,ヘルパーに来てほしい\r\n"));
    OpenWindows();
    Windows().phraseMaster.make()->ComboBox2->setCurrentText(U("サービス種別"));
    EXPECT_EQ(Shown(Windows().phraseMaster.make()),
              QStringList({U("【サービス種別】ホームヘルプ"), U("【サービス種別】デイサービス")}));
    // Both filters apply together: the category leaves rows 0 and 2, and ﾍﾙ, matched as ヘル, then
    // leaves only row 0.
    for (QChar ch : U("ﾍﾙ")) { // as an input method sends committed text
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(Windows().phraseMaster.make()->Edit1, &press);
    }
    EXPECT_EQ(Shown(Windows().phraseMaster.make()),
              QStringList({U("【サービス種別】ホームヘルプ")}));
    // The typed ﾍﾙ still applies, so rows 0 and 3 show and not all four.
    Windows().phraseMaster.make()->ComboBox2->setCurrentIndex(0); // every category
    EXPECT_EQ(Shown(Windows().phraseMaster.make()),
              QStringList({U("【サービス種別】ホームヘルプ"), U("【課題】ヘルパーに来てほしい")}));

    // Adding and editing keep to the filter; the rows stay the file's lines.
    Windows().phraseMaster.make()->ComboBox1->setCurrentText(U("頻度"));
    Windows().phraseMaster.make()->Memo1->setPlainText(U("毎日"));
    // The new entry lacks ヘル and is hidden at once, so two rows still show although the list now
    // has five.
    Windows().phraseMaster.make()->Button1->click();
    EXPECT_EQ(Shown(Windows().phraseMaster.make()).size(), 2);
    // Index 3 counts hidden rows too: this is the second visible row but the fourth line of the
    // file.
    Windows().phraseMaster.make()->ListBox1->setCurrentIndex(
        Windows().phraseMaster.make()->List()->index(3));
    Windows().phraseMaster.make()->Memo1->setPlainText(U("訪問介護"));
    // Selecting the row set the category to 課題, which the change keeps. The new text no longer
    // contains ヘル, so the row drops out of view.
    Windows().phraseMaster.make()->BtnMody->click();
    EXPECT_EQ(Shown(Windows().phraseMaster.make()),
              QStringList({U("【サービス種別】ホームヘルプ")}));
    Windows().phraseMaster.make()->Edit1->clear();
    EXPECT_EQ(Shown(Windows().phraseMaster.make()).size(), 5);
    // The changed entry keeps its place, and the added one follows it as row 4.
    EXPECT_EQ(Windows().phraseMaster.make()->List()->index(3).data().toString(),
              U("【課題】訪問介護"));
}

} // namespace
