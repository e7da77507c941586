// The one print path: the print menu and "--pdf" print the same page of a
// plan, with the editors' line rule applied to the record first.
#include "core/PlanFile.h"
#include "core/PlanRecord.h"
#include "core/TextHelpers.h"
#include "gui/shell/PdfCommand.h"
#include "gui/widgets/Codec.h"
#include "tests/GuiFixture.h"
#include "tests/ReportTestUtil.h"

#include <QAction>
#include <QApplication>
#include <QFile>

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
// prints every line of its rows from the file (its rows grow on paper);
// from the menu it prints what its editor holds.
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
    EXPECT_EQ(Printed(PrintFromMenu("N5"), "QRRichText1").size(), 8);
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
