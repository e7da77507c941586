// The assessment window through the main window's menu 記録: an assessment
// typed, saved, found again after a new start, changed into a second
// version with its history, printed through the preview, and started again
// from the last one.
#include "core/plan/PlanFile.h"
#include "core/records/Assessment.h"
#include "core/text/CommaText.h"
#include "gui/records/AssessmentWindow.h"
#include "gui/sheets/PhraseHook.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/shell/AppWindows.h"
#include "gui/shell/MainWindow.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"
#include "tests/GuiFixture.h"
#include "tests/ReportTestUtil.h"
#include "tests/TestWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace homeplan;
using homeplan::test::ReadBytes;
using homeplan::test::S;
using homeplan::test::WriteBytes;

namespace {

class AssessmentWindowTest : public homeplan::test::RecordFolderTest {
  protected:
    AssessmentWindow* Open() {
        QMenu* menu = Windows().main->menuBar()->findChild<QMenu*>(QStringLiteral("Record1"));
        EXPECT_TRUE(menu);
        QAction* item = nullptr;
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            if (a->text() == U("アセスメント（課題分析）")) item = a;
        EXPECT_TRUE(item) << "no menu item アセスメント（課題分析）";
        if (item) item->trigger();
        return Windows().main->findChild<AssessmentWindow*>(QStringLiteral("F_Assessment"));
    }
    template <class T> static T* C(QWidget* w, const QString& name) {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    static void Type(QWidget* w, const char* name, const char* text) {
        auto* e = C<QLineEdit>(w, QString::fromLatin1(name));
        e->setFocus();
        e->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(U(text));
        QCoreApplication::sendEvent(e, &commit);
    }
    static LimitedMemo* Memo(QWidget* w, int n) {
        return C<LimitedMemo>(w, QStringLiteral("MemoItem%1").arg(n));
    }
    static void TypeMemo(QWidget* w, int n, const QString& text) {
        LimitedMemo* m = Memo(w, n);
        m->selectAll();
        m->insertPlainText(text);
    }
    static void Pick(QWidget* w, const char* box, const char* text) {
        auto* b = C<QComboBox>(w, QString::fromLatin1(box));
        const int at = b->findText(U(text));
        ASSERT_GE(at, 0) << box << " " << text;
        b->setCurrentIndex(at);
    }
    static void Click(QWidget* w, const char* name) {
        QTest::mouseClick(C<QPushButton>(w, QString::fromLatin1(name)), Qt::LeftButton);
    }
    static QString ItemText(int n, const char* tag) {
        return U("%1の文（%2）").arg(U(AssessmentCaption(n)), U(tag));
    }
};

} // namespace

TEST_F(AssessmentWindowTest, TypedSavedReloadedChangedPrintedAndStartedAgain) {
    AssessmentWindow* w = Open();
    ASSERT_TRUE(w && w->isVisible());
    Pick(w, "ComboClient", "山田　花子");
    // Item 8 comes from the client master.
    EXPECT_EQ(C<QLabel>(w, QStringLiteral("LabelCertification"))->text(),
              U("要介護２　認定済　2025/06/01～2026/05/31"));
    Type(w, "EditDate", "2026/04/01");
    C<QComboBox>(w, QStringLiteral("ComboAuthor"))->setCurrentIndex(0);
    Pick(w, "ComboReason", "初回");
    Pick(w, "ComboIndependence", "A1");
    Type(w, "EditIndependenceOn", "2026/03/15");
    Pick(w, "ComboDementia", "Ⅱb");
    for (int n = 1; n <= kAssessmentItems; ++n)
        TypeMemo(w, n, ItemText(n, "初回"));
    // A text grows its box.
    const int before = Memo(w, 11)->height();
    TypeMemo(w, 11,
             ItemText(11, "初回") + U("\n入浴は見守り。\n浴槽をまたぐときにふらつく。\n夜間は"
                                      "つたい歩き。"));
    EXPECT_GT(Memo(w, 11)->height(), before);
    for (int n : {11, 16})
        QTest::mouseClick(C<QCheckBox>(w, QStringLiteral("ChkIssue%1").arg(n)), Qt::LeftButton, {},
                          QPoint(4, 4));
    EXPECT_TRUE(w->modified());
    // The exit question names what would be lost.
    EXPECT_TRUE(Windows().main->unsavedChanges().contains(U("アセスメントの保存していない記録")));
    Click(w, "BtnSave");
    EXPECT_EQ(shown(), QStringList());
    EXPECT_FALSE(w->modified());

    // After a new start: the assessment is there.
    CloseWindows();
    OpenWindows();
    w = Open();
    ASSERT_TRUE(w);
    Pick(w, "ComboClient", "山田　花子");
    auto* list = C<QComboBox>(w, QStringLiteral("ComboAssessments"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->itemText(0).startsWith(U("2026/04/01　初回　鈴木　ケア")))
        << list->itemText(0).toStdString();
    list->setCurrentIndex(0);
    list->activated(0); // as the user picks it
    EXPECT_EQ(Memo(w, 23)->toPlainText(), ItemText(23, "初回"));
    EXPECT_TRUE(Memo(w, 11)->toPlainText().endsWith(U("つたい歩き。")));
    EXPECT_EQ(C<QComboBox>(w, QStringLiteral("ComboDementia"))->currentText(), U("Ⅱb"));
    EXPECT_EQ(C<QLineEdit>(w, QStringLiteral("EditIndependenceOn"))->text(), U("2026/03/15"));
    EXPECT_TRUE(C<QCheckBox>(w, QStringLiteral("ChkIssue11"))->isChecked());
    EXPECT_TRUE(C<QCheckBox>(w, QStringLiteral("ChkIssue16"))->isChecked());
    EXPECT_FALSE(C<QCheckBox>(w, QStringLiteral("ChkIssue12"))->isChecked());

    // Changed: a second version; the history shows both.
    TypeMemo(w, 2, ItemText(2, "変更"));
    Click(w, "BtnSave");
    EXPECT_EQ(shown(), QStringList());
    ClientAssessments read = ReadClientAssessments("Assessment.txt", S("山田　花子"));
    ASSERT_EQ(read.versions.size(), 2u);
    EXPECT_EQ(read.versions[1].version.replaces, read.versions[0].version.id);
    EXPECT_EQ(read.last()->item(2), S("これまでの生活と現在の状況の文（変更）"));
    EXPECT_EQ(list->count(), 1);
    C<QCheckBox>(w, QStringLiteral("ChkHistory"))->setChecked(true);
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->itemText(0).contains(U("変更前")));
    EXPECT_TRUE(list->itemText(1).contains(U("最新")));

    // Printed through the preview: every caption and text on the PDF.
    const QString pdf = file(QStringLiteral("assessment.pdf"));
    int previews = 0;
    test::OnEveryPreview([&] { Click(w, "BtnPrint"); },
                         [&](report::ReportPreview& p) {
                             ++previews;
                             msg::QueueFileName(pdf);
                             QAction* save = p.findChild<QAction*>(QStringLiteral("ActSavePdf"));
                             ASSERT_TRUE(save);
                             auto* bar = p.findChild<QToolBar*>(QStringLiteral("ToolBar"));
                             ASSERT_TRUE(bar);
                             QTest::mouseClick(bar->widgetForAction(save), Qt::LeftButton);
                         });
    EXPECT_EQ(previews, 1);
    QString words;
    for (int page = 1;; ++page) {
        const auto found = test::PdfWords(pdf, page);
        if (found.empty()) break;
        for (const auto& word : found)
            words += word.text;
    }
    for (int n = 1; n <= kAssessmentItems; ++n) {
        EXPECT_TRUE(words.contains(U(AssessmentCaption(n)))) << n;
        EXPECT_TRUE(words.contains(ItemText(n, n == 2 ? "変更" : "初回"))) << n;
    }
    EXPECT_TRUE(words.contains(U("山田　花子")) || words.contains(U("山田花子")));

    // 前回から作成: the last one's texts, no date, the reason chosen.
    msg::QueueChoice(1); // 更新
    Click(w, "BtnFromLast");
    EXPECT_EQ(C<QLineEdit>(w, QStringLiteral("EditDate"))->text(), QString());
    EXPECT_EQ(C<QComboBox>(w, QStringLiteral("ComboReason"))->currentText(), U("更新"));
    EXPECT_EQ(Memo(w, 2)->toPlainText(), ItemText(2, "変更"));
    EXPECT_TRUE(C<QCheckBox>(w, QStringLiteral("ChkIssue11"))->isChecked());
    Click(w, "BtnSave"); // no date yet
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 2); // the question, then the refusal
    EXPECT_TRUE(boxes[1].contains(U("実施日"))) << boxes[1].toStdString();
    Type(w, "EditDate", "2026/10/01");
    Click(w, "BtnSave");
    read = ReadClientAssessments("Assessment.txt", S("山田　花子"));
    EXPECT_EQ(read.latest.size(), 2u);
    EXPECT_EQ(read.last()->reason, S("更新"));
    EXPECT_EQ(read.last()->version.replaces, "");
}

// Tab goes from an item's text to its 課題 mark and on to the next item;
// every text has the phrase library of its own item.
TEST_F(AssessmentWindowTest, TabThroughTheItemsAndAPhraseCategoryEach) {
    AssessmentWindow* w = Open();
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w);
    Memo(w, 1)->setFocus();
    QTest::keyClick(Memo(w, 1), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), C<QCheckBox>(w, QStringLiteral("ChkIssue1")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Memo(w, 2));
    Memo(w, 4)->setFocus();
    QTest::keyClick(Memo(w, 4), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), C<QComboBox>(w, QStringLiteral("ComboIndependence")));
    // F2 in item 11 offers item 11's phrases only.
    CloseWindows();
    WriteBytes(QStringLiteral("Bunrei.txt"),
               S("ＡＤＬ,入浴は見守りが要る。\r\nＩＡＤＬ,買い物が難しい。\r\n"));
    OpenWindows();
    w = Open();
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w);
    Memo(w, 11)->setFocus();
    QTest::keyClick(Memo(w, 11), Qt::Key_F2);
    auto* picker = w->findChild<PhrasePicker*>();
    ASSERT_TRUE(picker && picker->isVisible());
    QStringList rows;
    for (int i = 0; i < picker->ListBox1->count(); ++i)
        if (!picker->ListBox1->isRowHidden(i)) rows << picker->ListBox1->item(i)->text();
    EXPECT_EQ(rows, QStringList{U("入浴は見守りが要る。")});
    picker->close();
}

// 「計画書へ」 into a new plan: item 7 and the marked items into sheet (1)'s
// box (asked first, as it holds text), the marked items as needs into the
// empty rows of sheet (2); the saved plan names the assessment after its 927
// fields. With no row free, the needs left out are named.
TEST_F(AssessmentWindowTest, CarriedIntoANewPlan) {
    AssessmentWindow* w = Open();
    ASSERT_TRUE(w);
    Pick(w, "ComboClient", "山田　花子");
    Type(w, "EditDate", "2026/04/01");
    Pick(w, "ComboReason", "初回");
    TypeMemo(w, 7, U("本人：自宅で暮らしたい。"));
    TypeMemo(w, 11, U("入浴に見守りが要る。\n浴槽をまたぐときにふらつく。"));
    TypeMemo(w, 16, U("夜間に1回トイレに起きる。"));
    for (int n : {11, 16})
        C<QCheckBox>(w, QStringLiteral("ChkIssue%1").arg(n))->click();
    // Not saved yet: nothing is carried.
    Click(w, "BtnToPlan");
    QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(U("保存してから")));
    Click(w, "BtnSave");
    EXPECT_EQ(shown(), QStringList());

    // A new plan, with text of its own in sheet (1)'s box and in row 1.
    Windows().main->findChild<QAction*>(QStringLiteral("NNew"))->trigger();
    shown();
    Sheet1Editor* s1 = Windows().sheet1.make();
    Sheet2Editor* s2 = Windows().sheet2.make();
    s1->Memo[1]->setPlainText(U("前からの文"));
    FindControl<LimitedMemo>(s2, QStringLiteral("Memo1"))->setPlainText(U("前からの課題"));
    msg::QueueAnswer(true); // replace the box's text
    Click(w, "BtnToPlan");
    boxes = shown();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].contains(U("置き換えますか")));
    EXPECT_TRUE(boxes[1].contains(U("計画書（２）の 2 行に入れました"))) << boxes[1].toStdString();
    EXPECT_EQ(s1->Memo[1]->toPlainText(),
              U("本人：自宅で暮らしたい。\n【ＡＤＬ】入浴に見守りが要る。\n【排泄の状況】夜間に1回"
                "トイレに起きる。"));
    EXPECT_EQ(FindControl<LimitedMemo>(s2, QStringLiteral("Memo1"))->toPlainText(),
              U("前からの課題"));
    EXPECT_EQ(FindControl<LimitedMemo>(s2, QStringLiteral("Memo2"))->toPlainText(),
              U("入浴に見守りが要る。"));
    EXPECT_EQ(FindControl<LimitedMemo>(s2, QStringLiteral("Memo3"))->toPlainText(),
              U("夜間に1回トイレに起きる。"));
    EXPECT_EQ(FindControl<LimitedMemo>(s2, QStringLiteral("Memo4"))->toPlainText(), QString());
    EXPECT_EQ(s1->assessmentLabel()->text(),
              U("アセスメント（課題分析）　実施日 2026/04/01　に基づく計画"));

    // Saved, the plan names the assessment after its 927 fields.
    s1->clientNameBox()->setEditText(U("山田　花子"));
    s1->planDatePicker()->setDate(QDate(2026, 4, 5));
    msg::QueueFileName(file(QStringLiteral("plan.csv")));
    Windows().main->findChild<QAction*>(QStringLiteral("N1"))->trigger();
    shown();
    const std::string saved = ReadBytes(QStringLiteral("plan.csv"));
    ASSERT_TRUE(saved.ends_with("\r\n")) << saved.size();
    const PlanRecord plan = ParseRecordLine(saved.substr(0, saved.size() - 2));
    const ClientAssessments read = ReadClientAssessments("Assessment.txt", S("山田　花子"));
    ASSERT_TRUE(read.last());
    EXPECT_EQ(plan.madeFrom, (PlanMadeFrom{"2026/04/01", read.last()->version.id}));
    EXPECT_EQ(SplitCommaText(saved.substr(0, saved.size() - 2)).size(), 929u);
    EXPECT_EQ(plan.sheet2Row(2).needs, S("入浴に見守りが要る。"));
    // A new plan knows of no assessment; the saved one, loaded, shows it
    // again and saves the same line.
    Windows().main->findChild<QAction*>(QStringLiteral("NNew"))->trigger();
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(s1->assessmentLabel()->text(), QString());
    PickPlanFile(file(QStringLiteral("plan.csv")));
    DoubleClickPlan(0);
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(s1->assessmentLabel()->text(),
              U("アセスメント（課題分析）　実施日 2026/04/01　に基づく計画"));
    EXPECT_EQ(InHand().madeFrom(), plan.madeFrom);

    // The same again: the box now holds the same text (no question). The
    // plan as loaded has three rows (the empty fourth is no row), so both
    // needs get rows of their own below, with the fresh mark; no row is
    // written over.
    Click(w, "BtnToPlan");
    boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(U("計画書（２）の 2 行に入れました"))) << boxes[0].toStdString();
    EXPECT_TRUE(
        boxes[0].contains(U("空いている行がなかった 2 件の課題は、下に行を加えて入れました")))
        << boxes[0].toStdString();
    EXPECT_EQ(FindControl<LimitedMemo>(s2, QStringLiteral("Memo4"))->toPlainText(),
              U("入浴に見守りが要る。"));
    EXPECT_EQ(FindControl<LimitedMemo>(s2, QStringLiteral("Memo1_5"))->toPlainText(),
              U("夜間に1回トイレに起きる。"));
    ASSERT_EQ(InHand().sheet2().size(), 5u);
    EXPECT_EQ(InHand().sheet2()[4].covered, PlanRecord::Blank().sheet2Row(1).covered);
    EXPECT_EQ(InHand().sheet2()[2], plan.sheet2Row(3));
    // Answered no, the box keeps its text.
    s1->Memo[1]->setPlainText(U("書き直した文"));
    msg::QueueAnswer(false);
    Click(w, "BtnToPlan");
    shown();
    EXPECT_EQ(s1->Memo[1]->toPlainText(), U("書き直した文"));
}
