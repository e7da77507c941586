// homeplan --list DATAFILE, run as scripts run it: no display at all.
#include "plandata/PlanRecord.h"
#include "plandata/tests/RecordSamples.h"
#include "tests/TestUtil.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace homeplan;

namespace {

struct Outcome {
    // -1 when the program crashed instead of exiting.
    int exitCode;
    QString out, err;
};

Outcome ListCommand(const QString& file) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables the child cannot borrow the display of the session that runs the
    // tests.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    // A UTF-8 locale is forced because both output streams are decoded as UTF-8 below.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(HOMEPLAN_EXE), {QStringLiteral("--list"), file});
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(ListCommand, PrintsTheEntriesOfTheLoadDialog) {
    test::ScopedWorkDir dir;
    const std::string name = test::kYamada + " " + test::kHyo + ",\"x\"";
    test::WriteBytes(dir.file(QStringLiteral("plan.csv")),
                     BuildRecordLine(test::SampleRecord(name, "R1")) + "\r\n\r\nbroken line\r\n" +
                         BuildRecordLine(test::SampleRecord("B", test::kSo, "L2")) + "\r\n");
    Outcome r = ListCommand(dir.file(QStringLiteral("plan.csv")));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8("山田 表,\"x\" / R1 / 要介護３\nB / ソ / L2\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("3"))) << r.err.toStdString(); // the broken line
}

TEST(ListCommand, UnreadableFileFailsWithAMessage) {
    test::ScopedWorkDir dir;
    Outcome r = ListCommand(dir.file(QStringLiteral("missing.csv")));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("missing.csv"))) << r.err.toStdString();
    // A folder exists but holds no records, so it has to fail like a missing file.
    r = ListCommand(dir.path()); // a folder
    EXPECT_NE(r.exitCode, 0);
}
