// Printing from a plan record alone. This program links the print layer
// without any editor window: if a print form reached for an editor control,
// it would not link.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanRecord.h"
#include "core/text/TextHelpers.h"
#include "gui/reports/PrintForms.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"
#include "tests/ReportTestUtil.h"
#include "tests/TestUtil.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace homeplan;
using namespace homeplan::PlanField;

namespace {

// A distinct word for every text field: "Z" and the field's index.
std::string Token(int index) {
    return "Z" + std::to_string(index);
}

bool IsTextField(int index) {
    return index < CellFirst || index >= DailyFirst || !IsIntegerField(index);
}

// A plan whose every text field holds its token; the weekly memo holds two
// lines, folded as the record keeps them.
PlanRecord TokenPlan() {
    PlanRecord r = PlanRecord::Blank();
    for (int i = 0; i < kPlanFieldCount; ++i)
        if (IsTextField(i)) r.f[i] = Token(i);
    r.f[OtherServices] = EscapeBreaks(Token(OtherServices) + "\r\nW926");
    return r;
}

// The pages of the three-page PDF on which a field's text must appear.
std::set<int> PagesOf(int index) {
    if (index == ClientName || index == PlanDate) return {1, 2, 3}; // every sheet's header
    if (index < Sheet2MemoFirst) return {1};
    if (index < CellFirst) return {2};
    return {3};
}

class PrintOnly : public ::testing::Test {
  protected:
    void SetUp() override { msg::History().clear(); }
    test::ScopedWorkDir dir;
};

} // namespace

TEST_F(PrintOnly, NoEditorWindowExistsInThisProgram) {
    for (QWidget* w : QApplication::allWidgets())
        EXPECT_FALSE(w->objectName().startsWith(QLatin1String("F_")))
            << w->objectName().toStdString();
}

// Save -> the three print forms of the stored record: every text field of
// the record lands on its own sheet.
TEST_F(PrintOnly, EveryTextFieldOfASavedPlanPrintsOnItsSheet) {
    const PlanRecord plan = TokenPlan();
    test::WriteBytes(QStringLiteral("plans.csv"), "\r\n" + BuildRecordLine(plan) + "\r\n");
    const QString pdf = dir.file(QStringLiteral("out.pdf"));
    const PlanRecord stored = ReadRecordAtLine("plans.csv", 2);
    const PrintSettings settings = PrintSettings::From(FirstRunSettings(), QDate::currentDate());
    const report::Report pages[] = {MakeSheet1Report(stored, settings),
                                    MakeSheet2Report(stored, settings),
                                    MakeWeeklyReport(stored, settings)};
    report::WritePdf({&pages[0], &pages[1], &pages[2]}, pdf);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);

    std::vector<std::vector<test::PdfWord>> words;
    for (int page = 1; page <= 3; ++page)
        words.push_back(test::PdfWords(pdf, page));
    for (int i = 0; i < kPlanFieldCount; ++i) {
        if (!IsTextField(i)) continue;
        const QString word = QString::fromStdString(Token(i));
        std::set<int> found;
        for (int page = 1; page <= 3; ++page)
            if (test::FindWord(words[page - 1], word)) found.insert(page);
        EXPECT_EQ(found, PagesOf(i)) << DescribePlanField(i) << " " << word.toStdString();
    }
    // The folded memo prints as two lines, the second below the first.
    const test::PdfWord* first = test::FindWord(words[2], QStringLiteral("Z926"));
    const test::PdfWord* second = test::FindWord(words[2], QStringLiteral("W926"));
    ASSERT_TRUE(first && second);
    EXPECT_GT(second->yMin, first->yMax - 1);
}
