/*
 * Takes the report engine from layout to paper: items built in memory are laid out as rectangles
 * and lines, then checked as image pixels, as words read back from a written PDF, and through the
 * actions of the preview window. The tests start from one small two-band report and look items up
 * by name. Item positions count from their band, so expected values add the paper margin and the
 * height of the bands above. Window tests queue file names and answers before triggering the
 * action that uses them, and drive modal dialogs from timers.
 */
#include "core/platform/CoreError.h"
#include "gui/reports/ReportEngine.h"
#include "gui/reports/ReportPreview.h"
#include "gui/widgets/MsgBox.h"
#include "tests/ReportTestUtil.h"
#include "tests/SmallDisk.h"
#include "tests/TestUtil.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QTimer>
#include <gtest/gtest.h>

using namespace homeplan;
using namespace homeplan::report;
using homeplan::test::kMarginDots;

namespace {

// A report of two bands, 100 and 400 dots high.
struct TwoBands {
    // Must stay the first member: the two band numbers below are initialised by calls on it, in
    // declaration order, which also puts Head above Body.
    Report r{QStringLiteral("test")};
    int head = r.AddBand(QStringLiteral("Head"), 100);
    int body = r.AddBand(QStringLiteral("Body"), 400);
};

// Joins "line1" to "lineN" with no separator after the last, so a caller that wants a final line
// break appends one itself.
QString Lines(int n, const QString& sep = QStringLiteral("\r\n")) {
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("line%1").arg(i);
    return l.join(sep);
}

} // namespace

TEST(ReportLayout, BandsStackFromTheTopMarginAndPageItemsSitOnThePaper) {
    TwoBands t;
    t.r.AddShape(t.head, QStringLiteral("A"), 8, 5, 50, 20);
    // Same offsets as A, but Body starts below the 100 dots of Head, so the top becomes margin +
    // 100 + 5.
    t.r.AddShape(t.body, QStringLiteral("B"), 8, 5, 50, 20);
    // An item on kOnPage gets neither band offset nor margin: (400, 44) comes back unchanged.
    t.r.AddLabel(kOnPage, QStringLiteral("C"), 400, 44, QStringLiteral("x"), {});
    LaidOutPage page = t.r.Layout();
    EXPECT_EQ(page.Find(QStringLiteral("A"))->rect,
              QRectF(kMarginDots + 8, kMarginDots + 5, 50, 20));
    EXPECT_EQ(page.Find(QStringLiteral("B"))->rect,
              QRectF(kMarginDots + 8, kMarginDots + 105, 50, 20));
    EXPECT_EQ(page.Find(QStringLiteral("C"))->rect.topLeft(), QPointF(400, 44));
    // An unknown name gives a null pointer from both the laid-out page and the report, so callers
    // can test for it.
    EXPECT_EQ(page.Find(QStringLiteral("none")), nullptr);
    EXPECT_EQ(t.r.Find(QStringLiteral("none")), nullptr);
}

TEST(ReportLayout, FramesArePaintedBeforeTextsWhateverTheOrderBuilt) {
    TwoBands t;
    // Texts and shapes are added alternately so that build order alone would fail; shapes must
    // move ahead while each group keeps its own order.
    t.r.AddLabel(t.head, QStringLiteral("L"), 10, 10, QStringLiteral("x"), {});
    t.r.AddShape(t.head, QStringLiteral("S1"), 0, 0, 50, 50);
    t.r.AddRichText(t.head, QStringLiteral("R"), 10, 30, 30, 20, {});
    t.r.AddShape(t.head, QStringLiteral("S2"), 0, 0, 60, 60);
    LaidOutPage page = t.r.Layout();
    QStringList order;
    for (const PlacedItem& p : page.items)
        order << p.item->name;
    EXPECT_EQ(order, (QStringList{"S1", "S2", "L", "R"}));
}

TEST(ReportLayout, SizedLabelGrowsAndShrinksFromItsLeftEdge) {
    TwoBands t;
    // With no width or height given, the label takes its size from its text. The reference points
    // into the report, so each SetText shows in the next Layout.
    Item& l = t.r.AddLabel(t.head, QStringLiteral("L"), 120, 30, QStringLiteral("漢"), kMincho12);
    // The rectangle is copied out here because the page that Find points into is a temporary, gone
    // at the end of the statement.
    const QRectF one = t.r.Layout().Find(QStringLiteral("L"))->rect;
    l.SetText(QStringLiteral("漢漢漢漢"));
    const QRectF four = t.r.Layout().Find(QStringLiteral("L"))->rect;
    l.SetText(QStringLiteral("漢漢"));
    const QRectF two = t.r.Layout().Find(QStringLiteral("L"))->rect;
    for (const QRectF& r : {one, four, two}) {
        EXPECT_DOUBLE_EQ(r.left(), kMarginDots + 120);
        EXPECT_DOUBLE_EQ(r.top(), kMarginDots + 30);
    }
    EXPECT_NEAR(one.width(), 16, 0.5); // 12 pt is 16 dots, a full-width character each
    EXPECT_NEAR(four.width(), 64, 0.5);
    EXPECT_NEAR(two.width(), 32, 0.5);
    EXPECT_GT(one.height(), 16);
}

TEST(ReportLayout, FixedLabelAlignsInItsBox) {
    TwoBands t;
    Item& l = t.r.AddLabel(t.head, QStringLiteral("L"), 100, 10, QStringLiteral("漢漢"), kMincho12,
                           100, 17);
    struct Case {
        Qt::Alignment align;
        double x; // expected left of the line
    };
    // Two 16-dot characters take 32 of the 100 dots, leaving 68: flush left starts at 100, flush
    // right at 100 + 68 = 168, centred at 100 + 34 = 134.
    for (const Case& c :
         {Case{Qt::AlignLeft, 100}, Case{Qt::AlignRight, 168}, Case{Qt::AlignHCenter, 134}}) {
        l.alignment = c.align;
        const LaidOutPage page = t.r.Layout();
        const PlacedItem* p = page.Find(QStringLiteral("L"));
        // Alignment moves only the line inside; the box itself keeps its place and size.
        EXPECT_EQ(p->rect, QRectF(kMarginDots + 100, kMarginDots + 10, 100, 17));
        ASSERT_EQ(p->lines.size(), 1u);
        EXPECT_NEAR(p->lines[0].rect.left(), kMarginDots + c.x, 0.5) << int(c.align);
    }
}

TEST(ReportLayout, TextBoxLeavesOutTheLinesThatDoNotFit) {
    // Mincho 12 pt lines are about 17.6 dots high.
    struct Case {
        double height;
        int linesIn;
        int linesShown;
    };
    // A line counts only if it fits whole: 105 / 17.6 is 5.97, so a sixth line is dropped, and a
    // box 17 high shows nothing at all. In 129 dots six lines fit with room left.
    const Case cases[] = {{25, 1, 1},   {25, 2, 1},  {105, 5, 5}, {105, 6, 5},
                          {105, 10, 5}, {129, 6, 6}, {17, 3, 0}};
    for (const Case& c : cases) {
        TwoBands t;
        Item& box = t.r.AddRichText(t.head, QStringLiteral("R"), 10, 10, 500, c.height, kMincho12);
        box.SetText(Lines(c.linesIn));
        const LaidOutPage page = t.r.Layout();
        const PlacedItem* p = page.Find(QStringLiteral("R"));
        ASSERT_EQ(p->lines.size(), std::size_t(c.linesShown)) << c.height << " " << c.linesIn;
        for (int i = 0; i < c.linesShown; ++i) {
            EXPECT_EQ(p->lines[i].text, QStringLiteral("line%1").arg(i + 1));
            // The small allowance absorbs floating-point rounding when line heights are added up.
            EXPECT_LE(p->lines[i].rect.bottom(), p->rect.bottom() + 0.01);
        }
        EXPECT_EQ(p->rect.height(), c.height); // the box never grows
    }
}

TEST(ReportLayout, TextBoxWrapsAtItsWidthAndTakesEveryKindOfLineBreak) {
    TwoBands t;
    // 80 dots hold five 16-dot characters, so the ten characters break after the fifth and the
    // second line begins with the sixth.
    Item& box = t.r.AddRichText(t.head, QStringLiteral("R"), 0, 0, 80, 200, kMincho12);
    box.SetText(QStringLiteral("一二三四五六七八九十")); // 10 characters of 16 dots in 80 dots
    auto p = t.r.Layout();
    ASSERT_EQ(p.Find(QStringLiteral("R"))->lines.size(), 2u);
    EXPECT_EQ(p.Find(QStringLiteral("R"))->lines[1].text, QStringLiteral("六七八九十"));
    // A "\r\n" pair must count as one break; taken as two, the three lines here would become five.
    for (const QString& sep :
         {QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n")}) {
        box.SetText(Lines(3, sep));
        EXPECT_EQ(t.r.Layout().Find(QStringLiteral("R"))->lines.size(), 3u);
        box.SetText(Lines(3, sep) + sep); // a final break adds no line
        EXPECT_EQ(t.r.Layout().Find(QStringLiteral("R"))->lines.size(), 3u);
    }
}

TEST(ReportLayout, MarkupIsPrintedAsItsCharacters) {
    TwoBands t;
    // Despite its name, a rich text item takes its text literally: tags stay visible and "&amp;"
    // stays five characters.
    t.r.AddRichText(t.head, QStringLiteral("R"), 0, 0, 300, 40, kMincho12)
        .SetText(QStringLiteral("<b>x</b>&amp;"));
    t.r.AddLabel(t.head, QStringLiteral("L"), 0, 50, QStringLiteral("<i>y</i>"), kMincho12);
    auto p = t.r.Layout();
    EXPECT_EQ(p.Find(QStringLiteral("R"))->lines.at(0).text, QStringLiteral("<b>x</b>&amp;"));
    EXPECT_EQ(p.Find(QStringLiteral("L"))->lines.at(0).text, QStringLiteral("<i>y</i>"));
}

TEST(ReportRender, ShapesAndBackgroundsLandOnTheSameDotsAtEveryScale) {
    TwoBands t;
    t.r.AddShape(t.head, QStringLiteral("S"), 100, 20, 50, 30);
    t.r.AddShape(t.head, QStringLiteral("Rule"), 200, 60, 80, 1);
    Item& l = t.r.AddLabel(t.head, QStringLiteral("L"), 300, 20, QString(), kMincho12, 40, 16);
    l.background = QColor(0, 0, 255);
    // With 12 pt equal to 16 dots there are 96 dots to the inch, so 3.125 is 300 pixels to the
    // inch. Being fractional, it also shows up rounding errors that whole scales hide.
    for (double scale : {1.0, 2.0, 3.125}) {
        QImage img = t.r.Render(scale);
        // Takes a position in dots from the top left of the margins, which is also Head's origin,
        // and reads the pixel there. Callers pass half dots to hit the middle of a one-dot line.
        auto px = [&](double x, double y) {
            return img.pixelColor(int((kMarginDots + x) * scale), int((kMarginDots + y) * scale));
        };
        EXPECT_EQ(px(100.5, 35), QColor(Qt::black)) << scale; // left edge of the frame
        // The frame is 50 wide from 100, so its right edge covers 149 to 150: the line is drawn
        // inside the rectangle, not around it.
        EXPECT_EQ(px(149.5, 35), QColor(Qt::black)) << scale; // right edge
        EXPECT_EQ(px(125, 35), QColor(Qt::white)) << scale;   // white inside
        EXPECT_EQ(px(125, 20.5), QColor(Qt::black)) << scale; // top edge
        EXPECT_EQ(px(240, 60.5), QColor(Qt::black)) << scale; // the rule
        EXPECT_EQ(px(240, 62), QColor(Qt::white)) << scale;
        EXPECT_EQ(px(320, 28), QColor(0, 0, 255)) << scale; // label background
        // The label ends at 300 + 40 = 340; two dots further the paper must be white again.
        EXPECT_EQ(px(342, 28), QColor(Qt::white)) << scale;
    }
}

TEST(ReportPdf, TextIsRealTextAtTheLaidOutPlace) {
    test::ScopedWorkDir dir;
    TwoBands t;
    // ABC lies in the second band, so its height in the PDF also proves that the band offset
    // reaches the output.
    t.r.AddLabel(t.body, QStringLiteral("L"), 200, 40, QStringLiteral("ABC"), kMincho12);
    t.r.AddRichText(t.head, QStringLiteral("R"), 400, 20, 300, 60, kMincho12)
        .SetText(QStringLiteral("<b>x</b>"));
    const QString pdf = dir.file(QStringLiteral("t.pdf"));
    WritePdf({&t.r}, pdf);
    const auto words = test::PdfWords(pdf, 1);
    const test::PdfWord* abc = test::FindWord(words, QStringLiteral("ABC"));
    ASSERT_NE(abc, nullptr);
    // The PDF reader gives points while the layout counts dots, hence the conversion before
    // comparing.
    EXPECT_NEAR(abc->xMin, test::DotsToPt(kMarginDots + 200), 0.5);
    const test::PdfWord* markup = test::FindWord(words, QStringLiteral("<b>x</b>"));
    ASSERT_NE(markup, nullptr);
    EXPECT_NEAR(markup->xMin, test::DotsToPt(kMarginDots + 400), 0.5);
    const LaidOutPage page = t.r.Layout();
    const PlacedItem* laid = page.Find(QStringLiteral("L"));
    EXPECT_NEAR(abc->yMin, test::DotsToPt(laid->lines[0].rect.top()), 2.0);
}

TEST(ReportPdf, UnwritablePlaceThrowsAndLeavesNothing) {
    test::ScopedWorkDir dir;
    TwoBands t;
    // The folder "missing" is never made, so the file cannot be opened; the caller must get a
    // CoreError rather than a silent return.
    const QString path = dir.file(QStringLiteral("missing/out.pdf"));
    EXPECT_THROW(WritePdf({&t.r}, path), CoreError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ReportPreviewStep, PreviewShowsACopyInThePreviewWindowUntilItIsClosed) {
    TwoBands t;
    t.r.AddLabel(t.head, QStringLiteral("L"), 20, 20, QStringLiteral("XYZ"), kMincho12);
    const std::vector<Report> shown = test::Previewed([&] { Preview(t.r); });
    ASSERT_EQ(shown.size(), 1u);
    // Changing the source after the preview would show through if the window had kept a pointer or
    // reference to the caller's report.
    t.r.Find(QStringLiteral("L"))->SetText(QStringLiteral("changed later"));
    EXPECT_EQ(shown[0].Find(QStringLiteral("L"))->text, QStringLiteral("XYZ"));
    EXPECT_EQ(shown[0].name(), t.r.name());
}

TEST(ReportPreviewWindow, OffersZoomPagesPrintAndSavesThePdf) {
    test::ScopedWorkDir dir;
    TwoBands t;
    t.r.AddLabel(t.head, QStringLiteral("L"), 20, 20, QStringLiteral("XYZ"), kMincho12);
    // The subject holds a space and a slash on purpose: both must turn into underscores in the
    // suggested file name.
    t.r.subject = QString::fromUtf8("山田 太郎 令和8年11月5日/写");
    ReportPreview w(t.r);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("プレビュー"));
    for (const char* name : {"ActZoomIn", "ActZoomOut", "ActFitPage", "ActPrevPage", "ActNextPage",
                             "ActPrinterSetup", "ActPrint", "ActSavePdf", "ActClose"})
        EXPECT_NE(w.findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
    // The window is never shown, so the preview is told to generate its pages now; until then
    // there is no page count to check.
    w.view()->updatePreview();
    EXPECT_EQ(w.view()->pageCount(), 1);

    const QString pdf = dir.file(QStringLiteral("sheet.pdf"));
    msg::QueueFileName(QString()); // cancelled: nothing written
    w.findChild<QAction*>(QStringLiteral("ActSavePdf"))->trigger();
    EXPECT_FALSE(QFile::exists(pdf));
    // The name offered: the sheet, the client and the date, nothing a file
    // name cannot hold.
    EXPECT_EQ(msg::LastFileDialog().state.suggestedName,
              t.r.name() + QString::fromUtf8("_山田_太郎_令和8年11月5日_写.pdf"));
    // The file does not exist yet, so only a name is queued and no answer to a replace question.
    msg::QueueFileName(pdf);
    w.findChild<QAction*>(QStringLiteral("ActSavePdf"))->trigger();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_NE(test::FindWord(test::PdfWords(pdf, 1), QStringLiteral("XYZ")), nullptr);

    // An existing file is replaced only when the user says so. The preview
    // keeps its own copy: a later change of the report is not printed.
    test::WriteBytes(pdf, "old");
    t.r.Find(QStringLiteral("L"))->SetText(QStringLiteral("NEW"));
    msg::QueueFileName(pdf);
    msg::QueueAnswer(false);
    w.SavePdf();
    EXPECT_EQ(test::ReadBytes(pdf), "old");
    msg::QueueFileName(pdf);
    msg::QueueAnswer(true);
    w.SavePdf();
    // Finding XYZ proves two things: the bytes "old" were replaced, and the later text NEW did not
    // reach the window's copy.
    EXPECT_NE(test::FindWord(test::PdfWords(pdf, 1), QStringLiteral("XYZ")), nullptr);

    // A place that cannot be written is reported.
    msg::History().clear();
    // The parent folders do not exist. With the history just cleared and no file to replace, the
    // failure must be the single entry.
    msg::QueueFileName(dir.file(QStringLiteral("no/such/dir/x.pdf")));
    w.SavePdf();
    ASSERT_EQ(msg::History().size(), 1);
    EXPECT_EQ(msg::History().front().kind, msg::Kind::Error);
}

// The printer setup shows the 10 mm margins the sheets print with and offers
// no margin to change, since the sheets place themselves on the paper.
TEST(ReportPreviewWindow, PrinterSetupShowsTheSheetsMarginsFixed) {
    TwoBands t;
    ReportPreview w(t.r);
    QMap<QString, double> margins;
    QStringList editable;
    // Triggering the action blocks in the dialog's own event loop, so the inspection is queued
    // beforehand and runs once that loop starts.
    QTimer::singleShot(0, [&] {
        QWidget* dlg = QApplication::activeModalWidget();
        // Without a dialog the map stays empty and the size check after the trigger fails, instead
        // of a null pointer being used here.
        if (!dlg) return;
        for (QDoubleSpinBox* s : dlg->findChildren<QDoubleSpinBox*>()) {
            if (s->objectName().endsWith(QStringLiteral("Margin")))
                margins[s->objectName()] = s->value();
            // A margin box counts as editable only when it is both enabled and shown within the
            // dialog; either disabling or hiding it satisfies the test.
            if (s->isEnabled() && s->isVisibleTo(dlg) &&
                s->objectName().endsWith(QStringLiteral("Margin")))
                editable << s->objectName();
        }
        // Closes the dialog; otherwise the trigger call would not return and the test would hang.
        static_cast<QDialog*>(dlg)->reject();
    });
    w.findChild<QAction*>(QStringLiteral("ActPrinterSetup"))->trigger();
    // Requires all four margins first, since the loop that follows would pass on an empty map.
    ASSERT_EQ(margins.size(), 4) << margins.keys().join(QLatin1Char(' ')).toStdString();
    for (auto it = margins.begin(); it != margins.end(); ++it)
        EXPECT_DOUBLE_EQ(it.value(), 10.0) << it.key().toStdString();
    EXPECT_EQ(editable, QStringList());
}

// "PDF保存" on a disk without room for the file: the failure is shown in
// Japanese naming the file and the reason, and the earlier PDF stays whole.
TEST(ReportPreviewWindow, SavingThePdfOnAFullDiskKeepsTheEarlierFile) {
    test::ScopedWorkDir dir;
    TwoBands t;
    for (int i = 0; i < 40; ++i)
        t.r.AddLabel(t.head, QStringLiteral("L%1").arg(i), 20, 20 + i,
                     QString::fromUtf8("計画書の文字 %1").arg(i), kMincho12);
    ReportPreview w(t.r);
    // A first save with plenty of room measures how large this PDF is; the small disk and its free
    // space are derived from that size.
    const QString probe = dir.file(QStringLiteral("probe.pdf"));
    msg::QueueFileName(probe);
    w.findChild<QAction*>(QStringLiteral("ActSavePdf"))->trigger();
    const auto size = static_cast<std::size_t>(QFileInfo(probe).size());
    ASSERT_GT(size, 4096u);

    homeplan::test::SmallDisk disk(dir.file(QStringLiteral("small")).toStdString(),
                                   64 * 1024 + size);
    const QString pdf = QString::fromStdString((disk.dir() / "sheet.pdf").string());
    test::WriteBytes(pdf, "%PDF-1.4 earlier");
    // Half the needed room lets the save begin but not finish. For a PDF of 20000 bytes the disk
    // would be 85536 bytes with 10000 left free.
    disk.LeaveFree(size / 2);
    // The outcome comes back as a number: 0 is right, 1 means the wrong messages were shown, 2
    // means the error text lacks the path or the reason.
    const int rc = disk.Run([&] {
        msg::History().clear();
        msg::QueueFileName(pdf);
        msg::QueueAnswer(true); // replace the earlier file
        w.findChild<QAction*>(QStringLiteral("ActSavePdf"))->trigger();
        // Two entries are expected: the question about replacing the file, then the error.
        if (msg::History().size() != 2 || msg::History().back().kind != msg::Kind::Error) return 1;
        const QString text = msg::History().back().text;
        return text.contains(pdf) && (text.contains(QString::fromUtf8("空き容量が足りません")) ||
                                      text.contains(QString::fromUtf8("大きさの上限")))
                   ? 0
                   : 2;
    });
    EXPECT_EQ(rc, 0);
    // The old bytes survive only if the new PDF is not written straight over the existing file.
    EXPECT_EQ(test::ReadBytes(pdf), "%PDF-1.4 earlier");
}

// 印刷 prints every page of the preview, counting them in the "印刷中"
// window; a cancel there stops before the next page and the job is dropped.
TEST(ReportPreviewWindow, PrintsEveryPageAndACancelStopsBeforeTheNext) {
    test::ScopedWorkDir dir;
    std::vector<Report> pages;
    for (int i = 1; i <= 3; ++i) {
        TwoBands t;
        t.r.AddLabel(t.head, QStringLiteral("L"), 20, 20, QStringLiteral("PAGE%1").arg(i),
                     kMincho12);
        pages.push_back(t.r);
    }
    // Addresses are taken only after the last push_back, because a growing vector moves its
    // reports and would leave earlier pointers dangling.
    const std::vector<const Report*> pointers{&pages[0], &pages[1], &pages[2]};
    struct Case {
        int cancelAfter; // pages printed when the cancel is pressed; 0: never
        bool printed;
        int lastPage;
    };
    for (const Case c : {Case{0, true, 3}, Case{1, false, 0}}) {
        SCOPED_TRACE(c.cancelAfter);
        ReportPreview w(pointers);
        const QString pdf = dir.file(QStringLiteral("printed%1.pdf").arg(c.cancelAfter));
        // With an output file name set, the printer writes a PDF, so no real device is needed and
        // the pages can be read back.
        w.printer().setOutputFileName(pdf);
        int progressMax = -1;
        QTimer answer;
        // The timer repeats on every pass of the event loop because two windows come in turn: the
        // print dialog to accept, then the progress window to watch.
        answer.setInterval(0);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<QPrintDialog*>(modal)) d->accept();
            auto* progress = w.findChild<QProgressDialog*>(QStringLiteral("PrintProgress"));
            if (!progress || !progress->isVisible()) return;
            progressMax = progress->maximum();
            // The progress value is the number of pages done, so with cancelAfter 1 the cancel
            // comes after page one and before page two.
            if (c.cancelAfter > 0 && progress->value() >= c.cancelAfter) progress->cancel();
        });
        answer.start();
        EXPECT_EQ(w.PrintNow(), c.printed);
        answer.stop();
        // It starts at -1, so a 3 also proves that the progress window was really seen.
        EXPECT_EQ(progressMax, 3);
        if (c.lastPage > 0) {
            // PAGE3 on page 3 and no text on page 4 together show that nothing was lost or
            // repeated at the end.
            EXPECT_TRUE(test::PdfPageText(pdf, c.lastPage).contains(QStringLiteral("PAGE3")));
            EXPECT_TRUE(test::PdfPageText(pdf, c.lastPage + 1).isEmpty());
        } else {
            EXPECT_FALSE(test::PdfPageText(pdf, 2).contains(QStringLiteral("PAGE2")));
        }
    }
}

// A ring is drawn after every text: a label built after the circled one,
// white background and all, leaves the ring whole; a fill narrower than the
// box colours only its part.
TEST(ReportRender, RingsComeAfterEveryTextAndFillsTakeTheirOwnPart) {
    TwoBands t;
    const ItemFont font = kGothic10;
    const double x = 100, w = TextWidth(QStringLiteral("AB"), font);
    Item& chosen =
        t.r.AddLabel(t.body, QStringLiteral("chosen"), x, 50, QStringLiteral("AB"), font);
    chosen.circled = true;
    // Starts exactly where the circled text ends, so the right end of the ring falls on this label
    // and would be covered if drawn earlier.
    t.r.AddLabel(t.body, QStringLiteral("after"), x + w, 50, QStringLiteral("CD"), font);
    Item& half = t.r.AddLabel(t.body, QStringLiteral("half"), 300, 50, QString(), font, 80, 16);
    half.background = QColor(0, 255, 0);
    // The fill is given in band coordinates like the item itself: y 58 to 66 is the lower half of
    // a box that runs from 50 to 66.
    half.fill = QRectF(300, 58, 80, 8);
    const LaidOutPage page = t.r.Layout();
    // The ring is computed from the placed item, so it is already in page coordinates and the
    // samples add no margin.
    const QRectF ring = RingAround(*page.Find(QStringLiteral("chosen")));
    const QImage img = t.r.Render(4.0);
    auto gray = [&](double px, double py) { return qGray(img.pixel(int(px * 4), int(py * 4))); };
    const double cy = ring.center().y();
    // Anything darker than mid-grey passes, as the edge of a thin curved line may be blended with
    // the paper.
    EXPECT_LT(gray(ring.right() - 0.1, cy), 128)
        << "the right end of the ring, over the next label";
    EXPECT_LT(gray(ring.left() + 0.1, cy), 128);
    // BandTop already includes the top margin, so only the x positions add kMarginDots. The
    // samples at 54 and 62 fall on either side of the fill's start at 58.
    const double top = t.r.BandTop(t.body);
    EXPECT_EQ(img.pixelColor(int((kMarginDots + 340) * 4), int((top + 54) * 4)), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(int((kMarginDots + 340) * 4), int((top + 62) * 4)), QColor(0, 255, 0));
}
