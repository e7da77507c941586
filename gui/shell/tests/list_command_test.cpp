// homeplan --list DATAFILE, run as scripts run it: no display at all.
#include "core/plan/PlanRecord.h"
#include "tests/RecordSamples.h"
#include "tests/RunProgram.h"
#include "tests/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace homeplan;

namespace {

test::ProgramRun ListCommand(const QString& file) {
    return test::RunProgram(QStringLiteral(HOMEPLAN_EXE), {QStringLiteral("--list"), file},
                            QString(), 20000);
}

} // namespace

TEST(ListCommand, PrintsTheEntriesOfTheLoadDialog) {
    test::ScopedWorkDir dir;
    const std::string name = test::kYamada + " " + test::kHyo + ",\"x\"";
    test::WriteBytes(dir.file(QStringLiteral("plan.csv")),
                     BuildRecordLine(test::SampleRecord(name, "R1")) + "\r\n\r\nbroken line\r\n" +
                         BuildRecordLine(test::SampleRecord("B", test::kSo, "L2")) + "\r\n" +
                         // a name with an ESC sequence and a tab, then a save cut off
                         BuildRecordLine(test::SampleRecord("\x1b[2J\tC", "R3", "L3")) + "\r\n" +
                         BuildRecordLine(test::SampleRecord("D", "R4", "L4")).substr(0, 200));
    test::ProgramRun r = ListCommand(dir.file(QStringLiteral("plan.csv")));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The line number first, for --pdf; control characters shown, not sent.
    EXPECT_EQ(r.out, QString::fromUtf8("1\t山田 表,\"x\" / R1 / 要介護３\n"
                                       "4\tB / ソ / L2\n"
                                       "5\t\\x1b[2J\\x09C / R3 / L3\n"
                                       "6\tD / R4 / L4（保存が途中で切れた記録）\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("3"))) << r.err.toStdString(); // the broken line
}

// A listing only reads: the lines of a batch a kill cut off are not listed,
// the command says so, and the file stays as it is.
TEST(ListCommand, ACutBatchIsLeftAloneAndNotListed) {
    test::ScopedWorkDir dir;
    const std::string before = BuildRecordLine(test::SampleRecord("A", "R1")) + "\r\n";
    const std::string left = before + BuildRecordLine(test::SampleRecord("B", "R2")) + "\r\n" +
                             BuildRecordLine(test::SampleRecord("C", "R3")).substr(0, 300);
    test::WriteBytes(dir.file(QStringLiteral("plan.csv")), left);
    test::WriteBytes(dir.file(QStringLiteral("plan.csv.appending")),
                     "homeplan-batch " + std::to_string(before.size()) + " " +
                         std::to_string(left.size() + 5000) + "\r\n");
    const test::ProgramRun r = ListCommand(dir.file(QStringLiteral("plan.csv")));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8("1\tA / R1 / 要介護３\n"));
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("途中で止まった取込")) &&
                r.err.contains(QStringLiteral("%1 ").arg(before.size() + 1)))
        << r.err.toStdString();
    EXPECT_EQ(test::ReadBytes(dir.file(QStringLiteral("plan.csv"))), left);
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("plan.csv.appending"))));
}

TEST(ListCommand, UnreadableFileFailsWithAMessage) {
    test::ScopedWorkDir dir;
    test::ProgramRun r = ListCommand(dir.file(QStringLiteral("missing.csv")));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("missing.csv"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("ありません")))
        << r.err.toStdString(); // in Japanese
    // A folder, a FIFO and a device are refused at once, never read.
    ASSERT_EQ(::mkfifo(dir.file(QStringLiteral("fifo.csv")).toLocal8Bit().constData(), 0600), 0);
    for (const QString& f :
         {dir.path(), dir.file(QStringLiteral("fifo.csv")), QStringLiteral("/dev/zero")}) {
        r = ListCommand(f);
        EXPECT_EQ(r.exitCode, 1) << f.toStdString();
        EXPECT_TRUE(r.err.contains(f)) << r.err.toStdString();
    }
}

// A master file given for a plan file is refused by its name, not listed.
TEST(ListCommand, AMasterFileIsNoPlanFile) {
    test::ScopedWorkDir dir;
    test::WriteBytes(dir.file(QStringLiteral("Riyou.txt")),
                     "0001,A,1930/04/01,x,,,,,,,,,,,,\r\n0002,B,,y,,,,,,,,,,,,");
    test::ProgramRun r = ListCommand(dir.file(QStringLiteral("Riyou.txt")));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("計画データのファイルではありません")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Riyou.txt"))) << r.err.toStdString();
}

// --help prints the usage and succeeds; a command line it cannot read still
// fails with the usage on standard error.
TEST(ListCommand, HelpSucceedsAndAWrongCommandLineFails) {
    test::ProgramRun help = test::RunProgram(QStringLiteral(HOMEPLAN_EXE),
                                             {QStringLiteral("--help")}, QString(), 20000);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QString::fromUtf8("使い方"))) << help.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    // Every command the program takes is in it, --due with its folders.
    for (const char* command :
         {"--list DATAFILE", "--pdf [--force]", "--pdf-meeting", "--pdf-record", "--pdf-assessment",
          "--due DATAFILE|FOLDER...", "--export-careplan", "--import-careplan", "--help"})
        EXPECT_TRUE(help.out.contains(QStringLiteral("homeplan ") + QString::fromLatin1(command)))
            << command;
    for (const QStringList& args :
         {QStringList{QStringLiteral("--lists")}, QStringList{QStringLiteral("--list")},
          QStringList{QStringLiteral("--list"), QStringLiteral("a"), QStringLiteral("b")}}) {
        test::ProgramRun wrong =
            test::RunProgram(QStringLiteral(HOMEPLAN_EXE), args, QString(), 20000);
        EXPECT_EQ(wrong.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(wrong.err.contains(QString::fromUtf8("使い方"))) << wrong.err.toStdString();
    }
}

// A long listing goes out in pieces: every entry once, in the file's order.
TEST(ListCommand, ALongListingPrintsEveryEntryOnceInOrder) {
    test::ScopedWorkDir dir;
    std::string file;
    QString expected;
    const std::string longName(300, 'n');
    for (int i = 1; i <= 1000; ++i) {
        const std::string name = longName + std::to_string(i);
        file += BuildRecordLine(test::SampleRecord(name, "R1", "L1")) + "\r\n";
        expected += QString::number(i) + QLatin1Char('\t') + QString::fromStdString(name) +
                    QStringLiteral(" / R1 / L1\n");
    }
    test::WriteBytes(dir.file(QStringLiteral("plan.csv")), file);
    const test::ProgramRun r = ListCommand(dir.file(QStringLiteral("plan.csv")));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_GT(expected.size(), 4 * 64 * 1024);
    EXPECT_EQ(r.out, expected);
}

// Copied with the listing's module homeplan_list.so alone, without
// homeplan_app.so, the program still lists (that needs nothing more) and says
// which file it misses for the rest; copied without either, it names the
// listing's module.
TEST(ListCommand, WithoutItsModuleTheProgramStillListsAndNamesTheMissingFile) {
    test::ScopedWorkDir dir;
    const QString alone = dir.file(QStringLiteral("homeplan"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HOMEPLAN_EXE), alone));
    test::WriteBytes(dir.file(QStringLiteral("plan.csv")),
                     BuildRecordLine(test::SampleRecord("A", "R1", "L1")) + "\r\n");
    const QStringList listArgs = {QStringLiteral("--list"), dir.file(QStringLiteral("plan.csv"))};
    const test::ProgramRun without = test::RunProgram(alone, listArgs);
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_TRUE(without.err.contains(dir.file(QStringLiteral("homeplan_list.so"))))
        << without.err.toStdString();
    EXPECT_TRUE(without.out.isEmpty());

    ASSERT_TRUE(QFile::copy(
        QFileInfo(QStringLiteral(HOMEPLAN_EXE)).dir().filePath(QStringLiteral("homeplan_list.so")),
        dir.file(QStringLiteral("homeplan_list.so"))));
    const test::ProgramRun list = test::RunProgram(alone, listArgs);
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, QStringLiteral("1\tA / R1 / L1\n"));
    const test::ProgramRun help = test::RunProgram(alone, {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 1);
    EXPECT_TRUE(help.err.contains(dir.file(QStringLiteral("homeplan_app.so"))))
        << help.err.toStdString();
    EXPECT_TRUE(help.err.contains(QString::fromUtf8("読み込めません"))) << help.err.toStdString();
}
