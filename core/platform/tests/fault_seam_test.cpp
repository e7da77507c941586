// Failure paths that no input reaches, made to happen through the platform's
// fault seam: the order of the calls that replace a file, and what is left
// when the n-th write, sync, close or rename fails.
#include "core/masters/ConfFile.h"
#include "core/masters/PhraseRecord.h"
#include "core/masters/Prefs.h"
#include "core/plan/PlanFile.h"
#include "core/platform/CoreError.h"
#include "core/platform/PlatformFaults.h"
#include "core/platform/SafeFile.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

using namespace homeplan;
namespace fs = std::filesystem;
namespace faults = homeplan::platform::faults;
using faults::Op;

namespace {

class FaultSeamTest : public test::TempFolderTest {
  protected:
    void TearDown() override {
        faults::Reset();
        TempFolderTest::TearDown();
    }
    std::string Read(const char* name) const { return ReadWholeFile(Path(name)); }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.insert(e.path().filename().string());
        return names;
    }
};

const char* OpName(Op op) {
    switch (op) {
    case Op::Write:
        return "write";
    case Op::Sync:
        return "sync";
    case Op::Close:
        return "close";
    case Op::Rename:
        return "rename";
    }
    return "?";
}

// The calls on each file before it was renamed, as "write sync close".
std::map<std::string, std::string> CallsBeforeEachRename(const std::vector<faults::Call>& calls) {
    std::map<std::string, std::string> seq; // by temporary name
    std::map<std::string, std::string> out; // by final name
    for (const faults::Call& c : calls) {
        if (c.op == Op::Rename) {
            out[fs::path(c.to).filename().string()] = seq[c.path] + "rename";
            seq.erase(c.path);
        } else {
            seq[c.path] += std::string(OpName(c.op)) + " ";
        }
    }
    return out;
}

} // namespace

// Every file the program replaces or adds as a whole is written, synced to
// the disk and closed before it is renamed into place.
TEST_F(FaultSeamTest, EveryReplacedFileIsWrittenSyncedAndClosedBeforeItsRename) {
    WriteFileAtomically(Path("Riyou.txt"), "old\r\n");
    faults::Record(true);
    WriteFileAtomically(Path("Riyou.txt"), "new\r\n");
    AppSettingsData settings{};
    WriteConfFile(Path("Conf.txt"), settings);
    Prefs prefs;
    prefs.Set("OutDir", "x");
    WritePrefsFile(prefs, Path("Option.txt"));
    AppendPhraseToFile(Path("Bunrei.txt"), Phrase{PhraseCategory(PhraseKind::Needs), "x"});
    WriteNewFilesTogether(dir_.string(), {{"A.CSV", "a\r\n"}, {"B.CSV", "b\r\n"}});
    faults::Record(false);

    const std::map<std::string, std::string> expected = {
        {"Riyou.txt", "write sync close rename"},  {"Conf.txt", "write sync close rename"},
        {"Option.txt", "write sync close rename"}, {"Bunrei.txt", "write sync close rename"},
        {"A.CSV", "write sync close rename"},      {"B.CSV", "write sync close rename"}};
    EXPECT_EQ(CallsBeforeEachRename(faults::Recorded()), expected);
}

// A replaced file whose write, sync, close or rename fails stays as it was,
// and no temporary file is left beside it.
TEST_F(FaultSeamTest, FailedReplaceLeavesTheOldFileAndNoTemporary) {
    struct Case {
        Op op;
        int error;
        const char* reason;
    } cases[] = {
        {Op::Write, ENOSPC, "ディスクの空き容量が足りません"},
        {Op::Sync, EIO, "装置のエラー"},
        {Op::Close, ENOSPC, "ディスクの空き容量が足りません"},
        {Op::Rename, EACCES, "アクセスが許可されていません"},
    };
    WriteFileAtomically(Path("Jisya.txt"), "keep\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(OpName(c.op));
        faults::FailNth(c.op, 1, c.error);
        try {
            WriteFileAtomically(Path("Jisya.txt"), "lost\r\n");
            ADD_FAILURE() << "no error";
        } catch (const CoreError& e) {
            EXPECT_NE(std::string(e.what()).find("Jisya.txt"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(Read("Jisya.txt"), "keep\r\n");
        EXPECT_EQ(Names(), std::set<std::string>{"Jisya.txt"});
        faults::Reset();
    }
}

// A set of new files appears whole or not at all: whichever of its calls
// fails, also the n-th of its renames after earlier ones succeeded, nothing
// of the set is left.
TEST_F(FaultSeamTest, FailedCallOfASetLeavesNothingOfIt) {
    const std::vector<NewFile> set = {{"UPHOSOKU.CSV", "1\r\n"},
                                      {"UP1KYO.CSV", "2\r\n"},
                                      {"UP2KYO.CSV", "3\r\n"},
                                      {"UP3KYO.CSV", "4\r\n"}};
    for (Op op : {Op::Write, Op::Sync, Op::Close, Op::Rename}) {
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(std::string(OpName(op)) + " " + std::to_string(n));
            faults::FailNth(op, n, ENOSPC);
            EXPECT_THROW(WriteNewFilesTogether(dir_.string(), set), CoreError);
            EXPECT_EQ(Names(), std::set<std::string>{});
            faults::Reset();
        }
    }
    WriteNewFilesTogether(dir_.string(), set);
    EXPECT_EQ(Names().size(), 4u);
}

// Moving a cut-off save aside: when the copy to ".unfinished" cannot be
// written or synced, the plan file and the ".unfinished" file stay as they
// were, and the record is not saved.
TEST_F(FaultSeamTest, FailedCopyToUnfinishedLeavesBothFilesAsTheyWere) {
    const std::string plan = "A,whole\r\nB,cut off";
    const std::string aside = "earlier fragment\r\n";
    for (Op op : {Op::Write, Op::Sync}) {
        SCOPED_TRACE(OpName(op));
        Write("plan.csv", plan);
        Write("plan.csv.unfinished", aside);
        faults::FailNth(op, 1, ENOSPC);
        try {
            AppendRecordLine(Path("plan.csv"), "C,new");
            ADD_FAILURE() << "no error";
        } catch (const CoreError& e) {
            EXPECT_NE(std::string(e.what()).find("plan.csv.unfinished"), std::string::npos)
                << e.what();
        }
        faults::Reset();
        EXPECT_EQ(Read("plan.csv"), plan);
        EXPECT_EQ(Read("plan.csv.unfinished"), aside);
    }
}

// A save that fails on a full disk after the cut-off record before it was
// moved aside says where that record went instead of "as before", and
// fragments moved aside stay on lines of their own.
TEST_F(FaultSeamTest, FailedSaveAfterMovingACutOffRecordSaysWhereItWent) {
    Write("plan.csv", "A,whole\r\nB,cut off");
    Write("plan.csv.unfinished", "X,earlier");
    // Writes: a line break after the earlier fragment, the fragment, its
    // line break, then the record.
    faults::FailNth(Op::Write, 4, ENOSPC);
    try {
        AppendRecordLine(Path("plan.csv"), "C,new");
        ADD_FAILURE() << "no error";
    } catch (const CoreError& e) {
        const std::string m = e.what();
        EXPECT_EQ(m.find("保存前のまま"), std::string::npos) << m;
        EXPECT_NE(m.find("plan.csv.unfinished」に移してあります"), std::string::npos) << m;
        EXPECT_NE(m.find("ディスクの空き容量が足りません"), std::string::npos) << m;
    }
    EXPECT_EQ(Read("plan.csv"), "A,whole\r\n");
    EXPECT_EQ(Read("plan.csv.unfinished"), "X,earlier\r\nB,cut off\r\n");
}
