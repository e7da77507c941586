// homeplan --pdf-assessment, run as its own process without a display: every
// caption and text of the assessment on A4 portrait pages, a long text over
// pages, and the refusals and exit codes of --pdf-meeting.
#include "core/records/Assessment.h"
#include "gui/widgets/Codec.h"
#include "tests/ReportTestUtil.h"
#include "tests/RunProgram.h"
#include "tests/TestUtil.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace homeplan;
using homeplan::test::S;

namespace {

test::ProgramRun RunHomeplan(const QString& dir, const QStringList& args) {
    return test::RunProgram(QStringLiteral(HOMEPLAN_EXE), args, dir);
}

// The words of every page left and right of the caption column, each side
// joined without blanks (a caption that wraps reads on), and the pages.
struct PdfText {
    QString captions, texts, everything;
    int pages = 0;
    // Starts far above any real height, so the first word replaces it. It stays there when no word
    // was read, so check the number of pages as well.
    double smallestWord = 1e9; // height in points
};
PdfText ReadPdf(const QString& pdf) {
    PdfText out;
    // The column ends at 40 + 170 = 210 dots, converted to points because the word boxes are
    // measured in points.
    const double captionRight = test::DotsToPt(40 + 170);
    // The number of pages is not known beforehand: reading stops at the first page without words,
    // which leaves `pages` at the last one that had some, or at 0.
    for (int page = 1;; ++page) {
        const auto words = test::PdfWords(pdf, page);
        if (words.empty()) break;
        out.pages = page;
        // The right edge decides: a word that starts in the caption column but reaches past it
        // counts as text.
        for (const auto& w : words) {
            (w.xMax <= captionRight ? out.captions : out.texts) += w.text;
            out.everything += w.text;
            out.smallestWord = std::min(out.smallestWord, w.yMax - w.yMin);
        }
    }
    return out;
}

// Returns the whole "Page size:" line of pdfinfo with its runs of blanks reduced to one, so a test
// can compare its beginning. When pdfinfo cannot be run or prints no such line the result is
// empty, and the expectations on it fail.
QString PageSize(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QString& line :
         QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Page size:"))) return line.simplified();
    return {};
}

// Gives each test a temporary folder of its own with a file of two assessments of the same client:
// the one of 2026/04/01 that the tests ask for, and an older one of 2025/10/01.
class AssessmentPdf : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath(QStringLiteral("Assessment.txt"));
        a_.version.client = S("山田");
        a_.date = "2026/04/01";
        a_.author = S("佐藤");
        a_.reason = ReasonChoices()[2]; // 区分変更
        a_.independence = "B1";
        a_.independenceOn = "2026/03/10";
        a_.dementia = DementiaChoices()[4]; // Ⅲa
        a_.careLevel = S("要介護３");
        a_.certState = S("認定済");
        // The letters around the number keep the items apart: without the closing x, a search for
        // T1 would also succeed on T10 or T11.
        for (int n = 1; n <= kAssessmentItems; ++n)
            a_.item(n) = S("項目の文") + "T" + std::to_string(n) + "x";
        // Item 13 runs over more than a page.
        for (int i = 0; i < 120; ++i)
            a_.item(13) += "\r\n" + S("長い文") + "L" + std::to_string(i) + "z";
        a_.setMarked(11, true);
        SaveAssessment(file_.toStdString(), a_);
        AssessmentRecord older = a_;
        // A word that occurs nowhere else, so finding it in the PDF shows that the wrong
        // assessment was printed.
        older.item(1) = "OLDVERSION";
        // Drops what was copied along with the version of a_; only the client is put back.
        older.version = {};
        older.version.client = a_.version.client;
        older.date = "2025/10/01";
        // Saved after the assessment the tests ask for, so a program that took the last one saved
        // instead of the one of the given date would print OLDVERSION.
        SaveAssessment(file_.toStdString(), older);
    }
    QString out(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir_;
    QString file_;
    AssessmentRecord a_;
};

} // namespace

TEST_F(AssessmentPdf, EveryCaptionAndTextOnPortraitPages) {
    test::ProgramRun r = RunHomeplan(dir_.path(), {QStringLiteral("--pdf-assessment"), file_,
                                                   QString::fromUtf8("山田"),
                                                   QStringLiteral("2026/04/01"), out("a.pdf")});
    // Fatal, since without a PDF every check below would fail for the same reason.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const PdfText pdf = ReadPdf(out("a.pdf"));
    EXPECT_TRUE(PageSize(out("a.pdf")).contains(QStringLiteral("(A4)")))
        << PageSize(out("a.pdf")).toStdString();
    // The width comes first in the line. A4 is 210 mm wide, and 210 / 25.4 * 72 is about 595.3
    // points; a landscape page would begin with 841 or 842.
    EXPECT_TRUE(PageSize(out("a.pdf")).startsWith(QStringLiteral("Page size: 595"))) << "portrait";
    // Item 13 with its 120 added lines does not fit on one page.
    EXPECT_GE(pdf.pages, 2);
    for (int n = 1; n <= kAssessmentItems; ++n) {
        EXPECT_TRUE(pdf.captions.contains(U(AssessmentCaption(n)))) << n;
        EXPECT_TRUE(pdf.texts.contains(U("項目の文T%1x").arg(n))) << n;
    }
    for (bool basic : {true, false})
        EXPECT_TRUE(pdf.everything.contains(U(AssessmentGroupCaption(basic))));
    // Each added line is looked for by its number, so one lost at a page break is named by the
    // failure.
    for (int i = 0; i < 120; ++i)
        EXPECT_TRUE(pdf.texts.contains(U("長い文L%1z").arg(i))) << i;
    // These may stand on either side of the caption column, so the words of both sides are
    // searched. The date is independenceOn in the Japanese era: 2026 - 2018 = 8, so 2026/03/10
    // reads 令和8年3月10日.
    for (const char* choice :
         {"B1", "Ⅲa", "区分変更", "要介護３", "認定済", "【課題】", "令和8年3月10日"})
        EXPECT_TRUE(pdf.everything.contains(U(choice))) << choice;
    // The header on every page: client, date, author, page of pages.
    for (int page = 1; page <= pdf.pages; ++page) {
        // The page's own text is read again because ReadPdf runs all pages together and joins the
        // words without blanks, which would lose "1 / 2".
        const QString words = test::PdfPageText(out("a.pdf"), page);
        for (const QString& w : {U("山田"), U("佐藤"), U("令和8年4月1日"),
                                 QStringLiteral("%1 / %2").arg(page).arg(pdf.pages)})
            EXPECT_TRUE(words.contains(w)) << page << " " << w.toStdString();
    }
    EXPECT_FALSE(pdf.everything.contains(QStringLiteral("OLDVERSION")));
    // Allows a tenth less than 7 points for the measured height of a word: 7.0 * 0.9 = 6.3.
    EXPECT_GE(pdf.smallestWord, 7.0 * 0.9) << "text below 7 pt";
}

TEST_F(AssessmentPdf, RefusalsAndExitCodesAsForTheMeetingNotes) {
    // An output file that already exists, with known content: first it must survive the refusals,
    // then be replaced with --force.
    QFile text(out("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("keep me");
    text.close();
    const QString yamada = QString::fromUtf8("山田");
    // Exit code 2 is for a command line that is wrong in itself: a date without leading zeros, or
    // no output file. Code 1 is for a proper request that cannot be met: no assessment of that
    // date or client, an output that is the input file, or an existing output without --force.
    // `named` is a piece of text the error output must contain.
    struct Case {
        QStringList args;
        int exitCode;
        const char* named;
    } cases[] = {
        {{file_, yamada, QStringLiteral("2026/4/1"), out("a.pdf")}, 2, "YYYY/MM/DD"},
        {{file_, yamada, QStringLiteral("2026/04/02"), out("a.pdf")}, 1, "2026/04/02"},
        {{file_, QString::fromUtf8("田中"), QStringLiteral("2026/04/01"), out("a.pdf")}, 1, "田中"},
        {{file_, yamada, QStringLiteral("2026/04/01"), file_}, 1, "同じファイル"},
        {{file_, yamada, QStringLiteral("2026/04/01"), out("notes.txt")}, 1, "--force"},
        {{file_, yamada, QStringLiteral("2026/04/01")}, 2, "使い方"},
    };
    // By reference, because the option is put in front of the case's own arguments.
    for (Case& c : cases) {
        c.args.prepend(QStringLiteral("--pdf-assessment"));
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        test::ProgramRun r = RunHomeplan(dir_.path(), c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.named))) << r.err.toStdString();
        // Checked after each case, so the trace names the one that left a file behind.
        EXPECT_FALSE(QFile::exists(out("a.pdf")));
    }
    EXPECT_EQ(test::ReadBytes(out("notes.txt")), "keep me");
    // The arguments of the refused case with --force added: the same file is now overwritten, and
    // its first bytes are those of a PDF.
    test::ProgramRun r =
        RunHomeplan(dir_.path(), {QStringLiteral("--pdf-assessment"), QStringLiteral("--force"),
                                  file_, yamada, QStringLiteral("2026/04/01"), out("notes.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(test::ReadBytes(out("notes.txt")).starts_with("%PDF"));
}
