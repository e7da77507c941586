// homeplan --pdf DATAFILE LINE OUT.pdf, run as its own process without a
// display.
#include "core/plan/PlanRecord.h"
#include "core/text/CommaText.h"
#include "gui/widgets/Codec.h"
#include "tests/ReportTestUtil.h"
#include "tests/RunProgram.h"
#include "tests/SmallDisk.h"
#include "tests/TestUtil.h"

#include <QDir>
#include <QFileInfo>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include <sys/stat.h>
#include <vector>

using namespace homeplan;
namespace fs = std::filesystem;

namespace {

// A plan record of the current layout: 927 fields, untouched weekly cells
// except the ones given.
std::string RecordLine(const QString& client, const QString& memo2, const QString& cellText) {
    // Fields not set below stay empty. The 168 weekly cells take five fields each from 62 on, so
    // they end at 901 and the fields after them begin at 902.
    std::vector<std::string> f(927);
    f[0] = ToSjis(client);
    f[6] = ToSjis(QString::fromUtf8("平成20年4月1日"));
    f[11] = ToSjis(QString::fromUtf8("要介護２"));
    f[12] = ToSjis(memo2);
    f[16] = ToSjis(QString::fromUtf8("継続"));
    f[17] = ToSjis(QString::fromUtf8("認定済"));
    f[18] = ToSjis(QString::fromUtf8("歩行が不安定"));
    // Puts the circles into fields 58 to 61.
    for (int n = 19; n <= 22; ++n)
        f[39 + n] = ToSjis(QString::fromUtf8("○"));
    for (int k = 0; k < 168; ++k) {
        // k counts hours day by day, 24 to a day, and row runs from 1 to 24 within the day. Cell
        // 10 starts at field 112 and is row 11 of the first day.
        const int i = 62 + 5 * k, row = k % 24 + 1;
        f[i + 1] = "16777215";
        f[i + 2] = "-2147483640";
        f[i + 3] = std::to_string(24 * row + 12);
        f[i + 4] = "17";
    }
    // Has to follow the loop, which would otherwise put 16777215 back into field 113. That field,
    // the cell's colour, becomes 65535 here.
    f[62 + 5 * 10] = ToSjis(cellText);
    f[62 + 5 * 10 + 1] = "65535";
    f[902] = ToSjis(QString::fromUtf8("起床"));
    f[926] = ToSjis(QString::fromUtf8("月1回受診"));
    return JoinCommaText(f);
}

using Outcome = test::ProgramRun;

// The program runs with dir as its working folder, so plain names such as plans.csv in args are
// looked up there.
Outcome RunPdf(const QString& dir, const QStringList& args) {
    return test::RunProgram(QStringLiteral(HOMEPLAN_EXE),
                            QStringList{QStringLiteral("--pdf")} + args, dir);
}

class PdfCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteBytes(
            dir.file(QStringLiteral("plans.csv")),
            RecordLine(QString::fromUtf8("山田太郎"), QStringLiteral("one"),
                       QString::fromUtf8("通所")) +
                "\r\n" +
                RecordLine(QStringLiteral("<b>x</b>"),
                           QString::fromUtf8("意向一\\意向二") /* stored with its break escaped */,
                           QString::fromUtf8("訪問介護")) +
                "\r\n" + "short,line\r\n");
        test::WriteBytes(dir.file(QStringLiteral("Conf.txt")),
                         "65535\r\n10789024\r\n0\r\n255\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    }
    // GoogleTest builds a new fixture object for every test, so files written by one test are not
    // met by the next.
    test::ScopedWorkDir dir;
};

} // namespace

TEST_F(PdfCommand, WritesTheThreeSheetsOfTheChosenLine) {
    const QString out = dir.file(QStringLiteral("out.pdf"));
    const Outcome run = RunPdf(dir.path(), {QStringLiteral("plans.csv"), QStringLiteral("2"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_TRUE(QFile::exists(out));
    struct Page {
        int page;
        std::vector<const char*> words;
    };
    // The client's name must print letter for letter, not be taken as bold text, and the escaped
    // break must part the memo into two words.
    const Page pages[] = {
        {1, {"居宅サービス計画書（１）", "<b>x</b>", "意向一", "意向二", "平成20年4月1日"}},
        {2, {"居宅サービス計画書（２）", "<b>x</b>", "歩行が不安定", "平成20年4月1日"}},
        {3, {"週間サービス計画表", "<b>x</b>", "訪問介護", "起床", "月1回受診"}},
    };
    for (const Page& p : pages) {
        const auto words = test::PdfWords(out, p.page);
        for (const char* w : p.words)
            EXPECT_NE(test::FindWord(words, QString::fromUtf8(w)), nullptr)
                << "page " << p.page << ": " << w;
        EXPECT_EQ(test::FindWord(words, QString::fromUtf8("山田太郎")), nullptr);
    }
    EXPECT_TRUE(test::PdfWords(out, 4).empty());
    // The choices print whole (the one made is circled), with room for the
    // ring between them.
    const QString first = test::PdfPageText(out, 1).remove(QLatin1Char(' '));
    for (const char* choices : {"初回・紹介・継続", "認定済・申請中"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(choices))) << choices;

    // The filled cell (Monday row 11) prints in the fill colour of Conf.txt
    // (10789024: red 160, green 160, blue 164); its neighbour stays white.
    QProcess ppm;
    // At 96 dpi one pixel is one dot of the layout, which lets px() below take dots directly. With
    // -singlefile the image is named week.png, without a page number.
    ppm.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"),
               QStringLiteral("3"), QStringLiteral("-l"), QStringLiteral("3"),
               QStringLiteral("-png"), QStringLiteral("-singlefile"), out,
               dir.file(QStringLiteral("week"))});
    ppm.waitForFinished(60000);
    const QImage week(dir.file(QStringLiteral("week.png")));
    // Also catches a pdftoppm that is absent or failed, since its exit state is not looked at.
    ASSERT_FALSE(week.isNull());
    const double bodyTop = test::kMarginDots + 99;
    auto px = [&](double x, double y) {
        return week.pixelColor(int(test::kMarginDots + x), int(bodyTop + y));
    };
    // Row 11 of the first day spans about 225 to 245 dots below the body's top, so 19 × 11 + 30 =
    // 239 lies inside it, and one row further down, 258, lies in the empty neighbour. The record
    // itself says 65535, which would be yellow; the print is expected to use the colour from
    // Conf.txt instead.
    const QColor fill = px(119, 19 * 11 + 30);
    EXPECT_NEAR(fill.red(), 160, 3);
    EXPECT_NEAR(fill.green(), 160, 3);
    EXPECT_NEAR(fill.blue(), 164, 3);
    EXPECT_EQ(px(119, 19 * 12 + 30), QColor(Qt::white));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {out});
    info.waitForFinished();
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+3"))))
        << text.toStdString();
    // A4 landscape in points.
    EXPECT_TRUE(text.contains(QStringLiteral("842 x 595"))) << text.toStdString();
}

TEST_F(PdfCommand, BadInputGivesAMessageAndLeavesNoPdf) {
    struct Case {
        const char* file;
        const char* line;
        const char* out;
    };
    const Case cases[] = {
        {"missing.csv", "1", "out.pdf"}, // no such file
        {"plans.csv", "4", "out.pdf"},   // no such line
        {"plans.csv", "3", "out.pdf"},   // not a plan record
        {"plans.csv", "0", "out.pdf"},   // lines count from 1
        {"plans.csv", "x1", "out.pdf"},  {"plans.csv", "1", "no/such/folder/out.pdf"},
        {"fifo.csv", "1", "out.pdf"}, // a FIFO: refused, not waited on
    };
    // Opening a FIFO for reading normally blocks until someone writes to it, so a program that
    // simply opened its input would hang here.
    ASSERT_EQ(::mkfifo(dir.file(QStringLiteral("fifo.csv")).toLocal8Bit().constData(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.line + " " + c.out);
        const Outcome run =
            RunPdf(dir.path(), {QString::fromLatin1(c.file), QString::fromLatin1(c.line),
                                QString::fromLatin1(c.out)});
        EXPECT_NE(run.exitCode, 0);
        // A silent failure is not enough: something must reach the error stream in each case.
        EXPECT_FALSE(run.err.trimmed().isEmpty());
        EXPECT_FALSE(QFile::exists(dir.file(QString::fromLatin1(c.out))));
        // QDir::Files lists regular files, so the FIFO is not counted. A partial PDF or a
        // temporary file with an ordinary name would raise the count.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // plans.csv and Conf.txt only
    }
}

TEST_F(PdfCommand, AFailureKeepsAnEarlierPdfAsItWas) {
    const QString out = dir.file(QStringLiteral("out.pdf"));
    test::WriteBytes(out, "earlier");
    const Outcome run = RunPdf(dir.path(), {QStringLiteral("plans.csv"), QStringLiteral("3"), out});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(test::ReadBytes(out), "earlier");
}

// The PDF never goes onto the data file, nor over a file that is not a PDF
// unless --force says so.
TEST_F(PdfCommand, RefusesToReplaceTheDataFileOrAFileThatIsNotAPdf) {
    // Kept for the last check, that none of the runs touched the data file, whichever name it was
    // given by.
    const std::string plans = test::ReadBytes(dir.file(QStringLiteral("plans.csv")));
    // QFile::link() makes a symbolic link here, so link.csv and plans.csv are two names for one
    // file.
    QFile::link(dir.file(QStringLiteral("plans.csv")), dir.file(QStringLiteral("link.csv")));
    test::WriteBytes(dir.file(QStringLiteral("notes.txt")), "my notes\r\n");
    // Just a PDF's opening bytes, which suffice for the file to be replaced without --force.
    test::WriteBytes(dir.file(QStringLiteral("old.pdf")), "%PDF-1.4 an older print");
    struct Case {
        QStringList args;
        bool written; // the output holds a new PDF afterwards
        const char* out;
        // A part of the message that a refusal must contain; left empty for the runs that succeed,
        // where it is not looked at.
        const char* says;
    } cases[] = {
        {{"plans.csv", "1", "plans.csv"}, false, "plans.csv", "同じファイル"},
        {{"--force", "plans.csv", "1", "plans.csv"}, false, "plans.csv", "同じファイル"},
        {{"plans.csv", "1", "./plans.csv"}, false, "plans.csv", "同じファイル"},
        {{"link.csv", "1", "plans.csv"}, false, "plans.csv", "同じファイル"},
        {{"plans.csv", "1", "notes.txt"}, false, "notes.txt", "--force"},
        {{"plans.csv", "1", "notes.txt", "--force"}, true, "notes.txt", ""},
        {{"plans.csv", "1", "old.pdf"}, true, "old.pdf", ""},
    };
    // The order of the cases matters for notes.txt: it is refused first and replaced with --force
    // after that. The other way round it would already be a PDF and there would be nothing to
    // refuse.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const std::string before = test::ReadBytes(dir.file(QString::fromLatin1(c.out)));
        const Outcome run = RunPdf(dir.path(), c.args);
        const std::string after = test::ReadBytes(dir.file(QString::fromLatin1(c.out)));
        if (c.written) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(after.substr(0, 5), "%PDF-");
            // old.pdf begins with %PDF- before the run too, so the opening bytes alone would not
            // show that it was replaced.
            EXPECT_NE(after, before);
        } else {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
            EXPECT_EQ(after, before);
        }
    }
    EXPECT_EQ(test::ReadBytes(dir.file(QStringLiteral("plans.csv"))), plans);
}

// --force replaces a PDF or a file the user named, never a file of the
// working folder that the program reads, whatever path or link names it.
TEST_F(PdfCommand, ForceNeverReplacesAFileTheProgramReads) {
    const char* const own[] = {"Riyou.txt",  "Jisya.txt", "Service.txt", "Jigyosyo.txt",
                               "Bunrei.txt", "Conf.txt",  "Option.txt"};
    // The folder must exist for sub/../ to resolve; the path then leads back to the same file.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    for (const char* name : own) {
        const QString file = QString::fromLatin1(name);
        // Conf.txt is there from SetUp() and keeps its settings. The others get content that
        // begins like a PDF, so that looking like one cannot be what lets them be replaced.
        if (!QFile::exists(dir.file(file)))
            test::WriteBytes(dir.file(file), std::string("%PDF-1.4 ") + name + "\r\n");
        // QFile::link() does not overwrite, so the link of the round before has to go first.
        // Removing it takes away the link, not the file it points to.
        QFile::remove(dir.file(QStringLiteral("alias.pdf")));
        QFile::link(dir.file(file), dir.file(QStringLiteral("alias.pdf")));
        const std::string before = test::ReadBytes(dir.file(file));
        for (const QString& out :
             {file, QStringLiteral("sub/../") + file, QStringLiteral("alias.pdf")}) {
            SCOPED_TRACE(out.toStdString());
            // Both ways are tried for each path, as the content of most of these files would pass
            // for a PDF even without --force.
            for (bool force : {true, false}) {
                QStringList args{QStringLiteral("plans.csv"), QStringLiteral("1"), out};
                if (force) args.prepend(QStringLiteral("--force"));
                const Outcome run = RunPdf(dir.path(), args);
                EXPECT_NE(run.exitCode, 0);
                // The message must name the file itself, also when the output was given as
                // alias.pdf.
                EXPECT_TRUE(run.err.contains(file)) << run.err.toStdString();
                EXPECT_EQ(test::ReadBytes(dir.file(file)), before);
            }
        }
    }
}

TEST_F(PdfCommand, AFileOfTheOldLayoutPointsToTheConverter) {
    // The old layout shows by the shape of the line, 421 fields against 927, since every field
    // holds the same v.
    std::vector<std::string> old(421, "v");
    test::WriteBytes(dir.file(QStringLiteral("old.csv")), JoinCommaText(old) + "\r\n");
    const Outcome run = RunPdf(
        dir.path(), {QStringLiteral("old.csv"), QStringLiteral("1"), QStringLiteral("o.pdf")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(
        run.err.contains(QString::fromUtf8("古い形式（V.0.0）です。dataconv で変換してください。")))
        << run.err.toStdString();
}

// A disk with too little room for the PDF: the failure is reported in
// Japanese naming the file and the reason, and the earlier PDF stays whole.
TEST_F(PdfCommand, AFullDiskIsReportedAndTheEarlierPdfStays) {
    // Printed first with room to spare, to learn how large this PDF is; half of that is the room
    // given in both rounds below.
    const QString good = dir.file(QStringLiteral("good.pdf"));
    ASSERT_EQ(RunPdf(dir.path(), {QStringLiteral("plans.csv"), QStringLiteral("1"), good}).exitCode,
              0);
    const auto size = QFileInfo(good).size();
    // Keeps half the size well above zero, so that the writing fails partway and not at its first
    // byte.
    ASSERT_GT(size, 20000);

    // A full tmpfs (as root), and in any case a file-size limit (in 512-byte
    // blocks) of half the PDF, which the program meets as an error, not as
    // the signal that would end it in the middle of the file.
    homeplan::test::SmallDisk disk(dir.file(QStringLiteral("small")).toStdString(), 256 * 1024);
    for (const bool limit : {false, true}) {
        // Without a tmpfs there is no disk to fill, and the file-size limit is the one round left.
        if (!limit && !disk.isTmpfs()) continue;
        SCOPED_TRACE(limit ? "file-size limit" : "full tmpfs");
        const fs::path folder =
            limit ? fs::path(dir.file(QStringLiteral("limited")).toStdString()) : disk.dir();
        fs::create_directories(folder);
        const QString out = QString::fromStdString((folder / "out.pdf").string());
        // Written before the free room is cut down, so that it takes nothing from the half that is
        // left for the new PDF.
        test::WriteBytes(out, "%PDF-1.4 the earlier print");
        Outcome run;
        if (!limit) {
            disk.LeaveFree(static_cast<std::size_t>(size) / 2);
            run = RunPdf(dir.path(), {QStringLiteral("plans.csv"), QStringLiteral("1"), out});
        } else {
            // The limit is set in a shell that then becomes the program, so it does not bind the
            // test itself. The words after the script arrive as $0 and $1, quoted, so a path with
            // spaces stays whole. Blocks are 512 bytes, so size / 1024 of them make half the PDF:
            // for 40960 bytes, 40 blocks or 20480 bytes.
            run = test::RunProgram(
                QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("ulimit -f %1; exec \"$0\" --pdf plans.csv 1 \"$1\"")
                     .arg(size / 1024),
                 QStringLiteral(HOMEPLAN_EXE), out},
                dir.path());
        }
        // Exactly 1, the program's own exit after an error, where being ended by the signal would
        // not count as a proper report.
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(out)) << run.err.toStdString();
        EXPECT_TRUE(
            run.err.contains(QString::fromUtf8(limit ? "大きさの上限" : "空き容量が足りません")))
            << run.err.toStdString();
        EXPECT_EQ(test::ReadBytes(out), "%PDF-1.4 the earlier print");
        EXPECT_EQ(QDir(QString::fromStdString(folder.string())).entryList(QDir::Files).size(),
                  1); // no temporary left
    }
}

// Nothing on the three sheets prints below 7 pt, and nothing is cut at a
// frame: period ranges written short or in full print whole inside their
// cells, and a half-hour cell standing alone prints its name inside its hour.
TEST_F(PdfCommand, NoWordIsBelowSevenPointsAndNoneIsCut) {
    using namespace PlanField;
    PlanRecord plan = PlanRecord::Blank();
    plan.f[ClientName] = ToSjis(QString::fromUtf8("山田太郎"));
    plan.f[PlanDate] = ToSjis(QString::fromUtf8("令和8年11月5日"));
    plan.f[UseReason] = ToSjis(QString::fromUtf8("紹介"));
    // The period texts in short and full form, with the place where each must print: cellX is the
    // left edge in dots and row indexes rowY and rowH below.
    struct Period {
        int edit;
        const char* text;
        double cellX; // the column's cell, 41 dots wide
        int row;
    } periods[] = {
        {1, "R8.11.5～R9.4.30", 294, 0},
        {5, "R8.12.1～R9.5.31", 468, 0},
        {10, "R8.12.1～R9.5.31", 992, 1},
        {3, "令和8年12月1日～令和9年5月31日", 294, 2},
        {8, "令和8年12月1日～令和9年5月31日", 468, 3},
        {12, "令和8年12月1日～令和9年5月31日", 992, 3},
    };
    for (const Period& p : periods)
        plan.f[Sheet2Edit(p.edit)] = ToSjis(QString::fromUtf8(p.text));
    // k is the weekly cell, day by day: 30 is row 7 of the second day, 60 row 13 of the third, 101
    // row 6 of the fifth.
    struct Half {
        int k;
        const char* text;
        int size; // 1 upper, 2 lower half
    } halves[] = {{30, "通所", 1}, {60, "訪問介護", 2}, {101, "訪問看護", 1}};
    for (const Half& h : halves) {
        WeekCellState s = plan.cell(h.k);
        s.Text = ToSjis(QString::fromUtf8(h.text));
        s.Color = 65535;
        s.Height = 8;
        // Moves the cell down into the second half of its hour; at height 8 it fills about half of
        // the 19 dots of a row.
        if (h.size == 2) s.Top += 9;
        plan.setCell(h.k, s);
    }
    test::WriteBytes(dir.file(QStringLiteral("cut.csv")),
                     JoinCommaText(std::vector<std::string>(plan.f.begin(), plan.f.end())) +
                         "\r\n");
    const QString out = dir.file(QStringLiteral("cut.pdf"));
    const Outcome run = RunPdf(dir.path(), {QStringLiteral("cut.csv"), QStringLiteral("1"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    for (int page = 1; page <= 3; ++page)
        for (const test::PdfWord& w : test::PdfWords(out, page))
            EXPECT_GE(w.yMax - w.yMin, 7.0 - 0.01)
                << "page " << page << ": " << w.text.toStdString() << " at " << w.xMin << ", "
                << w.yMin;

    // The words inside a box of dots, read line by line, and whether all of
    // them stay inside it.
    auto inside = [&](int page, const QRectF& dots, bool& allInside) {
        // The layout is in dots while the words come in points, so the box is converted before the
        // two are compared.
        const QRectF box(test::DotsToPt(dots.left()), test::DotsToPt(dots.top()),
                         test::DotsToPt(dots.width()), test::DotsToPt(dots.height()));
        std::vector<test::PdfWord> in;
        // A word belongs to the box by its centre, not by its whole extent. One that sticks out
        // over the frame is thus still collected and then turns allInside false, where a stricter
        // test would just lose it.
        for (const test::PdfWord& w : test::PdfWords(out, page))
            if (box.contains(QPointF((w.xMin + w.xMax) / 2, (w.yMin + w.yMax) / 2)))
                in.push_back(w);
        // Tops within 1 pt count as one line, read from left to right; otherwise the higher word
        // comes first. Small differences in height within a line then do not scramble the text.
        std::sort(in.begin(), in.end(), [](const auto& a, const auto& b) {
            return a.yMin < b.yMin - 1 || (std::abs(a.yMin - b.yMin) <= 1 && a.xMin < b.xMin);
        });
        QString text;
        allInside = true;
        for (const test::PdfWord& w : in) {
            // The PDF's text map gives the fullwidth tilde as the wave dash.
            text += QString(w.text).replace(QChar(0x301C), QChar(0xFF5E));
            allInside = allInside && w.xMin >= box.left() && w.xMax <= box.right() &&
                        w.yMin >= box.top() && w.yMax <= box.bottom();
        }
        return text;
    };
    // Tops and heights of the four rows in dots. Neighbours share their border: 88 + 137 is 225,
    // one more than the next top at 224.
    const double rowY[4] = {88, 224, 360, 496}, rowH[4] = {137, 137, 137, 97};
    const double sheet2Body = test::kMarginDots + 59;
    for (const Period& p : periods) {
        SCOPED_TRACE(p.text);
        bool allInside = false;
        // One dot in from the frame on every side, so the 41-dot cell leaves 39.
        const QRectF cell(test::kMarginDots + p.cellX + 1, sheet2Body + rowY[p.row] + 1, 39,
                          rowH[p.row] - 2);
        // The pieces of a wrapped period are joined without spaces, so equality shows that no
        // character is lost at a line end.
        EXPECT_EQ(inside(2, cell, allInside), QString::fromUtf8(p.text));
        EXPECT_TRUE(allInside);
    }
    const double weeklyBody = test::kMarginDots + 99;
    for (const Half& h : halves) {
        SCOPED_TRACE(h.text);
        const int day = h.k / 24, row = h.k % 24 + 1;
        bool allInside = false;
        // The box of the whole hour, whichever half the cell takes. For k = 60, day 2 and row 13,
        // it starts at 112 + 206 = 318 across and 35 + 228 = 263 down.
        const QRectF hour(test::kMarginDots + 112 + 103 * day, weeklyBody + 35 + 19 * (row - 1),
                          104, 20);
        EXPECT_EQ(inside(3, hour, allInside), QString::fromUtf8(h.text));
        EXPECT_TRUE(allInside);
    }
}

// A plan of twelve rows: sheet (2) takes the pages it needs between sheet
// (1) and the weekly sheet, every row's texts once, each page numbered.
TEST_F(PdfCommand, ALongSheet2TakesThePagesItNeeds) {
    std::string line =
        RecordLine(QString::fromUtf8("山田太郎"), QStringLiteral("one"), QString::fromUtf8("通所"));
    line += ",,,8"; // no assessment; eight rows after the fourth
    // Adds eleven fields a row, 88 in all. Field 5 has eight lines joined by escaped breaks, which
    // makes the rows tall, and field 6 a circle. The others carry their own place, so C7x3 is
    // field 3 of row 7 and can be found again in the PDF.
    for (int row = 5; row <= 12; ++row)
        for (int c = 0; c < 11; ++c)
            line += "," + (c == 5 ? QStringLiteral("W%1a\\W%1b\\W%1c\\W%1d\\W%1e\\W%1f\\W%1g\\W%1h")
                                        .arg(row)
                                        .toStdString()
                           : c == 6 ? ToSjis(QString::fromUtf8("○"))
                                    : QStringLiteral("C%1x%2").arg(row).arg(c).toStdString());
    test::WriteBytes(dir.file(QStringLiteral("long.csv")), line + "\r\n");
    const QString out = dir.file(QStringLiteral("long.pdf"));
    const Outcome run = RunPdf(dir.path(), {QStringLiteral("long.csv"), QStringLiteral("1"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    int sheet2Pages = 0;
    // Sheet (2) starts on page 2; the count stops at the first page without its heading.
    while (test::PdfPageText(out, 2 + sheet2Pages)
               .contains(QString::fromUtf8("居宅サービス計画書（２）")))
        ++sheet2Pages;
    ASSERT_GE(sheet2Pages, 3);
    // The page right after the last one counted must be the weekly sheet, with nothing in between.
    EXPECT_TRUE(
        test::PdfPageText(out, 2 + sheet2Pages).contains(QString::fromUtf8("週間サービス計画表")));
    // How often each word prints over all pages of sheet (2), to find texts that are lost or
    // repeated where a page ends.
    std::map<QString, int> count;
    for (int p = 0; p < sheet2Pages; ++p) {
        const QString text = test::PdfPageText(out, 2 + p);
        EXPECT_TRUE(text.contains(QStringLiteral("%1 / %2").arg(p + 1).arg(sheet2Pages))) << p + 1;
        // The column heading has to come again on each page, not just on the first.
        EXPECT_TRUE(text.contains(QString::fromUtf8("サービス内容"))) << p + 1;
        for (const test::PdfWord& w : test::PdfWords(out, 2 + p)) {
            ++count[w.text];
            // Holds the texts of the added rows to 7 pt, so that a long plan is not made to fit by
            // shrinking them.
            if (w.text.startsWith(QLatin1Char('W')) || w.text.startsWith(QLatin1Char('C'))) {
                EXPECT_GE(w.yMax - w.yMin, 7.0) << w.text.toStdString();
            }
        }
    }
    for (int row = 5; row <= 12; ++row) {
        // The first, a middle and the last of the eight lines: a row cut short would miss h, and
        // one printed again on the next page would count 2.
        for (const char* l : {"a", "d", "h"})
            EXPECT_EQ(count[QStringLiteral("W%1%2").arg(row).arg(QString::fromLatin1(l))], 1)
                << row << l;
        for (int c : {7, 8, 9, 10})
            EXPECT_EQ(count[QStringLiteral("C%1x%2").arg(row).arg(c)], 1) << row << " " << c;
    }
    // The extra rows must not push out those of the base record. A word that was not met counts as
    // 0, since the map's [] creates it so.
    EXPECT_NE(count[QString::fromUtf8("歩行が不安定")], 0); // row 1 of the 927 fields
}
