// Paths are UTF-8 in the program and reach the system whole: a working
// folder inside a documents folder named in Japanese, and names that code
// page 932 cannot hold, work for every kind of file the core reads and
// writes. On Windows this proves the wide path calls (an ANSI call would
// mangle the names or fail).
#include "core/masters/ConfFile.h"
#include "core/masters/MasterLine.h"
#include "core/masters/MasterLineMerge.h"
#include "core/plan/PlanFile.h"
#include "core/plan/PlanRecord.h"
#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"
#include "core/records/MonthRecords.h"
#include "tests/RecordSamples.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace homeplan;
namespace fs = std::filesystem;

namespace {

fs::path U8(const char* utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8)));
}

class JapanesePath : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = homeplan::test::FreshTempFolder(U8("homeplan_ドキュメント"));
        // "ドキュメント\居宅介護支援 ①" and a second folder named in Korean,
        // which code page 932 has no codes for.
        dirs_ = {root_ / U8("居宅介護支援 ①"), root_ / U8("케어플랜")};
        for (const fs::path& d : dirs_)
            fs::create_directories(d);
    }
    void TearDown() override { fs::remove_all(root_); }
    // The UTF-8 string the program holds for a file of that folder.
    static std::string In(const fs::path& dir, const char* utf8Name) {
        return platform::PathString(dir / U8(utf8Name));
    }
    // The names the system shows in the folder.
    static std::set<std::string> Names(const fs::path& dir) {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.insert(platform::PathString(e.path().filename()));
        return names;
    }
    fs::path root_;
    std::vector<fs::path> dirs_;
};

} // namespace

TEST_F(JapanesePath, EveryFileOfTheWorkingFolderIsWrittenAndReadUnderItsName) {
    for (const fs::path& dir : dirs_) {
        SCOPED_TRACE(platform::PathString(dir));
        const std::string plan = In(dir, "計画データ.txt");
        const std::string line = BuildRecordLine(test::SampleRecord("山田", "R8.1.1", "要介護1"));
        EXPECT_EQ(AppendRecordLine(plan, line), "");
        EXPECT_EQ(AppendRecordLine(plan, line), "");
        EXPECT_EQ(ListPlanFile(plan).entries.size(), 2u);

        AppSettingsData conf = FirstRunSettings();
        conf.Sheet1Top = 1234;
        WriteConfFile(In(dir, "Conf.txt"), conf);
        AppSettingsData back;
        ASSERT_TRUE(ReadConfFile(In(dir, "Conf.txt"), back));
        EXPECT_EQ(back, conf);

        WriteFileAtomically(In(dir, "利用者.txt"), "a\r\n");
        WriteFileAtomically(In(dir, "利用者.txt"), "a\r\nb\r\n");
        EXPECT_EQ(ReadMasterFile(In(dir, "利用者.txt")), (std::vector<std::string>{"a", "b"}));

        WriteNewFilesTogether(platform::PathString(dir), {{"送付①.csv", "x"}, {"送付②.csv", "y"}});
        EXPECT_EQ(ReadWholeFile(In(dir, "送付②.csv")), "y");

        // Exactly these names, nothing mangled and no temporary left.
        EXPECT_EQ(Names(dir), (std::set<std::string>{"計画データ.txt", "Conf.txt", "利用者.txt",
                                                     "送付①.csv", "送付②.csv"}));
    }
}

TEST_F(JapanesePath, MessagesNameTheFileAsTheUserWroteIt) {
    const std::string missing = In(dirs_[0], "ない.txt");
    try {
        ReadWholeFile(missing);
        FAIL() << "read a missing file";
    } catch (const CoreError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("ありません"), std::string::npos) << e.what();
    }
}

// What a shared working folder adds: a master written under its lock file
// "<name>.lock", a month's record appended, and a set of exported files
// whose program stopped after its commit, finished by the next start.
TEST_F(JapanesePath, LocksRecordsAndStagedSetsWorkUnderTheirNames) {
    for (const fs::path& dir : dirs_) {
        SCOPED_TRACE(platform::PathString(dir));
        const std::string master = In(dir, "サービス.txt");
        MasterSnapshot read = ReadMasterSnapshot(master);
        MasterSnapshot now;
        ASSERT_TRUE(WriteMasterIfUnchanged(master, read, {"a", "b"}, now));
        EXPECT_EQ(ReadMasterSnapshot(master).lines, (std::vector<std::string>{"a", "b"}));

        const std::string keika = In(dir, "支援経過.txt");
        SupportEntry e;
        e.version.client = "client";
        e.author = "author";
        e.date = "2026/04/01";
        e.category = "\x93\x64\x98\x62"; // 電話
        e.content = "content";
        AppendVersion(keika, e);
        EXPECT_EQ(ReadClientEntries(keika, "client").versions.size(), 1u);

        const fs::path stage = dir / U8(".homeplan-staging-1-0");
        fs::create_directory(stage);
        WriteFileAtomically(platform::PathString(stage / U8("送付③.csv")), "z");
        WriteFileAtomically(platform::PathString(stage / U8("journal")), "送付③.csv\r\nEND\r\n");
        EXPECT_EQ(RecoverFileSets(platform::PathString(dir)),
                  (std::vector<std::vector<std::string>>{{"送付③.csv"}}));
        EXPECT_EQ(ReadWholeFile(In(dir, "送付③.csv")), "z");

        EXPECT_EQ(Names(dir), (std::set<std::string>{"サービス.txt", "サービス.txt.lock",
                                                     "支援経過.txt", "送付③.csv"}));
    }
}
