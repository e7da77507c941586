// Period texts to end dates, and the overview of a small plan file.
#include "core/plan/Deadlines.h"

#include "core/plan/PlanRecord.h"
#include "core/platform/CoreError.h"
#include "core/text/CommaText.h"
#include "tests/DueSamples.h"
#include "tests/SjisText.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

using namespace homeplan;
using namespace homeplan::PlanField;
using homeplan::test::S;

namespace {

std::string Show(const std::optional<CalDate>& d) {
    return d ? FormatShortDate(*d) : "unknown";
}

TEST(DeadlineDates, PeriodTextsGiveEndDates) {
    const std::optional<CalDate> plan = CalDate{2026, 1, 15};
    struct Case {
        const char* text;
        std::optional<CalDate> plan;
        const char* want; // "unknown" when no date may be read
    } cases[] = {
        // The picker's durations, counted from the plan date.
        {"1週間", plan, "2026/01/21"},
        {"2週間", plan, "2026/01/28"},
        {"1ヶ月", plan, "2026/02/14"},
        {"3ヶ月", plan, "2026/04/14"},
        {"6ヶ月", plan, "2026/07/14"},
        {"1年", plan, "2027/01/14"},
        {"１２ヶ月", plan, "2027/01/14"},
        {"2か月", plan, "2026/03/14"},
        {"6カ月間", plan, "2026/07/14"},
        // Month ends and leap days: no such day in the last month, its last day.
        {"1ヶ月", CalDate{2026, 1, 31}, "2026/02/28"},
        {"1ヶ月", CalDate{2028, 1, 31}, "2028/02/29"},
        {"1ヶ月", CalDate{2026, 3, 31}, "2026/04/30"},
        {"1ヶ月", CalDate{2026, 1, 30}, "2026/02/28"},
        {"1ヶ月", CalDate{2026, 1, 28}, "2026/02/27"},
        {"1年", CalDate{2028, 2, 29}, "2029/02/28"},
        {"1ヶ月", CalDate{2026, 12, 1}, "2026/12/31"},
        {"1ヶ月", CalDate{2026, 12, 15}, "2027/01/14"},
        {"1週間", CalDate{2026, 12, 28}, "2027/01/03"},
        {"1週間", CalDate{2028, 2, 25}, "2028/03/02"},
        {"3ヶ月", std::nullopt, "unknown"}, // no plan date to count from
        // Explicit ranges in the forms care managers write.
        {"令和8年1月1日～令和8年6月30日", plan, "2026/06/30"},
        {"R8.1.1～R8.6.30", plan, "2026/06/30"},
        {"r8.1.1~r8.6.30", plan, "2026/06/30"},
        {"Ｒ８．１．１〜Ｒ８．６．３０", plan, "2026/06/30"},
        {"2026/1/1～2026/6/30", plan, "2026/06/30"},
        {"２０２６／１／１－２０２６／６／３０", plan, "2026/06/30"},
        {"2026年1月1日 - 2026年12月31日", plan, "2026/12/31"},
        {"8.1.1～8.6.30", plan, "2026/06/30"},                 // era of the plan date
        {"8.1.1～8.6.30", CalDate{2018, 4, 1}, "1996/06/30"},  // a Heisei plan date: Heisei 8
        {"R8.1.1～8.6.30", CalDate{2018, 4, 1}, "2026/06/30"}, // the start names the era
        {"8.1.1～8.6.30", std::nullopt, "unknown"},
        {"令和8年1月1日\r\n～\r\n令和8年6月30日", plan, "2026/06/30"},
        {"令和8年1月1日\\～令和8年6月30日", plan, "2026/06/30"},
        {"　令和 8年 1月 1日 ～ 令和 9年 1月 31日　", plan, "2027/01/31"},
        // Era boundaries.
        {"平成31年4月1日～平成31年4月30日", plan, "2019/04/30"},
        {"平成31年4月1日～令和元年5月1日", plan, "2019/05/01"},
        {"H31.4.1～R1.6.30", plan, "2019/06/30"},
        {"H31.4.1～R1.4.30", plan, "unknown"}, // Reiwa began on 5/1
        {"S64.1.1～H1.1.7", plan, "unknown"},  // Heisei began on 1/8
        {"S64.1.1～H1.1.8", plan, "1989/01/08"},
        {"令和2年2月29日～令和3年2月28日", plan, "2021/02/28"},
        {"R3.2.1～R3.2.29", plan, "unknown"}, // no such day
        {"R8.6.30～R8.1.1", plan, "unknown"}, // ends before it starts
        // Anything else is not guessed.
        {"", plan, "unknown"},
        {"6ヶ月程度", plan, "unknown"},
        {"随時", plan, "unknown"},
        {"0ヶ月", plan, "unknown"},
        {"R8.1.1", plan, "unknown"},
        {"R8.1.1～", plan, "unknown"},
        {"R8.1.1～R8.3.31～R8.6.30", plan, "unknown"},
        {"26/1/1～26/6/30", plan, "2044/06/30"}, // two digits are an era year (Reiwa 26)
        {"202/1/1～202/6/30", plan, "unknown"},
        {"X8.1.1～X8.6.30", plan, "unknown"},
        {"令和8年1月～令和8年6月", plan, "unknown"},
        {"元年", plan, "unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(PeriodEndDate(S(c.text), c.plan)), c.want)
            << c.text << " from " << Show(c.plan);
}

// ---- the overview on a small file ----------------------------------------

using test::DuePlan;

// The first `fields` fields of a record as a line.
std::string Cut(const PlanRecord& r, int fields) {
    return JoinCommaText(std::vector<std::string>(r.f.begin(), r.f.begin() + fields));
}

class DueOverviewTest : public test::TempFolderTest {
  protected:
    std::string path(const char* name) const { return Path(name); }
    std::string writePlans(const std::vector<std::string>& lines) const {
        std::string bytes;
        for (const std::string& l : lines)
            bytes += l + "\r\n";
        Write("plan.csv", bytes);
        return path("plan.csv");
    }
};

TEST_F(DueOverviewTest, LatestPlanPerClientMasterCertificationAndOrder) {
    const std::string file = writePlans({
        BuildRecordLine(DuePlan("山田", "令和08年1月15日", "要介護２", "令和08年3月31日",
                                {{1, "1年"}, {5, "1ヶ月"}, {9, "3ヶ月"}})),
        BuildRecordLine(DuePlan("佐藤", "令和07年10月1日", "要介護１", "令和08年9月30日",
                                {{6, "R7.10.1～R8.2.28"}, {10, "随時"}})),
        "broken,line",
        // An older plan of 山田 later in the file does not win.
        BuildRecordLine(
            DuePlan("山田", "令和07年4月1日", "要介護１", "令和07年9月30日", {{5, "1週間"}})),
        "",
        BuildRecordLine(
            DuePlan("鈴木", "不明", "要支援１", "令和09年1月31日", {{2, "よく読めない"}})),
        // A later plan of 鈴木 on the same day wins over one without a date.
        BuildRecordLine(
            DuePlan("鈴木", "令和08年2月1日", "要介護３", "令和09年1月31日", {{3, "相談"}})),
        BuildRecordLine(DuePlan("田中", "令和08年2月1日", "要介護４", "令和08年7月31日")),
        BuildRecordLine(DuePlan("田中", "令和08年2月1日", "要介護５", "令和08年8月31日")),
        BuildRecordLine(DuePlan("高橋", "令和08年2月1日", "要介護１", "")),
        // The latest plan of 伊藤 cut short after its goals.
        BuildRecordLine(
            DuePlan("伊藤", "令和08年1月1日", "要介護１", "令和08年1月31日", {{5, "1週間"}})),
        Cut(DuePlan("伊藤", "令和08年2月1日", "要介護２", "令和08年2月28日", {{5, "1週間"}}), 30),
    });
    MasterCertDates master{{S("佐藤"), "2026/01/31"}, {S("田中"), ""}};
    const DueOverview o = BuildDueOverview(file, master);
    EXPECT_EQ(o.badLines, (std::vector<long>{3, 12}));

    // Nearest date first; a client without any date last.
    std::vector<std::string> order;
    for (const ClientDue& c : o.clients)
        order.push_back(c.name);
    ASSERT_EQ(order, (std::vector<std::string>{S("佐藤"), S("山田"), S("伊藤"), S("田中"),
                                               S("鈴木"), S("高橋")}));
    // A cut plan is named, and only its head is shown: no period is guessed.
    EXPECT_EQ(o.clients[2].line, 12);
    EXPECT_EQ(o.clients[2].level, S("要介護２"));
    EXPECT_TRUE(o.clients[2].periods.empty());

    const ClientDue& sato = o.clients[0];
    EXPECT_TRUE(sato.certFromMaster); // the master's date over the plan's
    EXPECT_EQ(Show(sato.certification.end), "2026/01/31");
    ASSERT_NE(sato.nearestPeriod(), nullptr);
    EXPECT_EQ(sato.nearestPeriod()->label(), S("短期目標 2"));
    EXPECT_EQ(Show(sato.nearest()), "2026/01/31");
    ASSERT_EQ(sato.periods.size(), 2u);
    EXPECT_EQ(sato.periods[1].label(), S("サービス 2"));
    EXPECT_EQ(sato.periods[1].text, S("随時"));
    EXPECT_FALSE(sato.periods[1].end); // unknown, kept as its text

    const ClientDue& yamada = o.clients[1];
    EXPECT_EQ(yamada.line, 1);
    EXPECT_EQ(yamada.level, S("要介護２"));
    EXPECT_FALSE(yamada.certFromMaster);
    EXPECT_EQ(Show(yamada.certification.end), "2026/03/31");
    EXPECT_EQ(yamada.nearestPeriod()->label(), S("短期目標 1"));
    EXPECT_EQ(Show(yamada.nearestPeriod()->end), "2026/02/14");

    const ClientDue& tanaka = o.clients[3];
    EXPECT_EQ(tanaka.line, 9); // same date: the later line is the newer save
    EXPECT_EQ(tanaka.level, S("要介護５"));
    EXPECT_FALSE(tanaka.certFromMaster); // an empty master date falls back to the plan
    EXPECT_EQ(Show(tanaka.certification.end), "2026/08/31");
    EXPECT_EQ(tanaka.nearestPeriod(), nullptr);

    const ClientDue& suzuki = o.clients[4];
    EXPECT_EQ(suzuki.line, 7);
    ASSERT_EQ(suzuki.periods.size(), 1u);
    EXPECT_EQ(suzuki.periods[0].label(), S("長期目標 3"));

    EXPECT_FALSE(o.clients[5].nearest());
}

// Every row's periods count, the rows after the fourth too; a plan whose
// later rows are cut short is named and shows only its head.
TEST_F(DueOverviewTest, PeriodsOfRowsAfterTheFourth) {
    PlanRecord nine = DuePlan("山田", "令和08年1月15日", "要介護２", "令和09年3月31日");
    std::vector<Sheet2Row> rows = nine.sheet2Rows();
    rows.resize(9);
    rows[8].shortPeriod = S("R8.1.15～R8.1.31");
    rows[6].servicePeriod = S("随時");
    nine.setSheet2Rows(rows);
    PlanRecord cut = DuePlan("佐藤", "令和08年1月1日", "要介護１", "令和09年1月10日");
    cut.setSheet2Rows(rows);
    const std::string cutLine = BuildRecordLine(cut);
    const DueOverview o = BuildDueOverview(
        writePlans({BuildRecordLine(nine), cutLine.substr(0, cutLine.rfind(','))}), {});
    EXPECT_EQ(o.badLines, (std::vector<long>{2}));
    ASSERT_EQ(o.clients.size(), 2u);
    const ClientDue& yamada = o.clients[0];
    EXPECT_EQ(yamada.name, S("山田"));
    ASSERT_NE(yamada.nearestPeriod(), nullptr);
    EXPECT_EQ(yamada.nearestPeriod()->label(), S("短期目標 9"));
    EXPECT_EQ(Show(yamada.nearest()), "2026/01/31");
    ASSERT_EQ(yamada.periods.size(), 2u);
    EXPECT_EQ(yamada.periods[1].label(), S("サービス 7"));
    EXPECT_TRUE(o.clients[1].periods.empty());
}

TEST_F(DueOverviewTest, MasterCertificationDatesAndMissingFiles) {
    Write(
        "Riyou.txt",
        S("1,山田,1940/01/02,住所,初回,認定済,2025/03/01,2025/04/01,2026/03/31,要介護２,その他\r\n"
          "2,山田,1940/01/02,住所,初回,認定済,2026/03/01,2026/04/01,2027/03/31,要介護２,その他\r\n"
          "short,line\r\n"));
    MasterCertDates m = ReadMasterCertDates(path("Riyou.txt"));
    EXPECT_EQ(m.size(), 1u);
    EXPECT_EQ(m[S("山田")], "2027/03/31"); // the last line wins, as the sheet looks clients up
    EXPECT_TRUE(ReadMasterCertDates(path("none.txt")).empty());
    EXPECT_THROW(BuildDueOverview(path("none.csv"), {}), CoreError);
}

} // namespace

// An office keeps one file per client: the plan files of a folder, each
// client's latest plan across all of them; the masters and settings beside
// them are passed over.
TEST_F(DueOverviewTest, EveryPlanFileOfAFolderTogether) {
    auto write = [&](const char* name, const std::string& bytes) { Write(name, bytes); };
    write("yamada_old.csv", BuildRecordLine(DuePlan("山田", "令和07年4月1日", "要介護１",
                                                    "令和07年9月30日", {{5, "1週間"}})) +
                                "\r\n");
    write("Yamada_new.TXT", BuildRecordLine(DuePlan("山田", "令和08年1月15日", "要介護２",
                                                    "令和08年3月31日", {{5, "1ヶ月"}})) +
                                "\r\nbroken,line\r\n");
    write("suzuki.csv",
          BuildRecordLine(DuePlan("鈴木", "令和08年1月20日", "要支援１", "未定")) + "\r\n");
    write("Riyou.txt", S("1,山田,1930/04/01,住所,継続,認定済,,,,要介護２,\r\n"));
    write("Conf.txt", "65535\r\n0\r\n");
    write("notes.doc", BuildRecordLine(DuePlan("田中", "令和08年1月20日", "要介護４", "未定")));
    const std::vector<std::string> files = PlanFilesIn(dir_.string());
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], path("Yamada_new.TXT"));

    const DueOverview o = BuildDueOverviewOfFiles(
        {path("yamada_old.csv"), path("Yamada_new.TXT"), path("suzuki.csv"), path("gone.csv")}, {});
    ASSERT_EQ(o.clients.size(), 2u);
    const ClientDue& yamada = o.clients[0].name == S("山田") ? o.clients[0] : o.clients[1];
    EXPECT_EQ(yamada.file, path("Yamada_new.TXT"));
    EXPECT_EQ(yamada.planDateText, S("令和08年1月15日"));
    EXPECT_EQ(yamada.line, 1);
    ASSERT_EQ(o.badLinesOf.size(), 1u);
    EXPECT_EQ(o.badLinesOf[0].first, path("Yamada_new.TXT"));
    EXPECT_EQ(o.badLinesOf[0].second, std::vector<long>{2});
    ASSERT_EQ(o.unreadable.size(), 1u);
    EXPECT_EQ(o.unreadable[0].first, path("gone.csv"));
}
