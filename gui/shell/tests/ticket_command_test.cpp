// homeplan --import-codes, --tickets-for-month and --ticket-check, run as
// scripts run them, on a copy of the demo folder.
#include "tests/RunProgram.h"
#include "tests/TestUtil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using homeplan::U;
namespace test = homeplan::test;

namespace {

test::ProgramRun Homeplan(const test::ScopedWorkDir& dir, const QStringList& args) {
    return test::RunProgram(QStringLiteral(HOMEPLAN_EXE), args, dir.path());
}

void CopyDemo(const test::ScopedWorkDir& dir) {
    const QDir demo(QStringLiteral(HOMEPLAN_DEMO_DIR));
    for (const QString& name : demo.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(demo.filePath(name), dir.file(name))) << name.toStdString();
}

// A list in the insurers' layout: a header and two codes of 総合事業.
std::string InsurerList(const char* units = "1176") {
    return test::S("\"保険者番号\",\"サービス種類コード\",\"サービス項目コード\",\"適用開始年月\","
                   "\"適用終了年月\",\"サービス名称\",\"単位数\",\"算定単位\",\"制限日数回数\","
                   "\"算定回数制限期間\",\"限度額管理対象区分\",\"単位数単価\",\"給付率\","
                   "\"利用者負担額\",\"事業対象者実施区分\",\"支援1受給者実施区分\","
                   "\"支援2受給者実施区分\",\"国保連委託区分\",\"作成日\"\r\n") +
           test::S("\"131999\",\"A2\",\"1111\",\"202404\",\"999999\",\"訪問型サービス１\",\"") +
           units +
           "\",\"03\",\"\",\"\",\"3\",\"10.90\",\"90\",\"\",\"1\",\"1\",\"1\",\"1\","
           "\"20240301\"\r\n" +
           test::S("\"131999\",\"A2\",\"6270\",\"202404\",\"999999\",\"処遇改善加算\",\"13.7%\","
                   "\"03\",\"\",\"\",\"\",\"10.90\",\"90\",\"\",\"1\",\"1\",\"1\",\"1\","
                   "\"20240301\"\r\n");
}

} // namespace

TEST(TicketCommands, ImportCodesAddsChangesAndRefusesAnotherLayout) {
    test::ScopedWorkDir dir;
    CopyDemo(dir);
    const QString codes = dir.file(QStringLiteral("ServiceCode.txt"));
    const std::string demoCodes = test::ReadBytes(codes);
    test::WriteBytes(dir.file(QStringLiteral("list.csv")), InsurerList());
    test::ProgramRun r =
        Homeplan(dir, {QStringLiteral("--import-codes"), QStringLiteral("list.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(U("追加\tA21111\t訪問型サービス１\t1176"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(U("追加 2 件、変更 0 件、そのまま 8 件"))) << r.out.toStdString();
    EXPECT_EQ(test::ReadBytes(codes).substr(0, demoCodes.size()), demoCodes);

    // The same list with a new figure changes one code and leaves the other.
    test::WriteBytes(dir.file(QStringLiteral("list.csv")), InsurerList("1200"));
    r = Homeplan(dir, {QStringLiteral("--import-codes"), QStringLiteral("list.csv")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(U("変更\tA21111\t訪問型サービス１\t1200"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(U("追加 0 件、変更 1 件、そのまま 9 件"))) << r.out.toStdString();
    const std::string before = test::ReadBytes(codes);

    // A file of another layout, even after a good one, writes nothing.
    test::WriteBytes(dir.file(QStringLiteral("other.csv")), test::S("\"1\",\"2\",\"3\"\r\n"));
    test::WriteBytes(dir.file(QStringLiteral("list.csv")), InsurerList("1300"));
    r = Homeplan(dir, {QStringLiteral("--import-codes"), QStringLiteral("list.csv"),
                       QStringLiteral("other.csv")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(U("other.csv 1 行目"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(U("取り込んでいません"))) << r.err.toStdString();
    EXPECT_EQ(test::ReadBytes(codes), before);
    // A value that does not fit names its column.
    test::WriteBytes(dir.file(QStringLiteral("list.csv")), InsurerList("12x"));
    r = Homeplan(dir, {QStringLiteral("--import-codes"), QStringLiteral("list.csv")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(U("list.csv 2 行目（単位数）"))) << r.err.toStdString();
    EXPECT_EQ(test::ReadBytes(codes), before);
}

TEST(TicketCommands, TicketsForMonthMakesSkipsAndSaysWhy) {
    test::ScopedWorkDir dir;
    CopyDemo(dir);
    const QString tickets = dir.file(QStringLiteral("Riyouhyo.txt"));
    const std::string demo = test::ReadBytes(tickets);

    // The demo holds 山田's January: only 佐藤's is made.
    test::ProgramRun r =
        Homeplan(dir, {QStringLiteral("--tickets-for-month"), QStringLiteral("202701")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, U("作成\t佐藤　花子\n作成済み\t山田 太郎\n"));
    const std::string january = test::ReadBytes(tickets);
    EXPECT_EQ(january.substr(0, demo.size()), demo);
    r = Homeplan(dir, {QStringLiteral("--tickets-for-month"), QStringLiteral("202701")});
    EXPECT_EQ(r.out, U("作成済み\t山田 太郎\n作成済み\t佐藤　花子\n"));
    EXPECT_EQ(test::ReadBytes(tickets), january);

    // October: 佐藤's certification ended in September.
    r = Homeplan(dir, {QStringLiteral("--tickets-for-month"), QStringLiteral("202710")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, U("作成\t山田 太郎\n"));
    EXPECT_TRUE(r.err.contains(U("作成できません\t佐藤　花子\t認定の有効期間")))
        << r.err.toStdString();

    // A month that is no month.
    const std::string before = test::ReadBytes(tickets);
    for (const char* bad : {"202713", "2027-1", "abc"}) {
        r = Homeplan(dir, {QStringLiteral("--tickets-for-month"), QString::fromLatin1(bad)});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_TRUE(r.err.contains(U("対象年月"))) << r.err.toStdString();
    }
    EXPECT_EQ(test::ReadBytes(tickets), before);
}

TEST(TicketCommands, TicketCheckPrintsEveryClientAndExitsOneOnAProblem) {
    test::ScopedWorkDir dir;
    CopyDemo(dir);
    // The demo ticket: 8 × 387 + 4 × 471 + 4 × 753 + 5 × 220 units, within 要介護２.
    test::ProgramRun r = Homeplan(dir, {QStringLiteral("--ticket-check"),
                                        QStringLiteral("Riyouhyo.txt"), QStringLiteral("202701")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(U("山田 太郎\t要介護２\t19705\t9092\t0\t99351\t89415\t9936\t0")))
        << r.out.toStdString();
    // Per office and kind: 訪問介護 (8 × 387 + 5 × 220) × 11.05 yen.
    EXPECT_TRUE(
        r.out.contains(U("山田 太郎\t内訳\t1390000111\t11\t11.05\t4196\t0\t46365\t41728\t4637\t0")))
        << r.out.toStdString();

    // February, made without codes for 佐藤's services: problems by line.
    ASSERT_EQ(
        Homeplan(dir, {QStringLiteral("--tickets-for-month"), QStringLiteral("202702")}).exitCode,
        0);
    r = Homeplan(dir, {QStringLiteral("--ticket-check"), QStringLiteral("Riyouhyo.txt"),
                       QStringLiteral("202702")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(U("山田 太郎\t要介護２\t19705\t"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(U("佐藤　花子\t問題\t1 行目: サービスコードがありません。")))
        << r.out.toStdString();

    // Bad input.
    r = Homeplan(dir, {QStringLiteral("--ticket-check"), QStringLiteral("none.txt"),
                       QStringLiteral("202702")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("none.txt"))) << r.err.toStdString();
    r = Homeplan(dir, {QStringLiteral("--ticket-check"), QStringLiteral("Riyouhyo.txt"),
                       QStringLiteral("20272")});
    EXPECT_EQ(r.exitCode, 2);
    // A line that is no ticket is named.
    QFile f(dir.file(QStringLiteral("Riyouhyo.txt")));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("broken,line\r\n");
    f.close();
    r = Homeplan(dir, {QStringLiteral("--ticket-check"), QStringLiteral("Riyouhyo.txt"),
                       QStringLiteral("202701")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(U("行目: 利用票の記録として読めません"))) << r.err.toStdString();
}

// The demo ticket with its client's name edited by hand to hold a TAB or an
// ESC outside quotes: the line is named by file and line, and the exit is 1.
TEST(TicketCommands, TicketCheckNamesALineWhoseNameWasEditedByHand) {
    test::ScopedWorkDir dir;
    CopyDemo(dir);
    const std::string demo = test::ReadBytes(dir.file(QStringLiteral("Riyouhyo.txt")));
    const std::string quoted = "\"" + test::S("山田 太郎") + "\"";
    ASSERT_EQ(demo.find(quoted), 0u);
    for (const char* mark : {"\t", "\x1b"}) {
        SCOPED_TRACE(int(*mark));
        test::WriteBytes(dir.file(QStringLiteral("Edited.txt")),
                         test::S("山田") + mark + test::S("太郎") + demo.substr(quoted.size()));
        const test::ProgramRun r =
            Homeplan(dir, {QStringLiteral("--ticket-check"), QStringLiteral("Edited.txt"),
                           QStringLiteral("202701")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(U("Edited.txt 1 行目: 利用票の記録として読めません")))
            << r.err.toStdString();
    }
    // Making the month's tickets reads the whole file: the line is named
    // there too (its client's ticket may be the one it held).
    test::WriteBytes(dir.file(QStringLiteral("Riyouhyo.txt")),
                     demo + test::S("山田") + "\t" + test::S("太郎") + demo.substr(quoted.size()));
    const test::ProgramRun r =
        Homeplan(dir, {QStringLiteral("--tickets-for-month"), QStringLiteral("202702")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(U("Riyouhyo.txt 2 行目: 利用票の記録として読めません")))
        << r.err.toStdString();
}

// The check needs no module: copied alone, the program prints the demo's
// month whole, names a problem, and shows the control characters of a file
// name as escapes.
TEST(TicketCommands, TicketCheckRunsWithoutTheModules) {
    test::ScopedWorkDir dir;
    CopyDemo(dir);
    const QString alone = dir.file(QStringLiteral("homeplan"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HOMEPLAN_EXE), alone));
    const auto check = [&](const QString& file, const QString& month) {
        return test::RunProgram(alone, {QStringLiteral("--ticket-check"), file, month}, dir.path());
    };
    test::ProgramRun r = check(QStringLiteral("Riyouhyo.txt"), QStringLiteral("202701"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out,
              U("利用者\t要介護状態区分\t区分支給限度基準額\t合計単位数\t超過単位数\t費用総額\t"
                "保険給付額\t利用者負担（保険対象分）\t利用者負担（全額負担分）\n"
                "山田 太郎\t要介護２\t19705\t9092\t0\t99351\t89415\t9936\t0\n"
                "山田 太郎\t内訳\t1390000111\t11\t11.05\t4196\t0\t46365\t41728\t4637\t0\n"
                "山田 太郎\t内訳\t1390000113\t13\t11.05\t1884\t0\t20818\t18736\t2082\t0\n"
                "山田 太郎\t内訳\t1390000115\t15\t10.68\t3012\t0\t32168\t28951\t3217\t0\n"));

    // A file that is not there, its name holding an ESC and a C1 control.
    r = check(U("no\x1b[2J\u0085.txt"), QStringLiteral("202701"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.startsWith(U("homeplan: ファイル「no\\x1b[2J\\x85.txt」を開けません")))
        << r.err.toStdString();

    // February, made without codes for 佐藤's services: a problem, exit 1.
    ASSERT_EQ(
        Homeplan(dir, {QStringLiteral("--tickets-for-month"), QStringLiteral("202702")}).exitCode,
        0);
    r = check(QStringLiteral("Riyouhyo.txt"), QStringLiteral("202702"));
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(U("\n佐藤　花子\t問題\t1 行目: サービスコードがありません。\n")))
        << r.out.toStdString();
}

TEST(TicketCommands, PdfTicketPrintsTheClientsOrOneOfficesAndRefusesBadInput) {
    test::ScopedWorkDir dir;
    CopyDemo(dir);
    const QString ticket = QStringLiteral("Riyouhyo.txt");
    test::ProgramRun r = Homeplan(dir, {QStringLiteral("--pdf-ticket"), ticket, U("山田 太郎"),
                                        QStringLiteral("202701"), QStringLiteral("all.pdf")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(test::ReadBytes(dir.file(QStringLiteral("all.pdf"))).starts_with("%PDF"));
    r = Homeplan(dir, {QStringLiteral("--pdf-ticket"), ticket, U("山田 太郎"),
                       QStringLiteral("202701"), QStringLiteral("office.pdf"),
                       QStringLiteral("--office"), QStringLiteral("1390000115")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(test::ReadBytes(dir.file(QStringLiteral("office.pdf"))).starts_with("%PDF"));

    struct Case {
        QStringList args;
        int code;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{ticket, U("いない人"), QStringLiteral("202701"), QStringLiteral("x.pdf")}, 1, "いない人"},
        {{ticket, U("山田 太郎"), QStringLiteral("202799"), QStringLiteral("x.pdf")},
         2,
         "対象年月"},
        {{ticket, U("山田 太郎"), QStringLiteral("202702"), QStringLiteral("x.pdf")}, 1, "202702"},
        {{QStringLiteral("none.txt"), U("山田 太郎"), QStringLiteral("202701"),
          QStringLiteral("x.pdf")},
         1,
         "none.txt"},
        {{ticket, U("山田 太郎"), QStringLiteral("202701"), QStringLiteral("x.pdf"),
          QStringLiteral("--office"), QStringLiteral("1490000117")},
         1,
         "1490000117"},
        // Never onto the ticket file, nor over a file that is not a PDF.
        {{ticket, U("山田 太郎"), QStringLiteral("202701"), ticket}, 1, ""},
        {{ticket, U("山田 太郎"), QStringLiteral("202701"), QStringLiteral("Riyou.txt")}, 1, ""},
    };
    const std::string tickets = test::ReadBytes(dir.file(ticket));
    const std::string clients = test::ReadBytes(dir.file(QStringLiteral("Riyou.txt")));
    for (const Case& c : cases) {
        r = Homeplan(dir, QStringList{QStringLiteral("--pdf-ticket")} + c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(U(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("x.pdf"))));
    }
    EXPECT_EQ(test::ReadBytes(dir.file(ticket)), tickets);
    EXPECT_EQ(test::ReadBytes(dir.file(QStringLiteral("Riyou.txt"))), clients);
}

// A line that cannot be read may be this client's later ticket: the PDF is
// made from the lines that can, and the line is named.
TEST(TicketCommands, PdfTicketNamesTheLinesItCannotRead) {
    test::ScopedWorkDir dir;
    CopyDemo(dir);
    const QString ticket = QStringLiteral("Riyouhyo.txt");
    std::string bytes = test::ReadBytes(dir.file(ticket));
    const long lines = static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n'));
    bytes += test::S("\"山田 太郎\",x-1,,,202701,no ticket\r\n");
    test::WriteBytes(dir.file(ticket), bytes);
    const test::ProgramRun r =
        Homeplan(dir, {QStringLiteral("--pdf-ticket"), ticket, U("山田 太郎"),
                       QStringLiteral("202701"), QStringLiteral("all.pdf")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(test::ReadBytes(dir.file(QStringLiteral("all.pdf"))).starts_with("%PDF"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Riyouhyo.txt %1 ").arg(lines + 1) + U("行目")))
        << r.err.toStdString();
}
