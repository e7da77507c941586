// homeplan --due DATAFILE, run as scripts run it: no display at all.
#include "core/text/CommaText.h"
#include "tests/DueSamples.h"
#include "tests/RunProgram.h"
#include "tests/TestUtil.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace homeplan;

namespace {

// The client master is read in the working folder.
test::ProgramRun Due(const test::ScopedWorkDir& dir, QStringList args) {
    args.prepend(QStringLiteral("--due"));
    return test::RunProgram(QStringLiteral(HOMEPLAN_EXE), args, dir.path());
}

} // namespace

TEST(DueCommand, PrintsEveryDeadlineByEndDate) {
    test::ScopedWorkDir dir;
    const QString plan = dir.file(QStringLiteral("plan.csv"));
    test::WriteBytes(plan, test::DueFixture());
    const QStringList all = {
        QString::fromUtf8("佐藤\t認定の有効期間\t2026/01/10\t-22\t令和08年1月1日\t2"),
        QString::fromUtf8("山田\t短期目標 1\t2026/02/14\t13\t令和08年1月15日\t1"),
        QString::fromUtf8("山田\t認定の有効期間\t2026/03/31\t58\t令和08年1月15日\t1"),
        QString::fromUtf8("田中\t認定の有効期間\t2026/05/31\t119\t令和08年1月20日\t5"),
        QString::fromUtf8("佐藤\t長期目標 1\t2026/12/31\t333\t令和08年1月1日\t2"),
        QString::fromUtf8("山田\tサービス 1\t2027/01/14\t347\t令和08年1月15日\t1"),
    };
    const QString today = QStringLiteral("2026/02/01");
    test::ProgramRun r = Due(dir, {plan, QStringLiteral("--today"), today});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, all.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // The bad line and the texts that are not dates are named, not printed.
    EXPECT_TRUE(r.err.contains(QStringLiteral(": 3"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("「随時」"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("「未定」"))) << r.err.toStdString();

    struct Case {
        const char* within;
        int count; // the first lines of `all`
    } cases[] = {{"13", 2}, {"12", 1}, {"0", 1}, {"400", 6}};
    for (const Case& c : cases) {
        r = Due(dir, {plan, QStringLiteral("--within"), QString::fromLatin1(c.within),
                      QStringLiteral("--today"), today});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out,
                  QStringList(all.mid(0, c.count)).join(QLatin1Char('\n')) + QLatin1Char('\n'))
            << c.within;
    }

    // The client master's date wins over the plan's.
    test::WriteBytes(dir.file(QStringLiteral("Riyou.txt")),
                     test::S("9,田中,1940/01/02,住所,初回,認定済,2025/06/01,2025/06/01,2026/02/"
                             "05,要介護４,その他\r\n"));
    r = Due(dir, {plan, QStringLiteral("--within"), QStringLiteral("4"), QStringLiteral("--today"),
                  today});
    EXPECT_EQ(r.out,
              all[0] + QLatin1Char('\n') +
                  QString::fromUtf8("田中\t認定の有効期間\t2026/02/05\t4\t令和08年1月20日\t5\n"));
}

// With a support record in the working folder, the clients whose monthly
// visit is wanted follow as kind "monitoring": the month, the last visit.
TEST(DueCommand, PrintsWantedMonitoringVisits) {
    test::ScopedWorkDir dir;
    const QString plan = dir.file(QStringLiteral("plan.csv"));
    test::WriteBytes(plan, test::DueFixture());
    test::WriteBytes(dir.file(QStringLiteral("Keika.txt")),
                     test::S("山田,v1,,,佐藤,2026/02/10,,訪問（モニタリング）,様子,2026/02/10 "
                             "10:00:00\r\n田中,v2,,,佐藤,2026/02/11,,電話,様子,2026/02/11 "
                             "10:00:00\r\n"));
    test::ProgramRun r = Due(dir, {plan, QStringLiteral("--within"), QStringLiteral("0"),
                                   QStringLiteral("--today"), QStringLiteral("2026/03/02")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 佐藤's certification ended in January: no visit is wanted any more;
    // 鈴木's plan has no readable end, so February wanted one.
    EXPECT_TRUE(r.out.endsWith(
        QString::fromUtf8("\n山田\tmonitoring\t2026/03\t2026/02/10\t令和08年1月15日\t1\n"
                          "田中\tmonitoring\t2026/02\t\t令和08年1月20日\t5\n"
                          "鈴木\tmonitoring\t2026/02\t\t令和08年1月20日\t6\n")))
        << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QString::fromUtf8("佐藤\tmonitoring")));
}

TEST(DueCommand, BadArgumentsAndFiles) {
    test::ScopedWorkDir dir;
    const QString plan = dir.file(QStringLiteral("plan.csv"));
    test::WriteBytes(plan, test::DueFixture());
    struct Case {
        QStringList args;
        int exitCode;
        const char* named; // in the message
    } cases[] = {
        {{dir.file(QStringLiteral("missing.csv"))}, 1, "missing.csv"},
        {{plan, QStringLiteral("--within"), QStringLiteral("-1")}, 2, "--within"},
        {{plan, QStringLiteral("--within"), QStringLiteral("x")}, 2, "--within"},
        {{plan, QStringLiteral("--within")}, 2, "--within"},
        {{plan, QStringLiteral("--today"), QStringLiteral("2026/2/30")}, 2, "--today"},
        {{plan, QStringLiteral("--soon")}, 2, "--soon"},
        {{}, 2, "--due"},
    };
    for (const Case& c : cases) {
        test::ProgramRun r = Due(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.named))) << r.err.toStdString();
    }
}

// Several files, or a folder of them: each client's latest plan across all,
// each line naming the file of its plan; the masters beside them are passed
// over.
TEST(DueCommand, SeveralFilesOrAFolder) {
    test::ScopedWorkDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("plans")));
    const QString a = dir.file(QStringLiteral("plans/a.csv"));
    const QString b = dir.file(QStringLiteral("plans/b.txt"));
    test::WriteBytes(
        a, BuildRecordLine(test::DuePlan("山田", "令和07年4月1日", "要介護１", "令和07年9月30日")) +
               "\r\n");
    test::WriteBytes(b, BuildRecordLine(test::DuePlan("山田", "令和08年1月15日", "要介護２",
                                                      "令和08年3月31日")) +
                            "\r\n");
    test::WriteBytes(dir.file(QStringLiteral("plans/Riyou.txt")),
                     test::S("1,山田,,住所,,,,,,,\r\n"));
    const QString want =
        QString::fromUtf8("山田\t認定の有効期間\t2026/03/31\t58\t令和08年1月15日\t1\t");
    for (const QStringList& inputs :
         {QStringList{a, b}, QStringList{dir.file(QStringLiteral("plans"))}}) {
        test::ProgramRun r =
            Due(dir, inputs + QStringList{QStringLiteral("--today"), QStringLiteral("2026/02/01")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, want + b + QLatin1Char('\n'))
            << inputs.join(QLatin1Char(' ')).toStdString();
    }
}

// User data reaches the terminal as visible escapes (a tab in a name adds no
// column, an ESC sequence takes nothing over), and a period that would end
// after 9999/12/31 is unknown, as any other text that is no date.
TEST(DueCommand, ControlCharactersAreEscapedAndDatesPastTheLastYearAreUnknown) {
    test::ScopedWorkDir dir;
    const QString plan = dir.file(QStringLiteral("plan.csv"));
    // Written as a hand edit or another program may write it: the program
    // itself would refuse the CR.
    const PlanRecord rec = test::DuePlan("A\x1b[2J\tB\x07\r", "9999/02/04", "要介護１",
                                         "9999/12/31", {{5, "1年"}, {9, "\x1b]0;x\x07"}});
    test::WriteBytes(plan,
                     JoinCommaText(std::vector<std::string>(rec.f.begin(), rec.f.end())) + "\r\n");
    const test::ProgramRun r =
        Due(dir, {plan, QStringLiteral("--today"), QStringLiteral("9999/01/01")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              QString::fromUtf8("A\\x1b[2J\\x09B\\x07\\x0d\t認定の有効期間\t9999/12/31\t364\t"
                                "9999/02/04\t1\n"));
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("「1年」"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("「\\x1b]0;x\\x07」"))) << r.err.toStdString();
    for (QChar c : r.out + r.err)
        EXPECT_TRUE(c >= QChar(0x20) || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            << "raw control character " << static_cast<int>(c.unicode());
    EXPECT_EQ(r.out.count(QLatin1Char('\t')), 5);
}
