#pragma once
// A fixture for core tests that read and write files: a fresh folder under
// the system's temporary folder for each test, removed afterwards. No Qt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace homeplan::test {

class TempFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("homeplan_" + std::string(info->test_suite_name()) + "_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    void Write(const char* name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::filesystem::path dir_;
};

} // namespace homeplan::test
