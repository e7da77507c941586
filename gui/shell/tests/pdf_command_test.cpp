// homeplan --pdf DATAFILE LINE OUT.pdf, run as its own process without a
// display.
#include "core/CommaText.h"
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

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <vector>

using namespace homeplan;
namespace fs = std::filesystem;

namespace {

// A plan record of the current layout: 927 fields, untouched weekly cells
// except the ones given.
std::string RecordLine(const QString& client, const QString& memo2, const QString& cellText) {
    std::vector<std::string> f(927);
    f[0] = ToSjis(client);
    f[6] = ToSjis(QString::fromUtf8("平成20年4月1日"));
    f[11] = ToSjis(QString::fromUtf8("要介護２"));
    f[12] = ToSjis(memo2);
    f[16] = ToSjis(QString::fromUtf8("継続"));
    f[17] = ToSjis(QString::fromUtf8("認定済"));
    f[18] = ToSjis(QString::fromUtf8("歩行が不安定"));
    for (int n = 19; n <= 22; ++n)
        f[39 + n] = ToSjis(QString::fromUtf8("○"));
    for (int k = 0; k < 168; ++k) {
        const int i = 62 + 5 * k, row = k % 24 + 1;
        f[i + 1] = "16777215";
        f[i + 2] = "-2147483640";
        f[i + 3] = std::to_string(24 * row + 12);
        f[i + 4] = "17";
    }
    f[62 + 5 * 10] = ToSjis(cellText);
    f[62 + 5 * 10 + 1] = "65535";
    f[902] = ToSjis(QString::fromUtf8("起床"));
    f[926] = ToSjis(QString::fromUtf8("月1回受診"));
    return JoinCommaText(f);
}

using Outcome = test::ProgramRun;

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
    const Page pages[] = {
        {1,
         // The choices print whole (the one made is circled).
         {"居宅サービス計画書（１）", "<b>x</b>", "意向一", "意向二", "初回・紹介・継続",
          "認定済・申請中", "平成20年4月1日"}},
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

    // The filled cell (Monday row 11) prints in the fill colour of Conf.txt
    // (10789024: red 160, green 160, blue 164); its neighbour stays white.
    QProcess ppm;
    ppm.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"),
               QStringLiteral("3"), QStringLiteral("-l"), QStringLiteral("3"),
               QStringLiteral("-png"), QStringLiteral("-singlefile"), out,
               dir.file(QStringLiteral("week"))});
    ppm.waitForFinished(60000);
    const QImage week(dir.file(QStringLiteral("week.png")));
    ASSERT_FALSE(week.isNull());
    const double bodyTop = test::kMarginDots + 99;
    auto px = [&](double x, double y) {
        return week.pixelColor(int(test::kMarginDots + x), int(bodyTop + y));
    };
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
    ASSERT_EQ(::mkfifo(dir.file(QStringLiteral("fifo.csv")).toLocal8Bit().constData(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.line + " " + c.out);
        const Outcome run =
            RunPdf(dir.path(), {QString::fromLatin1(c.file), QString::fromLatin1(c.line),
                                QString::fromLatin1(c.out)});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_FALSE(run.err.trimmed().isEmpty());
        EXPECT_FALSE(QFile::exists(dir.file(QString::fromLatin1(c.out))));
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
    const std::string plans = test::ReadBytes(dir.file(QStringLiteral("plans.csv")));
    QFile::link(dir.file(QStringLiteral("plans.csv")), dir.file(QStringLiteral("link.csv")));
    test::WriteBytes(dir.file(QStringLiteral("notes.txt")), "my notes\r\n");
    test::WriteBytes(dir.file(QStringLiteral("old.pdf")), "%PDF-1.4 an older print");
    struct Case {
        QStringList args;
        bool written; // the output holds a new PDF afterwards
        const char* out;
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const std::string before = test::ReadBytes(dir.file(QString::fromLatin1(c.out)));
        const Outcome run = RunPdf(dir.path(), c.args);
        const std::string after = test::ReadBytes(dir.file(QString::fromLatin1(c.out)));
        if (c.written) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(after.substr(0, 5), "%PDF-");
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
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    for (const char* name : own) {
        const QString file = QString::fromLatin1(name);
        if (!QFile::exists(dir.file(file)))
            test::WriteBytes(dir.file(file), std::string("%PDF-1.4 ") + name + "\r\n");
        QFile::remove(dir.file(QStringLiteral("alias.pdf")));
        QFile::link(dir.file(file), dir.file(QStringLiteral("alias.pdf")));
        const std::string before = test::ReadBytes(dir.file(file));
        for (const QString& out :
             {file, QStringLiteral("sub/../") + file, QStringLiteral("alias.pdf")}) {
            SCOPED_TRACE(out.toStdString());
            for (bool force : {true, false}) {
                QStringList args{QStringLiteral("plans.csv"), QStringLiteral("1"), out};
                if (force) args.prepend(QStringLiteral("--force"));
                const Outcome run = RunPdf(dir.path(), args);
                EXPECT_NE(run.exitCode, 0);
                EXPECT_TRUE(run.err.contains(file)) << run.err.toStdString();
                EXPECT_EQ(test::ReadBytes(dir.file(file)), before);
            }
        }
    }
}

TEST_F(PdfCommand, AFileOfTheOldLayoutPointsToTheConverter) {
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
    const QString good = dir.file(QStringLiteral("good.pdf"));
    ASSERT_EQ(RunPdf(dir.path(), {QStringLiteral("plans.csv"), QStringLiteral("1"), good}).exitCode,
              0);
    const auto size = QFileInfo(good).size();
    ASSERT_GT(size, 20000);

    // A full tmpfs (as root), and in any case a file-size limit (in 512-byte
    // blocks) of half the PDF, which the program meets as an error, not as
    // the signal that would end it in the middle of the file.
    homeplan::test::SmallDisk disk(dir.file(QStringLiteral("small")).toStdString(), 256 * 1024);
    for (const bool limit : {false, true}) {
        if (!limit && !disk.isTmpfs()) continue;
        SCOPED_TRACE(limit ? "file-size limit" : "full tmpfs");
        const fs::path folder =
            limit ? fs::path(dir.file(QStringLiteral("limited")).toStdString()) : disk.dir();
        fs::create_directories(folder);
        const QString out = QString::fromStdString((folder / "out.pdf").string());
        test::WriteBytes(out, "%PDF-1.4 the earlier print");
        Outcome run;
        if (!limit) {
            disk.LeaveFree(static_cast<std::size_t>(size) / 2);
            run = RunPdf(dir.path(), {QStringLiteral("plans.csv"), QStringLiteral("1"), out});
        } else {
            run = test::RunProgram(
                QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("ulimit -f %1; exec \"$0\" --pdf plans.csv 1 \"$1\"")
                     .arg(size / 1024),
                 QStringLiteral(HOMEPLAN_EXE), out},
                dir.path());
        }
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
