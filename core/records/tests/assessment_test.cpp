// The assessment record: its line, its versions in the file, the start from
// the last one, and saves of several programs at once or cut off by a kill.
#include "core/masters/MasterRecords.h"
#include "core/plan/PlanFile.h"
#include "core/plan/PlanRecord.h"
#include "core/platform/CoreError.h"
#include "core/records/Assessment.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include "tests/KillChild.h"
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

using namespace homeplan;

namespace {

const std::string kYamada = "\x8E\x52\x93\x63\x81\x40\x89\xD4\x8E\x71"; // 山田　花子
const std::string kSuzuki = "\x97\xE9\x96\xD8\x88\xEA\x98\x59";         // 鈴木一郎
const std::string kHyou = "\x95\x5C";                                   // 表 (second byte 0x5C)
const std::string kShokai = ReasonChoices()[0];                         // 初回
const std::string kKoushin = ReasonChoices()[1];                        // 更新

AssessmentRecord Sample(const std::string& client, const std::string& date,
                        const std::string& tag) {
    AssessmentRecord a;
    a.version.client = client;
    a.date = date;
    a.author = "\x8D\xB2\x93\xA1"; // 佐藤
    a.reason = kShokai;
    a.independence = "A1";
    a.independenceOn = "2026/03/01";
    a.dementia = DementiaChoices()[3];                // Ⅱb
    a.careLevel = "\x97\x76\x89\xEE\x8C\xEC\x82\x51"; // 要介護２
    for (int n = 1; n <= kAssessmentItems; ++n)
        a.item(n) = tag + " " + std::to_string(n);
    return a;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AssessmentFiles : public homeplan::test::TempFolderTest {};

} // namespace

TEST(Assessment, CaptionsInTheirOrder) {
    EXPECT_STREQ(AssessmentCaption(1), "基本情報（受付、利用者等基本情報）");
    EXPECT_STREQ(AssessmentCaption(9), "今回のアセスメントの理由");
    EXPECT_STREQ(AssessmentCaption(10), "健康状態");
    EXPECT_STREQ(AssessmentCaption(23), "その他留意すべき事項・状況");
    EXPECT_STREQ(AssessmentCaption(24), "");
    EXPECT_EQ(IndependenceChoices().size(), 9u);
    EXPECT_EQ(DementiaChoices().size(), 8u);
    EXPECT_EQ(ReasonChoices().size(), 5u);
}

// Texts the line must carry unchanged, in every item: commas, quotes, line
// breaks, a second byte 0x5C, and a text far longer than any box.
TEST(Assessment, EveryItemRoundTrips) {
    std::string longText;
    while (longText.size() < 100 * 1024)
        longText += kHyou + "\x82\xA0,\"x\"\r\n";
    const std::vector<std::string> texts{"",
                                         "a,b",
                                         "say \"yes\"",
                                         "line 1\r\nline 2\r\n\r\nline 4",
                                         kHyou + kHyou + "\r\n",
                                         " blanks ",
                                         longText};
    for (const std::string& text : texts)
        for (int n : {1, 7, 9, 23}) {
            AssessmentRecord a = Sample(kYamada, "2026/04/01", "t");
            a.version.id = "id";
            a.version.writtenAt = "2026/04/01 10:00:00";
            a.item(n) = text;
            a.setMarked(n, true);
            const std::string line = a.Line();
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
            AssessmentRecord back = AssessmentRecord::Parse(line);
            for (const auto& f : AssessmentRecord::Fields())
                EXPECT_EQ(f.get(back), f.get(a)) << n << " " << f.caption;
            EXPECT_EQ(back, a) << n << " " << text.substr(0, 20);
        }
}

TEST(Assessment, MarksAreItemNumbers) {
    AssessmentRecord a;
    a.setMarked(16, true);
    a.setMarked(7, true);
    a.setMarked(11, true);
    a.setMarked(16, true);
    EXPECT_EQ(a.marks, "7,11,16");
    a.setMarked(11, false);
    EXPECT_EQ(a.markedItems(), (std::vector<int>{7, 16}));
    EXPECT_TRUE(a.marked(16));
    EXPECT_FALSE(a.marked(1));
    a.marks = "3,,99,0,3,23";
    EXPECT_EQ(a.markedItems(), (std::vector<int>{3, 23}));
}

TEST(Assessment, ChecksNameTheField) {
    struct Case {
        std::function<void(AssessmentRecord&)> change;
        const char* words; // in the message; nullptr: accepted
    };
    const std::vector<Case> cases{
        {[](AssessmentRecord&) {}, nullptr},
        {[](AssessmentRecord& a) { a.date.clear(); }, "実施日"},
        {[](AssessmentRecord& a) { a.date = "2026/4/1"; }, "実施日"},
        {[](AssessmentRecord& a) { a.version.client.clear(); }, "利用者名"},
        {[](AssessmentRecord& a) { a.reason.clear(); }, "9 今回のアセスメントの理由"},
        {[](AssessmentRecord& a) { a.reason = "x"; }, "9 今回のアセスメントの理由"},
        {[](AssessmentRecord& a) { a.independence = "J3"; }, "5 日常生活自立度（障害）"},
        {[](AssessmentRecord& a) { a.independence.clear(); }, nullptr},
        {[](AssessmentRecord& a) { a.dementia = "II"; }, "6 日常生活自立度（認知症）"},
        {[](AssessmentRecord& a) { a.independenceOn = "2026/13/01"; }, "の判定日"},
        {[](AssessmentRecord& a) { a.dementiaOn = "yesterday"; },
         "6 日常生活自立度（認知症）の判定日"},
        {[](AssessmentRecord& a) { a.dementiaOn.clear(); }, nullptr},
        {[](AssessmentRecord& a) { a.marks = "7;8"; }, "課題"},
        {[](AssessmentRecord& a) { a.author = "a\r\nb"; }, nullptr}, // refused when written
    };
    for (const Case& c : cases) {
        AssessmentRecord a = Sample(kYamada, "2026/04/01", "t");
        c.change(a);
        const std::string why = a.Check();
        if (!c.words) {
            EXPECT_EQ(why, "") << &c - cases.data();
        } else {
            EXPECT_NE(why.find(c.words), std::string::npos) << &c - cases.data() << ": " << why;
        }
    }
    AssessmentRecord twoLines = Sample(kYamada, "2026/04/01", "t");
    twoLines.author = "a\r\nb";
    EXPECT_THROW(twoLines.Line(), CoreError);
}

TEST(Assessment, CertificationFromTheClientMaster) {
    ClientRecord c;
    c.certState = "\x94\x46\x92\xE8\x8D\xCF";         // 認定済
    c.careLevel = "\x97\x76\x89\xEE\x8C\xEC\x82\x52"; // 要介護３
    c.certFrom = "2026/04/01";
    c.certUntil = "2027/03/31";
    AssessmentRecord a;
    a.takeCertification(c);
    EXPECT_EQ(a.certificationText(), c.careLevel + "\x81\x40" + c.certState + "\x81\x40" +
                                         "2026/04/01\x81\x60"
                                         "2027/03/31");
    a.certFrom.clear();
    a.certUntil.clear();
    a.certState.clear();
    EXPECT_EQ(a.certificationText(), c.careLevel);
}

// A second save of an assessment read back is a version replacing it; the
// first line stays byte for byte; the history shows both; another client's
// lines are not taken apart.
TEST_F(AssessmentFiles, VersionsAndHistory) {
    const std::string path = Path("Assessment.txt");
    AssessmentRecord first = Sample(kYamada, "2026/04/01", "first");
    SaveAssessment(path, first);
    AssessmentRecord other = Sample(kSuzuki, "2026/05/01", "other");
    SaveAssessment(path, other);
    const std::string before = ReadAll(path);

    ClientAssessments read = ReadClientAssessments(path, kYamada);
    ASSERT_EQ(read.versions.size(), 1u);
    AssessmentRecord changed = *read.last();
    EXPECT_EQ(changed.item(11), "first 11");
    changed.item(11) = "changed";
    SaveAssessment(path, changed);
    EXPECT_EQ(changed.version.replaces, first.version.id);
    EXPECT_NE(changed.version.id, first.version.id);
    EXPECT_EQ(ReadAll(path).substr(0, before.size()), before);

    read = ReadClientAssessments(path, kYamada);
    ASSERT_EQ(read.versions.size(), 2u);
    ASSERT_EQ(read.latest.size(), 1u);
    EXPECT_EQ(read.last()->item(11), "changed");
    EXPECT_EQ(read.last()->version.line, 3);
    std::vector<const AssessmentRecord*> history = VersionHistory(read.versions, first.version.id);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]->item(11), "first 11");
    EXPECT_EQ(history[1]->item(11), "changed");

    // A later assessment is a record of its own; the last is the latest date
    // whatever the file order.
    AssessmentRecord older = Sample(kYamada, "2025/10/01", "older");
    SaveAssessment(path, older);
    read = ReadClientAssessments(path, kYamada);
    EXPECT_EQ(read.latest.size(), 2u);
    EXPECT_EQ(read.last()->item(11), "changed");

    std::vector<LastAssessment> last = ReadLastAssessments(path);
    ASSERT_EQ(last.size(), 2u);
    for (const LastAssessment& l : last) {
        EXPECT_EQ(l.date, l.client == kYamada ? "2026/04/01" : "2026/05/01");
        EXPECT_EQ(l.careLevel, first.careLevel);
    }
    EXPECT_TRUE(ReadLastAssessments(Path("missing.txt")).empty());
    // Lines that are no whole assessment, and a save cut off, count for
    // nothing: the head reader takes what the whole reader takes.
    AssessmentRecord later = Sample(kYamada, "2027/01/01", "later");
    later.version.id = "cut";
    later.version.writtenAt = "2027/01/01 10:00:00";
    const std::string laterLine = later.Line();
    std::ofstream(path, std::ios::binary | std::ios::app)
        << laterLine.substr(0, laterLine.find(",2027/01/01,") + 60) << "\r\n"
        << "not a record\r\n"
        << laterLine;
    last = ReadLastAssessments(path);
    ASSERT_EQ(last.size(), 2u);
    for (const LastAssessment& l : last)
        EXPECT_NE(l.date, "2027/01/01");
    EXPECT_EQ(ReadClientAssessments(path, kYamada).last()->date, "2026/04/01");
}

TEST_F(AssessmentFiles, StartFromTheLastOne) {
    const std::string path = Path("Assessment.txt");
    AssessmentRecord first = Sample(kYamada, "2026/04/01", "first");
    first.setMarked(11, true);
    SaveAssessment(path, first);
    AssessmentRecord next = StartFromLast(*ReadClientAssessments(path, kYamada).last(), kKoushin);
    EXPECT_EQ(next.date, "");
    EXPECT_EQ(next.reason, kKoushin);
    EXPECT_EQ(next.version.client, kYamada);
    EXPECT_EQ(next.version.id, "");
    EXPECT_EQ(next.item(23), "first 23");
    EXPECT_TRUE(next.marked(11));
    EXPECT_THROW(SaveAssessment(path, next), CoreError); // no date yet
    next.date = "2026/10/01";
    SaveAssessment(path, next);
    EXPECT_EQ(next.version.replaces, ""); // a new assessment, not a version of the old one
    EXPECT_EQ(ReadClientAssessments(path, kYamada).latest.size(), 2u);
}

#ifndef _WIN32
// Two programs saving assessments of different clients into one file at
// once: every save is a whole line of its own.
TEST_F(AssessmentFiles, TwoProgramsOnDifferentClients) {
    const std::string path = Path("Assessment.txt");
    constexpr int kSaves = 40;
    std::vector<pid_t> children;
    for (const std::string& client : {kYamada, kSuzuki}) {
        const pid_t pid = fork();
        if (pid == 0) {
            try {
                for (int i = 0; i < kSaves; ++i) {
                    AssessmentRecord a = Sample(client, "2026/04/01", std::string(2000, 'x'));
                    a.item(1) = std::to_string(i);
                    SaveAssessment(path, a);
                }
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (const std::string& client : {kYamada, kSuzuki}) {
        ClientAssessments read = ReadClientAssessments(path, client);
        EXPECT_TRUE(read.badLines.empty());
        EXPECT_EQ(read.unfinishedLine, 0);
        ASSERT_EQ(read.versions.size(), static_cast<std::size_t>(kSaves));
        for (int i = 0; i < kSaves; ++i)
            EXPECT_EQ(read.versions[static_cast<std::size_t>(i)].item(1), std::to_string(i));
    }
}

// A program killed at any instant of its saves: every save it finished
// reads back whole, at most the last line is cut off, and the next save
// puts that aside and is read back too.
TEST_F(AssessmentFiles, AKillDuringASaveLosesNothingSaved) {
    const std::string path = Path("Assessment.txt");
    std::string big;
    while (big.size() < 60 * 1024)
        big += kHyou + "\x82\xA0\r\n";
    // How long one save takes, to spread the kills over a few of them.
    const auto t0 = std::chrono::steady_clock::now();
    AssessmentRecord timed = Sample(kYamada, "2026/04/01", "k");
    timed.item(1) = big;
    SaveAssessment(path, timed);
    const auto one =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    std::mt19937 rng(37);
    long saved = 1;
    for (int run = 0; run < 25; ++run) {
        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        bool killed = false;
        test::RunChildKilledAfter(
            [&] {
                close(pipefd[0]);
                for (int i = 0;; ++i) {
                    AssessmentRecord a = Sample(kYamada, "2026/04/01", "k");
                    a.item(1) = big;
                    a.item(2) = std::to_string(run) + "/" + std::to_string(i);
                    SaveAssessment(path, a);
                    const char done = 1; // reported only once the save returned
                    if (write(pipefd[1], &done, 1) != 1) _exit(2);
                }
            },
            std::uniform_int_distribution<long>(0, 4 * static_cast<long>(one) + 1000)(rng), killed);
        close(pipefd[1]); // the child is gone: what it reported ends here
        char buf[256];
        for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;)
            saved += n;
        close(pipefd[0]);
        ClientAssessments read = ReadClientAssessments(path, kYamada);
        EXPECT_TRUE(read.badLines.empty()) << run;
        EXPECT_GE(static_cast<long>(read.versions.size()), saved) << run;
        for (const AssessmentRecord& a : read.versions)
            EXPECT_EQ(a.item(1), big);
    }
    AssessmentRecord after = Sample(kYamada, "2026/05/01", "after");
    SaveAssessment(path, after);
    ClientAssessments read = ReadClientAssessments(path, kYamada);
    EXPECT_EQ(read.unfinishedLine, 0);
    EXPECT_EQ(read.last()->item(1), "after 1");
    EXPECT_GE(static_cast<long>(read.versions.size()), saved + 1);
    std::cout << "[ kills    ] 25 runs (one save: " << one << " us), " << saved
              << " saves reported done, " << read.versions.size() << " versions read\n";
}
#endif

// The demo's assessment is whole, fits its checks and is written by this
// program's rules: reading and writing again gives the same bytes.
TEST(AssessmentDemo, TheSampleClientHasOneAssessment) {
    const char* source = std::getenv("HOMEPLAN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string path = std::string(source) + "/demo/" + kAssessmentFileName;
    RecordFileRead<AssessmentRecord> read = ReadRecordFile<AssessmentRecord>(path);
    EXPECT_TRUE(read.badLines.empty());
    ASSERT_EQ(read.versions.size(), 1u);
    EXPECT_EQ(read.versions[0].Check(), "");
    EXPECT_EQ(read.versions[0].Line() + "\r\n", ReadAll(path));
    EXPECT_EQ(read.versions[0].markedItems(), (std::vector<int>{11, 12}));
    // The sample plan of that client was made from it.
    const PlanRecord plan = ReadRecordAtLine(std::string(source) + "/demo/SamplePlan.txt", 1);
    EXPECT_EQ(plan.clientName(), read.versions[0].version.client);
    EXPECT_EQ(plan.madeFrom, (PlanMadeFrom{read.versions[0].date, read.versions[0].version.id}));
    EXPECT_EQ(plan.text(PlanField::Intentions), read.versions[0].item(AssessmentItem::Wishes));
}

// The deadline rule: a plan after the months the last assessment covers, or
// at a care level the assessment did not see.
TEST(Assessment, PlanAgainstTheLastAssessment) {
    const std::string kaigo2 = "\x97\x76\x89\xEE\x8C\xEC\x82\x51"; // 要介護２
    const std::string kaigo3 = "\x97\x76\x89\xEE\x8C\xEC\x82\x52"; // 要介護３
    struct Case {
        std::optional<CalDate> plan;
        std::string planLevel;
        std::optional<LastAssessment> last;
        int months;
        bool none, tooOld, levelChanged;
    };
    const LastAssessment april{kYamada, "2026/04/01", kaigo2, "v"};
    const LastAssessment aug31{kYamada, "2026/08/31", kaigo2, "v"};
    const std::vector<Case> cases{
        {CalDate{2026, 9, 30}, kaigo2, april, 6, false, false, false}, // last day covered
        {CalDate{2026, 10, 1}, kaigo2, april, 6, false, true, false},  // the day after
        {CalDate{2026, 10, 1}, kaigo2, april, 12, false, false, false},
        {CalDate{2027, 2, 28}, kaigo2, aug31, 6, false, false, false}, // no 31st: month end
        {CalDate{2027, 3, 1}, kaigo2, aug31, 6, false, true, false},
        {CalDate{2026, 3, 1}, kaigo2, april, 6, false, false, false}, // plan before it
        {CalDate{2026, 5, 1}, kaigo3, april, 6, false, false, true},
        {CalDate{2026, 12, 1}, kaigo3, april, 6, false, true, true},
        {CalDate{2026, 5, 1}, kaigo2 + " ", april, 6, false, false, false},
        {CalDate{2026, 5, 1}, "", april, 6, false, false, false}, // plan without a level
        {std::nullopt, kaigo2, april, 6, false, false, false},    // plan date no date
        {CalDate{2026, 5, 1}, kaigo2, std::nullopt, 6, true, false, false},
        {CalDate{2030, 5, 1}, kaigo2, april, 0, false, false, false}, // no interval set
        {CalDate{2026, 5, 1}, kaigo2, LastAssessment{kYamada, "bad", "", "v"}, 6, false, true,
         false},
    };
    for (const Case& c : cases) {
        const PlanAssessmentCheck got =
            CheckPlanAgainstAssessment(c.plan, c.planLevel, c.last ? &*c.last : nullptr, c.months);
        SCOPED_TRACE(&c - cases.data());
        EXPECT_EQ(got.none, c.none);
        EXPECT_EQ(got.tooOld, c.tooOld);
        EXPECT_EQ(got.levelChanged, c.levelChanged);
        EXPECT_EQ(got.flagged(), c.none || c.tooOld || c.levelChanged);
    }
}

// 「計画書へ」: item 7 and a line per marked item for sheet (1), a need per
// marked item for sheet (2) into the empty rows from the top.
TEST(Assessment, WhatGoesIntoThePlan) {
    AssessmentRecord a = Sample(kYamada, "2026/04/01", "t");
    a.item(7) = "wish 1\r\nwish 2";
    a.item(11) = "adl first\r\nadl second";
    a.item(16).clear();
    a.setMarked(16, true);
    a.setMarked(11, true);
    const AssessmentForPlan p = ForPlan(a);
    const std::string adl = AssessmentPhraseCategory(11), toilet = AssessmentPhraseCategory(16);
    EXPECT_EQ(p.resultBox, "wish 1\r\nwish 2\r\n\x81\x79" + adl +
                               "\x81\x7A"
                               "adl first\r\n\x81\x79" +
                               toilet + "\x81\x7A");
    EXPECT_EQ(p.needs, (std::vector<std::string>{"adl first", toilet}));
    a.item(7).clear();
    a.marks.clear();
    EXPECT_EQ(ForPlan(a).resultBox, "");
    EXPECT_TRUE(ForPlan(a).needs.empty());

    struct Case {
        std::vector<bool> empty;
        std::size_t needs;
        std::vector<int> rows;
    };
    const std::vector<Case> cases{
        {{true, true, true, true}, 2, {1, 2}},      {{false, true, false, true}, 2, {2, 4}},
        {{false, true, false, true}, 3, {2, 4, 0}}, {{false, false, false, false}, 1, {0}},
        {{true, true, true, true}, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowsForNeeds(c.empty, c.needs), c.rows) << &c - cases.data();
}
