// The one print path: the print menu and "--pdf" print the same page of a
// plan, with the editors' line rule applied to the record first.
#include "core/plan/PlanFile.h"
#include "core/plan/PlanRecord.h"
#include "core/text/TextHelpers.h"
#include "gui/sheets/PlanSave.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/shell/PdfCommand.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/LimitedMemo.h"
#include "tests/GuiFixture.h"
#include "tests/ReportTestUtil.h"
#include "tests/SheetInput.h"
#include <QComboBox>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTest>

using namespace homeplan;
using namespace homeplan::test;

namespace {

class PrintPathTest : public WindowsTest {
  protected:
    // The lines of a text item on a previewed page.
    static QStringList Printed(const report::Report& r, const char* item) {
        QStringList out;
        const report::LaidOutPage page = r.Layout();
        if (const report::PlacedItem* p = page.Find(QString::fromLatin1(item)))
            for (const report::PlacedLine& l : p->lines)
                out << l.text;
        return out;
    }
    static report::Report PrintFromMenu(const char* item) {
        const std::vector<report::Report> pages = Previewed(
            [item] { Windows().main->findChild<QAction*>(QString::fromLatin1(item))->trigger(); });
        EXPECT_EQ(pages.size(), 1u) << item;
        return pages.empty() ? report::Report(QString()) : pages.front();
    }
};

// Lines "<word>1" to "<word>n", joined by CR LF, in code page 932.
std::string Lines(int n, const char* word) {
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QString::fromUtf8(word) + QString::number(i);
    return ToSjis(l.join(QStringLiteral("\r\n")));
}

} // namespace

// A plan file written elsewhere holds seven lines of 総合的な援助の方針,
// whose memo keeps six: both paths print the six the editor shows. Sheet (2)
// prints every line of its rows both ways (its rows grow on paper).
TEST_F(PrintPathTest, AMemoWithMoreLinesThanItsEditorKeepsPrintsTheSameBothWays) {
    using namespace PlanField;
    PlanRecord plan = PlanRecord::Blank();
    plan.f[ClientName] = ToSjis(U("山田"));
    plan.f[PlanDate] = ToSjis(U("令和05年4月1日"));
    plan.f[AssistPolicy] = EscapeBreaks(Lines(7, "方針"));
    plan.f[Sheet2Memo(1)] = EscapeBreaks(Lines(10, "課題")); // its memo keeps 8
    plan.f[Sheet2Memo(4)] = EscapeBreaks(Lines(10, "段"));   // the same column's last row: 5
    const QString data = file(QStringLiteral("plans.csv"));
    WriteBytes(data, BuildRecordLine(plan) + "\r\n");

    const QString pdf = file(QStringLiteral("out.pdf"));
    ASSERT_EQ(
        RunPdfCommand(QFile::encodeName(data).constData(), "1", QFile::encodeName(pdf).constData()),
        0);
    const std::vector<PdfWord> one = PdfWords(pdf, 1);
    const std::vector<PdfWord> two = PdfWords(pdf, 2);
    for (int i = 1; i <= 6; ++i)
        EXPECT_NE(FindWord(one, U("方針%1").arg(i)), nullptr) << i;
    EXPECT_EQ(FindWord(one, U("方針7")), nullptr) << "--pdf printed the line the editor cuts";
    // Row 1 grows, so row 4 no longer fits under rows 2 and 3: it starts the
    // sheet's second page.
    const std::vector<PdfWord> three = PdfWords(pdf, 3);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_NE(FindWord(two, U("課題%1").arg(i)), nullptr) << i;
        EXPECT_NE(FindWord(three, U("段%1").arg(i)), nullptr) << i;
    }

    PickPlanFile(data);
    DoubleClickPlan(0);
    ASSERT_EQ(shown(), QStringList());
    QStringList six;
    for (int i = 1; i <= 6; ++i)
        six << U("方針%1").arg(i);
    EXPECT_EQ(Printed(PrintFromMenu("N4"), "QR_RTxt42"), six);
    // Sheet (2) from the menu prints the plan in hand: every line of its
    // rows, as --pdf does, over the pages it needs.
    const std::vector<report::Report> sheet2 =
        Previewed([] { Windows().main->findChild<QAction*>(QStringLiteral("N5"))->trigger(); });
    ASSERT_EQ(sheet2.size(), 2u);
    EXPECT_EQ(Printed(sheet2[0], "QRRichText1").size(), 10);
}

// Whether any text of the page holds `text`.
bool PrintsText(const report::Report& r, const QString& text) {
    for (const report::PlacedItem& item : r.Layout().items)
        for (const report::PlacedLine& l : item.lines)
            if (l.text.contains(text)) return true;
    return false;
}

// What the user has just typed is what the print menu prints, on each sheet,
// before any save and after one: the editors hand every edit to the plan in
// hand, and the menu prints the plan in hand as it is now, not as it was
// kept.
TEST_F(PrintPathTest, TheMenuPrintsWhatTheUserJustTyped) {
    struct Case {
        QWidget* editor;
        const char* control;
        const char* menu;
    };
    const Case cases[] = {
        {Windows().sheet1.make(), "Memo_4", "N4"},
        {Windows().sheet2.make(), "Memo1", "N5"},
        {Windows().weekly.make(), "Edit3", "N6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        c.editor->show();
        auto* box = FindControl(c.editor, QString::fromLatin1(c.control));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("typed"));
        EXPECT_TRUE(PrintsText(PrintFromMenu(c.menu), QStringLiteral("typed")));
        c.editor->hide();
    }
    // Saved, then typed on: the print has the new text, not the saved one.
    ASSERT_TRUE(SetSheetText(Windows().sheet1.make(), QStringLiteral("ComboBox1"), U("山田")));
    ASSERT_TRUE(
        SetSheetText(Windows().sheet1.make(), QStringLiteral("Label16"), U("令和05年4月1日")));
    msg::QueueFileName(file(QStringLiteral("plan.csv")));
    Windows().main->findChild<QAction*>(QStringLiteral("N1"))->trigger();
    ASSERT_EQ(shown(), QStringList());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        c.editor->show();
        auto* box = FindControl(c.editor, QString::fromLatin1(c.control));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End); // after what was typed before
        QTest::keyClicks(box, QStringLiteral("Later"));
        const report::Report page = PrintFromMenu(c.menu);
        EXPECT_TRUE(PrintsText(page, QStringLiteral("typedLater")));
        c.editor->hide();
    }
}

// A plan loaded before the editors are made is what they show when they are:
// the memo keeps the six lines it can, and a change the user takes back
// leaves nothing for the exit to ask about.
TEST_F(PrintPathTest, APlanLoadedBeforeTheEditorsAreMadeIsWhatTheyShow) {
    using namespace PlanField;
    PlanRecord plan = PlanRecord::Blank();
    plan.f[ClientName] = ToSjis(U("山田"));
    plan.f[PlanDate] = ToSjis(U("令和05年4月1日"));
    plan.f[AssistPolicy] = EscapeBreaks(Lines(7, "方針"));
    const QString data = file(QStringLiteral("plans.csv"));
    WriteBytes(data, BuildRecordLine(plan) + "\r\n");
    PickPlanFile(data);
    DoubleClickPlan(0);
    ASSERT_EQ(shown(), QStringList());
    EXPECT_EQ(Windows().sheet1.made(), nullptr) << "loading makes no editor";

    Sheet1Editor* sheet = Windows().sheet1.make();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->clientNameBox()->currentText(), U("山田"));
    EXPECT_TRUE(ControlText(sheet->Memo[3]).contains(U("方針6")));
    EXPECT_FALSE(ControlText(sheet->Memo[3]).contains(U("方針7"))) << "the memo keeps six lines";
    EXPECT_EQ(InHand().sheet1().assistPolicy.find(ToSjis(U("方針7"))), std::string::npos);
    sheet->show();
    sheet->Memo[3]->setFocus();
    QTest::keyClick(sheet->Memo[3], Qt::Key_End);
    QTest::keyClicks(sheet->Memo[3], QStringLiteral("x"));
    QTest::keyClick(sheet->Memo[3], Qt::Key_Backspace);
    EXPECT_TRUE(InHand().changed(Sheet::One));
    EXPECT_EQ(UnsavedSheets(InHand()), QStringList());
    sheet->hide();
}

// "--pdf" makes no window: the editors' rule measures in memos of its own.
TEST_F(PrintPathTest, ThePdfCommandLeavesNoWindowBehind) {
    CloseWindows();
    PlanRecord plan = PlanRecord::Blank();
    plan.f[PlanField::AssistPolicy] = EscapeBreaks(Lines(7, "方針"));
    const QString data = file(QStringLiteral("plans.csv"));
    WriteBytes(data, BuildRecordLine(plan) + "\r\n");
    const QString pdf = file(QStringLiteral("out.pdf"));
    ASSERT_EQ(
        RunPdfCommand(QFile::encodeName(data).constData(), "1", QFile::encodeName(pdf).constData()),
        0);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_TRUE(msg::History().isEmpty());
    OpenWindows(); // as the fixture's TearDown expects
}

// Twelve rows typed in the sheet (2) editor, row after row with Ctrl+Enter,
// one service of 30 lines: saved from the menu, the line holds all twelve
// rows and every line; loaded again the editor shows twelve rows; the print
// menu prints every line once; saved again, the line is the same.
TEST_F(PrintPathTest, TwelveRowsTypedInTheEditorSaveLoadAndPrintWhole) {
    ASSERT_TRUE(SetSheetText(Windows().sheet1.make(), QStringLiteral("ComboBox1"), U("山田")));
    ASSERT_TRUE(
        SetSheetText(Windows().sheet1.make(), QStringLiteral("Label16"), U("令和05年4月1日")));
    Sheet2Editor* s2 = Windows().sheet2.make();
    s2->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s2));
    QApplication::setActiveWindow(s2);
    // Rows 1-4 are there; each later one comes with Ctrl+Enter on the row above.
    QStringList thirty;
    for (int i = 1; i <= 30; ++i)
        thirty << U("援助%1").arg(i);
    for (int row = 1; row <= 12; ++row) {
        SCOPED_TRACE(row);
        const Sheet2Column& need = kSheet2Columns[0];
        const Sheet2Column& service = kSheet2Columns[5];
        if (row > 4) {
            QWidget* above =
                FindControl(s2, QString::fromStdString(Sheet2BoxName(service, row - 1)));
            ASSERT_NE(above, nullptr);
            QTest::keyClick(above, Qt::Key_Return, Qt::ControlModifier);
        }
        ASSERT_EQ(s2->rowCount(), std::max(row, 4));
        if (row % 3 == 1) {
            auto* n =
                FindControl<LimitedMemo>(s2, QString::fromStdString(Sheet2BoxName(need, row)));
            ASSERT_NE(n, nullptr);
            n->setFocus();
            QTest::keyClicks(n, QStringLiteral("N%1").arg(row));
        }
        auto* s = FindControl<LimitedMemo>(s2, QString::fromStdString(Sheet2BoxName(service, row)));
        ASSERT_NE(s, nullptr);
        s->setFocus();
        if (row == 9) {
            QApplication::clipboard()->setText(thirty.join(QLatin1Char('\n')));
            s->paste();
        } else {
            QTest::keyClicks(s, QStringLiteral("S%1").arg(row));
        }
    }
    msg::QueueFileName(file(QStringLiteral("plan.csv")));
    Windows().main->findChild<QAction*>(QStringLiteral("N1"))->trigger();
    ASSERT_EQ(shown(), QStringList());
    std::string saved = ReadBytes(file(QStringLiteral("plan.csv")));
    ASSERT_TRUE(saved.ends_with("\r\n"));
    saved.resize(saved.size() - 2);
    const PlanRecord plan = ParseRecordLine(saved);
    const std::vector<Sheet2Row> rows = plan.sheet2Rows();
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[8].services, ToSjis(thirty.join(QStringLiteral("\r\n"))));
    EXPECT_EQ(rows[11].services, "S12");
    EXPECT_EQ(rows[9].needs, "N10");
    EXPECT_EQ(rows[10].needs, "") << "row 11 goes on with need 10";

    // A new plan, then the saved one loaded: twelve rows again.
    Windows().main->findChild<QAction*>(QStringLiteral("NNew"))->trigger();
    shown();
    EXPECT_EQ(s2->rowCount(), 4);
    PickPlanFile(file(QStringLiteral("plan.csv")));
    DoubleClickPlan(0);
    ASSERT_EQ(shown(), QStringList());
    ASSERT_EQ(s2->rowCount(), 12);
    EXPECT_EQ(ControlText(FindControl(s2, QStringLiteral("Memo13_9"))),
              thirty.join(QStringLiteral("\r\n")));
    EXPECT_EQ(s2->values(), rows);

    // The print menu: every one of the thirty lines once, over the pages.
    const std::vector<report::Report> pages =
        Previewed([] { Windows().main->findChild<QAction*>(QStringLiteral("N5"))->trigger(); });
    ASSERT_GE(pages.size(), 2u);
    QStringList printed;
    for (const report::Report& page : pages)
        for (const report::PlacedItem& item : page.Layout().items)
            for (const report::PlacedLine& l : item.lines)
                printed << l.text;
    for (const QString& line : thirty)
        EXPECT_EQ(printed.count(line), 1) << line.toStdString();
    EXPECT_EQ(printed.count(QStringLiteral("S12")), 1);

    // Saved again unchanged: the same line.
    msg::QueueFileName(file(QStringLiteral("plan.csv")));
    Windows().main->findChild<QAction*>(QStringLiteral("N1"))->trigger();
    shown();
    const std::string both = ReadBytes(file(QStringLiteral("plan.csv")));
    EXPECT_EQ(both, saved + "\r\n" + saved + "\r\n");
}
