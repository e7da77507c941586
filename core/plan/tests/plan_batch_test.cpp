// Where plan lines may go, and an import's plans written as one batch: what
// the file holds is looked at under the lock of the write, a kill at any
// instant leaves the batch whole or gone, and a re-run gives one copy of
// each plan.
#include "core/masters/WorkFolder.h"
#include "core/plan/HistoryCache.h"
#include "core/plan/PlanFile.h"
#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/PlatformFaults.h"
#include "core/platform/SafeFile.h"
#include "tests/RecordSamples.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>

#ifndef _WIN32
#include "tests/KillChild.h"
#include "tests/SmallDisk.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace homeplan;
using homeplan::test::SampleRecord;
namespace fs = std::filesystem;

namespace {

class PlanTargetTest : public test::TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        old_ = fs::current_path();
        fs::current_path(dir_); // the working folder
    }
    void TearDown() override {
        fs::current_path(old_);
        TempFolderTest::TearDown();
    }
    fs::path old_;
};

std::string Plan(int i, int seed = 0) {
    return BuildRecordLine(SampleRecord("client" + std::to_string(i),
                                        "R8.1." + std::to_string(i % 28 + 1), "lv", seed));
}

// A file of the working folder (the current one) written as given.
void WriteHere(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// The batch of these lines (kept here for the batch's views).
std::vector<BatchPlan> Batch(const std::vector<std::string>& given) {
    static std::deque<std::string> kept;
    std::vector<BatchPlan> out;
    for (const std::string& given1 : given) {
        const std::string& l = kept.emplace_back(given1);
        const PlanRecord r = ParseRecordLine(l);
        out.push_back({l, r.f[PlanField::ClientName], r.f[PlanField::PlanDate]});
    }
    return out;
}

// Each record line of the file and how often it is there; torn lines count
// under "".
std::map<std::string, int> Copies(const std::string& path) {
    std::map<std::string, int> out;
    const std::string bytes = ReadWholeFile(path);
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ++out[""];
            break;
        }
        ++out[bytes.substr(start, end - start)];
        start = end + 2;
    }
    return out;
}

} // namespace

// Every file the program keeps for itself, a file of the exchange, and a
// file that holds no plan are refused, by name and by link, with a message
// naming the file and what it is; nothing is written into them.
TEST_F(PlanTargetTest, PlanLinesGoOnlyIntoPlanFiles) {
    const std::string master = "0000000001,x,1950/01/01\r\n";
    Write("Riyou.txt", master);
    for (const char* f : {"Jisya.txt", "Service.txt", "Conf.txt", "Option.txt", "Bunrei.txt",
                          "Kaigi.txt", "Keika.txt", "Riyou.txt.lock", "plans.csv.unfinished",
                          "plans.csv.appending", "plans.csv.77-0a1b.staging", "notes.txt"})
        Write(f, "a,b\r\n");
    Write("UP1KYO_1300000043_43_1300000111_11_20261217093000.CSV", "202407,1\r\n");
    Write("plans.csv", Plan(1) + "\r\n");
    Write("empty.csv", "");
    struct Case {
        const char* target;
        const char* says; // empty: allowed
    } cases[] = {
        {"Riyou.txt", "利用者マスター（Riyou.txt）"},
        {"./Riyou.txt", "利用者マスター（Riyou.txt）"},
        {"Jisya.txt", "Jisya.txt"},
        {"Service.txt", "Service.txt"},
        {"Conf.txt", "設定ファイル（Conf.txt）"},
        {"Option.txt", "Option.txt"},
        {"Bunrei.txt", "Bunrei.txt"},
        {"Kaigi.txt", "サービス担当者会議の記録（Kaigi.txt）"},
        {"Keika.txt", "支援経過の記録（Keika.txt）"},
        {"Riyou.txt.lock", "ロックファイル"},
        {"plans.csv.unfinished", "保存が途中で切れた記録"},
        {"plans.csv.appending", "保存の途中の記録"},
        {"plans.csv.77-0a1b.staging", "取込の途中の一時ファイル"},
        {"UP1KYO_1300000043_43_1300000111_11_20261217093000.CSV", "連携CSVのファイル"},
        {"notes.txt", "計画の形の行がありません"},
        {"plans.csv", ""},
        {"empty.csv", ""},
        {"new.csv", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string why = RefusePlanLines(c.target);
        if (!*c.says) {
            EXPECT_EQ(why, "");
            continue;
        }
        EXPECT_NE(why.find(std::string("「") + c.target + "」"), std::string::npos) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        const std::string before = ReadWholeFile(c.target);
        try {
            AppendPlanBatch(c.target, Batch({Plan(2)}));
            ADD_FAILURE() << "written";
        } catch (const CoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_THROW(AppendPlanLine(c.target, Plan(2)), CoreError);
        EXPECT_EQ(ReadWholeFile(c.target), before);
    }
    // Files kept for other purposes take lines of their own as before.
    EXPECT_NO_THROW(AppendRecordLine("Keika.txt", "c,d"));
#ifndef _WIN32
    // By file, whatever the link that names it; and never a FIFO or a folder.
    fs::create_symlink("Riyou.txt", "link.csv");
    fs::create_symlink("UP1KYO_1300000043_43_1300000111_11_20261217093000.CSV", "set.csv");
    ASSERT_EQ(mkfifo("fifo.csv", 0600), 0);
    fs::create_directory("folder.csv");
    for (const char* target : {"link.csv", "set.csv", "fifo.csv", "folder.csv"}) {
        SCOPED_TRACE(target);
        EXPECT_NE(RefusePlanLines(target), "");
        EXPECT_THROW(AppendPlanBatch(target, Batch({Plan(2)})), CoreError);
    }
    EXPECT_NE(RefusePlanLines("link.csv").find("利用者マスター"), std::string::npos);
    EXPECT_EQ(ReadWholeFile("Riyou.txt"), master);
#endif
}

// The file is looked at under the lock of the write: a plan there byte for
// byte is never written again, one of the same name and date only when
// agreed to, a torn last line never counts as held.
TEST_F(PlanTargetTest, HeldPlansAreFoundUnderTheLockOfTheWrite) {
    const std::string p1 = Plan(1), p2 = Plan(2), p2other = Plan(2, 7), p3 = Plan(3);
    Write("plans.csv", p1 + "\r\n" + p2 + "\r\n" + p3.substr(0, p3.size() / 2));
    std::vector<BatchPlan> batch = Batch({p1, p2other, p3, p3});
    BatchOutcome out = AppendPlanBatch("plans.csv", batch);
    EXPECT_EQ(out.written, (std::vector<long>{0, 0, 3, 0}));
    EXPECT_EQ(out.heldAt, (std::vector<long>{1, 2, 0, 3}));
    EXPECT_EQ(out.identical, (std::vector<bool>{true, false, false, true}));
    EXPECT_NE(out.notice.find("plans.csv.unfinished"), std::string::npos);
    EXPECT_EQ(ReadWholeFile("plans.csv"), p1 + "\r\n" + p2 + "\r\n" + p3 + "\r\n");

    batch = Batch({p2other, p1});
    batch[0].besideSameKey = batch[1].besideSameKey = true;
    out = AppendPlanBatch("plans.csv", batch);
    EXPECT_EQ(out.written, (std::vector<long>{4, 0}));
    EXPECT_EQ(out.heldAt, (std::vector<long>{2, 1}));
    // Only looked up: nothing written, and no file made.
    batch = Batch({p3});
    batch[0].write = false;
    out = AppendPlanBatch("other.csv", batch);
    EXPECT_EQ(out.written, std::vector<long>{0});
    EXPECT_FALSE(fs::exists("other.csv"));
}

// The staging files beside a plan file ("<name>.*.staging").
std::vector<std::string> StagingFiles(const std::string& planFile = "plans.csv") {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator("."))
        if (const std::string n = e.path().filename().string();
            n.rfind(planFile + ".", 0) == 0 && n.ends_with(kStagingSuffix))
            out.push_back(n);
    return out;
}

// A write, sync or rename that fails anywhere in a batch — staging its
// plans, writing the journal, copying into the plan file, syncing it —
// leaves the file as it was, no journal and no staging file behind, and
// says that nothing was saved.
TEST_F(PlanTargetTest, AFailedBatchLeavesTheFileAsItWas) {
    Write("plans.csv", Plan(1) + "\r\n");
    const std::string before = ReadWholeFile("plans.csv");
    using platform::faults::Op;
    for (Op op : {Op::Write, Op::Sync, Op::Rename})
        for (int n = 1; n <= 7; ++n) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(op) << " " << n);
            platform::faults::Reset();
            platform::faults::FailNth(op, n, ENOSPC);
            try {
                AppendPlanBatch("plans.csv", Batch({Plan(2), Plan(3), Plan(4)}));
                platform::faults::Reset();
                // The failure fell after the batch: all of it is there.
                EXPECT_EQ(Copies("plans.csv").size(), 4u);
                EXPECT_TRUE(StagingFiles().empty());
                Write("plans.csv", before);
                continue;
            } catch (const CoreError& e) {
                const std::string m = e.what();
                EXPECT_TRUE(
                    m.find("3 件の計画はどれも保存していません") != std::string::npos ||
                    m.find("plans.csv.appending") != std::string::npos ||
                    (m.find(".staging") != std::string::npos &&
                     m.find("「plans.csv」には何も書き込んでいません") != std::string::npos))
                    << m;
                EXPECT_EQ(m.find("この計画は保存していません"), std::string::npos) << m;
            }
            platform::faults::Reset();
            EXPECT_EQ(ReadWholeFile("plans.csv"), before);
            EXPECT_FALSE(fs::exists("plans.csv.appending"));
            EXPECT_TRUE(StagingFiles().empty());
        }
    platform::faults::Reset();
}

// The batch waits in a staging file beside the plan file, which is the
// program's own and never a plan file; the plan file is only written by the
// commit, in this order: the journal (written, synced, renamed into place),
// the staged bytes copied, the plan file synced; then the staging file goes.
TEST_F(PlanTargetTest, TheBatchWaitsInAStagingFileBesideThePlanFile) {
    Write("plans.csv", Plan(1) + "\r\n");
    const std::string before = ReadWholeFile("plans.csv");
    using platform::faults::Op;
    std::vector<std::string> lines = {Plan(2), Plan(3), Plan(1)}; // Plan(1) is there
    {
        PlanBatch batch("plans.csv");
        platform::faults::Record(true);
        for (const BatchPlan& p : Batch(lines))
            batch.Add(p);
        const std::vector<std::string> staged = StagingFiles();
        ASSERT_EQ(staged.size(), 1u);
        EXPECT_EQ(batch.stagingPath(), staged[0]);
        EXPECT_EQ(ReadWholeFile(staged[0]),
                  lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n");
        EXPECT_NE(OwnFileKind(staged[0]).find("取込の途中の一時ファイル"), std::string::npos);
        EXPECT_NE(RefusePlanLines(staged[0]), "");
        EXPECT_EQ(ReadWholeFile("plans.csv"), before); // nothing yet
        const BatchOutcome out = batch.Commit();
        EXPECT_EQ(out.written, (std::vector<long>{2, 3, 0}));
        EXPECT_TRUE(out.identical[2]);
        std::vector<std::string> order;
        for (const platform::faults::Call& c : platform::faults::Recorded()) {
            const std::string file = fs::path(c.path).filename().string();
            if (c.op == Op::Close) continue;
            const char* what = c.op == Op::Write  ? "write "
                               : c.op == Op::Sync ? "sync "
                                                  : "rename ";
            const std::string name = file.ends_with(kStagingSuffix)                 ? "staging"
                                     : file.find(".appending") != std::string::npos ? "journal"
                                                                                    : file;
            if (order.empty() || order.back() != what + name) order.push_back(what + name);
        }
        platform::faults::Record(false);
        EXPECT_EQ(order, (std::vector<std::string>{"write staging", "write journal", "sync journal",
                                                   "rename journal", "write plans.csv",
                                                   "sync plans.csv"}));
        EXPECT_TRUE(StagingFiles().empty());
        EXPECT_FALSE(fs::exists("plans.csv.appending"));
    }
    EXPECT_EQ(ReadWholeFile("plans.csv"), before + lines[0] + "\r\n" + lines[1] + "\r\n");
    // A batch given up before its commit leaves nothing.
    {
        PlanBatch batch("plans.csv");
        batch.Add(Batch({Plan(9)})[0]);
        EXPECT_EQ(StagingFiles().size(), 1u);
    }
    EXPECT_TRUE(StagingFiles().empty());
    platform::faults::Reset();
}

#ifndef _WIN32
// A staging file that a killed program left is removed by the next batch or
// take-back of that plan file; one that a running program holds is left.
TEST_F(PlanTargetTest, LeftoverStagingFilesAreRemovedAndOnesInUseKept) {
    Write("plans.csv", Plan(1) + "\r\n");
    Write("plans.csv.123-dead.staging", Plan(7) + "\r\n");
    Write("other.csv.123-dead.staging", Plan(7) + "\r\n"); // another file's
    Write("plans.csv.456-busy.staging", Plan(8) + "\r\n");
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = platform::OpenForAppend("plans.csv.456-busy.staging");
        char c = platform::TryLockExclusive(fd) ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        if (way == 0)
            AppendPlanBatch("plans.csv", Batch({Plan(2)}));
        else
            RecoverCutBatch("plans.csv");
        EXPECT_FALSE(fs::exists("plans.csv.123-dead.staging"));
        EXPECT_TRUE(fs::exists("plans.csv.456-busy.staging"));
        EXPECT_TRUE(fs::exists("other.csv.123-dead.staging"));
        Write("plans.csv.123-dead.staging", Plan(7) + "\r\n");
    }
    (void)!write(release[1], "x", 1);
    waitpid(child, nullptr, 0);
    RecoverCutBatch("plans.csv");
    EXPECT_FALSE(fs::exists("plans.csv.456-busy.staging"));
    // Never read as a plan file's lines.
    EXPECT_EQ(Copies("plans.csv").count(Plan(8)), 0u);
}
#endif

#ifndef _WIN32
// An import killed at any instant of its batch, a save by another program
// after it, then the import run again: each plan is in the file once, the
// save and the lines before stay, and no torn line is left.
// HOMEPLAN_KILL_RUNS sets the number of runs (the long run: 300).
TEST_F(PlanTargetTest, AKillAtAnyInstantThenTheReRunGivesEachPlanOnce) {
    const char* env = std::getenv("HOMEPLAN_KILL_RUNS");
    const int runs = env ? std::atoi(env) : 25;
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i)
        lines.push_back(Plan(i));
    const std::vector<BatchPlan> batch = Batch(lines);
    const std::string earlier = Plan(5000), saved = Plan(5001);

    const auto importInChild = [&] {
        Write("plans.csv", earlier + "\r\n");
        return [&] { AppendPlanBatch("plans.csv", batch); };
    };
    bool killed = false;
    const long whole = test::WholeRunMicros(importInChild());
    ASSERT_GE(whole, 0);

    std::mt19937 rng(32);
    int kills = 0, torn = 0, lost = 0, duplicated = 0, takenBack = 0, staged = 0;
    for (int run = 0; run < runs; ++run) {
        test::RunChildKilledAfter(importInChild(),
                                  std::uniform_int_distribution<long>(0, whole)(rng), killed);
        kills += killed;
        torn += Copies("plans.csv").count("") ? 1 : 0;
        takenBack += fs::exists("plans.csv.appending") ? 1 : 0;
        staged += StagingFiles().empty() ? 0 : 1;
        // Another program saves a plan, then the import runs again.
        AppendPlanLine("plans.csv", saved);
        AppendPlanBatch("plans.csv", batch);
        const std::map<std::string, int> copies = Copies("plans.csv");
        EXPECT_EQ(copies.count(""), 0u);
        EXPECT_EQ(copies.count(earlier) ? copies.at(earlier) : 0, 1);
        EXPECT_EQ(copies.count(saved) ? copies.at(saved) : 0, 1);
        for (const std::string& l : lines) {
            const int n = copies.count(l) ? copies.at(l) : 0;
            lost += n == 0;
            duplicated += n > 1;
        }
        EXPECT_FALSE(fs::exists("plans.csv.appending"));
        EXPECT_TRUE(StagingFiles().empty());
    }
    std::cout << "[ kills    ] " << runs << " runs, " << kills << " killed (one batch: " << whole
              << " us), " << torn << " left a torn line, " << takenBack << " left a journal, "
              << staged << " a staging file, lost " << lost << ", duplicated " << duplicated
              << "\n";
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(duplicated, 0);
    EXPECT_GT(kills, runs / 4);
}

// Two imports of the same plans at once: one copy of each.
TEST_F(PlanTargetTest, TwoImportsAtOnceGiveOneCopy) {
    std::vector<std::string> lines;
    for (int i = 0; i < 50; ++i)
        lines.push_back(Plan(i));
    const std::vector<BatchPlan> batch = Batch(lines);
    for (int trial = 0; trial < 10; ++trial) {
        fs::remove("plans.csv");
        pid_t kids[2];
        for (pid_t& k : kids) {
            k = fork();
            if (k == 0) {
                try {
                    AppendPlanBatch("plans.csv", batch);
                } catch (...) {
                    _exit(3);
                }
                _exit(0);
            }
        }
        for (pid_t k : kids) {
            int status = 0;
            waitpid(k, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::map<std::string, int> copies = Copies("plans.csv");
        EXPECT_EQ(copies.size(), lines.size());
        for (const auto& [line, n] : copies)
            EXPECT_EQ(n, 1);
    }
}
#endif

namespace {
// What a kill in the middle of a batch leaves: the journal, and the batch's
// bytes up to where it stopped (here `cut` bytes of `batch`).
std::string CutBatch(const std::string& before, const std::string& batch, std::size_t cut) {
    WriteHere("plans.csv", before + batch.substr(0, cut));
    WriteHere("plans.csv.appending", "homeplan-batch " + std::to_string(before.size()) + " " +
                                         std::to_string(before.size() + batch.size()) + "\r\n");
    return before;
}
} // namespace

// A batch a kill cut off is never shown: every reader stops where it
// begins and leaves the file as it is; TakeBackCutBatch cuts it off, unless
// another program holds the file (then it does not wait, and the readers
// still stop there).
TEST_F(PlanTargetTest, NoReaderShowsACutBatch) {
    const std::string before = Plan(1) + "\r\n" + Plan(2) + "\r\n";
    const std::string batch = Plan(3) + "\r\n" + Plan(4) + "\r\n";
    for (std::size_t cut : {Plan(3).size() + 2, Plan(3).size() + 2 + 300, std::size_t{10}}) {
        SCOPED_TRACE(cut);
        CutBatch(before, batch, cut);
        const std::string left = ReadWholeFile("plans.csv");
        const PlanListing listing = ListPlanFile("plans.csv");
        ASSERT_EQ(listing.entries.size(), 2u);
        EXPECT_FALSE(listing.entries.back().unfinished);
        PlanListEntry third{"client3", "R8.1.4", "lv", 3, before.size()};
        EXPECT_FALSE(LocatePlanRecord("plans.csv", third).has_value());
        EXPECT_EQ(RefusePlanLines("plans.csv"), "");
        EXPECT_EQ(ReadWholeFile("plans.csv"), left); // readers never write
        {
            // Another program holds the file: no wait, nothing written.
            const int other = platform::OpenForAppend("plans.csv");
            ASSERT_TRUE(platform::LockExclusive(other));
            const auto t0 = std::chrono::steady_clock::now();
            EXPECT_FALSE(TakeBackCutBatch("plans.csv"));
            EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
            EXPECT_EQ(ReadWholeFile("plans.csv"), left);
            platform::CloseFd(other);
        }
        EXPECT_TRUE(TakeBackCutBatch("plans.csv"));
        EXPECT_EQ(ReadWholeFile("plans.csv"), before);
        EXPECT_FALSE(fs::exists("plans.csv.appending"));
        EXPECT_FALSE(TakeBackCutBatch("plans.csv")); // nothing left to do
    }
    // A batch that reached its length is whole: shown, and kept.
    CutBatch(before, batch, batch.size());
    EXPECT_EQ(ListPlanFile("plans.csv").entries.size(), 4u);
    EXPECT_FALSE(TakeBackCutBatch("plans.csv"));
    EXPECT_EQ(ReadWholeFile("plans.csv"), before + batch);
}

// The per-PC summaries see a take-back as a rewrite: a summary made while
// the batch's lines were there (read just before its journal came) is not
// used once the file was cut back, nor once new lines made it as long again.
TEST_F(PlanTargetTest, SummariesSeeATakeBackAsARewrite) {
    history::SetSummaryFolder((dir_ / "summaries").string());
    const std::string before = Plan(1) + "\r\n" + Plan(2) + "\r\n";
    const std::string batch = Plan(3) + "\r\n" + Plan(4) + "\r\n";
    auto names = [](bool fromDisk) {
        if (fromDisk) history::ForgetInMemory();
        std::vector<std::string> out;
        for (const PlanListEntry& e : history::Listing("plans.csv").entries)
            out.push_back(e.name);
        return out;
    };
    for (bool fromDisk : {false, true}) {
        SCOPED_TRACE(fromDisk);
        Write("plans.csv", before + batch);
        fs::remove("plans.csv.appending");
        EXPECT_EQ(names(fromDisk),
                  (std::vector<std::string>{"client1", "client2", "client3", "client4"}));
        // The batch had a third plan: it was cut after two.
        Write("plans.csv.appending", "homeplan-batch " + std::to_string(before.size()) + " " +
                                         std::to_string(before.size() + batch.size() + 10) +
                                         "\r\n");
        EXPECT_TRUE(TakeBackCutBatch("plans.csv"));
        EXPECT_EQ(names(fromDisk), (std::vector<std::string>{"client1", "client2"}));
        // Saves of the same length as the batch's lines.
        AppendPlanLine("plans.csv", Plan(6));
        AppendPlanLine("plans.csv", Plan(7));
        ASSERT_EQ(fs::file_size("plans.csv"), (before + batch).size());
        EXPECT_EQ(names(fromDisk),
                  (std::vector<std::string>{"client1", "client2", "client6", "client7"}));
        history::ForgetInMemory();
    }
    history::SetSummaryFolder("");
}

// A lock that another program holds longer than the wait is reported,
// naming the file; nothing is written and the staging file goes. (The
// other program's lock is taken here through a descriptor of its own, which
// the lock of the file's own descriptor conflicts with as another program's
// would.)
TEST_F(PlanTargetTest, ALockHeldTooLongIsNamedAndNothingIsWritten) {
    const std::string before = Plan(1) + "\r\n";
    Write("plans.csv", before);
    const int other = platform::OpenForAppend("plans.csv");
    ASSERT_TRUE(platform::LockExclusive(other));
    platform::faults::SetLockWaitMs(300);
    struct Case {
        const char* what;
        std::function<void()> run;
    } const cases[] = {
        {"batch", [] { AppendPlanBatch("plans.csv", Batch({Plan(2)})); }},
        {"save", [] { AppendPlanLine("plans.csv", Plan(2)); }},
        {"take-back",
         [] {
             WriteHere("plans.csv.appending", "homeplan-batch 1 99999\r\n");
             RecoverCutBatch("plans.csv");
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto t0 = std::chrono::steady_clock::now();
        try {
            k.run();
            ADD_FAILURE() << "no error";
        } catch (const CoreError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("「plans.csv」"), std::string::npos) << m;
            EXPECT_NE(m.find("書き込み中のまま、待っても終わりませんでした"), std::string::npos)
                << m;
        }
        const auto took = std::chrono::steady_clock::now() - t0;
        EXPECT_GE(took, std::chrono::milliseconds(300));
        EXPECT_LT(took, std::chrono::seconds(5));
        EXPECT_EQ(ReadWholeFile("plans.csv"), before);
        EXPECT_TRUE(StagingFiles().empty());
    }
    platform::CloseFd(other);
    fs::remove("plans.csv.appending");
    AppendPlanBatch("plans.csv", Batch({Plan(2)}));
    EXPECT_EQ(ReadWholeFile("plans.csv"), before + Plan(2) + "\r\n");
    platform::faults::Reset();
}

#ifndef _WIN32
// A disk that fills up while the batch is staged, or while the staged
// plans are copied into the plan file: the plan file stays as it was, and
// no journal and no staging file are left.
TEST_F(PlanTargetTest, AFullDiskWhileStagingOrCopyingLeavesThePlanFileAsItWas) {
    test::SmallDisk disk(dir_ / "small", 200 * 1024);
    const std::string plans = (disk.dir() / "plans.csv").string();
    const std::string before = Plan(1) + "\r\n";
    std::vector<std::string> many;
    for (int i = 2; i < 120; ++i) // about 600 KB: more than the disk holds
        many.push_back(Plan(i));
    std::vector<std::string> some(many.begin(), many.begin() + 25); // about 125 KB
    struct Case {
        const char* what;
        const std::vector<std::string>& lines;
        const char* says;
    } const cases[] = {
        {"staging", many, ".staging"},
        {"copying", some, "どれも保存していません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "copying" && !disk.isTmpfs()) continue; // a per-file limit
        WriteHere(plans, before);
        const std::vector<BatchPlan> batch = Batch(c.lines);
        const int rc = disk.Run([&] {
            try {
                AppendPlanBatch(plans, batch);
                return 0;
            } catch (const CoreError& e) {
                const std::string m = e.what();
                return m.find(c.says) != std::string::npos &&
                               m.find("plans.csv") != std::string::npos
                           ? 1
                           : 2;
            }
        });
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(ReadWholeFile(plans), before);
        EXPECT_FALSE(fs::exists(plans + ".appending"));
        std::size_t left = 0;
        for (const auto& e : fs::directory_iterator(disk.dir()))
            left += e.path().string().ends_with(kStagingSuffix);
        EXPECT_EQ(left, 0u);
    }
}
#endif
