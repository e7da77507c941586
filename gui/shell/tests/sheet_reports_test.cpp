/*
 * Prints the plan sheets and checks the result three ways: as laid-out items in dots, as words
 * read back from a written PDF in points, and as pixels of a rendered image. Texts reach a report
 * either through plan fields given to the Make…Report functions or through the editors and a menu
 * item whose preview is caught. The main window and its editors are shared by the tests of a
 * suite, so text typed into an editor has to be cleared again, while the plan is new for each
 * test. Many tests bind a reference to the fixture's report and then assign to it, so a layout
 * must be taken again after each new print.
 */
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "core/plan/PlanRecord.h"
#include "core/text/TextHelpers.h"
#include "gui/reports/PrintForms.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/shell/MainWindow.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "tests/ReportTestUtil.h"
#include "tests/TestUtil.h"
#include "tests/TestWindows.h"

#include <QAction>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>

using namespace homeplan;
using namespace homeplan::report;
using homeplan::test::kMarginDots;

namespace {

// Code page 932 bytes of a text.
std::string B(const QString& s) {
    return ToSjis(s);
}
// For a string literal this overload wins over the QString one, as it needs no user-defined
// conversion; the literals of this file are read as UTF-8 before they become code page 932.
std::string B(const char* utf8) {
    return ToSjis(QString::fromUtf8(utf8));
}

// Lines(2, "要介護") gives 要介護1, a CR LF and 要介護2, with no break after the last line; 0 gives an
// empty text. The numbers let a test see which lines were kept. Callers that fill a long-text
// field pass the result through EscapeBreaks.
QString Lines(int n, const char* word) {
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("%1%2").arg(QString::fromUtf8(word)).arg(i);
    return l.join(QStringLiteral("\r\n"));
}

// Gives one entry for each line as laid out, after wrapping, so comparing with a list also checks
// where the text breaks; join the entries to check the text alone. An item that is not on the page
// gives an empty list just as an item without text does, so a test that depends on the item being
// there must check Find itself.
QStringList PrintedLines(const LaidOutPage& page, const QString& item) {
    const PlacedItem* p = page.Find(item);
    QStringList out;
    if (p)
        for (const PlacedLine& l : p->lines)
            out << l.text;
    return out;
}

// The windows are opened once for the whole suite, since the menu items and editors belong to
// them. A test that types into an editor must empty it at its end, or the next preview prints that
// text.
class SheetReports : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { OpenWindows(); }
    static void TearDownTestSuite() { CloseWindows(); }
    // The test framework makes a new fixture object for each test, so fields set in one test do
    // not reach the next.
    void SetUp() override { plan = PlanRecord::Blank(); }
    PlanRecord plan;
    // The page last printed (built from a plan, or previewed by a menu item).
    Report shown{QString()};
};

// The main window's menu item `name`, as the user chooses it.
void Choose(const char* name) {
    QAction* a = Windows().main->findChild<QAction*>(QString::fromLatin1(name));
    // ASSERT_NE leaves only this helper, not the test that called it. It keeps the null action
    // from being triggered; the caller goes on and finds that no page was previewed.
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
}

// The page the preview shows after the menu item `name` (an empty report
// when none showed).
Report PreviewOf(const char* name) {
    // The menu choice runs inside the callback, so that the pages it shows are collected instead
    // of waiting for a user.
    std::vector<Report> pages = test::Previewed([name] { Choose(name); });
    // EXPECT and not ASSERT, because ASSERT needs a function returning void. The failure is
    // recorded and the line below still has to give a report, as front() on an empty vector is
    // undefined.
    EXPECT_EQ(pages.size(), 1u) << name;
    return pages.empty() ? Report(QString()) : pages.front();
}

// The print settings of a first run, printing today.
PrintSettings Printing() {
    // The day is not a detail for sheet (1): the era printed in its consent date comes from it.
    // Tests that depend on the era set the date themselves.
    return PrintSettings::From(FirstRunSettings(), QDate::currentDate());
}

} // namespace

// Printing straight after start-up prints what untouched editors hold, each
// print item its own sheet.
TEST(FreshSheets, PrintBeforeAnyEditorWasOpened) {
    // Opened here and not by a fixture, so that the three menu items run before anything has
    // touched an editor.
    OpenWindows();
    // One capture spans the three choices, and the pages come back in the order chosen; the
    // indexes 0, 1 and 2 below rely on that.
    const std::vector<Report> previewed = test::Previewed([] {
        Choose("N4");
        Choose("N5");
        Choose("N6");
    });
    // An ASSERT, since the elements are indexed straight after it.
    ASSERT_EQ(previewed.size(), 3u);
    EXPECT_EQ(previewed[0].name(), QString::fromUtf8("居宅サービス計画書（１）"));
    EXPECT_EQ(previewed[1].name(), QString::fromUtf8("居宅サービス計画書（２）"));
    EXPECT_EQ(previewed[2].name(), QString::fromUtf8("週間サービス計画表"));
    const LaidOutPage one = previewed[0].Layout();
    // Nothing chosen before a client is picked: the choices, none circled.
    EXPECT_TRUE(PrintedLines(one, QStringLiteral("QRLbl_Kai")).isEmpty());
    EXPECT_TRUE(PrintedLines(one, QStringLiteral("QRLbl_Nintei")).isEmpty());
    // Each choice is an item of its own that prints its word whether chosen or not. The choice
    // made shows only in the item's circled flag, which is why text and flag are checked apart.
    EXPECT_EQ(PrintedLines(one, QStringLiteral("QRLbl_Kai_3")),
              QStringList{QString::fromUtf8("継続")});
    EXPECT_FALSE(one.Find(QStringLiteral("QRLbl_Kai_3"))->item->circled);
    // The expected list fixes the five break points of the title as well as its words.
    EXPECT_EQ(PrintedLines(one, QStringLiteral("QR_RTxt21")),
              (QStringList{QString::fromUtf8("利用者及び"), QString::fromUtf8("家族の生活に"),
                           QString::fromUtf8("対する意向を"), QString::fromUtf8("踏まえた課題"),
                           QString::fromUtf8("分析の結果")}));
    EXPECT_EQ(PrintedLines(one, QStringLiteral("QR_RTxt11")),
              QStringList{QString::fromUtf8("要介護状態区分")});
    EXPECT_TRUE(PrintedLines(one, QStringLiteral("QRRTxt_Name")).isEmpty());
    EXPECT_TRUE(PrintedLines(one, QStringLiteral("QR_RTxt22")).isEmpty());
    const LaidOutPage two = previewed[1].Layout();
    // The fresh marks stay in the plan but a row without text prints none.
    for (int n = 9; n <= 12; ++n)
        EXPECT_EQ(PrintedLines(two, QStringLiteral("QRlbl_%1").arg(n)), QStringList{});
    EXPECT_TRUE(PrintedLines(two, QStringLiteral("QRRichText1")).isEmpty());
    EXPECT_TRUE(PrintedLines(two, QStringLiteral("QRLabel20")).isEmpty());
    EXPECT_EQ(PrintedLines(two, QStringLiteral("QRLabel17")),
              QStringList{QString::fromUtf8("作成年月日")});
    const LaidOutPage week = previewed[2].Layout();
    // The label of week cell k is QRLabel(40 + k), so cell 0 is QRLabel40 and cell 5 is QRLabel45.
    // The checks in the loop are ASSERTs: one wrong cell ends the test instead of repeating the
    // same failure for the whole week.
    for (int k = 0; k < kCellCount; ++k) {
        const PlacedItem* p = week.Find(QStringLiteral("QRLabel%1").arg(40 + k));
        ASSERT_TRUE(p->lines.empty());
        ASSERT_EQ(p->item->background, QColor(Qt::white));
    }
    // Closes this set of windows so that the next suite starts from its own.
    CloseWindows();
}

// Each field gets a text of its own, V1 to V17 in the order of the table, so two fields printed in
// each other's place are noticed. ClientName is the third case, so QRRTxt_Name must print V3.
TEST_F(SheetReports, Sheet1HeaderItemsLandWhereDesignedWithThePlanTexts) {
    using namespace PlanField;
    // x counts in dots from the left margin, y from the top of the band the item stands in.
    struct Case {
        int field;
        const char* item;
        int band; // 0 page header, 1 title band
        double x, y;
    };
    const Case cases[] = {
        {UseReason, "QRLbl_Kai", 0, 832, 48},
        {CertState, "QRLbl_Nintei", 0, 936, 48},
        {ClientName, "QRRTxt_Name", 0, 96, 72},
        {AuthorName, "QRLbl_Sakusei", 0, 232, 104},
        {OfficeName, "QRLbl_Syamei", 0, 312, 136},
        {OfficeAddress, "QRLbl_Jusyo", 0, 440, 136},
        {BirthDate, "QRRTxt_Umare", 0, 368, 72},
        {Address, "QRRTxt_Jusyo", 0, 560, 72},
        {PlanDate, "QRRTxt_Keikakubi", 0, 224, 166},
        {FirstPlanDate, "QRRTxt_Syokaibi", 0, 608, 166},
        {CertDate, "QRRTxt_Ninteibi", 0, 72, 198},
        {CertFrom, "QRRTxt_Kikan1", 0, 352, 198},
        {CertUntil, "QRRTxt_Kikan2", 0, 515, 198},
        {CareLevel, "QR_RTxt12", 1, 408, 13},
        {BoardOpinion, "QR_RTxt32", 1, 128, 179},
        {Intentions, "QR_RTxt22", 1, 128, 56},
        {AssistPolicy, "QR_RTxt42", 1, 128, 262},
    };
    int i = 0;
    for (const Case& c : cases)
        plan.f[c.field] = B(QStringLiteral("V%1").arg(++i));
    shown = MakeSheet1Report(plan, Printing());
    const Report& r = shown;
    const LaidOutPage page = r.Layout();
    // The count starts again because the expected texts are rebuilt here from the position in the
    // table; both loops must walk it in the same order.
    i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const PlacedItem* p = page.Find(QString::fromLatin1(c.item));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(PrintedLines(page, QString::fromLatin1(c.item)),
                  QStringList{QStringLiteral("V%1").arg(++i)});
        EXPECT_NEAR(p->rect.left(), kMarginDots + c.x, 1e-6);
        // BandTop already includes the paper's margin, so only x has it added. For CareLevel in
        // band 1 the top is margin + 219 + 13.
        EXPECT_NEAR(p->rect.top(), r.BandTop(c.band) + c.y, 1e-6);
    }
    // Fixes the start of the title band itself; without this a shifted band would move its items
    // along and the checks in the loop would still hold.
    EXPECT_NEAR(r.BandTop(1), kMarginDots + 219, 1e-6);
}

TEST_F(SheetReports, Sheet1SectionsKeepWhatFitsAndASecondFillLeavesNothingOfTheFirst) {
    using namespace PlanField;
    // The box of the care level has room for one line, so of these two only 要介護1 is expected on
    // the page.
    plan.f[CareLevel] = B(Lines(2, "要介護"));
    // The long texts are stored with their line breaks escaped, so a test that writes the field
    // directly has to do the same.
    plan.f[Intentions] = EscapeBreaks(B(Lines(5, "意向")));
    plan.f[AssistPolicy] = EscapeBreaks(B(Lines(6, "方針")));
    shown = MakeSheet1Report(plan, Printing());
    LaidOutPage page = shown.Layout();
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QR_RTxt12")),
              QStringList{QString::fromUtf8("要介護1")});
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QR_RTxt22")).size(), 5);
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QR_RTxt42")).size(), 6);

    plan.f[Intentions] = B("一行だけ");
    shown = MakeSheet1Report(plan, Printing());
    // The old layout still describes the first print; it has to be taken again from the new
    // report.
    page = shown.Layout();
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QR_RTxt22")),
              QStringList{QString::fromUtf8("一行だけ")});
}

TEST_F(SheetReports, Sheet1TitlesAndCaptionsShowWholeInTheEditorAndOnPaper) {
    test::ScopedWorkDir dir;
    // Printed through the menu and not from a plan, so that the editor and the paper compared
    // below come from the same windows.
    shown = PreviewOf("N4");
    const Report& r = shown;
    const LaidOutPage page = r.Layout();
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel2")),
              QStringList{QString::fromUtf8("居宅サービス計画書（１）")});
    const QString pdf = dir.file(QStringLiteral("s1.pdf"));
    WritePdf({&r}, pdf);
    const auto words = test::PdfWords(pdf, 1);

    // The office caption, in the editor and on paper.
    const QString office = QString::fromUtf8("居宅介護支援事業者・事業所名及び所在地");
    auto* caption = FindControl<QLabel>(Windows().sheet1.make(), QStringLiteral("Label4"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), office);
    // Both positions are relative to the parent widget, so the comparison holds as long as caption
    // and edit share one parent.
    EXPECT_LE(caption->geometry().right(),
              FindControl<QWidget>(Windows().sheet1.make(), QStringLiteral("Edit1"))->x());
    const test::PdfWord* printed = test::FindWord(words, office);
    ASSERT_NE(printed, nullptr);
    // 312 dots is where the office name starts in the header.
    EXPECT_LT(printed->xMax, test::DotsToPt(kMarginDots + 312)) << "ends before the office name";

    // Row 2's title: every character inside the title's frame, in the editor
    // and on paper.
    const QString title =
        QString::fromUtf8("利用者及び家族の生活に対する意向を踏まえた課題分析の結果");
    auto* label = FindControl<QLabel>(Windows().sheet1.make(), QStringLiteral("Label_2"));
    ASSERT_NE(label, nullptr);
    // The editor's title carries its line breaks in the text; they are taken out to compare the
    // words and used further down to measure line by line.
    EXPECT_EQ(label->text().remove(QLatin1Char('\n')), title);
    // Measured with the label's own font, so a change of font or size is followed and the check
    // stays a check of fit.
    const QFontMetricsF fm(label->font());
    const QStringList editorLines = label->text().split(QLatin1Char('\n'));
    for (const QString& line : editorLines)
        EXPECT_LE(fm.horizontalAdvance(line), label->width()) << line.toStdString();
    // Number of lines times line spacing must stay within the label's height; the widths alone
    // would let a last line fall below the edge.
    EXPECT_LE(editorLines.size() * fm.lineSpacing(), label->height());
    const QRect frame =
        FindControl<QWidget>(Windows().sheet1.make(), QStringLiteral("Shape2"))->geometry();
    // geometry() is relative to the parent, so frame and title must lie in the same parent for
    // this to mean anything.
    EXPECT_TRUE(frame.contains(label->geometry()));
    EXPECT_EQ(
        label->font().pixelSize(),
        FindControl<QLabel>(Windows().sheet1.make(), QStringLiteral("Label_4"))->font().pixelSize())
        << "the size of the other titles";

    EXPECT_EQ(PrintedLines(page, QStringLiteral("QR_RTxt21")).join(QString()), title);
    // The frame around the title on paper, in dots; the words of the PDF come in points, so each
    // edge is converted before comparing.
    const QRectF box = page.Find(QStringLiteral("QRShape8"))->rect;
    QString onPaper;
    for (const test::PdfWord& w : words) {
        // A word counts as the frame's own when its middle lies inside. One that runs over the
        // border is therefore still picked up and fails the edge checks below, instead of being
        // passed over as outside.
        const QPointF mid((w.xMin + w.xMax) / 2, (w.yMin + w.yMax) / 2);
        if (!QRectF(test::DotsToPt(box.left()), test::DotsToPt(box.top()),
                    test::DotsToPt(box.width()), test::DotsToPt(box.height()))
                 .contains(mid))
            continue;
        // Joined in the order the PDF gives them, so the final comparison also fails when a word
        // is lost, doubled or out of order.
        onPaper += w.text;
        EXPECT_LE(w.xMax, test::DotsToPt(box.right())) << w.text.toStdString();
        EXPECT_LE(w.yMax, test::DotsToPt(box.bottom())) << w.text.toStdString();
    }
    EXPECT_EQ(onPaper, title);
}

TEST_F(SheetReports, Sheet1ConsentDateTakesTheEraOfThePrintingDay) {
    test::ScopedWorkDir dir;
    // Bound to the fixture's report and not to one print: after each assignment to it this
    // reference shows the new page.
    const Report& r = shown;
    struct Case {
        QDate today;
        // The two days lie on either side of the change of era: 30 April 2019 is still 平成, 1 May
        // 2019 is already 令和.
        const char* era;
    } cases[] = {{QDate(2019, 4, 30), "平成"}, {QDate(2019, 5, 1), "令和"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.era);
        PrintSettings printing = Printing();
        printing.date = c.today;
        // A blank plan is printed on purpose: the check that the other era stands nowhere on the
        // page relies on there being no entered date that could bring it in.
        shown = MakeSheet1Report(PlanRecord::Blank(), printing);
        const QString era = QString::fromUtf8(c.era);
        const LaidOutPage page = r.Layout();
        // The blanks are part of the expected text, full-width and half-width ones mixed; they are
        // the room left for writing year, month and day by hand.
        EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel16")),
                  QStringList{era + QString::fromUtf8("　　  年　　 月 　   日")});
        const QString pdf = dir.file(QStringLiteral("consent.pdf"));
        WritePdf({&r}, pdf);
        const auto words = test::PdfWords(pdf, 1);
        // The era starts the date's box: the blanks for the year follow it.
        const QRectF cell = page.Find(QStringLiteral("QRShape24"))->rect;
        const test::PdfWord* w = nullptr;
        // Compared by its beginning, because the word found in the PDF may carry more than the
        // era.
        for (const test::PdfWord& x : words)
            if (x.text.startsWith(era)) w = &x;
        ASSERT_NE(w, nullptr);
        EXPECT_GT(w->xMin, test::DotsToPt(cell.left()));
        // Less than 12 pt from the cell's left edge, so the room for the year lies to the right of
        // the era and not before it.
        EXPECT_LT(w->xMin, test::DotsToPt(cell.left()) + 12);
        EXPECT_GT(w->yMin, test::DotsToPt(cell.top()));
        EXPECT_LT(w->yMax, test::DotsToPt(cell.bottom()));
        // Skips the era under test and looks for the other one in every word of the page.
        for (const char* other : {"平成", "令和"}) {
            if (QString::fromUtf8(other) == era) continue;
            for (const test::PdfWord& x : words)
                EXPECT_FALSE(x.text.contains(QString::fromUtf8(other)));
        }
    }
}

// The office name and address share a line up to the header's right edge.
TEST_F(SheetReports, Sheet1OfficeNameNeverCoversItsAddress) {
    test::ScopedWorkDir dir;
    const QString nameChars =
        QString::fromUtf8("社会福祉法人見本福祉会指定居宅介護支援事業所北区梅田中央第一本部東西南北"
                          "春夏秋冬一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉");
    const QString addressChars =
        QString::fromUtf8("大阪府大阪市北区梅田一丁目二番三号見本ビル四階");
    const QString address = addressChars.left(20);
    const Report& r = shown;
    const double lineEnd = test::DotsToPt(kMarginDots + 985);
    // The numbers behind the cases: the name starts at 312, a full-width character of 11 pt is
    // 14.67 dots wide, and the address has 20. With 8 characters the name ends at 429, before 440.
    // With 12 it ends at 488 and the address moves. With 30, name, blank and address reach 1060,
    // past 985, but fit in 7 pt (9.33 dots). With 56 they reach about 1031 even in 7 pt, so the
    // address wraps.
    struct Case {
        int nameLength;
        bool moved;   // the address leaves its place at 440
        bool smaller; // both printed smaller than 11 pt
        bool wraps;   // even 7 pt is too wide: the address takes a second line
    } cases[] = {
        {8, false, false, false},
        {12, true, false, false},
        {30, true, true, false},
        {56, true, true, true},
    };
    // Set by the first case, the one where the address keeps its place; the later cases measure
    // their size against it, so that case has to stay first.
    double fullHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameLength);
        const QString name = nameChars.left(c.nameLength);
        // left() gives the whole string when it is asked for more than there is, so without this a
        // shortened sample text would quietly turn a long case into a shorter one.
        ASSERT_EQ(name.size(), c.nameLength);
        // Typed into the editor and not written to the plan, because the preview below prints what
        // the windows hold.
        Windows().sheet1.make()->officeNameEdit()->setText(name);
        Windows().sheet1.make()->officeAddressEdit()->setText(address);
        shown = PreviewOf("N4");
        const QString pdf = dir.file(QStringLiteral("office.pdf"));
        WritePdf({&r}, pdf);
        const auto words = test::PdfWords(pdf, 1);
        const test::PdfWord* n = test::FindWord(words, name);
        ASSERT_NE(n, nullptr);
        const test::PdfWord* a = nullptr;
        // Finds the address by its beginning and by standing on the name's line, within 2 pt. The
        // test runs from address to word, as a wrapped address has only its first part here. Empty
        // words are left out because every text starts with an empty one.
        for (const test::PdfWord& w : words)
            if (!w.text.isEmpty() && address.startsWith(w.text) && std::abs(w.yMin - n->yMin) < 2)
                a = &w;
        ASSERT_NE(a, nullptr);
        EXPECT_NEAR(n->xMin, test::DotsToPt(kMarginDots + 312), 0.5);
        EXPECT_LE(n->xMax, a->xMin) << "the name overlaps the address";
        EXPECT_LE(a->xMax, lineEnd + 0.5);
        // The bottom of an 11 pt line that starts at 136 dots: 11 × 96 / 72 = 14.67, so the rule
        // lies at 150.67 dots below the margin. Smaller print must still end there, so it moves
        // down instead of staying at the top.
        const double rule = test::DotsToPt(kMarginDots + 136 + 11 * 96.0 / 72);
        if (c.wraps) {
            // Never cut: the rest goes on the line below, under its start,
            // and that last line stands on the row's rule.
            EXPECT_LT(a->text.size(), address.size());
            EXPECT_GT(a->xMax, lineEnd - 12) << "the first line is filled";
            // What is left of the address after the first line must be found as one word. That it
            // is found proves nothing was lost at the break.
            const test::PdfWord* rest = test::FindWord(words, address.mid(a->text.size()));
            ASSERT_NE(rest, nullptr);
            EXPECT_NEAR(rest->xMin, a->xMin, 0.5);
            EXPECT_LE(rest->xMax, lineEnd + 0.5);
            EXPECT_GT(rest->yMin, a->yMax - 0.5);
            EXPECT_NEAR(rest->yMax, rule, 1.5) << "on the row's rule";
            EXPECT_GT(n->yMin, test::DotsToPt(kMarginDots + 122)) << "below the author's rule";
        } else {
            EXPECT_EQ(a->text, address);
            EXPECT_NEAR(n->yMax, rule, 1.5) << "on the row's rule";
        }
        if (c.moved) {
            // The height of a printed word serves as the width of a full-width character, so the
            // gap is measured against the size actually used and the check works for 11 pt and for
            // shrunk print.
            const double em = a->yMax - a->yMin;
            EXPECT_GT(a->xMin - n->xMax, 0.5 * em) << "a full-width blank between them";
            EXPECT_LT(a->xMin - n->xMax, 1.1 * em);
        } else {
            EXPECT_NEAR(a->xMin, test::DotsToPt(kMarginDots + 440), 0.5);
            // Taken in the branch where nothing moved or shrank, so it is the height of a word in
            // 11 pt.
            fullHeight = n->yMax - n->yMin;
        }
        // Name and first address line share one bottom edge, also when both are shrunk.
        EXPECT_NEAR(a->yMax, n->yMax, 0.01);
        if (c.smaller) {
            EXPECT_LT(n->yMax - n->yMin, fullHeight - 0.3);
            EXPECT_NEAR(n->yMax - n->yMin, a->yMax - a->yMin, 0.01) << "both the same size";
            // Word height grows with the font size, so 7/11 of the full height is what 7 pt gives;
            // 0.3 pt is allowed for rounding.
            EXPECT_GE(n->yMax - n->yMin, fullHeight * 7 / 11 - 0.3) << "not below 7 pt";
        } else {
            EXPECT_NEAR(n->yMax - n->yMin, fullHeight, 0.01);
        }
    }
    // A short name again prints exactly as at first.
    Windows().sheet1.make()->officeNameEdit()->setText(nameChars.left(8));
    // After the longest name the form must come back to its designed place and size, which shows
    // that moving and shrinking do not stick from one print to the next.
    shown = PreviewOf("N4");
    const LaidOutPage page = r.Layout();
    EXPECT_EQ(page.Find(QStringLiteral("QRLbl_Jusyo"))->rect.left(), kMarginDots + 440);
    EXPECT_EQ(page.Find(QStringLiteral("QRLbl_Jusyo"))->item->font,
              (ItemFont{Face::Mincho, Pt(11)}));
    EXPECT_EQ(page.Find(QStringLiteral("QRLbl_Syamei"))->item->font,
              (ItemFont{Face::Mincho, Pt(11)}));
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLbl_Jusyo")), QStringList{address});
    // The editors outlive this test, so the office texts are taken out again before another test
    // previews sheet (1).
    Windows().sheet1.make()->officeNameEdit()->setText(QString());
    Windows().sheet1.make()->officeAddressEdit()->setText(QString());
}

// A wrapped label prints the lines that fit whole and nothing of the next.
TEST_F(SheetReports, WeeklyLabelsLeaveNoSliverOfALineThatDoesNotFit) {
    const QString longText = QString(40, QChar(0x6301)); // 持, wraps in any of the labels
    // Daily entry n prints in QRLabel(207 + n), so entry 3 is QRLabel210; week cell 3 is
    // QRLabel43. These are the two labels looked at below.
    plan.f[PlanField::Daily(3)] = ToSjis(longText);
    plan.f[PlanField::Cell(3, PlanField::CellText)] = ToSjis(longText);
    shown = MakeWeeklyReport(plan, Printing());
    const Report& r = shown;
    const LaidOutPage page = r.Layout();
    // Four pixels to a dot, fine enough for a quarter of a dot to show as one row of pixels.
    const double scale = 4.0;
    const QImage img = r.Render(scale);
    for (const char* name : {"QRLabel210", "QRLabel43"}) {
        SCOPED_TRACE(name);
        const PlacedItem* p = page.Find(QString::fromLatin1(name));
        ASSERT_NE(p, nullptr);
        ASSERT_FALSE(p->lines.empty());
        // Forty characters need more than one line at this width, yet the layout may keep just the
        // one that fits whole.
        EXPECT_EQ(p->lines.size(), 1u);
        const double firstBottom = p->lines[0].rect.bottom();
        // Without more than a dot of room under the first line, the search for leftover ink would
        // have nowhere to look and would pass for no reason.
        ASSERT_LT(firstBottom + 1, p->rect.bottom()) << "room for a sliver to show";
        // Counts the dark pixels between two heights given in dots. The start is rounded up and
        // the end down, so that no pixel row outside the range is counted, and one dot is left out
        // on either side to keep the frame lines from counting as ink.
        auto inkIn = [&](double top, double bottom) {
            int ink = 0;
            for (int y = int(std::ceil(top * scale)); y < int(bottom * scale); ++y)
                for (int x = int(std::ceil((p->rect.left() + 1) * scale));
                     x < int((p->rect.right() - 1) * scale); ++x)
                    if (qGray(img.pixel(x, y)) < 160) ++ink;
            return ink;
        };
        // The counter-check: it shows that inkIn does see print, so the zero expected below means
        // something.
        EXPECT_GT(inkIn(p->rect.top(), firstBottom), 0) << "the first line is printed";
        EXPECT_EQ(inkIn(firstBottom + 0.25, p->rect.bottom() - 0.25), 0)
            << "nothing of the second line";
    }
}

TEST_F(SheetReports, Sheet2ItemsComeFromTheirFieldsAndPrintAsPlainText) {
    using namespace PlanField;
    plan.f[PlanDate] = B("平成19年12月17日");
    // Left edges of the seven text columns and top edges of the four rows, in dots from the margin
    // and from the top of the table band.
    const double textX[7] = {24, 164, 340, 520, 732, 828, 924};
    const double textY[4] = {92, 228, 364, 500};
    for (int n = 1; n <= 28; ++n)
        plan.f[Sheet2Memo(n)] = B(QStringLiteral("M%1").arg(n));
    for (int n = 1; n <= 12; ++n)
        plan.f[Sheet2Edit(n)] = B(QStringLiteral("E%1").arg(n));
    // Only the odd ones of the four marks are set. Mark 19 prints in QRlbl_9 and the empty mark 20
    // in QRlbl_10, so a shift by one would show at once.
    for (int n = 19; n <= 22; ++n)
        plan.f[Sheet2Mark(n)] = n % 2 ? B("○") : std::string();
    // Looks like markup on purpose: the name must come out character by character and not as a
    // bold x.
    plan.f[PlanField::ClientName] = B("<b>x</b>");
    shown = MakeSheet2Report(plan, Printing());
    const Report& r = shown;
    const LaidOutPage page = r.Layout();
    const double body = r.BandTop(1);
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRRT_Name")),
              QStringList{QStringLiteral("<b>x</b>")});
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel20")),
              QStringList{QString::fromUtf8("平成19年12月17日")});
    for (int t = 0; t < 7; ++t)
        for (int row = 0; row < 4; ++row) {
            // The texts are numbered down the columns, not along the rows. The third column (t =
            // 2) and second row (row = 1) give 4 × 2 + 1 + 1 = 10, so QRRichText10 stands at 340,
            // 228.
            const int n = 4 * t + row + 1;
            const QString item = QStringLiteral("QRRichText%1").arg(n);
            SCOPED_TRACE(item.toStdString());
            EXPECT_EQ(PrintedLines(page, item), QStringList{QStringLiteral("M%1").arg(n)});
            EXPECT_EQ(page.Find(item)->rect.topLeft(),
                      QPointF(kMarginDots + textX[t], body + textY[row]));
        }
    // Period columns: labels 1-4, 5-8 and 13-16 take Edit1-4, 5-8 and 9-12.
    const int editOf[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 9, 10, 11, 12};
    // Checks the first and last label of each group of four. Labels 9 to 12 lie in between and
    // hold the marks, so label 13 takes Edit9 and label 16 Edit12.
    for (int l : {1, 4, 5, 8, 13, 16})
        EXPECT_EQ(PrintedLines(page, QStringLiteral("QRlbl_%1").arg(l)),
                  QStringList{QStringLiteral("E%1").arg(editOf[l])});
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRlbl_9")), QStringList{QString::fromUtf8("○")});
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRlbl_10")), QStringList{});
    EXPECT_EQ(page.Find(QStringLiteral("QRlbl_13"))->rect,
              QRectF(kMarginDots + 998, body + 152, 30, 17));
    // A sheet of one page has its foot too, below the table and clear of
    // every other item of the form.
    const PlacedItem* foot = page.Find(QStringLiteral("QRLabel_Page"));
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel_Page")),
              QStringList{QStringLiteral("1 / 1")});
    EXPECT_GE(foot->item->font.dots, Pt(7));
    for (const PlacedItem& p : page.items) {
        // Find points into the page's own items, so comparing addresses leaves out the foot
        // itself, which would otherwise always meet its own line.
        if (&p == foot) continue;
        for (const PlacedLine& line : p.lines)
            EXPECT_FALSE(line.rect.intersects(foot->lines.at(0).rect))
                << p.item->name.toStdString();
    }
    EXPECT_GT(foot->rect.top(), page.Find(QStringLiteral("QRRichText28"))->rect.bottom());

    // A second fill leaves nothing of the first.
    PlanRecord second = PlanRecord::Blank();
    // Made from a new blank record and not from the fixture's plan, so anything of the first texts
    // on this page could only come from the form. Memo 13 is the first row of the fourth column.
    second.f[Sheet2Memo(13)] = EscapeBreaks(B(Lines(12, "行")));
    shown = MakeSheet2Report(second, Printing());
    const LaidOutPage again = r.Layout();
    EXPECT_TRUE(PrintedLines(again, QStringLiteral("QRRT_Name")).isEmpty());
    EXPECT_TRUE(PrintedLines(again, QStringLiteral("QRRichText1")).isEmpty());
    // The row grows to hold all 12 lines of 9 pt Mincho (its box holds 9 as
    // designed); the next row starts below it.
    const QStringList service = PrintedLines(again, QStringLiteral("QRRichText13"));
    EXPECT_EQ(service.size(), 12);
    EXPECT_EQ(service.value(0), QString::fromUtf8("行1"));
    EXPECT_EQ(service.value(11), QString::fromUtf8("行12"));
    // Compared with the last printed line and not with the designed box, since the row has grown
    // beyond that.
    EXPECT_GT(again.Find(QStringLiteral("QRRichText14"))->rect.top(),
              again.Find(QStringLiteral("QRRichText13"))->lines.back().rect.bottom());
}

TEST_F(SheetReports, Sheet2PdfPutsTheTextWhereTheLayoutSays) {
    test::ScopedWorkDir dir;
    // Plain ASCII has the same bytes in code page 932, so these two need no conversion.
    plan.f[PlanField::Sheet2Memo(6)] = "GOAL";
    plan.f[PlanField::Sheet2Edit(9)] = "P9";
    plan.f[PlanField::ClientName] = B("<b>山田</b>");
    shown = MakeSheet2Report(plan, Printing());
    const Report& r = shown;
    const QString pdf = dir.file(QStringLiteral("s2.pdf"));
    WritePdf({&r}, pdf);
    const auto words = test::PdfWords(pdf, 1);
    const LaidOutPage page = r.Layout();
    const double body = r.BandTop(1);
    struct Case {
        const char* word;
        const char* item;
    };
    for (const Case& c : {Case{"<b>山田</b>", "QRRT_Name"}, Case{"GOAL", "QRRichText6"},
                          Case{"P9", "QRlbl_13"}, Case{"居宅サービス計画書（２）", "QRLabel1"}}) {
        SCOPED_TRACE(c.item);
        const test::PdfWord* w = test::FindWord(words, QString::fromUtf8(c.word));
        ASSERT_NE(w, nullptr);
        // The layout's own line rectangle is the expected place; the test therefore compares paper
        // with layout and leaves the design positions to other tests.
        const QRectF line = page.Find(QString::fromLatin1(c.item))->lines.at(0).rect;
        EXPECT_NEAR(w->xMin, test::DotsToPt(line.left()), 0.5);
        EXPECT_NEAR(w->yMin, test::DotsToPt(line.top()), 2.0);
        EXPECT_NEAR(w->xMax, test::DotsToPt(line.right()), 1.0);
    }
    // The foot "1 / 1" at the bottom right, at 7 pt or more, under the
    // table and touching no other word of the page.
    std::vector<const test::PdfWord*> foot;
    // Picks the foot by place, more than 600 dots down the table band and 880 to the right, so a
    // foot printed elsewhere is not found and the count below fails.
    for (const test::PdfWord& w : words)
        if (w.yMin > test::DotsToPt(body + 600) && w.xMin > test::DotsToPt(kMarginDots + 880))
            foot.push_back(&w);
    // The blanks around the stroke split "1 / 1" into three words. An ASSERT, as the three are
    // indexed next.
    ASSERT_EQ(foot.size(), 3u);
    EXPECT_EQ(foot[0]->text + foot[1]->text + foot[2]->text, QStringLiteral("1/1"));
    for (const test::PdfWord* f : foot) {
        EXPECT_GE(f->yMax - f->yMin, 7.0) << f->text.toStdString();
        for (const test::PdfWord& w : words) {
            if (&w == f) continue;
            const QRectF box(QPointF(w.xMin, w.yMin), QPointF(w.xMax, w.yMax));
            EXPECT_FALSE(
                box.intersects(QRectF(QPointF(f->xMin, f->yMin), QPointF(f->xMax, f->yMax))))
                << w.text.toStdString();
        }
    }
    // The title stands 400 dots from the paper's left edge and 44 from its top.
    EXPECT_NEAR(test::FindWord(words, QString::fromUtf8("居宅サービス計画書（２）"))->xMin, 300,
                0.5);
}

TEST_F(SheetReports, WeeklyCellsTakeTheirColoursAndSizes) {
    using namespace PlanField;
    // Colour numbers hold red in the lowest byte and green in the next, so 255 is red and 65280
    // (255 × 256) is green.
    AppSettingsData colours;
    colours.PrintFillColor = 65280; // green
    colours.PrintTextColor = 255;   // red
    struct Cell {
        int k;
        const char* text;
        std::int32_t color, fontColor;
        int size; // 0 full, 1 upper half, 2 lower half
    };
    // Two different cell colours, 65535 and 12345678, must both print in the one fill colour of
    // the settings, while a white cell stays white. For the letters, the window-text colour is
    // replaced by the print text colour and any other is kept: 0 stays black.
    const Cell cells[] = {
        {5, "訪問介護", 65535, kColorWindowText, 2}, // Monday row 6, lower half
        {30, "通所", 12345678, 0, 1},                // Tuesday row 7, upper half
        {100, "白", kColorWhite, 255, 0},            // Friday row 5, full
    };
    for (const Cell& c : cells) {
        // Starts from the cell's present state, so that what the test does not set keeps the
        // values of a blank plan.
        WeekCellState s = plan.cell(c.k);
        s.Text = B(c.text);
        s.Color = c.color;
        s.FontColor = c.fontColor;
        if (c.size) s.Height = 8;
        // In the plan the lower half begins 9 below the cell's top; on paper it begins 8 below (26
        // against 18), so the two offsets must not be mixed up.
        if (c.size == 2) s.Top += 9;
        plan.setCell(c.k, s);
    }
    plan.f[Daily(1)] = B("起床");
    plan.f[Daily(24)] = B("就寝");
    plan.f[PlanDate] = B("平成20年1月5日");
    plan.f[OtherServices] = EscapeBreaks(B("月1回受診\r\n福祉用具貸与"));
    plan.f[ClientName] = B("山田太郎");
    shown = MakeWeeklyReport(plan, PrintSettings::From(colours, QDate()));

    const Report& r = shown;
    const double body = r.BandTop(1);
    LaidOutPage page = r.Layout();
    struct Expect {
        int k;
        double top, height, font;
        QColor background, color;
    };
    // The top is 19 dots for each row plus 18, or plus 26 for a lower half, with the row being k %
    // 24 + 1. Cell 30 is in row 7, so its colour starts at 19 × 7 + 18 = 151. Full cells print in
    // 12 dots (9 pt), half cells in 7 pt.
    const Expect expects[] = {
        {5, 19 * 6 + 26, 8, Pt(7), QColor(0, 255, 0), QColor(255, 0, 0)},
        {30, 19 * 7 + 18, 8, Pt(7), QColor(0, 255, 0), Qt::black},
        {100, 19 * 5 + 18, 16, 12, Qt::white, QColor(255, 0, 0)},
        {0, 19 * 1 + 18, 16, 12, Qt::white, QColor(255, 0, 0)}, // untouched: window-text colour
    };
    for (const Expect& e : expects) {
        const QString name = QStringLiteral("QRLabel%1").arg(40 + e.k);
        SCOPED_TRACE(name.toStdString());
        const PlacedItem* p = page.Find(name);
        // Tests fill, the coloured area, which the item keeps apart from the rectangle of its
        // text. The column comes from a whole-number division: cell 100 is in day 4, so its left
        // edge is 116 + 103 × 4 = 528.
        EXPECT_EQ(p->fill,
                  QRectF(kMarginDots + 116 + 103 * (e.k / 24), body + e.top, 97, e.height));
        EXPECT_EQ(p->item->font.dots, e.font);
        EXPECT_EQ(p->item->background, e.background);
        EXPECT_EQ(p->item->color, e.color);
    }
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel45")),
              QStringList{QString::fromUtf8("訪問介護")});
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel208")),
              QStringList{QString::fromUtf8("起床")});
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel231")),
              QStringList{QString::fromUtf8("就寝")});
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel16")),
              (QStringList{QString::fromUtf8("月1回受診"), QString::fromUtf8("福祉用具貸与")}));
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel3")),
              QStringList{QString::fromUtf8("山田太郎")});
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel39")),
              QStringList{QString::fromUtf8("平成20年1月5日")});

    // On paper: the lower-half cell is white in its upper half and green in
    // its lower half; its frame is unchanged.
    const QImage img = r.Render(2.0);
    // Takes dots from the margin and from the top of the table band, at two pixels to a dot.
    auto px = [&](double x, double y) {
        return img.pixelColor(int((kMarginDots + x) * 2), int((body + y) * 2));
    };
    // Cell 5 in row 6 covers 132 to 148 dots; its lower half starts at 140. The two samples lie at
    // 134 and 144, one in each half.
    EXPECT_EQ(px(120, 19 * 6 + 20), QColor(Qt::white));
    EXPECT_EQ(px(120, 19 * 6 + 30), QColor(0, 255, 0));
    EXPECT_EQ(px(112.5, 19 * 6 + 25), QColor(Qt::black)); // the day column's left edge

    // A second run with an empty plan leaves nothing of the first.
    shown = MakeWeeklyReport(PlanRecord::Blank(), PrintSettings::From(colours, QDate()));
    page = r.Layout();
    for (int k : {5, 30, 100}) {
        const PlacedItem* p = page.Find(QStringLiteral("QRLabel%1").arg(40 + k));
        // A label without print may have no line at all or one empty line; both count as blank.
        EXPECT_TRUE(p->lines.empty() || p->lines[0].text.isEmpty());
        EXPECT_EQ(p->rect.height(), 16);
        EXPECT_EQ(p->item->font.dots, 12);
        EXPECT_EQ(p->item->background, QColor(Qt::white));
        // Still red, since an untouched cell has the window-text colour and that takes the print
        // text colour of the settings.
        EXPECT_EQ(p->item->color, QColor(255, 0, 0));
    }
    EXPECT_TRUE(PrintedLines(page, QStringLiteral("QRLabel208")).join(QString()).isEmpty());
}

// A period in its narrow box: as designed when it fits; a range breaks after
// its "～" first, then shrinks, never below 7 pt; what still does not fit
// (a range written in full) takes the lines it needs, broken after 年, 月
// and 日, inside its cell and its row.
TEST_F(SheetReports, Sheet2PeriodRangesPrintWhole) {
    using namespace PlanField;
    // cellX and cellW give the ruled cell around the text, not the item's own box, as a long
    // period may use more room than its designed box.
    struct Case {
        int edit;
        const char* text;
        const char* item;
        double cellX, cellW;
        int row;
    } cases[] = {
        {1, "R8.11.5～R9.4.30", "QRlbl_1", 294, 41, 0},
        {5, "1年", "QRlbl_5", 468, 41, 0},
        {6, "R8.12.1～R9.5.31", "QRlbl_6", 468, 41, 1},
        {12, "R10.12.31～R11.12.30", "QRlbl_16", 992, 41, 3},
        {3, "令和8年12月1日～令和9年5月31日", "QRlbl_3", 294, 41, 2},
        {8, "令和8年12月1日～令和9年5月31日", "QRlbl_8", 468, 41, 3},
        {9, "令和10年12月31日～令和11年12月30日", "QRlbl_13", 992, 41, 0},
    };
    // Tops and heights of the four rows. Each is a dot taller than the distance to the next (88 +
    // 137 = 225 against 224), because neighbours share the line between them.
    const double rowY[4] = {88, 224, 360, 496}, rowH[4] = {137, 137, 137, 97};
    for (const Case& c : cases)
        plan.f[Sheet2Edit(c.edit)] = B(c.text);
    shown = MakeSheet2Report(plan, Printing());
    const Report& r = shown;
    const LaidOutPage page = r.Layout();
    const double body = r.BandTop(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const PlacedItem* p = page.Find(QString::fromLatin1(c.item));
        ASSERT_NE(p, nullptr);
        // Joined without anything between the lines, so a lost character or an added one at a
        // break shows.
        EXPECT_EQ(PrintedLines(page, QString::fromLatin1(c.item)).join(QString()),
                  QString::fromUtf8(c.text))
            << "whole";
        EXPECT_GE(p->item->font.dots, Pt(7));
        for (const PlacedLine& l : p->lines) {
            EXPECT_GE(l.rect.left(), kMarginDots + c.cellX + 1) << l.text.toStdString();
            // The width is measured afresh from text and font, so a line that is wider than the
            // rectangle it was given is caught too.
            EXPECT_LE(l.rect.left() + TextWidth(l.text, p->item->font),
                      kMarginDots + c.cellX + c.cellW - 1)
                << l.text.toStdString();
            EXPECT_GT(l.rect.top(), body + rowY[c.row]);
            EXPECT_LT(l.rect.bottom(), body + rowY[c.row] + rowH[c.row]);
        }
    }
    // The short ranges break at their ～ (too wide beside a date even in
    // 7 pt, it takes a line of its own) and stay as large as that allows.
    for (const char* item : {"QRlbl_1", "QRlbl_6"}) {
        const QStringList lines = PrintedLines(page, QString::fromLatin1(item));
        // Start, ～ and end, one line each. Stops here on another count, because the lines are
        // indexed next.
        ASSERT_EQ(lines.size(), 3) << item;
        EXPECT_EQ(lines[1], QString::fromUtf8("～"));
        const ItemFont f = page.Find(QString::fromLatin1(item))->item->font;
        // The widest a line may be is 41 − 4 = 37 dots. That the first line would be wider with
        // half a point more shows the size was reduced no further than needed.
        EXPECT_GT(TextWidth(lines[0], {f.face, f.dots + Pt(0.5)}), 41 - 4)
            << item << ": half a point larger would not fit";
    }
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRlbl_5")), QStringList{QString::fromUtf8("1年")});
    EXPECT_EQ(r.Find(QStringLiteral("QRlbl_5"))->font.dots, Pt(9));
    // A written date breaks after 年, never inside a number.
    for (const QString& l : PrintedLines(page, QStringLiteral("QRlbl_3")))
        EXPECT_FALSE(l.startsWith(QLatin1Char('2')) || l.startsWith(QLatin1Char('0')))
            << l.toStdString();

    // A short period afterwards prints as designed again.
    plan.f[Sheet2Edit(1)] = B("6ヶ月");
    shown = MakeSheet2Report(plan, Printing());
    // The report's own Find gives the item in the coordinates of its band, so neither margin nor
    // band top is added here, unlike the rectangles of a laid-out page.
    EXPECT_EQ(r.Find(QStringLiteral("QRlbl_1"))->rect, QRectF(298, 152, 33, 17));
    EXPECT_EQ(r.Find(QStringLiteral("QRlbl_1"))->font.dots, Pt(9));
}

// A service over several cells of a day prints as one block with its name
// once, in a full cell's size; a half cell alone keeps its own print.
TEST_F(SheetReports, WeeklyRunsOfCellsPrintTheirNameOnce) {
    AppSettingsData colours;
    colours.PrintFillColor = 65280;
    // size is 0 for the full hour, 1 for its upper half and 2 for its lower half. The fixture's
    // plan is changed in place, so the calls add up to one week.
    auto set = [&](int k, const char* text, int size) {
        WeekCellState s = plan.cell(k);
        s.Text = B(text);
        s.Color = 65535;
        if (size) s.Height = 8;
        if (size == 2) s.Top += 9;
        plan.setCell(k, s);
    };
    set(2, "訪問介護", 2); // Monday 6:30 ..
    set(3, "訪問介護", 0);
    set(4, "訪問介護", 1); // .. 8:30
    set(5, "通所介護", 2); // another service right after
    set(30, "通所", 1);    // alone
    shown = MakeWeeklyReport(plan, PrintSettings::From(colours, QDate()));
    const Report& r = shown;
    const LaidOutPage page = r.Layout();
    // Looks the label up by cell number in the layout taken above.
    auto item = [&](int k) { return page.Find(QStringLiteral("QRLabel%1").arg(40 + k)); };
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel42")),
              QStringList{QString::fromUtf8("訪問介護")});
    EXPECT_EQ(item(2)->item->font.dots, 12);
    // The block takes in the halves at both ends: it starts with the lower half of row 3 at 19 × 3
    // + 26 = 83 and ends with the upper half of row 5 at 19 × 5 + 18 + 8 = 121, which is 19 × 5 +
    // 26.
    EXPECT_DOUBLE_EQ(item(2)->rect.top(), r.BandTop(1) + 19 * 3 + 26);
    EXPECT_DOUBLE_EQ(item(2)->rect.bottom(), r.BandTop(1) + 19 * 5 + 26);
    // The run's name is printed by its first cell; the labels of the cells it covers must stay
    // empty or the name would stand there again.
    for (int k : {3, 4})
        EXPECT_TRUE(item(k)->lines.empty() || item(k)->lines[0].text.isEmpty()) << k;
    // Cell 5 follows the run but holds another text, so it does not join and prints its own name.
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel45")),
              QStringList{QString::fromUtf8("通所介護")});
    EXPECT_EQ(item(30)->item->font.dots, Pt(7));
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel70")),
              QStringList{QString::fromUtf8("通所")});
}

// The 2021 forms: the sheet's number at the top left, the creation date at
// the top right of sheet (1); every choice printed and the one made circled
// (a value outside them prints as before); the consent row with the date of
// explanation and consent and a field for a signature, no seal.
TEST_F(SheetReports, Sheet1PrintsTheChoicesCircledAsThe2021Form) {
    using namespace PlanField;
    // The values are written in several ways on purpose: 要介護3 and 要介護５ have a half-width and a
    // full-width digit, and 家族が障害、疾病 differs from the full wording used in the ring test, yet each
    // must find its choice.
    struct Case {
        const char *useReason, *certState, *careLevel, *supportReason;
        std::vector<const char*> circled; // items with a ring
        const char* ownLevel;             // QR_RTxt12: a level outside the choices
        const char* reason;               // QR_RTxt52: in the brackets of その他
    } cases[] = {
        {"継続",
         "申請中",
         "要介護3",
         "その他（通院の付き添い）",
         {"QRLbl_Kai_3", "QRLbl_Nintei_2", "QR_Kaigo_3", "QR_Riyu_3"},
         "",
         "通院の付き添い"},
        {"初回",
         "認定済",
         "要支援１",
         "家族が障害、疾病",
         {"QRLbl_Kai_1", "QRLbl_Nintei_1", "QR_Riyu_2"},
         "要支援１",
         ""},
        {"", "", "", "", {}, "", ""},
        {"紹介", "", "要介護５", "一人暮らし", {"QRLbl_Kai_2", "QR_Kaigo_5", "QR_Riyu_1"}, "", ""},
    };
    // Items without a ring are checked as well as those with one, so that a ring left from the
    // case before, or a second one in the same group, is noticed.
    const QStringList all = {"QRLbl_Kai_1",    "QRLbl_Kai_2", "QRLbl_Kai_3", "QRLbl_Nintei_1",
                             "QRLbl_Nintei_2", "QR_Kaigo_1",  "QR_Kaigo_3",  "QR_Kaigo_5",
                             "QR_Riyu_1",      "QR_Riyu_2",   "QR_Riyu_3"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.careLevel);
        plan.f[UseReason] = B(c.useReason);
        plan.f[CertState] = B(c.certState);
        plan.f[CareLevel] = B(c.careLevel);
        plan.f[SupportReason] = B(c.supportReason);
        plan.f[PlanDate] = B("令和8年11月5日");
        shown = MakeSheet1Report(plan, Printing());
        const Report& r = shown;
        const LaidOutPage page = r.Layout();
        for (const QString& name : all) {
            const bool ring = std::find_if(c.circled.begin(), c.circled.end(), [&](const char* n) {
                                  return name == QString::fromLatin1(n);
                              }) != c.circled.end();
            EXPECT_EQ(page.Find(name)->item->circled, ring) << name.toStdString();
        }
        // True when the expected text is not empty, that is, when its first byte is not the
        // closing zero.
        const bool levelOutside = *c.ownLevel != 0;
        EXPECT_EQ(PrintedLines(page, QStringLiteral("QR_RTxt12")).join(QString()),
                  QString::fromUtf8(c.ownLevel));
        // The level's own text and the printed choices exclude each other: for 要支援１ the choices
        // disappear and the value stands alone, otherwise the choices print and QR_RTxt12 stays
        // empty.
        EXPECT_EQ(PrintedLines(page, QStringLiteral("QR_Kaigo_1")).isEmpty(), levelOutside);
        EXPECT_EQ(PrintedLines(page, QStringLiteral("QR_RTxt52")).join(QString()),
                  QString::fromUtf8(c.reason));
        // The bracket closes after the reason, inside the frame.
        const PlacedItem* reason = page.Find(QStringLiteral("QR_RTxt52"));
        const PlacedItem* close = page.Find(QStringLiteral("QR_Riyu_Close"));
        // The bracket moves with the length of the reason. With an empty reason the width is 0 and
        // it may stand right at the reason's start; 0.01 allows for rounding.
        EXPECT_GE(close->rect.left() + 0.01,
                  reason->rect.left() + TextWidth(QString::fromUtf8(c.reason), reason->item->font));
        EXPECT_LE(close->rect.right(), kMarginDots + 1001);

        // On paper the ring shows left of a circled choice, not of the others.
        const QImage img = r.Render(2.0);
        for (const char* name : {"QRLbl_Kai_1", "QR_Riyu_1"}) {
            const QRectF at = RingAround(*page.Find(QString::fromLatin1(name)));
            // Looks at one pixel, a quarter of a dot inside the left end of the ring and at half
            // its height, where the line of the ring passes if there is one.
            const QColor left =
                img.pixelColor(int((at.left() + 0.25) * 2), int(at.center().y() * 2));
            const bool ring = page.Find(QString::fromLatin1(name))->item->circled;
            EXPECT_EQ(left.lightness() < 200, ring) << name;
        }
    }

    // The report of the last case is still at hand; the items checked from here on do not depend
    // on the choice made, and each case had the same creation date.
    const LaidOutPage page = shown.Layout();
    const PlacedItem* number = page.Find(QStringLiteral("QRLabel_Hyo"));
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel_Hyo")),
              QStringList{QString::fromUtf8("第１表")});
    EXPECT_LT(number->rect.left(), kMarginDots + 20);
    EXPECT_LT(number->rect.top(), kMarginDots + 20);
    const PlacedItem* made = page.Find(QStringLiteral("QRLbl_Sakuseibi"));
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLbl_Sakuseibi")),
              QStringList{QString::fromUtf8("令和8年11月5日")});
    EXPECT_GT(made->rect.left(), kMarginDots + 700);
    EXPECT_LT(made->rect.top(), kMarginDots + 30);
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel15")),
              QStringList{QString::fromUtf8("説明・同意日")});
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel17")),
              QStringList{QString::fromUtf8("利用者同意欄")});
    // Looks through the whole page and not for one item by name, so a seal mark under any name
    // would be found. Trimming keeps blanks around the character from hiding it.
    for (const PlacedItem& p : page.items)
        for (const PlacedLine& l : p.lines)
            EXPECT_NE(l.text.trimmed(), QString::fromUtf8("印")) << "no seal since 2021";

    // Sheets (2) and (3) carry their numbers too.
    const struct {
        Report report;
        const char* number;
    } others[] = {{MakeSheet2Report(plan, Printing()), "第２表"},
                  {MakeWeeklyReport(plan, Printing()), "第３表"}};
    // Both reports are made from the same plan as sheet (1), so only the form decides the number
    // printed.
    for (const auto& o : others) {
        const LaidOutPage p = o.report.Layout();
        EXPECT_EQ(PrintedLines(p, QStringLiteral("QRLabel_Hyo")),
                  QStringList{QString::fromUtf8(o.number)});
        EXPECT_LT(p.Find(QStringLiteral("QRLabel_Hyo"))->rect.left(), kMarginDots + 20);
    }
}

// The weekly sheet's time-of-day column follows the same bands as the
// editor: 深夜 4-6, 早朝 6-8, 午前 8-12, 午後 12-18, 夜間 18-22, 深夜 22-4
// (10:00 is 午前); the frames are ruled at the bands' borders only. The top
// right carries 「　年　月分より」 for the month the schedule starts.
TEST_F(SheetReports, WeeklyTimeBandsFollowTheBenefitRules) {
    shown = MakeWeeklyReport(plan, Printing());
    const Report& r = shown;
    const LaidOutPage page = r.Layout();
    const double body = r.BandTop(1);
    // Rows count from 1 and stand for an hour each, beginning at 4:00, so 10:00 is row 7 and falls
    // in 午前 (rows 5 to 8). The rows of the six bands add up to 24.
    struct Band {
        const char* name;
        int firstRow, rows;
    } bands[] = {{"深夜", 1, 2}, {"早朝", 3, 2},  {"午前", 5, 4},
                 {"午後", 9, 6}, {"夜間", 15, 4}, {"深夜", 19, 6}};
    std::vector<const PlacedItem*> captions;
    // The captions are picked by where they stand: text, not shapes, between 8 and 41 dots from
    // the margin and below the heading of 35 dots. A caption outside this column is not found and
    // the count fails.
    for (const PlacedItem& p : page.items)
        if (p.item->kind != ItemKind::Shape && p.rect.left() > kMarginDots + 8 &&
            p.rect.right() < kMarginDots + 41 && p.rect.top() > body + 35 && !p.lines.empty())
            captions.push_back(&p);
    // The order of the items in the form is not the order on paper; the pairs formed below need
    // them from top to bottom.
    std::sort(captions.begin(), captions.end(), [](const PlacedItem* a, const PlacedItem* b) {
        return a->rect.top() < b->rect.top();
    });
    // Six names of two characters, each character an item of its own.
    ASSERT_EQ(captions.size(), 12u);
    // Row 1 starts 35 dots down the band and each row takes 19, so 午前 begins with row 5 at 35 + 19
    // × 4 = 111.
    auto rowTop = [&](int row) { return body + 35 + 19 * (row - 1); };
    const double scale = 2.0;
    const QImage img = r.Render(scale);
    for (std::size_t i = 0; i < std::size(bands); ++i) {
        const Band& b = bands[i];
        SCOPED_TRACE(b.firstRow);
        EXPECT_EQ(captions[2 * i]->lines[0].text + captions[2 * i + 1]->lines[0].text,
                  QString::fromUtf8(b.name));
        for (const PlacedItem* c : {captions[2 * i], captions[2 * i + 1]}) {
            EXPECT_GT(c->rect.top(), rowTop(b.firstRow));
            EXPECT_LT(c->rect.bottom(), rowTop(b.firstRow + b.rows));
        }
        // Looks half a dot below the top of each row for a dark line. In a band there must be one
        // above its first row and none above the others: for 午前 above row 5, but not above 6, 7 or
        // 8.
        for (int row = b.firstRow; row < b.firstRow + b.rows; ++row)
            EXPECT_EQ(qGray(img.pixel(int((kMarginDots + 12) * scale),
                                      int((rowTop(row) + 0.5) * scale))) < 100,
                      row == b.firstRow)
                << "rule above row " << row;
    }

    const PlacedItem* month = page.Find(QStringLiteral("QRLabel_Yori"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(PrintedLines(page, QStringLiteral("QRLabel_Yori")),
              QStringList{QString::fromUtf8("　年　月分より")});
    EXPECT_GT(month->rect.left(), kMarginDots + 700);
    EXPECT_LE(month->rect.right(), kMarginDots + 1041);
    // Ends above the table band, in the page header.
    EXPECT_LT(month->rect.bottom(), r.BandTop(1));
    const PlacedItem* made = page.Find(QStringLiteral("QRLabel39"));
    EXPECT_FALSE(made->rect.intersects(month->rect)) << "clear of the creation date";
}

// A half-hour cell standing alone prints its colour in its half and its
// name in 7 pt or more, inside its hour cell.
TEST_F(SheetReports, WeeklyLoneHalfCellPrintsItsNameReadably) {
    AppSettingsData colours;
    colours.PrintFillColor = 65280; // green
    // size 1 is the upper half, 2 the lower. The longest name has six characters, about 56 dots in
    // 7 pt, and must still fit one line of the cell.
    struct Case {
        int k;
        const char* text;
        int size;
    } cases[] = {{30, "通所", 1}, {60, "訪問介護", 2}, {100, "訪問看護介護", 1}};
    for (const Case& c : cases) {
        WeekCellState s = plan.cell(c.k);
        s.Text = B(c.text);
        s.Color = 65535;
        s.Height = 8;
        if (c.size == 2) s.Top += 9;
        plan.setCell(c.k, s);
    }
    shown = MakeWeeklyReport(plan, PrintSettings::From(colours, QDate()));
    const Report& r = shown;
    const LaidOutPage page = r.Layout();
    const double body = r.BandTop(1);
    const QImage img = r.Render(2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int day = c.k / 24, row = c.k % 24 + 1;
        // The hour cell with its ruled lines: the pitch is 103 by 19 dots, the cell one more each
        // way for the shared border. Cell 60 is day 2, row 13, so it starts at 112 + 206 across
        // and 35 + 19 × 12 = 263 down.
        const QRectF hourCell(kMarginDots + 112 + 103 * day, body + 35 + 19 * (row - 1), 104, 20);
        const PlacedItem* p = page.Find(QStringLiteral("QRLabel%1").arg(40 + c.k));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(PrintedLines(page, p->item->name), QStringList{QString::fromUtf8(c.text)});
        // A 7 pt line is 9.33 dots high and a half cell only 8, so the name cannot be held to its
        // half; the whole hour cell is the limit tested below.
        EXPECT_GE(p->item->font.dots, Pt(7));
        for (const PlacedLine& l : p->lines) {
            EXPECT_GT(l.rect.top(), hourCell.top());
            EXPECT_LT(l.rect.bottom(), hourCell.bottom());
            EXPECT_GT(l.rect.left(), hourCell.left());
            EXPECT_LT(l.rect.right(), hourCell.right());
        }
        // The colour fills the half the cell stands for, the other half is white.
        const double halfTop = 19 * row + (c.size == 1 ? 18 : 26);
        const double otherTop = 19 * row + (c.size == 1 ? 26 : 18);
        // Samples 2 dots in from the left of the coloured area and 4 down, the middle of an 8-dot
        // half.
        auto px = [&](double y) {
            return img.pixelColor(int((kMarginDots + 116 + 103 * day + 2) * 2),
                                  int((body + y + 4) * 2));
        };
        EXPECT_EQ(px(halfTop), QColor(0, 255, 0));
        EXPECT_EQ(px(otherTop), QColor(Qt::white));
    }
}

// Every ring of sheet (1) shows whole and clear of the characters beside it,
// and hides none of them: drawn over the page with nothing chosen, a choice
// adds only its ring, a line that goes all round the word, holds nothing
// else and touches no ink of the page (characters and frames).
TEST_F(SheetReports, Sheet1RingsShowWholeAndHideNoCharacter) {
    using namespace PlanField;
    struct Case {
        int field;
        const char* value;
        const char* item;
    } cases[] = {
        {UseReason, "初回", "QRLbl_Kai_1"},
        {UseReason, "紹介", "QRLbl_Kai_2"},
        {UseReason, "継続", "QRLbl_Kai_3"},
        {CertState, "認定済", "QRLbl_Nintei_1"},
        {CertState, "申請中", "QRLbl_Nintei_2"},
        {CareLevel, "要介護１", "QR_Kaigo_1"},
        {CareLevel, "要介護３", "QR_Kaigo_3"},
        {CareLevel, "要介護５", "QR_Kaigo_5"},
        {SupportReason, "一人暮らし", "QR_Riyu_1"},
        {SupportReason, "家族等が障害、疾病等", "QR_Riyu_2"},
        {SupportReason, "その他", "QR_Riyu_3"},
    };
    plan.f[PlanDate] = B("令和8年11月5日");
    const double scale = 4.0;
    // The page before any choice is made. The later images are compared with it pixel by pixel, so
    // they must use the same plan, settings and scale, and then the ring is the one thing that may
    // differ.
    const QImage none = MakeSheet1Report(plan, Printing()).Render(scale);
    auto dark = [](QRgb c) { return qGray(c) < 140; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // A copy, so that each case has just its own choice and the rings of earlier cases do not
        // add up.
        PlanRecord chosen = plan;
        chosen.f[c.field] = B(c.value);
        shown = MakeSheet1Report(chosen, Printing());
        const LaidOutPage page = shown.Layout();
        const PlacedItem* word = page.Find(QString::fromLatin1(c.item));
        ASSERT_NE(word, nullptr);
        ASSERT_TRUE(word->item->circled);
        const QImage img = shown.Render(scale);
        // The part of the image that is searched, in pixels: the word's box with 30 dots more on
        // either side and 15 above and below, enough to take in the ring and its neighbours.
        const QRect around((word->rect.adjusted(-30, -15, 30, 15).toRect().topLeft()) * scale,
                           (word->rect.adjusted(-30, -15, 30, 15).toRect().bottomRight()) * scale);
        const QRectF ink = word->lines.at(0).rect;
        int hidden = 0, touching = 0;
        QRect ring;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x) {
                const bool wasInk = dark(none.pixel(x, y));
                // Dark before and no longer dark now: the ring, or a ground painted with it, has
                // covered print.
                if (wasInk && !dark(img.pixel(x, y))) ++hidden;
                // A pixel belongs to the ring when it is at least 60 grey levels darker than on
                // the unmarked page; white at 255 must have fallen to 195 or less. Fainter changes
                // are passed over.
                if (qGray(img.pixel(x, y)) > qGray(none.pixel(x, y)) - 60) continue;
                // Grows the rectangle around all the added pixels; it starts empty and so becomes
                // the bounds of the ring alone.
                ring |= QRect(x, y, 1, 1); // a pixel the ring added
                // Looks two pixels in every direction, half a dot at this scale, so the ring must
                // keep a visible gap and not merely avoid lying on the ink.
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (dark(none.pixel(x + dx, y + dy))) {
                            ++touching;
                            // Ends both inner loops, so each pixel of the ring is counted once
                            // however much ink is near it.
                            dx = dy = 3;
                        }
            }
        EXPECT_EQ(hidden, 0) << "no ink of the page is painted over";
        EXPECT_EQ(touching, 0) << "the ring is clear of every character and frame";
        // Without added pixels the checks before would hold for a page with no ring at all.
        ASSERT_FALSE(ring.isEmpty());
        // Inside the ring there is the word and nothing else.
        const QRect own((ink.topLeft() * scale).toPoint() - QPoint(2, 2),
                        (ink.bottomRight() * scale).toPoint() + QPoint(2, 2));
        // Counts ink in the ring's whole bounding rectangle, corners included, other than that of
        // the word. This is stricter than looking inside the curve: a neighbour near a corner
        // counts as well.
        int enclosed = 0;
        for (int y = ring.top(); y <= ring.bottom(); ++y)
            for (int x = ring.left(); x <= ring.right(); ++x)
                if (!own.contains(x, y) && dark(none.pixel(x, y))) ++enclosed;
        EXPECT_EQ(enclosed, 0) << "no other character inside the ring";
        // Whole: the added line runs above, below, left and right of the word.
        auto addedAt = [&](double x, double y) {
            // Tests a small cross of pixels, one to each side of the point, so a thin line that
            // rounding puts next to the point is still met.
            const int px = int(x * scale), py = int(y * scale);
            for (int d = -1; d <= 1; ++d)
                if (qGray(img.pixel(px, py + d)) < qGray(none.pixel(px, py + d)) - 60 ||
                    qGray(img.pixel(px + d, py)) < qGray(none.pixel(px + d, py)) - 60)
                    return true;
            return false;
        };
        const double cx = ink.center().x(), cy = ink.center().y();
        bool left = false, right = false, above = false, below = false;
        // Walks outward from the word a quarter of a dot, one pixel, at a time, up to 12 dots on
        // each side. Above and below it begins almost 2 dots inside the line's rectangle, so a
        // ring that passes close to the word there is still found.
        for (double d = 0.25; d < 12; d += 0.25) {
            left = left || addedAt(ink.left() - d, cy);
            right = right || addedAt(ink.right() + d, cy);
            above = above || addedAt(cx, ink.top() - d + 2);
            below = below || addedAt(cx, ink.bottom() + d - 2);
        }
        EXPECT_TRUE(left && right && above && below)
            << "left " << left << " right " << right << " above " << above << " below " << below;
    }
}

// An office name too long for the line even in 7 pt takes lines of its own,
// the address follows under it; nothing is cut and all stays in the row.
TEST_F(SheetReports, Sheet1OfficeLineTooLongForOneLineIsNeverCut) {
    test::ScopedWorkDir dir;
    // Eight numbered pieces of 12 characters, so a piece lost or out of place shows. Even in 7 pt
    // the 88 full-width characters alone need about 821 dots, while the line from 312 to 985 has
    // 673.
    QString name;
    for (int i = 0; i < 8; ++i)
        name += QString::fromUtf8("見本福祉会居宅支援第%1号").arg(i);
    const QString address = QString::fromUtf8("大阪府大阪市北区梅田一丁目二番三号");
    plan.f[PlanField::OfficeName] = B(name);
    plan.f[PlanField::OfficeAddress] = B(address);
    shown = MakeSheet1Report(plan, Printing());
    const QString pdf = dir.file(QStringLiteral("office.pdf"));
    WritePdf({&shown}, pdf);
    // The row's upper and lower rules, 31 dots apart. Three lines of 7 pt take 28 dots, so there
    // is little room to spare.
    const double top = test::DotsToPt(kMarginDots + 122),
                 bottom = test::DotsToPt(kMarginDots + 153);
    std::vector<test::PdfWord> row;
    // The 5 pt of slack above and below let in words that cross a rule, so they are reported by
    // the checks below rather than left out of the row.
    for (const test::PdfWord& w : test::PdfWords(pdf, 1))
        if (w.xMin >= test::DotsToPt(kMarginDots + 300) && w.yMin > top - 5 && w.yMax < bottom + 5)
            row.push_back(w);
    // Brings the words into reading order: by line first, where tops within 1 pt count as the same
    // line, then from left to right.
    std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) {
        return a.yMin < b.yMin - 1 || (std::abs(a.yMin - b.yMin) <= 1 && a.xMin < b.xMin);
    });
    QString text;
    for (const test::PdfWord& w : row) {
        SCOPED_TRACE(w.text.toStdString());
        text += w.text;
        EXPECT_GE(w.yMax - w.yMin, 7 - 0.01);
        EXPECT_LE(w.xMax, test::DotsToPt(kMarginDots + 985) + 0.5);
        EXPECT_GT(w.yMin, top);
        EXPECT_LT(w.yMax, bottom);
    }
    // Name and address, joined in reading order without a blank, must be complete: this catches a
    // cut, a doubled character and an address printed before the end of the name.
    EXPECT_EQ(text, name + address);
}
