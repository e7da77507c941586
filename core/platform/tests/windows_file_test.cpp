// What Windows does its own way, tested with its own calls: a save ended by
// TerminateProcess, a save and a master read waiting for another program's
// LockFileEx, an exported set left by an ended program, and replacing a file
// that is read-only or held open by another program, and a disk that fills
// up during a save. The Linux counterparts
// (fork, kill, fcntl locks, rlimits) are in plan_file_test.cpp,
// master_merge_test.cpp and careplan_csv_test.cpp.
// These run under Wine in make test; names say when a behaviour is only
// proven there.
#include "core/masters/MasterLineMerge.h"
#include "core/plan/HistoryCache.h"
#include "core/plan/PlanFile.h"
#include "core/plan/PlanRecord.h"
#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"
#include "tests/RecordSamples.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

using namespace homeplan;
namespace fs = std::filesystem;

namespace {

fs::path U8(const char* utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8)));
}

std::wstring Wide(const std::string& utf8) {
    return platform::NativePath(utf8).wstring();
}

std::string Env(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return platform::PathString(fs::path(value));
}

// This test program once more, running only the test WindowsChild.Task,
// which does `task` on `file` (the record `line` where the task needs one).
class Child {
  public:
    Child(const char* task, const std::string& file, const std::string& line) {
        SetEnvironmentVariableW(L"HOMEPLAN_TEST_CHILD", Wide(task).c_str());
        SetEnvironmentVariableW(L"HOMEPLAN_TEST_FILE", Wide(file).c_str());
        SetEnvironmentVariableW(L"HOMEPLAN_TEST_LINE", Wide(Hex(line)).c_str());
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring cmd = L"\"" + std::wstring(exe) + L"\" --gtest_filter=WindowsChild.Task";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        started_ = CreateProcessW(exe, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  &si, &pi_) != 0;
        SetEnvironmentVariableW(L"HOMEPLAN_TEST_CHILD", nullptr);
        SetEnvironmentVariableW(L"HOMEPLAN_TEST_FILE", nullptr);
        SetEnvironmentVariableW(L"HOMEPLAN_TEST_LINE", nullptr);
    }
    ~Child() {
        if (!started_) return;
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(pi_.hProcess, 99);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
    bool started() const { return started_; }
    // The exit code, or -1 when the child did not end within `ms`.
    long Wait(DWORD ms = 60000) {
        if (WaitForSingleObject(pi_.hProcess, ms) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(pi_.hProcess, &code);
        return static_cast<long>(code);
    }
    void Kill() {
        TerminateProcess(pi_.hProcess, 137);
        WaitForSingleObject(pi_.hProcess, INFINITE);
    }
    static std::string Hex(const std::string& bytes) {
        static const char* digits = "0123456789ABCDEF";
        std::string s;
        for (unsigned char c : bytes) {
            s += digits[c >> 4];
            s += digits[c & 15];
        }
        return s;
    }
    static std::string Unhex(const std::string& hex) {
        std::string s;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            s += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return s;
    }

  private:
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

// Waits until the child has made the file `name` (its sign that it reached
// the point of the test).
bool WaitForSign(const std::string& name) {
    for (int i = 0; i < 600; ++i) {
        if (fs::exists(platform::NativePath(name))) return true;
        Sleep(100);
    }
    return false;
}

class WindowsFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = homeplan::test::FreshTempFolder("homeplan_win");
        fs::create_directories(dir_);
    }
    void TearDown() override {
        for (const auto& e : fs::directory_iterator(dir_))
            SetFileAttributesW(e.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(dir_);
    }
    std::string Path(const char* name) const { return platform::PathString(dir_ / name); }
    int FilesIn() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir_))
            n += e.is_regular_file();
        return n;
    }
    static std::string Line(const char* name, const char* date) {
        return BuildRecordLine(test::SampleRecord(name, date, "level", 0));
    }
    // Compares without printing whole records on failure.
    static ::testing::AssertionResult Same(const std::string& got, const std::string& want) {
        if (got == want) return ::testing::AssertionSuccess();
        std::size_t at = 0;
        while (at < got.size() && at < want.size() && got[at] == want[at])
            ++at;
        return ::testing::AssertionFailure() << got.size() << " bytes, " << want.size()
                                             << " expected; they differ from byte " << at;
    }
    static std::string MessageOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const CoreError& e) {
            return e.what();
        }
        return "(no error)";
    }
    fs::path dir_;
};

} // namespace

// The child's side of the tests below; skipped when run on its own.
TEST(WindowsChild, Task) {
    const std::string task = Env(L"HOMEPLAN_TEST_CHILD");
    if (task.empty()) GTEST_SKIP() << "only runs as the child process of the WindowsFiles tests";
    const std::string file = Env(L"HOMEPLAN_TEST_FILE");
    const std::string line = Child::Unhex(Env(L"HOMEPLAN_TEST_LINE"));
    if (task == "write-part-and-wait") {
        // A save in the middle of its record: part of it written, then the
        // program is ended from outside.
        const int fd = platform::OpenForAppend(file);
        if (fd < 0 || !platform::LockExclusive(fd) ||
            !platform::WriteAll(fd, line.data(), line.size()))
            ExitProcess(1);
        std::FILE* sign = platform::CreateNewFile(file + ".sign");
        if (sign) std::fclose(sign);
        Sleep(INFINITE);
    } else if (task == "hold-master-lock") {
        // Another PC's program writing the master under its lock.
        MasterFileLock lock(file);
        std::FILE* sign = platform::CreateNewFile(file + ".sign");
        if (sign) std::fclose(sign);
        Sleep(1500);
        WriteFileAtomically(file, line);
        ExitProcess(0);
    } else if (task == "commit-set-and-wait") {
        // An export that committed its set (the journal ends with its mark)
        // and holds the journal's lock while it renames: here it stops.
        const int fd = platform::OpenForAppend(file);
        if (fd < 0 || !platform::LockExclusive(fd) ||
            !platform::WriteAll(fd, line.data(), line.size()) || !platform::SyncFd(fd))
            ExitProcess(1);
        std::FILE* sign = platform::CreateNewFile(file + ".sign");
        if (sign) std::fclose(sign);
        Sleep(INFINITE);
    } else if (task == "save") {
        std::FILE* sign = platform::CreateNewFile(file + ".sign");
        if (sign) std::fclose(sign);
        try {
            AppendRecordLine(file, line);
        } catch (const CoreError&) {
            ExitProcess(1);
        }
        ExitProcess(0);
    }
    ExitProcess(2);
}

// A save ended by TerminateProcess in the middle of its record leaves a last
// line without CR LF; the lock it held goes with it, and the next save moves
// the cut line to "<name>.unfinished" (where it ends with a line break).
TEST_F(WindowsFiles, SaveEndedByTerminateProcessIsMovedAsideByTheNextSave_UnderWine) {
    const std::string file = Path("plan.csv");
    const std::string whole = Line("A", "d1") + "\r\n";
    const std::string cut = Line("B", "d2").substr(0, Line("B", "d2").size() - 3);
    WriteFileAtomically(file, whole);
    {
        Child child("write-part-and-wait", file, cut);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(WaitForSign(file + ".sign"));
        child.Kill();
    }
    ASSERT_TRUE(Same(ReadWholeFile(file), whole + cut));
    PlanListing l = ListPlanFile(file);
    ASSERT_EQ(l.entries.size(), 2u);
    EXPECT_TRUE(l.entries[1].unfinished);

    const std::string notice = AppendRecordLine(file, Line("C", "d3"));
    EXPECT_NE(notice.find(Path("plan.csv.unfinished")), std::string::npos) << notice;
    EXPECT_TRUE(Same(ReadWholeFile(file), whole + Line("C", "d3") + "\r\n"));
    EXPECT_TRUE(Same(ReadWholeFile(Path("plan.csv.unfinished")), cut + "\r\n"));
}

// While one program holds the lock (LockFileEx), another program's save
// waits for it, then adds its record after the one written meanwhile.
TEST_F(WindowsFiles, SaveOfAnotherProgramWaitsForTheLock_UnderWine) {
    const std::string file = Path("plan.csv");
    const std::string first = Line("A", "d1") + "\r\n";
    const std::string theirs = Line("T", "d2") + "\r\n";
    const std::string mine = Line("M", "d3");
    WriteFileAtomically(file, first);
    const int fd = platform::OpenForAppend(file);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(platform::LockExclusive(fd));
    Child child("save", file, mine);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(WaitForSign(file + ".sign"));
    Sleep(1500);
    EXPECT_EQ(platform::FileLength(fd), static_cast<std::int64_t>(first.size()))
        << "the save did not wait for the lock";
    ASSERT_TRUE(platform::WriteAll(fd, theirs.data(), theirs.size()));
    platform::Unlock(fd);
    EXPECT_EQ(child.Wait(), 0);
    platform::CloseFd(fd);
    EXPECT_TRUE(Same(ReadWholeFile(file), first + theirs + mine + "\r\n"));
}

// A file the user marked read-only is not replaced and not appended to: the
// save fails naming the file, the file stays as it was, no temporary is left.
TEST_F(WindowsFiles, ReadOnlyFileIsNeitherReplacedNorAppendedTo) {
    const std::string file = Path("Riyou.txt");
    WriteFileAtomically(file, "old\r\n");
    ASSERT_TRUE(SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
    for (const std::string& msg : {MessageOf([&] { WriteFileAtomically(file, "new\r\n"); }),
                                   MessageOf([&] { AppendRecordLine(file, "new"); })}) {
        EXPECT_NE(msg.find(file), std::string::npos) << msg;
        EXPECT_NE(msg.find("アクセスが許可されていません"), std::string::npos) << msg;
    }
    EXPECT_EQ(ReadWholeFile(file), "old\r\n");
    EXPECT_EQ(FilesIn(), 1);
}

// A file another program holds open (as an editor or a spreadsheet does)
// cannot be replaced: the save fails and leaves it; once that program lets
// go, the save succeeds.
TEST_F(WindowsFiles, FileHeldOpenByAnotherProgramIsReplacedOnlyOnceReleased_UnderWine) {
    const std::string file = Path("Conf.txt");
    WriteFileAtomically(file, "old\r\n");
    HANDLE held = CreateFileW(Wide(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string msg = MessageOf([&] { WriteFileAtomically(file, "new\r\n"); });
    EXPECT_NE(msg.find(file), std::string::npos) << msg;
    EXPECT_NE(msg.find("元のファイルは変更されていません"), std::string::npos) << msg;
    CloseHandle(held);
    EXPECT_EQ(ReadWholeFile(file), "old\r\n");
    EXPECT_EQ(FilesIn(), 1);
    WriteFileAtomically(file, "new\r\n");
    EXPECT_EQ(ReadWholeFile(file), "new\r\n");
}

// The master's writers lock "<name>.lock" (LockFileEx): a read of the master
// waits while another program writes it, then sees what it wrote. The folder
// is named in Japanese, as a documents folder is.
TEST_F(WindowsFiles, MasterReadWaitsForAnotherProgramsLock_UnderWine) {
    const fs::path work = dir_ / U8("作業フォルダ");
    fs::create_directory(work);
    const std::string file = platform::PathString(work / U8("サービス.txt"));
    WriteFileAtomically(file, "a\r\n");
    Child child("hold-master-lock", file, "other\r\n");
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(WaitForSign(file + ".sign"));
    const DWORD start = GetTickCount();
    const MasterSnapshot read = ReadMasterSnapshot(file);
    EXPECT_GE(GetTickCount() - start, 800u) << "the read did not wait for the lock";
    EXPECT_EQ(read.lines, std::vector<std::string>{"other"});
    EXPECT_EQ(child.Wait(), 0);
}

// A set of exported files whose program still holds its journal's lock is
// left alone; once that program is ended (TerminateProcess), its lock goes
// with it and the next start finishes the committed set.
TEST_F(WindowsFiles, CommittedSetIsFinishedOnlyAfterItsProgramEnded_UnderWine) {
    const fs::path work = dir_ / U8("作業フォルダ");
    const fs::path stage = work / U8(".homeplan-staging-7-0");
    fs::create_directories(stage);
    WriteFileAtomically(platform::PathString(stage / U8("送付①.csv")), "x");
    const std::string journal = platform::PathString(stage / U8("journal"));
    Child child("commit-set-and-wait", journal, "送付①.csv\r\nEND\r\n");
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(WaitForSign(journal + ".sign"));
    EXPECT_TRUE(RecoverFileSets(platform::PathString(work)).empty());
    EXPECT_TRUE(fs::exists(stage / U8("送付①.csv")));
    child.Kill();
    EXPECT_EQ(RecoverFileSets(platform::PathString(work)),
              (std::vector<std::vector<std::string>>{{"送付①.csv"}}));
    EXPECT_EQ(ReadWholeFile(platform::PathString(work / U8("送付①.csv"))), "x");
    EXPECT_FALSE(fs::exists(stage));
}

// Not tested on Windows: a full disk. Wine offers no small drive to fill,
// and Windows has no file-size limit for a process; the Linux build tests
// the failed write on a small tmpfs (tests/SmallDisk.h).

// A disk that fills up during a save: the message names the file and says
// the disk is full, the replaced file keeps its old contents, the plan file
// its old records, and no temporary is left. HOMEPLAN_SMALL_DISK names a
// folder on a small drive (make test runs this through
// scripts/with-small-disk.sh, which mounts one for the run).
TEST_F(WindowsFiles, FullDiskLosesNothingAndSaysWhy_UnderWine) {
    const std::string disk = Env(L"HOMEPLAN_SMALL_DISK");
    if (disk.empty())
        GTEST_SKIP() << "no small drive to fill: run through scripts/with-small-disk.sh "
                        "(it needs root to mount one)";
    const fs::path folder = platform::NativePath(disk) / U8("作業フォルダ");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string conf = platform::PathString(folder / "Conf.txt");
    const std::string plan = platform::PathString(folder / "plan.csv");
    WriteFileAtomically(conf, "old\r\n");
    const std::string first = Line("A", "d1") + "\r\n";
    WriteFileAtomically(plan, first);
    // Leave a few KB: a filler takes the rest of the drive.
    {
        HANDLE h = CreateFileW((folder / "filler").c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        const std::string block(4096, 'f');
        DWORD written = 0;
        while (WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
               written == block.size()) {
        }
        CloseHandle(h);
        ULARGE_INTEGER freeBytes{};
        ASSERT_TRUE(GetDiskFreeSpaceExW(folder.c_str(), &freeBytes, nullptr, nullptr));
        ASSERT_LT(freeBytes.QuadPart, 64u * 1024) << "the drive did not fill";
    }
    const std::string big(256 * 1024, 'x');
    for (const auto& [file, msg] :
         {std::pair{conf, MessageOf([&] { WriteFileAtomically(conf, big); })},
          std::pair{plan, MessageOf([&] { AppendRecordLine(plan, Line("B", "d2") + big); })}}) {
        EXPECT_NE(msg.find(file), std::string::npos) << msg;
        EXPECT_NE(msg.find("空き容量が足りません"), std::string::npos) << msg;
    }
    EXPECT_EQ(ReadWholeFile(conf), "old\r\n");
    EXPECT_TRUE(Same(ReadWholeFile(plan), first));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder))
        left.push_back(platform::PathString(e.path().filename()));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Conf.txt", "filler", "plan.csv"}));
    fs::remove_all(folder);
}

namespace {

std::string ListingText(const PlanListing& l) {
    std::string t;
    for (const PlanListEntry& e : l.entries)
        t += std::to_string(e.line) + "@" + std::to_string(e.offset) + " " + e.text() + "\n";
    for (long b : l.badLines)
        t += "bad " + std::to_string(b) + "\n";
    return t;
}

} // namespace

// The stamp the summaries trust, from Windows' own calls: a file that grew
// keeps its identity, one renamed over the name has another, and a write in
// place that puts the modification time back still moves the change time.
TEST_F(WindowsFiles, StampsTellGrownReplacedAndWrittenInPlace_UnderWine) {
    const std::string file = Path("plan.csv");
    WriteFileAtomically(file, Line("A", "d1") + "\r\n");
    platform::FileStamp first, grown, replaced, edited;
    ASSERT_TRUE(platform::StampOf(file, first));
    EXPECT_EQ(first.size, fs::file_size(platform::NativePath(file)));
    AppendRecordLine(file, Line("B", "d2"));
    ASSERT_TRUE(platform::StampOf(file, grown));
    EXPECT_GT(grown.size, first.size);
    EXPECT_EQ(grown.device, first.device);
    EXPECT_EQ(grown.file, first.file);
    WriteFileAtomically(file, ReadWholeFile(file));
    ASSERT_TRUE(platform::StampOf(file, replaced));
    EXPECT_NE(replaced.file, grown.file);

    Sleep(20);
    HANDLE h = CreateFileW(Wide(file).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME written{};
    GetFileTime(h, nullptr, nullptr, &written);
    DWORD done = 0;
    WriteFile(h, "Z", 1, &done, nullptr);
    SetFileTime(h, nullptr, nullptr, &written);
    CloseHandle(h);
    ASSERT_TRUE(platform::StampOf(file, edited));
    EXPECT_EQ(edited.size, replaced.size);
    EXPECT_EQ(edited.modified, replaced.modified);
    EXPECT_NE(edited.changed, replaced.changed);
    EXPECT_FALSE(platform::StampOf(Path("missing.csv"), edited));
}

// The listing through the summaries, on Windows' file calls, after each kind
// of change.
TEST_F(WindowsFiles, ListingThroughTheSummaryIsTheListingOfTheFile_UnderWine) {
    history::SetSummaryFolder(Path("summaries"));
    const std::string file = Path("plan.csv");
    WriteFileAtomically(file, Line("A", "d1") + "\r\n" + Line("B", "d2") + "\r\n");
    auto same = [&] {
        return ListingText(history::Listing(file)) == ListingText(ListPlanFile(file));
    };
    EXPECT_TRUE(same());
    AppendRecordLine(file, Line("C", "d3"));
    history::ForgetInMemory();
    EXPECT_TRUE(same());
    history::ResetCounts();
    EXPECT_TRUE(same());
    EXPECT_EQ(history::Counts().wholeReads, 0);
    std::string bytes = ReadWholeFile(file);
    bytes[bytes.find("d1")] = 'e';
    WriteFileAtomically(file, bytes); // replaced, same size
    EXPECT_TRUE(same());
    EXPECT_FALSE(fs::is_empty(platform::NativePath(Path("summaries"))));
    history::SetSummaryFolder({});
}
