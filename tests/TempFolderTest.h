#pragma once
// Folders for core tests that read and write files, each case its own under
// the system's temporary folder: ctest runs cases side by side, each in a
// process of its own, and other build trees may run the same case at once.
// No Qt.
#include "core/platform/Platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace homeplan::test {

// A fresh empty folder `prefix`_<suite>_<case>_<process>, for the case that
// runs now; made again when an earlier run left it.
inline std::filesystem::path FreshTempFolder(const std::filesystem::path& prefix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / prefix;
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "";
    for (char& c : name)
        if (c == '/') c = '_'; // parameterised cases: "Suite/Case.Name/0"
    dir += "_" + name;
    dir += "_" + std::to_string(platform::ProcessId());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A fixture with such a folder, removed afterwards.
class TempFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = FreshTempFolder("homeplan"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    void Write(const char* name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::filesystem::path dir_;
};

} // namespace homeplan::test
